/*
 * Runs the menu walker on an in-memory menu and checks what lands in the translation table and
 * what the items show afterwards. The fixture passes its menu and a redraw counter in through
 * SetMainMenuAccess, and the tests steer the walk by setting the language and the program-wide
 * state. Table, state and language are globals, so the fixture resets them around the tests.
 */
#include "storage/MenuTranslation.h"

#include <gtest/gtest.h>

#include "platform/TestRegistry.h"
#include "storage/Crc.h"
#include "storage/ProgramSettings.h"
#include "storage/TranslationData.h"

namespace {

// A menu of plain records; an item with a submenu has no command.
class FakeMenu : public CTranslatableMenu {
public:
    struct Item {
        std::string text;
        UINT id = 0;
        std::unique_ptr<FakeMenu> sub;
    };
    int GetItemCount() const override { return static_cast<int>(items.size()); }
    UINT GetItemId(int p) const override { return items[static_cast<size_t>(p)].id; }
    CTranslatableMenu* GetSubMenu(int p) override { return items[static_cast<size_t>(p)].sub.get(); }
    std::string GetItemText(int p) const override { return items[static_cast<size_t>(p)].text; }
    bool SetItemText(int p, const std::string& text) override
    {
        // Stands for a menu that rejects updates, which makes the walker break off.
        if (refuseWrites)
            return false;
        items[static_cast<size_t>(p)].text = text;
        return true;
    }
    FakeMenu& Add(std::string text, UINT id)
    {
        items.push_back({std::move(text), id, nullptr});
        // Returning the menu itself lets calls be chained, as MakeMenu does.
        return *this;
    }
    FakeMenu& AddSub(std::string text, std::unique_ptr<FakeMenu> sub)
    {
        // The id is 0 because the walker reaches such an item through its submenu and gives it a
        // key made from its text.
        items.push_back({std::move(text), 0, std::move(sub)});
        return *this;
    }
    std::vector<Item> items;
    bool refuseWrites = false;
};

std::unique_ptr<FakeMenu> MakeMenu()
{
    auto file = std::make_unique<FakeMenu>();
    // Positions matter to the tests: 0 is Open, 1 a separator and 2 Exit.
    file->Add("&Open...\tCtrl+O", 57601).Add("", 0).Add("E&xit", 57665);
    auto bar = std::make_unique<FakeMenu>();
    bar->AddSub("&File", std::move(file));
    bar->Add("&About", 57664);
    return bar;
}

class MenuTranslationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_translationData = CTranslationData();
        g_nMenuTranslationState = 0;
        // Both callbacks hold this fixture's address, so TearDown must put the earlier ones back
        // before the object goes away.
        m_previous = SetMainMenuAccess({[this] { return m_menu.get(); }, [this] { ++m_redraws; }});
    }
    void TearDown() override
    {
        SetMainMenuAccess(std::move(m_previous));
        g_translationData = CTranslationData();
        g_nMenuTranslationState = 0;
        g_SettingsCurrentLanguage = 0;
    }
    corvanta::testing::TemporaryRegistry m_registry;
    std::unique_ptr<FakeMenu> m_menu = MakeMenu();
    MainMenuAccess m_previous;
    int m_redraws = 0;
};

} // namespace

TEST_F(MenuTranslationTest, RegisteringStoresEnglishTextsOnlyWhileEnglishIsCurrent)
{
    g_SettingsCurrentLanguage = 4;
    MLRegisterMainMenuTexts();
    // Any language but 0 keeps the walk from storing, so the table stays empty.
    EXPECT_EQ(g_translationData.GetSize(), 0);
    g_SettingsCurrentLanguage = 0;
    MLRegisterMainMenuTexts();
    // Four texts have a key: File, Open, Exit and About. The separator has id 0 and adds none.
    ASSERT_EQ(g_translationData.GetSize(), 4);
    EXPECT_EQ(g_translationData.GetTextAt(g_translationData.Find(0, 2, 57601)), "&Open...\tCtrl+O");
    // Worked out here without SubMenuTextKey, so that a change to the key rule shows up as a
    // failure.
    const int fileKey = static_cast<int>(Crc32String("&File") | 0x08000000u);
    EXPECT_EQ(g_translationData.GetTextAt(g_translationData.Find(0, 2, fileKey)), "&File");
}

TEST_F(MenuTranslationTest, ApplyingNeedsTheStateAndALanguageOtherThanEnglish)
{
    const int fileKey = static_cast<int>(Crc32String("&File") | 0x08000000u);
    g_translationData.SetText(4, 2, 57601, "&Abrir...\tCtrl+O");
    g_translationData.SetText(4, 2, fileKey, "&Archivo");
    g_translationData.SetText(4, 2, 57664, "&Acerca de");
    g_SettingsCurrentLanguage = 4;

    // Off: nothing changes.
    MLTranslateMainMenu(TRUE);
    MLApplyMenuTexts(m_menu.get());
    MLRegisterPopupMenus();
    EXPECT_EQ(m_menu->items[0].text, "&File");
    EXPECT_EQ(g_nMenuTranslationState, 0);

    g_nMenuTranslationState = 1;
    // Force is not needed, because the language is 4 and the state is above 0.
    MLTranslateMainMenu(FALSE);
    EXPECT_EQ(g_nMenuTranslationState, 2);
    EXPECT_EQ(m_redraws, 1);
    // The title was looked up by the CRC of "&File", the text it had before this call replaced it.
    EXPECT_EQ(m_menu->items[0].text, "&Archivo");
    EXPECT_EQ(m_menu->items[0].sub->items[0].text, "&Abrir...\tCtrl+O");
    EXPECT_EQ(m_menu->items[0].sub->items[2].text, "E&xit"); // not in the table
    EXPECT_EQ(m_menu->items[1].text, "&Acerca de");

    // A failed update ends that menu's walk.
    auto other = MakeMenu();
    other->refuseWrites = true;
    MLApplyMenuTexts(other.get());
    // The refused title of the first item does not end the walk; the refused update of this item
    // does, and its text stays as it was.
    EXPECT_EQ(other->items[1].text, "&About");

    // English current: only a forced translation runs.
    g_SettingsCurrentLanguage = 0;
    m_redraws = 0;
    // The state is still 2 from above, so it is the language alone that makes the call return
    // before the walk and the redraw.
    MLTranslateMainMenu(FALSE);
    EXPECT_EQ(m_redraws, 0);
}
