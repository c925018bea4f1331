// Exporting the content package of a 256-page course (a text box and its own picture on every
// page), side by side with `zip -6 -r` over the package's extracted entries. Goal: the export
// at 0.8 x zip's speed or better.
#include <benchmark/benchmark.h>

#include "export/ExportFixturePage.h"
#include "export/ExportHelpers.h"
#include "export/PackageExport.h"
#include "export/ExportPage.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"
#include "platform/File.h"

#include <cstdlib>
#include <random>

namespace {

using namespace corvanta::testing;
using namespace export_fixture;

// Builds one course in a temporary folder and times two ways of packing it. BenchCourse writes the
// settings, the book list and the book, then a picture and a page file for each page, with Image
// turning chunks into bytes. Course() keeps that one instance for both benchmarks, and each opens
// the finished file through a container of its own. BM_ExportPackage times the export, while
// BM_ZipBaseline exports once untimed, unpacks the result and times only the zip command over it.
constexpr int kPages = 256;

std::vector<uint8_t> Image(CDataChunk chunk)
{
    CMemFile memory;
    chunk.Write(memory);
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetLength()));
    // Writing leaves the position at the end, so it has to go back to the start before the bytes
    // can be read.
    memory.Seek(0, CFile::begin);
    memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// A picture file of about 24 KB whose bytes compress like a real photograph's would not: half
// noise, half flat.
std::vector<uint8_t> Picture(int seed)
{
    std::mt19937 random(static_cast<unsigned>(seed));
    std::vector<uint8_t> bytes(24 * 1024);
    // Even bytes hold i / 512, so they change only every 512 bytes and run from 0 to 47; odd bytes
    // take one random draw each. The page number as seed gives the same picture on each run.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = i % 2 ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(i / 512);
    bytes[0] = 'B';
    bytes[1] = 'M';
    return bytes;
}

struct BenchCourse {
    // Must stay ahead of path, whose initialiser uses it: members are initialised in the order
    // they are declared.
    TemporaryFolder folder;
    std::string path = folder / "Bench.aqc";

    BenchCourse()
    {
        CPmtFile container;
        MakeContainer(container, path, 1024, 32768, 512);
        CDataChunk settings;
        settings.SetName("CRS_CFG");
        AddInternalFile(container, "CourseSettings.cfg", Image(settings));
        CDataChunk list;
        list.SetName("NAVLST");
        list.SetInt(241000, 1);
        list.SetString(242000, "BENCH.NAV");
        AddInternalFile(container, "NAV.LST", Image(list));
        CDataChunk book;
        book.SetName("NAV_CHK");
        book.SetInt(50001, kPages);
        book.SetInt(50003, 1);
        book.SetString(50004, "Bench");
        // Each key is a base plus the page number, and the bases lie at least 10,000 apart, so 256
        // pages cannot run into the next range. Chapters are sixteen pages long: page 32 gets 1
        // under 100032, page 35 gets 0 under 100035, and both carry "Chapter 2".
        for (int i = 0; i < kPages; ++i) {
            book.SetInt(100000 + i, i % 16 == 0 ? 1 : 0);
            book.SetString(130000 + i, "Chapter " + std::to_string(i / 16));
            book.SetString(90000 + i, "Page " + std::to_string(i));
            book.SetInt(60000 + i, 1);
            book.SetInt(120000 + i, 0x1000 + i);
            book.SetInt(110000 + i, 1);
        }
        AddInternalFile(container, "BENCH.NAV", Image(book));
        for (int i = 0; i < kPages; ++i) {
            CCmsExportPage entry;
            // The page file is stored under the name read from the book chunk, so the book has to
            // be filled before this loop.
            entry.ReadPageEntry(book, i);
            const std::string picture = "picture" + std::to_string(i) + ".bmp";
            AddInternalFile(container, picture, Picture(i));
            CDataChunk text;
            text.SetName("TERTEXT");
            SetRect(text, 20, 20, 400, 100);
            const auto kit = KitBytes("Page " + std::to_string(i) + " tells its story.\r\n");
            text.SetCharArray(1401, static_cast<uint32_t>(kit.size()), kit.data());
            CDataChunk image;
            image.SetName("IMAGE");
            SetRect(image, 20, 140, 320, 240);
            image.SetString(25, picture);
            // The page file is its chunks' bytes end to end, text box first.
            std::vector<uint8_t> bytes = Image(text);
            const auto more = Image(image);
            bytes.insert(bytes.end(), more.begin(), more.end());
            AddInternalFile(container, entry.m_strPageFileName, bytes);
        }
        container.Close();
    }
};

BenchCourse& Course()
{
    static BenchCourse course;
    return course;
}

void BM_ExportPackage(benchmark::State& state)
{
    BenchCourse& course = Course();
    CPmtFile container;
    container.Open(course.path, FALSE);
    container.LoadTables();
    const std::string archive = course.folder / "package.zip";
    for (auto _ : state) {
        PackageExportOptions options;
        if (ExportContentPackage(&container, archive, options) != kExportOk)
            state.SkipWithError("export failed");
    }
    container.Close();
}
BENCHMARK(BM_ExportPackage)->Unit(benchmark::kMillisecond);

// The same entries, extracted once, zipped by the system's zip at level 6.
void BM_ZipBaseline(benchmark::State& state)
{
    BenchCourse& course = Course();
    CPmtFile container;
    container.Open(course.path, FALSE);
    container.LoadTables();
    const std::string archive = course.folder / "baseline-source.zip";
    PackageExportOptions options;
    ExportContentPackage(&container, archive, options);
    container.Close();
    const std::string entries = course.folder / "entries";
    // Joined by &&, a step that fails stops the rest and makes the result non-zero. The archive
    // path has to be absolute, because unzip runs after the cd.
    const std::string unpack = "rm -rf '" + entries + "' && mkdir '" + entries + "' && cd '" +
                               entries + "' && unzip -q '" + archive + "'";
    if (std::system(unpack.c_str()) != 0) {
        state.SkipWithError("unzip failed");
        return;
    }
    // zip updates an archive that already exists, so the old one goes first each round. The new
    // one lies outside the folder being packed, so zip does not meet its own output.
    const std::string zip = "cd '" + entries + "' && rm -f ../baseline.zip && zip -6 -r -q ../baseline.zip .";
    for (auto _ : state)
        if (std::system(zip.c_str()) != 0) state.SkipWithError("zip failed");
}
BENCHMARK(BM_ZipBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
