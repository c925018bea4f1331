// Courses whose sounds and pictures are made to hurt, opened as a learner opens them: written by
// the program's own writers and played in the real frame and view, with the real wave player and
// picture object, under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "course/Action.h"
#include "course/ActionPlayers.h"
#include "objects/image/Image.h"
#include "objects/image/ImageObjects.h"
#include "objects/image/MetafileRecords.h"
#include "objects/image/MetafileTestWriter.h"
#include "objects/media/MediaObjects.h"
#include "objects/media/Wave.h"
#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/Sound.h"
#include "platform/TestFolder.h"
#include "platform/TestMemory.h"
#include "platform/TestPumping.h"
#include "platform/TestRegistry.h"

using corvanta::testing::PeakGrowth;
using corvanta::testing::PumpUntil;
using corvanta::testing::WmfWriter;

namespace {

class HostileMediaCourseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterImageObjects();
        RegisterMediaObjects();
        m_previousPlayers = SetActionPlayerFactory(&m_players);
    }
    void TearDown() override
    {
        SetActionPlayerFactory(m_previousPlayers);
        UnregisterMediaObjects();
        UnregisterImageObjects();
    }
    // Writes the course and opens it in the frame; its first page shows.
    CKestrinView* Open(CoursePlan plan)
    {
        plan.title = "Hostile";
        const std::string path = m_folder / "hostile.aqc";
        EXPECT_TRUE(WriteCourseFile(path, plan));
        if (!m_frame.OpenDocumentFile(path))
            return nullptr;
        platform::MessageLoop::Current().Advance(333);
        return &m_frame.GetView();
    }
    bool Said(const std::string& text) const
    {
        const std::vector<std::string> texts = m_messages.Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    corvanta::testing::TemporaryRegistry m_registry;
    corvanta::testing::ScopedEnvironment m_sink{"CORVANTA_AUDIO_SINK", "fakesink sync=true"};
    platform::ScopedMessageRecorder m_messages;
    corvanta::testing::TemporaryFolder m_folder;
    MediaActionPlayerFactory m_players;
    ActionPlayerFactory* m_previousPlayers = nullptr;
    CMainFrame m_frame;
};

// A wave file of MS ADPCM whose blocks are 65,535 bytes, with a data chunk that claims far more
// than the file holds.
std::vector<uint8_t> HostileWave()
{
    std::vector<uint8_t> bytes;
    platform::ByteWriter w(bytes);
    w.WriteBytes("RIFF", 4);
    w.Write32(0x1B4);
    w.WriteBytes("WAVEfmt ", 8);
    w.Write32(16);
    w.Write16(2);
    w.Write16(1);
    w.Write32(8000);
    w.Write32(32000);
    w.Write16(0xFFFF);
    w.Write16(32);
    w.WriteBytes("data", 4);
    w.Write32(0x90000000);
    for (int i = 0; i < 256; ++i)
        w.Write8(static_cast<uint8_t>(i * 37));
    return bytes;
}

} // namespace

TEST_F(HostileMediaCourseTest, AWaveWhoseFormatDisagreesWithItselfIsRefusedAsBackgroundSoundAndByItsAction)
{
    // The course's background sound is the same file: the view plays it when the course opens.
    CoursePlan plan;
    plan.media = {{"hostile.wav", HostileWave()}};
    plan.backgroundAudio = "hostile.wav";
    plan.books.push_back({"MAIN.NAV", 1, "Main", {{"Sound"}}});
    CKestrinView* view = Open(plan);
    ASSERT_NE(view, nullptr);
    PumpUntil([] { return false; }, 500);
    EXPECT_FALSE(platform::SoundOutput::Instance().IsPlaying());

    // "Play audio file", as a page object's action runs it: the wave player reads the file from
    // the course and plays it through the one wave output.
    CAction action;
    action.m_nCode = 4;
    action.m_strMediaName = "hostile.wav";
    action.m_pView = view;
    action.m_pParentWnd = view->GetWindow();
    action.m_pContainer = view->m_pPmtFile;
    action.Execute();
    ASSERT_TRUE(PumpUntil([&] {
        action.OnTimer();
        return !action.m_bRunning;
    }, 20000));
    // Let a streaming thread, had one started, run into the samples.
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(g_hWaveOut, nullptr);
    EXPECT_TRUE(Said("The details requested are not available."));
    EXPECT_TRUE(Said("Attempted to open unsupported wav-audio format."));
}

TEST_F(HostileMediaCourseTest, APictureOfManySavesOverALargePaletteShowsInBoundedMemory)
{
    // The largest palette a record carries, selected, then saved twenty thousand times: a copy
    // of it per save would take five gigabytes. The metafile then fills its picture red.
    WmfWriter w;
    w.SetWindowExt(100, 100).CreatePalette(65535, RGB(0, 255, 0)).Record(metafile::META_SELECTPALETTE, {0});
    for (int i = 0; i < 20000; ++i)
        w.SaveDC();
    w.CreatePen(PS_NULL, 0, 0).SelectObject(1).CreateBrush(BS_SOLID, RGB(255, 0, 0)).SelectObject(2);
    w.Rectangle(0, 0, 101, 101);
    CImage image;
    image.m_nX = 40;
    image.m_nY = 50;
    image.m_nWidth = 200;
    image.m_nHeight = 200;
    image.m_strFileName = "saves.wmf";
    image.UpdateDataChunk(1);
    image.m_chunk.UpdateCrc(TRUE);
    PagePlan page{"Picture"};
    page.objects.push_back(image.m_chunk);
    CoursePlan plan;
    plan.media = {{"saves.wmf", w.Bytes()}};
    plan.books.push_back({"MAIN.NAV", 1, "Main", {page}});

    PeakGrowth();
    CKestrinView* view = Open(plan);
    ASSERT_NE(view, nullptr);
    platform::PixelImage picture;
    ASSERT_TRUE(view->RenderPagePicture(picture));
    EXPECT_LT(PeakGrowth(), size_t{300} << 20);
    EXPECT_EQ(picture.Row(150)[140] & 0xFFFFFFu, 0xFF0000u) << "the metafile played to its end";
    EXPECT_EQ(m_messages.Count(), 0u);
}
