// The button questions in an exported page, written from questions made as the page makes
// them: the buttons' layers and placement script, the radio form, the scoring functions and
// the escaping of the course's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "course/Action.h"
#include "course/BookQuestionList.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "course/PageTestSupport.h"
#include "platform/File.h"
#include "platform/MessageSink.h"
#include "questions/ChoiceQuestion.h"
#include "questions/QuestionObjects.h"
#include "scoring/ScoreTracker.h"
#include "storage/HtmlOutputTestSupport.h"
#include "storage/ProgramSettings.h"

namespace {

using corvanta::testing::ScriptStringValues;
using corvanta::testing::TestPageView;

// Reports whatever page the fixture has put in m_pPage. That is null while CPage is being
// constructed, because the page receives the view's address first and is assigned to the view only
// afterwards.
class HtmlView : public TestPageView {
public:
    CPage* GetCurrentPage() override { return m_pPage; }
    CPage* m_pPage = nullptr;
};

// Holds a page with the book and view it points to. The page keeps no ownership of either here: it
// is given raw addresses, so both must outlive it.
class ChoiceHtmlTest : public ::testing::Test {
protected:
    ChoiceHtmlTest()
    {
        // The setter returns the factory it replaces. It is kept so that the destructor can put it
        // back for the tests that run later in the same process.
        m_previousFactory = SetBookQuestionListFactory([] { return std::make_unique<CScoreTracker>(); });
        m_book = std::make_unique<CNavObjBase>(nullptr, 7);
        m_page = std::make_unique<CPage>(&m_view, m_book.get(), CGuid(TRUE), "page.pg", nullptr, 7);
        m_view.m_pPage = m_page.get();
        RegisterQuestionObjects();
    }
    ~ChoiceHtmlTest() override
    {
        // The page goes first, while the question objects are still registered and the factory is
        // still installed. The book is left to the member destructors, which run after this body.
        m_page.reset();
        UnregisterQuestionObjects();
        SetBookQuestionListFactory(m_previousFactory);
    }
    // Builds a question by writing the data into a chunk and letting the page create it from
    // there, so the tests cover the loading path too. The result is null when the page gives no
    // host or the hosted object is not a button question, so callers assert before using it. The
    // tests never delete the pointer.
    CButtonQuestion* Make(const char* name, CChoiceQuestionData& data)
    {
        CDataChunk chunk;
        chunk.SetName(name);
        // Works on the caller's own struct, and must run before Exchange so that its result is
        // part of what goes into the chunk.
        data.ComputeMaxPoints();
        data.Exchange(1, &chunk);
        // Set after Exchange, so these four values stand whatever Exchange wrote at indexes 0 to
        // 3.
        chunk.SetInt(0, 10);
        chunk.SetInt(1, 10);
        chunk.SetInt(2, 200);
        chunk.SetInt(3, 120);
        CPageObjectWindow* host = m_page->CreateQuestionFromChunk(chunk, 0);
        return host ? dynamic_cast<CButtonQuestion*>(host->GetHostedObject()) : nullptr;
    }
    // Runs a writer against a file in memory and returns its bytes unchanged, line ends included.
    // That is why expected texts spell out \r\n.
    template <typename Writer>
    static std::string Text(Writer write)
    {
        CMemFile file;
        write(&file);
        return std::string(file.Bytes().begin(), file.Bytes().end());
    }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    // The choice family's scoring script is written compacted: compare without blanks.
    static std::string Squash(std::string text)
    {
        // Blanks inside string literals go as well, so expected texts must be written without
        // them: "It's <true>" is searched for as It\'s\x3Ctrue\x3E. Tabs are kept.
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\r' || c == '\n'; }),
                   text.end());
        return text;
    }

    platform::ScopedMessageRecorder m_messages;
    HtmlView m_view;
    BookQuestionListFactory m_previousFactory;
    std::unique_ptr<CNavObjBase> m_book;
    std::unique_ptr<CPage> m_page;
};

// Fields not set here keep the struct's defaults. The type number and the chunk name given to Make
// are chosen separately and have to agree: the tests pair 0 with MC, 1 with TF, 2 with ORDER and 5
// with RADIO.
CChoiceQuestionData Data(int type, int answers)
{
    CChoiceQuestionData data;
    data.type = type;
    data.answerCount = answers;
    data.columns = 1;
    data.randomized = 0;
    return data;
}

TEST_F(ChoiceHtmlTest, TrueFalseWritesButtonsAndEscapedAnswerFunctions)
{
    CChoiceQuestionData data = Data(1, 2);
    // The quote and the angle brackets need different escapes in each output: entities in the
    // HTML, backslash sequences in the script's string literals.
    data.answers[0].answerText = "It's <true>";
    data.answers[0].answerType = ANSWER_CORRECT;
    data.answers[1].answerText = "False";
    // Unescaped, the quote after "Don" would end the script's string literal and the rest would be
    // read as code.
    data.retryMessage = "Don't';alert(1)//";
    CButtonQuestion* question = Make("TF", data);
    ASSERT_NE(question, nullptr);
    const std::string html = Text([&](CFile* f) { question->WriteHtml(f, "Q0", 5, 7, 400); });
    EXPECT_TRUE(Has(html, "<font SIZE=1>"));
    EXPECT_TRUE(Has(html, "ID='Q0A0D' STYLE='position:absolute;"));
    EXPECT_FALSE(Has(html, "visibility:hidden")) << "not randomized: shown at once";
    EXPECT_FALSE(Has(html, "RANDX"));
    EXPECT_TRUE(Has(html, "NAME='Q0A1'"));
    // Decimal 39 and hexadecimal 27 name the same character, the apostrophe, so either entity is
    // accepted.
    EXPECT_TRUE(Has(html, "It&#39;s &lt;true&gt;") || Has(html, "It&#x27;s &lt;true&gt;"));
    EXPECT_FALSE(Has(html, "<true>"));

    const std::string script = Squash(Text([&](CFile* f) { question->WriteScoreScript(f, "Q0"); }));
    const std::string name = question->GetScriptName();
    EXPECT_TRUE(Has(script, "SetSeen('" + name + "');"));
    EXPECT_TRUE(Has(script, "strAnswerText='It\\'s\\x3Ctrue\\x3E';iAnswerType=1;")) << script;
    EXPECT_TRUE(Has(script, "strAnswerText='False';iAnswerType=0;"));
    EXPECT_TRUE(Has(script, "'Don\\'t\\';alert(1)//'"));
    EXPECT_FALSE(Has(script, "FinalAction")) << "no score-dependent rows";
    EXPECT_FALSE(Has(script, "EventAdd")) << "no actions";

    // Compared whole and without squashing, so indentation, line ends and order all count: the
    // score is reset first, then each button is enabled.
    const std::string reset = Text([&](CFile* f) { question->WriteResetScript(f, "Q0"); });
    EXPECT_EQ(reset, "   ResetQuestionScore('" + name + "');\r\n   Q0A0Enable(1);\r\n   Q0A1Enable(1);\r\n");
    EXPECT_EQ(Text([&](CFile* f) { question->WriteDisableScript(f, "Q0"); }), "Q0Disable(0);\r\n");
    EXPECT_EQ(question->GetAnswerScriptCall("Q0", question->GetAnswerLabel(1, 1)), "Q0A1();");
    // An unknown label yields an empty call and also reports a message, which the recorder holds
    // as its last one.
    EXPECT_EQ(question->GetAnswerScriptCall("Q0", "nothing"), "");
    EXPECT_EQ(m_messages.Last().text, "Cannot find associated answer.");
}

TEST_F(ChoiceHtmlTest, RandomOrderedAndHiddenQuestions)
{
    CChoiceQuestionData data = Data(2, 3);
    data.randomized = 1;
    // Code 0 is a real action, not the absence of one: answer 1 gets a jump event below, while
    // answer 0, left at its default, gets none.
    data.answers[1].jump.m_nCode = 0;
    data.advancedCount = 1;
    data.advanced[0].percentage = 50.0;
    data.advanced[0].feedback1.m_nCode = 2;
    CButtonQuestion* ordered = Make("ORDER", data);
    ASSERT_NE(ordered, nullptr);
    const std::string html = Text([&](CFile* f) { ordered->WriteHtml(f, "Q1", 0, 0, 10); });
    // With random placement the layers start hidden, unlike the fixed case, and the script assigns
    // their positions. The z-index is the last argument given to WriteHtml.
    EXPECT_TRUE(Has(html, "z-index:10;visibility:hidden'>"));
    EXPECT_TRUE(Has(html, "  N=3;"));
    EXPECT_TRUE(Has(html, "Q1A2D.style.left=RANDX[2];"));
    const std::string script = Squash(Text([&](CFile* f) { ordered->WriteScoreScript(f, "Q1"); }));
    EXPECT_TRUE(Has(script, "if(Q1Sequence==1)")) << script;
    EXPECT_TRUE(Has(script, "EventAdd('Q1A1J1();');"));
    EXPECT_FALSE(Has(script, "EventAdd('Q1A0"));
    EXPECT_TRUE(Has(script, "functionQ1FinalAction(iPoints,iMaxPoints)"));
    EXPECT_TRUE(Has(script, "if(dPct>=50.000000)"));

    CChoiceQuestionData hidden = Data(0, 2);
    hidden.hidden = 1;
    hidden.answers[1].answerType = ANSWER_CORRECT;
    hidden.answers[1].points = 3;
    CButtonQuestion* silent = Make("MC", hidden);
    ASSERT_NE(silent, nullptr);
    // A hidden question writes no HTML at all, yet its script still defines the enable functions,
    // so calls to them from elsewhere in the page find a target.
    EXPECT_EQ(Text([&](CFile* f) { silent->WriteHtml(f, "Q2", 0, 0, 10); }), "");
    const std::string hiddenScript = Squash(Text([&](CFile* f) { silent->WriteScoreScript(f, "Q2"); }));
    EXPECT_TRUE(Has(hiddenScript, "functionQ2A0Enable(iEnable)"));
    EXPECT_FALSE(Has(hiddenScript, "bVal='true';"));
    // The player keeps a hidden question's record and counts its points: so does the course.
    std::string id;
    // Starts at a value that cannot pass for the expected score, so an output left unset is
    // noticed.
    int points = -1;
    ASSERT_TRUE(silent->GetHtmlScore(&id, &points));
    EXPECT_EQ(id, silent->GetScriptName());
    EXPECT_EQ(points, 3);
}

// The player shows and counts a radio question whatever its hidden flag says: so does its page.
TEST_F(ChoiceHtmlTest, HiddenRadioQuestionIsShownAndCounted)
{
    CChoiceQuestionData data = Data(5, 2);
    // The same flag that leaves the type 0 question without HTML has no such effect on type 5.
    data.hidden = 1;
    data.answers[1].answerType = ANSWER_CORRECT;
    data.answers[1].points = 4;
    CButtonQuestion* radio = Make("RADIO", data);
    ASSERT_NE(radio, nullptr);
    const std::string html = Text([&](CFile* f) { radio->WriteHtml(f, "Q4", 0, 0, 20); });
    EXPECT_TRUE(Has(html, "<FORM onsubmit=\"return(Q4Process(this));\" ID='Q4'>")) << html;
    EXPECT_TRUE(Has(html, "<INPUT TYPE='RADIO' ID='Q4A1B' NAME='Q4' OnClick='JavaScript:Q4A1()'>"));
    const std::string script = Text([&](CFile* f) { radio->WriteScoreScript(f, "Q4"); });
    EXPECT_TRUE(Has(script, "  { objBtn = document.getElementById('Q4A1B');")) << "the last try turns the inputs off";
    std::string id;
    int points = -1;
    ASSERT_TRUE(radio->GetHtmlScore(&id, &points));
    EXPECT_EQ(id, radio->GetScriptName());
    EXPECT_EQ(points, 4);
}

TEST_F(ChoiceHtmlTest, RadioFormReadsItsOwnFieldAndEscapesTexts)
{
    CChoiceQuestionData data = Data(5, 2);
    data.answers[0].answerText = "A'nswer <b>";
    data.answers[1].answerType = ANSWER_CORRECT;
    data.answers[1].feedback1.m_nCode = 2;
    data.useFont = 1;
    data.font.lfWeight = 700;
    data.font.SetFaceName("Ar'ial<x>");
    // A negative height is the character height in pixels: at 96 pixels per inch, 16 * 72 / 96
    // gives the 12pt expected in the style rule below.
    data.font.lfHeight = -16;
    CButtonQuestion* radio = Make("RADIO", data);
    ASSERT_NE(radio, nullptr);
    const std::string html = Text([&](CFile* f) { radio->WriteHtml(f, "Q3", 0, 0, 20); });
    EXPECT_TRUE(Has(html, "<FORM onsubmit=\"return(Q3Process(this));\" ID='Q3'>"));
    // The loop reads the group through the name its radio inputs share, so the form field and the
    // NAME attribute must both be the question's identifier.
    EXPECT_TRUE(Has(html, "  for(i = 0 ; i < form.Q3.length ; i++)"));
    EXPECT_TRUE(Has(html, "  { if(form.Q3[i].checked == true)"));
    EXPECT_TRUE(Has(html, "<INPUT TYPE='RADIO' ID='Q3A0B' NAME='Q3' OnClick='JavaScript:Q3A0()'>"));
    EXPECT_TRUE(Has(html, "<B>A&#39;nswer &lt;b&gt;</B></FONT></INPUT>") ||
                Has(html, "<B>A&#x27;nswer &lt;b&gt;</B></FONT></INPUT>"));
    EXPECT_TRUE(Has(html, "FONT.Q3A0T5B { font-size:12pt;"));
    EXPECT_FALSE(Has(html, "Ar'ial<x>")) << "the face name is written into attributes";
    EXPECT_FALSE(Has(html, "TYPE='SUBMIT'")) << "hideOk: the click answers";
    const std::string script = Text([&](CFile* f) { radio->WriteScoreScript(f, "Q3"); });
    EXPECT_TRUE(Has(script, "  strAnswerText = 'A\\'nswer \\x3Cb\\x3E';"));
    EXPECT_TRUE(Has(script, "   EventAdd('Q3A1FB1();');"));
    EXPECT_TRUE(Has(script, "   Q3A1FB1();"));
    EXPECT_TRUE(Has(script, "if (iEnable) { objBtn.checked = false; };"));
    // The last try turns the inputs off through their own functions: there are no applets here.
    EXPECT_TRUE(Has(script, "    Q3A0Enable(0);\r\n    Q3A1Enable(0);\r\n    return(0);"));
    EXPECT_FALSE(Has(script, "Disable();"));
    // The radio form's call carries no closing semicolon, whereas the push button's "Q0A1();"
    // does.
    EXPECT_EQ(radio->GetAnswerScriptCall("Q3", radio->GetAnswerLabel(0, 1)), "Q3A0()");
}

// Switches compact output on for a scope and restores the earlier value on leaving it, even when a
// failed ASSERT returns from the test early.
class CompactScripts {
public:
    CompactScripts() : m_saved(g_DebugStripJSWhiteSpace) { g_DebugStripJSWhiteSpace = 1; }
    ~CompactScripts() { g_DebugStripJSWhiteSpace = m_saved; }

private:
    int m_saved;
};

// The course's texts reach the learner's browser as the course holds them, in the compact
// output too, where the script's own long names are renamed; and the score-dependent rows
// compare with numbers the script can read.
TEST_F(ChoiceHtmlTest, CourseTextsAreWrittenAsTheyAreIntoTheScoringScripts)
{
    CompactScripts compact;
    // Mixes the script's own long names with comment marks, runs of blanks, line breaks, closing
    // tags, control characters and bytes above 127: things that renaming, stripping or HTML
    // parsing could alter inside a literal.
    const std::vector<std::string> texts = {
        "A Randomizer", "ScorePoints", "ScoreIt(1)", "\"><svg onload=title=7>", "It's", "</script><!--<script>",
        "]]>&amp;", "back\\slash // not a comment", "two\r\nlines", std::string("c0\x01\x1f", 4), "Caf\xE9 \x80",
        "  spaced  =  out  ",
    };
    const std::string retry = "Hint: think of the Randomizer // it's ScoreIt(";
    for (int type : {0, 5}) {
        CChoiceQuestionData data = Data(type, static_cast<int>(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i)
            data.answers[i].answerText = texts[i];
        data.answers[0].answerType = ANSWER_CORRECT;
        data.answers[1].points = -3;
        data.retryMessage = retry;
        data.advancedCount = 3;
        // Neither value has a printf form that JavaScript reads as a number, so they must come out
        // as NaN and Infinity. A comparison with NaN is false for every score, and no finite
        // percentage reaches Infinity, so neither row can apply.
        data.advanced[0].percentage = std::nan("");
        data.advanced[1].percentage = HUGE_VAL;
        data.advanced[2].percentage = 50;
        CButtonQuestion* question = Make(type == 5 ? "RADIO" : "MC", data);
        ASSERT_NE(question, nullptr);
        const std::string script = Text([&](CFile* f) { question->WriteScoreScript(f, "Q4"); });
        // Comparing whole lists checks count and order as well as content: one literal per answer,
        // each equal to the text it was made from.
        EXPECT_EQ(ScriptStringValues(script, "strAnswerText", " ="), texts) << script;
        const std::vector<std::string> messages = ScriptStringValues(script, "location.href,", " ,0123456789");
        // The retry message is expected once for each answer, so twelve texts give twelve equal
        // copies.
        EXPECT_EQ(messages, std::vector<std::string>(texts.size(), retry));
        EXPECT_FALSE(Has(script, "_q14")) << script;
        EXPECT_FALSE(Has(script, "_q4")) << script;
        EXPECT_TRUE(Has(script, "_f7(")) << "the script's own names are still renamed";
        // Squashed only now, since the text comparisons above need the blanks inside the literals
        // intact.
        const std::string squashed = Squash(script);
        EXPECT_TRUE(Has(squashed, "if(dPct>=NaN)")) << script;
        EXPECT_TRUE(Has(squashed, "if(dPct>=Infinity)"));
        EXPECT_TRUE(Has(squashed, "if(dPct>=50.000000)"));
        // The negative points set on answer 1 must reach the final action with their sign.
        EXPECT_TRUE(Has(squashed, "Q4FinalAction(-3,")) << script;
    }
}

} // namespace
