/*
 * Shows templates as a scrolling list of pictures with captions. The m_list member keeps the
 * items, the selection and the layout, while this control turns window events into calls on it and
 * draws what its Paint returns. Changes to the items go through UpdateLayout, which sets the
 * scroll range, and then a refresh. Mouse and list coordinates differ by the scroll position, so
 * points are converted before hit testing. Clicks reach the parent as posted button events.
 */
#include "course/ui/TemplateListCtrl.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "platform/Canvas.h"
#include "platform/ui/WxText.h"

namespace {

// Pixels per vertical scroll unit; Scroll takes units, so pixel positions are divided by this.
constexpr int kScrollStep = 16;

wxRect WxRect(const RECT& r)
{
    return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

COLORREF ColorRefOf(const wxColour& colour)
{
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

// The picture drawn once at the size it is shown, kept with it until it goes from the pool.
const wxBitmap* DrawnPicture(CListPicture& picture, int width, int height, const wxColour& background)
{
    // The cast holds only while m_pDrawn is given nothing but a wxBitmap, as below. A bitmap of
    // another size is drawn anew.
    auto drawn = std::static_pointer_cast<wxBitmap>(picture.m_pDrawn);
    if (drawn && drawn->GetWidth() == width && drawn->GetHeight() == height)
        return drawn.get();
    if (width <= 0 || height <= 0)
        return nullptr;
    platform::Canvas canvas(width, height);
    if (!canvas.IsValid())
        return nullptr;
    canvas.FillSolidRect(RECT{0, 0, width, height}, ColorRefOf(background));
    picture.Draw(canvas, RECT{0, 0, width, height});
    // Drawing must be finished before the pixels are read directly.
    canvas.Flush();
    // The image is not cleared first, because the loop writes each of its bytes.
    wxImage image(width, height, false);
    unsigned char* out = image.GetData();
    const uint8_t* data = canvas.Data();
    for (int y = 0; y < height; ++y) {
        // Rows are found by the stride, which need not equal the width times four.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * canvas.Stride());
        for (int x = 0; x < width; ++x) {
            // Red sits in bits 16 to 23 and blue in the lowest byte: 0x112233 is written as 0x11,
            // 0x22, 0x33, the order wxImage expects.
            const uint32_t pixel = row[x];
            *out++ = static_cast<unsigned char>((pixel >> 16) & 0xFF);
            *out++ = static_cast<unsigned char>((pixel >> 8) & 0xFF);
            *out++ = static_cast<unsigned char>(pixel & 0xFF);
        }
    }
    drawn = std::make_shared<wxBitmap>(image);
    picture.m_pDrawn = drawn;
    return drawn.get();
}

} // namespace

// wxWANTS_CHARS lets the arrow keys reach OnKeyDown when the control sits in a dialog, which would
// otherwise use them for navigation.
CTemplateListCtrl::CTemplateListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxScrolledCanvas(parent, id, pos, size, wxVSCROLL | wxBORDER_SUNKEN | wxWANTS_CHARS)
{
    // wxAutoBufferedPaintDC requires this style, and it stops the system from erasing the
    // background before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    SetScrollRate(0, kScrollStep);
    ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
    m_list.SetOwner(this);
    m_list.SetLabelHeight(GetCharHeight() + 2);
    Bind(wxEVT_PAINT, &CTemplateListCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, &CTemplateListCtrl::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CTemplateListCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CTemplateListCtrl::OnLeftDClick, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CTemplateListCtrl::OnThumbTrack, this);
    Bind(wxEVT_KEY_DOWN, &CTemplateListCtrl::OnKeyDown, this);
    // Focus changes how the items are painted, so both gaining and losing it need a repaint.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) { Refresh(false); event.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) { Refresh(false); event.Skip(); });
    UpdateLayout();
}

int CTemplateListCtrl::AddItem(const std::string& picturePath, const std::string& caption, int templateIndex)
{
    const int index = m_list.AddItem(picturePath, caption, templateIndex);
    UpdateLayout();
    Refresh(false);
    return index;
}

BOOL CTemplateListCtrl::DeleteItem(int index)
{
    const BOOL deleted = m_list.DeleteItem(index);
    if (deleted) {
        UpdateLayout();
        Refresh(false);
    }
    return deleted;
}

BOOL CTemplateListCtrl::DeleteAllItems()
{
    m_list.DeleteAllItems();
    UpdateLayout();
    Refresh(false);
    return TRUE;
}

void CTemplateListCtrl::SetImageSize(int width, int height, int horizontalGap, int verticalGap)
{
    m_list.SetImageSize(width, height, horizontalGap, verticalGap);
    Refresh(false);
}

void CTemplateListCtrl::SelectItem(int index)
{
    m_list.SelectItem(index);
    Refresh(false);
}

// The width goes in first because the items flow within it and the content size follows from that.
void CTemplateListCtrl::UpdateLayout()
{
    m_list.SetClientWidth(GetClientSize().x);
    const SIZE content = m_list.GetContentSize();
    SetVirtualSize(content.cx, content.cy);
}

void CTemplateListCtrl::OnSize(wxSizeEvent& event)
{
    UpdateLayout();
    Refresh(false);
    event.Skip();
}

void CTemplateListCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    dc.SetBackground(wxBrush(window));
    dc.Clear();
    m_list.SetClientWidth(client.x);
    // The list position shown at the window's top left corner. The DC itself is not shifted, so
    // Paint needs this origin to give rectangles in window coordinates.
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    std::vector<TemplateListItemDrawing> drawn;
    const CTemplateList::PaintResult result = m_list.Paint(POINT{origin.x, origin.y}, RECT{0, 0, client.x, client.y},
                                                           HasFocus(), true, drawn);
    if (result == CTemplateList::kSpacingSet) {
        // The items flow in the new spacing from the next paint on.
        UpdateLayout();
        // Posted, so that it asks for a new paint after this one has ended.
        CallAfter([this] { Refresh(false); });
        return;
    }
    // The cleared background is then all that this paint shows.
    if (result != CTemplateList::kDrawn)
        return;
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour highlightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    // Must come before the captions are shortened, since Ellipsize measures the text with the DC's
    // font.
    dc.SetFont(GetFont());
    for (const TemplateListItemDrawing& item : drawn) {
        const wxRect itemRect = WxRect(item.item);
        // Without a pen the rectangle has no outline and is filled to its edges.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(item.highlighted ? highlight : window));
        dc.DrawRectangle(itemRect);
        if (item.image && item.image->IsShown()) {
            const wxRect picture = WxRect(item.image->GetRect());
            if (const wxBitmap* bitmap = DrawnPicture(*item.image, picture.width, picture.height, window))
                dc.DrawBitmap(*bitmap, picture.GetTopLeft());
        }
        const wxRect caption = WxRect(item.caption);
        const wxString label = wxControl::Ellipsize(platform::WxFromCourseText(item.text), dc,
                                                    wxELLIPSIZE_END, caption.width, wxELLIPSIZE_FLAGS_NONE);
        dc.SetTextForeground(item.highlighted ? highlightText : text);
        dc.DrawLabel(label, caption, wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
        if (item.focused)
            wxRendererNative::Get().DrawFocusRect(this, dc, itemRect);
    }
}

// Scrolled down by three units, a click at y 10 is looked up at 3 * 16 + 10 = 58.
int CTemplateListCtrl::ItemAt(const wxPoint& client) const
{
    const wxPoint content = CalcUnscrolledPosition(client);
    return m_list.HitTest(POINT{content.x, content.y});
}

void CTemplateListCtrl::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    SelectItem(ItemAt(event.GetPosition()));
    // Zero means that no command is set, and the parent hears nothing.
    if (const int command = m_list.ClickCommand())
        PostToParent(command);
}

// The first press of the pair has already gone through OnLeftDown, so the click command may have
// been posted before this one.
void CTemplateListCtrl::OnLeftDClick(wxMouseEvent& event)
{
    SelectItem(ItemAt(event.GetPosition()));
    if (const int command = m_list.DblClkCommand())
        PostToParent(command);
}

void CTemplateListCtrl::OnThumbTrack(wxScrollWinEvent& event)
{
    // Painting waits while the thumb moves the content, then the whole window is drawn at once.
    m_list.HoldPainting(true);
    // Lets the base class do the scrolling; the posted function runs after it, when painting may
    // resume.
    event.Skip();
    CallAfter([this] {
        m_list.HoldPainting(false);
        Refresh(false);
        // Paints at once instead of waiting for the next paint event.
        Update();
    });
}

void CTemplateListCtrl::OnKeyDown(wxKeyEvent& event)
{
    // The arrows move the selection through the icons as a list of icons does.
    const int count = m_list.GetItemCount();
    const int columns = m_list.GetColumns();
    // With ten items in four columns, Up from item 5 goes to 1, while Down from item 8 gives 12
    // and is ignored below.
    const int at = m_list.GetFocusedItem();
    int next = at;
    switch (event.GetKeyCode()) {
    case WXK_LEFT: next = at - 1; break;
    case WXK_RIGHT: next = at + 1; break;
    case WXK_UP: next = at - columns; break;
    case WXK_DOWN: next = at + columns; break;
    case WXK_HOME: next = 0; break;
    case WXK_END: next = count - 1; break;
    default:
        // Passes on keys not used here, so that Tab, for instance, keeps its normal effect.
        event.Skip();
        return;
    }
    if (count == 0)
        return;
    // With no focused item, any of the handled keys starts at the first one.
    if (at < 0)
        next = 0;
    if (next < 0 || next >= count)
        return;
    SelectItem(next);
    ShowItem(next);
}

// Scrolls no further than needed to bring the item fully into view, and not at all when it is
// visible already.
void CTemplateListCtrl::ShowItem(int index)
{
    const POINT position = m_list.GetItemPosition(index);
    const SIZE bounds = m_list.GetItemBoundsSize();
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    const int height = GetClientSize().y;
    int top = origin.y;
    if (position.y < top)
        top = position.y;
    else if (position.y + bounds.cy > top + height)
        top = position.y + bounds.cy - height;
    // Both roundings keep the item visible. Going up, top 70 becomes unit 4, or pixel 64. Going
    // down, top 150 becomes unit 10, or pixel 160; rounding that down to 144 would cut off the
    // item's last rows. The -1 leaves the horizontal position alone.
    if (top < origin.y)
        Scroll(-1, top / kScrollStep);
    else if (top > origin.y)
        Scroll(-1, (top + kScrollStep - 1) / kScrollStep);
}

// The event is queued and not sent directly, so the parent acts on it after the mouse handler has
// returned. It arrives like a button press with the command as its id.
void CTemplateListCtrl::PostToParent(int command)
{
    if (wxWindow* parent = GetParent()) {
        wxCommandEvent event(wxEVT_BUTTON, command);
        event.SetEventObject(this);
        wxPostEvent(parent->GetEventHandler(), event);
    }
}
