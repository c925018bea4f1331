/*
 * Animates the replacement of one picture by another: an effect is a coroutine that paints a step,
 * suspends in co_await c.Wait() and ends with 1, or with 0 when a copy fails. It plans its steps
 * with ResetStepTiming and draws through BlitContext, which clips to the rectangle and postpones
 * copies: one held copy or one gathered region may be pending until something else is drawn or
 * Flush runs. Flush therefore has to come before the frame is shown and before TakeDirty. A wait
 * result of 0 means the step came late; many effects then double both step size and step time,
 * which keeps their duration.
 */
#include "objects/image/TransitionBlitters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/GdiTypes.h"
#include "storage/Counters.h"

using platform::Region;

// ---------------------------------------------------------------- the task

BlitTask& BlitTask::operator=(BlitTask&& other) noexcept
{
    // Without the self-check, a task moved onto itself would destroy the coroutine it is meant to
    // keep.
    if (this != &other) {
        if (m_handle)
            m_handle.destroy();
        // The source is left with an empty handle, so its destructor does not destroy the same
        // coroutine a second time.
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

// Destroying a suspended coroutine also destroys its locals (regions, vectors, captured state), so
// an effect may be dropped halfway through.
BlitTask::~BlitTask()
{
    if (m_handle)
        m_handle.destroy();
}

// Runs the effect up to its next wait or its end; true means that more steps follow.
bool BlitTask::Resume()
{
    // Resuming a coroutine that has reached its end is undefined, so a finished task is turned
    // away first.
    if (Done())
        return false;
    m_handle.resume();
    return !m_handle.done();
}

// ---------------------------------------------------------------- the context

namespace {

// A double truncated toward zero, kept inside the range of int so that a steep tangent or a
// huge picture cannot overflow a coordinate.
int Trunc(double value)
{
    // NaN passes through std::clamp unchanged, and converting it to int is undefined.
    if (std::isnan(value))
        return 0;
    // 2^30 is half the range of int, which leaves room for adding or subtracting a window
    // coordinate afterwards.
    constexpr double kLimit = 1 << 30;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// Equal edges count as inside, so a rectangle contains itself; Hold relies on that when a copy is
// repeated over the same target.
bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that merely touch or miss each other give the all-zero rectangle instead of one
    // with crossed edges, so later intersections stay empty too.
    if (r.right <= r.left || r.bottom <= r.top)
        return RECT{0, 0, 0, 0};
    return r;
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// COLORREF holds red in its lowest byte while the frame's pixels hold blue there, so the channels
// are swapped and alpha is set to opaque: RGB(255, 0, 0), which is 0x000000FF, becomes 0xFFFF0000.
uint32_t PixelOf(COLORREF color)
{
    return 0xFF000000u | (uint32_t(GetRValue(color)) << 16) | (uint32_t(GetGValue(color)) << 8) |
           GetBValue(color);
}

} // namespace

// A rectangle with crossed edges gets size 0. The source size is the part of the picture that fits
// the rectangle, and it bounds the reads below. It is computed from m_width and m_height, so the
// class has to declare those two first.
BlitContext::BlitContext(platform::Canvas& frame, const platform::Canvas& source, const RECT& rect,
                         double seconds)
    : m_frame(frame),
      m_source(source),
      m_rect(rect),
      m_width(std::max(0, static_cast<int>(rect.right - rect.left))),
      m_height(std::max(0, static_cast<int>(rect.bottom - rect.top))),
      m_sourceWidth(std::min(m_width, source.Width())),
      m_sourceHeight(std::min(m_height, source.Height())),
      m_total(seconds)
{
}

// Spreads the whole duration over the planned steps: 2 s over 100 steps is 0.02 s a step, and a
// count of 0 gives 0 without dividing. The start of the current step stays as it is, so
// CrossFadeBlt can plan again in the middle of a run.
void BlitContext::ResetStepTiming(uint32_t count)
{
    m_count = count;
    m_perStep = count == 0 ? 0.0 : m_total / count;
    m_waitResult = 1000;
}

void BlitContext::BeginWait()
{
    m_waiting = true;
    // The end is reckoned from the planned start of the step, not from the clock, so delays do not
    // add up. A step time changed after a wait counts from the next wait on.
    m_waitEnd = m_stepStart + m_perStep;
    ++m_steps;
}

void BlitContext::Continue(bool late)
{
    // The next step begins where this one's time ran out, so the effect keeps its duration even
    // when ticks come in bunches.
    m_waiting = false;
    m_stepStart = m_waitEnd;
    // These are the values the effects test: 0 for late, 1000 for on time.
    m_waitResult = late ? 0 : 1000;
}

// The row number counts from the top of the frame, not of the window.
uint32_t* BlitContext::FrameRow(int y)
{
    // The canvas's own Flush runs once before the first direct access to its pixels. The flag also
    // tells BlitContext::Flush that pixels were written and the canvas must be marked.
    if (!m_frameTouched) {
        m_frame.Flush();
        m_frameTouched = true;
    }
    return reinterpret_cast<uint32_t*>(m_frame.Data() + static_cast<size_t>(y) * m_frame.Stride());
}

const uint32_t* BlitContext::SourceRow(int y) const
{
    return reinterpret_cast<const uint32_t*>(m_source.Data() + static_cast<size_t>(y) * m_source.Stride());
}

// Keeps one bounding box rather than a list: {0,0,10,10} and {90,90,100,100} become {0,0,100,100}.
void BlitContext::MarkDirty(const RECT& r)
{
    // An empty rectangle is skipped because its zero corner would pull the box to the frame's
    // origin.
    if (IsEmpty(r))
        return;
    if (IsEmpty(m_dirty))
        m_dirty = r;
    else
        m_dirty = RECT{std::min(m_dirty.left, r.left), std::min(m_dirty.top, r.top),
                       std::max(m_dirty.right, r.right), std::max(m_dirty.bottom, r.bottom)};
}

// The destination is in window coordinates, the source offset in picture coordinates. Nothing is
// written yet: the trimmed copy goes to Hold.
bool BlitContext::Blt(int x, int y, int width, int height, int srcX, int srcY)
{
    // Having nothing to copy is a success as long as the frame has pixels; false is kept for a
    // frame without any.
    if (width <= 0 || height <= 0 || !m_frame.Data() || !m_source.Data())
        return m_frame.Data() != nullptr;
    Held copy;
    copy.x = x - m_rect.left;
    copy.y = y - m_rect.top;
    copy.width = width;
    copy.height = height;
    copy.srcX = srcX;
    copy.srcY = srcY;
    // Only where the destination lies in the frame and the source inside the picture.
    RECT target{copy.x, copy.y, copy.x + width, copy.y + height};
    target = Intersect(target, RECT{0, 0, m_width, m_height});
    // The picture's bounds are moved into frame coordinates. With copy.x 30, srcX 10 and a picture
    // 100 wide, frame columns 20 to 120 have a source pixel. A negative source offset is trimmed
    // by the same step.
    target = Intersect(target, RECT{copy.x - srcX, copy.y - srcY, copy.x - srcX + m_sourceWidth,
                                    copy.y - srcY + m_sourceHeight});
    copy.target = target;
    Hold(copy);
    return true;
}

// Scales a box of the picture into the destination. The target is clipped to the frame here, while
// the source box may reach beyond the picture, because Execute clamps each pixel it reads.
bool BlitContext::StretchBlt(int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                             int srcHeight)
{
    if (!m_frame.Data() || !m_source.Data())
        return m_frame.Data() != nullptr;
    // Execute divides by width and height and clamps to the source size minus one, so zero sizes
    // have to stop here.
    if (width <= 0 || height <= 0 || m_sourceWidth <= 0 || m_sourceHeight <= 0)
        return true;
    Held copy;
    copy.stretch = true;
    copy.x = x - m_rect.left;
    copy.y = y - m_rect.top;
    copy.width = width;
    copy.height = height;
    copy.srcX = srcX;
    copy.srcY = srcY;
    copy.srcWidth = srcWidth;
    copy.srcHeight = srcHeight;
    copy.target = Intersect(RECT{copy.x, copy.y, copy.x + width, copy.y + height},
                            RECT{0, 0, m_width, m_height});
    Hold(copy);
    return true;
}

// Keeps the newest copy unwritten, in case the next one covers it. When several steps of a growing
// zoom run between two flushes, just the last box is scaled.
void BlitContext::Hold(const Held& copy)
{
    // Region copies gathered earlier have to reach the frame before this later copy does.
    FlushRegion();
    if (IsEmpty(copy.target))
        return;
    // Both kinds of copy write their whole target, so a held copy lying inside the new target
    // would be overwritten completely and can be dropped. Otherwise it is written now, which keeps
    // the drawing order.
    if (m_hasHeld && !Contains(copy.target, m_held.target))
        Execute(m_held);
    m_held = copy;
    m_hasHeld = true;
}

void BlitContext::FlushHeld()
{
    if (m_hasHeld) {
        m_hasHeld = false;
        Execute(m_held);
    }
}

void BlitContext::FlushRegion()
{
    if (!m_hasRegion)
        return;
    m_hasRegion = false;
    // The region is taken out of the member first, so the context is already back to having
    // nothing pending when one of the returns below is taken.
    const Region region = std::move(m_region);
    m_region = Region();
    if (!m_frame.Data() || !m_source.Data())
        return;
    // The region is in window coordinates and bounded here by the picture, so a picture smaller
    // than the rectangle leaves the rest of the frame as it was.
    const int sourceRight = m_rect.left + m_sourceWidth, sourceBottom = m_rect.top + m_sourceHeight;
    for (const RECT& part : region.Rects()) {
        // Source and frame share the same offsets. For a rectangle at (100, 50), the part {110,
        // 60, 130, 70} becomes columns 10 to 30 and rows 10 to 20 in both.
        const int top = std::max<int>(part.top, m_rect.top) - m_rect.top;
        const int bottom = std::min<int>(part.bottom, sourceBottom) - m_rect.top;
        const int left = std::max<int>(part.left, m_rect.left) - m_rect.left;
        const int right = std::min<int>(part.right, sourceRight) - m_rect.left;
        if (top >= bottom || left >= right)
            continue;
        for (int y = top; y < bottom; ++y)
            std::memcpy(FrameRow(y) + left, SourceRow(y) + left, sizeof(uint32_t) * static_cast<size_t>(right - left));
        MarkDirty(RECT{left, top, right, bottom});
    }
}

// At most one of the two can be pending, since Hold writes out the region and CopyThrough writes
// out the held copy; the order of these calls therefore cannot change the picture.
void BlitContext::Flush()
{
    FlushHeld();
    FlushRegion();
    // Clearing the flag makes the next FrameRow flush the canvas again before touching its pixels.
    if (m_frameTouched) {
        m_frame.MarkDirty();
        m_frameTouched = false;
    }
}

void BlitContext::Execute(const Held& copy)
{
    const RECT& t = copy.target;
    if (IsEmpty(t))
        return;
    if (!copy.stretch) {
        for (int y = t.top; y < t.bottom; ++y) {
            // What clipping cut off on the left has to be skipped in the source too: with copy.x
            // -5, srcX 0 and a target starting at 0, reading starts at source column 5.
            const uint32_t* from = SourceRow(copy.srcY + (y - copy.y)) + copy.srcX + (t.left - copy.x);
            std::memcpy(FrameRow(y) + t.left, from, sizeof(uint32_t) * static_cast<size_t>(t.right - t.left));
        }
    } else {
        // The nearest source pixel, clamped to the picture: a zoom box larger than a small
        // picture repeats its edge instead of reading past it.
        std::vector<int> columns(static_cast<size_t>(t.right - t.left));
        // The column mapping is the same for all rows, so it is worked out once. Stretching 20
        // source columns from column 40 on to a width of 200 maps offset 105 to 105 * 20 / 200 =
        // 10, that is column 50.
        for (int x = t.left; x < t.right; ++x) {
            // The product is formed in 64 bits, since position times source size can exceed an
            // int.
            const int64_t offset = int64_t(x - copy.x) * copy.srcWidth / copy.width;
            columns[static_cast<size_t>(x - t.left)] =
                static_cast<int>(std::clamp<int64_t>(copy.srcX + offset, 0, m_sourceWidth - 1));
        }
        for (int y = t.top; y < t.bottom; ++y) {
            const int64_t offset = int64_t(y - copy.y) * copy.srcHeight / copy.height;
            const int sy = static_cast<int>(std::clamp<int64_t>(copy.srcY + offset, 0, m_sourceHeight - 1));
            const uint32_t* from = SourceRow(sy);
            uint32_t* to = FrameRow(y);
            for (int x = t.left; x < t.right; ++x)
                to[x] = from[columns[static_cast<size_t>(x - t.left)]];
        }
    }
    MarkDirty(t);
}

void BlitContext::CopyThrough(const Region& region)
{
    // Copying a pixel of the new picture again changes nothing, so the copies of one tick are
    // gathered and their union copied once when the frame is shown (or something else is drawn).
    FlushHeld();
    // Clipping before the union keeps the gathered region small and within the rectangle.
    Region inside = Region::Combine(region, Region::FromRect(m_rect), RGN_AND);
    if (m_hasRegion) {
        m_region = Region::Combine(m_region, inside, RGN_OR);
    } else {
        m_region = std::move(inside);
        m_hasRegion = true;
    }
}

void BlitContext::FillRegion(const Region& region, COLORREF color)
{
    // The fill is written at once, so everything drawn earlier has to be in the frame before it;
    // otherwise a later flush would cover the fill.
    FlushHeld();
    FlushRegion();
    if (!m_frame.Data())
        return;
    const uint32_t pixel = PixelOf(color);
    for (const RECT& part : region.Rects()) {
        const int top = std::max<int>(part.top - m_rect.top, 0);
        // The limit is the rectangle rather than the picture, because a fill reads no source
        // pixels.
        const int bottom = std::min<int>(part.bottom - m_rect.top, m_height);
        const int left = std::max<int>(part.left - m_rect.left, 0);
        const int right = std::min<int>(part.right - m_rect.left, m_width);
        if (top >= bottom || left >= right)
            continue;
        for (int y = top; y < bottom; ++y)
            std::fill(FrameRow(y) + left, FrameRow(y) + right, pixel);
        MarkDirty(RECT{left, top, right, bottom});
    }
}

// When the picture fills the rectangle, this copy contains the target of any held one, so Hold
// drops that one unwritten.
void BlitContext::CopyAll() { Blt(m_rect.left, m_rect.top, m_width, m_height, 0, 0); }

// Hands over the changed area in frame coordinates and starts a new one. Pending copies are not
// part of it until Flush has written them.
RECT BlitContext::TakeDirty() { return std::exchange(m_dirty, RECT{0, 0, 0, 0}); }

// ---------------------------------------------------------------- dissolve generator

namespace {

// The odd primes below 256.
constexpr std::array<uint32_t, 53> kOddPrimes = {
    3,   5,   7,   11,  13,  17,  19,  23,  29,  31,  37,  41,  43,  47,  53,  59,  61,  67,
    71,  73,  79,  83,  89,  97,  101, 103, 107, 109, 113, 127, 131, 137, 139, 149, 151, 157,
    163, 167, 173, 179, 181, 191, 193, 197, 199, 211, 223, 227, 229, 233, 239, 241, 251};

} // namespace

// Sets up a linear congruential generator over the numbers 0 to n - 1, where n is 4, 16, 64 or 256
// for 1 to 4 bits per axis.
DissolveGenerator::DissolveGenerator(int bits)
{
    bits = std::clamp(bits, 1, 4);
    const uint32_t n = 1u << (2 * bits);
    m_mask = n - 1;
    // A multiplier of the form 8k + 5 and an odd increment give the full period n.
    m_multiplier = static_cast<uint32_t>(RandomNumber(static_cast<int32_t>(n / 8))) * 8 + 5;
    m_value = static_cast<uint32_t>(RandomNumber(static_cast<int32_t>(n)));
    // Counts the primes below n, so the increment is smaller than n: 16 leaves 3, 5, 7, 11 and 13,
    // and 256 allows the whole table.
    size_t primes = 0;
    while (primes < kOddPrimes.size() && kOddPrimes[primes] < n)
        ++primes;
    m_increment = kOddPrimes[static_cast<size_t>(RandomNumber(static_cast<int32_t>(primes)))];
    // Reducing the multiplier modulo n changes nothing in the sequence, since Next masks the
    // product anyway.
    m_multiplier &= m_mask;
}

// With mask 15, multiplier 5 and increment 3, the value 10 is followed by 53 & 15 = 5. Over a full
// period each number comes up once, and that is how the dissolve avoids drawing a block twice.
uint32_t DissolveGenerator::Next()
{
    m_value = (m_value * m_multiplier + m_increment) & m_mask;
    return m_value;
}

// ---------------------------------------------------------------- slides and wipes

namespace {

// The picture's offset from its final place, its move per step, and q, the rise of y per unit of x
// on a diagonal. From the upper left, a 400 x 300 picture starts at (-400, -300) with q 0.75;
// after a step of 10 it stands at (-390, -292).
struct SlidePlan {
    int x, y, sx, sy;
    double q;
};

// Start offset, moves and slope of a slide or wipe; a direction outside 0-7 starts in place.
SlidePlan PlanSlide(int direction, int w, int h, int s)
{
    const double q = w > 0 ? double(h) / w : 0.0;
    switch (direction) {
    case 0: return {-w, 0, s, 0, 0.0};
    case 1: return {-w, -h, s, s, q};
    case 2: return {0, -h, 0, s, 0.0};
    case 3: return {w, -h, -s, s, -q};
    case 4: return {w, 0, -s, 0, 0.0};
    case 5: return {w, h, -s, -s, q};
    case 6: return {0, h, 0, -s, 0.0};
    case 7: return {-w, h, s, -s, -q};
    default: return {0, 0, 0, 0, 0.0};
    }
}

// An offset that reaches or crosses 0 in its direction of movement becomes 0.
int SnapToZero(int offset, int move)
{
    // A step seldom lands exactly on 0: from -3 a move of 10 gives 7, which becomes 0. Without
    // this the offset would run past its end and the loop would go on.
    if (move > 0)
        return offset >= 0 ? 0 : offset;
    return offset <= 0 ? 0 : offset;
}

// One loop serves both effects. The offset shrinks to 0, and the visible part measures the full
// size less the offset; slide and wipe differ in which part of the picture is shown there.
BlitTask SlideOrWipe(BlitContext& c, int direction, int step, bool slide)
{
    const int s = step < 1 ? 1 : step;
    const int w = c.Width(), h = c.Height();
    const RECT r = c.Rect();
    c.ResetStepTiming(static_cast<uint32_t>(std::max(w, h) / s));
    SlidePlan p = PlanSlide(direction, w, h, s);
    // An offset of 0 at the start (an unknown direction or an empty rectangle) goes straight to
    // the final full copy, without a wait.
    bool last = p.x == 0 && p.y == 0;
    while (p.x != 0 || p.y != 0 || last) {
        int srcX, srcY, dstX, dstY;
        // A slide moves the picture: coming from the left, its right-hand part appears first at
        // the left edge, so the source starts at |x|.
        if (slide) {
            srcX = p.sx > 0 ? std::abs(p.x) : 0;
            dstX = p.sx > 0 ? r.left : r.left + p.x;
            srcY = p.sy > 0 ? std::abs(p.y) : 0;
            dstY = p.sy > 0 ? r.top : r.top + p.y;
        } else {
            // A wipe leaves the picture in place: source and destination shift by the same amount,
            // and just the uncovered part grows.
            srcX = p.sx < 0 ? p.x : 0;
            dstX = p.sx < 0 ? r.left + p.x : r.left;
            srcY = p.sy < 0 ? p.y : 0;
            dstY = p.sy < 0 ? r.top + p.y : r.top;
        }
        c.Blt(dstX, dstY, w - std::abs(p.x), h - std::abs(p.y), srcX, srcY);
        // The copy just made had offset 0 and is the complete picture, so no wait follows it.
        if (last)
            break;
        // Straight vertical moves step y itself. All others step x and derive y from the slope, so
        // rounding does not add up along a diagonal.
        if (direction == 2 || direction == 6) {
            p.y += p.sy;
        } else {
            p.x += p.sx;
            p.y = Trunc(p.q * p.x);
        }
        p.x = SnapToZero(p.x, p.sx);
        p.y = SnapToZero(p.y, p.sy);
        if (p.x == 0 && p.y == 0)
            last = true;
        const uint32_t waited = co_await c.Wait();
        // Doubling the moves and the step time together keeps the speed: 10 pixels in 0.02 s
        // become 20 pixels in 0.04 s.
        if (slide ? waited < 100 : waited == 0) {
            p.sx *= 2;
            p.sy *= 2;
            c.SetPerStepTime(c.PerStepTime() * 2);
        }
    }
    co_return 1;
}

} // namespace

BlitTask SlideBlt(BlitContext& c, int direction, int step) { return SlideOrWipe(c, direction, step, true); }

BlitTask WipeBlt(BlitContext& c, int direction, int step) { return SlideOrWipe(c, direction, step, false); }

// ---------------------------------------------------------------- blinds

namespace {

// Lines of width w across an extent: a runs up from the first even line, b down from the last odd.
BlitTask SkipLines(BlitContext& c, int lineWidth, bool columns)
{
    const int w = lineWidth < 1 ? 1 : lineWidth;
    const int extent = columns ? c.Width() : c.Height();
    const int across = columns ? c.Height() : c.Width();
    const int n = extent / w;
    int b;
    if (extent % w == 0)
        b = n % 2 == 0 ? extent - w : extent - 2 * w;
    else
        b = n % 2 == 0 ? (n - 1) * w : n * w;
    int a = 0;
    // Two lines are drawn per tick, so half as many ticks are planned as there are lines.
    c.ResetStepTiming(static_cast<uint32_t>(n / 2));
    while (true) {
        for (int line : {a, b}) {
            // One of the two may run out before the other; its turns are skipped until both are
            // through.
            if (line < 0 || line >= extent)
                continue;
            const bool copied = columns ? c.CopyPart(line, 0, w, across) : c.CopyPart(0, line, across, w);
            if (!copied)
                co_return 0;
        }
        a += 2 * w;
        b -= 2 * w;
        if (b < 1 && a >= extent)
            break;
        co_await c.Wait();
    }
    co_return 1;
}

} // namespace

BlitTask FXSkipHorizontal(BlitContext& c, int lineHeight) { return SkipLines(c, lineHeight, false); }

BlitTask FXSkipVertical(BlitContext& c, int lineWidth) { return SkipLines(c, lineWidth, true); }

BlitTask FXSkipRectangles(BlitContext& c)
{
    const int w = c.Width(), h = c.Height();
    const int m = std::min(w, h);
    // An odd count keeps the two runs apart: a takes the even insets from 0, b the odd ones from
    // ringCount down to 1. A shorter side of 100 gives 51, one of 102 gives 52 and so 53.
    int ringCount = m / 2 + 1;
    if (ringCount % 2 == 0)
        ++ringCount;
    // About m / 2 rings at two per tick make m / 4 steps.
    c.ResetStepTiming(static_cast<uint32_t>(m / 4));
    int a = 0, b = ringCount;
    // A ring at inset i: four one-pixel lines of the rectangle inset by i.
    auto ring = [&c, w, h](int i) {
        return c.CopyPart(i, i, w - 2 * i, 1) && c.CopyPart(i, i, 1, h - 2 * i) &&
               c.CopyPart(i, i + (h - 2 * i), w - 2 * i + 1, 1) &&
               c.CopyPart(i + (w - 2 * i), i, 1, h - 2 * i + 1);
    };
    while (true) {
        // Even rings close in from the border while odd rings open out from the centre.
        bool drawn = false;
        if (a <= ringCount) {
            if (!ring(a))
                co_return 0;
            drawn = true;
        }
        if (b >= 0) {
            if (!ring(b))
                co_return 0;
            drawn = true;
        }
        if (!drawn)
            break;
        a += 2;
        b -= 2;
        co_await c.Wait();
    }
    co_return 1;
}

// ---------------------------------------------------------------- dissolve and interlace

BlitTask CrossFadeBlt(BlitContext& c)
{
    // The picture is divided into cells of 16 x 16 blocks. Each round draws one block in every
    // cell, at the place that cell's own generator names, so the new picture appears evenly all
    // over.
    const int w = c.Width(), h = c.Height();
    // Blocks start at 2 x 2 pixels and double when the attempt is abandoned; the bound keeps the
    // shifts within int.
    for (int shift = 1; shift < 30; ++shift) {
        const int block = 1 << shift;
        // The number of cells is rounded up. At 800 x 600 with 2-pixel blocks, 400 x 300 blocks
        // need 25 x 19 cells, which makes 121600 steps.
        const int cols = ((w >> shift) + 15) / 16;
        const int rows = ((h >> shift) + 15) / 16;
        std::vector<DissolveGenerator> cells(static_cast<size_t>(rows) * cols);
        c.ResetStepTiming(static_cast<uint32_t>(rows * cols * 256));
        int drawn = 0;
        bool abandoned = false;
        for (int round = 0; round < 256 && !abandoned; ++round) {
            for (int row = 0; row < rows && !abandoned; ++row) {
                for (int col = 0; col < cols; ++col) {
                    // The low four bits choose the column in the cell and the high four the row.
                    // In cell column 1, row 0, with shift 1, the value 47 gives column 15 and row
                    // 2, hence x = (16 + 15) * 2 = 62 and y = 4. This needs values of 0 to 255.
                    const uint32_t v = cells[static_cast<size_t>(row) * cols + col].Next();
                    const int bx = (col * 16 + static_cast<int>(v & 15)) << shift;
                    const int by = (row * 16 + static_cast<int>(v >> 4)) << shift;
                    c.CopyPart(bx, by, block, block);
                    ++drawn;
                    const uint32_t waited = co_await c.Wait();
                    // Late from the start: blocks twice as large (those drawn stay).
                    if (waited == 0 && drawn < 5) {
                        // The flag ends the two outer loops as well, and the next shift starts
                        // over with fresh generators and timing.
                        abandoned = true;
                        break;
                    }
                }
            }
        }
        if (!abandoned)
            break;
    }
    co_return 1;
}

BlitTask InterlaceEight(BlitContext& c)
{
    // The eight offsets of both tables together name each row of a group of eight once, so four
    // passes cover the height from both ends.
    static constexpr int kDown[4] = {0, 3, 6, 1};
    static constexpr int kUp[4] = {4, 7, 2, 5};
    const int w = c.Width(), h = c.Height();
    c.ResetStepTiming(static_cast<uint32_t>(h / 2));
    bool result = true;
    for (int pass = 0; pass < 4; ++pass) {
        for (int j = 0; j < (h + 16) / 8; ++j) {
            const int r1 = kDown[pass] + 8 * j;
            if (r1 < h)
                result = c.CopyPart(0, r1, w, 1);
            // The upward run starts at or below the bottom edge, and rows outside are skipped.
            // With height 100 the first pass tries 108 and 100, then draws 92, 84 and so on down
            // to 4.
            const int r2 = ((h + 8) / 8) * 8 - 8 * j + kUp[pass];
            if (r2 >= 0 && r2 < h)
                result = c.CopyPart(0, r2, w, 1);
            co_await c.Wait();
        }
    }
    co_return result ? 1 : 0;
}

// ---------------------------------------------------------------- explode and implode

BlitTask ExplodeBlt(BlitContext& c, int step)
{
    int s = step < 1 ? 1 : step;
    const int w = c.Width(), h = c.Height();
    const RECT r = c.Rect();
    // The centre is needed twice, in window and in picture coordinates. The same dx and dy are
    // applied to both, so the pieces land where they belong in the picture.
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const int scx = w / 2, scy = h / 2;
    const double q = w > 0 ? double(h) / w : 0.0;
    // The box grows by s on either side, so w / 2 / s rounds with two waits each make w / s steps.
    c.ResetStepTiming(static_cast<uint32_t>(w / s));
    int dx = 0, dy = 0, previousDy = 0, vertical = s;
    RECT tracked{cx, cy, cx, cy};
    // The wait stays outside the lambda, because a co_await inside it would make the lambda itself
    // a coroutine.
    auto pace = [&](uint32_t waited) {
        if (waited == 0) {
            s *= 2;
            vertical *= 2;
            c.SetPerStepTime(c.PerStepTime() * 2);
        }
    };
    while (true) {
        // The bands above and below.
        c.Blt(cx - dx, cy - dy, 2 * dx, dy - previousDy, scx - dx, scy - dy);
        c.Blt(cx - dx, cy + previousDy, 2 * dx, dy - previousDy, scx - dx, scy + previousDy);
        pace(co_await c.Wait());
        // The columns at the right and left edges.
        c.Blt(cx + dx, cy - dy, s, 2 * dy + vertical, scx + dx, scy - dy);
        c.Blt(cx - dx, cy - dy, s, 2 * dy, scx - dx, scy - dy);
        dx += s;
        previousDy = dy;
        // The height follows the width, which keeps the box in the picture's proportions: at 400 x
        // 300, dx = 20 gives dy = 15.
        dy = Trunc(q * dx);
        tracked.left = std::max<LONG>(tracked.left - s, r.left);
        tracked.right = std::min<LONG>(tracked.right + s, r.right);
        tracked.top = std::max<LONG>(cy - dy, r.top);
        tracked.bottom = std::min<LONG>(cy + dy, r.bottom);
        // Both edges have to arrive, since truncation may let the top lag behind the left side.
        if (tracked.left <= r.left && tracked.top <= r.top)
            break;
        pace(co_await c.Wait());
    }
    // The loop ends before the outermost ring is drawn, so the whole picture is copied to complete
    // it.
    c.CopyAll();
    co_return 1;
}

BlitTask ImplodeBlt(BlitContext& c, int step)
{
    int s = step < 1 ? 1 : step;
    const int w = c.Width(), h = c.Height();
    const RECT r = c.Rect();
    const int cx = (r.left + r.right) / 2;
    const double q = w > 0 ? double(h) / w : 0.0;
    c.ResetStepTiming(static_cast<uint32_t>(w / s));
    // dx and dy are the insets reached so far; the rows between previousDy and dy are those the
    // next bands have to fill.
    int dx = 0, dy = 0, previousDy = 0;
    int trackedLeft = r.left, trackedRight = r.right;
    auto pace = [&](uint32_t waited) {
        if (waited == 0) {
            s *= 2;
            c.SetPerStepTime(c.PerStepTime() * 2);
        }
    };
    while (true) {
        // The top and bottom bands between the previous and the new vertical inset.
        c.Blt(r.left + dx, r.top + previousDy, w - 2 * dx + 1, dy - previousDy, dx, previousDy);
        c.Blt(r.left + dx, r.top + h - dy + 1, w - 2 * dx + 1, dy - previousDy, dx, h - dy + 1);
        pace(co_await c.Wait());
        // The columns at the right and left insets.
        c.Blt(r.left + w - dx, r.top + previousDy, s, h - 2 * previousDy + 1, w - dx, previousDy);
        c.Blt(r.left + dx, r.top + previousDy, s, h - 2 * previousDy + 1, dx, previousDy);
        dx += s;
        previousDy = dy;
        dy = Trunc(q * dx);
        // Both sides move toward the centre and stop there. The sideways movement alone ends the
        // loop, since dy depends on dx.
        trackedLeft = std::min(trackedLeft + s, cx);
        trackedRight = std::max(trackedRight - s, cx);
        if (trackedLeft >= cx && trackedRight <= cx)
            break;
        pace(co_await c.Wait());
    }
    // Fills the middle, which the loop leaves when the sides meet.
    c.CopyAll();
    co_return 1;
}

// ---------------------------------------------------------------- region blitters

namespace {

// The loop the region blitters share: step k's region is copied through, and a late step halves
// the plan at the next odd step.
template <typename MakeRegion, typename OnHalving>
BlitTask RegionSteps(BlitContext& c, int count, MakeRegion makeRegion, OnHalving onHalving)
{
    // A negative count becomes 0 and ends the effect without drawing. MakeRegion and OnHalving are
    // parameters, so they live in the coroutine and outlast the function that built them; that is
    // why the planners capture their locals by value.
    int n = std::max(0, count);
    c.ResetStepTiming(static_cast<uint32_t>(n));
    bool pending = false;
    for (int k = 0; k < n; ++k) {
        c.CopyThrough(makeRegion(k, n));
        const uint32_t waited = co_await c.Wait();
        if (waited == 0)
            pending = true;
        // Waiting for an odd step keeps the progress exact. With n = 100 and k = 49, half is done;
        // afterwards n = 50 and k = 24, and 25 of 50 is half again. An even k would not divide
        // evenly.
        if (k % 2 == 1 && pending) {
            n >>= 1;
            k >>= 1;
            c.SetPerStepTime(c.PerStepTime() * 2);
            pending = false;
            // Runs before the next region is made, so a planner with state of its own sees the
            // coarser plan in time.
            onHalving();
        }
    }
    co_return 1;
}

// For shapes that depend on nothing but k and n.
void NoHalvingNeeds() {}

Region Triangle(POINT a, POINT b, POINT d)
{
    const POINT points[3] = {a, b, d};
    return Region::FromPolygon(points, 3, WINDING);
}

// The triangle's part inside the rectangle.
Region Triangle(POINT a, POINT b, POINT d, const RECT& clip)
{
    return Region::Combine(Triangle(a, b, d), Region::FromRect(clip), RGN_AND);
}

} // namespace

BlitTask RadarBlt(BlitContext& c, int steps, int clockwise)
{
    const RECT r = c.Rect();
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const int hw = c.Width() / 2, hh = c.Height() / 2;
    // Half the diagonal, so the hand reaches the corners: 400 x 300 gives sqrt(200² + 150²) = 250.
    const int radius = Trunc(std::sqrt(double(hw) * hw + double(hh) * hh));
    auto point = [=](int degrees) {
        const double a = degrees * 3.1415 / 180.0;
        return POINT{cx + Trunc(radius * std::cos(a)), cy + Trunc(radius * std::sin(a))};
    };
    // Each step adds only its own wedge; 270 degrees is straight up.
    auto wedge = [=](int k, int n) {
        // With 36 steps a wedge spans 10 degrees. After a halving to 18 it spans 20, and the
        // halved k makes it start where the last wedge ended.
        const int g = n > 0 ? 360 / n : 360;
        int a1, a2;
        if (clockwise) {
            a1 = 270 + g * k;
            a2 = 270 + g * (k + 1);
            if (a1 > 360)
                a1 -= 360;
            if (a2 > 360)
                a2 -= 360;
        } else {
            a1 = 270 - g * k;
            a2 = 270 - g * (k + 1);
            if (a1 < 0)
                a1 += 360;
            if (a2 < 0)
                a2 += 360;
        }
        return Triangle(POINT{cx, cy}, point(a1), point(a2));
    };
    return RegionSteps(c, steps, wedge, NoHalvingNeeds);
}

BlitTask CircleBlt(BlitContext& c, int outward)
{
    const RECT r = c.Rect();
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const int hw = c.Width() / 2, hh = c.Height() / 2;
    // Half the diagonal again, so that the largest circle takes in the corners; it is also the
    // number of steps, about one pixel each.
    const int radius = Trunc(std::sqrt(double(hh) * hh + double(hw) * hw));
    auto shape = [=](int k, int n) {
        const float f = float(k + 1) / float(n);
        if (outward) {
            const int e = Trunc(radius * f);
            // A radius that truncates to 0 gives an empty region, and the step draws nothing.
            if (e == 0)
                return Region();
            return Region::FromEllipse(RECT{cx - e, cy - e, cx + e, cy + e});
        }
        // The inset grows from the edge to the full radius, so the circle left out shrinks to
        // nothing and the last step covers the whole square.
        const int inset = Trunc(radius * f);
        const RECT square{cx - radius, cy - radius, cx + radius, cy + radius};
        return Region::Combine(Region::FromRect(square),
                               Region::FromEllipse(RECT{square.left + inset, square.top + inset,
                                                        square.right - inset, square.bottom - inset}),
                               RGN_DIFF);
    };
    return RegionSteps(c, radius, shape, NoHalvingNeeds);
}

BlitTask BarsBlt(BlitContext& c, int vertical)
{
    const RECT r = c.Rect();
    const int w = c.Width(), h = c.Height();
    const double b = (vertical ? w : h) / 6.0;
    auto bars = [=](int k, int n) {
        const float f = float(k + 1) / float(n);
        Region region;
        for (int i = 0; i < 6; ++i) {
            const int start = Trunc(i * b);
            // The extra pixel closes gaps left by truncation. For a height of 200 the bars start
            // at 0, 33, 66, 100, 133 and 166, and the final span of 34 takes the last one exactly
            // to 200.
            const int span = 1 + Trunc(b * f);
            const RECT bar = vertical ? RECT{r.left + start, r.top, r.left + start + span, r.bottom}
                                      : RECT{r.left, r.top + start, r.right, r.top + start + span};
            region = Region::Combine(region, Region::FromRect(bar), RGN_OR);
        }
        return region;
    };
    return RegionSteps(c, (vertical ? w : h) / 6, bars, NoHalvingNeeds);
}

BlitTask SplitBlt(BlitContext& c, int vertical, int inward)
{
    const RECT r = c.Rect();
    const int w = c.Width(), h = c.Height();
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // The half-width of the bands grows with every halving, so the bands stay joined.
    auto g = std::make_shared<int>(1);
    auto bands = [=](int k, int n) {
        // The progress sets how far the bands have travelled. At height 300, k = 74 of n = 150
        // gives half = 75, so opening outward the two bands lie 73 to 75 pixels from the centre.
        const double f = double(k + 1) / n;
        const int band = *g;
        RECT one, two;
        if (!vertical) {
            const int half = Trunc(h * f) >> 1;
            if (inward) {
                one = RECT{r.left, r.top + half - band, r.right, r.top + half + band};
                two = RECT{r.left, r.bottom - half - band, r.right, r.bottom - half + band};
            } else {
                one = RECT{r.left, cy + half - 2 * band, r.right, cy + half};
                two = RECT{r.left, cy - half, r.right, cy - half + 2 * band};
            }
        } else {
            const int half = Trunc(w * f) >> 1;
            if (inward) {
                one = RECT{r.left + half - 2 * band, r.top, r.left + half, r.bottom};
                two = RECT{r.right - half, r.top, r.right - half + 2 * band, r.bottom};
            } else {
                one = RECT{cx - half, r.top, cx - half + 2 * band, r.bottom};
                two = RECT{cx + half - 2 * band, r.top, cx + half, r.bottom};
            }
        }
        return Region::Combine(Region::FromRect(one), Region::FromRect(two), RGN_OR);
    };
    // One step per pixel of travel is planned. After a halving the bands move two pixels a step,
    // and the doubled width still covers that.
    return RegionSteps(c, (vertical ? w : h) / 2, bands, [g] { *g *= 2; });
}

BlitTask CheckerboardBlt(BlitContext& c, int down)
{
    const RECT r = c.Rect();
    const int w = c.Width(), h = c.Height();
    auto cells = [=](int k, int n) {
        const float f = float(k + 1) / float(n);
        Region region;
        if (!down) {
            const double cw = w / 6.0, ch = h / 10.0;
            for (int row = 0; row < 10; ++row) {
                // Odd rows are shifted by half a cell and need a seventh one to reach the right
                // edge: with cells 100 wide they run from -50 to 650 over a width of 600.
                // CopyThrough cuts off what hangs over.
                const int count = row % 2 == 0 ? 6 : 7;
                const int shift = row % 2 == 0 ? 0 : Trunc(cw / 2.0);
                const int y0 = r.top + Trunc(row * ch);
                for (int i = 0; i < count; ++i) {
                    const int x0 = r.left + Trunc(i * cw) - shift;
                    region = Region::Combine(
                        region, Region::FromRect(RECT{x0, y0, x0 + Trunc(cw * f) + 1, y0 + Trunc(ch) + 1}),
                        RGN_OR);
                }
            }
        } else {
            // The same pattern turned on its side: 12 columns whose cells grow downward, the odd
            // ones shifted up by half a cell.
            const double cw = w / 12.0, ch = h / 6.0;
            for (int col = 0; col < 12; ++col) {
                const int count = col % 2 == 0 ? 6 : 7;
                const int shift = col % 2 == 0 ? 0 : Trunc(ch / 2.0);
                const int x0 = r.left + Trunc(col * cw);
                for (int j = 0; j < count; ++j) {
                    const int y0 = r.top + Trunc(j * ch) - shift;
                    region = Region::Combine(
                        region, Region::FromRect(RECT{x0, y0, x0 + Trunc(cw) + 1, y0 + Trunc(ch * f) + 1}),
                        RGN_OR);
                }
            }
        }
        return region;
    };
    // A sixth of the growing direction is the length of one cell, so a cell grows about a pixel
    // per step.
    return RegionSteps(c, (down ? h : w) / 6, cells, NoHalvingNeeds);
}

// ---------------------------------------------------------------- zooms

BlitTask ZoomOutBlt(BlitContext& c, int step)
{
    const int s = step < 1 ? 1 : step;
    const int w = c.Width(), h = c.Height();
    const RECT r = c.Rect();
    // From a 20 x 20 box at the centre of the picture to the whole picture.
    double box[4] = {double((w + 1 - 20) / 2), double((h + 1 - 20) / 2), 0, 0};
    // The right and bottom of the box are inclusive, so 19 is added for 20 pixels and the sizes
    // passed to StretchBlt add 1 again.
    box[2] = box[0] + 19;
    box[3] = box[1] + 19;
    const double end[4] = {0, 0, double(w), double(h)};
    double d = 0;
    for (int i = 0; i < 4; ++i)
        d = std::max(d, std::fabs(end[i] - box[i]));
    // The longest way divided by the step, rounded up, plus one for the starting picture. At 420 x
    // 320 the longest way is 201; with s = 10 that makes 21 moves and 22 pictures.
    int n = (Trunc(d) - 1 + s) / s + 1;
    c.ResetStepTiming(static_cast<uint32_t>(std::max(n, 0)));
    double increment[4] = {0, 0, 0, 0};
    if (n > 1)
        for (int i = 0; i < 4; ++i)
            increment[i] = (end[i] - box[i]) / (n - 1);
    while (n > 0) {
        const int x0 = Trunc(box[0]), y0 = Trunc(box[1]), x1 = Trunc(box[2]), y1 = Trunc(box[3]);
        if (!c.StretchBlt(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, x0, y0, x1 - x0 + 1,
                          y1 - y0 + 1))
            co_return 0;
        if (--n == 0)
            break;
        const uint32_t waited = co_await c.Wait();
        // The rest is planned anew from where the box stands now, so fewer, larger moves still end
        // on the full picture. With n above 1, halving cannot bring it to 0 for the division.
        if (waited == 0 && n > 1) {
            c.SetPerStepTime(c.PerStepTime() * 2);
            n >>= 1;
            for (int i = 0; i < 4; ++i)
                increment[i] = (end[i] - box[i]) / n;
        }
        for (int i = 0; i < 4; ++i)
            box[i] += increment[i];
    }
    co_return 1;
}

BlitTask ZoomInBlt(BlitContext& c, int step)
{
    int s = step < 1 ? 1 : step;
    const int w = c.Width(), h = c.Height();
    const RECT r = c.Rect();
    const int cy = (r.top + r.bottom) / 2, cx = (r.left + r.right) / 2;
    auto clamp = [&](RECT b) {
        return RECT{std::max(b.left, r.left), std::max(b.top, r.top), std::min(b.right, r.right),
                    std::min(b.bottom, r.bottom)};
    };
    // The starting box is 20 wide and as high as the picture's proportions ask: 400 x 300 gives
    // 15, halved to 7.
    const int startHalfHeight = Trunc(20.0 * h / std::max(w, 1)) / 2;
    RECT box = clamp(RECT{cx - 10, cy - startHalfHeight, cx + 10, cy + startHalfHeight});
    int halfWidth = 10;
    c.ResetStepTiming(static_cast<uint32_t>(std::max(std::abs((w - 20) / 2), std::abs((h - 20) / 2)) / s + 1));
    bool last = box == r;
    while (true) {
        // The whole picture is squeezed into the box. Since the boxes grow, a new copy contains
        // the one before it, and Hold can drop that one when no flush came between.
        c.StretchBlt(box.left, box.top, box.right - box.left, box.bottom - box.top, 0, 0, w, h);
        if (last)
            break;
        const uint32_t waited = co_await c.Wait();
        if (waited == 0) {
            s *= 2;
            c.SetPerStepTime(c.PerStepTime() * 2);
        }
        halfWidth += s;
        // Derived afresh from the running half-width, so truncation does not distort the
        // proportions over many steps.
        const int halfHeight = Trunc(double(h) / std::max(w, 1) * halfWidth);
        box = clamp(RECT{box.left - s, cy - halfHeight, box.right + s, cy + halfHeight});
        // Once the box has reached the rectangle, one more round draws the full picture.
        if (box == r)
            last = true;
    }
    co_return 1;
}

// ---------------------------------------------------------------- band slide and peels

BlitTask BandSlideBlt(BlitContext& c, int step)
{
    int s = step < 1 ? 1 : step;
    const int w = c.Width(), h = c.Height();
    const int bandHeight = h / 7;
    c.ResetStepTiming(static_cast<uint32_t>(w / s + 1));
    int uncovered = 0;
    while (uncovered < w) {
        // The last strip is cut at the edge: a width of 100 in steps of 30 ends with the strip 90
        // to 100.
        const int next = std::min(uncovered + s, w);
        for (int band = 0; band < 7; ++band) {
            const int top = band * bandHeight;
            // The last band also takes the rows the division by 7 leaves over: a height of 100
            // gives six bands of 14 and one of 16.
            const int height = band == 6 ? h - 6 * bandHeight : bandHeight;
            // Even bands open from the left, odd ones from the right.
            if (band % 2 == 0)
                c.CopyPart(uncovered, top, next - uncovered, height);
            else
                c.CopyPart(w - next, top, next - uncovered, height);
        }
        uncovered = next;
        if (uncovered >= w)
            break;
        if (co_await c.Wait() == 0) {
            s *= 2;
            c.SetPerStepTime(c.PerStepTime() * 2);
        }
    }
    co_return 1;
}

BlitTask PagePeelBlt(BlitContext& c, int step)
{
    int s = step < 1 ? 1 : step;
    const int w = c.Width(), h = c.Height();
    const RECT r = c.Rect();
    // Long side over short side. The triangle's leg along the long side grows by this factor, so
    // the fold keeps the slope of the diagonal.
    const double ratio = h > w ? double(h) / std::max(w, 1) : double(w) / std::max(h, 1);
    // At twice the short side both legs are twice as long as their sides, and the fold passes
    // through the upper left corner. At 600 x 300 the legs end at 1200 and 600, and the triangle
    // covers everything.
    const double limit = 2.0 * std::min(w, h);
    c.ResetStepTiming(static_cast<uint32_t>(limit / s));
    Region previous, previousFlap;
    double t = 0;
    while (true) {
        t += s;
        if (t > limit)
            break;
        POINT p1, p2;
        if (h > w) {
            p1 = POINT{r.right, r.bottom - Trunc(t * ratio)};
            p2 = POINT{r.right - Trunc(t), r.bottom};
        } else {
            p1 = POINT{r.right, r.bottom - Trunc(t)};
            p2 = POINT{r.right - Trunc(t * ratio), r.bottom};
        }
        Region peeled = Triangle(POINT{r.right, r.bottom}, p1, p2, r);
        // Just the strip gained in this step is copied. White laid down by earlier flaps lies
        // outside the old triangle, so it is replaced once the new one reaches it.
        c.CopyThrough(Region::Combine(peeled, previous, RGN_DIFF));
        previous = std::move(peeled);
        // The back of the turned page. What the last flap whitened and this one covers again is
        // white already (the new part copied before lies outside this flap), so only the rest
        // is filled.
        Region flap = Triangle(POINT{p2.x, p1.y}, POINT{r.right, p1.y}, POINT{p2.x, r.bottom}, r);
        c.FillRegion(Region::Combine(flap, previousFlap, RGN_DIFF), RGB(255, 255, 255));
        previousFlap = std::move(flap);
        if (co_await c.Wait() == 0) {
            s *= 2;
            c.SetPerStepTime(c.PerStepTime() * 2);
        }
    }
    co_return 1;
}

BlitTask TwistingPagePeelBlt(BlitContext& c, int step)
{
    int s = step < 1 ? 1 : step;
    const int w = c.Width(), h = c.Height();
    const RECT r = c.Rect();
    const Region whole = Region::FromRect(r);
    // Width plus height is long enough for the wedge at a quarter turn: its outer edge then runs
    // exactly through the upper right corner, and the whole rectangle is uncovered.
    const int reach = w + h;
    c.ResetStepTiming(static_cast<uint32_t>(Trunc(1.57075 / 0.01) / s));
    Region previous;
    double a = 0;
    while (true) {
        a += 0.01 * s;
        // The angle passes a quarter turn when the cosine turns negative. Truncation lets the loop
        // go on until the product is at least a full pixel below zero.
        if (Trunc(reach * std::cos(a)) < 0)
            break;
        // The page turns about its lower-left corner: its back first, then what it uncovered.
        c.FillRegion(Region::Combine(Triangle(POINT{r.right, r.bottom - Trunc(w * std::tan(a))},
                                              POINT{r.left + Trunc(w * std::cos(2 * a)),
                                                    r.bottom - Trunc(w * std::sin(2 * a))},
                                              POINT{r.left, r.bottom}),
                                     whole, RGN_AND),
                     RGB(255, 255, 255));
        Region uncovered = Region::Combine(
            Triangle(POINT{r.left + reach, r.bottom},
                     POINT{r.left + Trunc(reach * std::cos(a)), r.bottom - Trunc(reach * std::sin(a))},
                     POINT{r.left, r.bottom}),
            whole, RGN_AND);
        // The page's back covers the angles between a and 2a, the uncovered wedge those below a,
        // so white from earlier steps is copied over as the wedge advances.
        c.CopyThrough(Region::Combine(uncovered, previous, RGN_DIFF));
        previous = std::move(uncovered);
        if (co_await c.Wait() == 0) {
            s *= 2;
            c.SetPerStepTime(c.PerStepTime() * 2);
        }
    }
    co_return 1;
}

// ---------------------------------------------------------------- without a caller

BlitTask DiagonalBlocksBlt(BlitContext& c, int blockSize)
{
    // The block size is at least 2 and rounded up to an even number.
    int b = std::max(2, blockSize);
    if (b % 2 != 0)
        ++b;
    const int w = c.Width(), h = c.Height();
    const int count = ((w + h) / b - 1) / 2 + 1;
    // The first multiple of the block size above the height: 300 with blocks of 10 gives 310. The
    // mirrored blocks count upward from there.
    const int bottomRow = ((h + b) / b) * b;
    c.ResetStepTiming(static_cast<uint32_t>(std::max(count, 0)));
    for (int k = 0; k <= count; ++k) {
        // The anti-diagonal through (2kb, 0), down to the left, and its mirror from the
        // bottom right.
        for (int x = 2 * k * b, y = 0; x > -b && y < h; x -= b, y += b) {
            if (x < 0)
                continue;
            if (!c.CopyPart(x, y, b, b) || !c.CopyPart(w - 2 * b - x, bottomRow - b - y, b, b))
                co_return 0;
        }
        co_await c.Wait();
    }
    co_return 1;
}

BlitTask DiagonalSweepBlt(BlitContext& c, int blockSize)
{
    const int b = std::max(1, blockSize);
    const int w = c.Width(), h = c.Height();
    const int count = (w + h) / b;
    const int bottomRow = ((h + b) / b) * b;
    c.ResetStepTiming(static_cast<uint32_t>(count));
    // Step k draws the diagonal of blocks where x + y = k * b, together with its counterpart from
    // the lower right. The result of the wait is not used, so late ticks leave block size and step
    // count alone.
    for (int k = 0; k <= count; ++k) {
        for (int x = k * b, y = 0; x > -b && y < h; x -= b, y += b) {
            if (x < 0)
                continue;
            if (!c.CopyPart(x, y, b, b) || !c.CopyPart(w - x, bottomRow - y, b, b))
                co_return 0;
        }
        co_await c.Wait();
    }
    co_return 1;
}

BlitTask CornerWipeBlt(BlitContext& c, int bandWidth)
{
    const int b = std::max(1, bandWidth);
    const RECT r = c.Rect();
    const Region whole = Region::FromRect(r);
    const int count = (c.Width() + c.Height()) / b;
    c.ResetStepTiming(static_cast<uint32_t>(count));
    for (int i = 1; i <= count; ++i) {
        // Steps 1 and 2 share k = 1, steps 3 and 4 k = 2, so both corners go through the same
        // sequence of bands. With count bands of width b the two sides together advance by about
        // width plus height and meet.
        const int k = (i + 1) / 2;
        // Bands between two diagonals, alternately from the top left (overlapping the band
        // before by 3 pixels) and from the bottom right.
        const int inner = i % 2 == 1 ? std::max(0, (k - 1) * b - 3) : (k - 1) * b;
        const int outer = k * b;
        POINT band[4];
        if (i % 2 == 1) {
            band[0] = POINT{r.left + inner, r.top};
            band[1] = POINT{r.left + outer, r.top};
            band[2] = POINT{r.left, r.top + outer};
            band[3] = POINT{r.left, r.top + inner};
        } else {
            band[0] = POINT{r.right - inner, r.bottom};
            band[1] = POINT{r.right - outer, r.bottom};
            band[2] = POINT{r.right, r.bottom - outer};
            band[3] = POINT{r.right, r.bottom - inner};
        }
        // The first band of a corner is a triangle.
        const int corners = inner == 0 ? 3 : 4;
        POINT shape[4];
        int used = 0;
        for (int p = 0; p < 4; ++p)
            if (corners == 4 || p != 3)
                shape[used++] = band[p];
        c.CopyThrough(Region::Combine(Region::FromPolygon(shape, used, WINDING), whole, RGN_AND));
        co_await c.Wait();
    }
    co_return 1;
}

BlitTask SquarePagePeelBlt(BlitContext& c, int step)
{
    const int s = step < 1 ? 1 : step;
    const int w = c.Width(), h = c.Height();
    const RECT r = c.Rect();
    const Region whole = Region::FromRect(r);
    // Both legs have the same length t whatever the picture's shape, so the fold runs at 45
    // degrees and needs about width plus height to pass the far corner.
    const int limit = w - 1 + h;
    c.ResetStepTiming(static_cast<uint32_t>(limit / s));
    Region previous;
    for (int t = s; t <= limit; t += s) {
        Region peeled = Region::Combine(
            Triangle(POINT{r.right, r.bottom}, POINT{r.right, r.bottom - t}, POINT{r.right - t, r.bottom}),
            whole, RGN_AND);
        c.CopyThrough(Region::Combine(peeled, previous, RGN_DIFF));
        previous = std::move(peeled);
        // The white triangle mirrors the peeled one across the fold. It lies outside the peeled
        // region, so the next strips copy the picture over it as the fold moves on.
        c.FillRegion(Region::Combine(Triangle(POINT{r.right - t, r.bottom - t}, POINT{r.right, r.bottom - t},
                                              POINT{r.right - t, r.bottom}),
                                     whole, RGN_AND),
                     RGB(255, 255, 255));
        co_await c.Wait();
    }
    co_return 1;
}
