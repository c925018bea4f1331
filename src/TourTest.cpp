// The sample course as a learner meets it, through the real frame with everything the program
// installs: the whole tour turned with PageDown alone, the answer boxes of the fill-in and essay
// pages (legible, with the page keys working from inside them), the page keys after a click in
// the web page, and the tour's quiz taken from its button to the Score dialog and the
// certificate page.
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/listctrl.h>
#include <wx/nativewin.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramServices.h"
#include "app/KestrinApp.h"
#include "app/ui/AppControls.h"
#include "app/ui/MainFrameWindow.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/image/TrackingButton.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/TextEntry.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/ScreenCapture.h"
#include "questions/ChoiceQuestion.h"
#include "questions/TypedQuestion.h"
#include "scoring/ui/ScoreDlg.h"
#include "services/ui/IndexDlg.h"
#include "storage/InstanceChecker.h"

static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

constexpr int kMediaBook = 3;
constexpr int kWebPage = 2;
constexpr int kQuestionBook = 8;
constexpr int kFillInPage = 5;
constexpr int kQuizStartPage = 9;
const char* const kFirstCaption = "Welcome - Tour, chapter 1, page 1";
const char* const kTurningCaption = "Turning pages - Tour, chapter 1, page 2";
const char* const kVideoCaption = "Video - Media, chapter 1, page 2";
const char* const kWebCaption = "Web page - Media, chapter 1, page 3";
const char* const kFillInCaption = "Fill in the blank - Questions, page 6";
const char* const kEssayCaption = "Essay - Questions, page 7";
const char* const kQuizStartCaption = "A timed test - Questions, page 10";
const char* const kReviewQuestion = "Do you want to do a review?";

// Plays the learner at every window that is not the frame: records its title and closes it, so
// that nothing waits for an answer. The Score dialog is read before it goes.
class WindowWatcher : public wxTimer {
public:
    explicit WindowWatcher(wxWindow* frame) : m_frame(frame) { Start(100); }
    ~WindowWatcher() override { Stop(); }
    void Notify() override
    {
        for (wxWindow* window : wxTopLevelWindows) {
            if (window == m_frame || !window->IsShown())
                continue;
            if (++m_ticks < 3)
                return; // let it draw
            m_ticks = 0;
            auto* top = dynamic_cast<wxTopLevelWindow*>(window);
            m_titles.push_back(top ? top->GetTitle().utf8_string() : window->GetName().utf8_string());
            if (auto* score = dynamic_cast<CScoreDlg*>(window))
                m_percent = SummaryValue(*score, "Percent Questions Correct");
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                dialog->EndModal(wxID_OK);
            else
                window->Close(true);
            return;
        }
    }
    static std::string SummaryValue(CScoreDlg& dialog, const std::string& field)
    {
        wxListCtrl* summary = dialog.GetSummary();
        for (long row = 0; summary && row < summary->GetItemCount(); ++row)
            if (summary->GetItemText(row, 0).utf8_string() == field)
                return summary->GetItemText(row, 1).utf8_string();
        return std::string();
    }

    std::vector<std::string> m_titles;
    std::string m_percent;

private:
    wxWindow* m_frame;
    int m_ticks = 0;
};

// Answers the review question No and every other message with its default button.
class LearnerMessages : public platform::RecordingMessageSink {
public:
    LearnerMessages() : m_previous(platform::SetMessageSink(this)) {}
    ~LearnerMessages() override { platform::SetMessageSink(m_previous); }
    platform::MessageBoxAnswer Show(const platform::MessageBoxRequest& request) override
    {
        platform::MessageBoxAnswer answer = RecordingMessageSink::Show(request);
        if (request.text == kReviewQuestion)
            answer.result = IDNO;
        return answer;
    }

private:
    platform::MessageSink* m_previous;
};

class TourSession {
public:
    TourSession() : m_runtime("XDG_RUNTIME_DIR", m_folder.MakeFolder("run"))
    {
        static const bool installed = [] {
            InstallProgramServices();
            return true;
        }();
        (void)installed;
    }
    ~TourSession()
    {
        theApp().ExitInstance();
        RunEventsUntil(nullptr, 50);
        theApp().m_bCommandLineCourse = 0;
        g_instanceMappingHandle.Close();
    }
    // The program on the tour, its first page shown and nothing but the frame on the screen.
    bool Start()
    {
        if (!theApp().InitInstance({CORVANTA_SAMPLE_COURSE}, [] { return std::make_unique<MainFrameWindow>(); }))
            return false;
        return WaitForCaption(kFirstCaption) && RunEventsUntil([&] { return Frame()->IsShownOnScreen() && !Others(); });
    }
    MainFrameWindow& Window() { return *static_cast<MainFrameWindow*>(theApp().GetMainWnd()); }
    wxFrame* Frame() { return Window().GetWxFrame(); }
    CKestrinView& View() { return Window().GetView(); }
    std::string Caption()
    {
        CNavObjBase* book = View().m_books.m_pCurrentBook;
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
    }
    bool WaitForCaption(const std::string& caption)
    {
        return RunEventsUntil([&] { return View().GetPage() != nullptr && Caption() == caption; }, 20000);
    }
    // Whether a window other than the frame is on the screen.
    bool Others()
    {
        return std::any_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                           [&](wxWindow* w) { return w != Frame() && w->IsShown(); });
    }
    platform::WindowHostPanel* Panel()
    {
        for (wxWindow* child : Frame()->GetChildren())
            for (wxWindow* inner : child->GetChildren())
                if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(inner))
                    return panel;
        return nullptr;
    }
    CPage* Page() { return View().GetPage() ? View().GetPage()->GetCoursePage() : nullptr; }
    template <typename T>
    T* FindQuestion()
    {
        CPage* page = Page();
        if (!page)
            return nullptr;
        for (const auto& host : page->m_hosts)
            if (T* question = host ? dynamic_cast<T*>(host->GetHostedObject()) : nullptr)
                return question;
        return nullptr;
    }
    bool GoToPage(int bookId, int index, const std::string& caption)
    {
        CNavObjBase* book = View().FindBook(bookId);
        if (!book || !View().SetPendingJump(0, book->GetPageGuid(index), caption, bookId, 0))
            return false;
        View().PostPendingJump();
        return WaitForCaption(caption);
    }
    bool GoToQuestionPage(int index, const std::string& caption) { return GoToPage(kQuestionBook, index, caption); }
    // A key as the learner presses it, to whatever has the keyboard: the pointer rests on an
    // empty corner of the page, so that the display gives the key to the program's window.
    void Press(int keyCode)
    {
        Frame()->Raise();
        const wxRect page = Panel()->GetScreenRect();
        m_user.MouseMove(page.GetRight() - 8, page.GetBottom() - 8);
        RunEventsUntil(nullptr, 50);
        m_user.Char(keyCode);
    }
    void Click(const wxPoint& screen)
    {
        Frame()->Raise();
        m_user.MouseMove(screen);
        RunEventsUntil(nullptr, 100);
        m_user.MouseClick();
        RunEventsUntil(nullptr, 200);
    }
    void Type(const std::string& text)
    {
        m_user.Text(text.c_str());
        RunEventsUntil(nullptr, 200);
    }
    // The function button of the page shown that has this caption.
    CFunctionButton* FindButton(const std::string& caption)
    {
        CPage* page = Page();
        if (!page)
            return nullptr;
        for (auto& button : page->m_buttons) {
            auto* function = dynamic_cast<CFunctionButton*>(button.get());
            if (function && function->GetCaption() == caption)
                return function;
        }
        return nullptr;
    }
    // The centre of a page window on the screen.
    wxPoint ScreenCentre(platform::Window& window)
    {
        const POINT origin = window.OffsetInRoot();
        const RECT client = window.GetClientRect();
        return Panel()->ClientToScreen(wxPoint(origin.x + client.right / 2, origin.y + client.bottom / 2));
    }
    // The native entry of a typed-answer question.
    wxTextCtrl* Entry()
    {
        for (wxWindow* child : Panel()->GetChildren())
            if (auto* entry = dynamic_cast<wxTextCtrl*>(child); entry && entry->IsShown())
                return entry;
        return nullptr;
    }
    // The browser of a web page, over the view's panel.
    wxNativeWindow* Browser()
    {
        for (wxWindow* child : Panel()->GetChildren())
            if (auto* browser = dynamic_cast<wxNativeWindow*>(child); browser && browser->IsShown())
                return browser;
        return nullptr;
    }

    LearnerMessages m_messages;

private:
    corvanta::testing::TemporaryRegistry m_registry;
    TemporaryFolder m_folder;
    ScopedEnvironment m_runtime;
    wxUIActionSimulator m_user;
};

// The captions PageDown passes through: every page that is not hidden, book after book.
std::vector<std::string> VisibleCaptions(CNavObjArray& books)
{
    std::vector<std::string> captions;
    for (int b = 0; b < books.GetCount(); ++b) {
        CNavObjBase* book = books.GetBook(b);
        for (int p = 0; book && p < book->GetPageCount(); ++p)
            if (!book->IsHidden(p))
                captions.push_back(book->GetPageCaption(p));
    }
    return captions;
}

bool SaveScreenshot(const wxImage& image, const std::string& name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    return image.SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name), wxBITMAP_TYPE_PNG);
}

// The rows of an image that hold text: pixels much darker than the box's white.
struct InkRows {
    int first = -1;
    int last = -1;
    int pixels = 0;
};

InkRows FindInk(const wxImage& image, const wxRect& inside)
{
    InkRows ink;
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x)
            if (image.GetRed(x, y) < 110 && image.GetGreen(x, y) < 110 && image.GetBlue(x, y) < 110) {
                ink.first = ink.first < 0 ? y : ink.first;
                ink.last = y;
                ++ink.pixels;
            }
    return ink;
}

// A typed-answer question as the learner must see it: the entry at least a line of its font
// tall with the typed text wholly inside it, and the OK button whole, its caption inside.
void ExpectLegible(TourSession& session, CTypedQuestion& question, const std::string& shotName)
{
    wxTextCtrl* entry = session.Entry();
    ASSERT_NE(entry, nullptr);
    const wxRect box = entry->GetScreenRect();
    EXPECT_GE(box.height, entry->GetCharHeight() + 2 * platform::kTextEntryEdge);
    session.Frame()->Raise();
    RunEventsUntil(nullptr, 300);

    // What the screen shows round the question, kept for a look.
    CTrackingButton* ok = question.GetOkButton();
    ASSERT_NE(ok, nullptr);
    const wxPoint okOrigin = session.Panel()->ClientToScreen(wxPoint(ok->OffsetInRoot().x, ok->OffsetInRoot().y));
    const wxRect okRect(okOrigin, wxSize(ok->GetClientRect().right, ok->GetClientRect().bottom));
    const wxRect area = wxRect(box).Union(okRect).Inflate(12);
    const wxImage shot = corvanta::testing::ReadScreen(area);
    EXPECT_TRUE(SaveScreenshot(shot, shotName));

    // The typed text lies inside the entry's frame, its lowest row clear of the frame's bottom,
    // and is drawn whole (no more than a few rows of it cut away).
    const wxRect boxInShot(box.GetPosition() - area.GetPosition(), box.GetSize());
    const InkRows text = FindInk(shot, wxRect(boxInShot).Deflate(3, 1));
    EXPECT_GT(text.pixels, 40) << "no text in the answer box; see " << shotName;
    EXPECT_LT(text.last, boxInShot.GetBottom() - 1) << "see " << shotName;
    EXPECT_GE(text.last - text.first + 1, entry->GetCharHeight() / 2) << "the text is cut; see " << shotName;

    // The OK button: nothing of it cut by the windows it stands in, and its caption inside it,
    // clear of its edges.
    RECT visible = ok->GetClientRect();
    const POINT at = ok->OffsetInRoot();
    for (platform::Window* w = ok->GetParent(); w; w = w->GetParent()) {
        const POINT o = w->OffsetInRoot();
        const RECT r = w->GetClientRect();
        visible.left = std::max<LONG>(visible.left, o.x + r.left - at.x);
        visible.top = std::max<LONG>(visible.top, o.y + r.top - at.y);
        visible.right = std::min<LONG>(visible.right, o.x + r.right - at.x);
        visible.bottom = std::min<LONG>(visible.bottom, o.y + r.bottom - at.y);
    }
    EXPECT_EQ(visible, ok->GetClientRect()) << "the OK button is cut; see " << shotName;
    const wxRect okInShot(okRect.GetPosition() - area.GetPosition(), okRect.GetSize());
    const InkRows caption = FindInk(shot, wxRect(okInShot).Deflate(3, 3));
    EXPECT_GT(caption.pixels, 10) << "no caption on OK; see " << shotName;
    EXPECT_GT(caption.first, okInShot.GetTop() + 3) << "see " << shotName;
    EXPECT_LT(caption.last, okInShot.GetBottom() - 3) << "see " << shotName;
}

} // namespace

TEST(Tour, PageDownAloneTurnsEveryPageInOrderToTheLast)
{
    TourSession session;
    ASSERT_TRUE(session.Start()) << session.Caption();
    const std::vector<std::string> expected = VisibleCaptions(session.View().m_books);
    ASSERT_GT(expected.size(), 30u);
    for (const char* page : {kFillInCaption, kEssayCaption, kQuizStartCaption})
        EXPECT_NE(std::find(expected.begin(), expected.end(), page), expected.end()) << page;
    for (const std::string& caption : expected)
        EXPECT_EQ(caption.find("Quiz - "), std::string::npos) << "the quiz's pages are the test's only";

    WindowWatcher watcher(session.Frame());
    for (size_t i = 1; i < expected.size(); ++i) {
        session.Press(WXK_PAGEDOWN);
        ASSERT_TRUE(session.WaitForCaption(expected[i]))
            << "after " << expected[i - 1] << " came " << session.Caption();
        // A page that shows something of its own at once (a sound, a video, a web page) has
        // time to do it before the next key.
        RunEventsUntil(nullptr, 150);
        ASSERT_EQ(watcher.m_titles, std::vector<std::string>{}) << "on " << expected[i];
        ASSERT_EQ(session.m_messages.Texts(), std::vector<std::string>{}) << "on " << expected[i];
    }
    // The last page stays.
    session.Press(WXK_PAGEDOWN);
    RunEventsUntil(nullptr, 500);
    EXPECT_EQ(session.Caption(), expected.back());
    EXPECT_EQ(watcher.m_titles, std::vector<std::string>{});
    EXPECT_EQ(session.m_messages.Texts(), std::vector<std::string>{});
}

TEST(Tour, AnswerBoxesAreLegibleAndLeaveThePageKeysToThePage)
{
    TourSession session;
    ASSERT_TRUE(session.Start()) << session.Caption();
    WindowWatcher watcher(session.Frame());
    ASSERT_TRUE(session.GoToQuestionPage(kFillInPage, kFillInCaption));
    auto* fill = session.FindQuestion<CFillInQuestion>();
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(session.Entry(), nullptr);

    // Typed into the box; a click beside it takes the keys back to the page.
    session.Click(session.ScreenCentre(fill->GetAnswerBox()));
    session.Type("Berlin");
    EXPECT_EQ(fill->GetAnswerBox().GetText(), "Berlin");
    ExpectLegible(session, *fill, "tour-fill-in.png");
    const wxRect page = session.Panel()->GetScreenRect();
    session.Click(wxPoint(page.GetLeft() + 500, page.GetTop() + 400));
    EXPECT_TRUE(session.Panel()->HasFocus());
    session.Type("x");
    EXPECT_EQ(fill->GetAnswerBox().GetText(), "Berlin");

    // From inside the box PageDown turns the page.
    session.Click(session.ScreenCentre(fill->GetAnswerBox()));
    ASSERT_TRUE(session.Entry()->HasFocus());
    session.Press(WXK_PAGEDOWN);
    ASSERT_TRUE(session.WaitForCaption(kEssayCaption)) << session.Caption();

    // The essay's box: Home stays in the text, PageUp turns back.
    auto* essay = session.FindQuestion<CEssayQuestion>();
    ASSERT_NE(essay, nullptr);
    session.Click(session.ScreenCentre(essay->GetAnswerBox()));
    session.Type("It is blue");
    ExpectLegible(session, *essay, "tour-essay.png");
    session.Press(WXK_HOME);
    session.Type("X");
    EXPECT_EQ(essay->GetAnswerBox().GetText(), "XIt is blue");
    EXPECT_EQ(session.Caption(), kEssayCaption);
    session.Press(WXK_PAGEUP);
    EXPECT_TRUE(session.WaitForCaption(kFillInCaption)) << session.Caption();
    EXPECT_EQ(watcher.m_titles, std::vector<std::string>{});
    EXPECT_EQ(session.m_messages.Texts(), std::vector<std::string>{});
}

TEST(Tour, ThePageKeysComeBackToTheViewWhenTheWebPageThatHadThemGoes)
{
    TourSession session;
    ASSERT_TRUE(session.Start()) << session.Caption();
    WindowWatcher watcher(session.Frame());
    ASSERT_TRUE(session.GoToPage(kMediaBook, kWebPage, kWebCaption));
    wxNativeWindow* browser = nullptr;
    ASSERT_TRUE(RunEventsUntil([&] { return (browser = session.Browser()) != nullptr; }));

    // A click inside the web page gives it the keys; PageUp still turns the page.
    session.Click(browser->GetScreenRect().GetPosition() + wxPoint(40, 120));
    ASSERT_TRUE(RunEventsUntil([&] { return !session.Panel()->HasFocus(); }));
    session.Press(WXK_PAGEUP);
    ASSERT_TRUE(session.WaitForCaption(kVideoCaption)) << session.Caption();

    // With the web page gone the keys reach the view again, without a click.
    EXPECT_TRUE(RunEventsUntil([&] { return session.Panel()->HasFocus(); }));
    session.Press(WXK_PAGEDOWN);
    EXPECT_TRUE(session.WaitForCaption(kWebCaption)) << session.Caption();
    EXPECT_EQ(watcher.m_titles, std::vector<std::string>{});
    EXPECT_EQ(session.m_messages.Texts(), std::vector<std::string>{});
}

TEST(Tour, TheQuizFromItsButtonEndsOnTheCertificateTheScoreEarns)
{
    struct Case {
        std::vector<std::string> answers;
        std::string percent;
        std::string endCaption; // the certificate, or the quiz's page again without one
        std::vector<std::string> messages;
    } cases[] = {
        {{"Mars", "7"}, "100.00%", "Certificate - 80 percent", {"Test Complete"}},
        {{"Mars", "9"}, "50.00%", kQuizStartCaption, {"Test Complete", kReviewQuestion}},
    };
    TourSession session;
    ASSERT_TRUE(session.Start()) << session.Caption();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        session.m_messages.Clear();
        ASSERT_TRUE(session.GoToQuestionPage(kQuizStartPage, kQuizStartCaption)) << session.Caption();
        CFunctionButton* start = session.FindButton("Take the quiz");
        ASSERT_NE(start, nullptr);
        WindowWatcher watcher(session.Frame());
        session.Click(session.ScreenCentre(*start));

        for (size_t q = 0; q < c.answers.size(); ++q) {
            ASSERT_TRUE(session.WaitForCaption("Quiz - question " + std::to_string(q + 1))) << session.Caption();
            auto* question = session.FindQuestion<CChoiceQuestion>();
            ASSERT_NE(question, nullptr);
            CTrackingButton* answer = nullptr;
            for (int i = 0; i < question->GetAnswerCount(); ++i)
                if (question->GetButton(i) && question->GetButton(i)->GetWindowText() == c.answers[q])
                    answer = question->GetButton(i);
            ASSERT_NE(answer, nullptr) << c.answers[q];
            session.Click(session.ScreenCentre(*answer));
            EXPECT_TRUE(RunEventsUntil([&] { return question->GetResult().m_nAttemptsUsed == 1; }));
            session.Press(WXK_PAGEDOWN);
        }
        ASSERT_TRUE(session.WaitForCaption(c.endCaption)) << session.Caption();
        EXPECT_EQ(session.View().m_bTestRunning, 0u);
        EXPECT_EQ(watcher.m_titles, std::vector<std::string>{"Score"});
        EXPECT_EQ(watcher.m_percent, c.percent);
        // The clock's warning may come on a slow machine; nothing else is said.
        std::vector<std::string> said = session.m_messages.Texts();
        said.erase(std::remove(said.begin(), said.end(), "You have two minutes left."), said.end());
        EXPECT_EQ(said, c.messages);
    }
}

TEST(Tour, TheWelcomePagesFindButtonLooksAWordUpAndGoesToItsPage)
{
    TourSession session;
    ASSERT_TRUE(session.Start()) << session.Caption();
    CFunctionButton* find = session.FindButton("Find a word");
    ASSERT_NE(find, nullptr);

    // The learner at the word index, once it shows: types a word, picks its first page and
    // displays it. A timer acts from inside the dialog's own loop.
    bool chosen = false;
    bool typed = false;
    wxTimer learner;
    learner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CIndexDlg* dialog = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* index = dynamic_cast<CIndexDlg*>(window); index && index->IsShownOnScreen())
                dialog = index;
        if (!dialog)
            return;
        wxListCtrl* topics = dialog->GetTopicsList();
        if (!typed) {
            dynamic_cast<wxTextCtrl*>(dialog->GetDlgItem(CIndexDlg::IDC_KEYWORD))->SetValue(L"arrow");
            typed = true;
            return;
        }
        if (topics->GetItemCount() == 0)
            return;
        learner.Stop();
        topics->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        chosen = platform::CourseTextFromWx(topics->GetItemText(0, 1)) == kTurningCaption;
        wxCommandEvent display(wxEVT_BUTTON, CIndexDlg::IDC_DISPLAY);
        dialog->GetDlgItem(CIndexDlg::IDC_DISPLAY)->ProcessWindowEvent(display);
    });
    learner.Start(100);
    session.Click(session.ScreenCentre(*find));
    EXPECT_TRUE(session.WaitForCaption(kTurningCaption)) << session.Caption();
    learner.Stop();
    EXPECT_TRUE(chosen) << "the word's first page is listed";
    EXPECT_EQ(session.m_messages.Texts(), std::vector<std::string>{});
}
