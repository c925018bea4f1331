/*
 * Checks how a course document opens, saves, titles and closes its course, using real files in
 * temporary folders. The saving tests share a fixture that writes a one-page course, opens it and
 * keeps its bytes, so later checks can compare the disk with that first state. Messages go to a
 * recorder instead of a window, which lets a test compare their exact text and number. The user's
 * trash is redirected through the environment, so a recycled file can be found and read back.
 */
#include "app/KestrinDoc.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "app/CourseWriting.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/AFileReader.h"
#include "storage/ProgramSettings.h"

using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, just as an empty file does.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file closed before the caller goes on. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns bare names, sorted because a directory is listed in no fixed order and the tests compare
// whole lists.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code a missing folder gives an empty list instead of an exception; the trash
    // folder need not exist when nothing was recycled.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets TechSupport/UseRecycleBin for one test.
class ScopedRecycleBinSetting {
public:
    // The setting is global to the process. The initializer saves the old value before the body
    // overwrites it, and the destructor puts it back even when an assertion leaves the test early.
    explicit ScopedRecycleBinSetting(int value) : m_previous(g_TechSupportUseRecycleBin.m_nValue)
    {
        g_TechSupportUseRecycleBin.m_nValue = value;
    }
    ~ScopedRecycleBinSetting() { g_TechSupportUseRecycleBin.m_nValue = m_previous; }
    // A copy would restore the setting a second time, at the end of its own life.
    ScopedRecycleBinSetting(const ScopedRecycleBinSetting&) = delete;
    ScopedRecycleBinSetting& operator=(const ScopedRecycleBinSetting&) = delete;

private:
    int m_previous;
};

// A course opened in a document, with the user's trash in a folder of the test.
class DocumentSaveTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes the test body be skipped, so the tests can rely on an open
    // document. The bytes are kept after opening, so they are the state from which a save starts.
    void SetUp() override
    {
        CoursePlan plan;
        plan.books.push_back({"A.NAV", 1, "A", {{"one"}}});
        ASSERT_TRUE(WriteCourseFile(m_course, plan));
        ASSERT_TRUE(m_document.OnOpenDocument(m_course));
        m_original = ReadBytes(m_course);
    }
    // Runs before the members are destroyed, so the document is closed while its folder and the
    // test registry still exist.
    void TearDown() override { m_document.OnCloseDocument(); }
    // Gives the contents rather than the names of the recycled files, so a test need not know what
    // name a file gets in the trash.
    std::vector<std::string> TrashedContents()
    {
        std::vector<std::string> contents;
        for (const std::string& name : FolderEntries(m_data / "Trash/files"))
            contents.push_back(ReadBytes(m_data / ("Trash/files/" + name)));
        return contents;
    }

    // The order of these members matters: the environment needs the path of m_data, and m_course
    // needs m_folder. The document comes last, so it is destroyed first, while everything it may
    // use is still alive.
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    TemporaryFolder m_data;
    ScopedEnvironment m_trashHome{"XDG_DATA_HOME", m_data.Path()};
    std::string m_course = m_folder / "Safety.aqc";
    std::string m_original;
    CKestrinDoc m_document;
};

TEST_F(DocumentSaveTest, SaveCopiesTheCourseAndRecyclesTheFileItReplaces)
{
    ScopedRecycleBinSetting recycle(1);
    // The bytes differ from the course's, so the file found in the trash can only be the one that
    // was replaced.
    WriteBytes(m_folder / "Copy.aqc", "the older copy");
    EXPECT_TRUE(m_document.OnSaveDocument(m_folder / "Copy.aqc"));
    EXPECT_EQ(ReadBytes(m_folder / "Copy.aqc"), m_original);
    EXPECT_EQ(TrashedContents(), std::vector<std::string>{"the older copy"});
    // Listing the whole folder also shows that the save left no working file beside the two
    // courses.
    EXPECT_EQ(FolderEntries(m_folder.Path()), (std::vector<std::string>{"Copy.aqc", "Safety.aqc"}));
    EXPECT_EQ(m_document.GetTitle(), "Copy");
    EXPECT_EQ(m_document.m_bSavedOnce, 1);
    EXPECT_TRUE(m_messages.Requests().empty());

    // Another extension becomes "AQC"; the course saved onto itself stays whole.
    EXPECT_TRUE(m_document.OnSaveDocument(m_folder / "Other.dat"));
    EXPECT_EQ(ReadBytes(m_folder / "Other.AQC"), m_original);
    EXPECT_TRUE(m_document.OnSaveDocument(m_course));
    // Source and destination are one file here; a save that emptied its destination before reading
    // would leave nothing to copy.
    EXPECT_EQ(ReadBytes(m_course), m_original);
    EXPECT_TRUE(m_messages.Requests().empty());
}

// The text "copy" in messages marks the one message that names the temporary paths. Those are
// known only while the test runs, so the body builds that message itself.
struct FailedSaveCase {
    const char* name;
    int useRecycleBin;
    std::vector<std::string> messages;
};

// The fixture derives from the plain test class, so the parameter interface is added beside it to
// make it usable with TEST_P.
class FailedSaveTest : public DocumentSaveTest, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSaveTest, NeverLosesTheCourseOrTheFileInTheWay)
{
    ScopedRecycleBinSetting recycle(GetParam().useRecycleBin);
    // A folder where the saved file should go: nothing can replace it.
    const std::string blocked = m_folder / "Blocked.aqc";
    std::filesystem::create_directory(blocked);
    // The file makes the folder non-empty and later shows that its content was left alone.
    WriteBytes(blocked + "/inside.txt", "kept");
    EXPECT_FALSE(m_document.OnSaveDocument(blocked));
    std::vector<std::string> expected;
    // With the recycle bin both texts are taken as they stand; without it the single "copy"
    // becomes "Cannot copy", the course's path, "to" and the blocked path.
    for (const std::string& text : GetParam().messages)
        expected.push_back(text == "copy" ? "Cannot copy " + m_course + " to " + blocked + "." : text);
    EXPECT_EQ(m_messages.Texts(), expected);
    EXPECT_EQ(ReadBytes(m_course), m_original);
    EXPECT_EQ(ReadBytes(blocked + "/inside.txt"), "kept");
    EXPECT_EQ(FolderEntries(m_folder.Path()), (std::vector<std::string>{"Blocked.aqc", "Safety.aqc"}));
    EXPECT_TRUE(TrashedContents().empty());
}

// The last argument names each run after its case. Test names may hold no spaces, so the case
// names are single words.
INSTANTIATE_TEST_SUITE_P(
    Settings, FailedSaveTest,
    ::testing::Values(FailedSaveCase{"WithRecycleBin", 1, {"Cannot move old AQC to recycle bin.", "Cannot save file."}},
                      FailedSaveCase{"WithoutRecycleBin", 0, {"copy"}}),
    [](const ::testing::TestParamInfo<FailedSaveCase>& param) { return std::string(param.param.name); });

TEST(KestrinDoc, MissingFileIsReportedWithItsPath)
{
    platform::ScopedMessageRecorder messages;
    CKestrinDoc document;
    EXPECT_FALSE(document.OnOpenDocument("/missing.aqc"));
    // ASSERT rather than EXPECT, because the next line reads the first element.
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].text, "File Not Found.\n/missing.aqc");
    EXPECT_FALSE(document.m_pmtFile.IsOpen());
    // The message shows the name's letters.
    EXPECT_FALSE(document.OnOpenDocument("/missing/Caf\xC3\xA9.aqc"));
    // The recorder still holds the first message, so the second failure is found at index 1. In it
    // the two bytes C3 A9 of the path have become the single byte E9.
    ASSERT_EQ(messages.Requests().size(), 2u);
    EXPECT_EQ(messages.Requests()[1].text, "File Not Found.\n/missing/Caf\xE9.aqc");
}

TEST(KestrinDoc, ACoursePathThatCannotBeOpenedSaysWhy)
{
    corvanta::testing::TemporaryFolder folder;
    // The name is the disk's UTF-8; the message shows its letters.
    const std::string path = folder / "Kurs f\xC3\xBCr.aqc";
    const std::string shown = folder.Path() + "/Kurs f\xFCr.aqc";
    const struct {
        const char* name;
        // Each function runs inside the loop, once the path has been cleared, so the three kinds
        // of obstacle can share one path.
        std::function<void()> make;
        std::string why;
    } cases[] = {
        {"folder", [&] { std::filesystem::create_directory(path); }, "it is a folder"},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "it is not a file"},
        {"link to itself", [&] { std::filesystem::create_symlink(path, path); }, "Too many levels of symbolic links"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Clears what the round before left. In the first round there is nothing to remove, which
        // is no error.
        std::filesystem::remove(path);
        k.make();
        platform::ScopedMessageRecorder messages;
        CKestrinDoc document;
        // A blocking open of a pipe for reading waits for a writer, so the pipe case would hang
        // instead of failing if the kind of file were not noticed first.
        EXPECT_FALSE(document.OnOpenDocument(path));
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Cannot open " + shown + ": " + k.why + "."});
        EXPECT_FALSE(document.m_pmtFile.IsOpen());
    }
}

TEST(KestrinDoc, CourseFarDownTheDiskOpens)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    TemporaryFolder folder;
    // Each folder name stays below the common limit of 255 bytes for one name, while the path as a
    // whole passes 400: 200 + 1 + 200 + 11, plus the temporary folder.
    const std::string deep = folder.MakeFolder(std::string(200, 'd') + "/" + std::string(200, 'e')) + "/Safety.aqc";
    CoursePlan plan;
    plan.books.push_back({"A.NAV", 1, "A", {{"one"}}});
    ASSERT_TRUE(WriteCourseFile(deep, plan));
    CKestrinDoc document;
    EXPECT_TRUE(document.OnOpenDocument(deep));
    EXPECT_TRUE(document.m_pmtFile.IsOpen());
    EXPECT_TRUE(messages.Requests().empty());
    document.OnCloseDocument();
}

TEST(KestrinDoc, ExecutablePathsNeverEnterTheRecentFiles)
{
    CKestrinDoc document;
    document.SetPathName("/courses/Player.EXE");
    document.SetPathName("/courses/player.exe");
    // The program itself, opened for the course it carries, has no such ending here.
    std::string program;
    ASSERT_TRUE(GetModuleExePath(program));
    document.SetPathName(program);
    EXPECT_TRUE(document.m_recentFiles.empty());
    document.SetPathName("/courses/Safety.aqc");
    // The exact list proves both sides: a course path is entered, and the three program paths
    // before it left nothing.
    EXPECT_EQ(document.m_recentFiles, std::vector<std::string>{"/courses/Safety.aqc"});
    EXPECT_EQ(document.GetTitle(), "Safety");
}

// The file's name keeps its bytes; the title shows its letters, in the program's own text, for
// a name in UTF-8 and for one in Latin-1 alike.
TEST(KestrinDoc, TitleShowsTheLettersOfTheFileName)
{
    // The first path holds the letter as UTF-8, the second as the single byte E9, which is not
    // valid UTF-8 by itself. Both must end in the same title.
    for (const char* path : {"/courses/Caf\xC3\xA9.aqc", "/courses/Caf\xE9.aqc"}) {
        CKestrinDoc document;
        document.SetPathName(path);
        EXPECT_EQ(document.GetPathName(), path);
        EXPECT_EQ(document.GetTitle(), "Caf\xE9") << path;
        EXPECT_EQ(document.GetDisplayName(), "Caf\xE9") << path;
        // The shown title is UTF-8, so the letter has two bytes here and one in GetTitle.
        EXPECT_EQ(document.GetShownTitle(), "Caf\xC3\xA9") << path;
    }
    // A name beyond the program's letters keeps them where it is shown.
    CKestrinDoc document;
    // Three Cyrillic letters, which Latin-1 cannot hold; the check is therefore on the shown title
    // alone.
    document.SetPathName("/courses/\xD0\xA2\xD1\x83\xD1\x80.aqc");
    document.SetTitleSuffix("Welcome");
    EXPECT_EQ(document.GetShownTitle(), "\xD0\xA2\xD1\x83\xD1\x80 - Welcome");
}

TEST(KestrinDoc, RootFolderIsRefusedAndOtherFoldersAreNot)
{
    EXPECT_TRUE(IsInRootFolder("/course.aqc"));
    EXPECT_FALSE(IsInRootFolder("/courses/course.aqc"));
}

TEST(KestrinDoc, OpensACourseAndTitlesItWithoutEverMarkingItModified)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    corvanta::testing::TemporaryFolder folder;
    CoursePlan plan;
    plan.books.push_back({"A.NAV", 1, "A", {{"one"}}});
    ASSERT_TRUE(WriteCourseFile(folder / "Safety.aqc", plan));
    CKestrinDoc document;
    ASSERT_TRUE(document.OnOpenDocument(folder / "Safety.aqc"));
    EXPECT_EQ(document.GetTitle(), "Safety");
    // Set on purpose: the close below must succeed without a message even after a caller has
    // marked the document.
    document.SetModifiedFlag(1);
    document.SetTitleSuffix("Page one");
    EXPECT_EQ(document.GetTitle(), "Safety - Page one");
    EXPECT_EQ(document.GetReportGroup(0), "Main");
    // Indexes past the end and below zero give an empty name.
    EXPECT_EQ(document.GetReportGroup(1), "");
    EXPECT_EQ(document.GetReportGroup(-1), "");
    // Closing never asks to save.
    EXPECT_TRUE(document.CanCloseFrame());
    EXPECT_TRUE(messages.Requests().empty());
    document.OnCloseDocument();
    EXPECT_FALSE(document.m_pmtFile.IsOpen());
}

} // namespace
