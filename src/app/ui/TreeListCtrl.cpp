/*
 * Shows the rows of CTreeListRows in a report list and sends it the user's clicks and keys. m_rows
 * decides what is listed and calls back through the private TreeListItems methods to insert,
 * change and remove items. Item numbers and row numbers can differ, so each item carries its row
 * number as its data.
 */
#include "app/ui/TreeListCtrl.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/mstream.h>

#include "app/ui/AppDialog.h"
#include "platform/Resources.h"
#include "platform/WindowTypes.h"

namespace {

// A row of level 2 starts with 2 * 4 = 8 spaces.
constexpr int kIndentSpaces = 4;
// The row's box: its picture, with the list's margin before it.
constexpr int kBoxRight = 24;

// The two 16-pixel boxes of bitmap 472; red is transparent.
wxImageList* MakeStateImages()
{
    auto* images = new wxImageList(16, 16, true, 2);
    platform::ResourceData data;
    wxImage strip;
    if (platform::ResourceTable::Program().Find(platform::ResourceKey::Text("BITMAP"),
                                                platform::ResourceKey::Number(CTreeListCtrl::kStateBitmap), data) &&
        data.bytes) {
        wxMemoryInputStream stream(data.bytes, data.size);
        strip.LoadFile(stream, wxBITMAP_TYPE_BMP);
    }
    for (int i = 0; i < 2; ++i) {
        // Box 0 is cut from x 0 to 15 and box 1 from 16 to 31, so the strip must be at least 32
        // wide. Otherwise two plain boxes are added, and the picture indexes stay valid.
        wxImage box = strip.IsOk() && strip.GetWidth() >= 32 ? strip.GetSubImage(wxRect(16 * i, 0, 16, 16))
                                                             : wxImage(16, 16);
        box.SetMaskColour(255, 0, 0);
        images->Add(wxBitmap(box));
    }
    return images;
}

} // namespace

CTreeListCtrl::CTreeListCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style)
    : wxListCtrl(parent, WxControlId(id), pos, size, style | wxLC_REPORT | wxLC_SINGLE_SEL)
{
    KeepControlId(this, id);
    AssignImageList(MakeStateImages(), wxIMAGE_LIST_SMALL);
    Bind(wxEVT_LEFT_DOWN, &CTreeListCtrl::OnLeftDown, this);
    // Mouse events don't climb to the parent window, so each inner window needs its own binding.
    for (wxWindow* child : GetChildren())
        child->Bind(wxEVT_LEFT_DOWN, &CTreeListCtrl::OnLeftDown, this);
    Bind(wxEVT_KEY_DOWN, &CTreeListCtrl::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CTreeListCtrl::OnChar, this);
}

int CTreeListCtrl::InsertItem(int index, const std::string& text, int image, int indent, int stateImage, long param)
{
    // State images count from 1 and the list's pictures from 0: state 1 shows picture 0, and state
    // 0 becomes -1, no picture.
    const long item = wxListCtrl::InsertItem(index, WxText(std::string(static_cast<size_t>(indent) * kIndentSpaces, ' ') + text),
                                             stateImage - 1);
    if (item < 0)
        return -1;
    SetItemData(item, param);
    return static_cast<int>(item);
}

void CTreeListCtrl::SetItemText(int index, int column, const std::string& text)
{
    if (column == 0) {
        // The indentation is part of the text in column 0, so it has to be put back with each new
        // text. The item's data gives the row and the row its level; a row out of range counts as
        // level 0.
        const int row = static_cast<int>(GetItemData(index));
        const int level = row >= 0 && row < static_cast<int>(m_rows.Rows().size()) ? m_rows.Rows()[static_cast<size_t>(row)].nLevel : 0;
        SetItem(index, 0, WxText(std::string(static_cast<size_t>(level) * kIndentSpaces, ' ') + text));
    } else {
        SetItem(index, column, WxText(text));
    }
}

std::string CTreeListCtrl::GetShownText(int item) const
{
    std::string text = BytesOf(GetItemText(item, 0));
    // Leading spaces of the text itself go too, and a text of nothing but spaces comes back empty.
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

int CTreeListCtrl::GetShownStateImage(int item) const
{
    wxListItem info;
    info.SetId(item);
    info.SetMask(wxLIST_MASK_IMAGE);
    if (!GetItem(info))
        return 0;
    // Undoes the shift made on insertion, so 0 means no picture, as it does for an item that can't
    // be read.
    return info.GetImage() + 1;
}

void CTreeListCtrl::SetStateImage(int index, int stateImage)
{
    SetItemImage(index, stateImage - 1);
}

int CTreeListCtrl::GetSelectedItem() const
{
    // The search starts before the first item and gives -1 if none is selected.
    return static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void CTreeListCtrl::SelectAndFocus(int index)
{
    SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(index);
}

void CTreeListCtrl::SetRedraw(bool redraw)
{
    if (!redraw) {
        Freeze();
    } else if (IsFrozen()) {
        // Freeze calls nest, and a Thaw without a matching Freeze is an error in wxWidgets, hence
        // the test.
        Thaw();
    }
}

void CTreeListCtrl::OnLeftDown(wxMouseEvent& event)
{
    // The clicks land on the list's inner windows; their points are made the control's. The
    // report view tells neither the item under a point above its header nor its picture from
    // its text, so the item is found by its rectangle and the box is the row's first pixels.
    auto* from = dynamic_cast<wxWindow*>(event.GetEventObject());
    const wxPoint point =
        from && from != this ? ScreenToClient(from->ClientToScreen(event.GetPosition())) : event.GetPosition();
    const int first = std::max(0L, GetTopItem());
    // Only rows in view can be hit. The page count covers whole rows, and the 2 more reach one cut
    // off at the bottom; with 10 items, top item 4 and 5 per page, last is min(10, 11) = 10.
    const int last = std::min(GetItemCount(), first + GetCountPerPage() + 2);
    for (int item = first; item < last; ++item) {
        wxRect bounds;
        if (!GetItemRect(item, bounds, wxLIST_RECT_BOUNDS) || !bounds.Contains(point))
            continue;
        // Offsets 0 to 23 count as the box at every level, since the indentation lies in the text.
        // The click ends here without Skip, so the list doesn't also select the row; a click
        // further right goes on to the list.
        if (point.x - bounds.x < kBoxRight) {
            m_rows.Toggle(item);
            return;
        }
        break;
    }
    event.Skip();
}

void CTreeListCtrl::OnKeyDown(wxKeyEvent& event)
{
    UINT key = 0;
    switch (event.GetKeyCode()) {
    case WXK_LEFT: key = VK_LEFT; break;
    case WXK_RIGHT: key = VK_RIGHT; break;
    case WXK_NUMPAD_ADD: key = CTreeListRows::kKeyAdd; break;
    case WXK_NUMPAD_SUBTRACT: key = CTreeListRows::kKeySubtract; break;
    default: break;
    }
    // A key the rows make use of stops here. Others, such as Up and Down, go on to the list's own
    // handling.
    if (key == 0 || !m_rows.OnKeyDown(key))
        event.Skip();
}

void CTreeListCtrl::OnChar(wxKeyEvent& event)
{
    // The rows see each character first, and the list gets it as well whatever they do with it.
    m_rows.OnChar(static_cast<UINT>(event.GetUnicodeKey()));
    event.Skip();
}
