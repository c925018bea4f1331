// The button questions in an exported web page: the multiple-choice family writes its answer
// buttons as positioned layers with a script that places them at random, the radio question a
// form of radio inputs; both write the scoring functions that call the page's score library,
// and the statements that reset and disable them. Text from the course is escaped where it
// lands: as JavaScript string content inside scripts, as HTML in the page.
#include <algorithm>
#include <string>
#include <vector>

#include "course/Action.h"
#include "course/CourseView.h"
#include "course/HtmlHelpers.h"
#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "objects/image/TrackingButton.h"
#include "platform/File.h"
#include "questions/ChoiceQuestion.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/TextConversions.h"
#include "storage/TextLine.h"

namespace {

// Sends one finished text out through the caller's line object, which every writer here reuses for
// its whole output. SetText replaces what the line held before, so nothing carries over from one
// call to the next, while settings made on the line stay in force for the calls that follow.
void Put(CTextLine& line, CFile* file, const std::string& text)
{
    line.SetText(text).WriteLine(file);
}

// For pieces that must join what comes next, such as the opening bold tag in front of an answer
// text. The caller puts any line break into the text itself, as with "</DIV>\r\n".
void PutRaw(CTextLine& line, CFile* file, const std::string& text)
{
    line.SetText(text).Write(file);
}

// A script line around one text of the course, which goes out as it is: the line's renames of
// the score library's names are for the script's own code, never for what the course says.
void PutWithText(CTextLine& line, CFile* file, const std::string& before, const std::string& text,
                 const std::string& after)
{
    line.SetText(before).AppendVerbatim(text).Append(after).WriteLine(file);
}

// The threshold of a score-dependent row as the script compares with it.
std::string ThresholdLine(double percentage)
{
    return "  if(dPct >= " + FormatScriptNumber(percentage) + ")";
}

// The call of the score-dependent rows with an answer's points; points may be negative.
std::string FinalActionCall(const char* prefix, int points, int maxPoints)
{
    // With prefix "Q1", 5 points and a maximum of 10 this gives "{ Q1FinalAction(5,10); };". The
    // function called exists only when the question has score-dependent rows, so callers write
    // this only inside a check that rows is above 0.
    return FormatText("    { %sFinalAction(%i,%i); };", prefix, points, maxPoints);
}

// A stored colour of -1 means that none was chosen, and the caller's fallback text goes out
// unchanged. The test has to come before the cast, because -1 cast to COLORREF would no longer be
// recognisable as "no colour".
std::string Colour(int colour, const char* none)
{
    return colour == -1 ? std::string(none) : ColorToHtml(static_cast<COLORREF>(colour));
}

// Code -2 marks an action slot that holds nothing. The same test guards the writing of an action's
// function and the writing of each call to it. If the two differed, the page would call a function
// that was never defined.
bool Present(const CAction& action)
{
    return action.m_nCode != -2;
}

// The answer's three actions with their name suffixes, in their fixed order.
struct NamedAction {
    // Points into the question's own data and owns nothing, so a list of these is good only while
    // that answer or row stays in place. The loops here use it at once and drop it.
    const CAction* action;
    const char* suffix;
};

// The suffixes become part of script function names: answer 0 under prefix "Q1" gets Q1A0FB1,
// Q1A0FB2 and Q1A0J1. Definitions, queued calls and WriteFeedbackScript all take them from here,
// and the order of this list is also the order in which the answer's actions are queued.
std::vector<NamedAction> AnswerActions(const CAnswerData& answer)
{
    return {{&answer.feedback1, "FB1"}, {&answer.feedback2, "FB2"}, {&answer.jump, "J1"}};
}

// The row counterpart of AnswerActions. The suffixes must stay the same as the ones spelled out in
// the EventAdd lines of the FinalAction functions, which test the three slots one by one instead
// of walking this list.
std::vector<NamedAction> RowActions(const CAdvancedActionData& row)
{
    return {{&row.feedback1, "FB1"}, {&row.feedback2, "FB2"}, {&row.jump, "J1"}};
}

} // namespace

// Builds the key from the guid, the book index in at least two hex digits and the page index in at
// least four: book 1, page 18 appends "010012". GetHtmlScore, the score script and the reset
// script all take the key from here, so they address the same record. It depends on where the page
// stands in the course, so moving the page or its book changes the key.
std::string CButtonQuestion::GetScriptName() const
{
    int bookIndex = 0;
    int pageIndex = 0;
    if (m_pBook) {
        if (m_pView)
            if (CNavObjArray* books = m_pView->GetBookList())
                bookIndex = books->FindBookIndex(m_pBook);
        pageIndex = m_pBook->FindPage(m_result.GetBookId(), m_result.m_pageGuid);
    }
    // A book or page that is not found comes back negative and counts as index 0. Without this the
    // cast to unsigned would turn -1 into FFFFFFFF and lengthen the key.
    if (bookIndex < 0)
        bookIndex = 0;
    if (pageIndex < 0)
        pageIndex = 0;
    return FormatText("%s%02X%04X", m_data.guid.Format(TRUE, FALSE, TRUE).c_str(), static_cast<unsigned>(bookIndex),
                      static_cast<unsigned>(pageIndex));
}

// Every button question counts with its possible points, as in the player's score records. A
// hidden question of the multiple-choice family writes no buttons, yet the player keeps its
// record and counts its points all the same; a radio question is shown whatever its hidden flag
// says.
BOOL CButtonQuestion::GetHtmlScore(std::string* id, int* possiblePoints) const
{
    *id = GetScriptName();
    *possiblePoints = m_data.maxPoints;
    return TRUE;
}

// Adds the question window's own offset to the button's place inside it: a button at left 10 in a
// question at left 200 is at 210. Width and height do not change. The button is used without a
// null check, so callers first make sure that one exists at this position.
RECT CButtonQuestion::ButtonRectInHost(int position) const
{
    CTrackingButton* button = GetButton(position);
    const RECT r = button->GetWindowRectInParent();
    const RECT own = GetWindowRectInParent();
    return RECT{r.left + own.left, r.top + own.top, r.right + own.left, r.bottom + own.top};
}

// The result is written into the exported script as a fixed number. With four used answers, two of
// them correct, an ordered question (type 2) needs 4, a multiple multiple choice question (type 3)
// needs 2, and the other types need 1. Type 3 gives 0 when no answer is marked correct.
int CButtonQuestion::NeededAnswers() const
{
    const int count = m_data.UsedAnswers();
    switch (m_data.type) {
    case 2: return count;
    case 3: {
        int needed = 0;
        for (int i = 0; i < count; ++i)
            if (m_data.answers[static_cast<size_t>(i)].answerType == ANSWER_CORRECT)
                ++needed;
        return needed;
    }
    default: return 1;
    }
}

// Works in two steps: the id leads to the answer, then the answer order leads to the position
// whose button shows it, and that position numbers the function in the call. If several answers
// share an id, the first one decides.
std::string CButtonQuestion::GetAnswerScriptCall(const std::string& prefix, const std::string& answerId) const
{
    const int count = m_data.UsedAnswers();
    for (int i = 0; i < count; ++i) {
        if (GetAnswerLabel(i, 1) != answerId)
            continue;
        // Only a position with an existing button window counts. The radio form of the call
        // carries no closing semicolon, so whoever embeds it has to separate it from what follows.
        for (int p = 0; p < count; ++p)
            if (m_answerOrder[static_cast<size_t>(p)] == i && GetButton(p) && GetButton(p)->IsWindow())
                return FormatText(m_bRadio ? "%sA%u()" : "%sA%u();", prefix.c_str(), static_cast<unsigned>(p));
        // The id was found but no button shows the answer, so the search ends here, and the caller
        // gets the message and an empty string just as for an unknown id.
        break;
    }
    MLMessageBox(95004, "Cannot find associated answer.", MB_ICONHAND);
    return {};
}

void CButtonQuestion::WriteDisableScript(CFile* file, const std::string& prefix)
{
    CTextLine line;
    // Argument 0 makes the script's Disable function ask the score library for the tries left. It
    // is therefore a conditional request: the answers are turned off only if the function's own
    // end condition holds.
    Put(line, file, FormatText("%sDisable(0);", prefix.c_str()));
}

// Writes calls to the functions that WriteScoreScript defines, with the names built the same way:
// prefix, "A" and the answer number, or "FAA" and the row number, then the suffix. A change to the
// naming in one place has to be made in the other as well. The row loop stops at the size of the
// array even if the stored count is larger.
void CButtonQuestion::WriteFeedbackScript(CFile* file, const std::string& prefix, const std::string& text)
{
    const int count = m_data.UsedAnswers();
    for (int p = 0; p < count; ++p)
        for (const NamedAction& a : AnswerActions(m_data.answers[static_cast<size_t>(p)]))
            if (Present(*a.action))
                a.action->WriteHtmlCall(file, FormatText("%sA%u%s", prefix.c_str(), static_cast<unsigned>(p), a.suffix),
                                        text);
    for (int r = 0; r < m_data.advancedCount && r < kMaxAdvancedRows; ++r)
        for (const NamedAction& a : RowActions(m_data.advanced[static_cast<size_t>(r)]))
            if (Present(*a.action))
                a.action->WriteHtmlCall(file, FormatText("%sFAA%i%s", prefix.c_str(), r, a.suffix), text);
}

// Shared by both kinds: the random placement of the answer layers.
void CButtonQuestion::WritePlacementScript(CFile* file, const std::vector<POINT>& places,
                                           const std::vector<std::string>& layers, const char* xArray,
                                           const char* yArray, const char* loopEnd)
{
    CTextLine line;
    // The script fills the two arrays without declaring them, so they must already exist in the
    // page when it runs. Questions may share them: each script assigns entries 0 to N-1 before
    // reading any, and reads none beyond those. The caller passes one layer for each place, in the
    // same order.
    WriteScriptBegin(file);
    for (size_t i = 0; i < places.size(); ++i)
        Put(line, file, FormatText("  %s[%u]=%u; %s[%u]=%u;", xArray, static_cast<unsigned>(i),
                                   static_cast<unsigned>(places[i].x), yArray, static_cast<unsigned>(i),
                                   static_cast<unsigned>(places[i].y)));
    Put(line, file, FormatText("  N=%u;", static_cast<unsigned>(places.size())));
    // Shuffles from the last place down: each round swaps place Dest with a random place from 0 to
    // Dest. With three places, Dest is first 2, and a random number of 500 gives 500 % 3 = 2, so
    // that place stays; then Dest is 1 and the choice is between 0 and 1. With no places or only
    // one, the loop does not run.
    Put(line, file, "  for(Dest = N-1 ; Dest > 0 ; Dest-=1)");
    Put(line, file, "    { iRandom = Math.round(Math.random()*1000);");
    Put(line, file, " \t   Src=iRandom % (Dest+1);");
    // Both arrays are swapped with the same Src and Dest. That keeps each x with its y; separate
    // random numbers would put answers at points where no button was laid out.
    Put(line, file, FormatText("      strTemp=%s[Src]; %s[Src]=%s[Dest]; %s[Dest]=strTemp;", yArray, yArray, yArray,
                               yArray));
    Put(line, file, FormatText("      strTemp=%s[Src]; %s[Src]=%s[Dest]; %s[Dest]=strTemp;", xArray, xArray, xArray,
                               xArray));
    // The two question kinds close their blocks differently, "};" or "}", so the caller passes the
    // ending. It is used here for the loop and again below for the browser test.
    Put(line, file, std::string("    ") + loopEnd);
    // Layer i takes whatever place the shuffle left at index i and is made visible there. The two
    // branches do the same work for two object models: style properties of the layer, or
    // properties of document layers.
    Put(line, file, "  if(is_ie != 0)\r\n  {");
    for (size_t i = 0; i < layers.size(); ++i) {
        const char* d = layers[i].c_str();
        Put(line, file, FormatText("    %s.style.left=%s[%u]; %s.style.top=%s[%u]; %s.style.visibility='';", d, xArray,
                                   static_cast<unsigned>(i), d, yArray, static_cast<unsigned>(i), d));
    }
    Put(line, file, "  } else {");
    for (size_t i = 0; i < layers.size(); ++i) {
        const char* d = layers[i].c_str();
        Put(line, file, FormatText("    document.%s.left=%s[%u]; document.%s.top=%s[%u]; document.%s.visibility='show';",
                                   d, xArray, static_cast<unsigned>(i), d, yArray, static_cast<unsigned>(i), d));
    }
    Put(line, file, std::string("  ") + loopEnd);
    WriteScriptEnd(file);
}

// ---- the multiple-choice family

void CChoiceQuestion::WriteHtml(CFile* file, const std::string& prefix, int x, int y, int zIndex)
{
    // A hidden question writes no buttons, but its score script is still written separately and
    // accounts for their absence.
    if (m_data.hidden == 1)
        return;
    CTextLine line;
    const int count = m_data.UsedAnswers();
    std::vector<POINT> places;
    std::vector<std::string> layers;
    Put(line, file, "<font SIZE=1>");
    for (int i = 0; i < count; ++i) {
        // An answer without a button window is left out, yet i keeps counting. Layer and function
        // names thus still carry the answer's own number and match the functions in the score
        // script, which is written for every used answer.
        if (!GetButton(i) || !GetButton(i)->IsWindow())
            continue;
        const RECT r = ButtonRectInHost(i);
        const int left = r.left + x;
        const int top = r.top + y;
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        // The layer is the function name plus "D", so answer 0 under prefix "Q1" gives layer Q1A0D
        // and function Q1A0. The score script builds the same layer name again to reach the button
        // inside it.
        const std::string layer = FormatText("%sA%uD", prefix.c_str(), static_cast<unsigned>(i));
        places.push_back(POINT{left, top});
        layers.push_back(layer);
        PutRaw(line, file,
               FormatHtmlDiv(0, left, top, width, height, zIndex, layer, m_data.randomized ? TRUE : FALSE,
                             std::string(), TRUE));
        const CAnswerData& answer = m_data.answers[static_cast<size_t>(i)];
        const std::string function = FormatText("%sA%u", prefix.c_str(), static_cast<unsigned>(i));
        if (m_data.useFont)
            WriteAppletButton(file, answer.answerText, width, height, function, m_data.font.lfFaceName,
                              PixelsToPoints(m_data.font.lfHeight), m_data.foreColor, 13026246);
        else
            WriteAppletButton(file, answer.answerText, width, height, function, "MS Sans Serif", 8, 0, 13026246);
        PutRaw(line, file, "</DIV>\r\n");
    }
    Put(line, file, "</font>");
    // Comes after the last layer is closed, because the placement script runs as the page loads
    // and can only move layers that are already there.
    if (m_data.randomized)
        WritePlacementScript(file, places, layers, "RANDX", "RANDY", "};");
}

void CChoiceQuestion::WriteResetScript(CFile* file, const std::string& prefix)
{
    CTextLine line;
    Put(line, file, FormatText("   ResetQuestionScore('%s');", GetScriptName().c_str()));
    // Each used answer has an Enable function in the score script, even when the question is
    // hidden, so these calls find their target in either case.
    for (int i = 0; i < m_data.UsedAnswers(); ++i)
        Put(line, file, FormatText("   %sA%uEnable(1);", prefix.c_str(), static_cast<unsigned>(i)));
    // Only these two types declare a Sequence variable. For an ordered question it holds the place
    // of the next expected answer, so a reset that left it standing would make the first correct
    // press count as wrong.
    if (m_data.type == 2 || m_data.type == 3)
        Put(line, file, FormatText("   %sSequence = 0;", prefix.c_str()));
}

void CChoiceQuestion::WriteScoreScript(CFile* file, const std::string& prefix)
{
    CTextLine line;
    line.SetAllOptions(TRUE);
    WriteScoreArrays(&line);
    const std::string k = GetScriptName();
    const char* n = prefix.c_str();
    const int count = m_data.UsedAnswers();
    const int needed = NeededAnswers();
    const int subtype = m_data.type;
    // Escaped once for both uses below, the ScoreIt call and the alert. Both place it between
    // single quotes, where an unescaped apostrophe in the message would end the string early.
    const std::string retryMessage = EscapeScriptText(m_data.retryMessage);
    if (subtype == 2 || subtype == 3)
        Put(line, file, FormatText("var %sSequence = 0;", n));
    // Stands outside any function, so it runs when the page loads, before an answer is pressed.
    Put(line, file, FormatText("SetSeen('%s');", k.c_str()));
    // The score library tells these kinds' presses apart from the answers of a one-press
    // question, whose answer types share their numbers.
    if (subtype == 2 || subtype == 3)
        Put(line, file, FormatText("SetQuestionKind('%s', %d);", k.c_str(), subtype));
    for (int i = 0; i < count; ++i) {
        const std::string f = FormatText("%sA%u", n, static_cast<unsigned>(i));
        Put(line, file, FormatText("var %sEnabled=1;", f.c_str()));
        Put(line, file, FormatText("function %sEnable(iEnable)", f.c_str()));
        Put(line, file, "{");
        // A hidden question has no buttons to look up, so its Enable functions get an empty body.
        // They must still exist, because the reset script and the question-wide Enable function
        // call them by name.
        if (m_data.hidden == 0) {
            Put(line, file, "  bVal = 'true';");
            Put(line, file, FormatText("  %sEnabled = iEnable;", f.c_str()));
            // The value is used for the button's disabled property as true or false: the empty
            // string counts as false and enables the button, any other text counts as true and
            // disables it.
            Put(line, file, "  if(iEnable) { bVal = ''; } else { bVal = 'true'; };");
            Put(line, file, FormatText("  if(iEnable) { bColor = '%s'; } else { bColor = '#808080'; };",
                                       Colour(m_data.backColor, "#C0C0C0").c_str()));
            // Browsers with getElementById finish here and return. The lines after it serve older
            // ones, where a named object or a layer has to be addressed directly.
            Put(line, file, "  if(is_getElementById)");
            Put(line, file, FormatText("  { objBtn = document.getElementById('%sB');", f.c_str()));
            Put(line, file, "    objBtn.disabled = bVal;");
            Put(line, file, "    objBtn.style.background = bColor;");
            Put(line, file, "    return;");
            Put(line, file, "  };");
            Put(line, file, "  if(is_ie != 0)");
            Put(line, file, FormatText("  { %sB.disabled = bVal;", f.c_str()));
            Put(line, file, FormatText("    %sB.style.background = bColor;", f.c_str()));
            Put(line, file, FormatText("  } else { document.%sL4.bgColor = bColor; };", f.c_str()));
        }
        Put(line, file, "};");
    }
    Put(line, file, FormatText("function %sEnable()", n));
    Put(line, file, "{");
    for (int i = 0; i < count; ++i)
        Put(line, file, FormatText("    %sA%uEnable(1);", n, static_cast<unsigned>(i)));
    Put(line, file, "};");
    // The argument chooses how iRetries is found: 0 asks for the tries left, 1 asks with the
    // number of needed answers, 2 sets it to zero. The function returns 0 after turning the
    // buttons off and 1 otherwise. What the answer functions store as iRetries is therefore this
    // flag and not a count.
    Put(line, file, FormatText("function %sDisable(bAll)", n));
    Put(line, file, "{ var iRetries;");
    Put(line, file, "  switch(bAll)");
    // The stored number counts the retries after the first try, so one is added: 2 retries are
    // passed as 3 tries. The ScoreIt calls pass the same sum and have to stay in step with this
    // one.
    Put(line, file, FormatText("    { case 0: iRetries = GetTriesLeft('%s', %i, %i, %i, %i, %i, location.href, %i); break;",
                               k.c_str(), m_data.retries + 1, 0, 0, m_data.answers[0].answerType, m_data.retryType,
                               m_data.maxPoints));
    Put(line, file, FormatText("      case 1: iRetries = GetTriesLeftMMC(%i, '%s'); break;", needed, k.c_str()));
    Put(line, file, "      case 2: iRetries = 0; break;");
    Put(line, file, "    };");
    // What ends the question differs by type. Multiple multiple choice compares the library's
    // sequence with the needed number, an ordered question compares its own Sequence variable, and
    // the single-answer types go by the tries left.
    if (subtype == 3) {
        Put(line, file, FormatText("  iSequence = GetSequence('%s');", k.c_str()));
        Put(line, file, FormatText("  if(iSequence == %d)", needed));
    } else if (subtype == 2) {
        Put(line, file, FormatText("  if(%sSequence == %d)", n, needed));
    } else {
        Put(line, file, " if(iRetries == 0)");
    }
    Put(line, file, "  {");
    for (int i = 0; i < count; ++i) {
        const std::string d = FormatText("%sA%uD", n, static_cast<unsigned>(i));
        Put(line, file, "  if(is_ie != 0)");
        Put(line, file, FormatText("    { document.%sA%u.Disable(); }", n, static_cast<unsigned>(i)));
        Put(line, file, "  else");
        Put(line, file, FormatText("    { iCount = document.%s.document.applets.length;", d.c_str()));
        Put(line, file, FormatText("      document.%s.document.%sA%u.Disable();", d.c_str(), n, static_cast<unsigned>(i)));
        Put(line, file, "    };");
    }
    Put(line, file, "    return(0);");
    Put(line, file, "  };");
    Put(line, file, " return(1);");
    Put(line, file, "};");
    Put(line, file, "");
    // The stored count is limited to the size of the row array. The same value decides whether
    // FinalAction is defined here and whether the answer functions call it further down.
    const int rows = std::min(m_data.advancedCount, kMaxAdvancedRows);
    if (rows > 0) {
        for (int r = 0; r < rows; ++r)
            for (const NamedAction& a : RowActions(m_data.advanced[static_cast<size_t>(r)]))
                if (Present(*a.action))
                    a.action->WriteHtmlFunction(file, FormatText("%sFAA%i%s", n, r, a.suffix), 0, std::string());
        Put(line, file, "//-------------------------------------------------------//");
        Put(line, file, "//-------------------------------------------------------//");
        Put(line, file, FormatText("function %sFinalAction(iPoints, iMaxPoints)", n));
        Put(line, file, FormatText("{ dPct = GetQuestionPercentage('%s', iPoints, iMaxPoints);", k.c_str()));
        // Rows are tested in stored order and the first one reached ends the function. With rows
        // at 80 and then 50, a score of 90 runs the first, 60 the second and 40 none. Stored the
        // other way round, 90 would already stop at the 50 row, so higher thresholds have to come
        // first.
        for (int r = 0; r < rows; ++r) {
            const CAdvancedActionData& row = m_data.advanced[static_cast<size_t>(r)];
            Put(line, file, ThresholdLine(row.percentage));
            Put(line, file, "  {");
            // These lines only queue the actions. Nothing starts until the answer function reaches
            // its EventStart call, after the answer's own actions have been queued.
            if (Present(row.feedback1))
                Put(line, file, FormatText("   EventAdd('%sFAA%iFB1();'); ", n, r));
            if (Present(row.feedback2))
                Put(line, file, FormatText("    EventAdd('%sFAA%iFB2();'); ", n, r));
            if (Present(row.jump))
                Put(line, file, FormatText("    EventAdd('%sFAA%iJ1();'); ", n, r));
            Put(line, file, "    return;");
            Put(line, file, "  };");
        }
        Put(line, file, "};");
        Put(line, file, "");
    }
    for (int i = 0; i < count; ++i) {
        const CAnswerData& answer = m_data.answers[static_cast<size_t>(i)];
        const unsigned u = static_cast<unsigned>(i);
        const std::string f = FormatText("%sA%u", n, u);
        const std::string d = f + "D";
        // The action functions are written beside the answer function, not inside it, since
        // EventAdd gets their calls as text and they need names that can be reached from outside.
        for (const NamedAction& a : AnswerActions(answer))
            if (Present(*a.action))
                a.action->WriteHtmlFunction(file, f + a.suffix, 0, std::string());
        Put(line, file, FormatText("function %s()\r\n{ ", f.c_str()));
        Put(line, file, "  var iResult;");
        Put(line, file, "  var iAnswerType;");
        if (subtype == 2) {
            // Answers of an ordered question must be pressed in stored order. With A, B and C,
            // pressing A finds Sequence 0 and is right; pressing C next finds 1 instead of 2 and
            // is wrong. The letter reported is that of the stored answer, whatever place its
            // button was shuffled to.
            Put(line, file, FormatText("  if(%sSequence == %u)", n, u));
            Put(line, file, "   { iAnswerType = 3; }");
            Put(line, file, "  else");
            Put(line, file, "   { iAnswerType = 4;");
            Put(line, file, FormatText("     %sDisable(2);         // Disable since wrong.", n));
            Put(line, file, "   };");
            Put(line, file, FormatText("  %sSequence++;", n));
            Put(line, file, FormatText("  strAnswerText = '%c';", 'A' + i));
        } else if (subtype == 3) {
            Put(line, file, FormatText("  strAnswerText = '%c';", 'A' + i));
            // The stored type is raised by 2, so 0, 1 and 2 go out as 2, 3 and 4. The
            // SetQuestionKind call above tells the library how to read these numbers for this
            // type.
            Put(line, file, FormatText("  iAnswerType = %u;", static_cast<unsigned>(answer.answerType + 2)));
        } else {
            PutWithText(line, file, "  strAnswerText = '", EscapeScriptText(answer.answerText), "';");
            Put(line, file, FormatText("  iAnswerType = %u;", static_cast<unsigned>(answer.answerType)));
        }
        // The formatted part stops at the opening quote of the retry message, and the message is
        // then added verbatim. Passed through the format as an ordinary argument, it would be
        // subject to the line's renames of script names.
        PutWithText(line, file,
                    FormatText("  iResult = ScoreIt('%s', %i, strAnswerText, %u, %i, iAnswerType, %i, location.href, "
                               "%u, '",
                               k.c_str(), m_data.retries + 1, u, answer.points, m_data.retryType, needed),
                    retryMessage, FormatText("', %i);", m_data.maxPoints));
        // Disable follows ScoreIt, so the library is asked about the tries left only after this
        // press has gone to it. Single-answer types use mode 0; the others use mode 1, which works
        // with the number of needed answers.
        if (subtype == 0 || subtype == 1) {
            Put(line, file, FormatText("  iRetries = %sDisable(0);", n));
        } else {
            Put(line, file, FormatText("  iRetries = %sDisable(1);", n));
            // While more answers are still wanted, a pressed button of a type other than 0 is
            // turned off by itself, so the same answer cannot be given twice toward the needed
            // number.
            if (answer.answerType != 0) {
                Put(line, file, "  if(is_ie != 0)");
                Put(line, file, FormatText("    { document.%sA%u.Disable(); }", n, u));
                Put(line, file, "   else");
                Put(line, file, FormatText("    { iCount = document.%s.document.applets.length;", d.c_str()));
                Put(line, file, FormatText("      document.%s.document.%sA%u.Disable();", d.c_str(), n, u));
                Put(line, file, "    };");
            }
        }
        if (subtype == 2) {
            // Sequence has already been raised by one, so this is true for the same presses that
            // failed the order test above. With C pressed first, Sequence is 1 and C expects 3.
            Put(line, file, FormatText("  if(%sSequence != %u)", n, u + 1));
            // Outside a test a wrong press starts the order again at once: Sequence returns to 0,
            // every button is enabled, the retry message is shown if there is one, and the return
            // skips all feedback. In a test the order restarts only while tries are left, and the
            // function then goes on to the result check.
            Put(line, file, "   { if(!parent['SCORE'])");
            Put(line, file, FormatText("      { %sSequence = 0;", n));
            Put(line, file, FormatText("        %sEnable();", n));
            if (!m_data.retryMessage.empty())
                PutWithText(line, file, "        alert('", retryMessage, "');");
            Put(line, file, "        return;");
            Put(line, file, "      };");
            Put(line, file, "");
            Put(line, file, FormatText("     if(GetTriesLeftMMC(255, '%s') > 0)", k.c_str()));
            Put(line, file, FormatText("      { %sSequence = 0;", n));
            Put(line, file, FormatText("        %sEnable();", n));
            Put(line, file, "      };");
            Put(line, file, "   };");
        }
        // A result of 0 ends the press here: no action is queued and EventStart is not reached.
        // Everything that should happen only for an accepted answer belongs below this line.
        Put(line, file, "  if(iResult == 0) { return; };");
        if (subtype == 3 && answer.answerType == 0)
            Put(line, file, FormatText("  if(parent['SCORE']) { %sEnable(0); };", f.c_str()));
        // Queued in the order of AnswerActions, feedback first and the jump last, and before any
        // score-dependent row.
        for (const NamedAction& a : AnswerActions(answer))
            if (Present(*a.action))
                Put(line, file, FormatText("  EventAdd('%s%s();');", f.c_str(), a.suffix));
        // In a test the score-dependent rows wait until Disable has returned 0, meaning the
        // question is finished. Outside a test they are looked up after each press that gets this
        // far.
        if (rows > 0) {
            Put(line, file, "  if(parent['SCORE'])");
            Put(line, file, "  { // We are in a test.");
            Put(line, file, "    if(iRetries == 0)");
            Put(line, file, FinalActionCall(n, answer.points, m_data.maxPoints));
            Put(line, file, "  }");
            Put(line, file, "  else");
            Put(line, file, "  { // We are NOT in a test.");
            Put(line, file, FinalActionCall(n, answer.points, m_data.maxPoints));
            Put(line, file, "  };");
        }
        Put(line, file, "  EventStart(); ");
        PutRaw(line, file, "};\r\n\r\n");
    }
}

// ---- the radio question

// Written whatever the hidden flag says: the player shows a hidden radio question and counts it.
void CRadioQuestion::WriteHtml(CFile* file, const std::string& prefix, int x, int y, int zIndex)
{
    CTextLine line;
    const char* s = prefix.c_str();
    const int count = m_data.UsedAnswers();
    Put(line, file, "<font SIZE=1>");
    Put(line, file, "<SCRIPT Language='Javascript'>");
    Put(line, file, FormatText("function %sProcess(form)", s));
    Put(line, file, FormatText("{ // alert(form.%s.length);", s));
    // Stays -1 when nothing is chosen. No case of the switch below matches that, so pressing OK
    // without a choice does nothing.
    Put(line, file, "  iSelected = -1;");
    // A form of one input gives the input itself, not a list of inputs.
    Put(line, file, FormatText("  if(form.%s.length == null && form.%s.checked) { iSelected = 0; };", s, s));
    // The inputs are named after the question, so the form field read is the writer's own.
    Put(line, file, FormatText("  for(i = 0 ; i < form.%s.length ; i++)", s));
    Put(line, file, FormatText("  { if(form.%s[i].checked == true)", s));
    Put(line, file, "    { iSelected = i;");
    Put(line, file, "      break;");
    Put(line, file, "    };");
    Put(line, file, "  };");
    Put(line, file, "  switch(iSelected)");
    Put(line, file, "  {");
    for (int p = 0; p < count; ++p)
        Put(line, file, FormatText("    case %u: %sA%u(); break;", static_cast<unsigned>(p), s, static_cast<unsigned>(p)));
    Put(line, file, "  };");
    // The form hands this value on from its onsubmit handler. False cancels the submit, so OK only
    // runs the script and the browser does not leave or reload the page.
    Put(line, file, "  return(false);");
    Put(line, file, "};");
    Put(line, file, "</SCRIPT>");
    // The question's prefix is both the form's id and the name of every radio input in it. The
    // shared name makes the inputs one group with a single choice, and Process reads the group
    // through it.
    Put(line, file, FormatText("<FORM onsubmit=\"return(%sProcess(this));\" ID='%s'>", s, s));
    if (m_data.useFont) {
        // The face name is the course's text, written into an attribute.
        CFontSpec font = m_data.font;
        // Works on a copy, so the escaped face name does not end up in the question's own font.
        // The tag opened here is closed after the last answer under the same useFont test.
        font.lfFaceName = EscapeHtmlText(font.lfFaceName);
        font.WriteHtmlFontTag(file, 0, 1);
    }
    // Decides how an answer is given in the page: with OK on show the submit button answers,
    // without it a click on the input does. An OK button that is wanted but has no window counts
    // as not shown, which leaves the learner the click.
    const bool okShown = m_data.hideOk == 0 && m_pOkButton && m_pOkButton->IsWindow();
    std::vector<POINT> places;
    std::vector<std::string> layers;
    int z = zIndex;
    for (int p = 0; p < count; ++p) {
        // Skipped answers keep their number, as in the push-button family. The switch in Process
        // still has a case for each used answer.
        if (!GetButton(p) || !GetButton(p)->IsWindow())
            continue;
        const unsigned u = static_cast<unsigned>(p);
        const RECT r = ButtonRectInHost(p);
        const int left = r.left + x;
        const int top = r.top + y;
        const std::string function = FormatText("%sA%u", s, u);
        const std::string layer = function + "D";
        places.push_back(POINT{left, top});
        layers.push_back(layer);
        std::string face = "MS Sans Serif";
        int points = 8;
        int colour = 0;
        bool bold = false;
        bool italic = false;
        if (m_data.useFont) {
            face = m_data.font.lfFaceName;
            points = PixelsToPoints(m_data.font.lfHeight);
            colour = m_data.foreColor;
            // Only a weight of exactly 700 is written as bold; other weights appear as normal
            // text.
            bold = m_data.font.lfWeight == 700;
            italic = m_data.font.lfItalic != 0;
        }
        const std::string extra =
            m_data.backColor != -1 ? "background-color:" + ColorToHtml(static_cast<COLORREF>(m_data.backColor)) : "";
        // Each layer gets its own z-index and the OK layer takes the next one: three answers
        // starting at 10 use 10, 11 and 12, and OK gets 13.
        PutRaw(line, file, FormatHtmlDiv(0, left, top, r.right - r.left, r.bottom - r.top, z++, layer, FALSE, extra, TRUE));
        // The style class is named after the answer's function plus "T5B", and the FONT tag
        // further down refers to it by that name, so both have to change together.
        Put(line, file, FormatHtmlFontStyle(function + "T5B", static_cast<UINT>(points),
                                            ColorToHtml(static_cast<COLORREF>(colour))));
        // While OK is shown a click only chooses, as in the player, and OK answers: a click
        // that answered too would score every answer twice.
        if (okShown)
            Put(line, file, FormatText("<INPUT TYPE='RADIO' ID='%sB' NAME='%s'>", function.c_str(), s));
        else
            Put(line, file, FormatText("<INPUT TYPE='RADIO' ID='%sB' NAME='%s' OnClick='JavaScript:%s()'>",
                                       function.c_str(), s, function.c_str()));
        Put(line, file, FormatText("<FONT FACE='%s' CLASS='%sT5B'>", EscapeHtmlText(face).c_str(), function.c_str()));
        if (bold)
            PutRaw(line, file, "<B>");
        if (italic)
            PutRaw(line, file, "<I>");
        PutRaw(line, file, EscapeHtmlText(m_data.answers[static_cast<size_t>(p)].answerText));
        if (italic)
            PutRaw(line, file, "</I>");
        if (bold)
            PutRaw(line, file, "</B>");
        Put(line, file, "</FONT></INPUT>");
        PutRaw(line, file, "</DIV>\r\n");
    }
    if (m_data.useFont)
        Put(line, file, "</FONT>");
    if (okShown) {
        const RECT ok = m_pOkButton->GetWindowRectInParent();
        const RECT own = GetWindowRectInParent();
        // Moves OK by the same sum as the answers: its place in the question window, the window's
        // place in the host, and the offset given by the caller.
        const RECT r{ok.left + own.left + x, ok.top + own.top + y, ok.right + own.left + x, ok.bottom + own.top + y};
        const unsigned width = static_cast<unsigned>(r.right - r.left);
        const unsigned height = static_cast<unsigned>(r.bottom - r.top);
        PutRaw(line, file, FormatHtmlDiv(0, r.left, r.top, static_cast<int>(width), static_cast<int>(height), z,
                                         std::string(), FALSE, std::string(), TRUE));
        Put(line, file, FormatText("<INPUT TYPE='SUBMIT' VALUE='OK'  WIDTH=%u HEIGHT=%u style='width:%u;height:%u'>", width,
                                   height, width, height + 2));
        Put(line, file, "</DIV>");
    }
    Put(line, file, "</FORM>");
    Put(line, file, "</font>");
    // The OK layer is not in the list of layers, so it keeps its place while the answers are
    // shuffled. The script comes after the form is closed, when all the answer layers exist.
    if (m_data.randomized == 1)
        WritePlacementScript(file, places, layers, "RANDRADX", "RANDRADY", "}");
}

void CRadioQuestion::WriteResetScript(CFile* file, const std::string& prefix)
{
    CTextLine line;
    Put(line, file, FormatText("   ResetQuestionScore('%s');", GetScriptName().c_str()));
    // Enabling a radio input also clears its mark, so these calls take back the learner's choice
    // too. They carry no semicolon: the line break ends each statement, and joining them on one
    // line would break the script.
    for (int p = 0; p < m_data.UsedAnswers(); ++p)
        Put(line, file, FormatText("   %sA%uEnable(1)", prefix.c_str(), static_cast<unsigned>(p)));
}

void CRadioQuestion::WriteScoreScript(CFile* file, const std::string& prefix)
{
    CTextLine line;
    WriteScoreArrays(&line);
    const std::string q = GetScriptName();
    const char* s = prefix.c_str();
    const int count = m_data.UsedAnswers();
    const int rows = std::min(m_data.advancedCount, kMaxAdvancedRows);
    Put(line, file, FormatText("SetSeen('%s');", q.c_str()));
    for (int p = 0; p < count; ++p) {
        const std::string a = FormatText("%sA%u", s, static_cast<unsigned>(p));
        Put(line, file, FormatText("var %sEnabled=1;", a.c_str()));
        Put(line, file, FormatText("function %sEnable(iEnable)", a.c_str()));
        Put(line, file, "{");
        Put(line, file, "  bVal = 'true';");
        Put(line, file, FormatText("  %sEnabled = iEnable;", a.c_str()));
        Put(line, file, "  if(iEnable) { bVal = ''; } else { bVal = 'true'; };");
        Put(line, file, FormatText("  if(iEnable) { bColor = '%s'; } else { bColor = '#808080'; };",
                                   Colour(m_data.backColor, "#FFFFFF").c_str()));
        Put(line, file, "  if(is_getElementById)");
        Put(line, file, FormatText("  { objBtn = document.getElementById('%sB');", a.c_str()));
        Put(line, file, "    objBtn.disabled = bVal;");
        // Without this the last choice would still be marked when the question opens again.
        // Disabling leaves the mark alone, so a finished question goes on showing what was chosen.
        Put(line, file, "    if (iEnable) { objBtn.checked = false; };");
        Put(line, file, "    return;");
        Put(line, file, "  };");
        Put(line, file, "}");
    }
    Put(line, file, FormatText("function %sEnable()", s));
    Put(line, file, "{");
    for (int p = 0; p < count; ++p)
        Put(line, file, FormatText("    %sA%uEnable(1);", s, static_cast<unsigned>(p)));
    Put(line, file, "}");
    // The same contract as in the push-button family: 0 is returned when the answers were turned
    // off, 1 when the question stays open. A radio question takes a single answer, so the end
    // condition is always the tries left, and mode 1 passes 1 as the needed number.
    Put(line, file, FormatText("function %sDisable(bAll)", s));
    Put(line, file, "{ var iRetries;");
    Put(line, file, "  switch(bAll)");
    Put(line, file, FormatText("    { case 0: iRetries = GetTriesLeft('%s', %i, %i, %i, %i, %i, location.href, %i); break;",
                               q.c_str(), m_data.retries + 1, 0, 0, m_data.answers[0].answerType, m_data.retryType,
                               m_data.maxPoints));
    Put(line, file, FormatText("      case 1: iRetries = GetTriesLeftMMC(%i, '%s'); break;", 1, q.c_str()));
    Put(line, file, "      case 2: iRetries = 0; break;");
    Put(line, file, "    }");
    Put(line, file, " if(iRetries == 0)");
    Put(line, file, "  {");
    // The answers are radio inputs, not the applets of the push-button questions: there is no
    // document.<answer> to disable, so each answer's own enabling function turns it off.
    for (int p = 0; p < count; ++p)
        Put(line, file, FormatText("    %sA%uEnable(0);", s, static_cast<unsigned>(p)));
    Put(line, file, "    return(0);");
    Put(line, file, "  }");
    Put(line, file, " return(1);");
    Put(line, file, "}");
    Put(line, file, "");
    // The same pattern as in the multiple-choice family: the row actions become functions, and
    // FinalAction queues those of the first row whose threshold is reached, so the row with the
    // highest threshold has to be stored first.
    if (rows > 0) {
        for (int r = 0; r < rows; ++r)
            for (const NamedAction& a : RowActions(m_data.advanced[static_cast<size_t>(r)]))
                if (Present(*a.action))
                    a.action->WriteHtmlFunction(file, FormatText("%sFAA%i%s", s, r, a.suffix), 0, std::string());
        Put(line, file, "//-------------------------------------------------------//");
        Put(line, file, "//-------------------------------------------------------//");
        Put(line, file, FormatText("function %sFinalAction(iPoints, iMaxPoints)", s));
        Put(line, file, FormatText("{ dPct = GetQuestionPercentage('%s', iPoints, iMaxPoints);", q.c_str()));
        for (int r = 0; r < rows; ++r) {
            const CAdvancedActionData& row = m_data.advanced[static_cast<size_t>(r)];
            Put(line, file, ThresholdLine(row.percentage));
            Put(line, file, "  {");
            if (Present(row.feedback1))
                Put(line, file, FormatText("   EventAdd('%sFAA%iFB1();'); ", s, r));
            if (Present(row.feedback2))
                Put(line, file, FormatText("    EventAdd('%sFAA%iFB2();'); ", s, r));
            if (Present(row.jump))
                Put(line, file, FormatText("    EventAdd('%sFAA%iJ1();'); ", s, r));
            Put(line, file, "    return;");
            Put(line, file, "  };");
        }
        Put(line, file, "};");
        Put(line, file, "");
    }
    // Writes one function for each used answer. It is reached from the input's own click or, when
    // OK is shown, from the switch in Process, and both build its name from the prefix and this
    // number.
    for (int p = 0; p < count; ++p) {
        const CAnswerData& answer = m_data.answers[static_cast<size_t>(p)];
        const std::string a = FormatText("%sA%u", s, static_cast<unsigned>(p));
        for (const NamedAction& action : AnswerActions(answer))
            if (Present(*action.action))
                action.action->WriteHtmlFunction(file, a + action.suffix, 0, std::string());
        Put(line, file, FormatText("function %s()\r\n{ ", a.c_str()));
        Put(line, file, " var iResult;");
        Put(line, file, " var iAnswerType;");
        PutWithText(line, file, "  strAnswerText = '", EscapeScriptText(answer.answerText), "';");
        Put(line, file, FormatText("  iAnswerType = %u;", static_cast<unsigned>(answer.answerType)));
        PutWithText(line, file,
                    FormatText("  iResult = ScoreIt('%s', %i, strAnswerText, %u, %i, iAnswerType, %i, location.href, "
                               "%u, '",
                               q.c_str(), m_data.retries + 1, static_cast<unsigned>(p), answer.points,
                               m_data.retryType, 1),
                    EscapeScriptText(m_data.retryMessage), FormatText("', %i);", m_data.maxPoints));
        // Placed before the result check, so the inputs are also turned off when the last try
        // gives a result of 0 and the function returns on the next line.
        Put(line, file, FormatText("  iRetries = %sDisable(0);", s));
        Put(line, file, "  if(iResult == 0) { return; }");
        // Browsers that pass this test get their actions through the event queue, which EventStart
        // sets going after the last one was added. The others take the else branch, where the
        // answer's actions are called directly, in the same order.
        Put(line, file, "  if(is_ie || (is_nav && is_major >= 5)) {");
        for (const NamedAction& action : AnswerActions(answer))
            if (Present(*action.action))
                Put(line, file, FormatText("   EventAdd('%s%s();');", a.c_str(), action.suffix));
        if (rows > 0) {
            Put(line, file, "  if(parent['SCORE'])");
            Put(line, file, "  { // We are in a test.");
            Put(line, file, "    if(iRetries == 0)");
            Put(line, file, FinalActionCall(s, answer.points, m_data.maxPoints));
            Put(line, file, "  }");
            Put(line, file, "  else");
            Put(line, file, "  { // We are NOT in a test.");
            Put(line, file, FinalActionCall(s, answer.points, m_data.maxPoints));
            Put(line, file, "  };");
        }
        Put(line, file, "   EventStart(); ");
        Put(line, file, "  } else {");
        for (const NamedAction& action : AnswerActions(answer))
            if (Present(*action.action))
                Put(line, file, FormatText("   %s%s();", a.c_str(), action.suffix));
        Put(line, file, "  }");
        PutRaw(line, file, "}\r\n\r\n");
    }
}
