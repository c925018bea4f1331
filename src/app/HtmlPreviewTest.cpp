// The view's HTML preview commands, disabled with the edition flag off, and their operations:
// the meta-tag file, the document-information page with the author texts escaped, the web
// publishing wizard that is not there, and the answer script of a view without a page.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/CourseWriting.h"
#include "app/HtmlPreview.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "course/CourseSettings.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"

using corvanta::testing::TemporaryFolder;

namespace {

class HtmlPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoursePlan plan;
        plan.title = "Preview Course";
        plan.books.push_back({"MAIN.NAV", 11, "Main", {{"P1"}, {"P2"}}});
        ASSERT_TRUE(WriteCourseFile(m_folder / "course.aqc", plan));
        ASSERT_TRUE(m_frame.OpenDocumentFile(m_folder / "course.aqc"));
        platform::MessageLoop::Current().Advance(333);
    }
    CKestrinView& View() { return m_frame.GetView(); }
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    CMainFrame m_frame;
};

TEST_F(HtmlPreviewTest, CommandsStayDisabledWithoutTheEditionFlag)
{
    for (UINT command : {ID_PREVIEW_PAGE_HTML, ID_EXPORT_BOOK_HTML, ID_PREVIEW_COURSE_HTML})
        EXPECT_FALSE(m_frame.GetRouter().QueryState(command).m_bEnabled) << command;
    EXPECT_EQ(html_preview::GetAnswerScriptCall(View(), "q", "a"), "");
    html_preview::LaunchWebPostWizard(View(), m_folder.Path());
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().id, 73080u);
}

TEST_F(HtmlPreviewTest, MetaTagsAndDocumentInformationFiles)
{
    CCourseSettings& settings = View().m_courseSettings;
    settings.m_astrMetaTags.clear();
    EXPECT_FALSE(html_preview::WriteMetaTagsFile(View(), m_folder.Path()));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "MetaTags.txt"));
    settings.m_astrMetaTags = {std::string("name\x7F") + "keywords\x7F" + "safety",
                               std::string("name\x7F") + "author\x7F" + "Kim"};
    EXPECT_TRUE(html_preview::WriteMetaTagsFile(View(), m_folder.Path() + "/"));
    const std::string tags = TemporaryFolder::Read(m_folder / "MetaTags.txt");
    EXPECT_NE(tags.find("<meta name=\"keywords\" content=\"safety\">"), std::string::npos) << tags;
    EXPECT_NE(tags.find("<meta name=\"author\" content=\"Kim\">"), std::string::npos);
    // A disk that takes none of the bytes (the name leads to a device that is always full).
    const std::string full = m_folder.MakeFolder("full");
    std::filesystem::create_symlink("/dev/full", full + "/MetaTags.txt");
    EXPECT_FALSE(html_preview::WriteMetaTagsFile(View(), full));

    settings.m_strAuthorTitle = "Safe ' steps";
    settings.m_strAuthorComments = "</TEXTAREA><script>x</script>";
    html_preview::WriteDocumentInfoPage(View(), m_folder.Path());
    const std::string page = TemporaryFolder::Read(m_folder / (View().GetDocument()->GetDisplayName() + "_DOCINFO.htm"));
    EXPECT_NE(page.find("value='Safe &#39; steps' READONLY>"), std::string::npos);
    EXPECT_NE(page.find("READONLY>&lt;/TEXTAREA&gt;&lt;script&gt;x&lt;/script&gt;</TEXTAREA>"), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
}

} // namespace
