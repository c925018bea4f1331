// The window functions over wx controls in dialogs, list views, window placement, the display
// and the colour dialog. Their page-window forms are in storage/WindowFunctions.h.
#pragma once

#include "storage/WindowFunctions.h"

class wxWindow;
class wxListCtrl;

// Child windows and groups of a dialog; each does nothing for a null window. A group starts at
// a radio button made with wxRB_GROUP, the toolkit's mark of a group.
void EnableChildWindows(wxWindow* parent, BOOL enable);
void InvalidateChildWindows(wxWindow* parent, BOOL erase);
void ShowChildWindows(wxWindow* parent, int show);
void EnableWindowGroup(wxWindow* first, BOOL enable);
void ShowWindowGroup(wxWindow* first, int show); // SW_HIDE hides, anything else shows
bool IsWindowGroupStart(wxWindow* window);

// List views.
constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
// Sizes columns 0 .. lastColumn each to the wider of its contents and its header, at least 25.
void AutoSizeListColumns(wxListCtrl* list, int lastColumn);
// Replaces the extended styles (grid lines and check boxes have a meaning here; rows are always
// selected whole); returns the styles before, 0 for a null list.
DWORD SetListExtendedStyle(wxListCtrl* list, DWORD styles);
// Selection walk: position = GetFirstSelectedPosition; while position != 0, item =
// GetNextSelectedItem(list, &position).
int GetFirstSelectedPosition(wxListCtrl* list);
inline int GetListSelectionEnd(wxListCtrl* list) { return GetFirstSelectedPosition(list); }
int GetNextSelectedItem(wxListCtrl* list, int* position);
void SelectListItem(wxListCtrl* list, int index);

// Placement (the display's size comes from GetScreenSize).
void CentreWindowOnScreen(wxWindow* window);
void PlaceWindowOver(wxWindow* window, wxWindow* other);

// The colour dialog with the 16 remembered custom colours: the chosen colour, or the initial
// one when cancelled. The second form changes the colour in place and answers nonzero on OK.
COLORREF ChooseColorWithCustom(COLORREF initial, BOOL allowCustom);
BOOL ChooseColorWithCustom(COLORREF* color, BOOL allowCustom = TRUE);
