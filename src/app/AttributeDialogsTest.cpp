/*
 * Checks the names' validation and the switches of the attribute dialogs on plain objects, with no
 * dialog installed. A recorder collects the message boxes, so a refusal is known by its message
 * id.
 */
#include "app/AttributeDialogs.h"

#include <gtest/gtest.h>

#include "platform/MessageSink.h"

namespace {

TEST(AttributeDialogs, NamesAreCheckedInOrder)
{
    platform::ScopedMessageRecorder messages;
    struct Case {
        const char* chapter;
        const char* page;
        UINT refused; // 0: taken
    };
    // The first case breaks two rules at once yet expects only the chapter message, which pins the
    // order of the checks and the stop at the first refusal.
    for (const Case& c : {Case{"", "", kInvalidChapterNameMessage}, Case{"One", "", kInvalidPageNameMessage},
                          Case{"One", "a\\b", kNameBackslashMessage}, Case{"One", "\\b", kNameBackslashMessage},
                          Case{"O\\ne", "b", kNameBackslashMessage}, Case{"One", "b", 0}}) {
        CPageAttributes page;
        page.m_strChapterName = c.chapter;
        page.m_strPageName = c.page;
        // Cleared for each case, so that the count of one below covers this case alone.
        messages.Clear();
        EXPECT_EQ(page.Validate() != FALSE, c.refused == 0) << c.chapter << "/" << c.page;
        if (c.refused) {
            ASSERT_EQ(messages.Requests().size(), 1u);
            EXPECT_EQ(messages.Requests()[0].id, c.refused);
        }
    }
    CBookAttributes book;
    book.m_strBookName = "a\\b";
    EXPECT_FALSE(book.Validate());
    book.m_bNewBook = 1;
    EXPECT_EQ(book.GetTitle(), "New Book Attributes.");
}

TEST(AttributeDialogs, TheFirstPageKeepsItsChapterBox)
{
    CPageAttributes page;
    EXPECT_EQ(page.m_strPageName, "Page Name");
    EXPECT_EQ(page.m_strChapterName, "Chapter Name");
    page.m_bFirstPage = 1;
    page.m_bChapterBoxEnabled = 1;
    page.OnInitDialog();
    EXPECT_EQ(page.m_bChapter, 1);
    EXPECT_FALSE(page.IsChapterBoxEnabled());
    // Make First and the first page together lock the name; dropping the first page alone frees it
    // again.
    page.m_bMakeFirstEnabled = 1;
    EXPECT_FALSE(page.IsChapterNameEnabled(TRUE));
    page.m_bFirstPage = 0;
    EXPECT_TRUE(page.IsChapterNameEnabled(TRUE));
    EXPECT_TRUE(page.ChapterTickedAfterMakeFirst(TRUE, FALSE));
    EXPECT_EQ(page.GetTitle(), "Edit Page Attributes");
}

} // namespace
