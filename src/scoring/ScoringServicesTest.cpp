// The scoring layer under the view: a course that tracks its sessions asks the login through the
// installed dialog, its first book's tracker records the session and the closing writes it; the
// bookmark service hands the view the target the learner chose.
#include "scoring/ScoringServices.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/MainFrame.h"
#include "scoring/BookmarkLogin.h"
#include "scoring/LoginForm.h"
#include "scoring/ScoreFile.h"
#include "scoring/ScoringTestSupport.h"

namespace {

using corvanta::testing::ScoringEnvironment;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A course that tracks its sessions behind a login of two fields, which Ada fills in.
CoursePlan TrackedCourse(int questions)
{
    CoursePlan plan;
    plan.trackCourse = 1;
    plan.books.push_back({"MAIN.NAV", 1, "Main", {corvanta::testing::QuestionPage("P1", questions)}});
    // Each row has eight columns. The first row holds the field captions, and only First and Last
    // are filled.
    const std::string config = "\"First\", \"Last\", \"\", \"\", \"\", \"\", \"\", \"\"\r\n"
                               "\"1\", \"1\", \"\", \"\", \"\", \"\", \"\", \"\"\r\n"
                               "\"1\", \"1\", \"\", \"\", \"\", \"\", \"\", \"\"\r\n"
                               "\"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"\r\n";
    plan.media.push_back({"login_config.txt", Bytes(config)});
    return plan;
}

// The installed dialog keeps askedTitle as a pointer, so the string must outlive any course opened
// with these dialogs. Null means the title is not recorded.
ScoringDialogs AdaLogsIn(std::string* askedTitle = nullptr)
{
    ScoringDialogs dialogs;
    dialogs.login = [askedTitle](CLoginForm& login) {
        return RunLoginForm(login, [askedTitle](CLoginForm& form) {
            if (askedTitle)
                *askedTitle = form.m_strTitle;
            form.m_values[0] = "Ada";
            form.m_values[1] = "Lovelace";
            // The values were set directly in the form, so the change is announced by hand before
            // OnOK judges them.
            form.OnChangeField();
            return form.OnOK() == CLoginForm::kAccepted ? IDOK : IDCANCEL;
        });
    };
    return dialogs;
}

class ScoringServicesTest : public ::testing::Test {
protected:
    // Runs before m_env is destroyed, so dialogs that captured the fixture or a test's local
    // string are replaced while the private folders still exist. Scoring itself stays installed,
    // only without dialogs.
    ~ScoringServicesTest() override { InstallScoring({}); }
    ScoringEnvironment m_env;
};

TEST_F(ScoringServicesTest, TrackedCourseRecordsTheLoginFromOpeningToClosing)
{
    std::string askedTitle;
    InstallScoring(AdaLogsIn(&askedTitle));
    CoursePlan plan = TrackedCourse(2);
    plan.includeKeyLines = 1;
    const std::string path = m_env.Folder() / "tracked.aqc";
    ASSERT_TRUE(WriteCourseFile(path, plan));
    {
        // The inner block matters: leaving it destroys the frame, which closes the course and
        // writes the score file. The folder may be searched only after that.
        CMainFrame frame;
        ASSERT_TRUE(frame.OpenDocumentFile(path));
        EXPECT_EQ(askedTitle, "Course Login");
        CKestrinView& view = frame.GetView();
        auto* tracker = dynamic_cast<CScoreTracker*>(&view.m_books.GetBook(0)->GetQuestionList());
        ASSERT_NE(tracker, nullptr);
        EXPECT_EQ(tracker->IsStarted(), 1);
        EXPECT_EQ(tracker->m_strTitle, "tracked.aqc");
        EXPECT_EQ(tracker->m_loginCaptions[0], "First");
    }
    std::vector<std::string> scores;
    // The course file lies in the same folder, so only .TXT entries are taken as scores.
    for (const auto& entry : std::filesystem::directory_iterator(m_env.Folder().Path()))
        if (entry.path().extension() == ".TXT")
            scores.push_back(entry.path().string());
    ASSERT_EQ(scores.size(), 1u);
    std::string text;
    ASSERT_TRUE(ReadScoreFileText(scores[0], text));
    // The record must start a line with eight login values, the two Ada gave and six empty ones,
    // followed by the course's full path.
    EXPECT_NE(text.find("\r\n\"Ada\",\"Lovelace\",\"\",\"\",\"\",\"\",\"\",\"\",\"" + path + "\""), std::string::npos)
        << text;
}

// Tries an absolute folder elsewhere and a relative one below the course. In both cases the course
// still opens, one message tells that the folder cannot be created, and the report goes to the
// program's own score folder.
TEST_F(ScoringServicesTest, CourseCannotPutItsScoreFileOutsideItsFolderTree)
{
    InstallScoring(AdaLogsIn());
    const corvanta::testing::TemporaryFolder outside;
    // As a course kept in the home folder names the desktop's start-up folder, or any other.
    for (const std::string& scoreFolder : {outside.Path(), std::string(".config/autostart")}) {
        SCOPED_TRACE(scoreFolder);
        CoursePlan plan = TrackedCourse(1);
        plan.scoreDirectory = scoreFolder;
        const std::string path = m_env.Folder() / "$(touch pwned).aqc";
        ASSERT_TRUE(WriteCourseFile(path, plan));
        // The environment lasts for both rounds, so the messages of the first must go or the count
        // of one below would fail in the second.
        m_env.m_messages.Clear();
        {
            CMainFrame frame;
            ASSERT_TRUE(frame.OpenDocumentFile(path));
        }
        ASSERT_EQ(m_env.m_messages.Count(), 1u);
        EXPECT_EQ(m_env.m_messages.Last().id, kCannotCreateScoreFolderMessage);
        EXPECT_TRUE(std::filesystem::is_empty(outside.Path()));
        // Looks for the first part of the relative path, so a half-made folder without autostart
        // is noticed too.
        EXPECT_FALSE(std::filesystem::exists(m_env.Folder() / ".config"));
        size_t scores = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_env.ScoreFolder()))
            scores += entry.path().extension() == ".TXT" ? 1 : 0;
        EXPECT_GE(scores, 1u) << "the report is written to the program's own score folder";
        // Empties the score folder, so that a report left by this round cannot satisfy the next
        // round's count.
        std::filesystem::remove_all(m_env.ScoreFolder());
    }
}

TEST_F(ScoringServicesTest, BookmarkServiceGivesTheChosenTarget)
{
    ScoringDialogs dialogs;
    dialogs.bookmarks = [this](CBookmarkLogin& model) {
        // The caption itself contains a bar, and must arrive whole and not be split at it.
        EXPECT_EQ(model.m_current.m_strPage, "Page | One");
        // Set before OnInitDialog so that the bookmarks are kept in the test's private folder.
        model.m_strPath = m_env.Folder() / "KestrinBookMark.ini";
        model.OnInitDialog();
        model.m_strUserName = "Ada";
        model.OnLogin();
        // Adds the current page as Ada's first bookmark, which is why OnGoTo can choose index 0
        // and end the dialog with IDOK.
        model.OnAdd();
        return model.OnGoTo(0);
    };
    InstallScoring(dialogs);
    // The table can be read only by swapping it out, so the next line puts the copy back at once.
    ViewServices services = SetViewServices({});
    SetViewServices(services);
    ASSERT_TRUE(services.bookmarks);
    std::string target;
    EXPECT_EQ(services.bookmarks("/c/tour.aqc", "Tour", "Page | One", "7:guid", target), IDOK);
    EXPECT_EQ(target, "7:guid");
}

} // namespace
