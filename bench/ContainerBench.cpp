// Reading course containers: every internal file of a container of more than 50 MB, beside a
// plain read of the same container file in the same run (the goal is at least half its
// throughput), and loading a compressed page file beside zlib's uncompress of the same body.
// Small reads: one internal file read 8 bytes at a time beside the same file in blocks (goal:
// within a few times the blocks' time), and a PNG of 100,000 small text chunks decoded from the
// container, as a hostile course carries it, beside the same picture without them.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "objects/image/ImageTestSupport.h"
#include "objects/image/Png.h"
#include "platform/MessageSink.h"
#include "storage/AppFile.h"
#include "storage/ChunkFile.h"
#include "storage/ChunkFileTestSupport.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"

namespace {

constexpr int kFiles = 20;
constexpr size_t kFileSize = 2816 * 1024; // 20 files: 55 MB
constexpr UINT kBlock = 32768;
constexpr int kTextChunks = 100000;

std::string Scratch(const char* name)
{
    return (std::filesystem::temp_directory_path() /
            ("corvanta-bench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

struct BenchFiles {
    std::string container = Scratch("course.aqc");
    std::string pageFile = Scratch("page.pg");
    std::vector<uint8_t> pageBody; // the compressed page file's bytes
    size_t pagePlainSize = 0;
    uint64_t internalBytes = 0;

    BenchFiles()
    {
        platform::SetMessageSink(nullptr);
        CPmtFile::CreateEmpty(container, 4096, 16384, 4096);
        CPmtFile course;
        course.Open(container, TRUE);
        course.LoadTables();
        std::mt19937 random(7);
        std::vector<uint8_t> bytes(kFileSize);
        for (int f = 0; f < kFiles; ++f) {
            for (auto& b : bytes)
                b = static_cast<uint8_t>(random());
            CPmtSubFile file(&course);
            file.Create("MEDIA" + std::to_string(f) + ".BIN");
            for (size_t at = 0; at < bytes.size(); at += kBlock)
                file.Write(bytes.data() + at, static_cast<UINT>(std::min<size_t>(kBlock, bytes.size() - at)));
            file.Close();
            internalBytes += bytes.size();
        }
        // A picture of 8 x 8 pixels with and without 100,000 text chunks after its header.
        corvanta::testing::PngSpec spec;
        spec.width = spec.height = 8;
        spec.rows.assign(8 * 8 * 3, 0x80);
        const std::vector<uint8_t> png = corvanta::testing::MakePng(spec);
        std::vector<uint8_t> texts(png.begin(), png.begin() + 33);
        for (int i = 0; i < kTextChunks; ++i) {
            uint8_t chunk[] = {0, 0, 0, 6, 't', 'E', 'X', 't', 'k', 0, 'v', 'a', 'l', 'u', 0, 0, 0, 0};
            const uLong crc = crc32(0, chunk + 4, 10);
            for (int b = 0; b < 4; ++b)
                chunk[14 + b] = static_cast<uint8_t>(crc >> (24 - 8 * b));
            texts.insert(texts.end(), chunk, chunk + sizeof chunk);
        }
        texts.insert(texts.end(), png.begin() + 33, png.end());
        for (const auto& [name, picture] : {std::pair{"PLAIN.PNG", &png}, std::pair{"TEXTS.PNG", static_cast<const std::vector<uint8_t>*>(&texts)}}) {
            CPmtSubFile file(&course);
            file.Create(name);
            file.Write(picture->data(), static_cast<UINT>(picture->size()));
            file.Close();
        }
        course.Close();

        std::vector<CDataChunk> chunks;
        for (int i = 0; i < 200; ++i)
            chunks.push_back(corvanta::testing::MakeChunk(i == 0 ? "PAGEDATA" : "IMAGE", 40));
        const std::vector<uint8_t> plain = corvanta::testing::PlainChunkFile(chunks);
        pagePlainSize = plain.size();
        pageBody = corvanta::testing::CompressChunkFile(plain);
        if (FILE* out = std::fopen(pageFile.c_str(), "wb")) {
            std::fwrite(pageBody.data(), 1, pageBody.size(), out);
            std::fclose(out);
        }
    }
    ~BenchFiles()
    {
        std::remove(container.c_str());
        std::remove(pageFile.c_str());
    }
};

BenchFiles& Files()
{
    static BenchFiles files;
    return files;
}

// Reads the open file to its end in blocks; both readers below move the same bytes this way.
uint64_t ReadToEnd(CFile& file)
{
    static std::vector<uint8_t> buffer(kBlock);
    uint64_t total = 0;
    for (UINT n; (n = file.Read(buffer.data(), kBlock)) > 0;)
        total += n;
    return total;
}

void BM_PlainReadOfTheContainerFile(benchmark::State& state)
{
    const std::string& path = Files().container; // made before the timing starts
    uint64_t total = 0;
    for (auto _ : state) {
        CFile file;
        file.Open(path, CFile::modeRead);
        total += ReadToEnd(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_PlainReadOfTheContainerFile)->Unit(benchmark::kMillisecond);

void BM_ReadEveryInternalFile(benchmark::State& state)
{
    const std::string& path = Files().container;
    uint64_t total = 0;
    for (auto _ : state) {
        CPmtFile course;
        course.Open(path, FALSE);
        course.LoadTables();
        for (const std::string& name : course.GetFileNames()) {
            CAppFile file;
            file.m_nMode = CAppFile::modeInternal;
            file.OpenInContainer(&course, name, CFile::modeRead);
            total += ReadToEnd(file);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_ReadEveryInternalFile)->Unit(benchmark::kMillisecond);

// One internal file read to its end in reads of the given size.
void BM_ReadAnInternalFileInPieces(benchmark::State& state)
{
    const std::string& path = Files().container;
    const UINT piece = static_cast<UINT>(state.range(0));
    std::vector<uint8_t> buffer(piece);
    uint64_t total = 0;
    CPmtFile course;
    course.Open(path, FALSE);
    course.LoadTables();
    for (auto _ : state) {
        CAppFile file;
        file.m_nMode = CAppFile::modeInternal;
        file.OpenInContainer(&course, "MEDIA0.BIN", CFile::modeRead);
        for (UINT n; (n = file.Read(buffer.data(), piece)) > 0;)
            total += n;
    }
    state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_ReadAnInternalFileInPieces)->Arg(8)->Arg(kBlock)->Unit(benchmark::kMillisecond);

void BM_DecodePngFromTheContainer(benchmark::State& state)
{
    const std::string& path = Files().container;
    CPmtFile course;
    course.Open(path, FALSE);
    course.LoadTables();
    BOOL read = FALSE;
    for (auto _ : state) {
        CPng png(&course);
        read = png.ReadFile(state.range(0) ? "TEXTS.PNG" : "PLAIN.PNG");
    }
    state.counters["read"] = read;
}
BENCHMARK(BM_DecodePngFromTheContainer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadCompressedPageFile(benchmark::State& state)
{
    const std::string& path = Files().pageFile;
    for (auto _ : state) {
        CDataChunkArray array;
        array.LoadFile(path, nullptr, CAppFile::modeDisk);
        benchmark::DoNotOptimize(array.GetCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Files().pagePlainSize));
}
BENCHMARK(BM_LoadCompressedPageFile);

void BM_ZlibUncompressOfTheSameBody(benchmark::State& state)
{
    const std::vector<uint8_t>& body = Files().pageBody;
    std::vector<uint8_t> plain(Files().pagePlainSize);
    for (auto _ : state) {
        uLongf size = plain.size();
        uncompress(plain.data(), &size, body.data() + 9, body.size() - 9);
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Files().pagePlainSize));
}
BENCHMARK(BM_ZlibUncompressOfTheSameBody);

} // namespace
