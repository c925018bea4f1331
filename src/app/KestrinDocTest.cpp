#include "app/KestrinDoc.h"

#include <gtest/gtest.h>

#include "app/CourseWriting.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"

namespace {

TEST(KestrinDoc, MissingFileIsReportedWithItsPath)
{
    platform::ScopedMessageRecorder messages;
    CKestrinDoc document;
    EXPECT_FALSE(document.OnOpenDocument("/missing.aqc"));
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].text, "File Not Found.\n/missing.aqc");
    EXPECT_FALSE(document.m_pmtFile.IsOpen());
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
    document.SetModifiedFlag(1);
    document.SetTitleSuffix("Page one");
    EXPECT_EQ(document.GetTitle(), "Safety - Page one");
    EXPECT_EQ(document.GetReportGroup(0), "Main");
    EXPECT_EQ(document.GetReportGroup(1), "");
    EXPECT_EQ(document.GetReportGroup(-1), "");
    document.OnCloseDocument();
}

} // namespace
