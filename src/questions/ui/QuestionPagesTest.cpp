// The sample course's questions as the learner answers them: a wrong answer pressed with the
// pointer shows the retry message, and the fill-in answer typed with the keyboard and Enter
// turns to the page "Right!".
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/KestrinApp.h"
#include "app/ui/MainFrameWindow.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "objects/image/ImageObjects.h"
#include "objects/image/TrackingButton.h"
#include "objects/text/TextObjects.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/TextEntry.h"
#include "platform/ui/MessageDialogSink.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxTestEnvironment.h"
#include "questions/ChoiceQuestion.h"
#include "questions/QuestionObjects.h"
#include "questions/TypedQuestion.h"
#include "questions/ui/QuestionsUi.h"
#include "storage/InstanceChecker.h"

// Plays a learner through the running application with simulated pointer and keyboard input.
// PlayerSession starts the program on the sample course, jumps to a page by its index and finds
// the question object on it; the test turns that object's window into screen coordinates and
// clicks there. Since the retry message is modal, a timer closes it while the test waits for
// events. Waits go through RunEventsUntil, so the windows keep handling events, and input is sent
// only once the frame is on the screen.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

constexpr int kQuestionBook = 8;
// Captions count pages from 1 while GoTo takes an index from 0, so "page 1" is GoTo(0) and "page
// 6" is GoTo(5).
const char* const kChoiceCaption = "Multiple choice - Questions, page 1";
const char* const kFillInCaption = "Fill in the blank - Questions, page 6";
const char* const kRightCaption = "Right! - Questions, page 8";

// The message boxes of the session are real dialogs, for the screenshot.
class ScopedDialogSink : public platform::MessageDialogSink {
public:
    // The earlier sink comes back in the destructor, so nested sinks must be destroyed in the
    // reverse order of their creation.
    ScopedDialogSink() : m_previous(platform::SetMessageSink(this)) {}
    ~ScopedDialogSink() override { platform::SetMessageSink(m_previous); }
    platform::MessageBoxAnswer Show(const platform::MessageBoxRequest& request) override
    {
        // Recorded before the dialog opens, because Show returns only after the dialog has been
        // closed.
        m_texts.push_back(request.text);
        return platform::MessageDialogSink::Show(request);
    }
    std::vector<std::string> m_texts;

private:
    platform::MessageSink* m_previous;
};

class PlayerSession {
public:
    PlayerSession() : m_runtime("XDG_RUNTIME_DIR", m_folder.MakeFolder("run"))
    {
        // The object types must be known before Start opens the course, so they are registered
        // here and withdrawn last in the destructor.
        RegisterImageObjects();
        RegisterTextObjects();
        InstallQuestionsUi();
    }
    ~PlayerSession()
    {
        // The application closes first and gets a short run of events, so that work it left queued
        // runs while the object types are still registered.
        theApp().ExitInstance();
        RunEventsUntil(nullptr, 50);
        // The application object and the instance handle outlive the session, so their state is
        // put back for the next one.
        theApp().m_bCommandLineCourse = 0;
        g_instanceMappingHandle.Close();
        UnregisterQuestionObjects();
        UnregisterTextObjects();
        UnregisterImageObjects();
    }
    BOOL Start(const std::vector<std::string>& args)
    {
        return theApp().InitInstance(args, [] { return std::make_unique<MainFrameWindow>(); });
    }
    // Holds only after a successful Start, whose factory makes the main window a MainFrameWindow.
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
        // The caption comes from the book and the page from the view, so both are checked before a
        // test touches the page's objects.
        return RunEventsUntil([&] { return View().GetPage() != nullptr && Caption() == caption; }, 15000);
    }
    // The caption serves twice: it goes into the jump and is then what the wait looks for. False
    // means that the book was not found, the jump was refused or the caption did not appear in
    // time.
    bool GoTo(int page, const std::string& caption)
    {
        CNavObjBase* book = View().FindBook(kQuestionBook);
        if (!book || !View().SetPendingJump(0, book->GetPageGuid(page), caption, kQuestionBook, 0))
            return false;
        View().PostPendingJump();
        return WaitForCaption(caption);
    }
    platform::WindowHostPanel* Panel()
    {
        // Looks at the frame's children and their children, no deeper, and gives null when neither
        // level holds a panel.
        for (wxWindow* child : Frame()->GetChildren()) {
            if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(child))
                return panel;
            for (wxWindow* inner : child->GetChildren())
                if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(inner))
                    return panel;
        }
        return nullptr;
    }
    template <typename T>
    T* FindQuestion()
    {
        // Gives the first object of type T on the current page, skipping empty hosts. Look it up
        // again after a jump, since the view then shows another page.
        CPage* page = View().GetPage() ? View().GetPage()->GetCoursePage() : nullptr;
        if (!page)
            return nullptr;
        for (const auto& host : page->m_hosts)
            if (T* question = host ? dynamic_cast<T*>(host->GetHostedObject()) : nullptr)
                return question;
        return nullptr;
    }
    // The centre of a page window on the screen.
    wxPoint ScreenCentre(platform::Window& window)
    {
        // A window at (40, 60) in the panel with a client area of 100 by 20 gives the panel point
        // (90, 70), which is then moved to screen coordinates. The panel must exist.
        const POINT origin = window.OffsetInRoot();
        const RECT client = window.GetClientRect();
        return Panel()->ClientToScreen(wxPoint(origin.x + client.right / 2, origin.y + client.bottom / 2));
    }

private:
    corvanta::testing::TemporaryRegistry m_registry;
    // Declared before m_runtime, whose initialiser makes a folder inside it; the environment is
    // also restored before this folder goes.
    TemporaryFolder m_folder;
    ScopedEnvironment m_runtime;
    platform::ScopedMessageRecorder m_messages;
};

bool SaveScreen(const std::string& name)
{
    // Added once only; wxImage takes ownership of the handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    wxScreenDC screen;
    const wxSize size = screen.GetSize();
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    // The bitmap must leave the memory DC before it is converted, or its pixels may not be
    // readable.
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage().SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name), wxBITMAP_TYPE_PNG);
}

// Plays the learner at the retry message: reads it, keeps a screenshot and presses OK.
class RetryReader : public wxTimer {
public:
    void Notify() override
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (!dialog || !dialog->IsModal() || !dialog->IsShownOnScreen())
                continue;
            // Ticks count only while a modal dialog is on the screen: the first and second return
            // here, the third takes the picture.
            if (++m_seen < 3)
                return; // let it draw
            m_closed = true;
            // The picture is taken before EndModal, while the dialog is still visible.
            m_saved = SaveScreen("question-retry-message.png");
            Stop();
            dialog->EndModal(wxID_OK);
            return;
        }
    }
    bool m_closed = false;
    bool m_saved = false;
    int m_seen = 0;
};

} // namespace

TEST(QuestionPages, AWrongPressShowsTheRetryMessageAndATypedAnswerTurnsToRight)
{
    PlayerSession session;
    ASSERT_TRUE(session.Start({CORVANTA_SAMPLE_COURSE}));
    ASSERT_TRUE(session.WaitForCaption("Welcome - Tour, chapter 1, page 1")) << session.Caption();
    ASSERT_TRUE(session.GoTo(0, kChoiceCaption)) << session.Caption();
    ASSERT_TRUE(RunEventsUntil([&] { return session.Frame()->IsShownOnScreen(); }));

    auto* choice = session.FindQuestion<CChoiceQuestion>();
    ASSERT_NE(choice, nullptr);
    CTrackingButton* berlin = choice->GetButton(0);
    ASSERT_NE(berlin, nullptr);
    EXPECT_EQ(berlin->GetWindowText(), "Berlin");
    {
        ScopedDialogSink dialogs;
        RetryReader reader;
        // Started before the click, since the click leads into the dialog's own modal loop, where
        // only events such as this timer's can close it.
        reader.Start(100);
        wxUIActionSimulator user;
        session.Frame()->Raise();
        user.MouseMove(session.ScreenCentre(*berlin));
        // Lets the pointer's move arrive before the button goes down.
        RunEventsUntil(nullptr, 100);
        user.MouseClick();
        EXPECT_TRUE(RunEventsUntil([&] { return reader.m_closed; }, 15000));
        // Also ends the timer when the wait ran out, so that it cannot close a later dialog.
        reader.Stop();
        EXPECT_EQ(dialogs.m_texts, std::vector<std::string>{"Not quite. Try again."});
        EXPECT_TRUE(reader.m_saved);
    }
    // The wrong press uses one attempt and leaves the learner on the same page.
    EXPECT_EQ(choice->GetResult().m_nAttemptsUsed, 1);
    EXPECT_EQ(session.Caption(), kChoiceCaption);

    ASSERT_TRUE(session.GoTo(5, kFillInCaption)) << session.Caption();
    auto* fill = session.FindQuestion<CFillInQuestion>();
    ASSERT_NE(fill, nullptr);
    ASSERT_EQ(dynamic_cast<platform::HeadlessTextEntry*>(fill->GetAnswerBox().Entry()), nullptr)
        << "the answer box is a native entry";
    wxUIActionSimulator user;
    session.Frame()->Raise();
    user.MouseMove(session.ScreenCentre(fill->GetAnswerBox()));
    RunEventsUntil(nullptr, 100);
    // The click gives the answer box the keyboard focus, without which the typed text would go
    // elsewhere.
    user.MouseClick();
    RunEventsUntil(nullptr, 200);
    user.Text("paris");
    RunEventsUntil(nullptr, 200);
    // Checked before Enter, which turns the page.
    EXPECT_EQ(fill->GetAnswerBox().GetText(), "paris");
    user.Char(WXK_RETURN);
    EXPECT_TRUE(session.WaitForCaption(kRightCaption)) << session.Caption();
    RunEventsUntil(nullptr, 500);
    EXPECT_TRUE(SaveScreen("question-right-page.png"));
}
