// The files a package carries besides content.xml: media copied from the course, the
// containers of documents, simulations and texts, and the names by which the catalogues and
// the manifest refer to them.

#include "export/ExportFixturePage.h"
#include "export/ExportPage.h"
#include "export/ExportTestSupport.h"
#include "export/ExportZip.h"
#include "export/PackageExport.h"
#include "platform/File.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"

#include <unzip.h>

#include <filesystem>
#include <map>

namespace {

using corvanta::testing::TemporaryFolder;
using namespace corvanta::testing;
using namespace export_fixture;

std::vector<uint8_t> ChunkBytes(const std::vector<CDataChunk>& chunks)
{
    CMemFile memory;
    for (CDataChunk chunk : chunks) chunk.Write(memory);
    std::vector<uint8_t> out(static_cast<size_t>(memory.GetLength()));
    memory.Seek(0, CFile::begin);
    if (!out.empty()) memory.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

// A course of one book with one page holding the chunks, and the given internal files after
// it, the last written last.
std::string OnePageCourse(const TemporaryFolder& folder, const std::vector<CDataChunk>& page,
                          const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files = {})
{
    const std::string path = folder / "Course.aqc";
    CPmtFile container;
    EXPECT_TRUE(MakeContainer(container, path, 16, 256, 512));
    CDataChunk settings;
    settings.SetName("CRS_CFG");
    EXPECT_TRUE(AddInternalFile(container, "CourseSettings.cfg", ChunkBytes({settings})));
    CDataChunk list;
    list.SetName("NAVLST");
    list.SetInt(241000, 1);
    list.SetString(242000, "MAIN.NAV");
    EXPECT_TRUE(AddInternalFile(container, "NAV.LST", ChunkBytes({list})));
    CDataChunk book;
    book.SetName("NAV_CHK");
    book.SetInt(50001, 1);
    book.SetInt(50003, 1);
    book.SetString(50004, "Main");
    book.SetInt(100000, 1);
    book.SetString(90000, "Only page");
    book.SetInt(60000, 1);
    book.SetInt(120000, 0x100);
    book.SetInt(110000, 1);
    EXPECT_TRUE(AddInternalFile(container, "MAIN.NAV", ChunkBytes({book})));
    CCmsExportPage entry;
    entry.ReadPageEntry(book, 0);
    EXPECT_TRUE(AddInternalFile(container, entry.m_strPageFileName, ChunkBytes(page)));
    for (const auto& [name, bytes] : files) EXPECT_TRUE(AddInternalFile(container, name, bytes));
    container.Close();
    return path;
}

struct Package {
    int status = -1;
    std::vector<std::string> messages;
    std::vector<std::string> names;               // entries in archive order
    std::map<std::string, std::string> contents;  // entry -> bytes
};

Package ExportCourse(const std::string& course, const std::string& archive)
{
    Package package;
    CPmtFile container;
    EXPECT_TRUE(container.Open(course, FALSE) && container.LoadTables());
    PackageExportOptions options;
    options.report = [&](const std::string& m) { package.messages.push_back(m); };
    package.status = ExportContentPackage(&container, archive, options);
    container.Close();
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip) return package;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[1024] = {};
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0);
        std::string bytes(static_cast<size_t>(info.uncompressed_size), '\0');
        if (unzOpenCurrentFile(zip) == UNZ_OK) {
            if (!bytes.empty()) unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
            unzCloseCurrentFile(zip);
        }
        package.names.push_back(name);
        package.contents[name] = bytes;
    }
    unzClose(zip);
    return package;
}

using ExportMediaTest = ExportFixture;

}  // namespace

// The text containers are written long after the page is read; a record the page replaced in
// between (a second background image) takes its actions with it, but the texts they showed
// still fill their containers.
TEST_F(ExportMediaTest, TextOfAReplacedRecordStillFillsItsContainer)
{
    TemporaryFolder folder;
    const std::string course = OnePageCourse(folder, TwiceOnOnePage());
    const Package package = ExportCourse(course, folder / "Course.zip");
    ASSERT_EQ(package.status, kExportOk) << (package.messages.empty() ? "" : package.messages.front());
    std::string pages;
    for (const auto& [name, bytes] : package.contents) {
        if (name.rfind("ce{", 0) != 0) continue;
        EXPECT_NE(bytes, "<HTML></HTML>") << name;
        pages += bytes;
    }
    for (const char* text : {"First background text", "Second background text", "Right!", "Well done"})
        EXPECT_NE(pages.find(text), std::string::npos) << text;
}

// CORVANTA_WRITE_SEEDS=folder writes seeds of the course harness (fuzz/corpus/exportcourse):
// courses whose one page holds two records of one kind, the two background images each with a
// text action.
TEST_F(ExportMediaTest, WritesHarnessSeeds)
{
    const char* folder = std::getenv("CORVANTA_WRITE_SEEDS");
    if (!folder) GTEST_SKIP() << "CORVANTA_WRITE_SEEDS not set";
    std::filesystem::create_directories(folder);
    const auto write = [&](const std::string& name, const std::vector<CDataChunk>& page) {
        TemporaryFolder scratch;
        WriteWholeFile(std::string(folder) + "/twice-" + name, ReadWholeFile(OnePageCourse(scratch, page)));
    };
    write("background", {BackgroundChunk("First background text", 0xB00),
                         BackgroundChunk("Second background text", 0xB10)});
    for (const ExportFixtureEntry& entry : FixturePage())
        if (entry.tag != "ACTION") write(entry.name, {entry.chunk, entry.chunk});
}
