// The scoring layer's dialogs on the screen: the login course played as a learner plays it (the
// login dialog shown, both names typed, the course closed, its score file printed by the course
// tool), the login dialog's rows closing up over hidden fields, the bookmark dialog, the test
// configuration's Settings, Certificate and Scoring pages, the one-dialog test editor with its
// test book dialog, and the Score dialog's lists at its size.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>

#include "app/CourseWriting.h"
#include "app/KestrinApp.h"
#include "app/ui/AppControls.h"
#include "app/KestrinView.h"
#include "app/ui/MainFrameWindow.h"
#include "course/NavObjArray.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/MessageDialogSink.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxModalDialogs.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/ScreenCapture.h"
#include "scoring/ScoreTracker.h"
#include "scoring/ScoringServices.h"
#include "scoring/ScoringTestSupport.h"
#include "scoring/ui/BookmarkLoginDlg.h"
#include "scoring/ui/LoginDlg.h"
#include "scoring/ui/ScoreDlg.h"
#include "scoring/ui/ScoringDialogs.h"
#include "scoring/ui/TestCfgDialogs.h"
#include "storage/InstanceChecker.h"

// GoogleTest takes ownership of the environment and sets it up before the first test. The variable
// is there only so that the registration happens during static initialisation, ahead of the test
// run.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

// What the dialog shows, as the screen has it: the whole screen, cut to the dialog's client area
// (without a window manager a dialog has no frame of its own around it).
void SaveScreenshot(wxWindow* window, const std::string& name)
{
    // wxWidgets registers only its BMP handler by itself, so saving a PNG would fail without this
    // one. The lookup keeps a later screenshot of the same run from adding it again.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxScreenDC screen;
    const wxSize screenSize = screen.GetSize();
    wxBitmap whole(screenSize.x, screenSize.y, 24);
    wxMemoryDC memory(whole);
    memory.Blit(0, 0, screenSize.x, screenSize.y, &screen, 0, 0);
    // The bitmap has to leave the DC before it is read: wxWidgets does not allow a bitmap to be
    // converted while it is still selected for drawing.
    memory.SelectObject(wxNullBitmap);
    // The copy starts at the screen's 0, 0, so the client area's screen coordinates are also its
    // place in the bitmap.
    const wxRect area(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    // GetSubImage takes only a rectangle inside the image, so a dialog reaching over the screen's
    // edge is cut to the part that shows. A failed save fails the test but lets it go on.
    EXPECT_TRUE(whole.ConvertToImage()
                    .GetSubImage(area.Intersect(wxRect(screenSize)))
                    .SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name), wxBITMAP_TYPE_PNG));
}

// Hands the button event straight to its handler, without mouse or focus, and returns when the
// handling is over, so a caller can check the outcome on the next line. For a button that opens a
// modal dialog, that is only after the dialog has closed. Hidden buttons are reached too, which
// the test editor's Add button needs.
void Click(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Tells the window that it got or lost the focus while the real focus stays where it is. Focus
// events do not travel up to a parent, so the window passed must be the one whose own handler is
// meant.
void SendFocus(wxWindow* window, wxEventType type)
{
    wxFocusEvent event(type, window->GetId());
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// Reduces the recorded messages to their ids in recorded order, so that one comparison checks
// which were shown, how many and in what order.
std::vector<UINT> MessageIds(const platform::ScopedMessageRecorder& messages)
{
    std::vector<UINT> ids;
    for (const auto& request : messages.Requests())
        ids.push_back(request.id);
    return ids;
}

// Returns the first top-level window of the asked type that is on the screen, or null. The timers
// below do nothing on null, which is how they wait for a dialog that has yet to come up.
template <class Dialog>
Dialog* FindShownDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->IsShownOnScreen())
            return dialog;
    return nullptr;
}

// Runs a shell command and collects its standard output, reading until fread returns 0 and only
// then waiting for the command in pclose. If the pipe cannot be opened the result is empty, and
// the exit status is not passed on, so a caller has to judge by the text.
std::string RunTool(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char block[512];
        for (size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;)
            output.append(block, got);
        ::pclose(pipe);
    }
    return output;
}

// Gives a test the real scoring dialogs over its own folder, registry and message recorder. The
// member order matters: m_folder stands before the two environment variables because their
// initialisers make folders in it, and as members are destroyed in reverse, the variables go
// before the folder does.
class ScoringSession {
public:
    ScoringSession()
        : m_runtime("XDG_RUNTIME_DIR", m_folder.MakeFolder("run")),
          m_data("XDG_DATA_HOME", m_folder.MakeFolder("data"))
    {
        InstallScoring(MakeScoringDialogs());
    }
    ~ScoringSession()
    {
        // The destructor's body runs before the members go, so a course still open closes while
        // its folder and the recorder exist. The login test has already called ExitInstance itself
        // by then, so that function has to bear a second call.
        theApp().ExitInstance();
        // Without a condition this only runs the event loop for a moment, so that events left over
        // from the exit are handled here and not in the next test.
        RunEventsUntil(nullptr, 50);
        // The application object and the mapping handle are program-wide and outlive the session,
        // so they are reset by hand; otherwise the next test would start with what this one left
        // in them.
        theApp().m_bCommandLineCourse = 0;
        g_instanceMappingHandle.Close();
        InstallScoring({});
    }
    const TemporaryFolder& Folder() const { return m_folder; }

    // Public because the tests read, clear and reinstall it. As the first member it is destroyed
    // last, after the folder and the environment variables.
    platform::ScopedMessageRecorder m_messages;

private:
    corvanta::testing::TemporaryRegistry m_registry;
    TemporaryFolder m_folder;
    ScopedEnvironment m_runtime;
    ScopedEnvironment m_data;
};

// First of the file: after a course has been played, its windows may still cover the screen.
TEST(ScoringDialogs, BookmarkDialogListsThePageTheLearnerAdded)
{
    ScoringSession session;
    CBookmarkLogin model;
    model.m_strPath = session.Folder() / "KestrinBookMark.ini";
    model.m_strCurrentCaption = "Welcome - Tour, chapter 1, page 1";
    model.m_current = CBookmarkEntry("/courses/tour.aqc", "Tour", model.m_strCurrentCaption, "1:guid");
    int ticks = 0;
    wxTimer learner;
    // RunBookmarkDialog returns only when the dialog closes, so the learner's part has to run
    // inside the dialog's own event loop. The timer started before the call does that: its ticks
    // are delivered while the dialog is up.
    learner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CBookmarkLoginDlg* dialog = FindShownDialog<CBookmarkLoginDlg>();
        if (!dialog)
            return;
        // Ticks count only while the dialog shows. The first one acts and the fifth, about 400 ms
        // later, takes the picture, which leaves time for the changes to be painted.
        ++ticks;
        if (ticks == 1) {
            dialog->GetUserNameEdit()->SetValue(L"Ada");
            dialog->GetPasswordEdit()->SetValue(L"tulip");
            dialog->OnLogin(); // "Are you a new user?" is answered Yes
            dialog->OnAdd();
            EXPECT_EQ(dialog->GetList()->GetItemCount(), 1);
            EXPECT_EQ(dialog->GetList()->GetCellText(0, 1), "Welcome - Tour, chapter 1, page 1");
            // A login that succeeded locks the name field; the next test uses the same state to
            // tell that a login was refused.
            EXPECT_FALSE(dialog->GetUserNameEdit()->IsEnabled());
            dialog->GetList()->SelectRow(0);
            dialog->Raise();
        } else if (ticks == 5) {
            SaveScreenshot(dialog, "bookmark-dialog.png");

            // The dialog is closed as its OK button would close it, with the row selected on the
            // first tick as the chosen bookmark.
            wxCommandEvent goTo(wxEVT_BUTTON, IDOK);
            goTo.SetEventObject(dialog);
            dialog->ProcessWindowEvent(goTo);
        }
    });
    learner.Start(100);
    EXPECT_EQ(RunBookmarkDialog(model), IDOK);
    learner.Stop();
    // The page added was the model's current one, so the bookmark chosen from the list carries
    // that page's target back.
    EXPECT_EQ(model.m_chosen.m_strTarget, "1:guid");
    EXPECT_EQ(session.m_messages.Texts(), std::vector<std::string>{"Are you a new user?"});
}

// A user name or password keeps its letters: one the bookmark file cannot hold is refused, never
// read as "?" (that made "bob" with ΩΩΩΩ open with ЖЖЖЖ), and an earlier learner's password in the
// program's own letters (é, ñ) still opens. After Login the keys stay in the dialog: Return on a
// chosen row goes to it, Escape cancels.
TEST(ScoringDialogs, BookmarkLoginKeepsEveryLetterAndTheKeys)
{
    ScoringSession session;
    const std::string path = session.Folder() / "KestrinBookMark.ini";
    {
        // Written in binary so that the bytes stay as given: \xE9 and \xF1 are é and ñ in the
        // one-byte Western European encoding. A hex escape in a literal takes in as many hex
        // digits as follow, so a name with a letter from a to f after the accent would need the
        // literal split there.
        std::ofstream file(path, std::ios::binary);
        file << "[Main]\nCount=1\nType=User\nChildren=Yes\nUser0=Jos\xE9\n"
                "[Jos\xE9]\nCount=1\nType=BookMark\nPassword=se\xF1or\nChildren=No\n"
                "BookMark0=/courses/tour.aqc|Tour|Welcome|1:guid\n";
    }
    // These literals are UTF-8, two bytes to a letter, so both values are four letters long. They
    // differ from each other only in letters that the bookmark file cannot hold.
    const wxString omega = platform::WxFromUtf8("\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9");
    const wxString zhe = platform::WxFromUtf8("\xD0\x96\xD0\x96\xD0\x96\xD0\x96");
    const std::string refused = "Use only letters of Western European languages here.";
    wxUIActionSimulator user;

    // Both keys are played against the same file. The second pass relies on the first having added
    // no user to it, which the check for exactly one user would show.
    for (const int key : {WXK_RETURN, WXK_ESCAPE}) {
        SCOPED_TRACE(key);
        CBookmarkLogin model;
        model.m_strPath = path;
        model.m_current = CBookmarkEntry("/courses/tour.aqc", "Tour", "Welcome", "1:here");
        session.m_messages.Clear();
        bool busy = false;
        bool keyPressed = false;
        bool givenUp = false;
        int ticks = 0;
        wxTimer learner;
        learner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            CBookmarkLoginDlg* dialog = FindShownDialog<CBookmarkLoginDlg>();
            // RunEventsUntil further down runs the event loop from within this handler, so the
            // timer can fire again before the handler has returned. The busy flag turns such a
            // nested tick away; without it the logins would be played a second time in the middle
            // of the first.
            if (!dialog || busy)
                return;
            if (keyPressed) {
                // The key did nothing: the dialog is closed so that the test can tell it.
                if (++ticks > 20) {
                    givenUp = true;
                    dialog->EndDialog(IDCANCEL);
                }
                return;
            }
            busy = true;
            // The first two cases have letters that do not fit in the password, the third in the
            // name, so both fields are tried.
            const struct {
                wxString name;
                wxString password;
            } refusedLogins[] = {{L"bob", omega}, {L"bob", zhe}, {zhe, L"x"}};
            for (const auto& login : refusedLogins) {
                dialog->GetUserNameEdit()->SetValue(login.name);
                dialog->GetPasswordEdit()->SetValue(login.password);
                dialog->OnLogin();
                EXPECT_TRUE(dialog->GetUserNameEdit()->IsEnabled());
            }
            // Exactly one message for each of the three attempts: had a refused name got further,
            // the question about a new user would be among them. The tree still holds only the
            // learner from the file.
            EXPECT_EQ(session.m_messages.Texts(), std::vector<std::string>(3, refused));
            EXPECT_EQ(model.m_pTree->m_users.size(), 1u);
            dialog->GetUserNameEdit()->SetValue(platform::WxFromUtf8("Jos\xC3\xA9"));
            dialog->GetPasswordEdit()->SetValue(platform::WxFromUtf8("se\xC3\xB1or"));
            dialog->OnLogin();
            CAppListCtrl* list = dialog->GetList();
            if (!model.m_bLoggedIn || list->GetItemCount() != 1) {
                // Without a login there is no row to press a key on, so the pass ends here. The
                // busy flag stays set, which keeps later ticks from starting the logins again
                // while the dialog closes.
                ADD_FAILURE() << "the earlier learner is not in";
                dialog->EndDialog(IDCANCEL);
                return;
            }
            // Selection and focus are separate states of a list row. Both are set so that the row
            // counts as chosen and is also the one that keys act on.
            list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            dialog->Raise();
            const wxRect rows = list->GetScreenRect();
            // A simulated key goes to whatever has the keyboard, not to a window named in the
            // call. The pointer is therefore put over the middle of the list and the focus
            // awaited, for up to a second, before the key is sent.
            user.MouseMove(rows.GetLeft() + rows.GetWidth() / 2, rows.GetTop() + rows.GetHeight() / 2);
            EXPECT_TRUE(RunEventsUntil([&] {
                const wxWindow* focus = wxWindow::FindFocus();
                // The generic wxListCtrl keeps the focus in an inner child window, so a child of
                // the list counts as well as the list itself.
                return focus && (focus == list || focus->GetParent() == list);
            }, 1000));
            keyPressed = true;
            user.Char(key);
            busy = false;
        });
        learner.Start(100);
        const int result = RunBookmarkDialog(model);
        learner.Stop();
        // Checked first, since after giving up the result says nothing about the key.
        EXPECT_FALSE(givenUp);
        if (key == WXK_RETURN) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(model.m_chosen.m_strTarget, "1:guid");
        } else {
            EXPECT_EQ(result, IDCANCEL);
        }
    }
}

// A password longer than its field's limit is refused with the limit's message, never cut to the
// limit and registered. After a login, Escape closes the dialog as it did before: a new learner
// logging in by the keys (typed, then Return) and answering "Are you a new user?" in its box,
// and a learner with a bookmark of this course clicking Login.
TEST(ScoringDialogs, BookmarkLoginRefusesALongPasswordAndTakesEscapeAfterLogin)
{
    ScoringSession session;
    // The program's boxes and the hook every toolkit dialog passes, over the program's window.
    platform::MessageDialogSink boxes;
    platform::InstallWxModalDialogCount();
    wxUIActionSimulator user;
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Player");
    frame->Show();
    // The application's top window is remembered so that it can be put back before this test's
    // frame is destroyed; later tests would otherwise find the frame still named there.
    wxWindow* topWindow = wxTheApp->GetTopWindow();
    wxTheApp->SetTopWindow(frame);
    // The first pass logs in a new learner with Return and no bookmark file; the second clicks
    // Login with Ada already in the file. The user and row counts expected below follow from this
    // flag.
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "Login clicked" : "Return pressed");
        session.m_messages.Clear();
        // The folder is shared by both passes, so a file that the first one left must not be met
        // by the second.
        std::filesystem::remove(session.Folder() / "KestrinBookMark.ini");
        if (click) {
            std::ofstream file(session.Folder() / "KestrinBookMark.ini", std::ios::binary);
            file << "[Main]\nCount=1\nType=User\nChildren=Yes\nUser0=Ada\n"
                    "[Ada]\nCount=1\nType=BookMark\nPassword=tulip\nChildren=No\n"
                    "BookMark0=/courses/tour.aqc|Tour|Welcome|1:guid\n";
        }
        CBookmarkLogin model;
        model.m_strPath = session.Folder() / "KestrinBookMark.ini";
        model.m_current = CBookmarkEntry("/courses/tour.aqc", "Tour", "Welcome", "1:here");
        // The learner's part as a state machine that takes at most one step on a tick. Returning
        // between steps lets the dialog handle the keys and clicks just sent, and a step that
        // waits simply looks again on the next tick.
        enum class Step { Refuse, Type, WaitForLogin, WaitForClose } step = Step::Refuse;
        int ticks = 0;
        bool givenUp = false;
        wxTimer learner;
        learner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            CBookmarkLoginDlg* dialog = FindShownDialog<CBookmarkLoginDlg>();
            if (!dialog)
                return;
            // After 80 ticks, about eight seconds, the dialog is closed with IDOK, which the
            // IDCANCEL expected below cannot be mistaken for. A key that has no effect thus ends
            // in a failure and not in a test that hangs.
            if (++ticks > 80) {
                givenUp = true;
                dialog->EndDialog(IDOK);
                return;
            }
            // The box asking whether this is a new learner, answered with its default, Yes.
            for (wxWindow* window : wxTopLevelWindows) {
                // Any other dialog on the screen is taken to be the question box. The timer goes
                // on firing in that box's own event loop, and returning here holds the steps back
                // until the box is gone.
                if (window != dialog && dynamic_cast<wxDialog*>(window) && window->IsShownOnScreen()) {
                    window->Raise();
                    user.Char(WXK_RETURN);
                    return;
                }
            }
            switch (step) {
            case Step::Refuse:
                dialog->GetUserNameEdit()->SetValue(L"Ada");
                // 200 letters against the limit of 128. The name is good, so the password alone is
                // the reason for the refusal.
                dialog->GetPasswordEdit()->SetValue(wxString(200, L'a'));
                dialog->OnLogin();
                EXPECT_EQ(session.m_messages.Texts(), std::vector<std::string>{"Enter no more than 128 characters."});
                EXPECT_FALSE(model.m_bLoggedIn);
                // The refused login registered nobody: the tree has just the user that the file of
                // the second pass brought, or none in the first pass.
                EXPECT_EQ(model.m_pTree->m_users.size(), click ? 1u : 0u);
                EXPECT_EQ(dialog->GetPasswordEdit()->GetValue().length(), 200u) << "the value shows whole";
                dialog->GetPasswordEdit()->Clear();
                dialog->Raise();
                dialog->GetPasswordEdit()->SetFocus();
                // Up to here the recorder took the messages, so their text could be compared. From
                // now on they come up as real boxes, because the test is about the keyboard after
                // such a box has closed.
                platform::SetMessageSink(&boxes);
                step = Step::Type;
                break;
            case Step::Type:
                // The focus asked for in the step before may arrive later, and text typed too
                // early would go elsewhere. The step repeats until the password field has it.
                if (wxWindow::FindFocus() != dialog->GetPasswordEdit())
                    break;
                user.Text("tulip");
                if (click) {
                    // The button is clicked with the real pointer and not through an event, so
                    // that the focus moves as it does for a learner.
                    const wxRect login = dialog->GetDlgItem(CBookmarkLoginDlg::IDC_LOGIN)->GetScreenRect();
                    user.MouseMove(login.GetLeft() + login.GetWidth() / 2, login.GetTop() + login.GetHeight() / 2);
                    user.MouseClick();
                } else {
                    user.Char(WXK_RETURN);
                }
                step = Step::WaitForLogin;
                break;
            case Step::WaitForLogin:
                // In the first pass the question box comes up between typing and login, so it can
                // take several ticks until the model says that the learner is in.
                if (!model.m_bLoggedIn)
                    break;
                // One user in both passes, newly registered in the first and read from the file in
                // the second. Only the one from the file has a bookmark for this course, hence one
                // row or none.
                EXPECT_EQ(model.m_pTree->m_users.size(), 1u);
                EXPECT_EQ(dialog->GetList()->GetItemCount(), click ? 1 : 0);
                user.Char(WXK_ESCAPE);
                step = Step::WaitForClose;
                break;
            case Step::WaitForClose: break;
            }
        });
        learner.Start(100);
        EXPECT_EQ(RunBookmarkDialog(model), IDCANCEL);
        learner.Stop();
        // The recorder goes back in before the next pass, whose first step reads its texts, and
        // before the local boxes object, which is destroyed ahead of the session, is gone.
        platform::SetMessageSink(&session.m_messages);
        EXPECT_FALSE(givenUp) << "the dialog did not close on Escape";
    }
    wxTheApp->SetTopWindow(topWindow);
    frame->Destroy();
}

// Plays the whole path of a login: opening the course brings up the dialog, the names typed go
// into the view, and closing the course writes them to a score file that the course tool can read.
TEST(ScoringDialogs, LoginCourseRecordsTheNamesTheLearnerTyped)
{
    ScoringSession session;
    const std::string course = session.Folder() / "login.aqc";
    // The course is opened from a copy in the session's folder, because the score file is written
    // beside the course and the sample's own folder should stay as it is.
    std::filesystem::copy_file(CORVANTA_SAMPLE_LOGIN_COURSE, course);

    // The login dialog comes up inside the course's opening; the learner acts on it from the
    // event loop of the dialog itself.
    int ticks = 0;
    bool shown = false;
    wxTimer learner;
    learner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CLoginDlg* dialog = FindShownDialog<CLoginDlg>();
        if (!dialog)
            return;
        ++ticks;
        if (ticks == 1) {
            shown = true;
            EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
            EXPECT_FALSE(dialog->GetEdit(2)->IsShown());
            EXPECT_EQ(dialog->GetTitle(), L"Login");
            // SetValue sends a text event, as typing does, and the dialog enables OK from it;
            // ChangeValue would send none. One name is not enough, so OK is checked again after
            // each.
            dialog->GetEdit(0)->SetValue(L"Ada");
            EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
            dialog->GetEdit(1)->SetValue(L"Lovelace");
            EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
            dialog->Refresh();
        } else if (ticks == 5) {
            // The typed names on the screen, a few ticks after they were typed.
            SaveScreenshot(dialog, "login-dialog.png");
            wxCommandEvent ok(wxEVT_BUTTON, dialog->GetOkButton()->GetId());
            ok.SetEventObject(dialog->GetOkButton());
            dialog->GetOkButton()->ProcessWindowEvent(ok);
        }
    });
    learner.Start(100);
    // InitInstance does not return while the login dialog is open, so the timer has to be running
    // before it is called.
    ASSERT_TRUE(theApp().InitInstance({course}, [] { return std::make_unique<MainFrameWindow>(); }));
    learner.Stop();
    // Stops here if no dialog came up, since the names checked below would then never have been
    // typed.
    ASSERT_TRUE(shown);
    auto* frame = static_cast<MainFrameWindow*>(theApp().GetMainWnd());
    EXPECT_EQ(frame->GetView().m_bLoggedIn, 1);
    // The view keeps a value for all eight fields, hidden ones too, so the index of a field does
    // not depend on which are shown: the last name is at 1.
    ASSERT_EQ(frame->GetView().m_loginFieldValues.size(), 8u);
    EXPECT_EQ(frame->GetView().m_loginFieldValues[1], "Lovelace");

    // Closing the course writes its record beside it.
    theApp().ExitInstance();
    std::vector<std::string> scores;
    // The iterator does not go into subfolders, so the session's own run and data folders are left
    // out. Just one record is expected from one opening of the course.
    for (const auto& entry : std::filesystem::directory_iterator(session.Folder().Path()))
        if (entry.path().extension() == ".TXT")
            scores.push_back(entry.path().string());
    ASSERT_EQ(scores.size(), 1u);
    // The path is put in single quotes so that the shell passes it to the tool as one word.
    const std::string printed = RunTool(std::string(CORVANTA_COURSETOOL) + " scores '" + scores[0] + "'");
    // The third value is the field that was hidden in the dialog; it is recorded as an empty
    // string and keeps its place in the row.
    EXPECT_NE(printed.find("\"Ada\",\"Lovelace\",\"\""), std::string::npos) << printed;
    EXPECT_NE(printed.find("\"login.aqc\""), std::string::npos) << printed;
}

// Builds a course whose login configuration turns one field off and checks the positions in a
// dialog that is created but never run.
TEST(ScoringDialogs, HiddenFieldClosesUpTheRowsBelowIt)
{
    TemporaryFolder folder;
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    CoursePlan plan;
    plan.books.push_back({"MAIN.NAV", 1, "Main", {{"Only"}}});
    // Four lines of eight values, one column for each field. The third line has "1" in every
    // column but the third, and that gap is what hides field 3. The edits are counted from 0, so
    // field 3 is GetEdit(2).
    const std::string config = "\"A\", \"B\", \"C\", \"D\", \"E\", \"F\", \"G\", \"H\"\r\n"
                               "\"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"\r\n"
                               "\"1\", \"1\", \"\", \"1\", \"1\", \"1\", \"1\", \"1\"\r\n"
                               "\"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"\r\n";
    plan.media.push_back({"login_config.txt", std::vector<uint8_t>(config.begin(), config.end())});
    ASSERT_TRUE(WriteCourseFile(folder / "c.aqc", plan));
    CPmtFile container;
    ASSERT_TRUE(container.Open(folder / "c.aqc", FALSE));
    ASSERT_TRUE(container.LoadTables());
    CLoginForm form;
    form.m_pPmtFile = &container;
    CLoginDlg dialog(nullptr, form);
    ASSERT_TRUE(dialog.CreateDialogWindow());
    // Turns the template's dialog units into pixels with the dialog's own font, so the positions
    // expected are right whatever font the machine uses.
    auto top = [&dialog](int dialogUnits) { return dialog.ConvertDialogToPixels(wxPoint(0, dialogUnits)).y; };
    // Fields 4 to 8 move up by one step (the distance of the first two edits) and the dialog is
    // one step shorter; the rows above the hidden one stay.
    const int step = top(66) - top(36);
    EXPECT_EQ(dialog.GetEdit(1)->GetPosition().y, top(66));
    EXPECT_EQ(dialog.GetEdit(3)->GetPosition().y, top(129) - step);
    EXPECT_EQ(dialog.GetEdit(7)->GetPosition().y, top(252) - step);
    EXPECT_FALSE(dialog.GetEdit(2)->IsShown());
    EXPECT_EQ(dialog.GetClientSize().y, dialog.ConvertDialogToPixels(wxSize(192, 295)).y - step);
    container.Close();
}

// The two pages no sheet of the program adds, on a sheet of their own: the certificate's values
// shown and taken back within 0 to 100, the scoring type as a radio group.
TEST(ScoringDialogs, CertificateAndScoringPagesExchangeTheirValues)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    // The model and the pages are declared before the sheet that uses them, so the sheet is
    // destroyed first.
    CSheetTestCfg model;
    model.m_model.m_nCertificates = 1;
    model.m_model.m_dMinScore = 72.5;
    CPageTestCfgCertificateWnd certificate(&model);
    CPageTestCfgScoringWnd scoring;
    CAppPropertySheet sheet(std::string("Test Configuration"), nullptr);
    sheet.AddPage(&certificate);
    sheet.AddPage(&scoring);
    auto edit = [](CAppPropertyPage& page, int id) { return dynamic_cast<wxTextCtrl*>(page.GetDlgItem(id)); };
    auto click = [](wxWindow* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    };
    // DoModal below blocks, so the author's part is queued beforehand and runs as soon as the
    // sheet's event loop starts. The assertions inside it leave only this function, not the test.
    sheet.CallAfter([&] {
        ASSERT_NE(edit(certificate, CPageTestCfgCertificateWnd::IDC_MIN_SCORE), nullptr);
        EXPECT_EQ(edit(certificate, CPageTestCfgCertificateWnd::IDC_MIN_SCORE)->GetValue(), L"72.5");
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(certificate.GetDlgItem(CPageTestCfgCertificateWnd::IDC_SHOW))->GetValue());
        corvanta::testing::Shot(&sheet, "test-certificate-page");
        // Without a view the page cannot choose a certificate.
        click(certificate.GetDlgItem(CPageTestCfgCertificateWnd::IDC_SELECT));
        EXPECT_EQ(messages.Last().id, 256005u);
        sheet.SetActivePage(1);
        EXPECT_TRUE(dynamic_cast<wxRadioButton*>(scoring.GetDlgItem(CPageTestCfgScoringWnd::IDC_PERCENT_BASED))->GetValue());
        corvanta::testing::Shot(&sheet, "test-scoring-page");
        // The choice is made on the page and the page is then left; the value is looked for in the
        // page's model after the sheet has closed.
        dynamic_cast<wxRadioButton*>(scoring.GetDlgItem(CPageTestCfgScoringWnd::IDC_LETTER))->SetValue(true);
        sheet.SetActivePage(0);
        // 150 is over the limit of 100, so OK tells the range and the sheet stays open. 80 then
        // closes it, and it is the value that the model has at the end.
        edit(certificate, CPageTestCfgCertificateWnd::IDC_MIN_SCORE)->ChangeValue(L"150");
        click(sheet.FindWindow(wxID_OK));
        EXPECT_TRUE(sheet.IsModal());
        EXPECT_EQ(messages.Last().text, "Please enter a number between 0 and 100.");
        edit(certificate, CPageTestCfgCertificateWnd::IDC_MIN_SCORE)->ChangeValue(L"80");
        click(sheet.FindWindow(wxID_OK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(model.m_model.m_dMinScore, 80.0);
    EXPECT_EQ(model.m_model.m_nCertificates, 1);
    // The letter choice made on the second page survives going back to the first one and the OK
    // that was refused.
    EXPECT_EQ(scoring.m_model.m_nScoringType, CPageTestCfgScoring::LETTER_SCORE);
}

// Leaving the Settings page with its title emptied neither keeps the page in front nor the sheet
// open: OK closes the sheet with the title the test had, after saying so.
TEST(ScoringDialogs, EmptiedTitleLetsTheSheetCloseWithThePreviousOne)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    CSheetTestCfg model;
    model.m_model.m_strTitle = "Final Exam";
    CPageTestCfgSettingsWnd settings(&model);
    CPageTestCfgCertificateWnd certificate(&model);
    CAppPropertySheet sheet(std::string("Test Configuration"), nullptr);
    sheet.AddPage(&settings);
    sheet.AddPage(&certificate);
    sheet.CallAfter([&] {
        if (auto* title = dynamic_cast<wxTextCtrl*>(settings.GetDlgItem(CPageTestCfgSettingsWnd::IDC_TITLE))) {
            // The expected title is the one set in the model before the page was made, which shows
            // that the page filled its controls from it.
            EXPECT_EQ(title->GetValue(), L"Final Exam");
            // The page window's own loss of focus takes the title it holds.
            title->ChangeValue(L"Midterm");
            SendFocus(settings.GetWindow(), wxEVT_KILL_FOCUS);
            EXPECT_EQ(model.m_model.m_strTitle, "Midterm");
            // The model holds "Midterm" by now. Emptying the field must not replace that, and
            // changing pages back and forth with the field empty is allowed without a message;
            // only OK tells of it.
            title->ChangeValue(L"");
            EXPECT_TRUE(sheet.SetActivePage(1));
            EXPECT_TRUE(sheet.SetActivePage(0));
            EXPECT_TRUE(messages.Texts().empty());
            Click(sheet.FindWindow(wxID_OK));
        }
        // If OK did not close the sheet it is cancelled here, so that DoModal returns and the IDOK
        // expected below fails instead of the test waiting for ever.
        if (sheet.IsModal())
            sheet.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(model.m_model.m_strTitle, "Midterm");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"You must give the test a name."});
}

// A time that is no number is one fault, told once, also after a time out of its range was
// refused (the refused value is the page's until a good one comes).
TEST(ScoringDialogs, SettingsPageTellsABadTimeOnce)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    CSheetTestCfg model;
    model.m_model.m_strTitle = "Final Exam";
    model.m_model.m_bLimitTime = 1;
    CPageTestCfgSettingsWnd settings(&model);
    CAppPropertySheet sheet(std::string("Test Configuration"), nullptr);
    sheet.AddPage(&settings);
    // What each OK said is collected as a list of its own, so that a fault told twice shows up as
    // a list with two texts. Three fields with two bad values each make six lists.
    std::vector<std::vector<std::string>> told;
    sheet.CallAfter([&] {
        // The ids of the three time fields, each with the first number over its range: 101 where
        // 100 is the most, 60 where 59 is.
        for (const auto& [id, outOfRange] : {std::pair{2262, "101"}, {2248, "60"}, {680, "60"}}) {
            auto* edit = dynamic_cast<wxTextCtrl*>(settings.GetDlgItem(id));
            ASSERT_NE(edit, nullptr);
            // The order is the point here: the number out of range is refused first, and the text
            // that is no number comes while that refusal is still fresh. The second OK may speak
            // only of the text.
            for (const char* text : {outOfRange, "abc"}) {
                edit->ChangeValue(platform::WxFromCourseText(text));
                // Cleared before the click, so the texts read after it belong to this OK alone.
                messages.Clear();
                Click(sheet.FindWindow(wxID_OK));
                EXPECT_TRUE(sheet.IsModal());
                told.push_back(messages.Texts());
            }
            // A good value before the next field's turn, so that only one field is wrong at a
            // time. It also leaves all three at 1 for the OK that closes the sheet.
            edit->ChangeValue(L"1");
        }
        Click(sheet.FindWindow(wxID_OK));
        if (sheet.IsModal())
            sheet.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(told, (std::vector<std::vector<std::string>>{{"Please enter an integer between 0 and 100."},
                                                           {"Please enter an integer."},
                                                           {"Please enter an integer between 0 and 59."},
                                                           {"Please enter an integer."},
                                                           {"Please enter an integer between 0 and 59."},
                                                           {"Please enter an integer."}}));
    EXPECT_EQ(model.m_model.m_nLimitHours, 1);
    EXPECT_EQ(model.m_model.m_nLimitSeconds, 1);
}

// The dialog that edits a whole test: what it shows of the file, a book added through the test
// book dialog and one deleted, OK refusing an empty title and then writing the file.
TEST(ScoringDialogs, TestConfigurationDialogEditsTheTestAndSavesIt)
{
    TemporaryFolder folder;
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    CoursePlan plan;
    plan.books.push_back({"QUIZ.NAV", 1, "Quiz", {corvanta::testing::QuestionPage("Q1", 2)}});
    plan.books.push_back({"MORE.NAV", 2, "More", {{"M1"}}});
    ASSERT_TRUE(WriteCourseFile(folder / "c.aqc", plan));
    CPmtFile container;
    ASSERT_TRUE(container.Open(folder / "c.aqc", TRUE));
    ASSERT_TRUE(container.LoadTables());
    CKestrinView view;
    LoadCourseBooks(view.m_books, &container);
    view.m_books.CollectQuestions();
    view.m_pPmtFile = &container;
    // This points into the view's books, so it may be used only until RemoveAllBooks at the end of
    // the test.
    CNavObjBase* more = view.m_books.FindBookById(2);
    {
        // The test is written to the course file and this object dropped, so the dialog has only
        // the file to read from. MORE.NAV is left out of the list of books on purpose: the dialog
        // has to add its row by itself, unticked and with the order Forward.
        CTestConfig config;
        config.m_pmtData = &container;
        config.m_strTitle = "Final Exam";
        CTestBook quiz;
        quiz.SetInclude(1);
        quiz.SetBookFile("QUIZ.NAV");
        quiz.SetBookName("Quiz");
        quiz.SetQuestionTotal(2);
        quiz.SetToBeAsked(1);
        quiz.SetOrder(TEST_ORDER_RANDOM);
        config.Add(quiz);
        config.m_dMinScore = 72.5;
        // The certificate and the smart jump both name the first page of MORE.NAV, which is why
        // both show the page name M1 further down.
        config.m_nCertBookId = 2;
        config.m_certPageGuid = more->GetPageGuid(0);
        config.m_smartJumps.push_back(CNavBookInfo(more->GetPageGuid(0), "More", 2, 72.5));
        ASSERT_TRUE(config.Save("EXAM.TST"));
    }

    CTestCfgModel model;
    model.m_sheet.m_pmtData = &container;
    model.m_sheet.m_pBooks = &view.m_books;
    model.m_sheet.m_pKestrinView = &view;
    model.m_sheet.m_strFileName = "EXAM.TST";
    CTestCfgDlg dialog(nullptr, model);
    auto edit = [](const wxWindow* window, int id) { return dynamic_cast<wxTextCtrl*>(FindControl(window, id)); };
    auto check = [](const wxWindow* window, int id) { return dynamic_cast<wxCheckBox*>(FindControl(window, id)); };
    // The learner's part in the test book dialog that Add opens.
    auto fillTestBook = [&] {
        CTstCfgDataDlg* book = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CTstCfgDataDlg*>(window); found && found->IsModal())
                book = found;
        if (!book)
            return;
        wxTextCtrl* total = edit(book, CTstCfgDataDlg::IDC_TOTAL);
        wxTextCtrl* toBeAsked = edit(book, CTstCfgDataDlg::IDC_TO_BE_ASKED);
        auto* order = dynamic_cast<wxChoice*>(book->GetDlgItem(CTstCfgDataDlg::IDC_ORDER));
        EXPECT_EQ(total->GetValue() + L"|" + toBeAsked->GetValue(), L"0|0");
        EXPECT_EQ(order->GetCount(), 3u);
        EXPECT_EQ(order->GetStringSelection(), L"Forward");
        check(book, CTstCfgDataDlg::IDC_INCLUDE)->SetValue(true);
        edit(book, CTstCfgDataDlg::IDC_BOOK_FILE)->ChangeValue(L"EXTRA.NAV");
        edit(book, CTstCfgDataDlg::IDC_BOOK_NAME)->ChangeValue(platform::WxFromUtf8("Extra caf\xC3\xA9"));
        // Going from 5 and 4, the total is lowered to 3. The focus event then brings "To Be Asked"
        // down from 4 to 3, as no more questions can be asked than there are.
        total->ChangeValue(L"5");
        toBeAsked->ChangeValue(L"4");
        // A total lowered below "To Be Asked" lowers it when left.
        total->ChangeValue(L"3");
        SendFocus(total, wxEVT_KILL_FOCUS);
        EXPECT_EQ(toBeAsked->GetValue(), L"3");
        // "To Be Asked" typed above the total gets its text back when left.
        SendFocus(toBeAsked, wxEVT_SET_FOCUS);
        toBeAsked->ChangeValue(L"7");
        SendFocus(toBeAsked, wxEVT_KILL_FOCUS);
        EXPECT_EQ(toBeAsked->GetValue(), L"3");
        EXPECT_EQ(messages.Last().id, kToBeAskedRangeDataMessage);
        // OK above the total keeps the dialog open without a word.
        toBeAsked->ChangeValue(L"7");
        // The number of messages is kept rather than the list cleared, to show that this OK added
        // none.
        const size_t said = messages.Count();
        Click(book->GetDlgItem(IDOK));
        EXPECT_TRUE(book->IsModal());
        EXPECT_EQ(messages.Count(), said);
        toBeAsked->ChangeValue(L"2");
        // Third of the three choices, User Driven; the list row and the saved file are both
        // compared with it.
        order->SetSelection(2);
        corvanta::testing::Shot(book, "test-book-dialog");
        Click(book->GetDlgItem(IDOK));
        // Still open here means that OK was refused. Closing it lets the click on Add return, and
        // the missing row then fails the test.
        if (book->IsModal())
            book->EndModal(IDCANCEL);
    };
    // The author's part; whatever fails, the dialog is closed after it.
    auto author = [&] {
        // A failed assertion leaves this function at once; the function queued further down then
        // closes the dialog.
        CBookListCtrl* books = dialog.GetBookList();
        CAppListCtrl* jumps = dialog.GetJumpList();
        ASSERT_TRUE(books && jumps);
        EXPECT_EQ(dialog.GetTitle(), L"Test Configuration ");
        EXPECT_EQ(edit(&dialog, CTestCfgDlg::IDC_TITLE)->GetValue(), L"Final Exam");
        EXPECT_EQ(edit(&dialog, CTestCfgDlg::IDC_MIN_SCORE)->GetValue(), L"72.5");
        EXPECT_EQ(edit(&dialog, CTestCfgDlg::IDC_PAGE_NAME)->GetValue(), L"M1");
        // One row comes from the saved test and one from the course's books that the test does not
        // name.
        ASSERT_EQ(books->GetItemCount(), 2);
        EXPECT_TRUE(books->IsItemChecked(0));
        EXPECT_EQ(books->GetItemText(0, 3) + L"|" + books->GetItemText(0, 4), L"1|Random");
        EXPECT_FALSE(books->IsItemChecked(1));
        EXPECT_EQ(books->GetItemText(1, 1) + L"|" + books->GetItemText(1, 4), L"More|Forward");
        // The smart jumps and the book buttons are there, hidden as the template has them.
        EXPECT_FALSE(jumps->IsShown());
        ASSERT_EQ(jumps->GetItemCount(), 1);
        EXPECT_EQ(jumps->GetCellText(0, 0) + "|" + jumps->GetCellText(0, 2), "72.5|M1");
        EXPECT_FALSE(dialog.GetDlgItem(CTestCfgDlg::IDC_JUMP_ADD)->IsEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(CTestCfgDlg::IDC_BOOK_ADD)->IsShown());
        EXPECT_FALSE(dialog.GetDlgItem(CTestCfgDlg::IDC_BOOK_DELETE)->IsEnabled());
        corvanta::testing::Shot(&dialog, "test-configuration-dialog");

        // Queued before the click because the click returns only when the test book dialog has
        // closed. The queued part is then run by that dialog's own loop.
        dialog.CallAfter(fillTestBook);
        Click(dialog.GetDlgItem(CTestCfgDlg::IDC_BOOK_ADD));
        ASSERT_EQ(books->GetItemCount(), 3);
        EXPECT_EQ(books->GetItemText(2, 1) + L"|" + books->GetItemText(2, 4),
                  platform::WxFromUtf8("Extra caf\xC3\xA9|User Driven"));

        // Row 1 is MORE.NAV. Delete was disabled while nothing was selected; selecting a row
        // enables it, and it is disabled again once the row is gone.
        books->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        EXPECT_TRUE(dialog.GetDlgItem(CTestCfgDlg::IDC_BOOK_DELETE)->IsEnabled());
        // The answer has to be waiting before the click, since the recorder replies to the
        // question during it.
        messages.QueueAnswer(IDYES);
        Click(dialog.GetDlgItem(CTestCfgDlg::IDC_BOOK_DELETE));
        EXPECT_EQ(books->GetItemCount(), 2);
        EXPECT_FALSE(dialog.GetDlgItem(CTestCfgDlg::IDC_BOOK_DELETE)->IsEnabled());

        // Earlier steps left messages behind; after this the recorder holds only what the refused
        // OK says.
        messages.Clear();
        edit(&dialog, CTestCfgDlg::IDC_TITLE)->ChangeValue(L"");
        Click(dialog.GetDlgItem(IDOK));
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_EQ(MessageIds(messages), std::vector<UINT>{kTestConfigNoTitleMessage});
        edit(&dialog, CTestCfgDlg::IDC_TITLE)->ChangeValue(L"Final");
        check(&dialog, CTestCfgDlg::IDC_RESTRICT)->SetValue(true);
        edit(&dialog, CTestCfgDlg::IDC_MIN_SCORE)->ChangeValue(L"80");
        Click(dialog.GetDlgItem(IDOK));
    };
    dialog.CallAfter([&] {
        author();
        if (dialog.IsModal())
            dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);

    // The test is read back from the course file into a new object, so the checks see what was
    // written and not what the dialog had in memory.
    CTestConfig saved;
    saved.m_pmtData = &container;
    ASSERT_TRUE(saved.Load("EXAM.TST"));
    EXPECT_EQ(saved.m_strTitle, "Final");
    EXPECT_EQ(saved.m_bRestrictToUsers, 1);
    EXPECT_EQ(saved.m_dMinScore, 80.0);
    EXPECT_EQ(saved.m_nCertBookId, 2);
    // Quiz and the added book are left. FindBook gives -1 for MORE.NAV, which was deleted from the
    // list.
    ASSERT_EQ(saved.GetSize(), 2);
    EXPECT_EQ(saved.FindBook("MORE.NAV"), -1);
    const CTestBook& extra = saved.GetAt(saved.FindBook("EXTRA.NAV"));
    EXPECT_EQ(extra.IsIncluded(), 1);
    EXPECT_EQ(extra.GetQuestionTotal(), 3);
    EXPECT_EQ(extra.GetToBeAsked(), 2);
    EXPECT_EQ(extra.GetOrder(), TEST_ORDER_USER_DRIVEN);
    // The smart jumps stayed hidden and untouched in the dialog, and saving has to keep them.
    EXPECT_EQ(saved.m_smartJumps.size(), 1u);
    // The books were loaded from the container, so they are let go before it is closed.
    view.m_books.RemoveAllBooks();
    container.Close();
}

// "Show Certificate" ticked, a page chosen with Select and a minimum typed are what the dialog
// shows when it opens again, whether or not the file holds a list of certificates.
TEST(ScoringDialogs, TestConfigurationDialogSavesTheCertificateItShows)
{
    TemporaryFolder folder;
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    CoursePlan plan;
    plan.books.push_back({"QUIZ.NAV", 1, "Quiz", {corvanta::testing::QuestionPage("Q1", 2)}});
    plan.books.push_back({"MORE.NAV", 2, "More", {{"M1"}}});
    ASSERT_TRUE(WriteCourseFile(folder / "c.aqc", plan));
    CPmtFile container;
    ASSERT_TRUE(container.Open(folder / "c.aqc", TRUE));
    ASSERT_TRUE(container.LoadTables());
    CKestrinView view;
    LoadCourseBooks(view.m_books, &container);
    view.m_pPmtFile = &container;
    CNavObjBase* more = view.m_books.FindBookById(2);
    // Setting services returns the ones in place, so this call is a way to get hold of them. A
    // copy with one entry replaced is installed, and the originals go back at the end, before the
    // view that the replacement refers to is destroyed.
    ViewServices saved = SetViewServices({});
    ViewServices services = saved;
    // Stands in for the learner choosing a page in the table of contents: the first page of book
    // 1, which is Q1.
    services.tableOfContents = [&](TocDialogRequest& request) {
        request.m_pBook = view.m_books.FindBookById(1);
        request.m_nPage = 0;
        return IDOK;
    };
    SetViewServices(std::move(services));
    auto edit = [](const wxWindow* window, int id) { return dynamic_cast<wxTextCtrl*>(FindControl(window, id)); };
    auto check = [](const wxWindow* window, int id) { return dynamic_cast<wxCheckBox*>(FindControl(window, id)); };
    // Runs the dialog on the file; the part given acts in it, and the dialog is closed after it.
    auto runDialog = [&](const std::function<void(CTestCfgDlg&)>& part) {
        CTestCfgModel model;
        model.m_sheet.m_pmtData = &container;
        model.m_sheet.m_pBooks = &view.m_books;
        model.m_sheet.m_pKestrinView = &view;
        model.m_sheet.m_strFileName = "EXAM.TST";
        CTestCfgDlg dialog(nullptr, model);
        dialog.CallAfter([&] {
            part(dialog);
            if (dialog.IsModal())
                dialog.EndDialog(IDCANCEL);
        });
        return dialog.DoModal();
    };
    // Run without a list of certificates and with two, because the dialog shows a single
    // certificate in both cases and has to find its own values again.
    for (int listed : {0, 2}) {
        SCOPED_TRACE(testing::Message() << listed << " certificates listed");
        {
            CTestConfig config;
            config.m_pmtData = &container;
            config.m_strTitle = "Final Exam";
            // The listed certificates ask for 50 and 90 and name page M1. The 85 and Q1 entered
            // below match neither, so an old entry shown in their place would be noticed.
            for (int i = 0; i < listed; ++i)
                config.m_certificates.emplace_back(more->GetPageGuid(0), "More", 2, 50.0 + 40.0 * i);
            ASSERT_TRUE(config.Save("EXAM.TST"));
        }
        EXPECT_EQ(runDialog([&](CTestCfgDlg& dialog) {
                      check(&dialog, CTestCfgDlg::IDC_SHOW_CERTIFICATE)->SetValue(true);
                      Click(dialog.GetDlgItem(CTestCfgDlg::IDC_SELECT));
                      EXPECT_EQ(edit(&dialog, CTestCfgDlg::IDC_PAGE_NAME)->GetValue(), L"Q1");
                      edit(&dialog, CTestCfgDlg::IDC_MIN_SCORE)->ChangeValue(L"85");
                      Click(dialog.GetDlgItem(IDOK));
                  }),
                  IDOK);
        // This run is only looked at and ends with IDCANCEL, so its result is not checked.
        runDialog([&](CTestCfgDlg& dialog) {
            EXPECT_TRUE(check(&dialog, CTestCfgDlg::IDC_SHOW_CERTIFICATE)->GetValue());
            EXPECT_EQ(edit(&dialog, CTestCfgDlg::IDC_MIN_SCORE)->GetValue(), L"85");
            EXPECT_EQ(edit(&dialog, CTestCfgDlg::IDC_PAGE_NAME)->GetValue(), L"Q1");
        });
    }
    EXPECT_TRUE(messages.Texts().empty());
    SetViewServices(std::move(saved));
    view.m_books.RemoveAllBooks();
    container.Close();
}

// The in-place editors of the book list take Escape and Return for themselves: Escape drops
// the cell's change and Return keeps it; neither reaches the dialog, whose Escape would cancel
// every other change the author made in it.
TEST(ScoringDialogs, BookListEditorsKeepEscapeAndReturnFromTheDialog)
{
    TemporaryFolder folder;
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    CoursePlan plan;
    plan.books.push_back({"QUIZ.NAV", 1, "Quiz", {corvanta::testing::QuestionPage("Q1", 2)}});
    ASSERT_TRUE(WriteCourseFile(folder / "c.aqc", plan));
    CPmtFile container;
    ASSERT_TRUE(container.Open(folder / "c.aqc", TRUE));
    ASSERT_TRUE(container.LoadTables());
    CKestrinView view;
    LoadCourseBooks(view.m_books, &container);
    view.m_books.CollectQuestions();
    view.m_pPmtFile = &container;
    CTestCfgModel model;
    model.m_sheet.m_pmtData = &container;
    model.m_sheet.m_pBooks = &view.m_books;
    model.m_sheet.m_pKestrinView = &view;
    model.m_sheet.m_strFileName = "NEW.TST";
    // A new test has no file to read, so the one row comes from the course's book with its
    // starting values, Forward and 0.
    model.m_sheet.m_bNewTest = TRUE;
    CTestCfgDlg dialog(nullptr, model);
    // wxWidgets offers a key to the focused window as a CHAR_HOOK event and passes it up to the
    // parents if it is not handled. An event sent the same way would reach the dialog, and close
    // it, if the editor let it through.
    auto press = [](wxWindow* window, int key) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    };
    // The editor the list holds over a cell, of the kind asked for.
    auto editorOf = [](wxWindow* list, auto* kind) {
        using Editor = std::remove_pointer_t<decltype(kind)>;
        for (wxWindow* child : list->GetChildren())
            if (auto* editor = dynamic_cast<Editor*>(child); editor && editor->IsShown())
                return editor;
        return static_cast<Editor*>(nullptr);
    };
    auto author = [&] {
        CBookListCtrl* books = dialog.GetBookList();
        ASSERT_TRUE(books && books->GetItemCount() == 1);
        // Escape has to come first: it is expected to leave Forward and 0 in the cells, and Return
        // then changes them for good.
        for (const auto& [key, kept] : {std::pair{WXK_ESCAPE, false}, std::pair{WXK_RETURN, true}}) {
            SCOPED_TRACE(key);
            books->ShowCellChoice(0, 4);
            wxChoice* choice = editorOf(books, static_cast<wxChoice*>(nullptr));
            ASSERT_TRUE(choice);
            choice->SetSelection(2);
            press(choice, key);
            // Lets the loop run for a moment before looking, so that an editor which closes
            // through a queued event is gone, and a dialog that took the key has had time to
            // close.
            RunEventsUntil(nullptr, 50);
            ASSERT_TRUE(dialog.IsModal());
            EXPECT_FALSE(editorOf(books, static_cast<wxChoice*>(nullptr)));
            EXPECT_EQ(books->GetItemText(0, 4), kept ? L"User Driven" : L"Forward");

            books->EditCell(0, 3);
            wxTextCtrl* edit = editorOf(books, static_cast<wxTextCtrl*>(nullptr));
            ASSERT_TRUE(edit);
            // The texts differ between the passes, so a 2 in the cell would mean that Escape had
            // kept the change.
            edit->ChangeValue(kept ? L"1" : L"2");
            press(edit, key);
            RunEventsUntil(nullptr, 50);
            ASSERT_TRUE(dialog.IsModal());
            EXPECT_EQ(books->GetItemText(0, 3), kept ? L"1" : L"0");
        }
    };
    dialog.CallAfter([&] {
        author();
        // A result that neither OK nor Cancel gives, so the check on DoModal proves that the
        // dialog was still open when the author's part ended.
        if (dialog.IsModal())
            dialog.EndDialog(IDOK + 100);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK + 100);
    view.m_books.RemoveAllBooks();
    container.Close();
}

// The tour's quiz, both answered right: at the dialog's size every column of both lists ends
// within its list and every line of the summary shows without scrolling, down to the time.
TEST(ScoringDialogs, ScoreDialogShowsEveryColumnAndSummaryLine)
{
    corvanta::testing::TemporaryRegistry registry;
    CScoreTracker tracker;
    tracker.m_strTitle = "Tour Quiz";
    for (const auto& [name, value] : {std::pair{"Quiz 1", "Mars"}, std::pair{"Quiz 2", "7"}}) {
        CQuestionResult result;
        result.SetReportName(name);
        result.m_nEarnedPoints = 500;
        result.m_nPossiblePoints = 500;
        result.m_bSeen = 1;
        result.SetValue(value);
        result.SetDone();
        tracker.Add(result);
    }
    tracker.m_nQuestionCount = 2;
    // Called after both results are in, as the totals that the summary shows are worked out from
    // them.
    tracker.CountAndScore();
    // Fixed times in place of the clock, so that the dialog has the same text on every run.
    tracker.m_startTime = 1700000000;
    tracker.m_elapsed = 75;
    CScoreDlg dialog(nullptr);
    dialog.m_pTracker = &tracker;
    // The dialog is created and shown without a modal loop, so the checks can simply follow one
    // another here.
    ASSERT_TRUE(dialog.CreateDialogWindow());
    dialog.Show();
    corvanta::testing::Shot(&dialog, "score-dialog");
    auto columnsWidth = [](wxListCtrl* list) {
        int width = 0;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            width += list->GetColumnWidth(c);
        return width;
    };
    wxListCtrl* itemized = dialog.GetItemized();
    CAppListCtrl* summary = dialog.GetSummary();
    ASSERT_EQ(itemized->GetColumnCount(), 6);
    // Compared with the client width, which leaves out the border, so a sum above it would mean a
    // column reaching past the visible edge.
    EXPECT_LE(columnsWidth(itemized), itemized->GetClientSize().x);
    EXPECT_LE(columnsWidth(summary), summary->GetClientSize().x);
    // Nine lines, so the time is at index 8. It is the last one and the first that would be cut
    // off if the list were too low.
    ASSERT_EQ(summary->GetItemCount(), 9);
    EXPECT_EQ(summary->GetCellText(8, 0), "Time Elapsed");
    EXPECT_GE(summary->GetCountPerPage(), summary->GetItemCount());
    wxRect last;
    // Beside the count of rows that fit, the last row's own rectangle is checked, because a row
    // that is partly cut would be hard to tell from the count.
    ASSERT_TRUE(summary->GetItemRect(summary->GetItemCount() - 1, last));
    EXPECT_LE(last.GetBottom(), summary->GetClientSize().y);
    // The itemized list gave the room and still ends above the buttons.
    EXPECT_GT(itemized->GetPosition().y, summary->GetRect().GetBottom());
    EXPECT_LT(itemized->GetRect().GetBottom(), dialog.GetDlgItem(CScoreDlg::IDC_PRINT)->GetPosition().y);
    // Giving room to the summary must not squeeze this list to nothing: three rows have to fit,
    // one more than this quiz has questions.
    EXPECT_GE(itemized->GetCountPerPage(), 3);
    dialog.Destroy();
}

} // namespace
