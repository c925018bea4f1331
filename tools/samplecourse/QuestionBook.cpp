/*
 * Plans a book that shows the question kinds one page at a time, and a timed quiz with its own
 * book, certificate book and test file. Each question is filled in as a data object, which
 * QuestionChunk has written into a chunk before adding its place, and QuestionPage sets it under a
 * text box. Pages that jumps or the test must name in advance get GUIDs from fixed parts. The quiz
 * button made by AddQuestionBook names a test file that AddQuizBooks puts into the media, so a
 * plan needs both calls for the button to have its test.
 */
#include "QuestionBook.h"

#include "ButtonBook.h"
#include "objects/text/TextBoxChunk.h"
#include "questions/QuestionData.h"
#include "scoring/TestConfig.h"
#include "storage/FontSpec.h"
#include "storage/DataChunk.h"

namespace {

// Used for the book itself and for every jump to the "Right!" page, so the two cannot drift apart.
constexpr int kQuestionBookId = 8;
// The tour's test and its certificates take book ids after the picture book's.
constexpr int kQuizBookId = 5;
constexpr int kCertificateBookId = 6;
constexpr const char* kRetry = "Not quite. Try again.";
// Names the test in two places: as the target of the quiz button and as the media entry that holds
// it.
constexpr const char* kQuizFile = "QUIZ.TST";

// Gives the same value at each call, so answers can jump to the page before the course is written
// and the page can take the same GUID later.
CGuid RightPageGuid()
{
    CGuid guid;
    guid.SetParts(0x5A17C0DEu, 0x24A84B1Eu, 0x8D6C5B4Au, 0x00000024u);
    return guid;
}

// The GUID and the book id say where to go. Correct answers carry this action directly, or it is
// tied to the full score where several answers are needed.
CAction JumpToRight()
{
    CAction jump;
    jump.m_nCode = 0;
    jump.m_jumpPageGuid = RightPageGuid();
    jump.m_nJumpBookId = kQuestionBookId;
    jump.m_strJumpPageName = "Right!";
    return jump;
}

// The chunk of a question with the host's placement and look.
template <typename Data>
CDataChunk QuestionChunk(const char* name, Data& data, const RECT& rect, int retries = 1)
{
    CDataChunk chunk;
    chunk.SetName(name);
    // These settings are written into the caller's object, which is why it is taken by a non-const
    // reference.
    data.retries = retries;
    data.retryType = 1;
    data.retryMessage = kRetry;
    // Needs the answers and their points in place, and must run before Exchange so that the chunk
    // gets the computed maximum.
    data.ComputeMaxPoints();
    // The 1 selects writing: the data goes into the chunk.
    data.Exchange(1, &chunk);
    // Items 0 to 3 are left, top, width and height. The rectangle {60, 110, 360, 290} is stored as
    // 60, 110, 300 and 180.
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    chunk.SetInt(302, 1);
    chunk.SetInt(13001, 0);
    return chunk;
}

// The parameter correct is the index of the right answer, from 0. With -1 no index matches, so all
// answers start as incorrect with 0 points and the caller marks the right ones. With {"Berlin",
// "Paris", ...} and 1, Paris gets the point and the jump.
CChoiceQuestionData Choice(int type, const std::vector<const char*>& texts, int correct)
{
    CChoiceQuestionData data;
    data.type = type;
    data.columns = 1;
    data.randomized = 0;
    // The loop below fills one entry of the answers for each text, so there must not be more texts
    // than entries.
    data.answerCount = static_cast<int>(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        CAnswerData& answer = data.answers[i];
        answer.answerText = texts[i];
        answer.answerType = static_cast<int>(i) == correct ? ANSWER_CORRECT : ANSWER_INCORRECT;
        answer.points = static_cast<int>(i) == correct ? 1 : 0;
    }
    // Keeps -1 from being cast to size_t, where it would become a huge index.
    if (correct >= 0)
        data.answers[static_cast<size_t>(correct)].jump = JumpToRight();
    return data;
}

// Takes the chunk by value and moves it into the page, behind the text box. The text ends at y 90,
// so rectangles for the question start below that.
PagePlan QuestionPage(const char* caption, const char* question, CDataChunk chunk, COLORREF colour, int first = 0)
{
    PagePlan page{caption, "Questions", first, 0, colour};
    page.objects.push_back(MakeTextBoxChunk(question, RECT{40, 30, 600, 90}));
    page.objects.push_back(std::move(chunk));
    return page;
}

// The certificate pages, known before the course is written so that the test can name them.
CGuid CertificateGuid(uint32_t percent)
{
    CGuid guid;
    // The percentage is added to the last part, so each certificate has its own GUID: 70 gives
    // 0x00000C46 and 80 gives 0x00000C50.
    guid.SetParts(0x7E47A6E1u, 0x1D2B4C3Au, 0x9F8E7D6Cu, 0x00000C00u + percent);
    return guid;
}

// The tour's test: the two pages of the book "Quiz", three minutes (the clock warns when two are
// left), the score dialog, the review of missed questions, and certificates at 70 and 80 percent
// in a book of their own.
std::string TourTest()
{
    CTestConfig config;
    config.m_strTitle = "Tour Quiz";
    config.m_bShowScoreDialog = 1;
    config.m_bAllowReview = 1;
    config.m_bTestCompleteDialog = 1;
    config.m_bQuestionsLeftDialog = 1;
    config.m_bLimitTime = 1;
    config.m_nLimitMinutes = 3;
    CTestBook book;
    book.SetInclude(1);
    // File and name must be those under which AddQuizBooks plans the quiz, and the total below is
    // the number of its pages.
    book.SetBookFile("QUIZ.NAV");
    book.SetBookName("Quiz");
    book.SetQuestionTotal(2);
    book.SetOrder(TEST_ORDER_FORWARD);
    config.Add(book);
    // Each entry ties a certificate page to its percentage. The GUIDs come from the same function
    // that AddQuizBooks uses for the pages.
    config.m_certificates = {CNavBookInfo(CertificateGuid(70), "Certificates", kCertificateBookId, 70.0),
                             CNavBookInfo(CertificateGuid(80), "Certificates", kCertificateBookId, 80.0)};
    // Has to follow the length of the list above.
    config.m_nCertificates = 2;
    // Equal to the lower of the two certificate percentages.
    config.m_dMinScore = 70.0;
    // The string serves as a byte container for the finished test file.
    return config.GetChunkFileBytes();
}

// A page of the quiz: its question, its answers (one right, worth 500 points; one attempt, so
// that the first press locks the question) and the test's title with the time left.
PagePlan QuizPage(const char* caption, const char* reportName, const char* question,
                  const std::vector<const char*>& answers, int correct, int first)
{
    // Here correct must be a real index, since it is used below without the check that Choice
    // makes for -1.
    CChoiceQuestionData data = Choice(0, answers, correct);
    data.columns = 2;
    data.questionName = reportName;
    // Replaces the single point given by Choice, before QuestionChunk computes the maximum. Two
    // such questions make 1000 points, so one right answer is half the score and falls short of
    // the 70 percent certificate.
    data.answers[static_cast<size_t>(correct)].points = 500;
    // A test keeps the learner on its own pages: the answer jumps nowhere.
    data.answers[static_cast<size_t>(correct)].jump = CAction();
    CDataChunk chunk = QuestionChunk("MC", data, RECT{60, 110, 460, 230}, 0);
    PagePlan page{caption, "Tour quiz", first, 1, RGB(240, 240, 255)};
    page.objects.push_back(MakeTextBoxChunk(question, RECT{40, 30, 600, 90}));
    page.objects.push_back(std::move(chunk));
    page.objects.push_back(ScoreDisplayChunk(RECT{40, 260, 600, 320}, {202017, 202020}));
    return page;
}

} // namespace

// Ids that are not in the list are not written at all. The same function serves the quiz pages,
// the certificates and the score page of the question book.
CDataChunk ScoreDisplayChunk(const RECT& rect, const std::vector<int>& shownIds)
{
    CDataChunk chunk;
    chunk.SetName("SCORE");
    for (int id : shownIds)
        chunk.SetInt(id, 1);
    CFontSpec font;
    font.SetFaceName("DejaVu Sans");
    font.lfHeight = -18;
    font.m_crColor = RGB(0, 0, 128);
    // The font is stored as text, so its face, height and colour must be set before this.
    chunk.SetString(202019, font.ToString());
    // Uses the same four items for the place as QuestionChunk does.
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    return chunk;
}

// The order of the push_back calls is the order of the pages. The page numbers inside the captions
// are plain text, so inserting a page means renumbering the later ones by hand.
void AddQuestionBook(CoursePlan& plan)
{
    // Shared by the multiple choice, ordered and multiple multiple choice pages.
    const RECT buttons{60, 110, 360, 290};
    std::vector<PagePlan> pages;

    CChoiceQuestionData mc = Choice(0, {"Berlin", "Paris", "Madrid", "Rome"}, 1);
    pages.push_back(QuestionPage("Multiple choice - Questions, page 1",
                                 "Which city is the capital of France? Press one answer.",
                                 QuestionChunk("MC", mc, buttons), RGB(232, 240, 255), 1));

    CChoiceQuestionData tf = Choice(1, {"True", "False"}, 0);
    pages.push_back(QuestionPage("True or false - Questions, page 2", "The sun is a star.",
                                 QuestionChunk("TF", tf, RECT{60, 110, 260, 200}), RGB(240, 248, 232)));

    // No single answer is right here, so -1 is passed and the loop then makes all four correct
    // with a point each, 4 in total.
    CChoiceQuestionData ordered = Choice(2, {"One", "Two", "Three", "Four"}, -1);
    for (int i = 0; i < 4; ++i) {
        ordered.answers[static_cast<size_t>(i)].answerType = ANSWER_CORRECT;
        ordered.answers[static_cast<size_t>(i)].points = 1;
    }
    ordered.columns = 2;
    // Choice turns the random order off, so it has to be turned on again after the call.
    ordered.randomized = 1;
    // A wrong press runs the feedback of the answer that was due, so the jump waits for the full
    // score.
    ordered.advancedCount = 1;
    // The only advanced entry, matching the count of 1; it ties the jump to 100 percent.
    ordered.advanced[0].percentage = 100;
    ordered.advanced[0].jump = JumpToRight();
    pages.push_back(QuestionPage("Ordered - Questions, page 3", "Press the numbers in order, from one to four.",
                                 QuestionChunk("ORDER", ordered, buttons), RGB(255, 244, 228)));

    CChoiceQuestionData mmc = Choice(3, {"Red", "Banana", "Blue", "Bread"}, -1);
    // The indexes of Red and Blue. Banana and Bread stay incorrect with 0 points, as Choice left
    // them, so the maximum is 2.
    for (int i : {0, 2}) {
        mmc.answers[static_cast<size_t>(i)].answerType = ANSWER_CORRECT;
        mmc.answers[static_cast<size_t>(i)].points = 1;
    }
    mmc.advancedCount = 1;
    // With two right answers a jump on either one would not wait for the other, so it is tied to
    // the full score as on the ordered page.
    mmc.advanced[0].percentage = 100;
    mmc.advanced[0].jump = JumpToRight();
    pages.push_back(QuestionPage("Multiple multiple choice - Questions, page 4", "Press every colour.",
                                 QuestionChunk("MMC", mmc, buttons), RGB(246, 232, 246)));

    CChoiceQuestionData radio = Choice(5, {"Mercury", "Venus", "Earth", "Mars", "Jupiter"}, 4);
    radio.columns = 2;
    // Keeps the OK button visible, which the question tells the learner to press.
    radio.hideOk = 0;
    pages.push_back(QuestionPage("Radio buttons - Questions, page 5",
                                 "Which planet is the largest? Choose one, then press OK.",
                                 QuestionChunk("RADIO", radio, RECT{60, 110, 420, 230}), RGB(228, 246, 244)));

    CFillInQuestionData fill;
    fill.answerParsing = 1;
    // The answer goes into entry 1, and entry 0 keeps its defaults. Read as a regular expression,
    // the pattern allows spaces on either side of the word but no other text.
    fill.answers[1].answerText = "^ *PARIS *$";
    fill.answers[1].answerType = ANSWER_CORRECT;
    fill.answers[1].points = 1;
    fill.answers[1].jump = JumpToRight();
    pages.push_back(QuestionPage("Fill in the blank - Questions, page 6",
                                 "Type the capital of France and press Enter.",
                                 QuestionChunk("FIB", fill, RECT{60, 110, 360, 136}), RGB(255, 250, 222)));

    CEssayQuestionData essay;
    essay.answerParsing = 1;
    // Also entry 1. Read as a wildcard pattern, the stars let the word stand anywhere in a
    // sentence, which suits the longer answer asked for here.
    essay.answers[1].answerText = "*BLUE*";
    essay.answers[1].answerType = ANSWER_CORRECT;
    essay.answers[1].points = 1;
    essay.answers[1].jump = JumpToRight();
    essay.trackScore = 1;
    pages.push_back(QuestionPage("Essay - Questions, page 7", "What colour is the sky on a clear day? A sentence will do.",
                                 QuestionChunk("ESSAY", essay, RECT{60, 110, 500, 190}), RGB(236, 236, 248)));

    PagePlan right{"Right! - Questions, page 8", "Questions", 0, 0, RGB(214, 246, 214)};
    // Without this GUID the jumps made by JumpToRight would not point to this page.
    right.guid = RightPageGuid();
    right.objects.push_back(MakeTextBoxChunk("Right! That answer was correct.", RECT{40, 30, 600, 90}));
    pages.push_back(std::move(right));

    // Four pairs; the right column comes in a new order every time the page is shown.
    CMatchingQuestionData matching;
    // The two lists are paired by index, so France goes with Paris. Changing the order of one
    // means changing the other.
    const char* const countries[] = {"France", "Italy", "Spain", "Germany"};
    const char* const capitals[] = {"Paris", "Rome", "Madrid", "Berlin"};
    // Must agree with the length of both lists and with the loop below.
    matching.pairCount = 4;
    for (size_t i = 0; i < 4; ++i) {
        matching.leftItems[i].answerText = countries[i];
        matching.rightItems[i].answerText = capitals[i];
        // Only the right items carry points, one for each pair, so the question is worth 4.
        matching.rightItems[i].points = 1;
    }
    pages.push_back(QuestionPage("Matching - Questions, page 9",
                                 "Click a country, then its capital. Every country needs a capital.",
                                 QuestionChunk("MATCH", matching, RECT{60, 110, 560, 290}), RGB(236, 248, 236)));

    PagePlan quiz{"A timed test - Questions, page 10", "Questions", 0, 0, RGB(236, 240, 252)};
    quiz.objects.push_back(MakeTextBoxChunk(
        "The tour's quiz: two questions in three minutes. Press the button to start it; the Score dialog "
        "shows your result and a certificate page follows.",
        RECT{40, 30, 600, 110}));
    // The button holds only the name of the test file; the test itself is built in TourTest.
    quiz.objects.push_back(TestButton(RECT{60, 130, 260, 170}, "Take the quiz", kQuizFile, "Starts the tour's quiz"));
    pages.push_back(std::move(quiz));

    // What a result page shows of the last test: the learner's login, the test's title, the
    // points, the percentage and, while a test runs, the time left.
    PagePlan score = QuestionPage("Score display - Questions, page 11",
                                  "Your last test: login, title, points, percentage and the time left.",
                                  ScoreDisplayChunk(RECT{60, 110, 560, 170}, {202003, 202004, 202017, 202013, 202012,
                                                                              202020}),
                                  RGB(248, 244, 236));
    pages.push_back(std::move(score));

    // The pages are moved into the plan, so this has to stay the last use of the vector.
    plan.books.push_back({"QUESTIONS.NAV", kQuestionBookId, "Questions", std::move(pages)});
}

// What a certificate says of the test: the learner's name, the test's title, the points and the
// percentage.
CDataChunk CertificateScore()
{
    // The display ends at y 100, which leaves room for the certificate's text box that starts at
    // 130.
    return ScoreDisplayChunk(RECT{40, 40, 600, 100}, {202003, 202017, 202013, 202012});
}

void AddQuizBooks(CoursePlan& plan)
{
    // The file name and the title have to match what TourTest sets in its CTestBook. The index
    // after each list of answers picks the right one: 1 is Mars and 2 is the number 7.
    plan.books.push_back(
        {"QUIZ.NAV", kQuizBookId, "Quiz",
         {QuizPage("Quiz - question 1", "Quiz 1", "Which planet is known as the red planet?",
                   {"Venus", "Mars", "Jupiter", "Saturn"}, 1, 1),
          QuizPage("Quiz - question 2", "Quiz 2", "Which of these numbers is a prime number?", {"4", "6", "7", "9"},
                   2, 0)}});
    // The score display is given in the braces together with the page's fixed GUID, and the text
    // box is added behind it. The GUID must come from the percentage that TourTest uses, or the
    // test would name a page that does not exist.
    PagePlan seventy{"Certificate - 70 percent", "Certificates", 1, 1, RGB(255, 250, 220), {CertificateScore()},
                     CertificateGuid(70)};
    seventy.objects.push_back(
        MakeTextBoxChunk("Certificate: you passed the tour's quiz with at least 70 percent.", RECT{40, 130, 600, 190}));
    PagePlan eighty{"Certificate - 80 percent", "Certificates", 0, 1, RGB(255, 240, 200), {CertificateScore()},
                    CertificateGuid(80)};
    eighty.objects.push_back(
        MakeTextBoxChunk("Certificate: you passed the tour's quiz with at least 80 percent.", RECT{40, 130, 600, 190}));
    // Both pages are copied into the book here, so their text boxes have to be added before this
    // line.
    plan.books.push_back({"CERT.NAV", kCertificateBookId, "Certificates", {seventy, eighty}});
    const std::string test = TourTest();
    // Copies every byte of the string, zero bytes included, under the name that the quiz button
    // starts.
    plan.media.push_back({kQuizFile, std::vector<uint8_t>(test.begin(), test.end())});
}
