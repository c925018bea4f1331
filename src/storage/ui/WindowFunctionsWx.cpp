/*
 * Applies bulk operations to wx dialogs and lists and wraps the toolkit's colour dialog, behind
 * functions that take Windows-style types and flags. The child and group functions each hand a
 * small action to one of two walkers, which decide which windows it reaches. The list functions
 * keep no state of their own: a selection walk lives entirely in the caller's position value. Both
 * colour choosers run the same dialog function through ChooseColorWithCustomUsing, which supplies
 * the array of custom colours.
 */
#include "storage/ui/WindowFunctionsWx.h"

#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/gdicmn.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/window.h>

#include <algorithm>

namespace {

// Visits direct children only, not their descendants. Dialogs and frames owned by the parent are
// also among its children in wx, so top-level windows are passed over.
template <typename Action>
void ForEachChild(wxWindow* parent, Action action)
{
    if (!parent)
        return;
    for (wxWindow* child : parent->GetChildren())
        if (!child->IsTopLevel())
            action(child);
}

bool IsRadioButton(wxWindow* window)
{
    return window && window->IsKindOf(wxCLASSINFO(wxRadioButton));
}

// The first window is acted on without any test, so a walk may start in the middle of a group and
// covers the rest of it. With radio buttons A (group start), B, C and D (group start), starting at
// A reaches A, B and C.
template <typename Action>
void ForEachInGroup(wxWindow* first, Action action)
{
    if (!first)
        return;
    action(first);
    // Only radio buttons carry the toolkit's mark of a group's start, so a group that starts with
    // a radio button ends where its radio buttons end, as DDX_Radio reads it; the controls after
    // it (a dialog's OK and Cancel among them) belong to no such group.
    const bool radios = IsRadioButton(first);
    // A group that starts with another kind of control runs on to the next radio button marked
    // wxRB_GROUP, or to the last sibling.
    for (wxWindow* w = first->GetNextSibling(); w && !IsWindowGroupStart(w) && (!radios || IsRadioButton(w));
         w = w->GetNextSibling())
        if (!w->IsTopLevel())
            action(w);
}

} // namespace

bool IsWindowGroupStart(wxWindow* window)
{
    // The class is tested before the flag because wx reuses style bits between control classes:
    // the bit of wxRB_GROUP can mean something else on another control.
    return window && window->IsKindOf(wxCLASSINFO(wxRadioButton)) && window->HasFlag(wxRB_GROUP);
}

void EnableChildWindows(wxWindow* parent, BOOL enable)
{
    ForEachChild(parent, [&](wxWindow* w) { w->Enable(enable != FALSE); });
}

void InvalidateChildWindows(wxWindow* parent, BOOL erase)
{
    ForEachChild(parent, [&](wxWindow* w) { w->Refresh(erase != FALSE); });
}

void ShowChildWindows(wxWindow* parent, int show)
{
    // Only the value 1 shows the children and any other hides them. ShowWindowGroup reads its
    // argument differently: 5 hides here but shows there.
    ForEachChild(parent, [&](wxWindow* w) { w->Show(show == 1); });
}

void EnableWindowGroup(wxWindow* first, BOOL enable)
{
    ForEachInGroup(first, [&](wxWindow* w) { w->Enable(enable != FALSE); });
}

void ShowWindowGroup(wxWindow* first, int show)
{
    ForEachInGroup(first, [&](wxWindow* w) { w->Show(show != SW_HIDE); });
}

// ---------------------------------------------------------------- list views

void AutoSizeListColumns(wxListCtrl* list, int lastColumn)
{
    if (!list || list->GetColumnCount() == 0)
        return;
    list->SetColumnWidth(0, wxLIST_AUTOSIZE);
    // Each column passes through several widths below; freezing keeps these from being painted.
    list->Freeze();
    // A lastColumn beyond the end is cut to the last column, so 9 in a list of three columns means
    // 2. A negative one leaves the loop without a pass.
    int last = std::min(lastColumn, list->GetColumnCount() - 1);
    for (int column = 0; column <= last; ++column) {
        // The autosize constants make the control measure, and the real width is read back
        // afterwards. Contents of 40 and a header of 18 give 40; 10 and 18 give the minimum of 25.
        list->SetColumnWidth(column, wxLIST_AUTOSIZE);
        int contents = list->GetColumnWidth(column);
        list->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
        int header = list->GetColumnWidth(column);
        list->SetColumnWidth(column, std::max({25, contents, header}));
    }
    list->Thaw();
    list->Refresh(true);
}

DWORD SetListExtendedStyle(wxListCtrl* list, DWORD styles)
{
    if (!list)
        return 0;
    // The old styles are gathered before anything changes. Horizontal rules alone stand for grid
    // lines, as both kinds of rule are set and cleared together below.
    DWORD before = LVS_EX_FULLROWSELECT;
    if (list->HasFlag(wxLC_HRULES))
        before |= LVS_EX_GRIDLINES;
    if (list->HasCheckBoxes())
        before |= LVS_EX_CHECKBOXES;
    long flags = list->GetWindowStyleFlag();
    // A style missing from the argument is switched off, so a caller who wants to keep one must
    // pass it again.
    if (styles & LVS_EX_GRIDLINES)
        flags |= wxLC_HRULES | wxLC_VRULES;
    else
        flags &= ~(wxLC_HRULES | wxLC_VRULES);
    list->SetWindowStyleFlag(flags);
    list->EnableCheckBoxes((styles & LVS_EX_CHECKBOXES) != 0);
    return before;
}

int GetFirstSelectedPosition(wxListCtrl* list)
{
    if (!list)
        return 0;
    long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // A position is the item index plus one, which frees 0 to mean the end: item 0 has position 1.
    return item < 0 ? 0 : static_cast<int>(item) + 1;
}

int GetNextSelectedItem(wxListCtrl* list, int* position)
{
    if (!position)
        return -1;
    // Returns the item the position stands for and looks ahead for the next. With items 2 and 5
    // selected, position 3 returns 2 and becomes 6, then returns 5 and becomes 0. Callers must
    // stop at 0: a further call returns -1 and moves the position back to the first selected item.
    int item = *position - 1;
    long next = list ? list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
    *position = next < 0 ? 0 : static_cast<int>(next) + 1;
    return item;
}

void SelectListItem(wxListCtrl* list, int index)
{
    // Other items are not deselected here, and an index outside the list is ignored.
    if (list && index >= 0 && index < list->GetItemCount())
        list->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// ---------------------------------------------------------------- placement and display

void CentreWindowOnScreen(wxWindow* window)
{
    if (!window)
        return;
    short sw = 0, sh = 0;
    GetScreenSize(&sw, &sh);
    wxSize size = window->GetSize();
    // On a screen 1920 wide, a window 620 wide goes to x = 960 - 310 = 650.
    window->Move(sw / 2 - size.x / 2, sh / 2 - size.y / 2);
}

// The other window's position is not added: the window is centred on the other's size at the
// screen's corner, as the callers have always placed it.
void PlaceWindowOver(wxWindow* window, wxWindow* other)
{
    if (!window || !other)
        return;
    wxSize own = window->GetSize(), over = other->GetSize();
    // Half the other's size less half its own: 800 and 300 give 400 - 150 = 250. A window larger
    // than the other would come out negative and starts at 0.
    int x = std::max(0, over.x / 2 - own.x / 2);
    int y = std::max(0, over.y / 2 - own.y / 2);
    short sw = 0, sh = 0;
    GetScreenSize(&sw, &sh);
    // Pulls the window back from the right edge: x = 1050 with a width of 300 on a screen of 1200
    // becomes 900.
    if (x + own.x > sw)
        x = sw - own.x;
    if (y + own.y > sh)
        y = sh - own.y;
    window->Move(x, y);
}

// ---------------------------------------------------------------- colour dialog

namespace {

// The custom colours are written back only after OK; a cancelled dialog returns no value and
// leaves the array untouched.
std::optional<COLORREF> ShowColourDialog(COLORREF start, BOOL allow, std::array<COLORREF, 16>& custom)
{
    wxColourData data;
    data.SetColour(wxColour(GetRValue(start), GetGValue(start), GetBValue(start)));
    // The toolkit's dialog has no locked custom panel; not offering the full chooser comes closest.
    data.SetChooseFull(allow != FALSE);
    for (int i = 0; i < 16; ++i)
        data.SetCustomColour(i, wxColour(GetRValue(custom[i]), GetGValue(custom[i]), GetBValue(custom[i])));
    wxColourDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, &data);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    const wxColourData& result = dialog.GetColourData();
    for (int i = 0; i < 16; ++i) {
        wxColour c = result.GetCustomColour(i);
        // A slot for which the dialog gives no valid colour keeps its earlier one.
        if (c.IsOk())
            custom[i] = RGB(c.Red(), c.Green(), c.Blue());
    }
    wxColour chosen = result.GetColour();
    return RGB(chosen.Red(), chosen.Green(), chosen.Blue());
}

} // namespace

COLORREF ChooseColorWithCustom(COLORREF initial, BOOL allowCustom)
{
    return ChooseColorWithCustomUsing(initial, allowCustom, ShowColourDialog);
}

BOOL ChooseColorWithCustom(COLORREF* color, BOOL allowCustom)
{
    if (!color)
        return FALSE;
    // The helper returns just a colour, which cannot tell a cancel from choosing the same colour
    // again. The lambda therefore notes whether the dialog gave a value, and OK on an unchanged
    // colour still answers TRUE.
    bool ok = false;
    *color = ChooseColorWithCustomUsing(*color, allowCustom,
                                        [&](COLORREF start, BOOL allow, std::array<COLORREF, 16>& custom) {
                                            auto chosen = ShowColourDialog(start, allow, custom);
                                            ok = chosen.has_value();
                                            return chosen;
                                        });
    return ok ? TRUE : FALSE;
}
