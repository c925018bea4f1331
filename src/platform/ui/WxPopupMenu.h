// Context menus of page windows as wx pop-up menus.
#pragma once

namespace platform {

// Installs the wx pop-up menu as the PopupMenuService of PopupMenu.h.
void InstallWxPopupMenus();

} // namespace platform
