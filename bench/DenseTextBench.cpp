// Texts that are dense where a text box is cheap to fill, read into the editor kit's document
// and laid out: bare line breaks (50,000, which a text box holds, and 5 MB, which it holds only in
// part), an RTF text of 20,000 fonts each showing one character, one paragraph whose every
// character changes font and colour, one paragraph of "x" and a tab so many times (wrapped, and
// marked not to wrap), and tables of many cells, in one row and nested in one cell (where the
// cell's paragraph holds a tab and a line break for each). Next to them, a pass that finds every
// line end of the same bytes, the least any reader does, and the paragraph of tabs with spaces
// for its tabs, the least the text engine does for its characters. Goals: reading and laying out
// 5 MB of line breaks under 1 s each with under 100 MB; the font-heavy text within 2 s; 50,000
// tabs and 10,000 cells each within 100 ms, the time growing in step with the count from 5,000.
// Memory is the heap that the document or the layout holds when it is done (heap_MB) and the
// process's peak so far (peak_MB): run one benchmark at a time (--benchmark_filter) to read the
// peak of each.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstring>
#include <string>
#include <vector>

#include "objects/text/TerEdit.h"
#include "objects/text/TerLayout.h"
#include "objects/text/TerRead.h"

namespace {

// 50,000 line breaks, which a text box holds, and 5 MB of them, which it holds only in part.
constexpr int64_t kFewLineBreaks = 50000;
constexpr int64_t kManyLineBreaks = 5 * 1024 * 1024;
constexpr int kFonts = 20000;
constexpr int kLayoutWidth = 600;

double HeapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

TerOptions Quiet()
{
    TerOptions options;
    options.suppressMessages = true;
    return options;
}

std::vector<uint8_t> LineBreaks(int64_t bytes)
{
    return std::vector<uint8_t>(static_cast<size_t>(bytes), '\r');
}

// As a hostile course carries it: a font table of 20,000 faces, and each face showing one
// character at a size of its own.
const std::vector<uint8_t>& ManyFonts()
{
    static const std::vector<uint8_t> bytes = [] {
        std::string rtf = "{\\rtf1\\ansi{\\fonttbl";
        for (int f = 0; f < kFonts; ++f)
            rtf += "{\\f" + std::to_string(f) + " Font" + std::to_string(f) + ";}";
        rtf += "}";
        for (int f = 0; f < kFonts; ++f)
            rtf += "{\\f" + std::to_string(f) + "\\fs" + std::to_string(2 + f % 200) + " x}";
        rtf += "}";
        return std::vector<uint8_t>(rtf.begin(), rtf.end());
    }();
    return bytes;
}

// One paragraph whose every character changes both font and colour.
const std::vector<uint8_t>& ManyRuns()
{
    static const std::vector<uint8_t> bytes = [] {
        std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
        for (int c = 0; c < kFonts; ++c)
            rtf += c % 2 ? "\\f1\\cf2 x" : "\\f0\\cf1 x";
        rtf += "}";
        return std::vector<uint8_t>(rtf.begin(), rtf.end());
    }();
    return bytes;
}

// "x" and a separator, so many times, as plain text: one paragraph.
std::vector<uint8_t> Separated(int64_t count, uint8_t separator)
{
    std::vector<uint8_t> bytes;
    for (int64_t i = 0; i < count; ++i) {
        bytes.push_back('x');
        bytes.push_back(separator);
    }
    return bytes;
}

// One row of so many cells.
std::vector<uint8_t> RowOfCells(int64_t count)
{
    std::string rtf = "{\\rtf1\\ansi\\trowd";
    for (int64_t i = 1; i <= count; ++i)
        rtf += "\\cellx" + std::to_string(i * 100);
    rtf += "\\pard\\intbl";
    for (int64_t i = 0; i < count; ++i)
        rtf += "x\\cell ";
    rtf += "\\row}";
    return std::vector<uint8_t>(rtf.begin(), rtf.end());
}

// One cell holding so many nested rows of one cell each.
std::vector<uint8_t> NestedCells(int64_t count)
{
    std::string rtf = "{\\rtf1\\ansi\\trowd\\cellx9000\\pard\\intbl";
    for (int64_t i = 0; i < count; ++i)
        rtf += "\\itap2 x\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}\\nestrow ";
    rtf += "\\cell\\row}";
    return std::vector<uint8_t>(rtf.begin(), rtf.end());
}

void Read(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    const double before = HeapMegabytes();
    double held = 0;
    size_t paragraphs = 0;
    for (auto _ : state) {
        CTerDocument doc;
        TerRead(doc, bytes, Quiet());
        held = HeapMegabytes() - before;
        paragraphs = doc.paragraphs.size();
        benchmark::DoNotOptimize(doc.paragraphs.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["heap_MB"] = held;
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["paragraphs"] = static_cast<double>(paragraphs);
}

void LayoutDocument(benchmark::State& state, const CTerDocument& doc)
{
    const double before = HeapMegabytes();
    double held = 0;
    int height = 0;
    for (auto _ : state) {
        CTerLayout layout(doc, {.width = kLayoutWidth});
        held = HeapMegabytes() - before;
        height = layout.Height();
        benchmark::DoNotOptimize(height);
    }
    state.counters["heap_MB"] = held;
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["height"] = height;
}

void Layout(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    CTerDocument doc;
    TerRead(doc, bytes, Quiet());
    LayoutDocument(state, doc);
}

void BM_ReadLineBreaks(benchmark::State& state)
{
    Read(state, LineBreaks(state.range(0)));
}

void BM_LayoutLineBreaks(benchmark::State& state)
{
    Layout(state, LineBreaks(state.range(0)));
}

void BM_ReadManyFonts(benchmark::State& state)
{
    Read(state, ManyFonts());
}

void BM_LayoutManyFonts(benchmark::State& state)
{
    Layout(state, ManyFonts());
}

void BM_LayoutManyRuns(benchmark::State& state)
{
    Layout(state, ManyRuns());
}

void BM_LayoutTabs(benchmark::State& state)
{
    Layout(state, Separated(state.range(0), '\t'));
}

// The paragraph of tabs marked not to wrap, as the kit's own format may mark it.
void BM_LayoutUnwrappedTabs(benchmark::State& state)
{
    CTerDocument doc;
    TerRead(doc, Separated(state.range(0), '\t'), Quiet());
    TerParaFormat format = MakeDefaultParaFormat();
    format.SetMoreFlags(0x10);
    const int32_t noWrap = TerAddParaFormat(doc, format);
    for (TerParagraph& para : doc.paragraphs)
        para.paraId = noWrap;
    LayoutDocument(state, doc);
}

// The same paragraph with spaces for tabs: what the text engine takes for its characters alone.
void BM_LayoutSpaces(benchmark::State& state)
{
    Layout(state, Separated(state.range(0), ' '));
}

void BM_LayoutRowOfCells(benchmark::State& state)
{
    Layout(state, RowOfCells(state.range(0)));
}

void BM_LayoutNestedCells(benchmark::State& state)
{
    Layout(state, NestedCells(state.range(0)));
}

// The least any reader of the line breaks does: find every line end.
void BM_FindLineEnds(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = LineBreaks(state.range(0));
    for (auto _ : state) {
        size_t lines = 0;
        const uint8_t* p = bytes.data();
        const uint8_t* end = p + bytes.size();
        while (const void* cr = std::memchr(p, '\r', static_cast<size_t>(end - p))) {
            ++lines;
            p = static_cast<const uint8_t*>(cr) + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

} // namespace

BENCHMARK(BM_FindLineEnds)->Arg(kFewLineBreaks)->Arg(kManyLineBreaks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLineBreaks)->Arg(kFewLineBreaks)->Arg(kManyLineBreaks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutLineBreaks)->Arg(kFewLineBreaks)->Arg(kManyLineBreaks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadManyFonts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutManyFonts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutManyRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutTabs)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutUnwrappedTabs)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutSpaces)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutRowOfCells)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutNestedCells)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
