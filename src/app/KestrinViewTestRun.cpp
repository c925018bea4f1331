// The run of a configured test as the view frames it: the test book assembled and the learner
// admitted when the jump that starts it is performed, the question whether the learner may
// leave, and the end of the test with its report, score dialog, smart jump, review offer and
// certificate.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/KestrinView.h"
#include "course/BookQuestionList.h"
#include "platform/ModalDialogs.h"
#include "storage/MessageBox.h"
#include "storage/TextConversions.h"

namespace {

constexpr int kJumpPlain = 0;
constexpr int kJumpWithReturn = 1;
// The tag of a smart jump: Next on its page ends the test.
constexpr int kSmartJumpTag = 5;


} // namespace

CNavObjBase* CKestrinView::StartConfiguredTest(const std::string& testFile)
{
    std::vector<std::string> captions;
    std::vector<std::string> values;
    // A start refused inside a test or a review is refused before anything is assembled:
    // assembling collects every book's questions afresh, the running test's results with them.
    if (m_bTestRunning || g_bReviewMode == 1) {
        StartTest(std::string(), captions, values, 0);
        return nullptr;
    }
    std::string title;
    std::unique_ptr<CNavObjBase> book = m_books.BuildTest(testFile, m_pPmtFile, title);
    // A test whose chosen pages are all gone has nothing to show; it cannot start either.
    if (!book || !book->IsValidPage(0)) {
        MLMessageBox(kCannotStartTestMessage, "Cannot start configured test.", MB_ICONSTOP);
        return nullptr;
    }
    m_books.ClearQuestionLists();
    if (StartTest(title, captions, values, book->GetRestrictToUsers()) != 1)
        return nullptr;
    book->CollectQuestions();
    if (BookScoreTracker* tracker = GetScoreTracker(book.get())) {
        tracker->SetLogin(captions, values, title, testFile);
        tracker->SetScoringMethod(m_courseSettings.m_nScoringMethod);
        tracker->StartTest();
    }
    CNavObjBase* added = book.get();
    m_books.AddBook(std::move(book));
    m_bTimeUpShown = m_bTwoMinutesShown = 0;
    m_pTestBook = added;
    ++m_nTestStep;
    return added;
}

int CKestrinView::QueryEndTest()
{
    if (!m_bTestRunning)
        return 1;
    if (g_bReviewMode == 1)
        return MLMessageBox(kQuitReviewMessage, "Press OK to quit the review.\nCancel to continue review.",
                            MB_OKCANCEL | MB_ICONEXCLAMATION);
    CNavObjBase* trackerBook = m_pTestBook ? m_pTestBook : m_books.m_pCurrentBook;
    if (!trackerBook)
        return 1;
    const BookScoreTracker* tracker = GetScoreTracker(trackerBook);
    if (!tracker || tracker->GetQuestionsLeft() < 1) {
        const CNavObjBase* current = m_books.m_pCurrentBook;
        if (current && current->GetQuestionList().m_bTestCompleteMessage == 1)
            MLMessageBox(kTestCompleteMessage, "Test Complete", MB_ICONEXCLAMATION);
        return 1;
    }
    if (trackerBook->GetQuestionList().m_bQuestionsLeftDialog != 1)
        return 1;
    // Without the dialog nothing keeps the learner in the test.
    return GetViewServices().questionsLeft ? GetViewServices().questionsLeft(*trackerBook, m_books) : IDOK;
}

bool CKestrinView::IsTestLeftOpen() const
{
    return m_bTestRunning > 0 && (g_bReviewMode == 1 || m_bSmartJumpTaken != 0);
}

BOOL CKestrinView::ReturnAtOnce()
{
    // With nowhere to go back to the learner stays; the stack's own complaint is no news to them.
    if (m_pageStack.IsEmpty() || !m_pageStack.DoReturn(this, 0))
        return FALSE;
    return DoPendingJump();
}

void CKestrinView::EndTestLater(int mode)
{
    // An action of the test's page asks from inside the page's own code: the page goes only
    // once that code has returned.
    if (!IsWindow() || !PostMessage(kEndTestMessage, static_cast<WPARAM>(mode), static_cast<LPARAM>(m_nTestStep)))
        EndTest(mode);
}

void CKestrinView::OnEndTestMessage(WPARAM mode, LPARAM step)
{
    if (static_cast<unsigned>(step) != m_nTestStep)
        return;
    // Delivered in the loop of a dialog that a page's code opened, the end would take the page
    // away under that code.
    if (platform::GetModalDialogDepth() > 0)
        platform::PostWhenNoModalDialog(GetSafeHwnd(), kEndTestMessage, mode, step);
    else
        EndTest(static_cast<int>(mode));
}

int CKestrinView::EndTest(int mode)
{
    int result = IDNO;
    if (!m_bTestRunning)
        return 1;
    if (!m_books.m_pCurrentBook)
        return 2;
    ++m_nTestStep;
    // What the test's pages asked for and the queue still holds (a timed Next, a jump of a
    // button) came too late: the end decides where the learner goes.
    EndPostedPageTurns();
    m_pendingJump.m_bPending = 0;
    if (m_pPage) {
        DeletePage();
        m_pActiveEditor = nullptr;
    }

    if (!m_bTestEnded) {
        m_bTestEnded = m_bTwoMinutesShown = m_bTimeUpShown = 1;
        // Jumps with return made inside the test are unwound to the test's own page.
        const int unwind = m_pageStack.GetCount() - m_nTestStackDepth - 1;
        if (unwind > 0) {
            for (int k = 0; k < unwind - 1; ++k)
                m_pageStack.Pop();
            ReturnAtOnce();
        }
        CNavObjBase* book = m_books.m_pCurrentBook;
        if (mode == 0) {
            if (BookScoreTracker* tracker = GetScoreTracker(book))
                tracker->ReportScores(GetReportOptions(0));
            m_bShowScore = book->GetShowScore();
            m_nSmartJumpCount = book->GetSmartJumpCount();
            m_bAllowReview = book->GetAllowReview();
        }
        m_pTestBook = book;
    }
    if (mode == 1) {
        m_bShowScore = 0;
        m_nSmartJumpCount = 0;
        m_bAllowReview = 0;
    }

    // The smart jump leaves the test open on its page; Next there ends it (tag 5).
    if (!m_bSmartJumpTaken && !m_bSmartJumpChecked && m_nSmartJumpCount > 0) {
        m_bSmartJumpChecked = 1;
        int bookId = -1;
        CGuid pageGuid;
        std::string pageName;
        if (m_books.m_pCurrentBook && m_books.m_pCurrentBook->GetSmartJumpTarget(bookId, pageGuid, pageName)) {
            m_bSmartJumpTaken = 1;
            if (SetPendingJump(kJumpWithReturn, pageGuid, pageName, bookId, kSmartJumpTag) && DoPendingJump())
                return 1;
            m_bSmartJumpTaken = 0;
            MLMessageBox(kNoCertificateMessage, "Cannot find configured certificate", MB_ICONSTOP);
        }
    } else if (m_bSmartJumpTaken) {
        m_bSmartJumpTaken = 0;
        ReturnAtOnce();
    }

    if (m_bShowScore) {
        m_bShowScore = 0;
        if (m_pTestBook && GetViewServices().score)
            GetViewServices().score(*m_pTestBook, *this);
    }

    if (!m_bReviewOffered) {
        if (g_bReviewMode == 1) {
            g_bReviewMode = 0;
            ReturnAtOnce();
        } else if (m_bAllowReview == 1 && m_pTestBook) {
            const BookScoreTracker* tracker = GetScoreTracker(m_pTestBook);
            const double score = tracker ? tracker->GetScorePercent() : 0.0;
            if (score != 100.0) {
                m_bReviewOffered = 1;
                result = MLMessageBox(kOfferReviewMessage, "Do you want to do a review?", MB_YESNO | MB_ICONQUESTION);
                if (result == IDYES) {
                    g_bReviewMode = 1;
                    m_pTestBook->KeepMissedQuestionPages();
                    const int first = m_pTestBook->FindFirstPage(0);
                    if (first >= 0) {
                        m_books.m_pCurrentBook = m_pTestBook;
                        GoToPage(first, 1);
                        return 1;
                    }
                    MLMessageBox(kNothingToReviewMessage, "There is nothing to review!", MB_ICONEXCLAMATION);
                    g_bReviewMode = 0;
                }
            }
        }
    } else if (g_bReviewMode == 1) {
        g_bReviewMode = 0;
    }

    bool certificateShown = false;
    if (m_pTestBook) {
        const BookQuestionList& list = m_pTestBook->GetQuestionList();
        CNavBookInfo certificate;
        if (list.FindCertificate(certificate, list.GetWholeScore())) {
            m_bCertificateJump = 1;
            const int tag = m_pageStack.GetTopTag(m_nDefaultPageTag);
            if (SetPendingJump(kJumpPlain, certificate.m_pageGuid, certificate.m_strName, certificate.m_nBookId,
                               tag) &&
                DoPendingJump()) {
                // The certificate page takes the place of the return entry.
                m_pageStack.Pop();
                certificateShown = true;
            } else {
                m_bCertificateJump = 0;
                MLMessageBox(kJumpTargetGoneMessage, "The page to jump to has been moved or deleted.", MB_ICONSTOP);
            }
        }
    }
    if (!certificateShown)
        ReturnAtOnce();

    if (m_bTestRunning > 0)
        --m_bTestRunning;
    RemoveTestBook();
    return result;
}

void CKestrinView::RemoveTestBook()
{
    CNavObjBase* testBook = m_pTestBook;
    m_pTestBook = nullptr;
    if (!testBook || !EndsWithNoCase(testBook->GetName(), "TST"))
        return;
    const int index = m_books.FindBookIndex(testBook);
    if (index < 0)
        return;
    if (m_books.m_pCurrentBook == testBook) {
        // The way back failed: the learner lands on the course's first visible page rather
        // than on a book that is about to go.
        DeletePage();
        m_books.m_pCurrentBook = nullptr;
        for (int i = 0; i < m_books.GetCount(); ++i) {
            CNavObjBase* book = m_books.GetBook(i);
            const int first = book && book != testBook ? book->FindFirstPage(1) : -1;
            if (first >= 0) {
                ShowBookPage(book, first);
                break;
            }
        }
    }
    // Removed by itself, not by its name: a course book may carry the test file's name.
    m_books.RemoveBooksAt(index, 1, 1);
}
