#include "platform/PopupMenu.h"

#include "platform/ModalDialogs.h"

namespace platform {

namespace {

class NoMenus : public PopupMenuService {
protected:
    UINT ShowPopupMenu(const std::vector<PopupMenuItem>&, POINT) override { return 0; }
};

NoMenus g_noMenus;
PopupMenuService* g_menuService = nullptr;

} // namespace

UINT PopupMenuService::TrackPopupMenu(const std::vector<PopupMenuItem>& items, POINT screenPoint)
{
    // A page turned meanwhile would take the window whose command the caller runs next.
    ModalDialogScope open;
    return ShowPopupMenu(items, screenPoint);
}

PopupMenuService& GetPopupMenuService() { return g_menuService ? *g_menuService : g_noMenus; }

PopupMenuService* SetPopupMenuService(PopupMenuService* service)
{
    PopupMenuService* previous = g_menuService;
    g_menuService = service;
    return previous;
}

} // namespace platform
