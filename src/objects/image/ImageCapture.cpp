// The image window's mapping between window and picture, the regions the dialogs draw over it
// (hotspots and markers), the hotspot outlines, and the windows of its markers.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "objects/image/Image.h"
#include "platform/Canvas.h"
#include "storage/Counters.h"

namespace {

// Turns a double into an int without leaving the range of int32_t. NaN becomes 0 and larger values
// stop at the nearest limit, because casting a double that does not fit is undefined in C++. The
// cast drops the fraction towards zero, so callers that need rounding or flooring do it first.
int32_t Truncate(double value)
{
    if (!(value == value))
        return 0;
    value = std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                       static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(value);
}

// A picture point mapped into the window, held where a window rectangle between two such points
// still has a width and height an int can hold: a stored marker or hotspot may lie anywhere.
int32_t WindowCoordinate(double value)
{
    // With both ends held within 16777216 either way, a width is at most 33554432, far inside an
    // int.
    constexpr double kLimit = 1 << 24;
    return Truncate(std::clamp(value, -kLimit, kLimit));
}

// Only left and top carry the "no press yet" mark; right and bottom are not looked at.
bool IsUnset(const RECT& r)
{
    return r.left == -1 && r.top == -1;
}

// A drag up or to the left leaves right below left or bottom below top. This orders the corners,
// as the rectangle and ellipse outlines draw nothing for a reversed rectangle.
RECT Normalised(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// The pixels of a one-pixel line from a to b, leaving out b, as LineTo draws it.
void AddLine(std::vector<POINT>& pixels, POINT a, POINT b)
{
    // Bresenham's line with one error term for both axes; dy is kept negative. From (0,0) to
    // (4,2), dx is 4, dy is -2 and the error starts at 2; the four steps give (0,0), (1,1), (2,1)
    // and (3,2). Equal end points give no pixel at all.
    int x = a.x, y = a.y;
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int error = dx + dy;
    // Bounded: a line never has more pixels than its longer side.
    for (int steps = std::max(dx, -dy); steps > 0; --steps) {
        pixels.push_back(POINT{x, y});
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
}

// Right and bottom are exclusive, as usual for a RECT. The four edges run head to tail, each
// leaving out the end point with which the next begins, so {0,0,3,3} gives 4 x 2 = 8 pixels. A
// rectangle one pixel wide or high is walked there and back; InvertPixels drops the repeats.
void AddRectangle(std::vector<POINT>& pixels, const RECT& r)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    const int right = r.right - 1, bottom = r.bottom - 1;
    AddLine(pixels, POINT{r.left, r.top}, POINT{right, r.top});
    AddLine(pixels, POINT{right, r.top}, POINT{right, bottom});
    AddLine(pixels, POINT{right, bottom}, POINT{r.left, bottom});
    AddLine(pixels, POINT{r.left, bottom}, POINT{r.left, r.top});
    // A single pixel has four edges of length zero, none of which adds anything, so it is added
    // here.
    if (right == r.left && bottom == r.top)
        pixels.push_back(POINT{r.left, r.top});
}

void AddEllipse(std::vector<POINT>& pixels, const RECT& r)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // The centre and radii are taken from the first and last pixel inside the rectangle. For
    // {0,0,11,7} the centre is (5,3) and the radii are 5 and 3, so the curve touches columns 0 and
    // 10 and rows 0 and 6.
    const double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
    const double rx = (r.right - r.left - 1) / 2.0, ry = (r.bottom - r.top - 1) / 2.0;
    // The step count follows the size, 32 in the example above, so that the chords stay short;
    // AddLine fills what gaps remain between the rounded points.
    const int steps = std::max(8, static_cast<int>(4 * (rx + ry)));
    POINT last{static_cast<LONG>(std::lround(cx)), static_cast<LONG>(std::lround(cy - ry))};
    // Starts at the topmost point and goes clockwise on the screen; the last step, a full turn,
    // comes back to the start and closes the curve.
    for (int i = 1; i <= steps; ++i) {
        const double angle = 2 * 3.14159265358979323846 * i / steps;
        const POINT next{static_cast<LONG>(std::lround(cx + rx * std::sin(angle))),
                         static_cast<LONG>(std::lround(cy - ry * std::cos(angle)))};
        AddLine(pixels, last, next);
        last = next;
    }
}

// Inverts each pixel once: what a pen drawing in R2_NOT would leave over the picture.
void InvertPixels(platform::Canvas& canvas, std::vector<POINT> pixels)
{
    // Sorting brings equal points together so that unique can drop them. A pixel inverted twice
    // would have its old colour again, leaving holes where lines cross or meet.
    std::sort(pixels.begin(), pixels.end(),
              [](const POINT& a, const POINT& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    pixels.erase(std::unique(pixels.begin(), pixels.end(),
                             [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }),
                 pixels.end());
    for (const POINT& p : pixels) {
        // Points for which the canvas has no colour are skipped. The mask keeps the top byte of
        // the COLORREF zero: red, 0x0000FF, becomes 0xFFFF00.
        const COLORREF colour = canvas.GetPixelAt(p.x, p.y);
        if (colour != platform::CLR_INVALID)
            canvas.SetPixel(p.x, p.y, ~colour & 0xFFFFFF);
    }
}

} // namespace

// ---------------------------------------------------------------- mapping

RECT CImage::DrawnPictureRect() const
{
    // Worked out afresh from the client size and settings at each call, so the mappings below
    // follow a resize or a changed setting without any stored state.
    const RECT client = GetClientRect();
    if (m_picture.IsVector())
        return m_picture.GetVectorDrawnRect(client, HoldBorder(m_nBorder));
    const int W = m_nPictureWidth, H = m_nPictureHeight;
    const PicturePlacement placement = PlacePicture(W, H, client, Layout());
    const RECT& d = placement.destination;
    // Tiles are laid from the first one, which holds the picture's points.
    if (placement.tiled)
        return RECT{d.left, d.top, d.left + W, d.top + H};
    return d;
}

// Scales by drawn size over picture size and adds the drawn origin. A picture 200 wide drawn from
// 10 to 110 puts x = 50 at 10 + 25 = 35 and its right edge, 200, at 110. Without a picture size
// the point is only held within the limit.
POINT CImage::PictureToWindow(POINT point) const
{
    const RECT drawn = DrawnPictureRect();
    const int W = m_nPictureWidth, H = m_nPictureHeight;
    if (W <= 0 || H <= 0)
        return POINT{WindowCoordinate(point.x), WindowCoordinate(point.y)};
    // A picture point is the edge of its pixel, where the stretch puts that edge.
    const double x = static_cast<double>(point.x) * (drawn.right - drawn.left) / W;
    const double y = static_cast<double>(point.y) * (drawn.bottom - drawn.top) / H;
    return POINT{WindowCoordinate(drawn.left + std::round(x)), WindowCoordinate(drawn.top + std::round(y))};
}

// Not an exact inverse of PictureToWindow, which maps edges while this maps pixels: with a picture
// 200 wide drawn from 10 to 110, window x = 35 gives 25.5 * 200 / 100 = 51, though 50 is what maps
// to 35. Without a picture size or a drawn area the point comes back unchanged.
POINT CImage::WindowToPicture(POINT point) const
{
    const RECT drawn = DrawnPictureRect();
    const int W = m_nPictureWidth, H = m_nPictureHeight;
    const int width = drawn.right - drawn.left, height = drawn.bottom - drawn.top;
    if (W <= 0 || H <= 0 || width <= 0 || height <= 0)
        return point;
    // The pixel the stretch shows at a window pixel: the one under the window pixel's centre.
    const double x = (point.x - drawn.left + 0.5) * W / width;
    const double y = (point.y - drawn.top + 0.5) * H / height;
    // Floor keeps points just left of or above the picture negative. With a picture 100 wide drawn
    // from 10 to 210, x = 9 gives -0.25, hence -1; plain truncation would make it pixel 0, inside
    // the picture.
    return POINT{Truncate(std::floor(x)), Truncate(std::floor(y))};
}

RECT CImage::PictureRectToWindow(const RECT& rect) const
{
    const POINT a = PictureToWindow(POINT{rect.left, rect.top});
    const POINT b = PictureToWindow(POINT{rect.right, rect.bottom});
    return RECT{a.x, a.y, b.x, b.y};
}

// Both corners go through the pixel mapping, so right and bottom are the picture pixels found at
// that window corner. The corners are not put in order.
RECT CImage::WindowRectToPicture(const RECT& rect) const
{
    const POINT a = WindowToPicture(POINT{rect.left, rect.top});
    const POINT b = WindowToPicture(POINT{rect.right, rect.bottom});
    return RECT{a.x, a.y, b.x, b.y};
}

// ---------------------------------------------------------------- captures

void CImage::BeginHotspotCapture(UINT command)
{
    // Starts from an empty polygon and an unset rubber rectangle, so nothing is drawn until the
    // first press. m_nCaptureKind is not touched here: it must already say rectangle or polygon,
    // since press, move and release all choose by it.
    m_capturePolygon.Reset();
    m_capturePolygon.m_action.m_guid = CGuid(TRUE);
    m_nCaptureCommand = command;
    m_bHotspotCapture = 1;
    m_rcRubber = RECT{-1, -1, -1, -1};
    m_ptPolygonMouse = POINT{-1, -1};
    // Read before the cross is set, because EndCapture puts this cursor back.
    m_savedCursor = platform::MessageLoop::Current().m_cursor;
    platform::SetCursor(platform::Cursor::Cross);
    if (IsWindow())
        SetCapture();
}

void CImage::BeginMarkerCapture(UINT command, int kind)
{
    // The marker flag is tested before the hotspot state in press, move, release and overlay, so a
    // marker capture takes precedence there.
    m_nMarkerShape = kind;
    m_nMarkerCommand = command;
    m_bMarkerCapture = 1;
    m_rcMarkerRubber = RECT{-1, -1, -1, -1};
    m_savedCursor = platform::MessageLoop::Current().m_cursor;
    platform::SetCursor(platform::Cursor::Cross);
    if (IsWindow())
        SetCapture();
}

void CImage::EndCapture()
{
    // Ends either kind of capture but keeps the rubber rectangles, the polygon and the commands,
    // which the callers still use afterwards. The repaint removes the overlay.
    m_bHotspotCapture = 0;
    m_bMarkerCapture = 0;
    if (platform::Window::GetCapture() == this)
        platform::Window::ReleaseCapture();
    platform::SetCursor(m_savedCursor);
    Invalidate(FALSE);
}

void CImage::CapturePress(POINT point)
{
    if (m_bMarkerCapture) {
        m_rcMarkerRubber = RECT{point.x, point.y, point.x, point.y};
    } else if (m_nCaptureKind == 1) {
        if (m_capturePolygon.GetSize() == 0)
            m_rcRubber = RECT{point.x, point.y, point.x, point.y};
        // Corners are collected in window coordinates, as the overlay draws them;
        // EndPolygonCapture maps them to the picture.
        m_capturePolygon.Add(point);
        // The loose corner starts on the new one, so the overlay does not draw to an old mouse
        // position before the next move.
        m_ptPolygonMouse = point;
        if (m_capturePolygon.GetSize() == 2)
            Invalidate(TRUE);
    } else {
        m_rcRubber = RECT{point.x, point.y, point.x, point.y};
    }
    Invalidate(FALSE);
}

void CImage::CaptureMove(POINT point)
{
    if (m_bMarkerCapture) {
        // Moves before the first press have no starting corner and are ignored.
        if (IsUnset(m_rcMarkerRubber))
            return;
        m_rcMarkerRubber.right = point.x;
        m_rcMarkerRubber.bottom = point.y;
    } else if (m_nCaptureKind == 1) {
        if (m_capturePolygon.GetSize() == 0)
            return;
        m_ptPolygonMouse = point;
    } else {
        if (IsUnset(m_rcRubber))
            return;
        m_rcRubber.right = point.x;
        m_rcRubber.bottom = point.y;
    }
    Invalidate(FALSE);
}

void CImage::CaptureRelease(POINT point)
{
    if (m_bMarkerCapture) {
        // A release without a press counts as a drag of no size at this point.
        if (IsUnset(m_rcMarkerRubber))
            m_rcMarkerRubber = RECT{point.x, point.y, point.x, point.y};
        m_rcMarkerRubber.right = point.x;
        m_rcMarkerRubber.bottom = point.y;
        // The marker rectangle stays as dragged, in window coordinates and with its corners not
        // put in order, so a line keeps its direction. It is still set when the parent handles the
        // posted command.
        EndCapture();
        if (m_pParentWnd && m_pParentWnd->IsWindow() && m_nMarkerCommand != 0) {
            m_pParentWnd->PostMessage(WM_COMMAND, m_nMarkerCommand, 0);
            m_nMarkerCommand = 0;
        }
        return;
    }
    if (m_nCaptureKind == 1)
        return; // a polygon ends with the right button
    if (IsUnset(m_rcRubber))
        m_rcRubber = RECT{point.x, point.y, point.x, point.y};
    m_rcRubber.right = point.x;
    m_rcRubber.bottom = point.y;
    // The minimum is applied in window pixels, before mapping. A drag from (40,30) to (38,60)
    // becomes {38,30,40,60}; its width of 2 is raised by moving right to 43.
    RECT r = Normalised(m_rcRubber);
    // A hotspot is never thinner than 5 pixels, so that it can still be hit.
    if (r.right - r.left < 5)
        r.right = r.left + 5;
    if (r.bottom - r.top < 5)
        r.bottom = r.top + 5;
    EndCapture();
    m_capturePolygon.Reset();
    // A rectangle is stored as a polygon of four corners in order round it, so that both kinds of
    // hotspot have one form. The first corner is not repeated; DrawHotspotOutlines closes the
    // shape.
    for (const POINT corner : {POINT{r.left, r.top}, POINT{r.right, r.top}, POINT{r.right, r.bottom},
                               POINT{r.left, r.bottom}})
        m_capturePolygon.Add(WindowToPicture(corner));
    // Added before the command is posted, so the parent finds the new hotspot in the array.
    m_hotspots.Add(m_capturePolygon);
    m_rcRubber = RECT{-1, -1, -1, -1};
    if (m_pParentWnd && m_pParentWnd->IsWindow() && m_nCaptureCommand != 0) {
        m_pParentWnd->PostMessage(WM_COMMAND, m_nCaptureCommand, 0);
        m_nCaptureCommand = 0;
    }
}

void CImage::EndPolygonCapture()
{
    m_bHotspotCapture = 0;
    // Maps the collected corners in place from window to picture coordinates; this must happen
    // exactly once, before the polygon is stored.
    for (int i = 0; i < m_capturePolygon.GetSize(); ++i)
        m_capturePolygon.SetAt(i, WindowToPicture(m_capturePolygon.GetAt(i)));
    m_hotspots.Add(m_capturePolygon);
    m_rcRubber = RECT{-1, -1, -1, -1};
    EndCapture();
    // Taken and cleared before sending: the parent handles the message before SendMessage returns,
    // and a command set by a capture it begins there would otherwise be wiped.
    const UINT command = m_nCaptureCommand;
    m_nCaptureCommand = 0;
    if (m_pParentWnd && m_pParentWnd->IsWindow() && command != 0)
        m_pParentWnd->SendMessage(WM_COMMAND, command, 0);
    Invalidate(TRUE);
}

void CImage::DrawCaptureOverlay(platform::Canvas& canvas)
{
    // The whole shape is gathered first and inverted in one go, so that corners shared by two
    // lines are not inverted back.
    std::vector<POINT> pixels;
    if (m_bMarkerCapture && !IsUnset(m_rcMarkerRubber)) {
        const RECT r = m_rcMarkerRubber;
        if (m_nMarkerShape == 1)
            AddLine(pixels, POINT{r.left, r.top}, POINT{r.right, r.bottom});
        else if (m_nMarkerShape == 3)
            AddEllipse(pixels, Normalised(r));
        else
            AddRectangle(pixels, Normalised(r));
    } else if (m_bHotspotCapture && m_nCaptureKind == 1 && m_capturePolygon.GetSize() > 0) {
        const int n = m_capturePolygon.GetSize();
        for (int i = 1; i < n; ++i)
            AddLine(pixels, m_capturePolygon.GetAt(i - 1), m_capturePolygon.GetAt(i));
        // The loose edge runs from the last corner to the mouse, and from two corners on another
        // leads back to the first. Three corners thus show two fixed edges and two that follow the
        // mouse.
        AddLine(pixels, m_capturePolygon.GetAt(n - 1), m_ptPolygonMouse);
        if (n >= 2)
            AddLine(pixels, m_ptPolygonMouse, m_capturePolygon.GetAt(0));
    } else if (m_bHotspotCapture && !IsUnset(m_rcRubber)) {
        AddRectangle(pixels, Normalised(m_rcRubber));
    }
    if (!pixels.empty())
        InvertPixels(canvas, std::move(pixels));
}

void CImage::DrawHotspotOutlines(platform::Canvas& canvas)
{
    // The pen and brush chosen below are undone by RestoreState, so later drawing does not inherit
    // them.
    canvas.SaveState();
    canvas.SelectBrush(platform::Brush::Null());
    for (int i = 0; i < m_hotspots.GetSize(); ++i) {
        const CPointArray* hotspot = m_hotspots.GetAt(i);
        if (!hotspot || hotspot->GetSize() < 2)
            continue;
        // The outlines blink with the parity of m_nTickCount: black on even counts, and on odd
        // ones green, or red for the selected hotspot. A selection of -1 matches no index.
        COLORREF colour = RGB(0, 0, 0);
        if (m_nTickCount % 2 == 1)
            colour = i == m_nSelectedHotspot ? RGB(255, 0, 0) : RGB(0, 255, 0);
        canvas.SelectPen(platform::Pen{PS_DOT, 1, colour});
        std::vector<POINT> points;
        for (int k = 0; k < hotspot->GetSize(); ++k)
            points.push_back(PictureToWindow(hotspot->GetAt(k)));
        // Polyline does not close a shape, so the first point is repeated: four corners give five
        // points.
        points.push_back(points.front());
        canvas.Polyline(points.data(), static_cast<int>(points.size()));
    }
    canvas.RestoreState();
}

// ---------------------------------------------------------------- markers

std::vector<CMarker> CImage::CopyMarkers() const
{
    std::vector<CMarker> records;
    for (int i = 0; i < m_markers.GetSize(); ++i) {
        records.push_back(m_markers[i]);
        // The copies must not refer to windows that belong to this image's own markers.
        records.back().m_pWindow = nullptr;
    }
    return records;
}

// The window rectangle is derived from m_rect, which is in picture coordinates, using the layout
// at this moment. If the picture or window size changes later, LayoutMarkers has to run again.
void CImage::CreateMarkerWindows(const std::vector<CMarker>& markers, BOOL append)
{
    for (size_t i = 0; i < markers.size(); ++i) {
        CMarker record = markers[i];
        record.m_pWindow = nullptr;
        record.m_rcWindow = PictureRectToWindow(record.m_rect);
        std::unique_ptr<CTextMarkerWindow> window;
        // Without an image window there is no parent for the marker's window, so the record is
        // stored alone with an empty window pointer.
        if (IsWindow()) {
            window = std::make_unique<CTextMarkerWindow>(record, &m_markers);
            window->Create(record.m_strText, WS_CHILD | WS_VISIBLE, record.m_rcWindow, this,
                           static_cast<UINT>(NextControlId()));
            // The marker takes no mouse input: clicks reach the picture and its hotspots.
            window->EnableWindow(FALSE);
        }
        // Either way the marker array takes over ownership of the window.
        if (append)
            m_markers.Add(record, std::move(window));
        else
            m_markers.SetAt(static_cast<int>(i), record, std::move(window));
    }
}

void CImage::LayoutMarkers()
{
    for (int i = m_markers.GetSize() - 1; i >= 0; --i) {
        CMarker& marker = m_markers[i];
        // Computed from the picture rectangle each time, not from the previous window rectangle,
        // so rounding does not build up over repeated resizes.
        marker.m_rcWindow = PictureRectToWindow(marker.m_rect);
        if (marker.m_pWindow && marker.m_pWindow->IsWindow()) {
            // The window keeps its own copy of the record; both follow the picture.
            marker.m_pWindow->GetMarker().m_rect = marker.m_rect;
            marker.m_pWindow->MoveWindow(marker.m_rcWindow, TRUE);
        }
    }
}

void CImage::DeleteMarkerWindows()
{
    // Runs from the end so that removing an entry does not shift those still to come. The records
    // go along with their windows; a caller that needs them again must take CopyMarkers first.
    for (int i = m_markers.GetSize() - 1; i >= 0; --i)
        m_markers.RemoveAt(i);
}
