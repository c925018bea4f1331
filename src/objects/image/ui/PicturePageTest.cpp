// The sample course's picture page as the learner sees it: the player shows the picture with its
// markers on the screen, and a click on the door's hotspot turns to the next page.
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/KestrinApp.h"
#include "app/ui/MainFrameWindow.h"
#include "course/Page.h"
#include "objects/image/Image.h"
#include "objects/image/ImageObjects.h"
#include "objects/image/ui/ImageDialogs.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/InstanceChecker.h"

// Registered before main runs, so wx is ready before the test starts the player.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

const char* const kPictureCaption = "A picture - Pictures, chapter 1, page 1";
const char* const kDoorCaption = "Behind the door - Pictures, chapter 1, page 2";
constexpr int kPictureBook = 4;
// Where the sample puts its picture on the page, and the door and the sky in the picture.
constexpr POINT kImageOrigin{40, 50};
constexpr POINT kDoor{168, 240};
constexpr POINT kSun{395, 65};
constexpr POINT kSky{20, 20};
constexpr COLORREF kSkyColour = RGB(150, 200, 240);
// Height of the strip above the page in a screenshot, which holds the window title. A page row y
// is therefore row y + 24 of the shot.
constexpr int kTitleHeight = 24;

// One run of the player for a test. The constructor registers what the application needs before
// Start, and the destructor shuts it down and resets the global state that a later run in the same
// process would inherit.
class PlayerSession {
public:
    // The initialiser of m_runtime uses m_folder, so m_folder has to stay declared before it.
    PlayerSession() : m_runtime("XDG_RUNTIME_DIR", m_folder.MakeFolder("run"))
    {
        RegisterImageObjects();
        InstallImageDialogs();
    }
    ~PlayerSession()
    {
        theApp().ExitInstance();
        // Gives work queued during the exit a chance to finish while the image objects are still
        // registered.
        RunEventsUntil(nullptr, 50);
        theApp().m_bCommandLineCourse = 0;
        g_instanceMappingHandle.Close();
        UnregisterImageObjects();
    }
    BOOL Start(const std::vector<std::string>& args)
    {
        return theApp().InitInstance(args, [] { return std::make_unique<MainFrameWindow>(); });
    }
    // The cast relies on Start, whose factory makes the main window a MainFrameWindow; it must not
    // be called before Start has succeeded.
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
        // Waits for a page as well as the caption, since the book can name its current page while
        // the view has none.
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
    platform::RecordingMessageSink& Messages() { return m_messages; }

private:
    corvanta::testing::TemporaryRegistry m_registry;
    TemporaryFolder m_folder;
    ScopedEnvironment m_runtime;
    platform::ScopedMessageRecorder m_messages;
};

// Copies the client area from the real screen rather than from the view's canvas, so the picture
// shows what a learner would see. The title is drawn into the strip above it.
wxImage Screenshot(wxFrame* frame, wxWindow* client)
{
    const wxSize size = client->GetClientSize();
    const wxPoint origin = client->ClientToScreen(wxPoint(0, 0));
    wxBitmap bitmap(size.x, size.y + kTitleHeight, 24);
    wxMemoryDC memory(bitmap);
    memory.SetBackground(wxBrush(wxColour(0, 0, 128)));
    memory.Clear();
    memory.SetTextForeground(*wxWHITE);
    memory.DrawText(frame->GetTitle(), 6, 4);
    wxScreenDC screen;
    memory.Blit(0, kTitleHeight, size.x, size.y, &screen, origin.x, origin.y);
    // The bitmap has to be released from the memory DC before it can be converted.
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

// Counts the pixels where at least one colour channel differs, within the area both images cover.
// Canvas pixel (0,0) is compared with shot pixel (0,24).
int PixelsDifferingFromCanvas(const wxImage& shot, platform::Canvas& canvas)
{
    int differing = 0;
    for (int y = 0; y < canvas.Height() && y + kTitleHeight < shot.GetHeight(); ++y)
        for (int x = 0; x < canvas.Width() && x < shot.GetWidth(); ++x) {
            const COLORREF c = canvas.GetPixel(x, y);
            differing += shot.GetRed(x, y + kTitleHeight) != GetRValue(c) ||
                         shot.GetGreen(x, y + kTitleHeight) != GetGValue(c) ||
                         shot.GetBlue(x, y + kTitleHeight) != GetBValue(c);
        }
    return differing;
}

COLORREF ShotPixel(const wxImage& shot, int x, int y)
{
    return RGB(shot.GetRed(x, y + kTitleHeight), shot.GetGreen(x, y + kTitleHeight), shot.GetBlue(x, y + kTitleHeight));
}

} // namespace

TEST(PicturePage, ShowsThePictureWithItsMarkersAndTheDoorTurnsThePage)
{
    PlayerSession session;
    ASSERT_TRUE(session.Start({CORVANTA_SAMPLE_COURSE}));
    ASSERT_TRUE(session.WaitForCaption("Welcome - Tour, chapter 1, page 1")) << session.Caption();

    // To the picture page, as a jump of the course does it.
    CNavObjBase* pictures = session.View().FindBook(kPictureBook);
    ASSERT_NE(pictures, nullptr);
    // The jump is only recorded here; PostPendingJump sets it going, and the wait below lets the
    // events carry it out.
    ASSERT_TRUE(session.View().SetPendingJump(0, pictures->GetPageGuid(0), kPictureCaption, kPictureBook, 0));
    session.View().PostPendingJump();
    ASSERT_TRUE(session.WaitForCaption(kPictureCaption)) << session.Caption();

    CPage* page = session.View().GetPage() ? session.View().GetPage()->GetCoursePage() : nullptr;
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_images.size(), 1u);
    auto* image = dynamic_cast<CImage*>(page->m_images[0].get());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->HasPicture());
    EXPECT_EQ(image->GetHotspotArray().GetSize(), 2);
    EXPECT_EQ(image->GetMarkers().GetSize(), 3);

    platform::WindowHostPanel* panel = session.Panel();
    ASSERT_NE(panel, nullptr);
    // A shot taken before the frame is visible and the panel has repainted would catch an
    // unfinished page.
    ASSERT_TRUE(RunEventsUntil([&] { return session.Frame()->IsShownOnScreen() && !panel->HasInvalid(); }));
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    const std::string file = std::string(CORVANTA_SCREENSHOT_DIR) + "/picture-page.png";
    wxImage shot;
    // Drawing reaches the screen with a delay, so the shot is repeated until it matches the canvas
    // exactly or time runs out. The last attempt stays in shot and is saved before the check, so a
    // failure leaves a picture to look at.
    const bool onScreen = RunEventsUntil([&] {
        session.Frame()->Raise();
        RunEventsUntil(nullptr, 100);
        shot = Screenshot(session.Frame(), panel);
        return PixelsDifferingFromCanvas(shot, panel->GetCanvas()) == 0;
    }, 10000);
    ASSERT_TRUE(shot.SaveFile(platform::WxFromDiskName(file), wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(onScreen) << "the screen differs from the page the view drew; see " << file;
    // Page point (40 + 20, 50 + 20) = (60,70), which ShotPixel reads from row 94 of the shot.
    EXPECT_EQ(ShotPixel(shot, kImageOrigin.x + kSky.x, kImageOrigin.y + kSky.y), kSkyColour) << "see " << file;
    // The ring round the sun is a marker window over the picture: its outline is black.
    bool ring = false;
    // Searches ten rows, page y 71 to 80 at x = 435, for the top of the outline, so the test does
    // not depend on its exact row.
    for (int y = 0; y < 10 && !ring; ++y)
        ring = ShotPixel(shot, kImageOrigin.x + 395, kImageOrigin.y + 21 + y) == RGB(0, 0, 0);
    EXPECT_TRUE(ring) << "the ellipse marker; see " << file;

    // A click on the sun shows the second picture in the image window, which closes by itself.
    struct Shown {
        std::string file;
        int duration;
    };
    std::vector<Shown> shown;
    // The swap returns the installed services. They are kept to be put back later, and a copy gets
    // the recording callback.
    const ViewServices services = SetViewServices({});
    ViewServices recording = services;
    recording.imageWindow = [&shown](const std::string& name, int duration, CPmtFile* container, CKestrinView& view) {
        shown.push_back({name, duration});
        // Records the duration the course asked for, 4, but shows the window for one second so
        // that it soon closes without a click.
        return ShowImageWindowDialog(name, 1, container, view);
    };
    SetViewServices(recording);
    wxUIActionSimulator user;
    const wxPoint sun = panel->ClientToScreen(wxPoint(kImageOrigin.x + kSun.x, kImageOrigin.y + kSun.y));
    // The simulator moves the real pointer, so the frame must be on top for the click to reach it.
    session.Frame()->Raise();
    user.MouseMove(sun);
    // Lets the move be processed before the button goes down.
    RunEventsUntil(nullptr, 100);
    user.MouseClick();
    EXPECT_TRUE(RunEventsUntil([&] { return !shown.empty(); }, 10000));
    // The recording callback refers to the local list, so the former services return before that
    // list goes out of scope.
    SetViewServices(services);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].file, "sun.bmp");
    EXPECT_EQ(shown[0].duration, 4);
    // The sun's action opens a window but must not turn the page.
    EXPECT_EQ(session.Caption(), kPictureCaption);

    // A click on the door runs its hotspot: the jump to the next page.
    const wxPoint door = panel->ClientToScreen(wxPoint(kImageOrigin.x + kDoor.x, kImageOrigin.y + kDoor.y));
    session.Frame()->Raise();
    user.MouseMove(door);
    RunEventsUntil(nullptr, 100);
    user.MouseClick();
    EXPECT_TRUE(session.WaitForCaption(kDoorCaption)) << session.Caption();
}
