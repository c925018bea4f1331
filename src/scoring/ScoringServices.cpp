/*
 * Builds the table of functions through which the view reaches scoring. Most entries turn the
 * view's arguments into a scoring model or tracker, run the dialog given for it and hand back the
 * answer; each keeps its own copy of the dialog function. Without a dialog, bookmarks and test
 * selection cancel, questions left answers IDOK, the score is not shown and the login form answers
 * for itself. Output arguments are written only on IDOK.
 */
#include "scoring/ScoringServices.h"

#include <memory>
#include <utility>

#include "app/KestrinView.h"
#include "scoring/BookmarkLogin.h"
#include "scoring/LoginForm.h"
#include "scoring/ScoreTracker.h"
#include "scoring/TestConfig.h"

void InstallScoring(ScoringDialogs dialogs)
{
    SetBookQuestionListFactory([] { return std::make_unique<CScoreTracker>(); });
    InstallTestConfigLoader();

    // Takes the current table out, leaving an empty one, and the last line puts it back. Entries
    // not assigned here thus keep what was set before.
    ViewServices services = SetViewServices(ViewServices{});
    services.scoreTracker = [](CNavObjBase& book) -> BookScoreTracker* {
        // Gives null for a book that still has a plain question list, so users of the result must
        // check it.
        return dynamic_cast<CScoreTracker*>(&book.GetQuestionList());
    };
    services.courseLogin = [login = dialogs.login](CPmtFile* container, const std::string& title, int restrictToUsers,
                                                   std::vector<std::string>& captions,
                                                   std::vector<std::string>& values) {
        CLoginForm form;
        form.m_strTitle = title;
        form.m_bRestrictToUsers = restrictToUsers ? TRUE : FALSE;
        form.m_pPmtFile = container;
        // The dialog opens the form itself; without one the form answers for it.
        const int result = login ? login(form) : RunLoginForm(form, nullptr);
        if (result == IDOK) {
            captions = form.m_resultCaptions;
            values = form.m_resultValues;
        }
        return result;
    };
    services.bookmarks = [bookmarks = dialogs.bookmarks](const std::string& coursePath, const std::string& bookName,
                                                         const std::string& pageCaption, const std::string& target,
                                                         std::string& chosenTarget) {
        if (!bookmarks)
            return IDCANCEL;
        CBookmarkLogin model;
        model.m_strCurrentCaption = pageCaption;
        model.m_current = CBookmarkEntry(coursePath, bookName, pageCaption, target);
        const int result = bookmarks(model);
        if (result == IDOK)
            chosenTarget = model.m_chosen.m_strTarget;
        return result;
    };
    services.questionsLeft = [questionsLeft = dialogs.questionsLeft](CNavObjBase& book, CNavObjArray& books) {
        // The tracker may be null here and is passed on as it is, while the score entry below
        // skips its dialog in that case.
        auto* tracker = dynamic_cast<CScoreTracker*>(&book.GetQuestionList());
        return questionsLeft ? questionsLeft(tracker, &books) : IDOK;
    };
    services.score = [score = dialogs.score](CNavObjBase& book, CKestrinView& view) {
        if (auto* tracker = dynamic_cast<CScoreTracker*>(&book.GetQuestionList()); tracker && score)
            score(*tracker, &view);
    };
    services.configureTests = [selection = dialogs.testSelection](CPmtFile* container, CNavObjArray& books,
                                                                   CKestrinView& view) {
        return selection ? selection(container, books, view) : IDCANCEL;
    };
    SetViewServices(std::move(services));
}
