#include "storage/PmtDirectory.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>

#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/PrinterDC.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"

using corvanta::testing::AddInternalFile;
using corvanta::testing::BytesOf;
using corvanta::testing::MakeContainer;
using corvanta::testing::ReadInternalFile;
using corvanta::testing::ReadWholeFile;
using corvanta::testing::WriteWholeFile;

namespace {

class PmtDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(MakeContainer(m_container, m_path, 64, 256, 512)); }
    void TearDown() override { m_container.Close(); }

    std::vector<std::string> Names(const CPmtDirectory& directory) const
    {
        std::vector<std::string> names;
        for (const PmtDirectoryRow& row : directory.Rows())
            names.push_back(row.name);
        return names;
    }
    int RowOf(const CPmtDirectory& directory, const std::string& name) const
    {
        for (size_t i = 0; i < directory.Rows().size(); ++i)
            if (directory.Rows()[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    corvanta::testing::TemporaryRegistry m_registry;
    corvanta::testing::TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
    platform::ScopedFileDialogRecorder m_dialogs;
    std::string m_path = m_folder / "course.aqc";
    CPmtFile m_container;
};

} // namespace

TEST_F(PmtDirectoryTest, RowsFiguresAndListing)
{
    ASSERT_TRUE(AddInternalFile(m_container, "logo.jpg", BytesOf("12345")));
    ASSERT_TRUE(AddInternalFile(m_container, "PAGE1.PG", std::vector<uint8_t>(100, 'p')));
    CPmtDirectory directory(&m_container);
    directory.Fill();
    ASSERT_EQ(Names(directory), (std::vector<std::string>{"logo.jpg", "PAGE1.PG"}));
    const PmtDirectoryRow& logo = directory.Rows()[0];
    EXPECT_EQ(logo.size, "5");
    EXPECT_EQ(logo.time.size(), 19u); // "%Y-%m-%d %H:%M:%S"
    EXPECT_EQ(directory.Rows()[1].data, 1);
    EXPECT_EQ(PmtDirectoryRowText(logo), "logo.jpg\b5\b" + logo.time);
    EXPECT_EQ(PmtListingLine(1, logo), "   1          5   logo.jpg");
    EXPECT_EQ(FormatPmtFileTime(-1), "");
    EXPECT_EQ(FormatPmtFileTime(0), "");

    const std::vector<std::string> figures = PmtContainerFigures(m_container);
    ASSERT_EQ(figures.size(), 8u);
    EXPECT_EQ(figures[0], "version                   11");
    EXPECT_EQ(figures[2], "max page count            64");
    EXPECT_EQ(figures[4], "sector size              512");
    EXPECT_EQ(figures[7].substr(0, 19), "Unused Dir Entries ");

    m_dialogs.QueueAnswer(m_folder / "listing.txt");
    ASSERT_TRUE(directory.SaveListing());
    const std::vector<uint8_t> bytes = ReadWholeFile(m_folder / "listing.txt");
    const std::string text(bytes.begin(), bytes.end());
    std::string expected;
    for (const std::string& figure : figures)
        expected += figure + "\r\n";
    expected += std::string(54, '-') + "\r\n" + "   1          5   logo.jpg\r\n" + "   2        100   PAGE1.PG\r\n";
    EXPECT_EQ(text, expected);

    // A listing that was not written is reported, by the letters of its name, whether the file
    // could not be made or did not take the bytes (a name leading to a device always full).
    std::filesystem::create_symlink("/dev/full", m_folder / "full.txt");
    const struct {
        std::string chosen, shown;
    } failures[] = {{m_folder / "full.txt", m_folder / "full.txt"},
                    {m_folder / "Caf\xC3\xA9/list.txt", m_folder / "Caf\xE9/list.txt"}};
    for (const auto& failure : failures) {
        m_messages.Clear();
        m_dialogs.QueueAnswer(failure.chosen);
        EXPECT_FALSE(directory.SaveListing());
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Cannot write " + failure.shown + "."});
    }
}

TEST_F(PmtDirectoryTest, CapacityOfALargeContainer)
{
    struct Case {
        int sectors, sectorSize;
        const char* text;
    };
    // The second is past 32 bits, and past what a double holds exactly would be no better.
    for (const Case& c : {Case{8192, 2048, "16777216 bytes"}, Case{65536, 2097151, "137438887936 bytes"}}) {
        const std::string path = m_folder / ("large" + std::to_string(c.sectors) + ".aqc");
        ASSERT_TRUE(CPmtFile::CreateEmpty(path, 16, c.sectors, c.sectorSize));
        CPmtFile large;
        ASSERT_TRUE(large.Open(path, FALSE) && large.LoadTables());
        EXPECT_EQ(PmtCapacityText(large), c.text);
    }
}

TEST_F(PmtDirectoryTest, SortingComparesTheColumnsText)
{
    ASSERT_TRUE(AddInternalFile(m_container, "b.txt", std::vector<uint8_t>(20, 'x')));
    ASSERT_TRUE(AddInternalFile(m_container, "A.txt", std::vector<uint8_t>(100, 'x')));
    ASSERT_TRUE(AddInternalFile(m_container, "c.txt", std::vector<uint8_t>(3, 'x')));
    CPmtDirectory directory(&m_container);
    directory.Fill();
    directory.Sort(1);
    EXPECT_EQ(Names(directory), (std::vector<std::string>{"A.txt", "b.txt", "c.txt"})); // "100" < "20" < "3"
    directory.Sort(0);
    EXPECT_EQ(Names(directory), (std::vector<std::string>{"A.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(directory.Rows()[0].data, 1); // the position when the list was filled
}

TEST_F(PmtDirectoryTest, UpdateAllRefreshesOnlyPlainFilesFromTheCoursesFolder)
{
    // The course lies in a folder of its own; a name reaching out of it is never read.
    CPmtFile course;
    const std::string folder = m_folder / "course";
    m_folder.Write("outside.txt", "must not be read");
    m_folder.MakeFolder("course");
    ASSERT_TRUE(MakeContainer(course, folder + "/course.aqc", 64, 256, 512));
    for (const char* name : {"NAV.LST", "PAGE1.PG", "logo.jpg", "COURSESETTINGS.CFG"}) {
        ASSERT_TRUE(AddInternalFile(course, name, BytesOf("old")));
        m_folder.Write(std::string("course/") + name, "new from disk");
    }
    ASSERT_TRUE(AddInternalFile(course, "..\\outside.txt", BytesOf("old")));
    ASSERT_TRUE(AddInternalFile(course, m_folder / "outside.txt", BytesOf("old")));
    CPmtDirectory directory(&course);
    directory.Fill();
    EXPECT_EQ(directory.UpdateAll(), 1);
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Update Complete"});
    EXPECT_EQ(ReadInternalFile(course, "logo.jpg"), BytesOf("new from disk"));
    for (const std::string& kept : {std::string("NAV.LST"), std::string("PAGE1.PG"), std::string("COURSESETTINGS.CFG"),
                                    std::string("..\\outside.txt"), m_folder / "outside.txt"})
        EXPECT_EQ(ReadInternalFile(course, kept), BytesOf("old")) << kept;

    // A disk file that is not there leaves the internal file alone.
    std::remove((folder + "/logo.jpg").c_str());
    EXPECT_FALSE(directory.Update(RowOf(directory, "logo.jpg")));
    EXPECT_EQ(ReadInternalFile(course, "logo.jpg"), BytesOf("new from disk"));
    course.Close();
    EXPECT_FALSE(IsRefreshedFromDisk("main.nav"));
    EXPECT_FALSE(IsRefreshedFromDisk("Index.idx"));
    EXPECT_TRUE(IsRefreshedFromDisk("intro.wav"));
}

// A pipe beside the course with an internal file's name is no file to refresh from: Update and
// Update All pass it by at once, leaving the internal file.
TEST_F(PmtDirectoryTest, UpdatePassesAPipeByWithoutWaiting)
{
    CPmtFile course;
    m_folder.MakeFolder("course");
    const std::string folder = m_folder / "course";
    ASSERT_TRUE(MakeContainer(course, folder + "/course.aqc", 64, 256, 512));
    ASSERT_TRUE(AddInternalFile(course, "logo.jpg", BytesOf("old")));
    const std::string pipe = folder + "/logo.jpg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    CPmtDirectory directory(&course);
    directory.Fill();
    auto updated = std::async(std::launch::async, [&] { return directory.Update(0) ? 1 : directory.UpdateAll(); });
    if (updated.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Give the waiting open its writer, so that the test ends.
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        ADD_FAILURE() << "Update waited for the pipe";
        updated.wait();
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_EQ(updated.get(), 0);
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Update Complete"});
    EXPECT_EQ(ReadInternalFile(course, "logo.jpg"), BytesOf("old"));
    course.Close();
}

// Copy never writes over the course it copies, whatever name or link the course was opened by.
TEST_F(PmtDirectoryTest, CopyRefusesToWriteOverTheCourseItself)
{
    struct Case {
        const char* name;
        const char* opened; // the path the course is opened by, in its folder
        void (*make)(const std::string& folder);
    };
    const Case cases[] = {
        {"named COPY.AQC", "COPY.AQC", [](const std::string&) {}},
        {"through a link", "course.aqc",
         [](const std::string& folder) { ASSERT_EQ(::symlink("COPY.AQC", (folder + "/course.aqc").c_str()), 0); }},
        {"through a second name", "course.aqc",
         [](const std::string& folder) {
             ASSERT_EQ(::link((folder + "/COPY.AQC").c_str(), (folder + "/course.aqc").c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = m_folder.MakeFolder(std::string("copy-") + std::to_string(&c - cases));
        CPmtFile course;
        ASSERT_TRUE(MakeContainer(course, folder + "/COPY.AQC", 64, 256, 512));
        ASSERT_TRUE(AddInternalFile(course, "keep.txt", BytesOf("kept")));
        course.Close();
        c.make(folder);
        ASSERT_TRUE(course.Open(folder + "/" + c.opened, TRUE) && course.LoadTables());
        m_messages.Clear();
        CPmtDirectory directory(&course);
        EXPECT_FALSE(directory.Copy());
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Cannot create file: " + folder + "/COPY.AQC"});
        EXPECT_EQ(ReadInternalFile(course, "keep.txt"), BytesOf("kept"));
        course.Close();
        CPmtFile reopened;
        ASSERT_TRUE(reopened.Open(folder + "/COPY.AQC", FALSE) && reopened.LoadTables());
        EXPECT_EQ(ReadInternalFile(reopened, "keep.txt"), BytesOf("kept"));
    }

    // A pipe of the copy's name is no file to write the copy to: refused at once, where the
    // tables of a course of many sectors would fill it and wait for a reader for ever.
    {
        const std::string folder = m_folder.MakeFolder("copy-pipe");
        CPmtFile course;
        ASSERT_TRUE(MakeContainer(course, folder + "/course.aqc", 64, 32768, 512));
        ASSERT_EQ(::mkfifo((folder + "/COPY.AQC").c_str(), 0600), 0);
        m_messages.Clear();
        CPmtDirectory directory(&course);
        auto copied = std::async(std::launch::async, [&] { return directory.Copy(); });
        if (copied.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Read the pipe empty, so that the test ends.
            ADD_FAILURE() << "Copy waited on the pipe";
            const int reader = ::open((folder + "/COPY.AQC").c_str(), O_RDONLY | O_NONBLOCK);
            char sink[65536];
            while (copied.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
                while (::read(reader, sink, sizeof sink) > 0) {
                }
            ::close(reader);
        }
        EXPECT_FALSE(copied.get());
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Cannot create file: " + folder + "/COPY.AQC"});
        course.Close();
    }

    // Beside a course of another name, the copy is made.
    ASSERT_TRUE(AddInternalFile(m_container, "keep.txt", BytesOf("kept")));
    CPmtDirectory directory(&m_container);
    EXPECT_TRUE(directory.Copy());
    CPmtFile copy;
    ASSERT_TRUE(copy.Open(m_folder / "COPY.AQC", FALSE) && copy.LoadTables());
    EXPECT_EQ(ReadInternalFile(copy, "keep.txt"), BytesOf("kept"));
}

// The copy is made beside its name and takes the name only when whole: a copy that fails
// leaves an earlier copy as it was, and nothing of its own behind.
TEST_F(PmtDirectoryTest, CopyThatFailsKeepsTheEarlierCopy)
{
    const std::string folder = m_folder.MakeFolder("cut");
    {
        CPmtFile earlier;
        ASSERT_TRUE(MakeContainer(earlier, folder + "/COPY.AQC", 64, 256, 512));
        ASSERT_TRUE(AddInternalFile(earlier, "earlier.txt", BytesOf("earlier")));
        ASSERT_TRUE(earlier.Close());
    }
    const std::vector<uint8_t> before = ReadWholeFile(folder + "/COPY.AQC");
    corvanta::testing::MakeCutContainer(folder + "/course.aqc");
    CPmtFile cut;
    ASSERT_TRUE(cut.Open(folder + "/course.aqc", FALSE) && cut.LoadTables());
    CPmtDirectory directory(&cut);
    EXPECT_FALSE(directory.Copy());
    cut.Close();
    EXPECT_EQ(ReadWholeFile(folder + "/COPY.AQC"), before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"COPY.AQC", "course.aqc"}));
}

TEST_F(PmtDirectoryTest, ReplaceKeepsTheFileType)
{
    ASSERT_TRUE(AddInternalFile(m_container, "INTRO.WAV", BytesOf("old")));
    WriteWholeFile(m_folder / "other.mp3", BytesOf("mp3"));
    WriteWholeFile(m_folder / "other.wav", BytesOf("new wave"));
    CPmtDirectory directory(&m_container);
    directory.Fill();
    m_dialogs.QueueAnswer(m_folder / "other.mp3");
    EXPECT_FALSE(directory.Replace(0));
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"The files must be of the same type."});
    ASSERT_EQ(m_dialogs.Requests().size(), 1u);
    EXPECT_EQ(m_dialogs.Requests()[0].initialPath, "*.WAV");
    EXPECT_EQ(ReadInternalFile(m_container, "INTRO.WAV"), BytesOf("old"));

    // A chosen file that cannot be opened leaves the internal file in place.
    m_dialogs.QueueAnswer(m_folder / "missing.wav");
    EXPECT_FALSE(directory.Replace(0));
    EXPECT_EQ(ReadInternalFile(m_container, "INTRO.WAV"), BytesOf("old"));

    m_dialogs.QueueAnswer(m_folder / "other.wav");
    EXPECT_TRUE(directory.Replace(0));
    EXPECT_EQ(ReadInternalFile(m_container, "INTRO.WAV"), BytesOf("new wave"));
}

// A replacement takes the room of the file it replaces, but only once it is known to fit
// there: one that does not fit leaves the author the file they had.
TEST_F(PmtDirectoryTest, ReplacementThatDoesNotFitKeepsTheFile)
{
    const std::vector<uint8_t> old(10 * 512, 'o');
    ASSERT_TRUE(AddInternalFile(m_container, "INTRO.WAV", old));
    const std::vector<uint8_t> rest(m_container.CountFreeSectors() * size_t{512}, 'r');
    ASSERT_TRUE(AddInternalFile(m_container, "REST.BIN", rest));
    ASSERT_EQ(m_container.CountFreeSectors(), 0u);
    WriteWholeFile(m_folder / "larger.wav", std::vector<uint8_t>(old.size() + 1, 'l'));
    WriteWholeFile(m_folder / "INTRO.WAV", std::vector<uint8_t>(old.size() + 1, 'u'));
    const std::vector<uint8_t> same(old.size(), 'n');
    WriteWholeFile(m_folder / "same.wav", same);
    CPmtDirectory directory(&m_container);
    directory.Fill();
    ASSERT_EQ(directory.Rows()[0].name, "INTRO.WAV");

    m_dialogs.QueueAnswer(m_folder / "larger.wav");
    EXPECT_FALSE(directory.Replace(0));
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"File is Full"});
    EXPECT_EQ(ReadInternalFile(m_container, "INTRO.WAV"), old);
    m_messages.Clear();
    EXPECT_FALSE(directory.Update(0));
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"File is Full"});
    EXPECT_EQ(ReadInternalFile(m_container, "INTRO.WAV"), old);
    EXPECT_EQ(ReadInternalFile(m_container, "REST.BIN"), rest);

    // One that fits in the room the old file leaves replaces it.
    m_messages.Clear();
    m_dialogs.QueueAnswer(m_folder / "same.wav");
    EXPECT_TRUE(directory.Replace(0));
    EXPECT_TRUE(m_messages.Texts().empty());
    EXPECT_EQ(ReadInternalFile(m_container, "INTRO.WAV"), same);
}

// A file cut short by a cut of the course file is not saved as if it were whole.
TEST_F(PmtDirectoryTest, SaveFileOfAFileCutShortFails)
{
    const std::string path = m_folder / "cut.aqc";
    corvanta::testing::MakeCutContainer(path);
    CPmtFile cut;
    ASSERT_TRUE(cut.Open(path, FALSE) && cut.LoadTables());
    CPmtDirectory directory(&cut);
    directory.Fill();
    ASSERT_EQ(Names(directory), (std::vector<std::string>{"WHOLE.BIN", "CUT.BIN"}));
    m_dialogs.QueueAnswer(m_folder / "whole.bin");
    EXPECT_TRUE(directory.SaveFile(0));
    m_dialogs.QueueAnswer(m_folder / "cut.bin");
    EXPECT_FALSE(directory.SaveFile(1));
    cut.Close();
}

TEST_F(PmtDirectoryTest, DeleteAsksAndSaveFileExtracts)
{
    ASSERT_TRUE(AddInternalFile(m_container, "media\\clip.bin", BytesOf("clip bytes")));
    ASSERT_TRUE(AddInternalFile(m_container, "keep.txt", BytesOf("k")));
    CPmtDirectory directory(&m_container);
    directory.Fill();

    m_dialogs.QueueAnswer(m_folder / "out.bin");
    EXPECT_TRUE(directory.SaveFile(0));
    EXPECT_EQ(m_dialogs.Requests().back().initialPath, "clip.bin");
    EXPECT_EQ(m_dialogs.Requests().back().filter, "All Files (*.*)|*.*||");
    EXPECT_EQ(ReadWholeFile(m_folder / "out.bin"), BytesOf("clip bytes"));

    m_messages.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(directory.Delete(0));
    EXPECT_EQ(m_messages.Last().text, "Confirm Deletion of media\\clip.bin");
    EXPECT_EQ(directory.Rows().size(), 2u);
    m_messages.QueueAnswer(IDOK);
    EXPECT_TRUE(directory.Delete(0));
    EXPECT_EQ(Names(directory), std::vector<std::string>{"keep.txt"});

    // Without a container or a row every command does nothing.
    CPmtDirectory none;
    none.Fill();
    EXPECT_FALSE(none.Delete(0));
    EXPECT_FALSE(none.SaveListing());
    EXPECT_EQ(none.UpdateAll(), 0);
    EXPECT_FALSE(directory.Replace(-1));
    EXPECT_FALSE(directory.Update(5));
}

TEST_F(PmtDirectoryTest, PrintedPagesHoldNineteenThenTwentyNineLines)
{
    // 600 dots per inch: lines 100 apart, the first at 150; a page ends once a line passes 3125.
    struct Case {
        int files;
        size_t pages;
    };
    for (const Case& c : {Case{18, 1}, Case{19, 2}, Case{47, 2}, Case{48, 3}}) {
        CPmtFile container;
        const std::string path = m_folder / ("print" + std::to_string(c.files) + ".aqc");
        ASSERT_TRUE(MakeContainer(container, path, 64, 256, 512));
        for (int i = 0; i < c.files; ++i)
            ASSERT_TRUE(AddInternalFile(container, "f" + std::to_string(i), BytesOf("x")));
        CPmtDirectory directory(&container);
        directory.Fill();
        size_t delivered = 0;
        // A small printable area is enough: the layout follows the resolution alone.
        platform::SpoolingPrinterDC printer(600, 200, 200, [&](const std::string& name, platform::SpooledPages& pages) {
            EXPECT_EQ(name, "File list");
            delivered = pages.size();
            return true;
        });
        EXPECT_EQ(directory.PrintOn(printer, 0), static_cast<int>(c.pages)) << c.files;
        EXPECT_EQ(delivered, c.pages) << c.files;
        container.Close();
    }
    const PmtPrintLayout layout = PmtPrintLayout::For(600, 600);
    EXPECT_EQ(layout.lineHeight, 100);
    EXPECT_EQ(layout.top, 150);
    EXPECT_EQ(layout.left, 300);
    EXPECT_EQ(layout.ruleRight, 4650);

    // No printer from the print dialog is reported.
    CPmtDirectory directory(&m_container);
    EXPECT_FALSE(directory.Print());
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"GetPrinterDC Failed!"});
}
