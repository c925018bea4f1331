/*
 * Tests packing and unpacking on real files in temporary folders. The fixture builds a small valid
 * simulation folder "sim" and records the messages shown; its tests run an import or a single
 * method and check the archive, the messages and what is left on disk. Archives are read back, and
 * most test archives made, with minizip directly, so the checks do not lean on the code under
 * test. The global preview setting steers where an archive goes, and the global file list is
 * emptied around the test that counts it.
 */
#include "objects/buttons/ReplicorImport.h"

#include <unzip.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "objects/buttons/ZipTestSupport.h"
#include "storage/ProgramSettings.h"
#include "course/ScormPackage.h"
#include "storage/SimulationFiles.h"

using namespace corvanta::testing;
namespace fs = std::filesystem;

namespace {

// White space and a line break surround the first GUID, and a second one follows: the import must
// trim the text and take the first, "{4C1B-77}".
const char* const kRcf = "<?xml version=\"1.0\"?>\n<simulation><info><GUID>\n  {4C1B-77} \n</GUID></info>"
                         "<GUID>second</GUID></simulation>\n";

// Names come in the order they have in the archive, so a comparison also checks the sorting. An
// archive that cannot be opened gives an empty list, which fails the caller's comparison.
std::vector<std::string> EntryNames(const std::string& archive)
{
    std::vector<std::string> names;
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip)
        return names;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[1025] = {};
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        names.push_back(name);
    }
    unzClose(zip);
    return names;
}

// An archive with the given entries, written as any zip tool would.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, data] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// Lists files and folders, sorted because the iterator promises no order. Links to folders are
// listed but not entered, so a link back up the tree cannot make it loop.
std::vector<std::string> FilesUnder(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.push_back(entry.path().lexically_relative(folder).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

class ReplicorImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A preview folder that does not exist sends the archive into the simulation folder,
        // unless a test sets another one.
        g_SettingsHtmlPreviewDirectory = m_folder / "no-such-preview";
        m_folder.Write("sim/index.htm", "<html></html>");
        m_folder.Write("sim/system.cfg", "[SystemConfig]\r\nlink=start.htm\r\n");
        m_folder.Write("sim/system.rcf", kRcf);
        // More than one read block: three of 65536 bytes and a rest of 3392. Equal bytes also pack
        // to very little, which the size comparison further down relies on.
        m_folder.Write("sim/images/a.gif", std::string(200000, 'g'));
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& request : m_messages.Requests())
            texts.push_back(request.text);
        return texts;
    }

    TemporaryRegistry m_registry;
    TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
};

} // namespace

TEST_F(ReplicorImportTest, PacksEveryFileOfTheFolderIntoOneArchive)
{
    CReplicorImport importer;
    std::string archive;
    ASSERT_TRUE(importer.Import(m_folder / "sim", "replicor.zip", archive)) << testing::PrintToString(Texts());
    // No preview folder: the archive goes into the simulation folder, made after the list.
    EXPECT_EQ(archive, m_folder / "sim/replicor.zip");
    EXPECT_EQ(importer.m_strGuid, "{4C1B-77}");
    // "images" sorts before "index.htm" because "m" comes before "n", and its file takes that
    // place in the list.
    const std::vector<std::string> expected{"images/a.gif", "index.htm", "system.cfg", "system.rcf"};
    EXPECT_EQ(importer.m_files, expected);
    EXPECT_EQ(EntryNames(archive), expected);
    // Another program reads the archive and tests its checksums; the command must be present where
    // the tests run.
    EXPECT_EQ(std::system(("unzip -tq '" + archive + "' > /dev/null").c_str()), 0);
    EXPECT_TRUE(m_messages.Requests().empty());

    // With an existing preview folder the archive goes there.
    g_SettingsHtmlPreviewDirectory = m_folder.MakeFolder("preview") + "/";
    // Listing appends to m_files, so a new importer starts from an empty list: four files and
    // replicor.zip make the five expected below.
    CReplicorImport second;
    ASSERT_TRUE(second.Import(m_folder / "sim", "replicor.zip", archive));
    EXPECT_EQ(archive, m_folder / "preview/replicor.zip");
    // The first archive now lies in the folder and is packed like any other file.
    EXPECT_EQ(second.m_files.size(), 5u);
}

TEST_F(ReplicorImportTest, ArchiveInsideTheFolderIsNeverPackedIntoItself)
{
    // An archive left in the simulation folder by an earlier import, as by a failed course copy.
    std::string archive;
    ASSERT_TRUE(CReplicorImport().Import(m_folder / "sim", "replicor.zip", archive));
    ASSERT_EQ(archive, m_folder / "sim/replicor.zip");
    CReplicorImport again;
    ASSERT_TRUE(again.Import(m_folder / "sim", "replicor.zip", archive)) << testing::PrintToString(Texts());
    // replicor.zip is in the second run's m_files, but it stands at the new archive's place and is
    // recognised by device and inode, so no entry is made for it.
    EXPECT_EQ(EntryNames(archive), (std::vector<std::string>{"images/a.gif", "index.htm", "system.cfg", "system.rcf"}));
    uintmax_t folderSize = 0;
    for (const auto& entry : fs::recursive_directory_iterator(m_folder / "sim"))
        if (entry.is_regular_file())
            folderSize += entry.file_size();
    // folderSize includes the archive, so this holds exactly when the archive is smaller than all
    // the other files together.
    EXPECT_LT(fs::file_size(archive) * 2, folderSize);
    EXPECT_EQ(FilesUnder(m_folder / "sim"),
              (std::vector<std::string>{"images", "images/a.gif", "index.htm", "replicor.zip", "system.cfg", "system.rcf"}))
        << "nothing left over beside the archive";
}

// An archive that cannot take its place is reported, and nothing of it stays behind.
TEST_F(ReplicorImportTest, ArchiveThatCannotBeWrittenIsReported)
{
    struct Case {
        const char* name;
        std::string archiveName;
        std::string shown;
    };
    // 304 characters with the ending, above the 255 bytes that common file systems allow for one
    // name.
    const std::string tooLong = std::string(300, 'r') + ".zip";
    const Case cases[] = {
        {"a folder of that name", "replicor.zip", m_folder / "preview/replicor.zip"},
        {"a name longer than the file system takes", tooLong, m_folder / ("preview/" + tooLong)},
    };
    g_SettingsHtmlPreviewDirectory = m_folder.MakeFolder("preview");
    // A file cannot be renamed over a folder, so in the first case the name is valid but its place
    // cannot be taken.
    m_folder.MakeFolder("preview/replicor.zip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScopedMessageRecorder messages;
        std::string archive;
        EXPECT_FALSE(CReplicorImport().Import(m_folder / "sim", c.archiveName, archive));
        ASSERT_EQ(messages.Requests().size(), 1u);
        EXPECT_EQ(messages.Requests()[0].text, "Cannot write " + c.shown + ".");
        EXPECT_EQ(messages.Requests()[0].style, static_cast<UINT>(MB_OK));
        EXPECT_EQ(m_folder.Names("preview"), std::vector<std::string>{"replicor.zip"});
    }
}

// A listed file that is gone (or cannot be read) by the time it is packed is named, and the
// archive is not made.
TEST_F(ReplicorImportTest, FileThatCannotBeReadIsReported)
{
    CReplicorImport importer;
    // The list is set by hand in place of a listing. "index.htm" exists and is packed first, so
    // the failure meets an archive already begun; the check for out.zip shows that it never took
    // its place.
    importer.m_files = {"index.htm", "gone.htm"};
    EXPECT_FALSE(importer.PackSimulationZip(m_folder / "out.zip", m_folder / "sim"));
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].text, "Unable open file: " + m_folder / "sim/gone.htm" + "  (No such file or directory)");
    EXPECT_FALSE(fs::exists(m_folder / "out.zip"));
}

// The archive is written beside its place under a short name of its own: an archive name at the
// file system's limit is packed like any other.
TEST_F(ReplicorImportTest, ArchiveOfTheLongestNameIsPacked)
{
    for (const size_t length : {247u, 255u}) {
        SCOPED_TRACE(length);
        // The length counts the ending: for 255 the name is 251 times "r" plus the four characters
        // of ".zip".
        const std::string name = std::string(length - 4, 'r') + ".zip";
        std::string archive;
        ASSERT_TRUE(CReplicorImport().Import(m_folder / "sim", name, archive)) << testing::PrintToString(Texts());
        EXPECT_EQ(archive, m_folder / ("sim/" + name));
        EXPECT_EQ(EntryNames(archive), (std::vector<std::string>{"images/a.gif", "index.htm", "system.cfg", "system.rcf"}));
        EXPECT_EQ(m_folder.Names("sim"),
                  (std::vector<std::string>{"images", "index.htm", name, "system.cfg", "system.rcf"}));
        // Left in place, this archive would be listed and packed as an ordinary file in the next
        // round.
        fs::remove(archive);
    }
}

TEST_F(ReplicorImportTest, FoldersThatAreNoSimulationFailWithTheirMessage)
{
    struct Case {
        const char* name;
        const char* file;
        const char* content; // null: remove the file
        std::string message;
    };
    // Mismatched tags stop the parser itself. Blank text, a lower-case name and text inside a
    // child element load well but leave the GUID list empty, hence the other message.
    const Case cases[] = {
        {"no start page", "index.htm", nullptr, "Invalid Replicor Directory: " + m_folder / "sim"},
        {"no configuration", "system.cfg", nullptr, "Invalid Replicor Directory: " + m_folder / "sim"},
        {"description not well-formed", "system.rcf", "<simulation><GUID>x</simulation>",
         "RCF Parser: Error loading XML DOM document: " + m_folder / "sim/system.rcf."},
        {"empty GUID", "system.rcf", "<simulation><GUID>  \n </GUID></simulation>",
         "RCF Parser: Invalid Replicor file: " + m_folder / "sim/system.rcf"},
        {"no GUID", "system.rcf", "<simulation><guid>lower case</guid></simulation>",
         "RCF Parser: Invalid Replicor file: " + m_folder / "sim/system.rcf"},
        {"GUID only inside a child", "system.rcf", "<s><GUID><v>x</v></GUID></s>",
         "RCF Parser: Invalid Replicor file: " + m_folder / "sim/system.rcf"},
    };
    for (const Case& c : cases) {
        const std::string path = m_folder / ("sim/" + std::string(c.file));
        const std::string saved = TemporaryFolder::Read(path);
        if (c.content)
            m_folder.Write("sim/" + std::string(c.file), c.content);
        else
            fs::remove(path);
        // Without index.htm the broken description is never read.
        if (!c.content)
            m_folder.Write("sim/system.rcf", "not xml");
        platform::ScopedMessageRecorder messages;
        CReplicorImport importer;
        // The old value shows that Import empties its output even when it fails at the first
        // check.
        std::string archive = "stale";
        EXPECT_FALSE(importer.Import(m_folder / "sim", "replicor.zip", archive)) << c.name;
        EXPECT_EQ(archive, "") << c.name;
        ASSERT_EQ(messages.Requests().size(), 1u) << c.name;
        EXPECT_EQ(messages.Requests()[0].text, c.message) << c.name;
        EXPECT_EQ(messages.Requests()[0].style, static_cast<UINT>(MB_OK)) << c.name;
        EXPECT_FALSE(fs::exists(m_folder / "sim/replicor.zip")) << c.name;
        // Both files are put back, since a case that removes a file also overwrites the
        // description.
        m_folder.Write("sim/" + std::string(c.file), saved);
        m_folder.Write("sim/system.rcf", kRcf);
    }
}

TEST_F(ReplicorImportTest, ExternalEntitiesAreNeitherReadNorFetched)
{
    // The file exists, so its text stays out of the GUID because of how the document is parsed and
    // walked, not because there is nothing to read.
    m_folder.Write("secret.txt", "SECRET");
    const std::string rcf = "<?xml version=\"1.0\"?>\n"
                            "<!DOCTYPE s [<!ENTITY file SYSTEM \"file://" +
                            m_folder / "secret.txt" +
                            "\"><!ENTITY net SYSTEM \"http://127.0.0.1:9/x\">"
                            "<!ENTITY inner \"INNER\">]>\n"
                            "<s><GUID>g-&file;&net;&inner;-1</GUID></s>";
    m_folder.Write("sim/system.rcf", rcf);
    CReplicorImport importer;
    ASSERT_TRUE(importer.ParseRcfFile(m_folder / "sim/system.rcf"));
    EXPECT_EQ(importer.m_strGuid.find("SECRET"), std::string::npos);
    // The text nodes "g-" and "-1" remain. The three references between them are skipped, even the
    // one whose value stands in the document itself.
    EXPECT_EQ(importer.m_strGuid, "g--1");

    // An external DTD is not loaded either.
    m_folder.Write("sim/system.rcf", "<!DOCTYPE s SYSTEM \"http://127.0.0.1:9/s.dtd\"><s><GUID>d</GUID></s>");
    ASSERT_TRUE(importer.ParseRcfFile(m_folder / "sim/system.rcf"));
    EXPECT_EQ(importer.m_strGuid, "d");
}

TEST_F(ReplicorImportTest, LinksAreNotPackedAndBackslashNamesFail)
{
    // One link to a file and one to a folder: ListFiles must drop both before it asks whether an
    // entry is a folder or a file.
    fs::create_symlink(m_folder / "sim/index.htm", m_folder / "sim/link.htm");
    fs::create_directory_symlink("/etc", m_folder / "sim/etc");
    CReplicorImport importer;
    std::string archive;
    ASSERT_TRUE(importer.Import(m_folder / "sim", "replicor.zip", archive));
    EXPECT_EQ(EntryNames(archive).size(), 4u);

    // Here "\" is an ordinary character in a file name, so the listing takes the file as it is and
    // AddFileToZip is the one to refuse it.
    m_folder.Write("sim/odd\\name.htm", "x");
    // The first import's archive has to go, or the last check would find it.
    fs::remove(archive);
    platform::ScopedMessageRecorder messages;
    CReplicorImport odd;
    EXPECT_FALSE(odd.Import(m_folder / "sim", "replicor.zip", archive));
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].text, "Unable open file in zip: odd\\name.htm");
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(ReplicorImportTest, SystemCfgValuesMatchNamesInAnyCase)
{
    const std::string cfg = m_folder.Write("system.cfg", "[SystemConfig]\r\n"
                                                         "LinkAuto=start.htm\r\n"
                                                         "link =ignored.htm\r\n"
                                                         "script=run.js=now\r\n"
                                                         "linkselftest=self.htm\r\n"
                                                         "linkassessment=test.htm\r\n"
                                                         "no equals here\r\n"
                                                         "SCRIPT= later.js \n");
    CReplicorImport importer;
    ASSERT_TRUE(importer.ReadSystemCfg(cfg));
    EXPECT_EQ(importer.m_strLinkAuto, "start.htm");
    // The key in the file is "link " with a blank, which is not "link".
    EXPECT_EQ(importer.m_strLink, "");
    // The later line replaces "run.js=now", although its key is in capitals. The blanks around the
    // value stay; only the line end is cut.
    EXPECT_EQ(importer.m_strScript, " later.js ");
    EXPECT_EQ(importer.m_strLinkSelfTest, "self.htm");
    EXPECT_EQ(importer.m_strLinkAssessment, "test.htm");

    EXPECT_FALSE(importer.ReadSystemCfg(m_folder / "missing.cfg"));
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].text,
              "Unable open file: " + m_folder / "missing.cfg" + "  (No such file or directory)");

    const std::string rcf = m_folder.Write("c.rcf", "<r><container_element>a.htm</container_element>"
                                                    "<container_element>b/c.gif</container_element></r>");
    ASSERT_TRUE(importer.ParseContainerElements(rcf));
    EXPECT_EQ(importer.m_files, (std::vector<std::string>{"a.htm", "b/c.gif"}));
}

TEST_F(ReplicorImportTest, UnpackingWritesTheEntriesAndListsThem)
{
    const std::string archive = m_folder / "sim.zip";
    // "images/" is a folder entry, and the name with "\" must land in that same folder.
    // "x/y/z.txt" comes without folder entries, so both its folders are made on the way.
    WriteZip(archive, {{"index.htm", "<html>"}, {"images/", ""}, {"images\\a.gif", "GIF"}, {"x/y/z.txt", "z"}});
    g_simulationFiles.clear();
    CReplicorImport importer;
    ASSERT_TRUE(importer.UnpackSimulationZip(archive, m_folder / "out/sim"));
    EXPECT_EQ(FilesUnder(m_folder / "out/sim"),
              (std::vector<std::string>{"images", "images/a.gif", "index.htm", "x", "x/y", "x/y/z.txt"}));
    EXPECT_EQ(TemporaryFolder::Read(m_folder / "out/sim/images/a.gif"), "GIF");
    // Four entries give three files: a folder entry adds nothing to this list.
    EXPECT_EQ(g_simulationFiles.size(), 3u);
    // Recorded paths start with the resolved target, which differs from the given one when the
    // temporary folder is reached through a link.
    EXPECT_EQ(g_simulationFiles.front(), fs::weakly_canonical(m_folder / "out/sim").string() + "/index.htm");
    EXPECT_TRUE(g_createdFolders.count(m_folder / "out/sim"));
    EXPECT_FALSE(importer.UnpackSimulationZip(m_folder / "missing.zip", m_folder / "out/none"));
    g_simulationFiles.clear();
}

// An entry whose compressed data ends before the size the archive gives it: the unpacking
// fails instead of leaving the cut file as the simulation's.
TEST_F(ReplicorImportTest, EntryShorterThanItsSizeFailsTheUnpacking)
{
    const std::string archive = m_folder / "cut.zip";
    ASSERT_TRUE(WriteZipWithCutEntry(archive, "index.htm", "<html>cut</html>", 1000));
    // ExtractZip does not make its target folder, so the test makes it beforehand.
    EXPECT_FALSE(ExtractZip(archive, m_folder.MakeFolder("out")));
}

// Each parameter is an entry name and the path SafeEntryPath must give for it; "" as the path
// means that the name must be refused.
class HostileEntryName : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(HostileEntryName, StaysInsideTheTargetOrIsRefused)
{
    const auto& [name, expected] = GetParam();
    EXPECT_EQ(SafeEntryPath(name), expected) << name;
    if (*expected)
        return;
    // Unpacked for real: the archive fails and nothing lands outside the target.
    TemporaryFolder folder;
    platform::ScopedMessageRecorder messages;
    const std::string archive = folder / "evil.zip";
    WriteZip(archive, {{name, "pwned"}});
    const std::string target = folder.MakeFolder("a/b/target");
    fs::create_directory_symlink(folder / "a", target + "/up");
    EXPECT_FALSE(ExtractZip(archive, target)) << name;
    // The link is listed but not entered. Comparing the whole temporary folder, not just the
    // target, shows a file written anywhere in it.
    EXPECT_EQ(FilesUnder(folder.Path()), (std::vector<std::string>{"a", "a/b", "a/b/target", "a/b/target/up", "evil.zip"}))
        << name;
}

// The refused names cover climbing and absolute paths with both separators, drives, and empty or
// "." parts. "up/x" passes, since nothing in the name itself leads out; only ExtractZipEntry can
// see that "up" is a link on the disk.
INSTANTIATE_TEST_SUITE_P(
    Names, HostileEntryName,
    ::testing::Values(std::pair{"index.htm", "index.htm"}, std::pair{"images\\a.gif", "images/a.gif"},
                      std::pair{"images/", "images/"}, std::pair{"../x", ""}, std::pair{"..\\x", ""},
                      std::pair{"/etc/x", ""}, std::pair{"\\etc\\x", ""}, std::pair{"C:\\x", ""},
                      std::pair{"c:x", ""}, std::pair{"a/../../x", ""}, std::pair{"a//x", ""},
                      std::pair{"./x", ""}, std::pair{"", ""}, std::pair{"up/x", "up/x"}));

TEST(SimulationArchive, ALinkInsideTheTargetDoesNotLeadOut)
{
    TemporaryFolder folder;
    const std::string archive = folder / "evil.zip";
    WriteZip(archive, {{"up/x", "pwned"}});
    const std::string target = folder.MakeFolder("target");
    const std::string outside = folder.MakeFolder("outside");
    fs::create_directory_symlink(outside, target + "/up");
    // lstat finds a link where a folder is needed, so the entry is refused before a file is opened
    // and the outside folder stays empty.
    EXPECT_FALSE(ExtractZip(archive, target));
    EXPECT_TRUE(fs::is_empty(outside));
}
