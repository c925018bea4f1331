// Crc32 beside zlib's crc32 over the same buffers: the chunk check must keep up with zlib.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

#include "storage/Crc.h"

namespace {

// Times Crc32, zlib's crc32_z and Crc16 over generated bytes. Buffer fills its bytes before each
// timed loop, so the rates cover the checksum calls, and DoNotOptimize keeps results that nothing
// reads from being optimised away. The multiplier 131 is odd, so all 256 byte values occur before
// the pattern repeats: 7, 138, 13 and so on.
std::vector<uint8_t> Buffer(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 131 + 7);
    return bytes;
}

void BM_Crc32(benchmark::State& state)
{
    const auto bytes = Buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc32(bytes.data(), bytes.size(), 0xFFFFFFFFu));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_ZlibCrc32(benchmark::State& state)
{
    const auto bytes = Buffer(static_cast<size_t>(state.range(0)));
    // zlib starts from 0 because crc32_z inverts the value itself on entry and exit; Crc32 is
    // handed 0xFFFFFFFF instead.
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32_z(0, bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Crc16(benchmark::State& state)
{
    const auto bytes = Buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc16(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

} // namespace

BENCHMARK(BM_Crc32)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_ZlibCrc32)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_Crc16)->Arg(64)->Arg(4096);
