// A full repaint of a page-sized window tree: 50 windows, each with a background, a picture and
// a line of text, over a page background. The view must repaint a page well within a frame
// (16 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/WindowHost.h"

namespace {

class PageObject : public platform::Window {
public:
    // Keeps only the address of the picture, so the caller's image must outlive the window; one
    // image serves all fifty.
    PageObject(int index, const platform::PixelImage* picture) : m_index(index), m_picture(picture) {}

protected:
    void OnPaint(platform::Canvas& canvas) override
    {
        RECT client = GetClientRect();
        // Indexes 0 to 49 keep the channels within a byte: at 49, red is 40 + 196 = 236 and blue
        // is 200 - 147 = 53.
        canvas.FillSolidRect(client, RGB(40 + m_index * 4, 90, 200 - m_index * 3));
        // In a 130 x 110 client the 160 x 120 picture is squeezed into 65 x 102, so scaling is
        // part of the measured cost.
        canvas.DrawImage(*m_picture, 4, 4, client.right / 2, client.bottom - 8, 0, 0, m_picture->Width(),
                         m_picture->Height());
        LOGFONT font;
        font.lfHeight = -14;
        font.lfFaceName = "Arial";
        canvas.SelectFont(font);
        canvas.SetBkMode(TRANSPARENT);
        canvas.SetTextColor(RGB(255, 255, 255));
        canvas.TextOut(client.right / 2 + 4, 6, "Object " + std::to_string(m_index));
        canvas.SelectPen(platform::Pen{PS_SOLID, 1, RGB(0, 0, 0)});
        // Without the null brush, Rectangle would fill its interior and cover the picture and text
        // already drawn.
        canvas.SelectBrush(platform::Brush::Null());
        canvas.Rectangle(0, 0, client.right, client.bottom);
    }

private:
    int m_index;
    const platform::PixelImage* m_picture;
};

class Background : public platform::Window {
protected:
    void OnPaint(platform::Canvas& canvas) override { canvas.FillSolidRect(GetClientRect(), RGB(250, 250, 240)); }
};

void BM_FullRepaintOfFiftyWindowPage(benchmark::State& state)
{
    platform::PixelImage picture(160, 120);
    // Only the sum needs the mask: it reaches 159 + 119 = 278, which wraps to 22.
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.SetPixel(x, y, RGB(x, y, (x + y) & 0xFF));
    platform::WindowHost host;
    host.Resize(1024, 768);
    Background root;
    root.Create(nullptr, RECT{0, 0, 1024, 768}, WS_VISIBLE);
    host.SetRoot(&root);
    // Declared after the picture and root, so the objects are destroyed before either.
    std::vector<std::unique_ptr<PageObject>> objects;
    for (int i = 0; i < 50; ++i) {
        auto object = std::make_unique<PageObject>(i, &picture);
        // Ten columns by five rows: a step of 100 under a width of 130 overlaps neighbours by 30
        // pixels, while rows stay 40 apart. The last column ends at 1035, 11 past the root's edge.
        int x = (i % 10) * 100 + 5, y = (i / 10) * 150 + 5;
        object->Create(&root, RECT{x, y, x + 130, y + 110}); // overlapping neighbours
        objects.push_back(std::move(object));
    }
    for (auto _ : state) {
        host.PaintAll();
        benchmark::DoNotOptimize(host.GetCanvas().Data());
    }
}
BENCHMARK(BM_FullRepaintOfFiftyWindowPage)->Unit(benchmark::kMillisecond);

} // namespace
