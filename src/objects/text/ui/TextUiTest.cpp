// The text layer's windows as a learner meets them: the sample course's text page on the screen,
// its pop-up text opened and closed by its link, a link that turns the page, and the modal pop-up
// text dialog of the extended text action.
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/KestrinApp.h"
#include "app/ui/MainFrameWindow.h"
#include "course/MemoryBuffer.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "objects/text/Editor.h"
#include "objects/text/PopupText.h"
#include "objects/text/TerSave.h"
#include "objects/text/TextObjects.h"
#include "objects/text/ui/PopupTextDlg.h"
#include "objects/text/ui/TextUi.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/InstanceChecker.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

const char* const kWelcomeCaption = "Welcome - Tour, chapter 1, page 1";
const char* const kTextCaption = "Formatted text - More, chapter 3, page 1";
const char* const kLinkedCaption = "Reached by a link - More, chapter 3, page 3";
constexpr int kMoreBook = 2;
constexpr int kTextPageIndex = 4;

// The sample course played with the text layer's objects, windows and pop-ups.
class PlayerSession {
public:
    PlayerSession() : m_runtime("XDG_RUNTIME_DIR", m_folder.MakeFolder("run"))
    {
        InstallTextUi();
        RegisterTextObjects();
        m_previousPlayers = SetActionPlayerFactory(&m_players);
    }
    ~PlayerSession()
    {
        theApp().ExitInstance();
        RunEventsUntil(nullptr, 50);
        theApp().m_bCommandLineCourse = 0;
        g_instanceMappingHandle.Close();
        SetActionPlayerFactory(m_previousPlayers);
        UnregisterTextObjects();
    }
    BOOL Start(const std::vector<std::string>& args)
    {
        return theApp().InitInstance(args, [] { return std::make_unique<MainFrameWindow>(); });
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
        return RunEventsUntil([&] { return View().GetPage() != nullptr && Caption() == caption; }, 15000);
    }
    platform::WindowHostPanel* Panel()
    {
        // The view's panel sits in the frame's scrolled area.
        for (wxWindow* child : Frame()->GetChildren()) {
            if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(child))
                return panel;
            for (wxWindow* inner : child->GetChildren())
                if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(inner))
                    return panel;
        }
        return nullptr;
    }
    // The first text box of the page shown.
    CEditor* TextBox()
    {
        CPage* page = View().GetCurrentPage();
        if (!page)
            return nullptr;
        for (auto& host : page->m_hosts)
            if (host->m_nType == PAGE_OBJECT_TEXT_BOX)
                return dynamic_cast<CEditor*>(host->GetHostedObject());
        return nullptr;
    }

    platform::ScopedMessageRecorder m_messages;

private:
    corvanta::testing::TemporaryRegistry m_registry;
    TemporaryFolder m_folder;
    ScopedEnvironment m_runtime;
    TextActionPlayerFactory m_players;
    ActionPlayerFactory* m_previousPlayers = nullptr;
};

// What the display shows in a rectangle of the screen, read from the display itself.
wxImage ScreenArea(const wxRect& area)
{
    wxImage image(area.width, area.height);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return image;
    if (XImage* pixels = XGetImage(display, DefaultRootWindow(display), area.x, area.y,
                                   static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes,
                                   ZPixmap)) {
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                const unsigned long p = XGetPixel(pixels, x, y);
                image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    return image;
}

int PixelsDifferingFromCanvas(const wxImage& shot, platform::Canvas& canvas)
{
    int differing = 0;
    for (int y = 0; y < canvas.Height() && y < shot.GetHeight(); ++y)
        for (int x = 0; x < canvas.Width() && x < shot.GetWidth(); ++x) {
            const COLORREF c = canvas.GetPixel(x, y);
            differing += shot.GetRed(x, y) != GetRValue(c) || shot.GetGreen(x, y) != GetGValue(c) ||
                         shot.GetBlue(x, y) != GetBValue(c);
        }
    return differing;
}

// Waits until the screen shows what the view drew and saves it; false when it never did.
bool ShootPage(PlayerSession& session, const char* name, wxImage& shot)
{
    platform::WindowHostPanel* panel = session.Panel();
    if (!panel || !RunEventsUntil([&] { return session.Frame()->IsShownOnScreen() && !panel->HasInvalid(); }))
        return false;
    // Windows of gui tests running beside this one may cover the frame for a moment.
    const bool onScreen = RunEventsUntil([&] {
        session.Frame()->Raise();
        RunEventsUntil(nullptr, 100);
        shot = ScreenArea(wxRect(panel->ClientToScreen(wxPoint(0, 0)), panel->GetClientSize()));
        return PixelsDifferingFromCanvas(shot, panel->GetCanvas()) == 0;
    }, 10000);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    shot.SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name), wxBITMAP_TYPE_PNG);
    return onScreen;
}

// Dark pixels of the shot inside a rectangle of the view.
int DarkPixels(const wxImage& shot, RECT r)
{
    int dark = 0;
    for (int y = std::max<int>(r.top, 0); y < r.bottom && y < shot.GetHeight(); ++y)
        for (int x = std::max<int>(r.left, 0); x < r.right && x < shot.GetWidth(); ++x)
            dark += shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 300;
    return dark;
}

// A rectangle of a window in the view's client coordinates.
RECT InView(platform::Window& window, platform::Window& view)
{
    RECT r;
    window.GetWindowRect(&r);
    POINT origin{0, 0};
    view.ClientToScreen(&origin);
    return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

// Clicks the middle of the text's first characters, as the learner does.
void ClickText(CEditor& editor, const std::string& text)
{
    const size_t at = editor.GetDocument().GetText().find(text);
    ASSERT_NE(at, std::string::npos) << text;
    const int position = static_cast<int>(at) + 2;
    const RECT area = editor.GetTextRect();
    const RECT a = editor.GetLayout().CaretRect(position);
    const RECT b = editor.GetLayout().CaretRect(position + 1);
    POINT point{area.left + (a.left + b.left) / 2, area.top + (a.top + a.bottom) / 2 - editor.GetScrollPos()};
    editor.ClientToScreen(&point);
    wxUIActionSimulator user;
    user.MouseMove(point.x, point.y);
    RunEventsUntil(nullptr, 50);
    user.MouseClick();
}

TEST(TextPage, SampleTextShowsItsPopupAndItsLinkTurnsThePage)
{
    PlayerSession session;
    ASSERT_TRUE(session.Start({CORVANTA_SAMPLE_COURSE}));
    ASSERT_TRUE(session.WaitForCaption(kWelcomeCaption)) << session.Caption();
    CNavObjBase* more = session.View().FindBook(kMoreBook);
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(session.View().SetPendingJump(0, more->GetPageGuid(kTextPageIndex), kTextCaption, kMoreBook, 1));
    session.View().PostPendingJump();
    ASSERT_TRUE(session.WaitForCaption(kTextCaption)) << session.Caption();
    CEditor* editor = session.TextBox();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsReadOnly());
    ASSERT_EQ(editor->m_hyperlinks.GetSize(), 2);

    // The text shows in its white box over the page's colour.
    wxImage shot;
    EXPECT_TRUE(ShootPage(session, "text-page.png", shot)) << "the screen differs from the page the view drew";
    const RECT box = InView(*editor, session.View());
    EXPECT_GT(DarkPixels(shot, box), 1500) << "see text-page.png";
    EXPECT_EQ(RGB(shot.GetRed(box.right - 3, box.bottom - 3), shot.GetGreen(box.right - 3, box.bottom - 3),
                  shot.GetBlue(box.right - 3, box.bottom - 3)),
              RGB(255, 255, 255));
    EXPECT_EQ(RGB(shot.GetRed(box.right + 20, box.top + 5), shot.GetGreen(box.right + 20, box.top + 5),
                  shot.GetBlue(box.right + 20, box.top + 5)),
              RGB(214, 232, 214));

    // The pop-up link opens its text on the page.
    CAction* popupAction = editor->m_hyperlinks.GetAt(1);
    ASSERT_NE(popupAction, nullptr);
    ASSERT_EQ(popupAction->m_nDuration, 5);
    // Seconds enough for a loaded machine to take its picture.
    popupAction->m_nDuration = 12;
    ClickText(*editor, "open a pop-up text");
    ASSERT_TRUE(RunEventsUntil([&] { return popupAction->m_players.Get()->popupText != nullptr; }, 10000));
    ActionPopupText* popup = popupAction->m_players.Get()->popupText.get();
    const RECT popupRect = InView(*popup, session.View());
    EXPECT_EQ(popupRect.right - popupRect.left, 260);
    EXPECT_TRUE(ShootPage(session, "text-page-popup.png", shot)) << "the screen differs from the page the view drew";
    ASSERT_NE(popupAction->m_players.Get()->popupText, nullptr) << "the pop-up closed before its time";
    EXPECT_GT(DarkPixels(shot, popupRect), 300) << "see text-page-popup.png";
    // It closes by itself after its time; until then links wait for it.
    ClickText(*editor, "jump to the linked page");
    RunEventsUntil(nullptr, 300);
    EXPECT_EQ(session.Caption(), kTextCaption);
    EXPECT_TRUE(RunEventsUntil([&] { return popupAction->m_players.Get()->popupText == nullptr; }, 40000));
    EXPECT_TRUE(ShootPage(session, "text-page-closed.png", shot)) << "the screen differs from the page the view drew";

    // The other link jumps past the next page.
    ClickText(*editor, "jump to the linked page");
    EXPECT_TRUE(session.WaitForCaption(kLinkedCaption)) << session.Caption();
    EXPECT_TRUE(session.m_messages.Texts().empty());
}

std::vector<uint8_t> Words(const std::string& text)
{
    CTerDocument doc("Arial", 240);
    doc.paragraphs.clear();
    TerParagraph para;
    para.Append(text, 0);
    doc.paragraphs.push_back(para);
    std::vector<uint8_t> bytes;
    TerSave(doc, SAVE_TER, bytes);
    return bytes;
}

TEST(PopupTextDialog, ShowsItsReadOnlyTextWhereItIsPlaced)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    const std::vector<uint8_t> bytes = Words("Extended text of an action.");
    CMemoryBuffer document;
    document.Assign(bytes.data(), bytes.size());
    CPopupTextDlg dialog(nullptr);
    dialog.SetTextBuffer(&document);
    dialog.m_cx = 300;
    dialog.m_cy = 120;
    dialog.m_bCentered = 0;
    dialog.m_x = 40;
    dialog.m_y = 60;
    bool seen = false;
    dialog.CallAfter([&] {
        RunEventsUntil([&] { return dialog.IsShownOnScreen(); }, 10000);
        seen = true;
        EXPECT_EQ(dialog.GetPosition(), wxPoint(40, 60));
        // The dialog is the text area with its margins and the OK button's row, not its template.
        EXPECT_EQ(dialog.GetSize(), wxSize(320, 169));
        // The OK button shows whole below the text, at the right.
        const wxWindow* ok = dialog.FindWindow(WxControlId(IDOK));
        EXPECT_NE(ok, nullptr);
        if (ok) {
            EXPECT_TRUE(wxRect(dialog.GetClientSize()).Contains(ok->GetRect()));
            EXPECT_GE(ok->GetRect().y, 7 + 120);
        }
        CTer* ter = dialog.GetTer();
        ASSERT_NE(ter, nullptr);
        EXPECT_TRUE(ter->IsReadOnly());
        EXPECT_EQ(ter->GetDocument().GetText(), "Extended text of an action.");
        RECT r;
        ter->GetWindowRect(&r);
        EXPECT_EQ(r.right - r.left, 300);
        EXPECT_EQ(r.bottom - r.top, 120);
        dialog.EndModal(wxID_OK);
    });
    EXPECT_EQ(dialog.DoModal(), wxID_OK);
    EXPECT_TRUE(seen);
}

} // namespace
