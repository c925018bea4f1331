#include "platform/PopupMenu.h"

namespace platform {

namespace {

class NoMenus : public PopupMenuService {
public:
    UINT TrackPopupMenu(const std::vector<PopupMenuItem>&, POINT) override { return 0; }
};

NoMenus g_noMenus;
PopupMenuService* g_menuService = nullptr;

} // namespace

PopupMenuService& GetPopupMenuService() { return g_menuService ? *g_menuService : g_noMenus; }

PopupMenuService* SetPopupMenuService(PopupMenuService* service)
{
    PopupMenuService* previous = g_menuService;
    g_menuService = service;
    return previous;
}

} // namespace platform
