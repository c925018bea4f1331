/*
 * Gathers the functions that run the scoring dialogs into one ScoringDialogs value, so the scoring
 * layer can call them without naming a dialog class.
 */
#include "scoring/ui/ScoringDialogs.h"

#include "scoring/ui/BookmarkLoginDlg.h"
#include "scoring/ui/LoginDlg.h"
#include "scoring/ui/ScoreDlg.h"
#include "scoring/ui/TestCfgDialogs.h"

ScoringDialogs MakeScoringDialogs()
{
    ScoringDialogs dialogs;
    dialogs.login = RunLoginDialog;
    dialogs.bookmarks = RunBookmarkDialog;
    dialogs.questionsLeft = RunQuestionsLeftDialog;
    dialogs.score = RunScoreDialog;
    dialogs.testSelection = RunTestSelectionDialog;
    return dialogs;
}
