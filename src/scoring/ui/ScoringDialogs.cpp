#include "scoring/ui/ScoringDialogs.h"

#include "scoring/ui/BookmarkLoginDlg.h"
#include "scoring/ui/LoginDlg.h"

ScoringDialogs MakeScoringDialogs()
{
    ScoringDialogs dialogs;
    dialogs.login = RunLoginDialog;
    dialogs.bookmarks = RunBookmarkDialog;
    return dialogs;
}
