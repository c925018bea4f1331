// A course whose pages turn by themselves while the learner acts: a driver fires, in a seeded
// random order, the learner's commands (page keys, the page's buttons, clicks on its hotspots and
// answers, the dialogs and prints they open, a timed test with its login, Questions Left and
// Score dialogs, the Open of a second course that asks a login and the close of the course)
// between turns that come every few milliseconds, the dialogs and message boxes answered by a
// learner while turns still arrive. Nothing may be freed under a caller, raise an assertion or
// hang. Each seed that once failed is kept.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ProgramServices.h"
#include "app/AppCommands.h"
#include "app/ClipboardBlock.h"
#include "app/CourseWriting.h"
#include "app/KestrinApp.h"
#include "app/ui/MainFrameWindow.h"
#include "course/NavObjArray.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/image/Image.h"
#include "objects/text/TextBoxChunk.h"
#include "platform/Clipboard.h"
#include "platform/MessageSink.h"
#include "platform/ModalDialogs.h"
#include "platform/ModalInput.h"
#include "platform/PrinterDC.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxTestEnvironment.h"
#include "questions/QuestionData.h"
#include "scoring/LoginList.h"
#include "scoring/TestConfig.h"
#include "services/IndexBuilder.h"
#include "storage/InstanceChecker.h"
#include "storage/PmtFile.h"

using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

constexpr UINT kPasteCommand = 57637; // Shift+Insert

// Codes of the action catalogue the course's buttons and hotspots carry.
enum ButtonCode : int {
    kJumpToPage = 0,
    kDisplayImage = 8,
    kNextPage = 258,
    kPreviousPage = 257,
    kStartTest = 260,
    kTableOfContents = 513,
    kBookmarks = 518,
    kFind = 15,
    kPrintPage = 16,
    kPrintBook = 17,
    kDocumentInfo = 519,
    kOpenCourse = 20,
    kCloseCourse = 515,
};

constexpr int kTurningBookId = 21;
constexpr int kQuizBookId = 23;
constexpr int kCertificateBookId = 24;
constexpr const char* kQuizFile = "QUIZ.TST";
constexpr const char* kPicture = "PIC.BMP";

// The pages' own GUIDs, known before the course is written so that hotspots and answers can
// jump to them.
CGuid PageGuid(int book, int page)
{
    CGuid guid;
    guid.SetParts(0x7A2E0000u + static_cast<uint32_t>(book), 0x11112222u, 0x33334444u, static_cast<uint32_t>(page));
    return guid;
}

CAction JumpTo(int page)
{
    CAction jump;
    jump.m_nCode = kJumpToPage;
    jump.m_nJumpBookId = kTurningBookId;
    jump.m_jumpPageGuid = PageGuid(kTurningBookId, page);
    jump.m_strJumpPageName = "P" + std::to_string(page + 1);
    return jump;
}

// target: the course a course's Open names, the test file a test's start names.
CDataChunk Button(int code, int index, int startTime = -1, const std::string& target = std::string())
{
    CFunctionButton button(nullptr, nullptr, code, "");
    button.m_nLeft = 10 + (index % 5) * 110;
    button.m_nTop = 10 + (index / 5) * 40;
    button.m_nWidth = 100;
    button.m_nHeight = 30;
    button.m_strText = "B" + std::to_string(index);
    button.m_action.m_nStartTime = startTime;
    if (code == kStartTest)
        button.m_action.m_strJumpPageName = target;
    else
        button.m_action.m_strExeName = target;
    button.UpdateDataChunk(1);
    return button.m_dataChunk;
}

// A picture of width x height grey pixels, 24 bits, as a DIB (header and rows).
std::vector<uint8_t> Dib(int width, int height)
{
    const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> dib(40 + row * static_cast<size_t>(height), 0x80);
    const auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            dib[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    for (size_t at = 0; at < 40; ++at)
        dib[at] = 0;
    put(0, 40, 4);  // header size
    put(4, static_cast<uint32_t>(width), 4);
    put(8, static_cast<uint32_t>(height), 4);
    put(12, 1, 2);  // planes
    put(14, 24, 2); // bits a pixel
    return dib;
}

// A picture of 2 x 2 pixels as another program puts it on the clipboard.
std::vector<uint8_t> SmallDib() { return Dib(2, 2); }

// The same picture as a .BMP file the course stores.
std::vector<uint8_t> Bmp(int width, int height)
{
    const std::vector<uint8_t> dib = Dib(width, height);
    std::vector<uint8_t> file = {'B', 'M'};
    for (uint32_t value : {static_cast<uint32_t>(14 + dib.size()), 0u, 54u})
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<uint8_t>(value >> (8 * i)));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

// A picture at its own size whose hotspots jump to another page, show a picture for a second,
// start the timed test and open the Bookmarks, Find and Table of Contents.
CDataChunk HotspotPicture(int page)
{
    CImage image;
    image.m_nX = 10;
    image.m_nY = 180;
    image.m_nWidth = 180;
    image.m_nHeight = 120;
    image.m_strFileName = kPicture;
    CAction actions[6];
    actions[0] = JumpTo((page + 2) % 4);
    actions[1].m_nCode = kDisplayImage;
    actions[1].m_strMediaName = kPicture;
    actions[1].m_nDuration = 1;
    actions[2].m_nCode = kStartTest;
    actions[2].m_strJumpPageName = kQuizFile;
    actions[3].m_nCode = kBookmarks;
    actions[4].m_nCode = kFind;
    actions[5].m_nCode = kTableOfContents;
    for (int i = 0; i < 6; ++i) {
        const int left = (i % 3) * 60;
        const int top = (i / 3) * 60;
        CPointArray hotspot;
        for (const POINT p : {POINT{left, top}, POINT{left + 58, top}, POINT{left + 58, top + 58}, POINT{left, top + 58}})
            hotspot.Add(p);
        hotspot.m_action = actions[i];
        image.GetHotspotArray().Add(hotspot);
    }
    image.UpdateDataChunk(1);
    image.m_chunk.UpdateCrc(TRUE);
    return image.m_chunk;
}

// The chunk of a question placed on the page.
template <typename Data>
CDataChunk QuestionChunk(const char* name, Data& data, const RECT& rect, int retries = 1)
{
    CDataChunk chunk;
    chunk.SetName(name);
    data.retries = retries;
    data.retryType = 1;
    data.retryMessage = "Not quite. Try again.";
    data.ComputeMaxPoints();
    data.Exchange(1, &chunk);
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    chunk.SetInt(302, 1);
    chunk.SetInt(13001, 0);
    return chunk;
}

// type: 0 one answer, 1 true or false, 5 radio buttons with OK. The right answer jumps.
CChoiceQuestionData Choice(int type, int count, int correct, const CAction& jump)
{
    CChoiceQuestionData data;
    data.type = type;
    data.columns = 2;
    data.randomized = 0;
    data.hideOk = type == 5 ? 0 : 1;
    data.answerCount = count;
    for (int i = 0; i < count; ++i) {
        CAnswerData& answer = data.answers[static_cast<size_t>(i)];
        answer.answerText = "A" + std::to_string(i + 1);
        answer.answerType = i == correct ? ANSWER_CORRECT : ANSWER_INCORRECT;
        answer.points = i == correct ? 1 : 0;
        if (i == correct)
            answer.jump = jump;
    }
    return data;
}

// Each page of the course asks in its own way: one answer, radio buttons with OK, matching,
// true or false.
CDataChunk PageQuestion(int page)
{
    const RECT rect{200, 180, 560, 330};
    switch (page % 4) {
    case 0: {
        CChoiceQuestionData data = Choice(0, 4, 1, JumpTo(2));
        return QuestionChunk("MC", data, rect);
    }
    case 1: {
        CChoiceQuestionData data = Choice(5, 4, 2, JumpTo(3));
        return QuestionChunk("RADIO", data, rect);
    }
    case 2: {
        CMatchingQuestionData data;
        data.pairCount = 3;
        for (size_t i = 0; i < 3; ++i) {
            data.leftItems[i].answerText = "L" + std::to_string(i + 1);
            data.rightItems[i].answerText = "R" + std::to_string(i + 1);
            data.rightItems[i].points = 1;
        }
        return QuestionChunk("MATCH", data, rect);
    }
    default: {
        CChoiceQuestionData data = Choice(1, 2, 0, JumpTo(0));
        return QuestionChunk("TF", data, rect);
    }
    }
}

// The course's test: the two quiz pages in a second, so that the time runs out amid the
// learner's commands; Questions Left when the learner leaves early, then the Score dialog, the
// review offer and a certificate.
std::string TimedTest()
{
    CTestConfig config;
    config.m_strTitle = "Timed Quiz";
    config.m_bShowScoreDialog = 1;
    config.m_bAllowReview = 1;
    config.m_bTestCompleteDialog = 1;
    config.m_bQuestionsLeftDialog = 1;
    config.m_bLimitTime = 1;
    config.m_nLimitSeconds = 1;
    CTestBook book;
    book.SetInclude(1);
    book.SetBookFile("QUIZ.NAV");
    book.SetBookName("Quiz");
    book.SetQuestionTotal(2);
    book.SetOrder(TEST_ORDER_FORWARD);
    config.Add(book);
    config.m_certificates = {CNavBookInfo(PageGuid(kCertificateBookId, 0), "Certificates", kCertificateBookId, 50.0)};
    config.m_nCertificates = 1;
    config.m_dMinScore = 50.0;
    return config.GetChunkFileBytes();
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// withIndex: the pages carry words and the course stores its word index; loginAtOpen: the course
// is tracked, so that it asks the learner's login as it opens.
CoursePlan TurningCourse(const std::string& other, bool withIndex, bool loginAtOpen)
{
    CoursePlan plan;
    plan.title = "Turning Course";
    plan.trackCourse = loginAtOpen ? 1 : 0;
    BookPlan book{"TURN.NAV", kTurningBookId, "Turning", {}};
    for (int p = 0; p < 4; ++p) {
        PagePlan page{"P" + std::to_string(p + 1)};
        page.guid = PageGuid(kTurningBookId, p);
        int index = 0;
        // The page's own timed turn, one second after it shows.
        page.objects.push_back(Button(p % 2 ? kPreviousPage : kNextPage, index++, 1));
        for (int code : {kNextPage, kPreviousPage, kTableOfContents, kBookmarks, kFind, kPrintPage, kPrintBook,
                         kDocumentInfo, kCloseCourse})
            page.objects.push_back(Button(code, index++));
        page.objects.push_back(Button(kOpenCourse, index++, -1, other));
        page.objects.push_back(Button(kStartTest, index++, -1, kQuizFile));
        page.objects.push_back(HotspotPicture(p));
        page.objects.push_back(PageQuestion(p));
        if (withIndex)
            page.objects.push_back(MakeTextBoxChunk("Turning page word" + std::to_string(p + 1) + " harbour",
                                                    RECT{10, 340, 560, 380}));
        book.pages.push_back(page);
    }
    plan.books.push_back(book);
    plan.books.push_back({"MORE.NAV", 22, "More", {{"M1"}, {"M2"}}});
    // The quiz's pages turn by themselves too; a press locks the question.
    BookPlan quiz{"QUIZ.NAV", kQuizBookId, "Quiz", {}};
    for (int p = 0; p < 2; ++p) {
        PagePlan page{"Q" + std::to_string(p + 1), "Quiz", p == 0 ? 1 : 0, 1};
        int index = 0;
        page.objects.push_back(Button(p ? kPreviousPage : kNextPage, index++, 1));
        for (int code : {kNextPage, kPreviousPage, kBookmarks, kFind, kCloseCourse})
            page.objects.push_back(Button(code, index++));
        page.objects.push_back(Button(kOpenCourse, index++, -1, other));
        CChoiceQuestionData data = Choice(0, 3, p, CAction());
        data.questionName = "Quiz " + std::to_string(p + 1);
        page.objects.push_back(QuestionChunk("MC", data, RECT{200, 180, 560, 330}, 0));
        quiz.pages.push_back(page);
    }
    plan.books.push_back(quiz);
    PagePlan certificate{"Certificate", "Certificates", 1, 1};
    certificate.guid = PageGuid(kCertificateBookId, 0);
    certificate.objects.push_back(Button(kNextPage, 0, 1));
    plan.books.push_back({"CERT.NAV", kCertificateBookId, "Certificates", {certificate}});
    const std::string test = TimedTest();
    plan.media.push_back({kQuizFile, Bytes(test)});
    plan.media.push_back({kPicture, Bmp(180, 120)});
    // Two required fields, shown, none a password.
    const std::string required = CLoginList::FormatRecord({"1", "1"});
    plan.media.push_back({kLoginConfigFile, Bytes(CLoginList::FormatRecord({"First Name", "Last Name"}) + "\r\n" +
                                                  required + "\r\n" + required + "\r\n" +
                                                  CLoginList::FormatRecord({}) + "\r\n")});
    return plan;
}

// Stores every book's word index in the course, as the author's Build All Indexes does.
bool StoreWordIndexes(const std::string& path)
{
    CPmtFile container;
    CNavObjArray books;
    return container.Open(path, TRUE) && container.LoadTables() && LoadCourseBooks(books, &container) != 0 &&
           BuildCourseIndexes(books, &container) == 0;
}

// Runs the toolkit's own loop for about ms milliseconds, as a dialog's loop runs while the
// learner reads it.
void RunLoopFor(int ms)
{
    class Ender : public wxTimer {
    public:
        explicit Ender(wxEventLoopBase& loop) : m_loop(loop) {}
        void Notify() override { m_loop.Exit(); }

    private:
        wxEventLoopBase& m_loop;
    };
    wxGUIEventLoop loop;
    Ender ender(loop);
    ender.StartOnce(ms);
    loop.Run();
}

// Plays the learner at the newest window other than the frame that takes input: while one is
// open the pages are asked to turn, and after a few ticks the learner answers it as one would:
// Escape, or a press on one of its shown, enabled buttons (OK, Cancel and the dialog's own),
// having typed into its empty fields and chosen a row of its lists first. The press goes
// through the button's own event, so the dialog's OK and Cancel run their checks (a dialog
// ended with the toolkit's wxID_OK would read it as neither).
class DialogCloser : public wxTimer {
public:
    explicit DialogCloser(std::mt19937& random) : m_random(random) { Start(3); }
    ~DialogCloser() override { Stop(); }
    void Notify() override
    {
        auto* main = static_cast<MainFrameWindow*>(theApp().GetMainWnd());
        wxWindow* frame = main ? main->GetWxFrame() : nullptr;
        for (auto at = wxTopLevelWindows.rbegin(); at != wxTopLevelWindows.rend(); ++at) {
            wxWindow* window = *at;
            if (window == frame || !window->IsShown() || !window->IsEnabled())
                continue;
            if (CKestrinView* view = View())
                view->PostMessage(WM_COMMAND, m_random() % 2 ? ID_GO_NEXT : ID_GO_PREVIOUS, 0);
            if (++m_ticks < 3)
                return;
            m_ticks = 0;
            ++m_closed;
            if (auto* dialog = dynamic_cast<wxDialog*>(window))
                Answer(*dialog);
            else
                window->Close(true);
            return;
        }
    }
    static CKestrinView* View()
    {
        auto* window = static_cast<MainFrameWindow*>(theApp().GetMainWnd());
        return window && window->GetWxFrame() ? &window->GetView() : nullptr;
    }

    int m_closed = 0;

private:
    void Answer(wxDialog& dialog)
    {
        std::vector<wxButton*> buttons;
        std::vector<wxWindow*> others;
        Collect(dialog, buttons, others);
        for (wxWindow* control : others) {
            if (auto* field = dynamic_cast<wxTextCtrl*>(control)) {
                if (field->IsEditable() && field->IsEmpty())
                    field->SetValue(L"Ada");
            } else if (auto* list = dynamic_cast<wxListBox*>(control)) {
                if (list->GetCount() > 0 && m_random() % 2) {
                    list->SetSelection(static_cast<int>(m_random() % list->GetCount()));
                    wxCommandEvent chosen(wxEVT_LISTBOX, list->GetId());
                    chosen.SetEventObject(list);
                    chosen.SetInt(list->GetSelection());
                    list->ProcessWindowEvent(chosen);
                }
            } else if (auto* tree = dynamic_cast<wxTreeCtrl*>(control)) {
                std::vector<wxTreeItemId> rows;
                for (wxTreeItemId row = tree->GetFirstVisibleItem(); row.IsOk(); row = tree->GetNextVisible(row))
                    rows.push_back(row);
                if (!rows.empty() && m_random() % 2)
                    tree->SelectItem(rows[m_random() % rows.size()]);
            }
        }
        // What the typing and choosing enabled (OK once the required fields are filled).
        buttons.clear();
        others.clear();
        Collect(dialog, buttons, others);
        const size_t choice = m_random() % (buttons.size() + 1);
        if (choice == buttons.size()) {
            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            escape.SetEventObject(&dialog);
            dialog.ProcessWindowEvent(escape);
            return;
        }
        wxButton* button = buttons[choice];
        wxCommandEvent press(wxEVT_BUTTON, button->GetId());
        press.SetEventObject(button);
        button->ProcessWindowEvent(press);
    }
    static void Collect(wxWindow& parent, std::vector<wxButton*>& buttons, std::vector<wxWindow*>& others)
    {
        for (wxWindow* child : parent.GetChildren()) {
            if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled())
                continue;
            if (auto* button = dynamic_cast<wxButton*>(child))
                buttons.push_back(button);
            else
                others.push_back(child);
            Collect(*child, buttons, others);
        }
    }

    std::mt19937& m_random;
    int m_ticks = 0;
};

// Answers every message box as the learner reads it: the box's loop runs a few milliseconds
// (turns come and the program's timers fire in it), then a button of the box is pressed.
class MessageBoxLearner : public platform::RecordingMessageSink {
public:
    MessageBoxLearner() : m_previous(platform::SetMessageSink(this)) {}
    ~MessageBoxLearner() override { platform::SetMessageSink(m_previous); }
    platform::MessageBoxAnswer Show(const platform::MessageBoxRequest& request) override
    {
        if (!m_random || !wxIsMainThread())
            return RecordingMessageSink::Show(request);
        int answer = platform::DefaultAnswerForStyle(request.style);
        switch (request.style & 0xF) {
        case MB_OKCANCEL: answer = (*m_random)() % 2 ? IDOK : IDCANCEL; break;
        case MB_YESNO: answer = (*m_random)() % 2 ? IDYES : IDNO; break;
        default: break;
        }
        {
            // Open as a box is, so that what it holds waits for it.
            platform::ModalDialogScope open;
            RunLoopFor(1 + static_cast<int>((*m_random)() % 3));
        }
        platform::MessageBoxAnswer given = RecordingMessageSink::Show(request);
        given.result = answer;
        return given;
    }

    std::mt19937* m_random = nullptr;

private:
    platform::MessageSink* m_previous;
};

class TurningSession {
public:
    TurningSession()
        : m_runtime("XDG_RUNTIME_DIR", m_folder.MakeFolder("run")), m_dataHome("XDG_DATA_HOME", m_folder.MakeFolder("data"))
    {
        static const bool installed = [] {
            InstallProgramServices();
            return true;
        }();
        (void)installed;
        // After the program's own clipboard, which the services install.
        m_clipboard = std::make_unique<platform::ScopedMemoryClipboard>();
        m_previousPrinter = platform::SetPrinterChooser([](std::unique_ptr<platform::PrinterDC>& printer, bool) {
            printer = std::make_unique<platform::SpoolingPrinterDC>(
                36, 306, 396, [](const std::string&, platform::SpooledPages&) { return true; });
            return IDOK;
        });
    }
    ~TurningSession()
    {
        theApp().ExitInstance();
        RunEventsUntil(nullptr, 50);
        theApp().m_bCommandLineCourse = 0;
        g_instanceMappingHandle.Close();
        platform::SetPrinterChooser(std::move(m_previousPrinter));
    }

    TemporaryFolder m_folder;
    corvanta::testing::TemporaryRegistry m_registry;
    MessageBoxLearner m_messages;
    std::unique_ptr<platform::ScopedMemoryClipboard> m_clipboard;

private:
    ScopedEnvironment m_runtime;
    // The learner's bookmarks are kept with the session, not in the user's own.
    ScopedEnvironment m_dataHome;
    platform::PrinterChooser m_previousPrinter;
};

// Lets the program run for about ms milliseconds.
void RunFor(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
}

MainFrameWindow& Window() { return *static_cast<MainFrameWindow*>(theApp().GetMainWnd()); }

CPage* ShownPage(CKestrinView& view) { return view.GetPage() ? view.GetPage()->GetCoursePage() : nullptr; }

// The panel that shows the view's window tree and takes the mouse for it.
platform::WindowHostPanel* ViewPanel()
{
    wxFrame* frame = Window().GetWxFrame();
    if (!frame)
        return nullptr;
    for (wxWindow* child : frame->GetChildren())
        for (wxWindow* inner : child->GetChildren())
            if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(inner))
                return panel;
    return nullptr;
}

struct Seed {
    unsigned value;
    int events;
};

class TurningPagesTest : public ::testing::TestWithParam<Seed> {};

} // namespace

TEST_P(TurningPagesTest, EveryLearnerCommandAmidPagesThatTurnThemselves)
{
    // The seed fixes the order of the commands; what the learner answers, clicks and places
    // draws on a second generator, whose draws the timing of dialogs and turns decides, so that
    // a seed's commands come in the same order on every run. Before the session: its message
    // boxes draw on it until the program has ended.
    std::mt19937 order(GetParam().value);
    std::mt19937 random(GetParam().value + 1);
    TurningSession session;
    const std::string first = session.m_folder / "first.aqc";
    const std::string second = session.m_folder / "second.aqc";
    // The first course has no word index; the second has one and asks a login as it opens.
    ASSERT_TRUE(WriteCourseFile(first, TurningCourse(second, false, false)));
    ASSERT_TRUE(WriteCourseFile(second, TurningCourse(first, true, true)));
    ASSERT_TRUE(StoreWordIndexes(second));
    // The program on the first course, its page shown; started again after each close.
    const auto start = [&] {
        return theApp().InitInstance({first}, [] { return std::make_unique<MainFrameWindow>(); }) &&
               RunEventsUntil([&] { return ShownPage(Window().GetView()) != nullptr; }, 15000);
    };
    ASSERT_TRUE(start());

    DialogCloser closer(random);
    session.m_messages.m_random = &random;
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // While a pasted picture or object is placed, the toolkit's loop goes on (turns come and
    // dialogs close), then the learner clicks somewhere on the page.
    int waits = 0;
    int clicks = 0;
    platform::ModalInputWaiter previousWaiter = platform::SetModalInputWaiter([&] {
        RunFor(1 + pick(3));
        if (++waits % 3 == 0 && Window().GetWxFrame()) {
            const POINT at{pick(400), pick(300)};
            platform::PostModalMouse(&Window().GetView(), WM_LBUTTONDOWN, at, MK_LBUTTON);
            platform::PostModalMouse(&Window().GetView(), WM_LBUTTONUP, at);
        }
        return true;
    });
    struct Command {
        int weight;
        std::function<void()> run;
    };
    const std::vector<Command> commands = {
        // A page key as the frame takes it, its accelerator giving the command.
        {4,
         [&] {
             static const std::pair<UINT, UINT> keys[] = {{0x22, ID_GO_NEXT}, {0x21, ID_GO_PREVIOUS}};
             const auto& key = keys[pick(2)];
             if (!Window().PreTranslateKey(WM_KEYDOWN, key.first))
                 Window().PostCommand(key.second);
         }},
        // Shift+Insert of a picture from another program, or of a page object copied before.
        {2,
         [&] {
             session.m_clipboard->Clear();
             if (pick(2)) {
                 session.m_clipboard->Offer(platform::CF_DIB, SmallDib());
             } else {
                 CDataChunk image;
                 image.SetName("IMAGE");
                 image.SetString(CHUNK_KEY_MEDIA_NAME, "PIC.GIF");
                 session.m_clipboard->Offer(g_cfKestrinImage, MakeObjectBlock(CGuid(TRUE), image));
             }
             if (!Window().PreTranslateKey(WM_KEYDOWN, 0x2D))
                 Window().PostCommand(kPasteCommand);
         }},
        // A page that turns by itself, as a timed action asks.
        {6, [&] { Window().GetView().PostMessage(WM_COMMAND, pick(2) ? ID_GO_NEXT : ID_GO_PREVIOUS, 0); }},
        // A click on one of the page's buttons: turns, dialogs, prints, another course, close.
        {6,
         [&] {
             CPage* page = ShownPage(Window().GetView());
             if (!page || page->m_buttons.empty())
                 return;
             auto* button = dynamic_cast<CFunctionButton*>(page->m_buttons[pick(int(page->m_buttons.size()))].get());
             if (button && button->IsWindow())
                 button->OnClicked();
         }},
        // A click on the page as the learner gives it, through the view's window: on a hotspot
        // of the picture, or on a question's answers, items and OK.
        {6,
         [&] {
             CPage* page = ShownPage(Window().GetView());
             platform::WindowHostPanel* panel = ViewPanel();
             if (!page || !panel)
                 return;
             struct Target {
                 platform::Window* window;
                 RECT rect; // in the window's client coordinates
             };
             std::vector<Target> targets;
             for (const auto& object : page->m_images) {
                 auto* image = dynamic_cast<CImage*>(object.get());
                 if (!image || !image->IsWindow())
                     continue;
                 // The picture shows at its own size: its points are the window's.
                 for (int h = 0; h < image->GetHotspotArray().GetSize(); ++h) {
                     const CPointArray& hotspot = *image->GetHotspotArray().GetAt(h);
                     RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
                     for (int k = 0; k < hotspot.GetSize(); ++k) {
                         const POINT p = hotspot.GetAt(k);
                         box = RECT{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                                    std::max(box.bottom, p.y)};
                     }
                     if (hotspot.GetSize() > 0)
                         targets.push_back({image, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}});
                 }
             }
             std::function<void(platform::Window&)> collect = [&](platform::Window& window) {
                 for (platform::Window* child : window.GetChildren()) {
                     if (!child->IsWindowVisible())
                         continue;
                     targets.push_back({child, child->GetClientRect()});
                     collect(*child);
                 }
             };
             for (const auto& host : page->m_hosts)
                 if (host && host->IsWindow())
                     collect(*host);
             if (targets.empty())
                 return;
             ++clicks;
             const Target& target = targets[pick(int(targets.size()))];
             const POINT origin = target.window->OffsetInRoot();
             const int width = std::max(1, int(target.rect.right - target.rect.left));
             const int height = std::max(1, int(target.rect.bottom - target.rect.top));
             const POINT at{origin.x + target.rect.left + pick(width), origin.y + target.rect.top + pick(height)};
             panel->MouseButton(WM_LBUTTONDOWN, MK_LBUTTON, at);
             panel->MouseButton(WM_LBUTTONUP, 0, at);
         }},
        // The dialogs and prints through the view's own commands.
        {3,
         [&] {
             static const UINT ids[] = {ID_EDIT_TOC, ID_VIEW_BOOKMARKS, ID_FIND, ID_PRINT_PAGE, ID_PRINT_BOOK};
             Window().GetView().PostMessage(WM_COMMAND, ids[pick(5)], 0);
         }},
        // The other course opened over the one shown.
        {1, [&] { Window().OpenDocumentFile(pick(2) ? first : second); }},
        // The course closed, and with it the window: through its command, or the window's close
        // box, which an impatient learner presses twice.
        {1, [&] { Window().GetView().PostMainWindowCommand(ID_FILE_CLOSE); }},
        {1,
         [&] {
             if (wxFrame* frame = Window().GetWxFrame()) {
                 frame->Close();
                 frame->Close();
             }
         }},
    };
    int total = 0;
    for (const Command& command : commands)
        total += command.weight;
    int restarts = 0;
    for (int event = 0; event < GetParam().events; ++event) {
        int chosen = static_cast<int>(order() % static_cast<unsigned>(total));
        size_t k = 0;
        while (chosen >= commands[k].weight)
            chosen -= commands[k++].weight;
        commands[k].run();
        RunFor(1 + static_cast<int>(order() % 4));
        if (!Window().GetWxFrame()) {
            ++restarts;
            theApp().ExitInstance();
            RunFor(20);
            g_instanceMappingHandle.Close();
            ASSERT_TRUE(start()) << "event " << event;
        }
    }
    RunFor(50);
    platform::SetModalInputWaiter(std::move(previousWaiter));
    // The run reached what it is for: dialogs were open while turns came, pictures and objects
    // were placed, hotspots and answers were clicked, and the course was closed and the program
    // started again.
    EXPECT_GT(closer.m_closed, 0);
    EXPECT_GT(waits, 0);
    EXPECT_GT(clicks, 0);
    EXPECT_GT(restarts, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TurningPagesTest,
                         ::testing::Values(
                             // Before the first page of a course was held for an open dialog: a
                             // button's action whose dialog was open when the first page came,
                             // and a picture being placed then.
                             Seed{1, 150}, Seed{2, 300},
                             // Before a window closed twice closed once: the close box pressed
                             // twice (event 36), or the learner closing the closed window that
                             // stayed on the screen till the toolkit deleted it.
                             Seed{3, 60}),
                         [](const ::testing::TestParamInfo<Seed>& seed) {
                             return "Seed" + std::to_string(seed.param.value);
                         });
