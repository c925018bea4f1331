// Courses whose numbers reach past anything a page can show, played through the real frame,
// view, page objects and metafile player and painted as the program's frame paints its view: a
// metafile of coordinates, extents, transforms and pen widths near the ends of the integer
// range; page objects whose rectangles lie near INT_MAX; a custom window size far beyond the
// screen. Each must open and paint without an overflow (the sanitized builds turn one into a
// failure), and what can be seen of it is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "course/CourseSettings.h"
#include "course/CourseView.h"
#include "course/Page.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/image/Image.h"
#include "objects/image/ImageObjects.h"
#include "objects/image/MetafileTestWriter.h"
#include "platform/Dib.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/WindowHost.h"

using corvanta::testing::EmfWriter;
using corvanta::testing::TemporaryFolder;

// Named apart from the other tests of this layer, which share a unity build with these.
namespace hostile_canvas {

constexpr COLORREF kRed = RGB(255, 0, 0);

// The frame of the program lays its view out over the scroll area the view asks for: this one
// keeps what was asked, as the program's frame would size its drawing surface.
class RecordingFrame : public CMainFrame {
public:
    SIZE m_scrollArea{0, 0};

protected:
    void SetViewScrollArea(SIZE total, BOOL bars) override
    {
        if (bars)
            m_scrollArea = total;
    }
};

// An enhanced metafile of 100 x 100 device pixels: a picture placed past the end of the integer
// range, then a rectangle in a wide pen through a world transform of 2.4e21 that covers the
// whole picture in red.
std::vector<uint8_t> FarMetafile()
{
    EmfWriter emf(RECT{0, 0, 99, 99}, RECT{0, 0, 1000, 1000}, SIZE{100, 100}, SIZE{10, 10});
    std::vector<uint8_t> blit;
    for (int v : {0, 0, 0, 0, 1291845642, 0, 0, 0, 2, 1, 80, 40, 120, 8, 0, 0x00CC0020, 1969841253, 40})
        corvanta::testing::Put32(blit, static_cast<uint32_t>(v));
    std::vector<uint8_t> header(40);
    platform::BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 1;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.Write(header.data());
    blit.insert(blit.end(), header.begin(), header.end());
    blit.insert(blit.end(), {0, 0, 255, 255, 0, 0, 0, 0});
    emf.Raw(metafile::EMR_STRETCHDIBITS, blit);
    emf.CreatePen(1, PS_SOLID, 4, kRed);
    emf.CreateBrush(2, BS_SOLID, kRed);
    emf.SelectObject(1);
    emf.SelectObject(2);
    emf.SetWorldTransform(2.4e21f, 0, 0, 2.4e21f, 0, 0);
    emf.Rectangle(-3, -3, 4, 4);
    return emf.Bytes();
}

CDataChunk Rectangle(const char* name, int left, int top, int width, int height)
{
    CDataChunk chunk;
    chunk.SetName(name);
    chunk.SetInt(0, left);
    chunk.SetInt(1, top);
    chunk.SetInt(2, width);
    chunk.SetInt(3, height);
    return chunk;
}

class HostileCanvasCourseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDisplayMetrics(DisplayMetrics{});
        RegisterImageObjects();
        RegisterButtonObjects();
    }
    void TearDown() override
    {
        UnregisterButtonObjects();
        UnregisterImageObjects();
        SetDisplayMetrics(DisplayMetrics{});
    }

    std::string WriteCourse(const std::string& name, CoursePlan plan)
    {
        if (plan.books.empty())
            plan.books.push_back({"TOUR.NAV", 1, "Tour", {{"First"}}});
        const std::string path = m_folder / name;
        EXPECT_TRUE(WriteCourseFile(path, plan));
        return path;
    }
    // Opens the course, shows its first page and paints the view over the area the frame gives
    // it, as the program's frame does.
    void OpenAndPaint(RecordingFrame& frame, const std::string& course)
    {
        ASSERT_TRUE(frame.OpenDocumentFile(course));
        platform::MessageLoop::Current().Advance(333);
        ASSERT_NE(frame.GetView().GetCurrentPage(), nullptr);
        const RECT client = frame.GetView().GetClientRect();
        m_host.SetRoot(&frame.GetView());
        m_host.Resize(std::max<LONG>(frame.m_scrollArea.cx, client.right), std::max<LONG>(frame.m_scrollArea.cy, client.bottom));
        m_host.PaintAll();
    }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    platform::WindowHost m_host;
};

TEST_F(HostileCanvasCourseTest, MetafileOfFarCoordinatesDrawsWhatItCovers)
{
    CoursePlan plan;
    plan.media = {{"FAR.EMF", FarMetafile()}};
    CDataChunk image = Rectangle("IMAGE", 20, 30, 100, 100);
    image.SetString(CHUNK_KEY_MEDIA_NAME, "FAR.EMF");
    image.SetString(IMAGE_KEY_FILE, "FAR.EMF");
    image.SetInt(IMAGE_KEY_SCALE, 1);
    plan.books.push_back({"TOUR.NAV", 1, "Tour", {{"First", "", 0, 0, -1, {image}}}});
    RecordingFrame frame;
    OpenAndPaint(frame, WriteCourse("Far.aqc", plan));
    ASSERT_EQ(frame.GetView().GetCurrentPage()->m_images.size(), 1u);
    const platform::Canvas& canvas = m_host.GetCanvas();
    EXPECT_EQ(canvas.GetPixel(70, 80), kRed) << "the rectangle covers the picture";
    EXPECT_NE(canvas.GetPixel(150, 80), kRed) << "and nothing beside it";
}

TEST_F(HostileCanvasCourseTest, ObjectRectanglesNearTheEndOfTheRangeAreHeldWithinThePage)
{
    CoursePlan plan;
    const std::vector<CDataChunk> objects = {
        Rectangle("FCNBT", INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX),
        Rectangle("FCNBT", INT_MIN, INT_MIN, INT_MAX, 40),
        Rectangle("FCNBT", 30, 40, 120, 50),
    };
    plan.books.push_back({"TOUR.NAV", 1, "Tour", {{"First", "", 0, 0, -1, objects}}});
    RecordingFrame frame;
    OpenAndPaint(frame, WriteCourse("Far.aqc", plan));
    CPage& page = *frame.GetView().GetCurrentPage();
    ASSERT_EQ(page.m_buttons.size(), 3u);
    for (const auto& button : page.m_buttons) {
        ASSERT_NE(button->GetWindow(), nullptr);
        const RECT r = button->GetWindow()->GetWindowRectInParent();
        for (LONG v : {r.left, r.top, r.right, r.bottom}) {
            EXPECT_GE(v, -2 * platform::Canvas::kMaxSide);
            EXPECT_LE(v, 2 * platform::Canvas::kMaxSide);
        }
    }
    EXPECT_EQ(page.m_buttons[2]->GetWindow()->GetWindowRectInParent(), (RECT{30, 40, 150, 90}))
        << "a rectangle within the page stays as stored";
}

TEST_F(HostileCanvasCourseTest, CustomWindowLargerThanTheScreenOpensClamped)
{
    DisplayMetrics screen;
    screen.screenWidth = 1280;
    screen.screenHeight = 1024;
    SetDisplayMetrics(screen);
    CoursePlan plan;
    plan.screenSize = SCREEN_CUSTOM;
    plan.windowWidth = 40000;
    plan.windowHeight = 40000;
    RecordingFrame frame;
    OpenAndPaint(frame, WriteCourse("Wide.aqc", plan));
    const SIZE scroll = frame.GetView().GetScrollSize();
    EXPECT_GT(scroll.cx, 0);
    EXPECT_LE(scroll.cx, screen.screenWidth);
    EXPECT_LE(scroll.cy, screen.screenHeight);
    EXPECT_LE(frame.m_scrollArea.cx, screen.screenWidth);
    EXPECT_LE(frame.m_scrollArea.cy, screen.screenHeight);
    EXPECT_LE(frame.GetPageFrameSize().cx, screen.screenWidth + 2);
    const platform::Canvas& canvas = m_host.GetCanvas();
    ASSERT_TRUE(canvas.IsValid());
    EXPECT_NE(canvas.GetPixel(canvas.Width() - 1, canvas.Height() - 1), platform::CLR_INVALID);
    // The course's own size is kept: the display check names it.
    EXPECT_EQ(frame.GetView().m_courseSettings.m_nWindowWidth, 40000);
}

} // namespace hostile_canvas
