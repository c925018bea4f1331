// Puts the scoring layer in place under the layers below it: the score tracker becomes every
// book's question list, test configurations reach the course model's test assembly, and the
// view gets its books' trackers, the login and the learner's bookmarks. The dialogs come from
// the layer's windows (ui/ScoringDialogs.h); tests give scripted ones.
#pragma once

#include <functional>

class CBookmarkLogin;
class CKestrinView;
class CLoginForm;
class CNavObjArray;
class CPmtFile;
class CScoreTracker;

struct ScoringDialogs {
    // Runs the login dialog over a form that the caller filled (title, restrict switch, course)
    // and the dialog opens; IDOK or IDCANCEL. RunLoginForm runs a scripted one.
    std::function<int(CLoginForm& form)> login;
    // Runs the bookmark dialog over its model; IDOK with the chosen bookmark, else IDCANCEL.
    std::function<int(CBookmarkLogin& model)> bookmarks;
    // The Questions Left dialog over a tracker and the course's books; IDOK leaves the test.
    std::function<int(CScoreTracker* tracker, CNavObjArray* books)> questionsLeft;
    // The Score dialog of a finished test; the view is the one that ended it.
    std::function<void(CScoreTracker& tracker, CKestrinView* view)> score;
    // The Test Selection dialog of "Configure Tests"; IDOK when it closed with OK.
    std::function<int(CPmtFile* container, CNavObjArray& books, CKestrinView& view)> testSelection;
};

// Called once by the program, and by every test and fuzz harness that plays courses, before a
// course opens; books made before keep the plain question list.
void InstallScoring(ScoringDialogs dialogs);
