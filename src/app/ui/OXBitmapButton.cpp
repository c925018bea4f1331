/*
 * Puts a COXBitmapButton model on the screen as a wx control. Mouse, key, focus and move events
 * arrive in the handlers bound by the constructor, which keep the pushed flag, tell the model and,
 * for a finished press, send a wxEVT_BUTTON. The model calls back through its Host interface for
 * repaints, geometry, capture, focus and cursor. For painting, the pushed, focus and enabled
 * states become ODS_ flags and the model draws into an off-screen canvas that is copied to the
 * window.
 */
#include "app/ui/OXBitmapButton.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "app/KestrinApp.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "platform/Canvas.h"
#include "platform/SystemColors.h"
#include "platform/ui/WxText.h"

namespace {

std::string Cp1252Of(const wxString& text)
{
    return platform::CourseTextFromWx(text);
}

} // namespace

COXBitmapButtonWnd::COXBitmapButtonWnd(wxWindow* parent, wxWindowID id, UINT controlId, const wxString& label,
                                       const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS)
{
    // OnPaint covers the whole client area, so wx is told not to erase the background first, which
    // would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The dialogs declare these buttons owner-drawn.
    m_model.m_dwWindowStyle |= BS_OWNERDRAW;
    m_model.m_nControlId = controlId;
    m_model.SetWindowText(Cp1252Of(label));
    m_model.LoadCaptionFromProfile(controlId);
    // The model gets its host only after style, id and caption are set, so it cannot call into
    // this half-built control during those steps.
    m_model.SetHost(this);
    // Comes after the profile was read, so that a caption from there reaches the wx label too. The
    // model keeps the whole text, the label only its caption part.
    SetLabel(platform::WxFromCourseText(COXBitmapButton::GetCaptionPart(m_model.GetWindowText())));
    Bind(wxEVT_PAINT, &COXBitmapButtonWnd::OnPaint, this);
    Bind(wxEVT_SIZE, &COXBitmapButtonWnd::OnMoved, this);
    Bind(wxEVT_MOVE, &COXBitmapButtonWnd::OnMoved, this);
    // wx sends LEFT_DCLICK in place of the second LEFT_DOWN of a fast pair; unbound, every second
    // quick press would be lost.
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION, wxEVT_MIDDLE_UP})
        Bind(type, &COXBitmapButtonWnd::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        // Another window took the mouse: a press in progress is over.
        if (m_bPushed) {
            m_bPushed = false;
            Refresh();
        }
        m_model.CheckCapture();
    });
    Bind(wxEVT_KEY_DOWN, &COXBitmapButtonWnd::OnKey, this);
    Bind(wxEVT_KEY_UP, &COXBitmapButtonWnd::OnKey, this);
    Bind(wxEVT_SET_FOCUS, &COXBitmapButtonWnd::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &COXBitmapButtonWnd::OnFocus, this);
}

wxSize COXBitmapButtonWnd::DoGetBestSize() const
{
    // The canvas is only there to measure with, so one pixel is enough.
    platform::Canvas canvas(1, 1);
    const SIZE size = m_model.CalcFitSize(canvas);
    return wxSize(size.cx, size.cy);
}

UINT COXBitmapButtonWnd::ItemState() const
{
    UINT state = 0;
    if (m_bPushed)
        state |= ODS_SELECTED;
    if (HasFocus())
        state |= ODS_FOCUS;
    if (!m_model.IsEnabled())
        state |= ODS_DISABLED;
    return state;
}

BOOL COXBitmapButtonWnd::SetButtonEnabled(BOOL enabled)
{
    const BOOL previous = m_model.SetEnabled(enabled);
    // A model with its own enabled state leaves the wx window enabled, which is why the handlers
    // ask the model. The qualified call passes by the Enable override, whose repaint and cursor
    // update would otherwise run twice.
    if (!m_model.m_bOwnEnabledState)
        wxControl::Enable(enabled != FALSE);
    Refresh();
    UpdateCursor();
    return previous;
}

RECT COXBitmapButtonWnd::GetRectInParent() const
{
    const wxRect r = GetRect();
    // Right and bottom lie one past the last pixel: x 10 and width 50 give right 60.
    return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}

void COXBitmapButtonWnd::Resize(SIZE size)
{
    SetSize(size.cx, size.cy);
}

void COXBitmapButtonWnd::InvalidateParent(const RECT& rect)
{
    if (wxWindow* parent = GetParent())
        parent->RefreshRect(wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), true);
}

bool COXBitmapButtonWnd::ReadParentPixels(const RECT& rect, platform::PixelImage& pixels)
{
    wxWindow* parent = GetParent();
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (!parent || width <= 0 || height <= 0)
        return false;
    // The toolkit draws a dialog's face in its own colour and lets nothing read it back: that
    // colour is what the button's parent shows behind it.
    const wxColour face = parent->GetBackgroundColour();
    // Each pixel is 0xAARRGGBB with full alpha: a face of 240, 240, 240 fills the image with
    // 0xFFF0F0F0.
    pixels = platform::PixelImage(width, height,
                                  0xFF000000u | static_cast<uint32_t>(face.Red()) << 16 |
                                      static_cast<uint32_t>(face.Green()) << 8 | face.Blue());
    return true;
}

void COXBitmapButtonWnd::Reshow()
{
    // Hiding a window takes the focus from it, so the focus is noted before and given back after.
    const bool focused = HasFocus();
    Hide();
    Show();
    if (focused)
        SetFocus();
}

void COXBitmapButtonWnd::SetToolTipText(const std::string& text)
{
    if (text.empty())
        UnsetToolTip();
    else
        wxControl::SetToolTip(platform::WxFromCourseText(text));
}

void COXBitmapButtonWnd::TakeMouse()
{
    // wx asserts when a window captures the mouse it already holds, and a press may have captured
    // it before the model asks.
    if (!HasCapture())
        CaptureMouse();
}

void COXBitmapButtonWnd::ReleaseMouseHold()
{
    if (!HasCapture())
        return;
    // ReleaseMouse sends no capture-lost event, so the handler bound in the constructor does not
    // clear the pushed flag here.
    ReleaseMouse();
    // The press goes with the mouse, as a button's does when it loses the capture.
    if (m_bPushed) {
        m_bPushed = false;
        Refresh();
    }
}

RECT COXBitmapButtonWnd::GetRectOnScreen() const
{
    const wxRect r = GetScreenRect();
    return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}

POINT COXBitmapButtonWnd::GetCursorOnScreen() const
{
    const wxPoint p = wxGetMousePosition();
    return POINT{p.x, p.y};
}

void COXBitmapButtonWnd::PostHoverCheck()
{
    // Runs from the event loop after the current handler has returned, not inside the model's
    // call.
    CallAfter([this] { m_model.OnCheckHoverMessage(); });
}

void COXBitmapButtonWnd::OnMoved(wxEvent& event)
{
    m_model.OnMoved();
    event.Skip();
}

void COXBitmapButtonWnd::UpdateCursor()
{
    const platform::ResourceData cursor = m_model.GetCursor();
    if (!cursor.bytes) {
        SetCursor(wxNullCursor);
        return;
    }
    // The stream reads the resource bytes in place, so cursor must live until the image is
    // decoded. Bytes that do not decode give the default cursor, as no bytes do.
    wxMemoryInputStream stream(cursor.bytes, cursor.size);
    const wxImage image(stream, wxBITMAP_TYPE_CUR);
    SetCursor(image.IsOk() ? wxCursor(image) : wxNullCursor);
}

bool COXBitmapButtonWnd::Enable(bool enable)
{
    // The model's flag changes first, so that the repaint, the cursor and the capture check work
    // from the new state.
    m_model.m_bWindowEnabled = enable ? TRUE : FALSE;
    const bool changed = wxControl::Enable(enable);
    Refresh();
    UpdateCursor();
    m_model.CheckCapture();
    return changed;
}

void COXBitmapButtonWnd::MoveTo(int x, int y, int width, int height, bool keepZOrder)
{
    SetSize(x, y, width, height);
    if (keepZOrder)
        return;
    CMainFrame* frame = theApp().GetMainWnd();
    if (!frame)
        return;
    // Our dialog control has no page window of its own: the view hears of the move from no one.
    COXBitmapButton::BroadcastMove(&frame->GetView(), nullptr);
}

void COXBitmapButtonWnd::Click()
{
    if (!m_model.IsEnabled())
        return;
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    // The handlers run before this returns, and the event climbs to the dialog. Callers therefore
    // settle their own pushed state before they call Click.
    ProcessWindowEvent(event);
}

void COXBitmapButtonWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    platform::Canvas canvas(size.x, size.y);
    if (!canvas.IsValid())
        return;
    if (!m_model.EraseBackground())
        canvas.FillSolidRect(RECT{0, 0, size.x, size.y}, platform::GetSysColor(platform::COLOR_BTNFACE));
    m_model.DrawItem(canvas, SIZE{size.x, size.y}, ItemState());
    // The loop below reads the canvas memory directly, so drawing is flushed first.
    canvas.Flush();
    wxImage image(size.x, size.y, false);
    unsigned char* out = image.GetData();
    for (int y = 0; y < size.y; ++y) {
        // Rows are found by the stride in bytes, which need not be four times the width. A pixel
        // 0xFF112233 becomes the bytes 11, 22, 33; the alpha is dropped.
        const auto* row = reinterpret_cast<const uint32_t*>(canvas.Data() + static_cast<size_t>(y) * canvas.Stride());
        for (int x = 0; x < size.x; ++x) {
            *out++ = static_cast<unsigned char>(row[x] >> 16);
            *out++ = static_cast<unsigned char>(row[x] >> 8);
            *out++ = static_cast<unsigned char>(row[x]);
        }
    }
    dc.DrawBitmap(wxBitmap(image), 0, 0, false);
}

void COXBitmapButtonWnd::OnMouse(wxMouseEvent& event)
{
    if (!m_model.IsEnabled())
        return;
    const wxEventType type = event.GetEventType();
    const bool inside = GetClientRect().Contains(event.GetPosition());
    if (type == wxEVT_MOTION) {
        const wxPoint screen = ClientToScreen(event.GetPosition());
        m_model.OnMouseMove(POINT{screen.x, screen.y});
        // While the button is held, the pushed look follows the pointer out and back in. Capture
        // alone does not mean a press, since the model can also take the mouse through TakeMouse,
        // hence the test of m_bMouseDown.
        if (m_model.m_bMouseDown && HasCapture() && m_bPushed != inside) {
            m_bPushed = inside;
            Refresh();
        }
    } else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
        SetFocus();
        if (!HasCapture())
            CaptureMouse();
        m_bPushed = true;
        Refresh();
        m_model.OnLButtonDown();
    } else if (type == wxEVT_LEFT_UP && m_model.m_bMouseDown) {
        if (HasCapture())
            ReleaseMouse();
        // Decided before the flag is cleared: a press released outside the button is no click.
        // Click itself comes last, when capture and model are already settled.
        const bool click = m_bPushed && inside;
        m_bPushed = false;
        Refresh();
        m_model.OnLButtonUp();
        if (click)
            Click();
    } else if (type == wxEVT_MIDDLE_UP) {
        m_model.CheckCapture();
    }
}

void COXBitmapButtonWnd::OnKey(wxKeyEvent& event)
{
    // Deferred so that the model checks the capture after this key has been dealt with, including
    // a click it causes.
    if (event.GetEventType() == wxEVT_KEY_UP && m_model.IsEnabled())
        CallAfter([this] { m_model.CheckCapture(); });
    if (event.GetKeyCode() == WXK_SPACE && m_model.IsEnabled()) {
        const bool down = event.GetEventType() == wxEVT_KEY_DOWN;
        // A held space key repeats its key-down; only the first differs from the flag. The click
        // comes on release, and not if the press was cancelled meanwhile.
        if (down != m_bPushed) {
            m_bPushed = down;
            Refresh();
            if (!down)
                Click();
        }
        return;
    }
    // Enter clicks at once on key-down, with no pushed look. The wxWANTS_CHARS style asks for this
    // key, which dialog navigation could otherwise take.
    if (event.GetEventType() == wxEVT_KEY_DOWN && (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)) {
        Click();
        return;
    }
    event.Skip();
}

void COXBitmapButtonWnd::OnFocus(wxFocusEvent& event)
{
    // Focus is one of the states drawn, so gaining and losing it both need a repaint.
    Refresh();
    if (event.GetEventType() == wxEVT_KILL_FOCUS)
        m_model.CheckCapture();
    event.Skip();
}

COXBitmapButtonWnd* SubclassBitmapButton(wxButton* button, UINT controlId)
{
    if (!button)
        return nullptr;
    wxWindow* parent = button->GetParent();
    auto* replacement = new COXBitmapButtonWnd(parent, button->GetId(), controlId, button->GetLabel(),
                                               button->GetPosition(), button->GetSize());
    replacement->SetName(button->GetName());
    // Needs the old button still alive as the place mark, so it must come before Destroy. After
    // that the caller's old pointer is no longer valid; the parent owns the replacement.
    replacement->MoveAfterInTabOrder(button);
    if (!button->IsEnabled())
        replacement->Enable(false);
    if (!button->IsShown())
        replacement->Hide();
    button->Destroy();
    return replacement;
}
