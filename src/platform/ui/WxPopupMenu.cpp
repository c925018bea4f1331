#include "platform/ui/WxPopupMenu.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/window.h>

#include "platform/PopupMenu.h"
#include "platform/TextEncoding.h"

namespace platform {

namespace {

class WxPopupMenus : public PopupMenuService {
protected:
    UINT ShowPopupMenu(const std::vector<PopupMenuItem>& items, POINT screenPoint) override
    {
        wxWindow* window = wxGetActiveWindow();
        if (!window && wxTheApp)
            window = wxTheApp->GetTopWindow();
        if (!window || items.empty())
            return 0;
        wxMenu menu;
        for (const PopupMenuItem& item : items) {
            if (item.id == 0 && item.text.empty()) {
                menu.AppendSeparator();
                continue;
            }
            const wxString text = wxString::FromUTF8(Cp1252ToUtf8(item.text));
            wxMenuItem* added = item.checked ? menu.AppendCheckItem(static_cast<int>(item.id), text)
                                             : menu.Append(static_cast<int>(item.id), text);
            if (item.checked)
                added->Check(true);
            added->Enable(item.enabled);
        }
        const wxPoint point = window->ScreenToClient(wxPoint(screenPoint.x, screenPoint.y));
        const int chosen = window->GetPopupMenuSelectionFromUser(menu, point);
        return chosen == wxID_NONE ? 0 : static_cast<UINT>(chosen);
    }
};

} // namespace

void InstallWxPopupMenus()
{
    static WxPopupMenus menus;
    SetPopupMenuService(&menus);
}

} // namespace platform
