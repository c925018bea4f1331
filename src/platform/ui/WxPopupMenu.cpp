/*
 * Shows a list of items as a wx pop-up menu and gives back the command of the chosen one. The menu
 * is filled with list places as ids, wx returns the chosen place, and the same list turns it into
 * a command, so the list must stay unchanged between the two steps.
 */
#include "platform/ui/WxPopupMenu.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/menu.h>
#include <wx/window.h>

#include "platform/PopupMenu.h"
#include "platform/ui/WxText.h"

namespace platform {

namespace {

class WxPopupMenus : public PopupMenuService {
protected:
    UINT ShowPopupMenu(const std::vector<PopupMenuItem>& items, POINT screenPoint) override
    {
        wxWindow* window = PopupMenuOwner();
        // Gives 0 here too, the same answer as for a dismissed menu.
        if (!window || items.empty())
            return 0;
        wxMenu menu;
        FillWxPopupMenu(menu, items);
        const wxPoint point = window->ScreenToClient(wxPoint(screenPoint.x, screenPoint.y));
        return CommandOfWxChoice(items, window->GetPopupMenuSelectionFromUser(menu, point));
    }
};

} // namespace

void InstallWxPopupMenus()
{
    static WxPopupMenus menus;
    SetPopupMenuService(&menus);
}

void FillWxPopupMenu(wxMenu& menu, const std::vector<PopupMenuItem>& items)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const PopupMenuItem& item = items[i];
        // A separator still uses up its place: an item after one separator at the head of the list
        // gets id 2.
        if (item.id == 0 && item.text.empty()) {
            menu.AppendSeparator();
            continue;
        }
        const int id = static_cast<int>(i) + 1;
        const wxString text = WxFromCourseText(item.text);
        wxMenuItem* added = item.checked ? menu.AppendCheckItem(id, text) : menu.Append(id, text);
        if (item.checked)
            added->Check(true);
        added->Enable(item.enabled);
    }
}

UINT CommandOfWxChoice(const std::vector<PopupMenuItem>& items, int choice)
{
    // The lower bound matters for 0, which would pass the size test and index before the list.
    // With five items, 5 gives the last command and 6 gives 0.
    if (choice < 1 || static_cast<size_t>(choice) > items.size())
        return 0;
    return items[static_cast<size_t>(choice) - 1].id;
}

wxWindow* PopupMenuOwner()
{
    // The list runs from the first window made to the last: a dialog opened from a modal one
    // comes after it.
    wxWindow* modal = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal() && dialog->IsShown())
            modal = dialog;
    }
    if (modal)
        return modal;
    if (wxWindow* active = wxGetActiveWindow())
        return active;
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

} // namespace platform
