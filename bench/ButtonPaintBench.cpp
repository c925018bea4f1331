// Thirty function buttons painted on an 800 x 600 page, as a busy page shows them: ten with a
// picture face (and rollover), ten with a coloured face and a two-line caption, ten with the
// plain face, each border in turn. The goal: the whole page of buttons in under 4 ms, a quarter
// of a frame at 60 frames a second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "objects/buttons/FunctionButton.h"
#include "objects/image/DibHelpers.h"
#include "objects/image/Image.h"
#include "platform/Canvas.h"
#include "platform/WindowHost.h"

namespace {

constexpr int kPageWidth = 800;
constexpr int kPageHeight = 600;

std::string WriteFace(const char* name, COLORREF colour)
{
    platform::PixelImage pixels(100, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            pixels.SetPixel(x, y, (x / 10 + y / 10) % 2 ? colour : RGB(255, 255, 255));
    HGLOBAL dib = BitmapToDib(&pixels, nullptr);
    const std::string path = "/tmp/corvanta-button-bench-" + std::to_string(::getpid()) + name;
    CImage::SaveDibAsBmp(path, std::span<const uint8_t>(dib->Data(), dib->Size()));
    return path;
}

void BM_ThirtyButtonsWithFaces(benchmark::State& state)
{
    const std::string face = WriteFace("-up.bmp", RGB(40, 160, 60));
    const std::string over = WriteFace("-over.bmp", RGB(250, 200, 40));
    platform::WindowHost host;
    host.Resize(kPageWidth, kPageHeight);
    platform::Window root;
    root.Create(nullptr, RECT{0, 0, kPageWidth, kPageHeight}, WS_VISIBLE);
    host.SetRoot(&root);
    std::vector<std::unique_ptr<CFunctionButton>> buttons;
    for (int i = 0; i < 30; ++i) {
        auto button = std::make_unique<CFunctionButton>(nullptr, nullptr, 258, "");
        const int x = 10 + (i % 6) * 130;
        const int y = 10 + (i / 6) * 110;
        button->m_nLeft = x;
        button->m_nTop = y;
        button->m_nWidth = 120;
        button->m_nHeight = 48;
        button->m_nBorder = i % 5;
        if (i % 3 == 0) {
            button->m_strFaceImage = face;
            button->m_strFocusImage = over;
        } else if (i % 3 == 1) {
            button->m_crBkgColor = RGB(255, 200 - i, 64 + i);
            button->m_strText = "Two\\nlines";
        }
        button->UpdateDataChunk(1);
        button->CreateObjectWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, &root, static_cast<UINT>(100 + i));
        button->UpdateDataChunk(0);
        button->SetCheck(0);
        buttons.push_back(std::move(button));
    }
    for (auto _ : state) {
        host.InvalidateRect(RECT{0, 0, kPageWidth, kPageHeight});
        benchmark::DoNotOptimize(host.PaintInvalid());
    }
    buttons.clear();
    std::remove(face.c_str());
    std::remove(over.c_str());
}
BENCHMARK(BM_ThirtyButtonsWithFaces)->Unit(benchmark::kMillisecond);

} // namespace
