/*
 * Connects a wx panel to a window tree that speaks in Win32-style messages. Mouse and key events
 * are translated into message numbers, flag bits and virtual key codes and passed to the host base
 * class, while changes in the tree come back through the On...Changed overrides as wx calls.
 * Drawing goes the other way in two steps: invalid or presented areas only queue a wx repaint, and
 * the paint handler then brings the canvas up to date and copies it to the screen. The canvas has
 * to follow the client size, so construction and each size event call Resize.
 */
#include "platform/ui/WindowHostPanel.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

#include <algorithm>

#include "platform/CairoSurfaces.h"
#include "platform/ui/WxDisplay.h"
#include "platform/ui/WxText.h"

namespace platform {

WindowHostPanel::WindowHostPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE)
{
    // wxWANTS_CHARS above lets Tab, Enter and the arrow keys arrive here instead of being used up
    // by dialog navigation.
    InstallWxDisplayMetrics();
    // wx then erases no background before a paint, so nothing flashes between the old picture and
    // the copied canvas.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &WindowHostPanel::OnPaintEvent, this);
    Bind(wxEVT_SIZE, &WindowHostPanel::OnSizeEvent, this);
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
                      wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK, wxEVT_MOTION,
                      wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
        Bind(type, &WindowHostPanel::OnMouseEvent, this);
    Bind(wxEVT_KEY_DOWN, &WindowHostPanel::OnKeyEvent, this);
    Bind(wxEVT_KEY_UP, &WindowHostPanel::OnKeyEvent, this);
    Bind(wxEVT_CHAR, &WindowHostPanel::OnKeyEvent, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &WindowHostPanel::OnCaptureLost, this);
    // Gives the canvas its size at once, without waiting for the first size event.
    wxSize client = GetClientSize();
    Resize(client.x, client.y);
}

WindowHostPanel::~WindowHostPanel()
{
    // wx requires a window to give up the mouse capture before it is destroyed.
    if (HasCapture())
        ReleaseMouse();
}

void WindowHostPanel::SetCanFocus(bool) { wxPanel::SetCanFocus(true); }

POINT WindowHostPanel::GetScreenOrigin() const
{
    wxPoint p = ClientToScreen(wxPoint(0, 0));
    return POINT{p.x, p.y};
}

void WindowHostPanel::OnInvalidate()
{
    // Only queues a paint; the tree draws later, in PaintInvalid. The edges become a size: left 10
    // and right 110 give a width of 100.
    RECT r = GetInvalid();
    RefreshRect(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top), false);
}

void WindowHostPanel::OnPresent(const RECT& r)
{
    // Shown with the next paint, together with whatever else changes before it: drawing done
    // while a page loads costs no paint of its own.
    RefreshRect(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top), false);
}

void WindowHostPanel::OnPaintEvent(wxPaintEvent&)
{
    // A paint handler must create its paint DC even when it goes on to draw nothing, as on the
    // early return below.
    wxPaintDC dc(this);
    // Has to come before the copy, or the screen would get the canvas as it was before the latest
    // changes.
    PaintInvalid();
    Canvas& canvas = GetCanvas();
    wxGraphicsContext* context = dc.GetGraphicsContext();
    auto* cr = static_cast<cairo_t*>(context ? context->GetNativeContext() : nullptr);
    if (!cr || !canvas.IsValid())
        return;
    // Completes pending drawing before the canvas's surface is read as a source.
    canvas.Flush();
    // The canvas's own surface is the source: no copy of its pixels is made on the way.
    cairo_save(cr);
    // The clip is built from the current path, so anything left in it would widen the area copied.
    cairo_new_path(cr);
    for (wxRegionIterator it(GetUpdateRegion()); it; ++it) {
        // Cut to the canvas: on a canvas 240 wide, an update box from 200 to 300 is copied only up
        // to 240.
        const wxRect box = it.GetRect().Intersect(wxRect(0, 0, canvas.Width(), canvas.Height()));
        if (!box.IsEmpty())
            cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    }
    cairo_clip(cr);
    // Replaces the target pixels outright instead of blending the canvas over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (SetSourceSurface(cr, cairo_get_target(canvas.NativeContext()), 0, 0)) {
        // Takes source pixels as they are, with no smoothing between neighbours.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

void WindowHostPanel::OnSizeEvent(wxSizeEvent& event)
{
    wxSize client = GetClientSize();
    // Resize comes before Refresh, so the paint this queues copies a canvas of the new size.
    Resize(client.x, client.y);
    Refresh(false);
    event.Skip();
}

namespace {

// Builds the MK_ bits from the state the event carries; they combine, so a drag with the left
// button and Shift held gives MK_LBUTTON | MK_SHIFT.
UINT MouseFlags(const wxMouseEvent& e)
{
    UINT flags = 0;
    if (e.LeftIsDown())
        flags |= MK_LBUTTON;
    if (e.RightIsDown())
        flags |= MK_RBUTTON;
    if (e.MiddleIsDown())
        flags |= MK_MBUTTON;
    if (e.ShiftDown())
        flags |= MK_SHIFT;
    if (e.ControlDown())
        flags |= MK_CONTROL;
    return flags;
}

} // namespace

void WindowHostPanel::OnMouseEvent(wxMouseEvent& e)
{
    POINT p{e.GetX(), e.GetY()};
    UINT flags = MouseFlags(e);
    wxEventType type = e.GetEventType();
    if (type == wxEVT_MOTION) {
        MouseMove(flags, p);
    } else if (type == wxEVT_LEAVE_WINDOW) {
        // While the mouse is captured the tree goes on following it outside the panel, so leaving
        // does not count.
        if (!HasCapture())
            MouseLeft();
    } else if (type == wxEVT_MOUSEWHEEL) {
        // Scales the rotation to units of WHEEL_DELTA (120) per notch: a rotation of -60 with a
        // wheel delta of 120 gives -60, half a notch. A wheel delta of zero gives 0 instead of a
        // division by zero.
        int delta = e.GetWheelDelta() ? e.GetWheelRotation() * WHEEL_DELTA / e.GetWheelDelta() : 0;
        MouseWheel(flags, static_cast<short>(delta), p);
    } else {
        UINT message = 0;
        if (type == wxEVT_LEFT_DOWN) message = WM_LBUTTONDOWN;
        else if (type == wxEVT_LEFT_UP) message = WM_LBUTTONUP;
        else if (type == wxEVT_LEFT_DCLICK) message = WM_LBUTTONDBLCLK;
        else if (type == wxEVT_RIGHT_DOWN) message = WM_RBUTTONDOWN;
        else if (type == wxEVT_RIGHT_UP) message = WM_RBUTTONUP;
        else if (type == wxEVT_RIGHT_DCLICK) message = WM_RBUTTONDBLCLK;
        else if (type == wxEVT_MIDDLE_DOWN) message = WM_MBUTTONDOWN;
        else if (type == wxEVT_MIDDLE_UP) message = WM_MBUTTONUP;
        else if (type == wxEVT_MIDDLE_DCLICK) message = WM_MBUTTONDBLCLK;
        // A click on the page takes the keys back from a native control over it (a panel's
        // own SetFocus would hand them straight back to that child).
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN)
            SetFocusIgnoringChildren();
        // Sent after the focus has moved, so a handler that gives the focus to another control has
        // the last word.
        if (message)
            MouseButton(message, flags, p);
    }
    // Everything but the leave event ends here, which keeps wx's default mouse handling from
    // running after the tree's.
    e.Skip(type == wxEVT_LEAVE_WINDOW);
}

UINT WindowHostPanel::VirtualKeyFromWx(int k)
{
    // Letters have one code whatever their case: 'a' (97) becomes 97 - 97 + 65 = 65, the code of
    // 'A'.
    if (k >= 'a' && k <= 'z')
        return static_cast<UINT>(k - 'a' + 'A');
    if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9'))
        return static_cast<UINT>(k);
    // Relies on both sets of codes running in sequence: WXK_F5 is four past WXK_F1 and gives VK_F1
    // + 4.
    if (k >= WXK_F1 && k <= WXK_F24)
        return VK_F1 + static_cast<UINT>(k - WXK_F1);
    // The keypad's digits and operators have codes of their own, so a course's hot key on the
    // keypad is told from the same key of the main block; with Num Lock off its keys are the
    // cursor keys.
    if (k >= WXK_NUMPAD0 && k <= WXK_NUMPAD9)
        return VK_NUMPAD0 + static_cast<UINT>(k - WXK_NUMPAD0);
    switch (k) {
    case WXK_BACK: return VK_BACK;
    case WXK_TAB: return VK_TAB;
    case WXK_RETURN: case WXK_NUMPAD_ENTER: return VK_RETURN;
    case WXK_ESCAPE: return VK_ESCAPE;
    case WXK_SPACE: return VK_SPACE;
    case WXK_DELETE: case WXK_NUMPAD_DELETE: return VK_DELETE;
    case WXK_INSERT: return VK_INSERT;
    case WXK_SHIFT: return VK_SHIFT;
    case WXK_CONTROL: return VK_CONTROL;
    case WXK_ALT: return VK_MENU;
    case WXK_PAUSE: return VK_PAUSE;
    case WXK_PAGEUP: return VK_PRIOR;
    case WXK_PAGEDOWN: return VK_NEXT;
    case WXK_END: return VK_END;
    case WXK_HOME: return VK_HOME;
    case WXK_LEFT: return VK_LEFT;
    case WXK_UP: return VK_UP;
    case WXK_RIGHT: return VK_RIGHT;
    case WXK_DOWN: return VK_DOWN;
    case WXK_NUMPAD_MULTIPLY: return VK_MULTIPLY;
    case WXK_NUMPAD_ADD: return VK_ADD;
    case WXK_NUMPAD_SEPARATOR: return VK_SEPARATOR;
    case WXK_NUMPAD_SUBTRACT: return VK_SUBTRACT;
    case WXK_NUMPAD_DECIMAL: return VK_DECIMAL;
    case WXK_NUMPAD_DIVIDE: return VK_DIVIDE;
    case WXK_NUMPAD_HOME: return VK_HOME;
    case WXK_NUMPAD_END: return VK_END;
    case WXK_NUMPAD_PAGEUP: return VK_PRIOR;
    case WXK_NUMPAD_PAGEDOWN: return VK_NEXT;
    case WXK_NUMPAD_LEFT: return VK_LEFT;
    case WXK_NUMPAD_UP: return VK_UP;
    case WXK_NUMPAD_RIGHT: return VK_RIGHT;
    case WXK_NUMPAD_DOWN: return VK_DOWN;
    case WXK_NUMPAD_INSERT: return VK_INSERT;
    // The keypad's 5 with Num Lock off.
    case WXK_NUMPAD_BEGIN: return VK_CLEAR;
    // From here both characters of a key on the US layout share its code, so Shift does not change
    // the result.
    case ';': case ':': return VK_OEM_1;
    case '=': case '+': return VK_OEM_PLUS;
    case ',': case '<': return VK_OEM_COMMA;
    case '-': case '_': return VK_OEM_MINUS;
    case '.': case '>': return VK_OEM_PERIOD;
    case '/': case '?': return VK_OEM_2;
    case '`': case '~': return VK_OEM_3;
    case '[': case '{': return VK_OEM_4;
    case '\\': case '|': return VK_OEM_5;
    case ']': case '}': return VK_OEM_6;
    case '\'': case '"': return VK_OEM_7;
    default: return 0;
    }
}

void WindowHostPanel::OnKeyEvent(wxKeyEvent& e)
{
    wxEventType type = e.GetEventType();
    if (type == wxEVT_CHAR) {
        // Characters are sent separately from key presses, as WM_CHAR after WM_KEYDOWN.
        wxChar c = e.GetUnicodeKey();
        if (c == WXK_NONE)
            c = static_cast<wxChar>(e.GetKeyCode() < 256 ? e.GetKeyCode() : 0);
        if (!c)
            return;
        wxString s(c);
        std::string bytes = CourseTextFromWx(s);
        // Only a character that is a single byte in the course's encoding is sent. The cast keeps
        // bytes above 127 positive: 0xE9 goes out as 233, not as a negative number widened.
        if (bytes.size() == 1)
            Key(WM_CHAR, static_cast<unsigned char>(bytes[0]));
        return;
    }
    UINT vk = VirtualKeyFromWx(e.GetKeyCode());
    // Keys without a virtual code (0) send no message, but are still skipped below so that their
    // character can follow.
    if (vk)
        Key(type == wxEVT_KEY_DOWN ? WM_KEYDOWN : WM_KEYUP, vk);
    // Let the key event become a character event.
    e.Skip();
}

void WindowHostPanel::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // wx has already taken the capture away, so what remains is for the window tree to let go of
    // its own.
    Window::ReleaseCapture();
}

void WindowHostPanel::OnCaptureChanged(bool captured)
{
    // Checking HasCapture both ways makes repeated notices harmless: wx must not be asked to
    // capture twice or to release what this panel does not hold.
    if (captured && !HasCapture())
        CaptureMouse();
    else if (!captured && HasCapture())
        ReleaseMouse();
}

void WindowHostPanel::OnCursorChanged(Cursor cursor)
{
    // The arrow also stands for a cursor value the switch does not list.
    wxStockCursor stock = wxCURSOR_ARROW;
    switch (cursor) {
    case Cursor::Arrow: stock = wxCURSOR_ARROW; break;
    case Cursor::IBeam: stock = wxCURSOR_IBEAM; break;
    case Cursor::Wait: stock = wxCURSOR_WAIT; break;
    case Cursor::Cross: stock = wxCURSOR_CROSS; break;
    case Cursor::Hand: stock = wxCURSOR_HAND; break;
    case Cursor::SizeAll: stock = wxCURSOR_SIZING; break;
    case Cursor::SizeNWSE: stock = wxCURSOR_SIZENWSE; break;
    case Cursor::SizeNESW: stock = wxCURSOR_SIZENESW; break;
    case Cursor::SizeWE: stock = wxCURSOR_SIZEWE; break;
    case Cursor::SizeNS: stock = wxCURSOR_SIZENS; break;
    case Cursor::No: stock = wxCURSOR_NO_ENTRY; break;
    }
    SetCursor(wxCursor(stock));
}

void WindowHostPanel::OnToolTipChanged(const std::string& text)
{
    // Empty text removes the tip altogether, so no blank one can pop up.
    if (text.empty())
        UnsetToolTip();
    else
        SetToolTip(WxFromCourseText(text));
}

} // namespace platform
