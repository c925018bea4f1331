// Movies in the image window, on a clip the test makes with GStreamer's own tools: a moving ball
// on black, 64 x 48, ten frames a second for one second.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "objects/image/AviWindow.h"
#include "objects/image/Image.h"
#include "objects/image/ImageTestFixture.h"
#include "platform/MediaEngine.h"

using namespace corvanta::testing;

namespace {

// Pumps posted messages in real time until the condition holds (10 s at most).
bool PumpUntil(const std::function<bool()>& done)
{
    // A thousand rounds of 10 ms make up the ten seconds. The condition is tested after each pump,
    // and once more after the last sleep.
    for (int i = 0; i < 1000; ++i) {
        platform::MessageLoop::Current().Pump();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Makes a fresh clip for each test and offers helpers to compare decoded frames with it.
class ImageMovieTest : public ImageWindowTest {
protected:
    void SetUp() override
    {
        ImageWindowTest::SetUp();
        ::setenv("CORVANTA_AUDIO_SINK", "fakesink sync=true", 1);
        ::unsetenv("CORVANTA_VIDEO_SINK");
        m_clip = m_folder / "ball.avi";
        const std::string command = std::string(CORVANTA_GST_LAUNCH) +
                                    " -q videotestsrc num-buffers=10 pattern=ball ! "
                                    "video/x-raw,width=64,height=48,framerate=10/1 ! jpegenc ! avimux ! "
                                    "filesink location=" +
                                    m_clip;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its clip.
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Opens the clip in a player of its own and takes the frame there without starting playback.
    // The shared pointer keeps the frame alive after that player is gone. The check is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<const platform::PixelImage> FirstFrame()
    {
        platform::MediaPlayer reference;
        EXPECT_EQ(reference.Open(m_clip), 0u);
        return reference.GetFrame();
    }

    // The clip's black, as it comes back from the JPEG frames (about 16 in each channel).
    static bool IsDark(COLORREF c) { return GetRValue(c) < 40 && GetGValue(c) < 40 && GetBValue(c) < 40; }

    // Compares pixel by pixel with no tolerance; the sizes are compared first so that no row is
    // read past its end.
    static bool SameFrame(const platform::PixelImage& a, const platform::PixelImage& b)
    {
        if (a.Width() != b.Width() || a.Height() != b.Height())
            return false;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.Row(y)[x] != b.Row(y)[x])
                    return false;
        return true;
    }

    std::string m_clip;
};

} // namespace

// Checks the whole way from loading a clip to its pixels on the canvas, and that freeing the
// picture also ends the movie.
TEST_F(ImageMovieTest, AFrameReachesTheCanvas)
{
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 64, 48});
    ASSERT_TRUE(image->LoadPicture(m_clip));
    CAviWindow* movie = image->GetMovie();
    ASSERT_TRUE(movie);
    EXPECT_TRUE(movie->IsPlaying());
    EXPECT_FALSE(image->HasPicture()) << "a movie is not a picture";
    // A movie gives no picture size, so the rectangle is the 320 x 240 used when no picture is
    // held.
    EXPECT_EQ(image->GetPictureRect().right, 320);
    // Playing begins before a frame is there, so painting has to wait for the first one.
    ASSERT_TRUE(PumpUntil([&] { return movie->GetPlayer().GetFrame() != nullptr; }));
    auto canvas = Paint();
    EXPECT_TRUE(IsDark(canvas->GetPixel(1, 1))) << "the clip's black, not the erased grey";
    EXPECT_FALSE(image->LoadFile(m_clip, 1)) << "a second movie waits for the first to be freed";
    image->FreePicture();
    EXPECT_FALSE(image->GetMovie());
}

TEST_F(ImageMovieTest, ALoopingMovieStartsOver)
{
    // The loop flag is set before loading, as loading already starts the movie.
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 64, 48});
    image->m_bLoop = 1;
    ASSERT_TRUE(image->LoadPicture(m_clip));
    const platform::MediaPlayer& player = image->GetMovie()->GetPlayer();
    // The clip lasts one second, so a first repeat comes well within the ten seconds PumpUntil
    // allows.
    ASSERT_TRUE(PumpUntil([&] { return player.GetRepeatCount() >= 1; }));
    EXPECT_EQ(player.GetMode(), platform::MCI_MODE_PLAY);
    EXPECT_TRUE(image->GetMovie()->IsPlaying());
}

TEST_F(ImageMovieTest, SeekToStartShowsTheFirstFrameAndTheLastFrameStaysPut)
{
    std::shared_ptr<const platform::PixelImage> first = FirstFrame();
    ASSERT_TRUE(first);
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 64, 48});
    ASSERT_TRUE(image->LoadPicture(m_clip));
    CAviWindow* movie = image->GetMovie();
    // Lets the movie get past its first frames; otherwise a seek that did nothing could still
    // pass.
    ASSERT_TRUE(PumpUntil([&] { return movie->GetPosition() >= 3; }));
    ASSERT_TRUE(image->PauseMovie());
    EXPECT_FALSE(movie->IsPlaying());
    ASSERT_TRUE(image->SeekMovieToStart());
    EXPECT_EQ(movie->GetPosition(), 0);
    // The position is 0 at once, but the frame may arrive later, so the picture is waited for.
    ASSERT_TRUE(PumpUntil([&] {
        std::shared_ptr<const platform::PixelImage> frame = movie->GetPlayer().GetFrame();
        return frame && SameFrame(*frame, *first);
    }));

    ASSERT_TRUE(movie->SeekToEnd());
    const long last = movie->GetPosition();
    // Stepping past the end counts as success although the position does not change.
    EXPECT_TRUE(image->StepMovieForward());
    EXPECT_EQ(movie->GetPosition(), last) << "nothing after the last frame";
    EXPECT_TRUE(image->StepMovieBack());
    EXPECT_LT(movie->GetPosition(), last);
    EXPECT_TRUE(image->RewindMovie());
    // Rewinding ends at position 1, unlike SeekMovieToStart, which ends at 0.
    EXPECT_EQ(movie->GetPosition(), 1);
    EXPECT_FALSE(image->MovieNoOp());
}

// Three windows side by side show the clip of 64 x 48 in a larger window with stretching, a larger
// one without, and a smaller one.
TEST_F(ImageMovieTest, StretchFillsAndWithoutItTheMovieIsCentredOrCut)
{
    std::unique_ptr<CImage> stretched = MakeImage(RECT{0, 0, 128, 96});
    stretched->m_bScale = 1;
    ASSERT_TRUE(stretched->LoadPicture(m_clip));
    std::unique_ptr<CImage> centred = MakeImage(RECT{200, 0, 328, 96});
    ASSERT_TRUE(centred->LoadPicture(m_clip));
    std::unique_ptr<CImage> cut = MakeImage(RECT{400, 0, 432, 24});
    ASSERT_TRUE(cut->LoadPicture(m_clip));
    ASSERT_TRUE(PumpUntil([&] {
        return stretched->GetMovie()->GetPlayer().GetFrame() && centred->GetMovie()->GetPlayer().GetFrame() &&
               cut->GetMovie()->GetPlayer().GetFrame();
    }));
    const RECT fill = stretched->GetMovie()->GetDestination();
    EXPECT_EQ(fill.right, 128);
    EXPECT_EQ(fill.bottom, 96);
    const RECT middle = centred->GetMovie()->GetDestination();
    // The destination is in the window's own coordinates: (128 - 64) / 2 = 32 and (96 - 48) / 2 =
    // 24, and the right edge is 32 + 64 = 96.
    EXPECT_EQ(middle.left, 32);
    EXPECT_EQ(middle.top, 24);
    EXPECT_EQ(middle.right, 96);
    const RECT own = cut->GetMovie()->GetDestination();
    EXPECT_EQ(own.left, 0);
    EXPECT_EQ(own.right, 64) << "a larger movie keeps its size and is cut at the window's edge";

    auto canvas = Paint();
    EXPECT_TRUE(IsDark(canvas->GetPixel(125, 93))) << "stretched to the corner";
    // This is (5, 5) inside the window that starts at x = 200, left of the movie's edge at 32, so
    // the erased grey shows.
    EXPECT_EQ(canvas->GetPixel(205, 5), RGB(128, 128, 128)) << "the centred movie leaves the corner";
    EXPECT_TRUE(IsDark(canvas->GetPixel(240, 30)));
    // The small window ends at x = 432, while its movie at full size would reach 464; white at 440
    // shows that it was cut.
    EXPECT_EQ(canvas->GetPixel(440, 5), RGB(255, 255, 255)) << "nothing past the small window";
}

// Path lengths beyond the usual 256 must reach the player whole, with no message shown.
TEST_F(ImageMovieTest, AMovieFarDownTheDiskPlaysByItsWholePath)
{
    // Each name within what the file system takes, the path well past 256 bytes.
    const std::string deep = m_folder.MakeFolder(std::string(200, 'd') + "/" + std::string(200, 'e')) + "/ball.avi";
    std::filesystem::copy_file(m_clip, deep);
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 64, 48});
    ASSERT_TRUE(image->LoadPicture(deep));
    ASSERT_TRUE(image->GetMovie());
    EXPECT_TRUE(image->GetMovie()->IsPlaying());
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(ImageMovieTest, AFileThatIsNoMovieShowsTheOpenCaption)
{
    // The extension alone sends this text file to the movie player, which then fails to open it.
    const std::string notes = m_folder.Write("notes.avi", "plain words, not a movie at all\n");
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 64, 48});
    EXPECT_FALSE(image->LoadPicture(notes));
    EXPECT_FALSE(image->GetMovie());
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().caption, "AVI Window: Error Opening Device!");
    EXPECT_FALSE(m_messages.Last().text.empty());

    // Cleared so that the count of one below belongs to the missing file alone.
    m_messages.Clear();
    EXPECT_FALSE(image->LoadPicture(m_folder / "missing.mov"));
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, MciErrorText(platform::MCIERR_FILE_NOT_FOUND));
}

// The first word of the copied data decides: 0 starts the movie again and 1 is ignored. The movie
// is paused beforehand so that a restart can be seen.
TEST_F(ImageMovieTest, CopyDataZeroReplaysTheMovie)
{
    std::unique_ptr<CImage> image = MakeImage(RECT{0, 0, 64, 48});
    ASSERT_TRUE(image->LoadPicture(m_clip));
    ASSERT_TRUE(image->PauseMovie());
    CopyDataStruct other{1, 0, nullptr};
    image->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&other));
    EXPECT_FALSE(image->GetMovie()->IsPlaying()) << "the program's own data word is left alone";
    CopyDataStruct replay{0, 0, nullptr};
    image->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&replay));
    EXPECT_TRUE(image->GetMovie()->IsPlaying());
}
