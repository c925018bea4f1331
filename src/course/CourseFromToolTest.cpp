// A course made by the container writer of the course tool, from a book list, a book file and
// course settings that the test builds, opens into the course model.
#include <gtest/gtest.h>

#include <cstdlib>

#include "course/CourseSettings.h"
#include "course/NavObjArray.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"

using corvanta::testing::TemporaryFolder;
using corvanta::testing::WriteWholeFile;

namespace {

// Builds a book in memory and returns the bytes its file would hold. The first page alone starts a
// chapter, named Start; the later ones get an empty chapter caption.
std::vector<uint8_t> BookFile(int bookId, const std::string& name, int pages)
{
    CNavObjBase book(nullptr, bookId);
    book.SetName(name);
    for (int i = 0; i < pages; ++i)
        book.AddPage("Page " + std::to_string(i + 1), i == 0 ? "Start" : "", i == 0, 0, 0);
    book.ExchangeChunk(1);
    // The CRC comes last because it has to cover what the exchange has just put into the chunk.
    book.GetChunk().UpdateCrc(TRUE);
    return book.GetChunk().GetHandle();
}

std::vector<uint8_t> BookList(const std::vector<std::string>& files)
{
    CDataChunk chunk;
    chunk.SetName("NAVLST");
    // The names take consecutive keys: the first file uses the base key, the second the base plus
    // 1. The count is stored under a key of its own.
    for (size_t k = 0; k < files.size(); ++k)
        chunk.SetString(NAVLST_BAND_FILE_NAME + static_cast<int>(k), files[k]);
    chunk.SetInt(NAVLST_KEY_COUNT, static_cast<int>(files.size()));
    chunk.UpdateCrc(TRUE);
    return chunk.GetHandle();
}

std::vector<uint8_t> SettingsFile(const std::string& title)
{
    CCourseSettings settings;
    settings.m_strTitleBarText = title;
    settings.m_nScreenSize = SCREEN_1024x768;
    settings.ExchangeChunk(1);
    settings.GetChunk().UpdateCrc(TRUE);
    return settings.GetChunk().GetHandle();
}

} // namespace

TEST(CourseFromToolTest, CourseToolCourseLoadsItsBooksPagesAndSettings)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    TemporaryFolder folder;
    WriteWholeFile(folder / "NAV.LST", BookList({"INTRO.NAV", "QUIZ.NAV"}));
    WriteWholeFile(folder / "INTRO.NAV", BookFile(101, "Introduction", 3));
    WriteWholeFile(folder / "QUIZ.NAV", BookFile(102, "Quiz", 2));
    WriteWholeFile(folder / "CourseSettings.cfg", SettingsFile("Safety Course"));
    const std::string course = folder / "safety.aqc";
    // Each path stands in single quotes, so that a space in the folder's path does not split it
    // into two arguments for the shell.
    const std::string command = std::string("'") + CORVANTA_COURSETOOL + "' create '" + course +
                                "' '" + (folder / "NAV.LST") + "' '" + (folder / "INTRO.NAV") +
                                "' '" + (folder / "QUIZ.NAV") + "' '" +
                                (folder / "CourseSettings.cfg") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    CPmtFile container;
    ASSERT_TRUE(container.Open(course, FALSE));
    ASSERT_TRUE(container.LoadTables());

    CCourseSettings settings;
    settings.m_pContainer = &container;
    settings.Load();
    // An exchange with 0 goes from the chunk to the fields, the reverse of the 1 used in
    // SettingsFile, so it has to follow Load.
    settings.ExchangeChunk(0);
    EXPECT_EQ(settings.m_strTitleBarText, "Safety Course");
    EXPECT_EQ(settings.m_nScreenSize, SCREEN_1024x768);

    CNavObjArray books;
    ASSERT_EQ(LoadCourseBooks(books, &container), 2);
    EXPECT_EQ(books.m_pCurrentBook, books.GetBook(0));
    EXPECT_EQ(books.GetBook(0)->GetName(), "Introduction");
    EXPECT_EQ(books.GetBook(0)->GetPageCount(), 3);
    // The third page was added with an empty chapter caption, so the answer has to come from the
    // first page, which started the chapter.
    EXPECT_EQ(books.GetBook(0)->GetChapterCaption(2), "Start");
    EXPECT_EQ(books.GetBook(1)->GetName(), "Quiz");
    EXPECT_EQ(books.GetBook(1)->GetPageCaption(1), "Page 2");
    EXPECT_EQ(books.FindBookById(102), books.GetBook(1));
    // The recorder catches messages raised during loading; a sound course raises none.
    EXPECT_EQ(messages.Count(), 0u);
    container.Close();
}

// "coursetool check" reads every page the books list, as dump and the exports do: a hidden page
// whose chunk does not match its CRC is damage, where the container alone is sound.
TEST(CourseFromToolTest, CheckFindsTheDamagedChunkOfAHiddenPage)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    TemporaryFolder folder;
    CNavObjBase quiz(nullptr, 102);
    quiz.SetName("Quiz");
    // The 1 marks the page as hidden, so the check has to look beyond the pages a learner can see
    // in the contents.
    quiz.AddPage("Question", "", 0, 1, 0);
    quiz.ExchangeChunk(1);
    quiz.GetChunk().UpdateCrc(TRUE);
    WriteWholeFile(folder / "NAV.LST", BookList({"QUIZ.NAV"}));
    WriteWholeFile(folder / "QUIZ.NAV", quiz.GetChunk().GetHandle());
    // The book decides what its page's file is called, and the page must be stored under exactly
    // that name for the tool to find it.
    const std::string pageName = quiz.GetPageFileName(0);
    CDataChunk page;
    page.SetName("PAGEDATA");
    page.SetString(5, "Question");
    page.UpdateCrc(TRUE);
    std::vector<uint8_t> image = page.GetHandle();
    // One bit is flipped after the CRC was computed, so the stored CRC no longer matches the bytes
    // it covers.
    image[image.size() - 20] ^= 0x20;
    WriteWholeFile(folder / pageName, image);
    const std::string course = folder / "quiz.aqc";
    const std::string tool = std::string("'") + CORVANTA_COURSETOOL + "' ";
    // Creating the course has to succeed in spite of the damage, or the check below would fail for
    // another reason than the one tested.
    ASSERT_EQ(std::system((tool + "create '" + course + "' '" + (folder / "NAV.LST") + "' '" + (folder / "QUIZ.NAV") +
                           "' '" + (folder / pageName) + "'")
                              .c_str()),
              0);
    const std::string output = folder / "check.txt";
    // Both output streams go into one file, so the comparison below also proves that nothing else
    // was reported.
    EXPECT_NE(std::system((tool + "check '" + course + "' > '" + output + "' 2>&1").c_str()), 0);
    EXPECT_EQ(TemporaryFolder::Read(output),
              "page 1 (" + pageName + ") of book Quiz, hidden: Bad CRC on page chunk: PAGEDATA.\n");
    EXPECT_NE(std::system((tool + "dump '" + course + "' '" + pageName + "' > /dev/null 2>&1").c_str()), 0);
}
