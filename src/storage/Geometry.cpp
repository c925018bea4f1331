/*
 * Does the integer rectangle arithmetic for sizes, grid snapping, centring, polygon hits and
 * mapping between coordinate areas. FitRectInFrame turns its three flags into a mode number, lets
 * the mode choose a scale and an offset for each axis, and then applies one formula to all four
 * edges. The only shared state is the scale of the last proportional fit, which FitRectInFrame
 * stores and GetLastFitScale reads.
 */
#include "storage/Geometry.h"

#include "storage/NumberWords.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace {

// Atomic, so fits on different threads do not race. It holds whichever proportional fit wrote
// last, so read it before another one runs.
std::atomic<double> g_lastFitScale{1.0};

} // namespace

RECT& MoveRectToOrigin(RECT& rect)
{
    // The width must be taken before left is cleared, and likewise the height before top.
    rect.right -= rect.left;
    rect.left = 0;
    rect.bottom -= rect.top;
    rect.top = 0;
    return rect;
}

int32_t RectToSize(RECT& rect)
{
    // The origin stays in place, so a second call would subtract it again.
    rect.right -= rect.left;
    rect.bottom -= rect.top;
    return rect.bottom;
}

void SnapRectToGrid(RECT& rect, int32_t xStep, int32_t yStep)
{
    // Edges snap independently, so the size can change: 13 to 30 with step 8 becomes 8 to 24.
    rect.left = RoundDownToMultiple(rect.left, xStep);
    rect.right = RoundDownToMultiple(rect.right, xStep);
    rect.top = RoundDownToMultiple(rect.top, yStep);
    rect.bottom = RoundDownToMultiple(rect.bottom, yStep);
}

BOOL PointInPolygon(int32_t count, const POINT* points, int32_t x, int32_t y)
{
    if (!points || count < 3)
        return FALSE;
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    BOOL inside = FALSE;
    // j trails i by one and starts at the last point, so the closing edge is tested too.
    for (int32_t i = 0, j = count - 1; i < count; j = i++) {
        const float xi = static_cast<float>(points[i].x), yi = static_cast<float>(points[i].y);
        const float xj = static_cast<float>(points[j].x), yj = static_cast<float>(points[j].y);
        // An edge includes its smaller y but not its larger one, so a corner shared by two edges
        // is not counted twice. Horizontal edges never pass, which also keeps the division below
        // from dividing by zero.
        if ((yi <= py && py < yj) || (yj <= py && py < yi)) {
            // Only crossings to the right of the point toggle the result; an odd number of them
            // means inside.
            if (px < xi + (xj - xi) * (py - yi) / (yj - yi))
                inside = !inside;
        }
    }
    return inside;
}

RECT FitRectInFrame(RECT source, RECT design, RECT target, RECT rect, BOOL scale, BOOL centre,
                    BOOL keepAspect)
{
    int32_t designWidth = design.right;
    int32_t designHeight = design.bottom;
    if (design.right == 0xFFFF && design.bottom == 0xFFFF) {
        designWidth = 320;
        designHeight = 240;
        scale = TRUE;
        centre = FALSE;
        keepAspect = FALSE;
    }
    const double ws = source.right - source.left;
    const double hs = source.bottom - source.top;
    // All four values serve as divisors, directly or through s.
    if (designWidth == 0 || designHeight == 0 || ws == 0 || hs == 0)
        return rect;

    const double W = designWidth;
    const double H = designHeight;
    const double byWidth = ws / W;
    const double byHeight = hs / H;
    // Dividing by s turns source coordinates into design units: a 100 x 50 source with a 200 x 100
    // design gives 0.5, so 10 becomes 20.
    const double s = byWidth > byHeight ? byHeight : byWidth;
    const int32_t targetWidth = target.right - target.left;
    const int32_t targetHeight = target.bottom - target.top;
    const double sx = targetWidth / W;
    const double sy = targetHeight / H;

    // Each coordinate is formed in double precision with the target origin and any (integer)
    // offset added, and truncated only at the end, so positions come out exactly as designed.
    double factor = 1.0;  // applied after dividing by s, per axis
    double factorY = 1.0;
    double offsetX = target.left;
    double offsetY = target.top;
    // The weights make each flag combination a distinct number, and the switch covers all eight.
    const int mode = (scale ? 1 : 0) + (centre ? 4 : 0) + (keepAspect ? 8 : 0);
    switch (mode) {
    case 0:
    case 8:
        offsetY += targetHeight - designHeight;
        break;
    case 1:
    case 5:
        factor = sx;
        factorY = sy;
        break;
    case 4:
    case 12: {
        // When the design is taller than the target, this negative difference is used whole, so
        // the bottom edges meet and the top is cut off.
        int32_t d = targetHeight - designHeight;
        if (targetHeight >= design.bottom - design.top)
            d /= 2;
        offsetY += d;
        if (targetWidth >= design.right - design.left)
            offsetX += (targetWidth - designWidth) / 2;
        break;
    }
    case 9:
    case 13: {
        const double t = sx > sy ? sy : sx;
        factor = factorY = t;
        g_lastFitScale = t;
        if (mode == 13) {
            // t is a copy of sx or sy, so the exact comparison is reliable. The limiting axis is
            // already filled, and only the other has room to share out.
            if (t == sx)
                offsetY += (targetHeight - TruncateToInt32(H * t)) / 2;
            else
                offsetX += (targetWidth - TruncateToInt32(W * t)) / 2;
        }
        break;
    }
    }
    RECT mapped;
    mapped.left = TruncateToInt32(rect.left / s * factor + offsetX);
    mapped.right = TruncateToInt32(rect.right / s * factor + offsetX);
    mapped.top = TruncateToInt32(rect.top / s * factorY + offsetY);
    mapped.bottom = TruncateToInt32(rect.bottom / s * factorY + offsetY);
    return mapped;
}

double GetLastFitScale()
{
    return g_lastFitScale;
}

int32_t ScaleAndOffset(uint32_t value, double divisor, double factor, uint32_t offset)
{
    return TruncateToInt32(value / divisor * factor + offset);
}

BOOL IsInRange(int32_t value, int32_t low, int32_t high)
{
    return low <= value && value <= high ? TRUE : FALSE;
}

int32_t RoundDownToMultiple(int32_t value, int32_t step)
{
    // Dividing the smallest integer by -1 would overflow; it is its own multiple of -1, so
    // returning it is also the right result.
    if (step == 0 || (step == -1 && value == std::numeric_limits<int32_t>::min()))
        return value;
    return step * (value / step);
}

RECT CentreRectInWindow(const RECT* windowRect, int32_t width, int32_t height)
{
    RECT rect{0, 0, width, height};
    if (windowRect) {
        rect.left = windowRect->left + (windowRect->right - windowRect->left - width) / 2;
        rect.top = windowRect->top + (windowRect->bottom - windowRect->top - height) / 2;
        // Built from left, so rounding in the halving never alters the width.
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
    }
    return rect;
}
