// The canvas's mapping from logical to device coordinates: the world transform, the mapping
// mode's window-to-viewport scaling and the playback transform, kept as one affine transform.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/CanvasInternal.h"

namespace platform {

// Folds the world transform, the page scaling and the playback transform, applied to a point in
// that order, into m_state.toDevice. The origin, extent, map mode and transform setters change one
// input and then rebuild that result, so the mapping methods read a ready transform together with
// its identity and axisAligned flags. MapToDevice carries points forward and cuts them to range,
// while DPtoLP inverts the same transform. Device size and graphics mode are stored without a
// rebuild. Combining a with b means a acts first: a shift of 5 followed by a doubling plus 1 gives
// a shift of 11.
XFORM CombineTransform(const XFORM& a, const XFORM& b)
{
    XFORM r;
    r.eM11 = a.eM11 * b.eM11 + a.eM12 * b.eM21;
    r.eM12 = a.eM11 * b.eM12 + a.eM12 * b.eM22;
    r.eM21 = a.eM21 * b.eM11 + a.eM22 * b.eM21;
    r.eM22 = a.eM21 * b.eM12 + a.eM22 * b.eM22;
    r.eDx = a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx;
    r.eDy = a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy;
    return r;
}

// On failure inverse is left untouched. It must not be the same object as m, whose members are
// still read after the first ones of inverse are written.
bool InvertTransform(const XFORM& m, XFORM& inverse)
{
    const double det = m.eM11 * m.eM22 - m.eM12 * m.eM21;
    if (det == 0 || !std::isfinite(det))
        return false;
    inverse.eM11 = m.eM22 / det;
    inverse.eM12 = -m.eM12 / det;
    inverse.eM21 = -m.eM21 / det;
    inverse.eM22 = m.eM11 / det;
    // The shift is undone through the already inverted scale. Doubling plus 1 inverts to a half
    // with a shift of -0.5, so 21 goes back to 10.
    inverse.eDx = -(m.eDx * inverse.eM11 + m.eDy * inverse.eM21);
    inverse.eDy = -(m.eDx * inverse.eM12 + m.eDy * inverse.eM22);
    return true;
}

namespace {

// Needed beside the determinant test, which looks at four members and would let an infinite shift
// through.
bool Finite(const XFORM& m)
{
    return std::isfinite(m.eM11) && std::isfinite(m.eM12) && std::isfinite(m.eM21) && std::isfinite(m.eM22) &&
           std::isfinite(m.eDx) && std::isfinite(m.eDy);
}

// Logical points turned back from the device stay within the integer range.
LONG RoundCoordinate(double v) { return RoundToRange(v, 1 << 30); }

} // namespace

void Canvas::UpdateTransform()
{
    XFORM page;
    // MM_TEXT keeps the unit scale and applies just the origins. In the other modes the window
    // extent is a divisor, which is why the setters refuse or raise a zero extent.
    if (m_state.mapMode != MM_TEXT) {
        page.eM11 = static_cast<double>(m_state.viewportExt.cx) / m_state.windowExt.cx;
        page.eM22 = static_cast<double>(m_state.viewportExt.cy) / m_state.windowExt.cy;
    }
    // The window origin has to land exactly on the viewport origin, so it is scaled first. With
    // viewport origin 100, window origin 0 and scale -1, logical 20 maps to 80.
    page.eDx = m_state.viewportOrg.x - m_state.windowOrg.x * page.eM11;
    page.eDy = m_state.viewportOrg.y - m_state.windowOrg.y * page.eM22;
    m_state.toDevice = CombineTransform(CombineTransform(m_state.world, page), m_state.playback);
    m_state.identity = m_state.toDevice == XFORM{};
    // Flips and uneven scales still count as aligned; a turn or a shear does not.
    m_state.axisAligned = m_state.toDevice.eM12 == 0 && m_state.toDevice.eM21 == 0;
}

// An isotropic mapping keeps one unit the same size on both axes: the viewport extent of the
// axis that would scale more is shrunk.
void Canvas::AdjustIsotropic()
{
    // Changes the viewport extent without rebuilding toDevice, so callers run UpdateTransform
    // afterwards.
    if (m_state.mapMode != MM_ISOTROPIC)
        return;
    SIZE& vp = m_state.viewportExt;
    const SIZE& wnd = m_state.windowExt;
    // Millimetres covered by one logical unit on this axis, signed. Comparing millimetres and not
    // pixels keeps units square on devices whose pixels are not.
    const double xdim = static_cast<double>(vp.cx) * m_state.deviceMillimetres.cx / (static_cast<double>(m_state.devicePixels.cx) * wnd.cx);
    const double ydim = static_cast<double>(vp.cy) * m_state.deviceMillimetres.cy / (static_cast<double>(m_state.devicePixels.cy) * wnd.cy);
    if (xdim == 0 || ydim == 0 || !std::isfinite(xdim) || !std::isfinite(ydim))
        return;
    auto shrink = [](LONG& extent, double factor) {
        // The sign is kept so a flipped axis stays flipped, and the size never drops below 1, so
        // the extent cannot become zero.
        const LONG sign = extent < 0 ? -1 : 1;
        LONG v = RoundToRange(std::abs(static_cast<double>(extent)) * factor, std::numeric_limits<int>::max());
        extent = sign * std::max<LONG>(1, v);
    };
    // With square pixels, a 100 by 100 window and a 200 by -100 viewport, x scales twice as much,
    // so cx becomes 100 and cy stays -100.
    if (std::abs(xdim) > std::abs(ydim))
        shrink(vp.cx, std::abs(ydim / xdim));
    else
        shrink(vp.cy, std::abs(xdim / ydim));
}

int Canvas::SetMapMode(int mode)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    const int previous = m_state.mapMode;
    const SIZE mm = m_state.deviceMillimetres, px = m_state.devicePixels;
    // The window spans the device's size in logical units and the viewport its pixels, with y
    // negated so that it grows upwards. At 10 units a millimetre, 50 millimetres over 100 pixels
    // make 500 units, so 100 units cover 20 pixels.
    auto metric = [&](double unitsPerMillimetre) {
        m_state.windowExt = SIZE{std::max(1, RoundToRange(mm.cx * unitsPerMillimetre, std::numeric_limits<int>::max())),
                                 std::max(1, RoundToRange(mm.cy * unitsPerMillimetre, std::numeric_limits<int>::max()))};
        m_state.viewportExt = SIZE{px.cx, -px.cy};
    };
    m_state.mapMode = mode;
    switch (mode) {
    case MM_TEXT: m_state.windowExt = m_state.viewportExt = SIZE{1, 1}; break;
    case MM_LOMETRIC: metric(10); break;
    case MM_HIMETRIC: metric(100); break;
    case MM_LOENGLISH: metric(100 / 25.4); break;
    case MM_HIENGLISH: metric(1000 / 25.4); break;
    case MM_TWIPS: metric(1440 / 25.4); break;
    // Starts with a tenth of a millimetre per unit on both axes, which is already isotropic, so no
    // adjustment follows.
    case MM_ISOTROPIC: metric(10); break;
    default: break; // MM_ANISOTROPIC keeps the extents it finds
    }
    UpdateTransform();
    return previous;
}

// Existing extents are not recomputed: a new size counts when a metric or isotropic mode is next
// selected or isotropic extents are next adjusted.
void Canvas::SetDeviceSize(SIZE pixels, SIZE millimetres)
{
    if (pixels.cx <= 0 || pixels.cy <= 0 || millimetres.cx <= 0 || millimetres.cy <= 0)
        return;
    m_state.devicePixels = pixels;
    m_state.deviceMillimetres = millimetres;
}

POINT Canvas::SetWindowOrg(int x, int y)
{
    POINT previous = std::exchange(m_state.windowOrg, POINT{x, y});
    UpdateTransform();
    return previous;
}

POINT Canvas::SetViewportOrg(int x, int y)
{
    POINT previous = std::exchange(m_state.viewportOrg, POINT{x, y});
    UpdateTransform();
    return previous;
}

// Goes through the setter so that the transform is rebuilt.
POINT Canvas::OffsetWindowOrg(int dx, int dy)
{
    return SetWindowOrg(m_state.windowOrg.x + dx, m_state.windowOrg.y + dy);
}

POINT Canvas::OffsetViewportOrg(int dx, int dy)
{
    return SetViewportOrg(m_state.viewportOrg.x + dx, m_state.viewportOrg.y + dy);
}

bool Canvas::SetWindowExt(int cx, int cy)
{
    if ((m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC) || cx == 0 || cy == 0)
        return false;
    m_state.windowExt = SIZE{cx, cy};
    // In MM_ISOTROPIC this can shrink the viewport extent, and a later window extent does not
    // restore it. Set the window extent first, then the viewport extent.
    AdjustIsotropic();
    UpdateTransform();
    return true;
}

bool Canvas::SetViewportExt(int cx, int cy)
{
    if ((m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC) || cx == 0 || cy == 0)
        return false;
    m_state.viewportExt = SIZE{cx, cy};
    AdjustIsotropic();
    UpdateTransform();
    return true;
}

namespace {

bool ScaleExtent(SIZE& extent, int xNum, int xDenom, int yNum, int yDenom)
{
    if (xDenom == 0 || yDenom == 0)
        return false;
    // Multiplies in 64 bits before dividing, and the division truncates: 5 scaled by 1/10 becomes
    // 0 and is refused. Both axes are checked before either is stored, so a refusal changes
    // nothing.
    const int64_t cx = int64_t{extent.cx} * xNum / xDenom, cy = int64_t{extent.cy} * yNum / yDenom;
    if (cx == 0 || cy == 0 || cx != static_cast<LONG>(cx) || cy != static_cast<LONG>(cy))
        return false;
    extent = SIZE{static_cast<LONG>(cx), static_cast<LONG>(cy)};
    return true;
}

} // namespace

bool Canvas::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    if (m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC)
        return false;
    if (!ScaleExtent(m_state.windowExt, xNum, xDenom, yNum, yDenom))
        return false;
    AdjustIsotropic();
    UpdateTransform();
    return true;
}

bool Canvas::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    if (m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC)
        return false;
    if (!ScaleExtent(m_state.viewportExt, xNum, xDenom, yNum, yDenom))
        return false;
    // In MM_ISOTROPIC the adjustment may take back part of the scaling just applied.
    AdjustIsotropic();
    UpdateTransform();
    return true;
}

// The mode does not enter toDevice, so nothing is rebuilt; DeviceBox reads it directly.
int Canvas::SetGraphicsMode(int mode)
{
    if (mode != GM_COMPATIBLE && mode != GM_ADVANCED)
        return 0;
    return std::exchange(m_state.graphicsMode, mode);
}

bool Canvas::SetWorldTransform(const XFORM& xform)
{
    XFORM inverse;
    // The inverse is computed just to prove there is one; a refused transform leaves the old world
    // in force.
    if (!Finite(xform) || !InvertTransform(xform, inverse))
        return false;
    m_state.world = xform;
    UpdateTransform();
    return true;
}

bool Canvas::ModifyWorldTransform(const XFORM& xform, DWORD mode)
{
    switch (mode) {
    case MWT_IDENTITY: m_state.world = XFORM{}; break;
    // The new transform acts before the existing one. With a world that doubles and a shift of 5,
    // x = 10 gives 30 here but 25 with MWT_RIGHTMULTIPLY.
    case MWT_LEFTMULTIPLY: return SetWorldTransform(CombineTransform(xform, m_state.world));
    case MWT_RIGHTMULTIPLY: return SetWorldTransform(CombineTransform(m_state.world, xform));
    default: return false;
    }
    UpdateTransform();
    return true;
}

void Canvas::SetPlaybackTransform(const XFORM& xform)
{
    XFORM inverse;
    // A transform that cannot be undone is dropped without notice, and the previous playback
    // transform stays.
    if (!Finite(xform) || !InvertTransform(xform, inverse))
        return;
    m_state.playback = xform;
    UpdateTransform();
}

// The result is neither rounded nor cut to the device range; MapToDevice does both.
void Canvas::MapPoint(double x, double y, double& dx, double& dy) const
{
    const XFORM& m = m_state.toDevice;
    dx = x * m.eM11 + y * m.eM21 + m.eDx;
    dy = x * m.eM12 + y * m.eM22 + m.eDy;
}

// Every device point of a shape is made here, so this is where far points are cut to the
// device range.
POINT Canvas::MapToDevice(int x, int y) const
{
    if (m_state.identity)
        return POINT{ClampDevice(x), ClampDevice(y)};
    double dx, dy;
    MapPoint(x, y, dx, dy);
    return POINT{RoundDevice(dx), RoundDevice(dy)};
}

// Maps two opposite corners and leaves them unsorted, so a flip can put right before left.
// DeviceBox puts them in order.
RECT Canvas::MapRect(int left, int top, int right, int bottom) const
{
    POINT a = MapToDevice(left, top), b = MapToDevice(right, bottom);
    return RECT{a.x, a.y, b.x, b.y};
}

RECT Canvas::DeviceBox(int left, int top, int right, int bottom) const
{
    RECT d = MapRect(left, top, right, bottom);
    RECT box{std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right), std::max(d.top, d.bottom)};
    // Advanced mode counts the right and bottom edges as part of the shape: under an identity
    // mapping, 0 to 10 becomes a box from 0 to 11.
    if (m_state.graphicsMode == GM_ADVANCED) {
        ++box.right;
        ++box.bottom;
    }
    return box;
}

RECT Canvas::GetDeviceArea() const
{
    // The whole surface seen from the device origin: an origin at 10 on a 100 pixel wide surface
    // gives -10 to 90.
    return RECT{-m_state.origin.x, -m_state.origin.y, m_width - m_state.origin.x, m_height - m_state.origin.y};
}

// The length of a mapped unit step, so a turn does not alter it and the sign of a flip is lost.
double Canvas::ScaleX() const { return std::hypot(m_state.toDevice.eM11, m_state.toDevice.eM12); }
double Canvas::ScaleY() const { return std::hypot(m_state.toDevice.eM21, m_state.toDevice.eM22); }

bool Canvas::Flipped() const
{
    const XFORM& m = m_state.toDevice;
    // A negative determinant means a mirror image. Flipping both axes is a half turn and does not
    // count.
    return m.eM11 * m.eM22 - m.eM12 * m.eM21 < 0;
}

POINT Canvas::LPtoDP(POINT point) const { return MapToDevice(point.x, point.y); }

POINT Canvas::DPtoLP(POINT point) const
{
    if (m_state.identity)
        return point;
    XFORM inverse;
    // The parts are checked when set, but their product can still overflow or underflow, so
    // failure is handled by returning the point as it came.
    if (!InvertTransform(m_state.toDevice, inverse))
        return point;
    const double x = point.x * inverse.eM11 + point.y * inverse.eM21 + inverse.eDx;
    const double y = point.x * inverse.eM12 + point.y * inverse.eM22 + inverse.eDy;
    return POINT{RoundCoordinate(x), RoundCoordinate(y)};
}

} // namespace platform
