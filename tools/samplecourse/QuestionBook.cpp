#include "QuestionBook.h"

#include "objects/text/TextBoxChunk.h"
#include "questions/QuestionData.h"
#include "storage/FontSpec.h"
#include "storage/DataChunk.h"

namespace {

constexpr int kQuestionBookId = 8;
constexpr const char* kRetry = "Not quite. Try again.";

CGuid RightPageGuid()
{
    CGuid guid;
    guid.SetParts(0x5A17C0DEu, 0x24A84B1Eu, 0x8D6C5B4Au, 0x00000024u);
    return guid;
}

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
CDataChunk QuestionChunk(const char* name, Data& data, const RECT& rect)
{
    CDataChunk chunk;
    chunk.SetName(name);
    data.retries = 1;
    data.retryType = 1;
    data.retryMessage = kRetry;
    data.ComputeMaxPoints();
    data.Exchange(1, &chunk);
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    chunk.SetInt(302, 1);
    chunk.SetInt(13001, 0);
    return chunk;
}

CChoiceQuestionData Choice(int type, const std::vector<const char*>& texts, int correct)
{
    CChoiceQuestionData data;
    data.type = type;
    data.columns = 1;
    data.randomized = 0;
    data.answerCount = static_cast<int>(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        CAnswerData& answer = data.answers[i];
        answer.answerText = texts[i];
        answer.answerType = static_cast<int>(i) == correct ? ANSWER_CORRECT : ANSWER_INCORRECT;
        answer.points = static_cast<int>(i) == correct ? 1 : 0;
    }
    if (correct >= 0)
        data.answers[static_cast<size_t>(correct)].jump = JumpToRight();
    return data;
}

PagePlan QuestionPage(const char* caption, const char* question, CDataChunk chunk, COLORREF colour, int first = 0)
{
    PagePlan page{caption, "Questions", first, 0, colour};
    page.objects.push_back(MakeTextBoxChunk(question, RECT{40, 30, 600, 90}));
    page.objects.push_back(std::move(chunk));
    return page;
}

} // namespace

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
    chunk.SetString(202019, font.ToString());
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    return chunk;
}

void AddQuestionBook(CoursePlan& plan)
{
    const RECT buttons{60, 110, 360, 290};
    std::vector<PagePlan> pages;

    CChoiceQuestionData mc = Choice(0, {"Berlin", "Paris", "Madrid", "Rome"}, 1);
    pages.push_back(QuestionPage("Multiple choice - Questions, page 1",
                                 "Which city is the capital of France? Press one answer.",
                                 QuestionChunk("MC", mc, buttons), RGB(232, 240, 255), 1));

    CChoiceQuestionData tf = Choice(1, {"True", "False"}, 0);
    pages.push_back(QuestionPage("True or false - Questions, page 2", "The sun is a star.",
                                 QuestionChunk("TF", tf, RECT{60, 110, 260, 200}), RGB(240, 248, 232)));

    CChoiceQuestionData ordered = Choice(2, {"One", "Two", "Three", "Four"}, -1);
    for (int i = 0; i < 4; ++i) {
        ordered.answers[static_cast<size_t>(i)].answerType = ANSWER_CORRECT;
        ordered.answers[static_cast<size_t>(i)].points = 1;
    }
    ordered.columns = 2;
    ordered.randomized = 1;
    // A wrong press runs the feedback of the answer that was due, so the jump waits for the full
    // score.
    ordered.advancedCount = 1;
    ordered.advanced[0].percentage = 100;
    ordered.advanced[0].jump = JumpToRight();
    pages.push_back(QuestionPage("Ordered - Questions, page 3", "Press the numbers in order, from one to four.",
                                 QuestionChunk("ORDER", ordered, buttons), RGB(255, 244, 228)));

    CChoiceQuestionData mmc = Choice(3, {"Red", "Banana", "Blue", "Bread"}, -1);
    for (int i : {0, 2}) {
        mmc.answers[static_cast<size_t>(i)].answerType = ANSWER_CORRECT;
        mmc.answers[static_cast<size_t>(i)].points = 1;
    }
    mmc.advancedCount = 1;
    mmc.advanced[0].percentage = 100;
    mmc.advanced[0].jump = JumpToRight();
    pages.push_back(QuestionPage("Multiple multiple choice - Questions, page 4", "Press every colour.",
                                 QuestionChunk("MMC", mmc, buttons), RGB(246, 232, 246)));

    CChoiceQuestionData radio = Choice(5, {"Mercury", "Venus", "Earth", "Mars", "Jupiter"}, 4);
    radio.columns = 2;
    radio.hideOk = 0;
    pages.push_back(QuestionPage("Radio buttons - Questions, page 5",
                                 "Which planet is the largest? Choose one, then press OK.",
                                 QuestionChunk("RADIO", radio, RECT{60, 110, 420, 230}), RGB(228, 246, 244)));

    CFillInQuestionData fill;
    fill.answerParsing = 1;
    fill.answers[1].answerText = "^ *PARIS *$";
    fill.answers[1].answerType = ANSWER_CORRECT;
    fill.answers[1].points = 1;
    fill.answers[1].jump = JumpToRight();
    pages.push_back(QuestionPage("Fill in the blank - Questions, page 6",
                                 "Type the capital of France and press Enter.",
                                 QuestionChunk("FIB", fill, RECT{60, 110, 360, 136}), RGB(255, 250, 222)));

    CEssayQuestionData essay;
    essay.answerParsing = 1;
    essay.answers[1].answerText = "*BLUE*";
    essay.answers[1].answerType = ANSWER_CORRECT;
    essay.answers[1].points = 1;
    essay.answers[1].jump = JumpToRight();
    essay.trackScore = 1;
    pages.push_back(QuestionPage("Essay - Questions, page 7", "What colour is the sky on a clear day? A sentence will do.",
                                 QuestionChunk("ESSAY", essay, RECT{60, 110, 500, 190}), RGB(236, 236, 248)));

    PagePlan right{"Right! - Questions, page 8", "Questions", 0, 0, RGB(214, 246, 214)};
    right.guid = RightPageGuid();
    right.objects.push_back(MakeTextBoxChunk("Right! That answer was correct.", RECT{40, 30, 600, 90}));
    pages.push_back(std::move(right));

    // Four pairs; the right column comes in a new order every time the page is shown.
    CMatchingQuestionData matching;
    const char* const countries[] = {"France", "Italy", "Spain", "Germany"};
    const char* const capitals[] = {"Paris", "Rome", "Madrid", "Berlin"};
    matching.pairCount = 4;
    for (size_t i = 0; i < 4; ++i) {
        matching.leftItems[i].answerText = countries[i];
        matching.rightItems[i].answerText = capitals[i];
        matching.rightItems[i].points = 1;
    }
    pages.push_back(QuestionPage("Matching - Questions, page 9",
                                 "Click a country, then its capital. Every country needs a capital.",
                                 QuestionChunk("MATCH", matching, RECT{60, 110, 560, 290}), RGB(236, 248, 236)));

    // What a result page shows of the last test: the learner's login, the test's title, the
    // points, the percentage and, while a test runs, the time left.
    PagePlan score = QuestionPage("Score display - Questions, page 10",
                                  "Your last test: login, title, points, percentage and the time left.",
                                  ScoreDisplayChunk(RECT{60, 110, 560, 170}, {202003, 202004, 202017, 202013, 202012,
                                                                              202020}),
                                  RGB(248, 244, 236));
    pages.push_back(std::move(score));

    plan.books.push_back({"QUESTIONS.NAV", kQuestionBookId, "Questions", std::move(pages)});
}
