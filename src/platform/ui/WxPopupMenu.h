// Context menus of page windows as wx pop-up menus.
#pragma once

#include <vector>

#include "platform/PopupMenu.h"

class wxMenu;
class wxWindow;

namespace platform {

// Installs the wx pop-up menu as the PopupMenuService of PopupMenu.h.
void InstallWxPopupMenus();

// Fills a wx menu with the items. wx takes menu ids below 0x7FFF only, while the program's
// commands run past it (a text box's Copy is 32945): each item's wx id is its place in the
// list, from 1, and CommandOfWxChoice turns the wx id chosen back into the item's command (0
// for none).
void FillWxPopupMenu(wxMenu& menu, const std::vector<PopupMenuItem>& items);
UINT CommandOfWxChoice(const std::vector<PopupMenuItem>& items, int choice);

// The window a menu opens from: the innermost modal dialog while one runs (every other window
// is disabled then, and a menu of theirs would take no choice), else the active window, else
// the program's top window.
wxWindow* PopupMenuOwner();

} // namespace platform
