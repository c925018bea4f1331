// Painting a metafile of 10,000 mixed records into 1024 x 768, as the image window does on every
// paint: lines, shapes, curves, text, object changes, clipping and a DIB. Goal: under 16 ms a
// paint. Next to it, 6,000 texts each in a font of a face name of its own, as a hostile picture
// names them, 6,000 in one face at sizes and weights of their own, and the same texts all in one
// font: goal, the faces within twice the one font. The sizes draw their texts up to 69 pixels
// high against 14, so filling their glyphs costs more than finding their fonts; their figure
// shows the font lookups bounded (before: seconds), not a like-for-like paint.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "objects/image/MetafileFixtures.h"
#include "objects/image/Wmf.h"
#include "platform/Canvas.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"

using namespace corvanta::testing;

namespace {

constexpr int kRecords = 10000;

// Coordinates that wander over the picture without repeating.
struct Walk {
    uint32_t state = 2463534242u;
    int Next(int range)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int>(state % static_cast<uint32_t>(range));
    }
};

std::vector<uint8_t> MixedEnhanced()
{
    EmfWriter e(RECT{0, 0, 1023, 767}, RECT{0, 0, 27093, 20320}, SIZE{1024, 768}, SIZE{271, 203});
    Walk w;
    const std::vector<uint8_t> dib = FixtureDib();
    const std::vector<uint8_t> info(dib.begin(), dib.begin() + 40), bits(dib.begin() + 40, dib.end());
    e.CreateFont(20, -14, u"Liberation Sans").SelectObject(20);
    e.SetBkMode(TRANSPARENT);
    int records = 3;
    for (int i = 0; records < kRecords; ++i) {
        const int x = w.Next(1000), y = w.Next(740), s = 4 + w.Next(60);
        const COLORREF c = RGB(w.Next(256), w.Next(256), w.Next(256));
        switch (i % 12) {
        case 0: e.CreatePen(1, PS_SOLID, w.Next(3), c).SelectObject(1), records += 2; break;
        case 1: e.CreateBrush(2, BS_SOLID, c).SelectObject(2), records += 2; break;
        case 2: e.MoveTo(x, y).LineTo(x + s, y + s / 2), records += 2; break;
        case 3: e.Rectangle(x, y, x + s, y + s), ++records; break;
        case 4: e.Ellipse(x, y, x + s, y + s / 2), ++records; break;
        case 5: e.Polygon16({{x, y}, {x + s, y}, {x + s / 2, y + s}}), ++records; break;
        case 6: e.PolyBezier16({{x, y}, {x + s, y - s}, {x + 2 * s, y + s}, {x + 3 * s, y}}), ++records; break;
        case 7: e.TextOutW(x, y, u"Corvanta"), ++records; break;
        case 8: e.Pie(x, y, x + s, y + s, x + s, y, x, y), ++records; break;
        case 9: e.CreateBrush(3, BS_HATCHED, c, i % 6).SelectObject(3), records += 2; break;
        case 10: e.StretchDIBits(x, y, s, s, 0, 0, 2, 2, info, bits), ++records; break;
        default: e.SaveDC().IntersectClipRect(x, y, x + 200, y + 200).Rectangle(x, y, x + s, y + s).RestoreDC(-1), records += 4; break;
        }
    }
    return e.Bytes();
}

std::vector<uint8_t> MixedWindows()
{
    WmfWriter m;
    m.SetMapMode(MM_ANISOTROPIC).SetWindowExt(1024, 768);
    m.CreateFont(-14, "Arial").SelectObject(0);
    m.SetBkMode(TRANSPARENT);
    Walk w;
    int records = 5;
    for (int i = 0; records < kRecords; ++i) {
        const int x = w.Next(1000), y = w.Next(740), s = 4 + w.Next(60);
        const COLORREF c = RGB(w.Next(256), w.Next(256), w.Next(256));
        switch (i % 9) {
        case 0: m.CreatePen(PS_SOLID, w.Next(3), c).SelectObject(1).DeleteObject(1), records += 3; break;
        case 1: m.CreateBrush(BS_SOLID, c).SelectObject(1).DeleteObject(1), records += 3; break;
        case 2: m.MoveTo(x, y).LineTo(x + s, y + s / 2), records += 2; break;
        case 3: m.Rectangle(x, y, x + s, y + s), ++records; break;
        case 4: m.Ellipse(x, y, x + s, y + s / 2), ++records; break;
        case 5: m.Polygon({{x, y}, {x + s, y}, {x + s / 2, y + s}}), ++records; break;
        case 6: m.TextOut(x, y, "Corvanta"), ++records; break;
        case 7: m.RoundRect(x, y, x + s, y + s, 8, 8), ++records; break;
        default: m.StretchDib(x, y, s, s, 0, 0, 2, 2, FixtureDib()), ++records; break;
        }
    }
    const RECT box{0, 0, 1024, 768};
    return m.Bytes(&box);
}

// So many texts, each in a font created for it: with distinct face names, or all in one.
std::vector<uint8_t> TextsInFonts(int texts, bool distinctFaces)
{
    EmfWriter e(RECT{0, 0, 1023, 767}, RECT{0, 0, 27093, 20320}, SIZE{1024, 768}, SIZE{271, 203});
    e.SetBkMode(TRANSPARENT);
    Walk w;
    for (int i = 0; i < texts; ++i) {
        const std::string face = distinctFaces ? "Face " + std::to_string(i) : "Face";
        e.CreateFont(1, -14, std::u16string(face.begin(), face.end())).SelectObject(1);
        e.TextOutW(w.Next(1000), w.Next(740), u"Corvanta");
        e.DeleteObject(1);
    }
    return e.Bytes();
}

void Paint(benchmark::State& state, const char* name, const std::vector<uint8_t>& bytes)
{
    TemporaryFolder folder;
    WriteWholeFile(folder / name, bytes);
    CWmf picture;
    if (!picture.ReadFile(folder / name)) {
        state.SkipWithError("the metafile did not load");
        return;
    }
    state.counters["records"] = picture.CountRecords();
    platform::Canvas canvas(1024, 768);
    for (auto _ : state)
        picture.Draw(&canvas, RECT{0, 0, 1024, 768}, RGB(255, 255, 255));
}

void BM_PaintEnhancedMetafile(benchmark::State& state) { Paint(state, "mixed.emf", MixedEnhanced()); }
void BM_PaintWindowsMetafile(benchmark::State& state) { Paint(state, "mixed.wmf", MixedWindows()); }

void BM_PaintTextsInDistinctFaces(benchmark::State& state) { Paint(state, "faces.emf", TextsInFonts(6000, true)); }
// So many texts, each in a font of one face but a size and weight of its own.
std::vector<uint8_t> TextsInSizes(int texts)
{
    EmfWriter e(RECT{0, 0, 1023, 767}, RECT{0, 0, 27093, 20320}, SIZE{1024, 768}, SIZE{271, 203});
    e.SetBkMode(TRANSPARENT);
    Walk w;
    for (int i = 0; i < texts; ++i) {
        e.CreateFont(1, -(6 + i % 2000), u"Face", 100 + i / 2000 * 300).SelectObject(1);
        e.TextOutW(w.Next(1000), w.Next(740), u"Corvanta");
        e.DeleteObject(1);
    }
    return e.Bytes();
}

void BM_PaintTextsInDistinctSizes(benchmark::State& state) { Paint(state, "sizes.emf", TextsInSizes(6000)); }
void BM_PaintTextsInOneFace(benchmark::State& state) { Paint(state, "face.emf", TextsInFonts(6000, false)); }

} // namespace

BENCHMARK(BM_PaintEnhancedMetafile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWindowsMetafile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTextsInDistinctFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTextsInDistinctSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTextsInOneFace)->Unit(benchmark::kMillisecond);
