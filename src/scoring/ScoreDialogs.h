// What the Questions Left and Score dialogs show of a score tracker, and the Score dialog's
// printout: rows of texts (columns separated by "\\", as the program's list control takes
// them) and the printed lines with their places on the page. The dialogs (ui/ScoreDlg.h) only
// put these on the screen; neither changes the tracker.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CNavObjArray;
class CScoreTracker;
namespace platform {
class PrinterDC;
}

// Messages of the Score dialog's printout.
constexpr UINT kScorePrinterFailedMessage = 232001;
constexpr UINT kScoreStartDocFailedMessage = 232002;

// A two-column row of a dialog's list, by cells: a name, title or login value may hold the
// backslash that the list's row text would take for a column break.
using ListPair = std::array<std::string, 2>;

// Questions Left: one row (name, page caption) per record the learner has not finished. The
// caption is empty without a book list or when the record's book or page is gone.
std::vector<ListPair> QuestionsLeftRows(const CScoreTracker* tracker, const CNavObjArray* books);
// 0 without a tracker.
int GetQuestionsLeft(const CScoreTracker* tracker);

// Score: the itemized list's six column headers and one row per counted record (name,
// Correct/Incorrect, points, Seen/Not Seen, Answered/Not Answered, the value's first 80
// characters).
std::array<std::string, 6> ScoreItemizedColumns();
std::vector<std::array<std::string, 6>> ScoreItemizedRows(const CScoreTracker& tracker);
// The summary rows (label, value). The percentage is labelled after the method that computed
// it; without a view the label is the plain "Percent Correct".
std::vector<ListPair> ScoreSummaryRows(const CScoreTracker& tracker, bool withView);
// The widths of a list's columns within the width it has: as wanted when they fit; else each
// gives from what it has beyond its least (its text) in proportion, and when that is not
// enough the widest give until they fit, none below 25.
std::vector<int> FitColumnWidths(const std::vector<int>& wanted, const std::vector<int>& least, int available);
// The start time and the elapsed time as the dialog and the printout write them.
std::string ScoreStartTimeText(int64_t startTime);
std::string ScoreElapsedText(int64_t seconds);
// The login fields a summary shows: the value is set and the caption names no password.
bool ShowsLoginField(const std::string& caption, const std::string& value);

// One item of the printout, in printer dots.
struct ScorePrintItem {
    enum Kind { Text, Rule, Line, NewPage };
    Kind kind = Text;
    int x = 0;
    int y = 0;
    int right = 0;  // Rule, Line: where they end
    int height = 0; // Rule: how many one-dot lines
    std::string text;
};
// The printout of a tracker on a printer of dx x dy dots per inch and the printable height:
// summary, then one fixed-column line per counted record, new pages as they fill. Lines the
// summary would repeat are printed once.
std::vector<ScorePrintItem> ScorePrintout(const CScoreTracker& tracker, int dx, int dy, int printableHeight);
// The fixed-column line of one record.
std::string ScorePrintRecordLine(const std::string& name, int earned, int seen, int done, const std::string& value);
// Prints the tracker's results on the printer as the job "Registration"; FALSE after 232002
// when the document does not start.
BOOL PrintScoreOn(const CScoreTracker& tracker, platform::PrinterDC& printer);
// The Print button: the print dialog, then the printout; 232001 when no printer opened.
void PrintScore(const CScoreTracker& tracker);
