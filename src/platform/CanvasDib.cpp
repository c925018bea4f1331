// DIB drawing on the canvas: the DIB is expanded (platform/Dib.h) for the rows its source
// rectangle needs, resampled under the stretch mode and drawn through the canvas's picture path.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Canvas.h"
#include "platform/CanvasInternal.h"
#include "platform/Dib.h"

namespace platform {

namespace {

// Resamples by combining, for every destination pixel, the source pixels that fall on it: AND
// keeps black lines of a white drawing when it shrinks, OR keeps white ones on black. Where the
// picture grows, the nearest pixel is taken. Transparent (undrawn) pixels take no part. Only the
// part of the width x height destination in window is made.
PixelImage CombineResample(const PixelImage& src, int width, int height, const RECT& window, bool useAnd)
{
    PixelImage out(window.right - window.left, window.bottom - window.top, 0);
    const int srcWidth = src.Width(), srcHeight = src.Height();
    auto range = [](int i, int from, int to, int& first, int& last) {
        if (to >= from) { // growing: nearest
            first = static_cast<int>((static_cast<int64_t>(2 * i + 1) * from) / (2 * static_cast<int64_t>(to)));
            last = first + 1;
        } else {
            first = static_cast<int>(static_cast<int64_t>(i) * from / to);
            last = std::max(first + 1, static_cast<int>(static_cast<int64_t>(i + 1) * from / to));
        }
    };
    for (int j = window.top; j < window.bottom; ++j) {
        int y0, y1;
        range(j, srcHeight, height, y0, y1);
        uint32_t* dst = out.Row(j - window.top);
        for (int i = window.left; i < window.right; ++i) {
            int x0, x1;
            range(i, srcWidth, width, x0, x1);
            uint32_t value = useAnd ? 0xFFFFFFu : 0;
            bool any = false;
            for (int y = y0; y < y1 && y < srcHeight; ++y) {
                const uint32_t* row = src.Row(y);
                for (int x = x0; x < x1 && x < srcWidth; ++x) {
                    if ((row[x] >> 24) == 0)
                        continue;
                    value = useAnd ? (value & row[x]) : (value | row[x]);
                    any = true;
                }
            }
            dst[i - window.left] = any ? (0xFF000000u | (value & 0xFFFFFF)) : 0;
        }
    }
    return out;
}

// Up to this many source pixels the whole source rectangle is expanded, as it is; a larger one
// is sampled at what the destination can show, so that a picture declaring millions of pixels
// costs what its destination holds.
constexpr int64_t kWholeSourcePixels = int64_t{1} << 22;
// Shrinking by combining or smoothing reads several source pixels per device pixel.
constexpr int64_t kSamplesPerDevicePixel = 4;

// count picture columns (or rows) out of [first, first + range), in increasing order, at the
// centres of equal steps; a mirrored axis takes them as its mirror image would, so that
// drawing the sampled picture picks the pixels drawing the whole one would have picked.
std::vector<int> SampleAxis(int first, int range, int count, bool mirrored)
{
    std::vector<int> samples(static_cast<size_t>(count));
    const double step = static_cast<double>(range) / count;
    for (int i = 0; i < count; ++i) {
        if (mirrored) {
            const int k = count - 1 - i;
            samples[static_cast<size_t>(i)] = first + range - 1 - static_cast<int>(std::floor((k + 0.5) * step));
        } else {
            samples[static_cast<size_t>(i)] = first + static_cast<int>(std::floor((i + 0.5) * step));
        }
    }
    return samples;
}

void MirrorImage(PixelImage& image, bool mirrorX, bool mirrorY)
{
    if (mirrorX)
        for (int j = 0; j < image.Height(); ++j)
            std::reverse(image.Row(j), image.Row(j) + image.Width());
    if (mirrorY)
        for (int j = 0; j < image.Height() / 2; ++j)
            std::swap_ranges(image.Row(j), image.Row(j) + image.Width(), image.Row(image.Height() - 1 - j));
}

} // namespace

void DibCache::Reset()
{
    m_valid = false;
    m_image = PixelImage();
}

int Canvas::StretchDIBits(int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                          int srcHeight, const void* bits, size_t bitsSize, const void* info, size_t infoSize,
                          UINT usage, DWORD rop, DibCache* cache)
{
    if (usage != DIB_RGB_COLORS)
        return 0;
    DibLayout layout;
    const auto* header = static_cast<const uint8_t*>(info);
    if (!ReadDibLayout(header, infoSize, layout))
        return 0;
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
        return 0;

    // Both rectangles made positive (in 64 bits: a metafile may give any of them); opposite
    // signs mirror.
    bool mirrorX = false, mirrorY = false;
    int64_t sx = srcX, sy = srcY, sWidth = srcWidth, sHeight = srcHeight;
    int64_t dLeft = x, dTop = y, dWidth = width, dHeight = height;
    if (sWidth < 0) {
        sx += sWidth;
        sWidth = -sWidth;
        mirrorX = !mirrorX;
    }
    if (dWidth < 0) {
        dLeft += dWidth;
        dWidth = -dWidth;
        mirrorX = !mirrorX;
    }
    if (sHeight < 0) {
        sy += sHeight;
        sHeight = -sHeight;
        mirrorY = !mirrorY;
    }
    if (dHeight < 0) {
        dTop += dHeight;
        dHeight = -dHeight;
        mirrorY = !mirrorY;
    }
    // Source rows counted from the top of the picture.
    int64_t top = layout.topDown ? sy : int64_t{layout.height} - sy - sHeight;
    int64_t cx0 = std::max<int64_t>(sx, 0), cx1 = std::min<int64_t>(sx + sWidth, layout.width);
    int64_t cy0 = std::max<int64_t>(top, 0), cy1 = std::min<int64_t>(top + sHeight, layout.height);
    if (cx1 <= cx0 || cy1 <= cy0)
        return 0;

    const double fx = static_cast<double>(dWidth) / sWidth, fy = static_cast<double>(dHeight) / sHeight;
    int64_t lx0 = mirrorX ? sx + sWidth - cx1 : cx0 - sx;
    int64_t lx1 = mirrorX ? sx + sWidth - cx0 : cx1 - sx;
    int64_t ly0 = mirrorY ? top + sHeight - cy1 : cy0 - top;
    int64_t ly1 = mirrorY ? top + sHeight - cy0 : cy1 - top;
    // The destination of the part that exists, its ends in the logical range.
    auto end = [](int64_t origin, int64_t offset, double scale) {
        return RoundToRange(static_cast<double>(origin) + std::round(offset * scale), kLogicalLimit);
    };
    const int dx0 = end(dLeft, lx0, fx), dx1 = end(dLeft, lx1, fx);
    const int dy0 = end(dTop, ly0, fy), dy1 = end(dTop, ly1, fy);
    const int rows = static_cast<int>(cy1 - cy0);
    if (dx1 <= dx0 || dy1 <= dy0 || IsClipEmpty())
        return rows;

    const int dw = dx1 - dx0, dh = dy1 - dy0;
    // Shrinking is judged, and done, in device pixels.
    int deviceWidth = dw, deviceHeight = dh;
    if (!m_state.identity) {
        const RECT d = m_state.axisAligned ? MapRect(dx0, dy0, dx1, dy1) : MappedBox(dx0, dy0, dw, dh);
        deviceWidth = std::abs(d.right - d.left);
        deviceHeight = std::abs(d.bottom - d.top);
    }
    const int mode = m_state.stretchMode;
    const int sw = static_cast<int>(cx1 - cx0);
    const bool combine = (mode == BLACKONWHITE || mode == WHITEONBLACK) && m_state.axisAligned && deviceWidth > 0 &&
                         deviceHeight > 0 && (deviceWidth < sw || deviceHeight < rows);

    // What is expanded: the whole source rectangle, or samples of it at the destination's
    // resolution (several per device pixel where pixels are combined or smoothed).
    DibSamples samples;
    if (int64_t{sw} * rows <= kWholeSourcePixels) {
        samples.left = static_cast<int>(cx0);
        samples.width = sw;
        samples.top = static_cast<int>(cy0);
        samples.height = rows;
    } else {
        const bool nearest = rop == SRCCOPY && !combine && mode != HALFTONE && m_state.axisAligned;
        const int64_t per = nearest ? 1 : kSamplesPerDevicePixel;
        int64_t columns = std::clamp<int64_t>(deviceWidth * per, 1, sw);
        int64_t sampledRows = std::clamp<int64_t>(deviceHeight * per, 1, rows);
        // A destination larger than any screen is sampled more coarsely still.
        while (columns * sampledRows > kWholeSourcePixels) {
            columns = std::max<int64_t>(1, columns / 2);
            sampledRows = std::max<int64_t>(1, sampledRows / 2);
        }
        samples.columns = SampleAxis(static_cast<int>(cx0), sw, static_cast<int>(columns), mirrorX);
        samples.rows = SampleAxis(static_cast<int>(cy0), rows, static_cast<int>(sampledRows), mirrorY);
    }

    const DibCache::Key key = {reinterpret_cast<intptr_t>(bits), static_cast<int64_t>(bitsSize),
                               reinterpret_cast<intptr_t>(info), static_cast<int64_t>(infoSize),
                               cx0, cx1, cy0, cy1, samples.Width(), samples.Height(),
                               samples.columns.empty(), mirrorX, mirrorY};
    PixelImage expanded;
    const PixelImage* image = &expanded;
    if (cache && cache->m_valid && cache->m_key == key) {
        image = &cache->m_image;
    } else {
        if (!ExpandDibSamples(layout, header, infoSize, static_cast<const uint8_t*>(bits), bits ? bitsSize : 0,
                              samples, expanded))
            return 0;
        MirrorImage(expanded, mirrorX, mirrorY);
        if (cache) {
            cache->m_key = key;
            cache->m_valid = true;
            cache->m_image = std::move(expanded);
            image = &cache->m_image;
        }
    }

    if (combine) {
        // Combined pixel for device pixel, and only where the clip lets them show: a destination
        // may be millions of pixels wide of which a few are seen. Its pixels run from the first
        // corner towards the second, which a flipping mapping puts to the left or above.
        const RECT d = MapRect(dx0, dy0, dx1, dy1);
        const RECT box{std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right),
                       std::max(d.top, d.bottom)};
        const RECT seen = IntersectRects(box, OffsetRectBy(m_state.clip, -m_state.origin.x, -m_state.origin.y));
        if (IsRectEmpty(seen))
            return rows;
        const bool flipX = d.right < d.left, flipY = d.bottom < d.top;
        const int seenWidth = seen.right - seen.left, seenHeight = seen.bottom - seen.top;
        const int i0 = flipX ? d.left - seen.right : seen.left - d.left;
        const int j0 = flipY ? d.top - seen.bottom : seen.top - d.top;
        const PixelImage part = CombineResample(*image, box.right - box.left, box.bottom - box.top,
                                                RECT{i0, j0, i0 + seenWidth, j0 + seenHeight}, mode == BLACKONWHITE);
        // Drawn in device pixels, without the mapping.
        const XFORM toDevice = std::exchange(m_state.toDevice, XFORM{});
        const bool identity = std::exchange(m_state.identity, true);
        const bool axisAligned = std::exchange(m_state.axisAligned, true);
        DrawImage(part, flipX ? seen.right : seen.left, flipY ? seen.bottom : seen.top,
                  flipX ? -seenWidth : seenWidth, flipY ? -seenHeight : seenHeight, 0, 0, seenWidth, seenHeight, rop);
        m_state.toDevice = toDevice;
        m_state.identity = identity;
        m_state.axisAligned = axisAligned;
    } else {
        DrawImage(*image, dx0, dy0, dw, dh, 0, 0, image->Width(), image->Height(), rop);
    }
    return rows;
}

int Canvas::StretchPackedDib(int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                             int srcHeight, const void* dib, size_t size)
{
    DibLayout layout;
    const auto* bytes = static_cast<const uint8_t*>(dib);
    if (!ReadDibLayout(bytes, size, layout) || layout.bitsOffset > size)
        return 0;
    return StretchDIBits(x, y, width, height, srcX, srcY, srcWidth, srcHeight, bytes + layout.bitsOffset,
                         size - layout.bitsOffset, bytes, size);
}

} // namespace platform
