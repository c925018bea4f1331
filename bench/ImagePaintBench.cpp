// The image window painting an 800 x 600 picture scaled into 640 x 480, with three markers over
// it (a text box, an arrow and a ring), through its off-screen picture and transition as the page
// shows it; beside it cairo scaling the same pixels into the same size on its own. The image's
// paint should cost at most one and a half times the plain scaling.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>

#include "objects/image/DibHelpers.h"
#include "objects/image/Image.h"
#include "platform/Canvas.h"
#include "platform/WindowHost.h"

namespace {

constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;

COLORREF Colour(int x, int y)
{
    return RGB(x & 0xFF, y & 0xFF, (x * 3 + y) & 0xFF);
}

// The picture as a .BMP file in the temporary folder; its path.
std::string WritePicture()
{
    platform::PixelImage pixels(kPictureWidth, kPictureHeight);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            pixels.SetPixel(x, y, Colour(x, y));
    HGLOBAL dib = BitmapToDib(&pixels, nullptr);
    const std::string path = "/tmp/corvanta-image-paint-bench-" + std::to_string(::getpid()) + ".bmp";
    CImage::SaveDibAsBmp(path, std::span<const uint8_t>(dib->Data(), dib->Size()));
    return path;
}

void BM_ImageWindowScaledWithMarkers(benchmark::State& state)
{
    const std::string path = WritePicture();
    platform::WindowHost host;
    host.Resize(kWindowWidth, kWindowHeight);
    platform::Window root;
    root.Create(nullptr, RECT{0, 0, kWindowWidth, kWindowHeight}, WS_VISIBLE);
    host.SetRoot(&root);
    CImage image(&root);
    image.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, kWindowWidth, kWindowHeight}, &root, 1);
    image.m_bScale = 1;
    if (!image.LoadPicture(path)) {
        state.SkipWithError("the picture did not load");
        return;
    }
    CMarker text;
    text.m_rect = RECT{40, 40, 300, 90};
    text.m_strText = "Pressure gauge";
    text.m_nShape = MARKER_SHAPE_RECTANGLE;
    CMarker arrow;
    arrow.m_rect = RECT{320, 40, 380, 90};
    arrow.m_bTransparent = 1;
    arrow.m_nBitmap = 3;
    CMarker ring;
    ring.m_rect = RECT{400, 300, 600, 450};
    ring.m_bTransparent = 1;
    ring.m_nShape = MARKER_SHAPE_ELLIPSE;
    image.CreateMarkerWindows({text, arrow, ring}, TRUE);
    image.LayoutMarkers();
    for (auto _ : state) {
        host.InvalidateRect(RECT{0, 0, kWindowWidth, kWindowHeight});
        benchmark::DoNotOptimize(host.PaintInvalid());
    }
    image.FreePicture();
    std::remove(path.c_str());
}
BENCHMARK(BM_ImageWindowScaledWithMarkers)->Unit(benchmark::kMillisecond);

void BM_CairoScalesTheSamePixels(benchmark::State& state)
{
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureWidth, kPictureHeight);
    unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    for (int y = 0; y < kPictureHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < kPictureWidth; ++x) {
            const COLORREF c = Colour(x, y);
            row[x] = (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
                     GetBValue(c);
        }
    }
    cairo_surface_mark_dirty(picture);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWindowWidth, kWindowHeight);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(target);
        cairo_scale(cr, static_cast<double>(kWindowWidth) / kPictureWidth,
                    static_cast<double>(kWindowHeight) / kPictureHeight);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
    }
    cairo_surface_destroy(target);
    cairo_surface_destroy(picture);
}
BENCHMARK(BM_CairoScalesTheSamePixels)->Unit(benchmark::kMillisecond);

} // namespace
