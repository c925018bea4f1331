// Courses whose pictures are made to cost, opened as a learner opens them: the course file
// written by the program's own writer, opened in the real frame and view with the real image
// window, and the page painted. Each picture must load within bounded work, or be refused with a
// message.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "course/Page.h"
#include "objects/image/Gif.h"
#include "objects/image/Image.h"
#include "objects/image/ImageObjects.h"
#include "objects/image/ImageTestSupport.h"
#include "platform/Canvas.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/PictureMemory.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/ContainerTestSupport.h"

namespace {

class HostilePictureCourseTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterImageObjects(); }
    void TearDown() override
    {
        platform::MessageLoop::Current().Pump();
        UnregisterImageObjects();
    }

    // Opens a course of one page showing the picture in as many image objects as asked, and
    // paints the page; the page, or none.
    CPage* OpenPage(const std::string& name, const std::vector<uint8_t>& bytes, int objects)
    {
        CoursePlan plan;
        plan.title = "Pictures";
        plan.media.push_back({name, bytes});
        PagePlan page{"P1"};
        for (int i = 0; i < objects; ++i) {
            CDataChunk image;
            image.SetName("IMAGE");
            image.SetInt(0, 10 + i), image.SetInt(1, 10), image.SetInt(2, 300), image.SetInt(3, 200);
            image.SetString(CHUNK_KEY_MEDIA_NAME, name);
            page.objects.push_back(image);
        }
        plan.books.push_back({"MAIN.NAV", 11, "Main", {page}});
        const std::string course = m_folder / (name + ".aqc");
        EXPECT_TRUE(WriteCourseFile(course, plan));
        EXPECT_TRUE(m_frame.OpenDocumentFile(course));
        platform::MessageLoop::Current().Advance(333);
        platform::Canvas canvas(800, 600);
        m_frame.GetView().GetWindow()->PaintTree(canvas, RECT{0, 0, 800, 600});
        CPage* shown = m_frame.GetView().GetCurrentPage();
        return shown && shown->m_images.size() == static_cast<size_t>(objects) ? shown : nullptr;
    }
    // The same with one image object; its image window, or none.
    CImage* Open(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        CPage* shown = OpenPage(name, bytes, 1);
        return shown ? dynamic_cast<CImage*>(shown->m_images[0].get()) : nullptr;
    }
    bool Said(const std::string& text) const
    {
        for (const platform::MessageBoxRequest& request : m_messages.Requests())
            if (request.text == text)
                return true;
        return false;
    }
    size_t CountSaid(UINT id) const
    {
        size_t count = 0;
        for (const platform::MessageBoxRequest& request : m_messages.Requests())
            count += request.id == id;
        return count;
    }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    corvanta::testing::TemporaryFolder m_folder;
    CMainFrame m_frame;
};

// Thousands of one-pixel frames without delays, each disposed to the background, on a screen of
// the given size with 256 colours.
std::vector<uint8_t> DisposingGif(int width, int height, int frames)
{
    RawGif gif(width, height, 8);
    for (int i = 0; i < frames; ++i)
        gif.Frame(i % width, i / width, 1, 1, 2, 0, {1});
    return gif.Bytes();
}

} // namespace

TEST_F(HostilePictureCourseTest, FramesWithoutDelaysDisposedToTheBackgroundLoadWithBoundedWork)
{
    CImage* image = Open("frames.gif", DisposingGif(4096, 4096, 5000));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->HasPicture());
    ASSERT_NE(image->GetPicture().m_pGif, nullptr);
    EXPECT_LE(image->GetPicture().m_pGif->GetDecodeWork(), 4096ull * 4096 + 2 * 5000);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(HostilePictureCourseTest, ScreenLargerThanAnyPictureIsRefusedWithAMessage)
{
    // The hostile course's own geometry: 16,000 x 16,000 pixels.
    CImage* image = Open("huge.gif", DisposingGif(16000, 16000, 5000));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->HasPicture());
    EXPECT_TRUE(Said("Out of memory. #3"));
}

TEST_F(HostilePictureCourseTest, ProgressiveJpegOfThousandsOfScansIsRefusedWithAMessage)
{
    CImage* image = Open("scans.jpg", MakeManyScanJpeg(4000, 4000, 5000));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->HasPicture());
    EXPECT_TRUE(Said("Progressive JPEG image has more than 134 scans"));
}

TEST_F(HostilePictureCourseTest, PatternWiderThanAnySurfaceShowsWhatItsBitsHold)
{
    // Metafiles of 232 and 132 bytes filling a rectangle with a pattern 40,000 pixels wide, of
    // which their bits hold four grey pixels.
    for (const char* name : {"pattern-wider-than-a-surface.emf", "pattern-wider-than-a-surface.wmf"}) {
        SCOPED_TRACE(name);
        CImage* image = Open(name, corvanta::testing::ReadWholeFile(std::string(CORVANTA_IMAGE_TESTDATA) + "/" + name));
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(image->HasPicture());
        platform::Canvas canvas(300, 200);
        canvas.FillSolidRect(RECT{0, 0, 300, 200}, RGB(255, 255, 255));
        image->GetPicture().DrawVectorPicture(canvas, RECT{0, 0, 300, 200}, 0, RGB(255, 255, 255));
        int grey = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                grey += canvas.GetPixel(x, y) == RGB(0x80, 0x80, 0x80);
        EXPECT_GT(grey, 0);
        EXPECT_EQ(m_messages.Count(), 0u);
    }
}

TEST_F(HostilePictureCourseTest, PicturesOfAPageHoldNoMoreThanTheirBoundTogether)
{
    // One small picture named by thirty objects: each object would decode its own copy. The
    // bound is lowered to what a few copies take, as a page of large pictures reaches the real one.
    corvanta::testing::PngSpec spec;
    spec.width = 256, spec.height = 256;
    const std::vector<uint8_t> png = corvanta::testing::MakePng(spec);
    const uint64_t before = platform::GetHeldPictureBytes();
    constexpr uint64_t kBound = 800000;
    struct Bound {
        uint64_t previous = platform::SetMostHeldPictureBytes(kBound);
        ~Bound() { platform::SetMostHeldPictureBytes(previous); }
    } bound;

    CPage* page = OpenPage("one.png", png, 30);
    ASSERT_NE(page, nullptr);
    int shown = 0;
    uint64_t largest = 0;
    for (const auto& object : page->m_images) {
        auto* image = dynamic_cast<CImage*>(object.get());
        ASSERT_NE(image, nullptr);
        if (image->HasPicture()) {
            ++shown;
            largest = std::max<uint64_t>(largest, image->GetDibSize());
        }
    }
    ASSERT_GT(shown, 0);
    EXPECT_LT(shown, 30);
    EXPECT_LE(platform::GetHeldPictureBytes() - before, kBound + largest);
    // Said once for the page, with the count of the others.
    EXPECT_EQ(CountSaid(kPictureMemoryMessage), 1u);

    // The pictures go with their page: the next page shows its own.
    m_frame.GetView().DeletePage();
    EXPECT_EQ(platform::GetHeldPictureBytes(), before);
}
