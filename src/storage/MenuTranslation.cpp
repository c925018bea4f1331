/*
 * Walks menus either to store their texts in g_translationData or to replace them with the texts
 * stored for the current language. MLCollectMenuTexts does both, chosen by its flag, and the other
 * functions decide which menu it gets and whether it may run. The main menu and the popup loader
 * come in through replaceable callbacks, so those must be set before the functions that use them
 * have any effect.
 */
#include "storage/MenuTranslation.h"

#include "storage/Crc.h"
#include "storage/ProgramSettings.h"
#include "storage/TranslationData.h"

int g_nMenuTranslationState = 0;

namespace {

constexpr size_t kMenuTextLimit = 255;
constexpr UINT kPopupMenus[] = {272, 276, 275, 185, 135, 192, 236, 273, 274};

MainMenuAccess& Access()
{
    static MainMenuAccess access;
    return access;
}

PopupMenuLoader& Loader()
{
    static PopupMenuLoader loader;
    return loader;
}

std::string MenuText(const std::string& text)
{
    // Cut alike when registering and applying, so a submenu text of 300 bytes gets its key from
    // the same first 255 both times.
    return text.size() > kMenuTextLimit ? text.substr(0, kMenuTextLimit) : text;
}

} // namespace

int CurrentLanguage()
{
    return static_cast<int>(g_SettingsCurrentLanguage);
}

int SubMenuTextKey(const std::string& text)
{
    // With bit 27 set, the key cannot equal a command id below 0x08000000, though both kinds share
    // one group.
    return static_cast<int>(Crc32String(text) | 0x08000000u);
}

int MLCollectMenuTexts(CTranslatableMenu* menu, BOOL registerTexts)
{
    if (!menu)
        return 0;
    int count = 0;
    const int language = CurrentLanguage();
    for (int position = 0; position < menu->GetItemCount(); ++position) {
        ++count;
        if (CTranslatableMenu* sub = menu->GetSubMenu(position)) {
            const std::string text = MenuText(menu->GetItemText(position));
            // The key comes from the text the item shows now, so an entry is found only while that
            // is still the text it was registered with.
            const int key = SubMenuTextKey(text);
            if (registerTexts) {
                // Under another language the shown text may already be a translation, which must
                // not be stored as the English one.
                if (!text.empty() && language == 0)
                    g_translationData.SetText(0, kMenuTextGroup, key, text);
            } else {
                const int found = g_translationData.Find(language, kMenuTextGroup, key);
                if (found != -1)
                    menu->SetItemText(position, MenuText(g_translationData.GetTextAt(found)));
            }
            // The submenu is walked whether or not its own title was found or could be set, and a
            // walk that breaks off inside it does not stop this one.
            count += MLCollectMenuTexts(sub, registerTexts);
            continue;
        }
        const UINT id = menu->GetItemId(position);
        // A separator has no text to translate, but it is already in the count.
        if (id == 0)
            continue;
        if (registerTexts) {
            const std::string text = MenuText(menu->GetItemText(position));
            if (!text.empty() && language == 0)
                g_translationData.SetText(0, kMenuTextGroup, static_cast<int>(id), text);
        } else {
            const int found = g_translationData.Find(language, kMenuTextGroup, static_cast<int>(id));
            // A failed update ends the walk of this menu.
            if (found != -1 && !menu->SetItemText(position, MenuText(g_translationData.GetTextAt(found))))
                break;
        }
    }
    return count;
}

void MLRegisterMainMenuTexts()
{
    if (Access().menu)
        MLCollectMenuTexts(Access().menu(), TRUE);
}

void MLRegisterPopupMenus()
{
    if (g_nMenuTranslationState <= 0 || !Loader())
        return;
    for (UINT id : kPopupMenus) {
        std::unique_ptr<CTranslatableMenu> menu = Loader()(id);
        // A loader that finds no menu gives null, which the walker answers with 0. The loaded menu
        // is freed at the end of each round, as only its texts are needed.
        MLCollectMenuTexts(menu.get(), TRUE);
    }
}

void MLApplyMenuTexts(CTranslatableMenu* menu)
{
    if (g_nMenuTranslationState > 0 && menu)
        MLCollectMenuTexts(menu, FALSE);
}

void MLTranslateMainMenu(BOOL force)
{
    // Force lifts only the language condition; the state must be above 0 in either case.
    if (g_nMenuTranslationState <= 0 || (!force && CurrentLanguage() == 0) || !Access().menu)
        return;
    CTranslatableMenu* menu = Access().menu();
    if (!menu)
        return;
    MLCollectMenuTexts(menu, FALSE);
    g_nMenuTranslationState = 2;
    if (Access().redraw)
        Access().redraw();
}

MainMenuAccess SetMainMenuAccess(MainMenuAccess access)
{
    // The old callbacks are moved out before the new ones go in, so that a caller can put them
    // back later.
    MainMenuAccess previous = std::move(Access());
    Access() = std::move(access);
    return previous;
}

PopupMenuLoader SetPopupMenuLoader(PopupMenuLoader loader)
{
    PopupMenuLoader previous = std::move(Loader());
    Loader() = std::move(loader);
    return previous;
}
