/*
 * Keeps the program's menus as nested item lists and wraps them in the interface that the menu
 * translation walks. MenuResource builds the list for a number, LoadMenuResource turns a list that
 * has items into a tree of CStaticMenuTexts, and InstallMenuResources hands that loader to the
 * pop-up registration. Each load builds its list and tree anew, so a text changed through a loaded
 * menu lasts as long as that menu object and does not show in a later load.
 */
#include "services/MenuResources.h"

#include "app/MainFrame.h"
#include "objects/image/GradientWnd.h"
#include "objects/image/Image.h"
#include "objects/media/VideoWindow.h"

namespace {

// The text editor's "Copy" (the command its own menu handler knows).
constexpr UINT kTextCopyCommand = 32945;

// One menu level: its items and, at the same index, a sub menu object for a pop-up or null for a
// command or separator. The methods index both vectors by one position, so they must keep the same
// length.
class CStaticMenuTexts : public CTranslatableMenu {
public:
    explicit CStaticMenuTexts(std::vector<MenuResourceItem> items) : m_items(std::move(items))
    {
        // The nested items are copied, not moved, so a sub menu works on its own texts; setting
        // one there leaves the copy nested in m_items as it was. An item without nested items gets
        // null, which is what marks it as no pop-up.
        for (MenuResourceItem& item : m_items)
            m_subMenus.push_back(item.items.empty() ? nullptr : std::make_unique<CStaticMenuTexts>(item.items));
    }
    int GetItemCount() const override { return static_cast<int>(m_items.size()); }
    // A pop-up answers 0, and so does a separator; only GetSubMenu tells them apart.
    UINT GetItemId(int position) const override { return m_subMenus[Index(position)] ? 0 : m_items[Index(position)].id; }
    // The sub menu stays owned by this menu and must not be used after it is gone.
    CTranslatableMenu* GetSubMenu(int position) override { return m_subMenus[Index(position)].get(); }
    std::string GetItemText(int position) const override { return m_items[Index(position)].text; }
    bool SetItemText(int position, const std::string& text) override
    {
        m_items[Index(position)].text = text;
        return true;
    }

private:
    // The position must lie between 0 and GetItemCount() - 1; a negative one would turn into a
    // huge index.
    static size_t Index(int position) { return static_cast<size_t>(position); }

    std::vector<MenuResourceItem> m_items;
    std::vector<std::unique_ptr<CStaticMenuTexts>> m_subMenus;
};

// The id stays 0, so the nested items alone distinguish a pop-up from a separator.
MenuResourceItem Popup(const std::string& text, std::vector<MenuResourceItem> items)
{
    return MenuResourceItem{text, 0, std::move(items)};
}

} // namespace

std::vector<MenuResourceItem> MenuResource(UINT id)
{
    switch (id) {
    case 135: {
        std::vector<MenuResourceItem> bar;
        // The frame's texts and commands come from FrameMenu(), so a change there reaches the
        // translation without an edit here. Two levels are copied: the pop-ups of the bar and
        // their items.
        for (const FrameMenuPopup& popup : FrameMenu()) {
            std::vector<MenuResourceItem> items;
            for (const FrameMenuItem& item : popup.items)
                items.push_back({item.text, item.command, {}});
            bar.push_back(Popup(popup.text, std::move(items)));
        }
        return bar;
    }
    case 276:
        return {Popup("&Text", {{"&Copy", kTextCopyCommand, {}}})};
    case 275:
        return {Popup("", {{"Edit", ID_GRADIENT_EDIT, {}},
                           {"Cu&t", ID_GRADIENT_CUT, {}},
                           {"&Copy", ID_GRADIENT_COPY, {}},
                           {"Paste Object", ID_GRADIENT_PASTE, {}},
                           {"Paste Object Globally", ID_GRADIENT_PASTE_GLOBALLY, {}},
                           {"&Delete", ID_GRADIENT_DELETE, {}},
                           {"Delete Selected Objects", ID_GRADIENT_DELETE_SELECTED, {}}})};
    case 185:
        // The entries with an empty text and id 0 are the separators.
        return {Popup("Top", {{"Select", ID_IMAGE_SELECT, {}},
                              {"Hot Spots", ID_IMAGE_HOTSPOTS, {}},
                              {"Markers", ID_IMAGE_MARKERS, {}},
                              {"Automatically Resize", ID_IMAGE_AUTO_RESIZE, {}},
                              {"Tran&sition", ID_IMAGE_TRANSITION, {}},
                              {"Set Exact Position and Size", ID_VIEW_EXACT_POSITION, {}},
                              {"", 0, {}},
                              {"Cu&t", ID_IMAGE_CUT, {}},
                              {"&Copy", ID_IMAGE_COPY, {}},
                              {"Paste Object", ID_VIEW_PASTE_OBJECT, {}},
                              {"Paste Object Globally", ID_VIEW_PASTE_GLOBALLY, {}},
                              {"", 0, {}},
                              {"&Delete Image", ID_IMAGE_DELETE, {}},
                              {"Delete Selected Objects", ID_VIEW_DELETE_SELECTED, {}},
                              {"", 0, {}},
                              {"Tech Support", ID_IMAGE_TECH_SUPPORT, {}}})};
    case 273:
        return {Popup("", {{"Select", ID_VIDEO_SELECT, {}},
                           {"&Repeat", ID_VIDEO_REPEAT, {}},
                           {"&AutoPlay", ID_VIDEO_AUTOPLAY, {}},
                           {"View Playbar", ID_VIDEO_PLAYBAR, {}},
                           {"Delete Video", ID_VIDEO_DELETE, {}},
                           {"&Play", ID_VIDEO_PLAY, {}},
                           {"Pause", ID_VIDEO_PAUSE, {}},
                           {"Stop", ID_VIDEO_STOP, {}}})};
    // These three items repeat the ids and texts of menu 273, so a text looked up by id serves
    // both menus; keep the two lists in step.
    case 274:
        return {Popup("", {{"&Play", ID_VIDEO_PLAY, {}}, {"Pause", ID_VIDEO_PAUSE, {}}, {"Stop", ID_VIDEO_STOP, {}}})};
    default:
        return {};
    }
}

std::unique_ptr<CTranslatableMenu> LoadMenuResource(UINT id)
{
    std::vector<MenuResourceItem> items = MenuResource(id);
    // An unknown number ends here, so the walker gets null and not a menu without items.
    if (items.empty())
        return nullptr;
    return std::make_unique<CStaticMenuTexts>(std::move(items));
}

void InstallMenuResources()
{
    // This replaces whichever loader was set before; the previous one that the call returns is not
    // kept.
    SetPopupMenuLoader(LoadMenuResource);
}
