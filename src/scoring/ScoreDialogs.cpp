/*
 * Turns a score tracker into the text shown in the score lists and printed on paper. The row
 * functions build their lists from the tracker without drawing anything. Printing has two stages:
 * ScorePrintout works out a list of positioned items and page breaks from the printer's measures,
 * and PrintScoreOn replays that list in order on the device. PrintScore comes before both and lets
 * the user choose the printer. The screen summary and the paper share the login field filter and
 * the time formats, so a change to those shows in both.
 */
#include "scoring/ScoreDialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>

#include "course/NavObjArray.h"
#include "platform/PrinterDC.h"
#include "scoring/ScoreFile.h"
#include "scoring/ScoreTracker.h"
#include "storage/MessageBox.h"

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // Longer results are cut to 511 characters, since vsnprintf keeps room for the ending zero.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Puts the text into the line from the column, over what stood there.
void PutAt(std::string& line, size_t column, const std::string& text)
{
    // Pads with spaces first, because replace needs the column to lie within the string.
    if (line.size() < column + text.size())
        line.resize(column + text.size(), ' ');
    line.replace(column, text.size(), text);
}

} // namespace

int GetQuestionsLeft(const CScoreTracker* tracker)
{
    return tracker ? tracker->GetQuestionsLeft() : 0;
}

// One row per result that is not done: its report name and its page's caption. The caption stays
// empty when there is no book list, the book is not found or the page lookup gives a negative
// number. During a review IsDone reads 0, so finished questions are listed too.
std::vector<ListPair> QuestionsLeftRows(const CScoreTracker* tracker, const CNavObjArray* books)
{
    std::vector<ListPair> rows;
    if (!tracker)
        return rows;
    for (int i = 0; i < tracker->GetSize(); ++i) {
        const CQuestionResult result = tracker->GetAt(i);
        if (result.IsDone())
            continue;
        std::string caption;
        if (books) {
            const QuestionRecordValues record = tracker->GetQuestionValues(i);
            if (CNavObjBase* book = books->FindBookById(record.bookId)) {
                const int page = book->FindPageOf(record);
                if (page >= 0)
                    caption = book->GetPageCaption(page);
            }
        }
        rows.push_back({result.GetReportName(), caption});
    }
    return rows;
}

// The order must match the cells that ScoreItemizedRows fills, as the two are tied by position
// alone.
std::array<std::string, 6> ScoreItemizedColumns()
{
    return {MLGetString(284042, "Question Name"), MLGetString(284043, "Correct/Incorrect"),
            MLGetString(284044, "Points"),        MLGetString(284039, "Seen"),
            MLGetString(284040, "Answered"),      MLGetString(3035, "Value")};
}

std::vector<std::array<std::string, 6>> ScoreItemizedRows(const CScoreTracker& tracker)
{
    std::vector<std::array<std::string, 6>> rows;
    for (const CQuestionResult& result : tracker.GetResults()) {
        if (result.m_bIncluded == 0)
            continue;
        // Any points other than 0 read as correct, so a late attempt with partial credit does too.
        rows.push_back({result.GetReportName(),
                        result.m_nEarnedPoints != 0 ? MLGetString(284055, "Correct") : MLGetString(284038, "Incorrect"),
                        Format("%i", result.m_nEarnedPoints),
                        result.m_bSeen == 1 ? MLGetString(284039, "Seen") : MLGetString(284056, "Not Seen"),
                        result.IsDone() == 1 ? MLGetString(284040, "Answered") : MLGetString(284041, "Not Answered"),
                        result.GetValue().substr(0, 80)});
    }
    return rows;
}

// Narrows columns to the available width in up to three steps: keep the wanted widths if they fit,
// take the space beyond the least widths, then cut the widest columns. No column goes below 25, so
// with many columns or little room the sum can still exceed the available width.
std::vector<int> FitColumnWidths(const std::vector<int>& wanted, const std::vector<int>& least, int available)
{
    constexpr int kNarrowest = 25;
    std::vector<int> widths = wanted;
    long long total = 0;
    for (int& width : widths) {
        width = std::max(width, kNarrowest);
        total += width;
    }
    if (total <= available)
        return widths;
    // What each can give without cutting its text.
    std::vector<long long> slack(widths.size());
    long long slackTotal = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        // A column without an entry in least may shrink to the narrowest width. The slack is held
        // at 0 when a column wants less than its least width, so it is not widened here.
        const int keep = std::max(i < least.size() ? least[i] : kNarrowest, kNarrowest);
        slack[i] = std::max(0, widths[i] - keep);
        slackTotal += slack[i];
    }
    const long long excess = total - available;
    if (slackTotal >= excess) {
        // Shares rounded so that together they give exactly the excess.
        long long given = 0;
        // Running totals keep rounding from losing a unit. Widths 100 and 60 with least 40 and 50
        // in 130 have slack 60 and 10 and an excess of 30: the first gives 30 * 60 / 70 = 25, the
        // second 30 - 25 = 5, leaving 75 and 55. The excess is above 0 here, so the divisor is
        // too.
        long long slackSoFar = 0;
        for (size_t i = 0; i < widths.size(); ++i) {
            slackSoFar += slack[i];
            const long long due = excess * slackSoFar / slackTotal;
            widths[i] -= static_cast<int>(due - given);
            given = due;
        }
        return widths;
    }
    for (size_t i = 0; i < widths.size(); ++i)
        widths[i] -= static_cast<int>(slack[i]);
    // Still too wide: the widest are cut to one cap, the largest under which the rest fit.
    std::vector<int> sorted = widths;
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    long long narrower = 0;
    for (int width : sorted)
        narrower += width;
    // Stays the cap when no count below fits, that is, when even the narrowest width for all
    // columns is too much.
    int cap = kNarrowest;
    // With 100, 60 and 30 in 120, one capped column would get 120 - 90 = 30, less than the next
    // width 60, so the search goes on. Two share 120 - 30 = 90, or 45 each, which is at least 30:
    // the cap is 45 and the widths become 45, 45 and 30.
    for (size_t count = 1; count <= sorted.size(); ++count) {
        narrower -= sorted[count - 1];
        // The count widest at one cap, the others as they are.
        const long long room = available - narrower;
        const long long fair = room / static_cast<long long>(count);
        const int below = count < sorted.size() ? sorted[count] : kNarrowest;
        if (fair >= below) {
            cap = static_cast<int>(std::min<long long>(fair, sorted[count - 1]));
            break;
        }
    }
    for (int& width : widths)
        width = std::max(std::min(width, cap), kNarrowest);
    return widths;
}

// Hides fields left empty and those whose caption contains "password" in any case, so a typed
// password reaches neither the summary nor the paper.
bool ShowsLoginField(const std::string& caption, const std::string& value)
{
    if (value.empty())
        return false;
    std::string upper = caption;
    // The unsigned char parameter matters: toupper is undefined for the negative values a plain
    // char can hold.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper.find("PASSWORD") == std::string::npos;
}

std::string ScoreStartTimeText(int64_t startTime)
{
    return FormatLocalTime(startTime, "%A, %B %d, %Y, %I:%M:%S%p");
}

std::string ScoreElapsedText(int64_t seconds)
{
    // A negative duration shows as 00:00:00. Hours are not wrapped into days: 90061 seconds give
    // 25:01:01.
    if (seconds < 0)
        seconds = 0;
    return Format("%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
}

std::vector<ListPair> ScoreSummaryRows(const CScoreTracker& tracker, bool withView)
{
    std::vector<ListPair> rows;
    rows.push_back({"Test Name", tracker.m_strTitle});
    // Captions and values are paired by index; the shorter list sets the limit, so neither is read
    // past its end.
    const size_t fields = std::min(tracker.m_loginCaptions.size(), tracker.m_loginValues.size());
    for (size_t i = 0; i < fields; ++i)
        if (ShowsLoginField(tracker.m_loginCaptions[i], tracker.m_loginValues[i]))
            rows.push_back({tracker.m_loginCaptions[i] + ":", tracker.m_loginValues[i]});
    // Method 1 counts questions and any other value counts points. The points percentage uses the
    // two Total fields, not the pair listed in the rows further down. Without the view the label
    // is the general one, though the method still picks the value.
    const bool byQuestions = tracker.m_nScoringMethod == 1;
    const double percent = byQuestions ? ScorePercent(tracker.m_nCorrect, tracker.m_nIncluded)
                                       : ScorePercent(tracker.m_nPointsEarnedTotal, tracker.m_nPointsPossibleTotal);
    // The label says how the value was computed.
    const std::string label = !withView     ? MLGetString(284036, "Percent Correct")
                              : byQuestions ? MLGetString(284053, "Percent Questions Correct")
                                            : MLGetString(284054, "Percent Points Correct");
    rows.push_back({label, Format("%3.2f%%", percent)});
    rows.push_back({MLGetString(284051, "Questions Seen"), Format("%u", tracker.m_nSeenIncluded)});
    rows.push_back({MLGetString(284035, "Answered Correctly"), Format("%u", tracker.m_nCorrect)});
    rows.push_back({MLGetString(284033, "Total Questions"), Format("%u", tracker.m_nIncluded)});
    rows.push_back({MLGetString(284037, "Points Earned"), Format("%u", tracker.m_nPointsEarned)});
    rows.push_back({MLGetString(284052, "Points Possible"), Format("%u", tracker.m_nPointsPossible)});
    rows.push_back({"Start Time", ScoreStartTimeText(tracker.m_startTime)});
    rows.push_back({"Time Elapsed", ScoreElapsedText(tracker.m_elapsed)});
    return rows;
}

// Fields are laid from left to right, so a name longer than 30 characters is overwritten where
// later fields stand and the columns keep their places. The columns must match the heading line in
// ScorePrintout.
std::string ScorePrintRecordLine(const std::string& name, int earned, int seen, int done, const std::string& value)
{
    std::string line;
    PutAt(line, 0, name);
    PutAt(line, 30, earned != 0 ? "Correct" : "Incorrect");
    PutAt(line, 40, Format("%i", earned));
    PutAt(line, 47, seen == 1 ? "Seen" : "Not Seen");
    PutAt(line, 55, done == 1 ? "Yes" : "No");
    PutAt(line, 65, value.substr(0, 10));
    return line;
}

std::vector<ScorePrintItem> ScorePrintout(const CScoreTracker& tracker, int dx, int dy, int printableHeight)
{
    std::vector<ScorePrintItem> items;
    // Six text lines to the inch. At 600 dots per inch a line is 100 dots, the left edge 300, and
    // the rules end at 4800 - 150 = 4650.
    const int h = dy / 6;
    const int x = dx / 2;
    const int ruleEnd = 8 * dx - dx / 4;
    int y = dy / 2;
    // Both helpers capture y by reference and place their item at its current value without moving
    // it, so each step must advance y itself or the next item lands on top.
    auto text = [&](const std::string& line) { items.push_back({ScorePrintItem::Text, x, y, 0, 0, line}); };
    auto rule = [&] { items.push_back({ScorePrintItem::Rule, x, y, ruleEnd, h / 8, {}}); };

    rule();
    y += h / 2;
    text(tracker.m_strTitle);
    y += h + h / 2;
    rule();
    y += h / 2;
    text("Results:");
    y += h / 2 + h;
    text("Test Name         : " + tracker.m_strTitle);
    y += h;
    const size_t fields = std::min(tracker.m_loginCaptions.size(), tracker.m_loginValues.size());
    for (size_t i = 0; i < fields; ++i) {
        if (!ShowsLoginField(tracker.m_loginCaptions[i], tracker.m_loginValues[i]))
            continue;
        // The caption is padded to 18 characters to bring its colon under those of the fixed
        // labels.
        text(Format("%-18s: %s", tracker.m_loginCaptions[i].c_str(), tracker.m_loginValues[i].c_str()));
        y += h;
    }
    // The paper gives the percentage by questions whatever the method of the score.
    const std::vector<std::string> summary = {
        Format("%s   : %u", MLGetString(284033, "Total Questions").c_str(), tracker.m_nIncluded),
        Format("Percent Correct   : %3.2f%%", ScorePercent(tracker.m_nCorrect, tracker.m_nIncluded)),
        Format("Points Earned     : %u", tracker.m_nPointsEarned),
        Format("Questions Seen    : %u", tracker.m_nSeenIncluded),
        Format("Answered Correctly: %u", tracker.m_nCorrect),
        Format("Points Possible   : %u", tracker.m_nPointsPossible),
        "Start Time        : " + ScoreStartTimeText(tracker.m_startTime),
        "Time Elapsed      : " + ScoreElapsedText(tracker.m_elapsed)};
    for (const std::string& line : summary) {
        text(line);
        y += h;
    }
    y += h;
    rule();
    y += h / 2;
    text("Answer Detail");
    y += h / 2 + h;
    text("Question Report Name          Correct   Points Seen    Answered  Value");
    y += h + h / 4;
    items.push_back({ScorePrintItem::Line, x, y, ruleEnd, 1, {}});
    y += h / 4;
    for (const CQuestionResult& result : tracker.GetResults()) {
        if (result.m_bIncluded == 0)
            continue;
        text(ScorePrintRecordLine(result.GetReportName(), result.m_nEarnedPoints, result.m_bSeen, result.IsDone(),
                                  result.GetValue()));
        y += h;
        // y already stands at the next record's line, so the break comes before a record would
        // start in the bottom half inch. The next page starts one inch down, without repeating the
        // headings.
        if (y > printableHeight - dy / 2) {
            items.push_back({ScorePrintItem::NewPage, 0, 0, 0, 0, {}});
            y = dy;
        }
    }
    return items;
}

// Gives TRUE when the document was ended successfully. Once StartDoc has succeeded, a page that
// cannot start aborts the whole document rather than leaving part of it.
BOOL PrintScoreOn(const CScoreTracker& tracker, platform::PrinterDC& printer)
{
    const int dx = printer.GetDeviceCaps(platform::PRINTER_LOGPIXELSX);
    const int dy = printer.GetDeviceCaps(platform::PRINTER_LOGPIXELSY);
    const int height = printer.GetDeviceCaps(platform::PRINTER_VERTRES);
    if (printer.StartDoc("Registration") < 1) {
        MLMessageBox(kScoreStartDocFailedMessage, "STARTDOC escape problem!", MB_ICONERROR);
        return FALSE;
    }
    LOGFONT font;
    // A negative height asks for the character height without the internal leading: 10 points at
    // 600 dots per inch give -83. The fixed-pitch face is what makes columns padded with spaces
    // line up.
    font.lfHeight = -(dy * 10 / 72);
    font.lfFaceName = "Courier New";
    // Used for the first page and after each page break, so font, background mode and text colour
    // are set anew for each page.
    auto startPage = [&] {
        if (printer.StartPage() < 1)
            return false;
        platform::Canvas* canvas = printer.GetCanvas();
        canvas->SelectFont(font);
        canvas->SetBkMode(TRANSPARENT);
        canvas->SetTextColor(RGB(0, 0, 0));
        return true;
    };
    if (!startPage()) {
        printer.AbortDoc();
        return FALSE;
    }
    for (const ScorePrintItem& item : ScorePrintout(tracker, dx, dy, height)) {
        platform::Canvas* canvas = printer.GetCanvas();
        switch (item.kind) {
        case ScorePrintItem::Text:
            canvas->TextOut(item.x, item.y, item.text);
            break;
        case ScorePrintItem::Rule:
        case ScorePrintItem::Line:
            // At least one dot high, since a rule's h / 8 comes to 0 below 48 dots per inch.
            canvas->FillSolidRect(RECT{item.x, item.y, item.right, item.y + std::max(1, item.height)}, RGB(0, 0, 0));
            break;
        case ScorePrintItem::NewPage:
            printer.EndPage();
            if (!startPage()) {
                printer.AbortDoc();
                return FALSE;
            }
            break;
        }
    }
    printer.EndPage();
    return printer.EndDoc() > 0 ? TRUE : FALSE;
}

void PrintScore(const CScoreTracker& tracker)
{
    std::unique_ptr<platform::PrinterDC> printer;
    // Any answer but OK ends without a message; OK without a printer object is reported as a
    // failure.
    if (platform::ChoosePrinter(printer) != IDOK)
        return;
    if (!printer) {
        MLMessageBox(kScorePrinterFailedMessage, "GetPrinterDC Failed!", MB_ICONERROR);
        return;
    }
    PrintScoreOn(tracker, *printer);
}
