// Writes the sample courses: the tour (two books with chapters, pages whose captions say where
// the learner is, one hidden page, pages that show the backgrounds and effects, a test
// configuration, a book with a picture, its hotspots and markers, and a book of function buttons;
// given the folder of the media fixtures, a further book shows sound, video and a web page of the
// course), and with --login the login course that asks the learner's first and last name when it
// opens and records the session.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ButtonBook.h"
#include "PictureBook.h"
#include "app/CourseWriting.h"
#include "objects/image/GradientWnd.h"
#include "objects/image/ObjectEffect.h"
#include "platform/WinTypes.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "storage/DataChunk.h"
#include "scoring/LoginList.h"
#include "scoring/TestConfig.h"

namespace {

// A gradient background: its colour (RGB bits), direction, and whether it is one solid colour.
CDataChunk Background(int colorMask, int direction, int solid, COLORREF colour)
{
    CDataChunk chunk;
    chunk.SetName("GRADIENT");
    chunk.SetInt(GRADIENT_KEY_COLOR_MASK, colorMask);
    chunk.SetInt(GRADIENT_KEY_DIRECTION, direction);
    chunk.SetInt(GRADIENT_KEY_STEPS, 220);
    chunk.SetInt(GRADIENT_KEY_SOLID, solid);
    chunk.SetInt(GRADIENT_KEY_SOLID_COLOR, static_cast<int>(colour));
    chunk.SetInt(GRADIENT_KEY_BACKGROUND_TYPE, solid);
    return chunk;
}

// An object that stays hidden for a second, then flies in from the left and stays. The Flash
// object is the one page object of this program that draws something of its own today.
CDataChunk FlyingObject()
{
    CDataChunk chunk;
    chunk.SetName("FLASH");
    chunk.SetInt(0, 60);   // left
    chunk.SetInt(1, 140);  // top
    chunk.SetInt(2, 320);  // width
    chunk.SetInt(3, 180);  // height
    chunk.SetInt(EFFECT_KEY_HIDDEN_TIME, 1000);
    chunk.SetInt(EFFECT_KEY_DISPLAY_TIME, -1);
    chunk.SetInt(EFFECT_KEY_RESET_TIME, -1);
    chunk.SetInt(EFFECT_KEY_IN_DIRECTION, EFFECT_LEFT);
    chunk.SetInt(EFFECT_KEY_OUT_DIRECTION, EFFECT_NONE);
    chunk.SetInt(EFFECT_KEY_FLY_PIXELS, 20);
    chunk.SetInt(EFFECT_KEY_SLIDE_TIME, 20);
    return chunk;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// A media window of the page ("VIDEO"): where it stands, its file, its play bar and auto-play.
CDataChunk MediaWindow(RECT rect, const std::string& file, int autoPlay)
{
    CDataChunk chunk;
    chunk.SetName("VIDEO");
    chunk.SetChunkId(11000);
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    chunk.SetInt(11010, 0);     // repeat
    chunk.SetInt(11008, autoPlay);
    chunk.SetInt(11003, 1);     // play bar
    chunk.SetInt(11011, 0);     // inside the course
    chunk.SetString(25, file);
    return chunk;
}

// A web browser of the page ("EXPLORER") on a course file, with jumps off.
CDataChunk WebBrowser(RECT rect, const std::string& url)
{
    CDataChunk chunk;
    chunk.SetName("EXPLORER");
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    chunk.SetInt(16001, 0); // no reload
    chunk.SetInt(16002, 0); // jumps off
    chunk.SetInt(16004, 1);
    chunk.SetString(16003, url);
    return chunk;
}

const char* const kTourPage =
    "<html><head><title>Corvanta Tour</title></head>"
    "<body style='font-family:sans-serif;background:#f4f8ff'>"
    "<h1>A web page of the course</h1>"
    "<p>This page and its picture are files inside the course file.</p>"
    "<img src='picture.png' width='160' height='120' alt='Test pattern'>"
    "<p><a href='https://www.example.com/'>Links lead nowhere here: jumps are off.</a></p>"
    "</body></html>";

// The media book; false when a fixture is missing.
bool AddMediaBook(const std::string& folder, CoursePlan& plan)
{
    for (const char* name : {"tone.wav", "tune.mid", "clip640.avi", "picture.png"}) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(folder + "/" + name, &bytes))
            return false;
        plan.media.emplace_back(name, std::move(bytes));
    }
    plan.media.emplace_back("tour.html", std::vector<uint8_t>(kTourPage, kTourPage + std::char_traits<char>::length(kTourPage)));

    PagePlan sound{"Sound - Media, chapter 1, page 1", "Sound, video and the web", 1, 0, RGB(236, 244, 236)};
    sound.objects.push_back(MediaWindow(RECT{40, 60, 440, 86}, "tone.wav", 1));
    sound.objects.push_back(MediaWindow(RECT{40, 120, 440, 146}, "tune.mid", 0));
    PagePlan video{"Video - Media, chapter 1, page 2", "Sound, video and the web", 0, 0, RGB(24, 24, 32)};
    video.objects.push_back(MediaWindow(RECT{20, 20, 660, 526}, "clip640.avi", 0));
    PagePlan web{"Web page - Media, chapter 1, page 3", "Sound, video and the web", 0, 0, RGB(244, 244, 244)};
    web.objects.push_back(WebBrowser(RECT{20, 20, 620, 420}, "tour.html"));
    plan.books.push_back({"MEDIA.NAV", 3, "Media", {sound, video, web}});
    return true;
}

// A test of the tour's first book, its pages taken in order, with a certificate at 80 percent.
std::string TourTest()
{
    CTestConfig config;
    config.m_strTitle = "Tour Quiz";
    config.m_bShowScoreDialog = 1;
    config.m_bAllowReview = 1;
    config.m_bTestCompleteDialog = 1;
    config.m_bQuestionsLeftDialog = 1;
    config.m_bLimitTime = 1;
    config.m_nLimitMinutes = 10;
    CTestBook book;
    book.SetInclude(1);
    book.SetBookFile("TOUR.NAV");
    book.SetBookName("Tour");
    book.SetOrder(TEST_ORDER_FORWARD);
    config.Add(book);
    return config.GetChunkFileBytes();
}

CoursePlan TourPlan()
{
    CoursePlan plan;
    plan.title = "Corvanta Tour";
    // Each page has a colour of its own, so that a turned page shows at a glance.
    plan.books.push_back({"TOUR.NAV", 1, "Tour",
                          {{"Welcome - Tour, chapter 1, page 1", "Getting started", 1, 0, RGB(224, 236, 255)},
                           {"Turning pages - Tour, chapter 1, page 2", "Getting started", 0, 0, RGB(255, 240, 214)},
                           {"Backstage - a hidden page", "Getting started", 0, 1, RGB(64, 64, 64)},
                           {"Books and chapters - Tour, chapter 2, page 1", "Finding your way", 1, 0,
                            RGB(222, 246, 222)},
                           {"Keys - Tour, chapter 2, page 2", "Finding your way", 0, 0, RGB(246, 226, 246)}}});
    plan.books.push_back({"MORE.NAV", 2, "More",
                          {{"More - chapter 1, page 1", "Going further", 1, 0, RGB(255, 252, 212)},
                           {"A gradient - More, chapter 2, page 1", "Backgrounds and effects", 1, 0, -1,
                            {Background(6, 0, 0, RGB(128, 128, 128))}},
                           {"A solid colour - More, chapter 2, page 2", "Backgrounds and effects", 0, 0,
                            RGB(255, 228, 196), {Background(4, 1, 1, RGB(255, 228, 196))}},
                           {"Flying in - More, chapter 2, page 3", "Backgrounds and effects", 0, 0,
                            RGB(236, 244, 255), {FlyingObject()}},
                           {"The end - More, chapter 2, page 4", "Backgrounds and effects", 0, 0,
                            RGB(232, 232, 232)}}});
    plan.media.push_back({"QUIZ.TST", Bytes(TourTest())});
    return plan;
}

// The login course: "TrackCourse" on, the first and last name asked and required, the other
// fields hidden, every learner admitted; the session's score file goes beside the course.
CoursePlan LoginPlan()
{
    CoursePlan plan;
    plan.title = "Corvanta Login";
    plan.trackCourse = 1;
    plan.includeKeyLines = 1;
    plan.books.push_back({"MAIN.NAV", 1, "Welcome",
                          {{"Signed in - your name goes into the score file when the course closes", "Login", 1,
                            0, RGB(224, 236, 255)}}});
    const std::string none = CLoginList::FormatRecord({});
    const std::string firstTwo = CLoginList::FormatRecord({"1", "1"});
    plan.media.push_back({kLoginConfigFile,
                          Bytes(Lines({CLoginList::FormatRecord({"First Name", "Last Name", "Department", "ID Number",
                                                                  "Field Five", "Field Six", "Field Seven",
                                                                  "Field Eight"}),
                                       firstTwo, firstTwo, none}))});
    plan.media.push_back({kLoginUsersFile, Bytes(Lines({CLoginList::FormatRecord({"Ada", "Lovelace"})}))});
    return plan;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool login = !args.empty() && args[0] == "--login";
    if (login)
        args.erase(args.begin());
    if (args.empty() || args.size() > 2 || (login && args.size() != 1)) {
        std::fprintf(stderr, "usage: samplecourse [--login] OUTPUT.aqc [MEDIA-FOLDER]\n");
        return 2;
    }
    const std::string& output = args[0];
    // The writer reads profile defaults; a private registry keeps the build from touching the
    // user's settings.
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    CoursePlan plan = login ? LoginPlan() : TourPlan();
    if (args.size() == 2 && !AddMediaBook(args[1], plan)) {
        std::fprintf(stderr, "samplecourse: the media files in %s are missing\n", args[1].c_str());
        return 1;
    }
    if (!login && (!AddPictureBook(plan) || !AddButtonBook(plan))) {
        std::fprintf(stderr, "samplecourse: cannot draw the pictures\n");
        return 1;
    }
    if (!WriteCourseFile(output, plan) || (!login && !AddPictureObjects(output))) {
        std::fprintf(stderr, "samplecourse: cannot write %s\n", output.c_str());
        return 1;
    }
    for (const auto& request : messages.Requests())
        std::fprintf(stderr, "samplecourse: %s\n", request.text.c_str());
    return 0;
}
