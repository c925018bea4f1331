// Texts that are dense where a text box is cheap to fill, read into the editor kit's document
// and laid out: bare line breaks (50,000, which a text box holds, and 5 MB, which it holds only in
// part), an RTF text of 20,000 fonts each showing one character, and one paragraph whose every
// character changes font and colour. Next to them, a pass that finds every line end of the same
// bytes, the least any reader does. Goals: reading and laying out 5 MB of line breaks under 1 s
// each with under 100 MB; the font-heavy text within 2 s. Memory is the heap that the document or
// the layout holds when it is done (heap_MB) and the process's peak so far (peak_MB): run one
// benchmark at a time (--benchmark_filter) to read the peak of each.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstring>
#include <string>
#include <vector>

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

void Layout(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    CTerDocument doc;
    TerRead(doc, bytes, Quiet());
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
