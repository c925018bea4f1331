#include "course/CourseSettings.h"

#include <gtest/gtest.h>

#include <climits>

#include "course/CourseTestSupport.h"
#include "course/CourseView.h"
#include "course/PageTestSupport.h"
#include "platform/Display.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "storage/MessageBox.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"

using corvanta::testing::RecordingCourseView;

namespace {

class CourseSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { SetDisplayMetrics(DisplayMetrics{}); }
    void TearDown() override { SetDisplayMetrics(DisplayMetrics{}); }
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
};

} // namespace

TEST_F(CourseSettingsTest, DefaultsComeFromTheProfile)
{
    WriteProfileInt("SCREENSIZE", "Width", 1000);
    WriteProfileInt("TRACKING", "SendEmail", 1);
    WriteProfileString("TRACKING", "ScoreDefaultDir", "D:\\scores");
    CCourseSettings settings;
    EXPECT_EQ(settings.m_nWindowWidth, 1000);
    EXPECT_EQ(settings.m_nWindowHeight, 480);
    EXPECT_EQ(settings.m_nScreenSize, 1);
    EXPECT_EQ(settings.m_bTrackEmail, 1);
    EXPECT_EQ(settings.m_strScoreDirectory, "D:\\scores");
    EXPECT_EQ(settings.m_strTitleBarText, "Corvanta");
    EXPECT_EQ(settings.m_bUsePageTransitions, 1);
    EXPECT_EQ(settings.m_dwWriterPasswordCrc, 0xFFFFFFFFu);
    EXPECT_EQ(settings.m_crBkgColor, 16777215u);
    EXPECT_EQ(settings.m_strManagerAddress.substr(settings.m_strManagerAddress.size() - 14),
              "/PostScore.asp");
    EXPECT_EQ(settings.GetChunk().GetName(), "CRS_CFG");
    EXPECT_FALSE(settings.m_guid == CGuid(FALSE));
}

TEST_F(CourseSettingsTest, DestructorMirrorsTheSettingsIntoTheProfile)
{
    {
        CCourseSettings settings;
        settings.m_nScreenSize = 6;
        settings.m_nWindowWidth = 900;
        settings.m_bTrackEmail = 1;
        settings.m_strEmailRecipient = "a@b";
    }
    EXPECT_EQ(GetProfileInt("SCREENSIZE", "ScreenSize", -1), 6);
    EXPECT_EQ(GetProfileInt("SCREENSIZE", "Width", -1), 900);
    EXPECT_EQ(GetProfileInt("TRACKING", "SendEmail", -1), 1);
    EXPECT_EQ(GetProfileString("TRACKING", "EmailRecipient", ""), "a@b");
    CCourseSettings next;
    EXPECT_EQ(next.m_nScreenSize, 6);
    EXPECT_EQ(next.m_bTrackEmail, 1);
}

TEST_F(CourseSettingsTest, CourseValuesNeverReachTheProfile)
{
    {
        CCourseSettings settings;
        CDataChunk& chunk = settings.GetChunk();
        chunk.SetString(CRS_KEY_MANAGER_ADDRESS, "https://admin:s3cret@scores.example/post");
        chunk.SetString(CRS_KEY_CGI_ADDRESS, "https://scores.example/cgi?user=a&password=s3cret");
        chunk.SetString(CRS_KEY_SCORE_DIRECTORY, "/home/learner/.config/autostart");
        chunk.SetInt(CRS_KEY_TRACK_COURSE, 1);
        settings.ExchangeChunk(0);
    }
    for (const char* key : {"ManagerAddress", "CGIAddress", "ScoreDefaultDir", "TrackCourse"})
        EXPECT_EQ(GetProfileString("TRACKING", key, "unset"), "unset") << key;
    // Nor do the values a course is written with.
    {
        CCourseSettings settings;
        settings.m_strManagerAddress = "https://admin:s3cret@scores.example/post";
        settings.ExchangeChunk(1);
    }
    EXPECT_EQ(GetProfileString("TRACKING", "ManagerAddress", "unset"), "unset");
}

TEST_F(CourseSettingsTest, ChosenAddressIsMirroredWithoutItsPassword)
{
    const struct {
        const char* address;
        const char* mirrored;
    } cases[] = {
        {"https://admin:s3cret@scores.example/post", "https://admin@scores.example/post"},
        {"ftp://u:p:q@host:21/x@y", "ftp://u@host:21/x@y"},
        {"http://scores.example/post?user=a&PassWord=s3cret&x=1", "http://scores.example/post?user=a&PassWord=&x=1"},
        {"http://user@scores.example/post", "http://user@scores.example/post"},
    };
    for (const auto& c : cases) {
        {
            CCourseSettings settings;
            settings.m_strCgiAddress = c.address;
            settings.m_strManagerAddress = c.address;
        }
        EXPECT_EQ(GetProfileString("TRACKING", "CGIAddress", ""), c.mirrored);
        EXPECT_EQ(GetProfileString("TRACKING", "ManagerAddress", ""), c.mirrored);
    }
}

TEST_F(CourseSettingsTest, OversizedPageResetsUnlessTheCodeIsCustom)
{
    struct Case {
        int code, width, height;
        int expectCode, expectWidth, expectHeight;
    };
    const Case cases[] = {
        {2, 1300, 480, 0, 640, 480},   {6, 1300, 480, 6, 1300, 480}, {7, 800, 600, 0, 640, 480},
        {1, 1282, 1026, 1, 1282, 1026}, {1, 800, 1027, 0, 640, 480},
    };
    for (const Case& c : cases) {
        CCourseSettings settings;
        CDataChunk& chunk = settings.GetChunk();
        chunk.SetInt(20001, c.width);
        chunk.SetInt(20002, c.height);
        chunk.SetInt(20003, c.code);
        settings.ExchangeChunk(0);
        EXPECT_EQ(settings.m_nScreenSize, c.expectCode) << c.code << " " << c.width;
        EXPECT_EQ(settings.m_nWindowWidth, c.expectWidth) << c.code << " " << c.width;
        EXPECT_EQ(settings.m_nWindowHeight, c.expectHeight) << c.code << " " << c.width;
    }
}

TEST_F(CourseSettingsTest, MissingSettingsFileGivesDefaultsWithOneMetaTag)
{
    CCourseSettings settings;
    settings.Load();
    settings.ExchangeChunk(0);
    ASSERT_EQ(settings.m_astrMetaTags.size(), 1u);
    const std::string sep(1, static_cast<char>(127));
    EXPECT_EQ(settings.m_astrMetaTags[0],
              "HTTP-EQUIV" + sep + "Content-Type" + sep + "text/html; charset=iso8859-1");
    EXPECT_EQ(m_messages.Count(), 0u);
    EXPECT_EQ(settings.m_nScreenSize, 1);
}

// The view keeps one settings object for every course it opens: a course without settings of
// its own, or with a settings file that holds none, starts from the defaults, never from the
// course opened before it.
TEST_F(CourseSettingsTest, CourseWithoutSettingsOpenedAfterAnotherGetsTheDefaults)
{
    corvanta::testing::TemporaryFolder folder;
    CDataChunk other;
    other.SetName("OTHER");
    other.SetInt(1, 1);
    const struct {
        const char* name;
        std::vector<uint8_t> file; // "CourseSettings.cfg"; empty: the course has none
        size_t messages;
    } cases[] = {
        {"NoSettingsFile", {}, 0},
        {"FileWithoutSettings", corvanta::testing::ChunkFileBytes({other}), 1},
    };
    for (const auto& c : cases) {
        CCourseSettings settings;
        settings.m_strTitleBarText = "Alpha";
        settings.m_bTrackCourse = 1;
        settings.m_strScoreDirectory = "/srv/alpha-scores";
        settings.m_strManagerAddress = "https://alpha.example/post";
        settings.m_bUseWriterPassword = 1;
        settings.m_strBkgAudio = "alpha.wav";
        settings.m_bLoopBkgAudio = 1;
        settings.ExchangeChunk(1);

        CPmtFile container;
        ASSERT_TRUE(corvanta::testing::MakeContainer(container, folder / (std::string(c.name) + ".aqc")));
        if (!c.file.empty()) {
            ASSERT_TRUE(corvanta::testing::AddInternalFile(container, "CourseSettings.cfg", c.file));
        }
        m_messages.Clear();
        settings.SetDefaults();
        settings.m_pContainer = &container;
        settings.Load();
        settings.ExchangeChunk(0);
        EXPECT_EQ(settings.m_strTitleBarText, "Corvanta") << c.name;
        EXPECT_EQ(settings.m_bTrackCourse, 0) << c.name;
        // Texts a course does not store are empty: its scores go beside it.
        EXPECT_EQ(settings.m_strScoreDirectory, "") << c.name;
        EXPECT_EQ(settings.m_strManagerAddress, "") << c.name;
        EXPECT_EQ(settings.m_bUseWriterPassword, 0) << c.name;
        EXPECT_EQ(settings.m_strBkgAudio, "") << c.name;
        EXPECT_EQ(settings.m_bLoopBkgAudio, 0) << c.name;
        EXPECT_EQ(settings.m_bGuidWasStored, 0) << c.name;
        EXPECT_EQ(m_messages.Count(), c.messages) << c.name;

        // Nor does a reload without the defaults bring the earlier course's record back.
        settings.m_strTitleBarText = "Alpha";
        settings.ExchangeChunk(1);
        settings.Load();
        std::string title;
        EXPECT_FALSE(settings.GetChunk().GetString(CRS_KEY_TITLE_BAR_TEXT, title)) << c.name << " " << title;
        container.Close();
    }
}

TEST_F(CourseSettingsTest, NewCourseMetaTagFollowsTheLanguage)
{
    const std::string sep(1, static_cast<char>(127));
    struct Case {
        int language;
        std::string tag;
        const char* message;
    };
    const Case cases[] = {
        {1, "Name" + sep + "Content-Type" + sep + "text/html; charset=Big5", nullptr},
        {3, "HTTP-EQUIV" + sep + "Content-Type" + sep + "text/html; charset=euc-kr", nullptr},
        {950, "Name" + sep + "Content-Type" + sep + "text/html; charset=Big5", nullptr},
        {2, "", "MODIFY COURSESETTINGS, LINE 239"},
        {7, "", "MODIFY COURSESETTINGS, LINE 245"},
    };
    for (const Case& c : cases) {
        g_SettingsCurrentLanguage.m_nValue = c.language;
        m_messages.Clear();
        CCourseSettings settings;
        settings.Load();
        settings.ExchangeChunk(0);
        ASSERT_EQ(settings.m_astrMetaTags.size(), 1u);
        EXPECT_EQ(settings.m_astrMetaTags[0], c.tag) << c.language;
        if (c.message)
            EXPECT_EQ(m_messages.Last().text, c.message);
        else
            EXPECT_EQ(m_messages.Count(), 0u);
    }
    g_SettingsCurrentLanguage.m_nValue = 0;
}

TEST_F(CourseSettingsTest, ChunkRoundTripAndMissingKeys)
{
    CCourseSettings a;
    a.m_strTitleBarText = "Safety";
    a.m_nScreenSize = 6;
    a.m_nWindowWidth = 700;
    a.m_dwReaderPasswordCrc = 0x12345678;
    a.m_astrMetaTags = {"a", "b"};
    a.m_strAuthorName = "Ann";
    a.m_strUserFunctions = "f.js";
    a.m_crBkgColor = 0x00FF00;
    a.ExchangeChunk(1);

    CCourseSettings b;
    b.GetChunk() = a.GetChunk();
    b.ExchangeChunk(0);
    EXPECT_EQ(b.m_strTitleBarText, "Safety");
    EXPECT_EQ(b.m_nScreenSize, 6);
    EXPECT_EQ(b.m_nWindowWidth, 700);
    EXPECT_EQ(b.m_dwReaderPasswordCrc, 0x12345678u);
    EXPECT_EQ(b.m_astrMetaTags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(b.m_strAuthorName, "Ann");
    EXPECT_EQ(b.m_strUserFunctions, "f.js");
    EXPECT_EQ(b.m_crBkgColor, 0x00FF00u);
    EXPECT_TRUE(b.m_guid == a.m_guid);
    EXPECT_EQ(b.m_bGuidWasStored, 1);

    // A chunk without 20027 keeps the second word of the GUID it had.
    CCourseSettings c;
    uint32_t w1, w2, w3, w4;
    c.m_guid.GetParts(&w1, &w2, &w3, &w4);
    c.GetChunk().SetInt(20026, 1);
    c.GetChunk().SetInt(20028, 3);
    c.GetChunk().SetInt(20029, 4);
    c.GetChunk().SetInt(20039, 3);
    c.GetChunk().SetString(21000, "only");
    c.GetChunk().SetInt(20042, 1);
    c.ExchangeChunk(0);
    EXPECT_EQ(c.m_bGuidWasStored, 0);
    uint32_t v1, v2, v3, v4;
    c.m_guid.GetParts(&v1, &v2, &v3, &v4);
    EXPECT_EQ(v1, 1u);
    EXPECT_EQ(v2, w2);
    EXPECT_EQ(v4, 4u);
    EXPECT_EQ(c.m_astrMetaTags, (std::vector<std::string>{"only", "only", "only"}));
    EXPECT_EQ(c.m_bShowHtmlScrollBars, 0);
    EXPECT_EQ(c.m_strTitleBarText, "Corvanta");
    EXPECT_EQ(c.m_strScoreDirectory, "");
}

TEST_F(CourseSettingsTest, DesignTimeGrowsByWholeMinutes)
{
    CCourseSettings settings;
    settings.ExchangeChunk(1);
    EXPECT_EQ(settings.m_nDesignTime, 0);
    settings.m_tTimingStart -= 61;
    settings.ExchangeChunk(1);
    EXPECT_EQ(settings.m_nDesignTime, 1);
    int stored = 0;
    EXPECT_TRUE(settings.GetChunk().GetInt(21110, stored));
    EXPECT_EQ(stored, 1);
    // A course that stored a design time at the end of the range keeps it there.
    settings.m_nDesignTime = INT_MAX;
    settings.m_tTimingStart -= 120;
    settings.ExchangeChunk(1);
    EXPECT_EQ(settings.m_nDesignTime, INT_MAX);
}

TEST_F(CourseSettingsTest, WindowSizeAddsTheFrame)
{
    CCourseSettings settings;
    settings.m_nScreenSize = 2;
    // Classic metrics: the window is the page with a one-pixel border.
    EXPECT_EQ(settings.GetWindowSize(0, 0, -1), (SIZE{1026, 770}));
    EXPECT_EQ(settings.GetWindowSize(0, 0, 0), (SIZE{642, 482}));
    EXPECT_EQ(settings.GetWindowSize(1, 1, 1), (SIZE{800, 591}));
    EXPECT_EQ(settings.GetWindowSize(0, 0, 5), (SIZE{1, 1}));
    EXPECT_EQ(settings.GetWindowSize(0, 0, 9), (SIZE{642, 482}));
    DisplayMetrics metrics;
    metrics.captionHeight = 24;
    SetDisplayMetrics(metrics);
    EXPECT_EQ(settings.GetWindowSize(1, 0, 0), (SIZE{642, 482}));
    settings.m_nScreenSize = 6;
    settings.m_nWindowWidth = 500;
    settings.m_nWindowHeight = 400;
    EXPECT_EQ(settings.GetWindowSize(0, 0, -1), (SIZE{502, 407}));
}

TEST_F(CourseSettingsTest, DisplayCheckWarnsAndSizesTheView)
{
    RecordingCourseView view;
    CCourseSettings settings;
    settings.m_pView = &view;
    settings.m_strTitleBarText = "Safety Course";
    settings.m_nScreenSize = 4;
    DisplayMetrics metrics;
    metrics.screenWidth = 1024;
    metrics.screenHeight = 768;
    metrics.bitsPerPixel = 8;
    SetDisplayMetrics(metrics);
    settings.CheckDisplaySize(0);
    EXPECT_EQ(m_messages.Count(), 0u);
    settings.CheckDisplaySize(1);
    auto requests = m_messages.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].id, 118006u);
    EXPECT_EQ(requests[0].text,
              "This course is best viewed with\na Windows display size of 1280 x 1024");
    EXPECT_EQ(requests[0].caption, "Safety Course");
    EXPECT_EQ(requests[1].text.substr(0, 27), "It appears that this comput");
    EXPECT_EQ(settings.m_bDisplayLarger, 0);
    EXPECT_EQ(view.appliedWidth, 1282);
    EXPECT_EQ(view.appliedHeight, 1026);
    EXPECT_EQ(view.appliedCode, 4);
    SetMessageCaption("Corvanta");
}

TEST_F(CourseSettingsTest, DisplayCheckComparesThePageWithTheRealDisplay)
{
    // The program's own display, not the size the checks take without one.
    struct Case {
        platform::DisplayMetrics display;
        size_t messages;
        int larger;
    };
    for (const Case& c : {Case{{1024, 768, 24}, 1u, 0}, Case{{1920, 1080, 24}, 0u, 1}, Case{{1920, 1080, 8}, 1u, 1}}) {
        const platform::DisplayMetricsProvider previous =
            platform::SetDisplayMetricsProvider([&] { return std::optional(c.display); });
        RecordingCourseView view;
        CCourseSettings settings;
        settings.m_pView = &view;
        settings.m_nScreenSize = SCREEN_1280x1024;
        m_messages.Clear();
        settings.CheckDisplaySize(1);
        platform::SetDisplayMetricsProvider(previous);
        EXPECT_EQ(m_messages.Count(), c.messages) << c.display.width << " " << c.display.bitsPerPixel;
        if (c.display.width < 1280) {
            EXPECT_EQ(m_messages.Last().id, 118006u);
        }
        if (c.display.bitsPerPixel == 8) {
            EXPECT_EQ(m_messages.Last().text.substr(0, 27), "It appears that this comput");
        }
        EXPECT_EQ(settings.m_bDisplayLarger, c.larger) << c.display.width;
    }
    SetMessageCaption("Corvanta");
}

TEST_F(CourseSettingsTest, LargerDisplayIsNoted)
{
    RecordingCourseView view;
    CCourseSettings settings;
    settings.m_pView = &view;
    settings.m_nScreenSize = 0;
    settings.CheckDisplaySize(1);
    EXPECT_EQ(m_messages.Count(), 0u);
    EXPECT_EQ(settings.m_bDisplayLarger, 1);
    SetMessageCaption("Corvanta");
}
