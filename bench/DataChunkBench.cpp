// Data chunk costs: setting and getting variables, and rebuilding a chunk from its flat image
// as a page load does for every object.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/File.h"
#include "storage/DataChunk.h"

namespace {

// A chunk shaped like a page object's: mostly integers, some texts, one nested chunk.
CDataChunk MakeObjectChunk(int variables)
{
    CDataChunk chunk;
    chunk.SetName("IMAGE");
    chunk.SetChunkId(10000);
    for (int i = 0; i < variables; ++i) {
        // Every eighth variable is a text: with 16 variables, ids 13007 and 13015 are texts and
        // the other 14 are integers.
        if (i % 8 == 7)
            chunk.SetString(13000 + i, "C:\\media\\picture" + std::to_string(i) + ".gif");
        else
            chunk.SetInt(13000 + i, i * 3);
    }
    CDataChunk action;
    action.SetName("ACTION");
    action.SetInt(14001, 5);
    action.SetString(25, "Intro.WAV");
    chunk.SetDataChunk(10100, &action);
    return chunk;
}

void BM_SetIntInPlace(benchmark::State& state)
{
    CDataChunk chunk = MakeObjectChunk(static_cast<int>(state.range(0)));
    // The last integer, not the last variable: for 16 this is 13014, since 13015 holds a text.
    // This works while the count is a multiple of 8, as 16 and 256 are.
    const int last = 13000 + static_cast<int>(state.range(0)) - 2;
    int value = 0;
    // The value differs on every call, so each one has a real change to store under an id that
    // already exists.
    for (auto _ : state)
        benchmark::DoNotOptimize(chunk.SetInt(last, ++value));
}

void BM_GetInt(benchmark::State& state)
{
    const CDataChunk chunk = MakeObjectChunk(static_cast<int>(state.range(0)));
    const int last = 13000 + static_cast<int>(state.range(0)) - 2;
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(chunk.GetInt(last, value));
        benchmark::DoNotOptimize(value);
    }
}

void BM_FillNewChunk(benchmark::State& state)
{
    // The time includes building the path texts and the nested ACTION chunk, not just the setters.
    for (auto _ : state) {
        CDataChunk chunk = MakeObjectChunk(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(chunk.GetUsedSize());
    }
}

void BM_ParseImage(benchmark::State& state)
{
    CDataChunk chunk = MakeObjectChunk(static_cast<int>(state.range(0)));
    CMemFile file;
    // The chunk is serialised once, outside the timing; every iteration then starts from these
    // same bytes.
    chunk.Write(file);
    const std::vector<uint8_t> image = file.Detach();
    for (auto _ : state) {
        // A fresh chunk each time, so nothing worked out in one iteration can serve the next.
        CDataChunk read;
        read.AttachImageBuffer(image);
        benchmark::DoNotOptimize(read.CheckCrc(FALSE, TRUE));
        auto ids = read.GetVariableIds();
        benchmark::DoNotOptimize(ids);
        // 10100 is the id under which MakeObjectChunk stored the nested chunk; change both
        // together.
        auto sub = read.GetDataChunk(10100);
        benchmark::DoNotOptimize(sub);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}

} // namespace

BENCHMARK(BM_SetIntInPlace)->Arg(16)->Arg(256);
BENCHMARK(BM_GetInt)->Arg(16)->Arg(256);
BENCHMARK(BM_FillNewChunk)->Arg(16)->Arg(256);
BENCHMARK(BM_ParseImage)->Arg(16)->Arg(256);
