// A course whose pages turn by themselves while the learner acts: a driver fires, in a seeded
// random order, the learner's commands (page keys, the page's buttons, the dialogs and prints
// they open, the Open of a second course and the close of the course) between turns that come
// every few milliseconds, the dialogs closed by a watcher while turns still arrive. Nothing may
// be freed under a caller, raise an assertion or hang. Each seed that once failed is kept.
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <gtest/gtest.h>

#include <chrono>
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
#include "course/Page.h"
#include "objects/buttons/FunctionButton.h"
#include "platform/Clipboard.h"
#include "platform/MessageSink.h"
#include "platform/ModalInput.h"
#include "platform/PrinterDC.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/InstanceChecker.h"

using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

constexpr UINT kPasteCommand = 57637; // Shift+Insert

// Codes of the action catalogue the course's buttons carry.
enum ButtonCode : int {
    kNextPage = 258,
    kPreviousPage = 257,
    kTableOfContents = 513,
    kBookmarks = 518,
    kFind = 15,
    kPrintPage = 16,
    kPrintBook = 17,
    kDocumentInfo = 519,
    kOpenCourse = 20,
    kCloseCourse = 515,
};

CDataChunk Button(int code, int index, int startTime = -1, const std::string& course = std::string())
{
    CFunctionButton button(nullptr, nullptr, code, "");
    button.m_nLeft = 10 + (index % 4) * 110;
    button.m_nTop = 10 + (index / 4) * 40;
    button.m_nWidth = 100;
    button.m_nHeight = 30;
    button.m_strText = "B" + std::to_string(index);
    button.m_action.m_nStartTime = startTime;
    button.m_action.m_strExeName = course;
    button.UpdateDataChunk(1);
    return button.m_dataChunk;
}

// A picture of 2 x 2 pixels as another program puts it on the clipboard.
std::vector<uint8_t> SmallDib()
{
    std::vector<uint8_t> dib(40 + 16, 0x80);
    const auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            dib[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(0, 40, 4);  // header size
    put(4, 2, 4);   // width
    put(8, 2, 4);   // height
    put(12, 1, 2);  // planes
    put(14, 24, 2); // bits a pixel
    put(16, 0, 4);  // no compression
    for (size_t at = 20; at < 40; ++at)
        dib[at] = 0;
    return dib;
}

CoursePlan TurningCourse(const std::string& other)
{
    CoursePlan plan;
    plan.title = "Turning Course";
    BookPlan book{"TURN.NAV", 21, "Turning", {}};
    for (int p = 0; p < 4; ++p) {
        PagePlan page{"P" + std::to_string(p + 1)};
        int index = 0;
        // The page's own timed turn, one second after it shows.
        page.objects.push_back(Button(p % 2 ? kPreviousPage : kNextPage, index++, 1));
        for (int code : {kNextPage, kPreviousPage, kTableOfContents, kBookmarks, kFind, kPrintPage, kPrintBook,
                         kDocumentInfo, kCloseCourse})
            page.objects.push_back(Button(code, index++));
        page.objects.push_back(Button(kOpenCourse, index++, -1, other));
        book.pages.push_back(page);
    }
    plan.books.push_back(book);
    plan.books.push_back({"MORE.NAV", 22, "More", {{"M1"}, {"M2"}}});
    return plan;
}

// Plays the learner at every window other than the frame: while one is open the pages are asked
// to turn, and after a few ticks it is closed.
class DialogCloser : public wxTimer {
public:
    explicit DialogCloser(std::mt19937& random) : m_random(random) { Start(3); }
    ~DialogCloser() override { Stop(); }
    void Notify() override
    {
        auto* main = static_cast<MainFrameWindow*>(theApp().GetMainWnd());
        wxWindow* frame = main ? main->GetWxFrame() : nullptr;
        for (wxWindow* window : wxTopLevelWindows) {
            if (window == frame || !window->IsShown())
                continue;
            if (CKestrinView* view = View())
                view->PostMessage(WM_COMMAND, m_random() % 2 ? ID_GO_NEXT : ID_GO_PREVIOUS, 0);
            if (++m_ticks < 3)
                return;
            m_ticks = 0;
            ++m_closed;
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                dialog->EndModal(m_random() % 2 ? wxID_OK : wxID_CANCEL);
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
    std::mt19937& m_random;
    int m_ticks = 0;
};

class TurningSession {
public:
    TurningSession() : m_runtime("XDG_RUNTIME_DIR", m_folder.MakeFolder("run"))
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
    platform::ScopedMessageRecorder m_messages;
    std::unique_ptr<platform::ScopedMemoryClipboard> m_clipboard;

private:
    ScopedEnvironment m_runtime;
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

struct Seed {
    unsigned value;
    int events;
};

class TurningPagesTest : public ::testing::TestWithParam<Seed> {};

} // namespace

TEST_P(TurningPagesTest, EveryLearnerCommandAmidPagesThatTurnThemselves)
{
    TurningSession session;
    const std::string first = session.m_folder / "first.aqc";
    const std::string second = session.m_folder / "second.aqc";
    ASSERT_TRUE(WriteCourseFile(first, TurningCourse(second)));
    ASSERT_TRUE(WriteCourseFile(second, TurningCourse(first)));
    // The program on the first course, its page shown; started again after each close.
    const auto start = [&] {
        return theApp().InitInstance({first}, [] { return std::make_unique<MainFrameWindow>(); }) &&
               RunEventsUntil([&] { return ShownPage(Window().GetView()) != nullptr; }, 15000);
    };
    ASSERT_TRUE(start());

    std::mt19937 random(GetParam().value);
    DialogCloser closer(random);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // While a pasted picture or object is placed, the toolkit's loop goes on (turns come and
    // dialogs close), then the learner clicks somewhere on the page.
    int waits = 0;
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
        // The dialogs and prints through the view's own commands.
        {3,
         [&] {
             static const UINT ids[] = {ID_EDIT_TOC, ID_VIEW_BOOKMARKS, ID_FIND, ID_PRINT_PAGE, ID_PRINT_BOOK};
             Window().GetView().PostMessage(WM_COMMAND, ids[pick(5)], 0);
         }},
        // The other course opened over the one shown.
        {1, [&] { Window().OpenDocumentFile(pick(2) ? first : second); }},
        // The course closed, and with it the window.
        {1, [&] { Window().GetView().PostMainWindowCommand(ID_FILE_CLOSE); }},
    };
    int total = 0;
    for (const Command& command : commands)
        total += command.weight;
    int restarts = 0;
    for (int event = 0; event < GetParam().events; ++event) {
        int chosen = pick(total);
        size_t k = 0;
        while (chosen >= commands[k].weight)
            chosen -= commands[k++].weight;
        commands[k].run();
        RunFor(1 + pick(4));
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
    // were placed, and the course was closed and the program started again.
    EXPECT_GT(closer.m_closed, 0);
    EXPECT_GT(waits, 0);
    EXPECT_GT(restarts, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TurningPagesTest,
                         ::testing::Values(
                             // Before the first page of a course was held for an open dialog: a
                             // button's action whose dialog was open when the first page came,
                             // and a picture being placed then.
                             Seed{1, 150}, Seed{2, 300}),
                         [](const ::testing::TestParamInfo<Seed>& seed) {
                             return "Seed" + std::to_string(seed.param.value);
                         });
