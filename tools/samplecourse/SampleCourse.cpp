// Writes the sample courses: the tour (two books with chapters, pages whose captions say where
// the learner is, one hidden page, pages that show the backgrounds and effects, and a timed test
// of two question pages with its certificates), and with --login the login course that asks the learner's first and last name
// when it opens and records the session.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/CourseWriting.h"
#include "course/NavObjArray.h"
#include "objects/image/GradientWnd.h"
#include "objects/image/ObjectEffect.h"
#include "platform/WinTypes.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "scoring/LoginList.h"
#include "scoring/TestConfig.h"
#include "storage/PmtFile.h"

namespace {

constexpr int kCertificateBook = 4;

// A question of 500 points as a page file stores it.
CDataChunk QuizQuestion(const std::string& reportName)
{
    CDataChunk chunk;
    chunk.SetName("MC");
    chunk.SetInt(13002, 1000);
    int32_t words[4] = {};
    CGuid(TRUE).GetParts(&words[0], &words[1], &words[2], &words[3]);
    for (int k = 0; k < 4; ++k)
        chunk.SetInt(13022 + k, words[k]);
    chunk.SetString(13008, reportName);
    chunk.SetInt(13019, 1);
    chunk.SetInt(13028, 500);
    return chunk;
}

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


// The tour's test: the two pages of the book "Quiz", two minutes, the score dialog, the review
// of missed questions, and certificates at 70 and 80 percent in a book of their own. The
// certificate pages' GUIDs exist only once the course is written, so it is saved afterwards.
BOOL SaveTourTest(const std::string& path)
{
    CPmtFile container;
    if (!container.Open(path, TRUE) || !container.LoadTables())
        return FALSE;
    CNavObjArray books;
    LoadCourseBooks(books, &container);
    CNavObjBase* certificates = books.FindBookById(kCertificateBook);
    if (!certificates || certificates->GetPageCount() < 2)
        return FALSE;
    CTestConfig config;
    config.m_strTitle = "Tour Quiz";
    config.m_bShowScoreDialog = 1;
    config.m_bAllowReview = 1;
    config.m_bTestCompleteDialog = 1;
    config.m_bQuestionsLeftDialog = 1;
    config.m_bLimitTime = 1;
    config.m_nLimitMinutes = 2;
    CTestBook book;
    book.SetInclude(1);
    book.SetBookFile("QUIZ.NAV");
    book.SetBookName("Quiz");
    book.SetQuestionTotal(2);
    book.SetOrder(TEST_ORDER_FORWARD);
    config.Add(book);
    config.m_certificates = {CNavBookInfo(certificates->GetPageGuid(0), "Certificates", kCertificateBook, 70.0),
                             CNavBookInfo(certificates->GetPageGuid(1), "Certificates", kCertificateBook, 80.0)};
    config.m_nCertificates = 2;
    config.m_dMinScore = 70.0;
    config.m_pmtData = &container;
    const BOOL saved = config.Save("QUIZ.TST");
    books.RemoveAllBooks();
    return container.Close() && saved;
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
    // The test's questions (they show once question pages are drawn) and its certificates, which
    // the learner reaches only through the test.
    plan.books.push_back({"QUIZ.NAV", 3, "Quiz",
                          {{"Quiz - question 1", "Tour quiz", 1, 0, RGB(240, 240, 255), {QuizQuestion("Quiz 1")}},
                           {"Quiz - question 2", "Tour quiz", 0, 0, RGB(240, 240, 255), {QuizQuestion("Quiz 2")}}}});
    plan.books.push_back({"CERT.NAV", kCertificateBook, "Certificates",
                          {{"Certificate - 70 percent", "Certificates", 1, 1, RGB(255, 250, 220)},
                           {"Certificate - 80 percent", "Certificates", 0, 1, RGB(255, 240, 200)}}});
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
    const bool login = argc == 3 && std::strcmp(argv[1], "--login") == 0;
    if (argc != 2 && !login) {
        std::fprintf(stderr, "usage: samplecourse [--login] OUTPUT.aqc\n");
        return 2;
    }
    const char* output = argv[argc - 1];
    // The writer reads profile defaults; a private registry keeps the build from touching the
    // user's settings.
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    if (!WriteCourseFile(output, login ? LoginPlan() : TourPlan()) || (!login && !SaveTourTest(output))) {
        std::fprintf(stderr, "samplecourse: cannot write %s\n", output);
        return 1;
    }
    for (const auto& request : messages.Requests())
        std::fprintf(stderr, "samplecourse: %s\n", request.text.c_str());
    return 0;
}
