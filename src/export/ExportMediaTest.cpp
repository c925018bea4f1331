// The files a package carries besides content.xml: media copied from the course, the
// containers of documents, simulations and texts, and the names by which the catalogues and
// the manifest refer to them.

#include "export/ExportContext.h"
#include "export/ExportFixturePage.h"
#include "export/ExportPage.h"
#include "export/ExportTestSupport.h"
#include "export/ExportZip.h"
#include "export/PackageExport.h"
#include "objects/buttons/ZipTestSupport.h"
#include "platform/File.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"

#include <unzip.h>

#include <algorithm>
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

// The texts of every element of that name, as a reader of the XML gets them.
std::vector<std::string> ParsedTexts(const std::string& document, const char* element)
{
    xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "x.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return {"(not xml)"};
    std::vector<std::string> out = ElementTexts(doc, element);
    xmlFreeDoc(doc);
    return out;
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

// A course cut short inside one of its files: the copy of that file reads less than the file
// holds, and the export is refused (status 4, no archive) instead of packing the cut file under
// its whole size.
TEST_F(ExportMediaTest, FileCutShortInTheCourseRefusesItsCopy)
{
    TemporaryFolder folder;
    CDataChunk image;
    image.SetName("IMAGE");
    SetRect(image, 10, 10, 100, 100);
    image.SetString(25, "photo.gif");
    // The file before it keeps the cut course longer than the picture, as a larger course is.
    const std::string course = OnePageCourse(folder, {image},
                                             {{"other.bin", std::vector<uint8_t>(30000, 1)},
                                              {"photo.gif", std::vector<uint8_t>(20000, 0x47)}});
    const std::string archive = folder / "Course.zip";
    {
        const Package whole = ExportCourse(course, archive);
        ASSERT_EQ(whole.status, kExportOk);
        const auto media = std::find_if(whole.names.begin(), whole.names.end(), [](const std::string& n) {
            return n.find("photo.gif") != std::string::npos;
        });
        ASSERT_NE(media, whole.names.end());
        EXPECT_EQ(whole.contents.at(*media).size(), 20000u);
        std::filesystem::remove(archive);
    }
    auto bytes = ReadWholeFile(course);
    bytes.resize(bytes.size() - 12000);
    WriteWholeFile(course, bytes);

    const Package cut = ExportCourse(course, archive);
    EXPECT_EQ(cut.status, kExportCannotOpen);
    EXPECT_FALSE(std::filesystem::exists(archive));
    EXPECT_TRUE(std::any_of(cut.messages.begin(), cut.messages.end(), [](const std::string& m) {
        return m.find("photo.gif") != std::string::npos;
    })) << (cut.messages.empty() ? "" : cut.messages.front());

    // The copy to disk that a simulation takes refuses the cut file the same way.
    CPmtFile container;
    ASSERT_TRUE(container.Open(course, FALSE) && container.LoadTables());
    CCmsExportContext context;
    context.m_pCourseFile = &container;
    EXPECT_EQ(context.CopyCourseFileToDisk("photo.gif", folder / "photo.gif"), kExportCannotOpen);
    context.m_pCourseFile = nullptr;
    container.Close();
}

// An entry of a simulation archive whose compressed data ends before the size the archive
// gives it: the package would hold a cut file of the simulation.
TEST_F(ExportMediaTest, SimulationEntryShorterThanItsSizeRefusesTheArchive)
{
    TemporaryFolder folder;
    const std::string path = folder / "sim.zip";
    ASSERT_TRUE(WriteZipWithCutEntry(path, "index.htm", "<html>cut</html>", 1000));
    CExportZip package;
    ASSERT_TRUE(package.Create(folder / "out.zip"));
    CCmsExportContext context;
    std::vector<std::string> messages, names;
    context.m_report = [&](const std::string& m) { messages.push_back(m); };
    EXPECT_EQ(context.CopySimulationArchiveToZip(package, path, "ID", names), kExportCannotOpen);
    EXPECT_TRUE(names.empty());
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.front().find("index.htm"), std::string::npos) << messages.front();
}

// A reader of the package finds a media file by the name media.xml and the manifest give it,
// as text: the archive names the entry with the same bytes that text has once the XML is read,
// whatever bytes the course's name holds.
TEST_F(ExportMediaTest, MediaEntryHasTheNameItsReferencesGive)
{
    const struct {
        const char* course;   // the name in the course (its code page)
        const char* entry;    // the file part of the entry name
    } cases[] = {
        {"Caf\xE9.gif", "Caf&#233;.gif"},
        {"pictures\\\x80uro \xDC.PNG", "&#128;uro &#220;.png"},
        {"a]]>b&c.gif", "a]]>b&c.gif"},
        {"plain.bmp", "plain.bmp"},
    };
    TemporaryFolder folder;
    std::vector<CDataChunk> page;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const auto& c : cases) {
        CDataChunk image;
        image.SetName("IMAGE");
        SetRect(image, 10, 10 + 20 * static_cast<int>(page.size()), 10, 10);
        image.SetString(25, c.course);
        page.push_back(image);
        files.emplace_back(c.course, BytesOf(c.course));
    }
    const Package package = ExportCourse(OnePageCourse(folder, page, files), folder / "Course.zip");
    ASSERT_EQ(package.status, kExportOk);
    const auto listed = ParsedTexts(package.contents.at("manifest.mf"), "name");
    const std::string& media = package.contents.at("media.xml");
    const auto ids = ParsedTexts(media, "media_id");          // twice per item
    const auto filenames = ParsedTexts(media, "media_filename");
    ASSERT_EQ(ids.size(), 2 * filenames.size());
    for (const auto& c : cases) {
        const auto at = std::find(filenames.begin(), filenames.end(), c.entry);
        ASSERT_NE(at, filenames.end()) << c.entry;
        const std::string entry = "{00000000000000000000001200000001}{" +
                                  ids[2 * static_cast<size_t>(at - filenames.begin())] + "}" + c.entry;
        EXPECT_EQ(package.contents.count(entry), 1u) << entry;
        EXPECT_EQ(std::count(listed.begin(), listed.end(), entry), 1) << entry;
        if (package.contents.count(entry)) {
            EXPECT_EQ(package.contents.at(entry), c.course);
        }
    }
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
