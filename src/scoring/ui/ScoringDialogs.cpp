#include "scoring/ui/ScoringDialogs.h"

#include "scoring/ui/BookmarkLoginDlg.h"
#include "scoring/ui/LoginDlg.h"
#include "scoring/ui/ScoreDlg.h"

ScoringDialogs MakeScoringDialogs()
{
    ScoringDialogs dialogs;
    dialogs.login = RunLoginDialog;
    dialogs.bookmarks = RunBookmarkDialog;
    dialogs.questionsLeft = RunQuestionsLeftDialog;
    dialogs.score = RunScoreDialog;
    return dialogs;
}
