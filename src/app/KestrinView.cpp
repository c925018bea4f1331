#include "app/KestrinView.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/KestrinApp.h"
#include "app/KestrinDoc.h"
#include "app/ScopeTrace.h"
#include "app/ThreadPriorityGuard.h"
#include "course/Action.h"
#include "course/Edition.h"
#include "course/Page.h"
#include "course/PageObject.h"
#include "course/SelectionTracker.h"
#include "platform/Canvas.h"
#include "platform/DiskPath.h"
#include "platform/ModalDialogs.h"
#include "platform/WindowTypes.h"
#include "storage/FileCopyProgressDlg.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/PmtFile.h"
#include "storage/ProgramSettings.h"
#include "storage/TextConversions.h"
#include "storage/TraceClient.h"

namespace {

constexpr int kJumpPlain = 0;
constexpr int kJumpWithReturn = 1;
constexpr int kJumpReturn = 14;
constexpr int kJumpStartTest = 260;

constexpr UINT kFirstPageDelayMs = 333;
constexpr UINT kTestClockMs = 1000;
constexpr UINT kActionStepMs = 5000;
constexpr int64_t kWarningSeconds = 120;
constexpr UINT kQueryNewPaletteMessage = 0x030F; // WM_QUERYNEWPALETTE
// The WM_COPYDATA code that asks the page to put its object windows back in order.
constexpr WPARAM kFixZOrderDataCode = 1;

ViewServices g_viewServices;

// Whether a chapter begins among the pages after "from" up to "to" (either order), hidden
// pages included: a chapter-bounded sequence ends there even when navigation skips that page.
bool ChapterStartsBetween(const CNavObjBase& book, int from, int to)
{
    for (int j = std::min(from, to) + 1; j <= std::max(from, to); ++j)
        if (book.IsChapterStart(j))
            return true;
    return false;
}

// The course model's page behind the view's page seam.
class CoursePage : public ViewPage {
public:
    CoursePage(CKestrinView& view, CNavObjBase* book, const CGuid& pageGuid, const std::string& fileName,
               CPmtFile* container, int pageId)
        : m_page(&view, book, pageGuid, fileName, container, pageId)
    {
    }
    void LoadWithMaster() override { m_page.LoadWithMaster(); }
    void Save(int flag) override { m_page.Save(flag); }
    void SetCaption(const std::string& caption) override { m_page.SetCaption(caption); }
    void OnTimer() override { m_page.OnTimer(); }
    void OnSize(UINT type, int cx, int cy) override { m_page.OnSize(type, cx, cy); }
    void FixZOrder() override { m_page.FixZOrder(); }
    void OnQueryNewPalette() override { m_page.OnQueryNewPalette(); }
    void OnPaletteChanged(platform::Window* window) override { m_page.OnPaletteChanged(window); }
    CPage* GetCoursePage() override { return &m_page; }

private:
    CPage m_page;
};

// The commands that turn the page, or take it away, or open a dialog that turns it: a page's
// actions post each of them.
bool TurnsThePage(UINT id)
{
    switch (id) {
    case ID_GO_FIRST:
    case ID_GO_NEXT:
    case ID_GO_PREVIOUS:
    case ID_GO_LAST:
    case ID_PENDING_JUMP:
    // The dialogs that choose a page, and printing more than the page, turn it after them.
    case ID_EDIT_TOC:
    case ID_VIEW_BOOKMARKS:
    case ID_FIND:
    case ID_PRINT_BOOK:
    case ID_PRINT_COURSE:
    // Closing the course or the program takes the page with it.
    case ID_FILE_OPEN:
    case ID_FILE_CLOSE:
    case ID_APP_EXIT:
        return true;
    default:
        return false;
    }
}

// The page turns of the view's commands: First, Next, Previous and Last.
bool IsPageTurn(UINT id)
{
    return id == ID_GO_FIRST || id == ID_GO_NEXT || id == ID_GO_PREVIOUS || id == ID_GO_LAST;
}

} // namespace

CNavObjBase* CKestrinView::FirstBook() const
{
    return m_books.GetCount() > 0 ? m_books.GetBook(0) : nullptr;
}

const ViewServices& GetViewServices()
{
    return g_viewServices;
}

ViewServices SetViewServices(ViewServices services)
{
    ViewServices previous = std::move(g_viewServices);
    g_viewServices = std::move(services);
    return previous;
}

BookScoreTracker* CKestrinView::GetScoreTracker(CNavObjBase* book)
{
    return book && g_viewServices.scoreTracker ? g_viewServices.scoreTracker(*book) : nullptr;
}

CKestrinView::CKestrinView()
{
    m_pageFactory = [](CKestrinView& view, CNavObjBase* book, const CGuid& guid, const std::string& fileName,
                       CPmtFile* container, int pageId) -> std::unique_ptr<ViewPage> {
        return std::make_unique<CoursePage>(view, book, guid, fileName, container, pageId);
    };
    RegisterClipboardFormats();
    InitCourseState();
}

CKestrinView::~CKestrinView()
{
    // The window goes first: its destruction sends the final report, which needs the books.
    DestroyWindow();
    ResetCourse();
}

void CKestrinView::InitCourseState()
{
    m_nTimerDepth = 0;
    m_pPage.reset();
    m_pActiveEditor = nullptr;
    m_pTestBook = nullptr;
    m_bTestRunning = 0;
    m_nSmartJumpCount = m_bSmartJumpChecked = m_bSmartJumpTaken = 0;
    m_bReviewOffered = m_bShowScore = m_bAllowReview = m_bTestEnded = m_bCertificateJump = 0;
    m_bTimeUpShown = m_bTwoMinutesShown = 0;
    // A review belongs to the test of the course it was offered in: the next course starts
    // outside it, its questions taking answers and its tests starting.
    g_bReviewMode = 0;
    m_nFirstPageTimer = m_nTestClockTimer = m_nActionTimer = 0;
    m_bMediaCacheOpen = 0;
    m_nDefaultPageTag = 0;
    m_pRunningMediaAction = nullptr;
    m_nTocSelectCount = 0;
    m_bLoggedIn = 0;
    m_books.m_pCurrentBook = nullptr;
    // The returns and the jump of the course before lead into a course that is gone.
    m_pageStack.Clear();
    m_pendingJump = CPendingJump();
    for (CHeldObject* held : {&m_heldButton, &m_heldQuestion, &m_heldTextBox, &m_heldImage, &m_heldBackground,
                              &m_heldGradient, &m_heldWidget})
        held->m_bInUse = 0;
}

std::string CKestrinView::GetDocumentPath()
{
    return m_pDocument ? m_pDocument->m_strCoursePath : std::string();
}

void CKestrinView::SetModifiedFlag(int flag)
{
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(flag);
}

int CKestrinView::CopyFileIntoCourse(const std::string& fileName)
{
    std::error_code error;
    if (fileName.empty() || !std::filesystem::is_regular_file(fileName, error))
        return 0;
    // The player opens its course read-only: a picture pasted or dropped on the page is shown
    // from where it lies, for as long as the page is shown, and the course stays as it was.
    if (!kEditionFlag || !m_pDocument)
        return 1;
    CFileCopyProgressDlg copy(GetSafeHwnd());
    copy.m_strSource = fileName;
    copy.m_strDestination = fileName;
    copy.m_nSourceMode = 0;
    copy.m_nDestinationMode = 1;
    copy.m_pDestinationContainer = &m_pDocument->m_pmtFile;
    return copy.DoModal() == IDOK ? 1 : 0;
}

int CKestrinView::MayAddPage(int64_t size)
{
    return !m_pDocument || m_pDocument->MayAddPage(static_cast<int>(std::min<int64_t>(size, INT32_MAX))) ? 1 : 0;
}

void CKestrinView::SaveCurrentPage()
{
    CNavObjBase* book = m_books.m_pCurrentBook;
    if (!book || !m_pPage)
        return;
    book->Save(0);
    m_pPage->Save(0);
    m_courseSettings.Save();
    if (m_pPmtFile)
        m_books.SaveBookList(m_pPmtFile);
}

void CKestrinView::SendMessageToKids(UINT message, WPARAM wParam, LPARAM lParam)
{
    CScopeTrace trace("CKestrinView::SendMessageToKids()");
    // The handles are taken first: a child may go while an earlier one handles the message.
    std::vector<HWND> handles;
    for (platform::Window* child : GetChildren())
        handles.push_back(child->GetSafeHwnd());
    for (HWND handle : handles) {
        if (platform::Window* child = platform::Window::FromHandle(handle))
            child->SendMessage(message, wParam, lParam);
    }
}

BOOL CKestrinView::PostMainWindowCommand(UINT command)
{
    // The view's commands travel the whole command chain, the frame and the application
    // included, so a command posted here reaches the main window's handler.
    return IsWindow() ? PostMessage(WM_COMMAND, command, 0) : FALSE;
}

void CKestrinView::SetCourseToOpen(const std::string& path)
{
    g_strOpenCourseFile = path;
}

void CKestrinView::SelectAnswer(const std::string& questionId, const std::string& answerId)
{
    if (CPage* page = GetCurrentPage())
        page->SelectAnswer(questionId, answerId);
}

BOOL CKestrinView::ShowDocumentInformation()
{
    if (!g_viewServices.documentInformation)
        return FALSE;
    const CCourseSettings& s = m_courseSettings;
    return g_viewServices.documentInformation({s.m_strAuthorTitle, s.m_strAuthorSubject, s.m_strAuthorName,
                                               s.m_strAuthorManager, s.m_strAuthorCompany, s.m_strAuthorCategory,
                                               s.m_strAuthorComments});
}

BOOL CKestrinView::ShowImageWindow(const std::string& fileName, int duration, CPmtFile* container)
{
    return g_viewServices.imageWindow ? g_viewServices.imageWindow(fileName, duration, container, *this) : FALSE;
}

void CKestrinView::OnRunHotKeyButton()
{
    CPage* page = GetCurrentPage();
    if (!page || !page->m_pHotKeyButton)
        return;
    // A function button's click is its action.
    if (CAction* action = page->m_pHotKeyButton->GetAction())
        action->Execute();
}

int CKestrinView::OnCreate()
{
    return 0;
}

void CKestrinView::OnInitialUpdate()
{
    m_books.m_pOwnerView = this;
    if (!m_pSelection)
        m_pSelection = std::make_unique<CSelectionTracker>();
    m_pPage.reset();
    m_pPmtFile = m_pDocument ? &m_pDocument->m_pmtFile : nullptr;
    if (!m_pPmtFile || !m_pPmtFile->IsOpen())
        return;

    g_trace.Trace("Loading course settings");
    m_courseSettings.m_pView = this;
    m_courseSettings.m_pContainer = m_pPmtFile;
    m_courseSettings.Load();
    m_courseSettings.ExchangeChunk(0);
    m_courseSettings.CheckDisplaySize(1);

    if (!m_courseSettings.m_strBkgAudio.empty()) {
        std::string cached;
        if (CacheMediaFile(m_courseSettings.m_strBkgAudio, &cached) == 1)
            m_bkgSound.PlayFile(cached, m_courseSettings.m_bLoopBkgAudio);
    }

    if (m_setFrameTitle) {
        m_setFrameTitle(m_courseSettings.m_strTitleBarText.empty()
                            ? MLGetString(284007, "Corvanta")
                            : m_courseSettings.m_strTitleBarText);
    }

    g_trace.Trace("Open Course");
    {
        CThreadPriorityGuard lowered;
        LoadCourseBooks(m_books, m_pPmtFile);
    }

    // A course refused at the writer password or the login closes before any timer runs or
    // any page is built; the page step's timer is therefore armed after both.
    g_trace.Trace("Writer Password");
    if (m_courseSettings.m_bUseWriterPassword == 1 && AskWriterPassword(m_courseSettings.m_dwWriterPasswordCrc) != 1) {
        PostMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
        return;
    }
    g_trace.Trace("Go to first page.");

    if (m_courseSettings.m_bTrackCourse == 1) {
        if (AskCourseLogin() != 1) {
            PostMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
            return;
        }
        StartCourseTracking();
    }

    m_nActionTimer = SetTimer(kActionTimer, kActionStepMs);
    m_nFirstPageTimer = SetTimer(kFirstPageTimer, kFirstPageDelayMs);
    m_nTestClockTimer = SetTimer(kTestClockTimer, kTestClockMs);
}

int CKestrinView::AskWriterPassword(uint32_t checkValue)
{
    // Without the dialog the course stays closed rather than opening unchecked.
    return g_viewServices.writerPassword && g_viewServices.writerPassword(checkValue) == IDOK ? 1 : 0;
}

int CKestrinView::AskCourseLogin()
{
    std::vector<std::string> captions;
    std::vector<std::string> values;
    if (!g_viewServices.courseLogin ||
        g_viewServices.courseLogin(m_pPmtFile, "Course Login", m_courseSettings.m_bRestrictAccess,
                                   captions, values) != IDOK)
        return 0;
    m_bLoggedIn = 1;
    m_loginFieldNames = std::move(captions);
    m_loginFieldValues = std::move(values);
    return 1;
}

void CKestrinView::StartCourseTracking()
{
    std::string coursePath = m_pDocument ? m_pDocument->m_strCoursePath : std::string("Course");
    std::string title = coursePath;
    StripDirectory(title);
    if (BookScoreTracker* tracker = GetScoreTracker(FirstBook())) {
        tracker->SetLogin(m_loginFieldNames, m_loginFieldValues, title, coursePath);
        tracker->StartTest();
    }
}

CReportOptions CKestrinView::GetReportOptions(int courseClose)
{
    CReportOptions options;
    options.m_bTrack = courseClose == 1 ? m_courseSettings.m_bTrackCourse : m_courseSettings.m_bTrackTest;
    // The course's closing report is a plain record of the session.
    options.m_bEncrypt = courseClose == 1 ? 0 : m_courseSettings.m_bEncryptData;
    options.m_bIncludeKey = m_courseSettings.m_bIncludeKeyLines;
    options.m_bExtendedInfo = courseClose == 1 ? 0 : m_courseSettings.m_bIncludeExtendedInfo;
    std::string courseFolder = m_pDocument ? m_pDocument->m_strCoursePath : std::string();
    if (!courseFolder.empty()) {
        GetDirectoryOnly(courseFolder);
        AppendCharIfMissing(courseFolder, platform::SeparatorFor(courseFolder));
    }
    options.m_strCourseFolder = courseFolder;
    options.m_strScoreDir = m_courseSettings.m_strScoreDirectory.empty() ? courseFolder
                                                                         : m_courseSettings.m_strScoreDirectory;
    options.m_bSendEmail = m_courseSettings.m_bTrackEmail;
    options.m_strEmailRecipient = m_courseSettings.m_strEmailRecipient;
    options.m_bSendFtp = m_courseSettings.m_bTrackFtp;
    options.m_strFtpAddress = m_courseSettings.m_strFtpAddress;
    options.m_strFtpUser = m_courseSettings.m_strFtpUser;
    options.m_strFtpPassword = m_courseSettings.m_strFtpPassword;
    options.m_strFtpProxy = static_cast<std::string>(g_ScoringFtpProxy);
    options.m_bPost = 0;
    options.m_strPostAddress = m_courseSettings.m_strManagerAddress;
    return options;
}

void CKestrinView::SendFinalReport()
{
    if (m_courseSettings.m_bTrackCourse != 1)
        return;
    BookScoreTracker* tracker = GetScoreTracker(FirstBook());
    if (!tracker || !tracker->IsStarted())
        return;
    tracker->ReportScores(GetReportOptions(1));
}

int CKestrinView::StartTest(std::string title, std::vector<std::string>& captions,
                            std::vector<std::string>& values, int option)
{
    ++m_bTestRunning;
    if (m_bTestRunning > 1) {
        MLMessageBox(kTestInTestMessage, "Cannot start a test from within a test.", MB_ICONSTOP);
        --m_bTestRunning;
        return 2;
    }
    if (g_bReviewMode == 1) {
        MLMessageBox(kTestInReviewMessage, "Cannot start a test from within a review.", MB_ICONSTOP);
        --m_bTestRunning;
        return 2;
    }
    m_nTestStackDepth = m_pageStack.GetCount();
    m_bShowScore = m_bSmartJumpChecked = m_bSmartJumpTaken = m_bReviewOffered = m_bTestEnded = 0;
    m_nSmartJumpCount = 0;
    m_bAllowReview = 0;
    if (m_bLoggedIn) {
        captions = m_loginFieldNames;
        values = m_loginFieldValues;
        return 1;
    }
    std::vector<std::string> dialogCaptions;
    std::vector<std::string> dialogValues;
    const int result = g_viewServices.courseLogin
                           ? g_viewServices.courseLogin(m_pPmtFile, title, option, dialogCaptions, dialogValues)
                           : IDCANCEL;
    if (result == IDOK) {
        captions = std::move(dialogCaptions);
        values = std::move(dialogValues);
    } else if (m_bTestRunning > 0) {
        --m_bTestRunning;
    }
    return result;
}

void CKestrinView::ResetCourse()
{
    m_pRunningMediaAction = nullptr;
    if (IsWindow()) {
        // A course closed for another one (a course action, File Open, File New) ends the
        // learner's session as closing the program does; a destroyed view reported already.
        SendFinalReport();
        EndPostedPageTurns();
        // The window's title and the messages' caption name the course and its page; neither
        // is there any more.
        if (m_pDocument)
            m_pDocument->SetTitleSuffix(std::string());
        if (m_setFrameTitle)
            m_setFrameTitle(std::string());
        // Nor does the window keep the closed course's page size as its largest.
        if (m_setPageFrame)
            m_setPageFrame(0, 0, FALSE);
        SetMessageCaption(MLGetString(284007, "Corvanta"));
        if (m_nTestClockTimer)
            KillTimer(m_nTestClockTimer);
        if (m_nActionTimer)
            KillTimer(m_nActionTimer);
        if (m_nFirstPageTimer)
            KillTimer(m_nFirstPageTimer);
    }
    m_nTestClockTimer = m_nActionTimer = m_nFirstPageTimer = 0;
    DeletePage();
    m_pCurrentAction = nullptr;
    m_books.DeleteAllBooks(1);
    m_books.m_pCurrentBook = nullptr;
    // The closed course's music must not play on into the next one; its cached file goes with
    // the media cache below.
    m_bkgSound.Stop();
    m_bkgSound.m_strFile.clear();
    CloseMediaCache();
}

void CKestrinView::DeletePage()
{
    m_pActiveEditor = nullptr;
    // The page's objects go with it; none may stay selected.
    ClearSelection();
    m_pPage.reset();
}

// ---- page turning ----

void CKestrinView::GoToPage(int index, int saveFirst)
{
    if (m_pPage) {
        if (saveFirst == 1)
            m_pPage->Save(0);
        DeletePage();
    }
    m_pActiveEditor = nullptr;
    // A new page shows from its top left, whatever part of the last one was scrolled to.
    ScrollToOrigin();
    CNavObjBase* book = m_books.m_pCurrentBook;
    if (book) {
        book->Save(0);
        const std::string fileName = book->GetPageFileName(index);
        book->SetCurrentPage(index);
        m_pPage = m_pageFactory(*this, book, book->GetPageGuid(index), fileName, m_pPmtFile,
                                book->GetPageId(index));
    }
    if (m_pPage) {
        m_pPage->LoadWithMaster();
        UpdatePageCaption();
    }
    SetFocus();
}

void CKestrinView::UpdatePageCaption()
{
    CNavObjBase* book = m_books.m_pCurrentBook;
    if (!book)
        return;
    const std::string caption = book->GetPageCaption(book->GetCurrentPage());
    if (m_pDocument)
        m_pDocument->SetTitleSuffix(caption);
    if (m_pPage)
        m_pPage->SetCaption(caption);
}

void CKestrinView::ShowBookPage(CNavObjBase* book, int index)
{
    m_books.m_pCurrentBook = book;
    GoToPage(index, 1);
}

void CKestrinView::OnGoFirst()
{
    OnNavigateHook();
    GoToPage(0, 1);
}

void CKestrinView::OnGoLast()
{
    CNavObjBase* book = m_books.m_pCurrentBook;
    if (!book)
        return;
    const int last = book->FindLastPage(1);
    if (last >= 0) {
        OnNavigateHook();
        GoToPage(last, 1);
    }
}

int CKestrinView::GoNextPage(int, int, int saveFirst, int tag)
{
    return StepPage(true, saveFirst, tag);
}

int CKestrinView::GoPrevPage(int tag)
{
    return StepPage(false, 1, tag);
}

// Next and Previous follow the sequence tag's rules mirrored. They differ in where the
// neighbouring book is entered, in that a tag-1 sequence returns on Next only when the tag came
// from the page stack, and in the side of the move a chapter start must lie on to end a tag-2
// sequence (backwards, the current page starting its chapter ends it).
int CKestrinView::StepPage(bool forward, int saveFirst, int tag)
{
    // Only a page that turns goes back to its top left (GoToPage): a move that turns nothing
    // leaves the page where the learner scrolled it.
    OnNavigateHook();
    CNavObjBase* book = m_books.m_pCurrentBook;
    if (!book)
        return 1;
    const bool tagGiven = tag != -1;
    if (!tagGiven)
        tag = m_pageStack.GetTopTag(m_nDefaultPageTag);
    const int current = book->GetCurrentPage();
    const int target = forward ? book->FindNextPage(1) : book->FindPrevPage(1);
    switch (tag) {
    case 0:
        if (target >= 0) {
            GoToPage(target, saveFirst);
            return 1;
        }
        if (CNavObjBase* other = forward ? m_books.FindNextBookWithPage(1) : m_books.FindPrevBookWithPage(1)) {
            m_books.m_pCurrentBook = other;
            GoToPage(forward ? other->FindFirstPage(1) : other->FindLastPage(1), saveFirst);
            return 1;
        }
        return 0;
    case 1:
        if (target >= 0) {
            GoToPage(target, 1);
            return 1;
        }
        if (!forward || !tagGiven)
            m_pageStack.DoReturn(this, 1);
        return 0;
    case 2:
        if (target >= 0 && !(forward ? ChapterStartsBetween(*book, current, target)
                                     : ChapterStartsBetween(*book, target, current))) {
            GoToPage(target, 1);
            return 1;
        }
        m_pageStack.DoReturn(this, 1);
        return 0;
    case 3:
        m_pageStack.DoReturn(this, 1);
        return 0;
    case 4:
        if (target >= 0) {
            GoToPage(target, 1);
            return 1;
        }
        if (QueryEndTest() == 1)
            EndTest(0);
        return 0;
    case 5:
        EndTest(0);
        return 0;
    default:
        return 0;
    }
}

bool CKestrinView::MayGoNext() const
{
    const CNavObjBase* book = m_books.m_pCurrentBook;
    if (!book)
        return false;
    return !(m_pageStack.IsEmpty() && m_pageStack.GetTopTag(m_nDefaultPageTag) == 0 &&
             book->FindNextPage(1) < 0 && !m_books.FindNextBookWithPage(1));
}

bool CKestrinView::MayGoPrevious() const
{
    const CNavObjBase* book = m_books.m_pCurrentBook;
    if (!book)
        return false;
    return !(m_pageStack.IsEmpty() && m_pageStack.GetTopTag(m_nDefaultPageTag) == 0 &&
             book->FindPrevPage(1) < 0 && !m_books.FindPrevBookWithPage(1));
}

void CKestrinView::OnUpdateGoNext(CCmdUI& ui) const
{
    ui.Enable(MayGoNext());
}

void CKestrinView::OnUpdateGoPrevious(CCmdUI& ui) const
{
    ui.Enable(MayGoPrevious());
}

BOOL CKestrinView::GoToPageByGuid(int bookId, const CGuid& pageGuid)
{
    CNavObjBase* book = m_books.m_pCurrentBook;
    if (!book)
        return FALSE;
    const int index = book->FindPage(bookId, pageGuid);
    if (index < 0)
        return FALSE;
    GoToPage(index, 1);
    return TRUE;
}

// ---- pending jumps ----

BOOL CKestrinView::SetPendingJump(int kind, const CGuid& pageGuid, const std::string& targetName,
                                  int bookId, int tag)
{
    if (m_pendingJump.m_bPending)
        return FALSE;
    m_pendingJump.m_nKind = kind;
    m_pendingJump.m_nBookId = bookId;
    m_pendingJump.m_pageGuid = pageGuid;
    m_pendingJump.m_nTag = tag;
    m_pendingJump.m_strTargetName = targetName;
    m_pendingJump.m_bPending = 1;
    return TRUE;
}

void CKestrinView::PostPendingJump()
{
    PostMessage(WM_COMMAND, ID_PENDING_JUMP, reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

int CKestrinView::DoPendingJump()
{
    if (!m_pendingJump.m_bPending)
        return 1;
    m_pendingJump.m_bPending = 0;
    const CPendingJump jump = m_pendingJump;

    CNavObjBase* target = nullptr;
    int index = -1;
    if (jump.m_nKind == kJumpStartTest) {
        target = StartConfiguredTest(jump.m_strTargetName);
        if (!target)
            return 0;
        index = 0;
    } else {
        if (jump.m_nKind != kJumpWithReturn && jump.m_nKind != kJumpReturn && m_bTestRunning) {
            if (m_bCertificateJump) {
                m_bCertificateJump = 0;
            } else if ((m_books.m_pCurrentBook && EndsWithNoCase(m_books.m_pCurrentBook->GetName(), ".TST")) ||
                       m_bSmartJumpTaken) {
                MLMessageBox(kJumpOutOfTestMessage,
                             "This page tried to jump to a page outside of this test\nThis would have "
                             "prevented the test from ever ending, or\nscoring correctly. Please "
                             "contact the course author.\n\nA jump-return should have been used "
                             "instead of a jump.\n\nIf there isn't another way to exit the test, "
                             "close the\nthe program to finish it.  You might not be able to answer\n"
                             "the remaining questions.",
                             MB_ICONSTOP);
                return 0;
            }
        }
        target = m_books.FindBookById(jump.m_nBookId);
        index = target ? target->FindPage(jump.m_nBookId, jump.m_pageGuid) : -1;
    }
    if (index < 0)
        return 0;

    CNavObjBase* current = m_books.m_pCurrentBook;
    if (current)
        current->Save(0);
    // A test returns where it was started, like a jump with return.
    if ((jump.m_nKind == kJumpWithReturn || jump.m_nKind == kJumpStartTest) && current) {
        CPageStackEntry entry;
        entry.strName = current->GetName();
        entry.nBookId = current->GetBookId();
        entry.pageGuid = current->GetPageGuid(current->GetCurrentPage());
        entry.nTag = jump.m_nTag;
        m_pageStack.Push(entry);
    } else if (jump.m_nKind != kJumpPlain && jump.m_nKind != kJumpReturn &&
               jump.m_nKind != kJumpWithReturn && jump.m_nKind != kJumpStartTest) {
        return 1;
    }
    ShowBookPage(target, index);
    return 1;
}

void CKestrinView::OnTocSelect(CNavObjBase* book, int pageIndex, int force)
{
    ++m_nTocSelectCount;
    if (m_nTocSelectCount <= 1 || !book)
        return;
    if (book == m_books.m_pCurrentBook && pageIndex == book->GetCurrentPage() && force != 1) {
        UpdatePageCaption();
        return;
    }
    ShowBookPage(book, pageIndex);
    OnNavigateHook();
}

// ---- tests ----

void CKestrinView::CheckTestTimeLimit()
{
    if (!m_bTestRunning || !m_pTestBook)
        return;
    const BookScoreTracker* tracker = GetScoreTracker(m_pTestBook);
    const int64_t limit = tracker ? tracker->GetTimeLimit() : 0;
    if (limit <= 0)
        return;
    const int64_t elapsed = (platform::MessageLoop::Current().Now() - tracker->GetStartTime()) / 1000;
    const int64_t remaining = elapsed >= limit ? 0 : limit - elapsed;
    if (!m_bTwoMinutesShown && remaining < kWarningSeconds) {
        m_bTwoMinutesShown = 1;
        if (limit >= kWarningSeconds)
            MLMessageBox(kTwoMinutesLeftMessage, "You have two minutes left.", MB_OK);
    }
    if (remaining == 0 && !m_bTimeUpShown) {
        // A tick delivered in the loop of a dialog that a page's code opened (a question's
        // feedback, the questions-left box of a page's button) would take the page away while
        // that code still waits for the answer: the time is up once the last dialog has closed.
        if (platform::GetModalDialogDepth() > 0) {
            platform::PostWhenNoModalDialog(GetSafeHwnd(), kTestClockMessage, 0, 0);
            return;
        }
        m_bTimeUpShown = 1;
        MLMessageBox(kTimeUpMessage, "Your time is up.", MB_OK);
        EndTest(0);
    }
}

// ---- messages ----

void CKestrinView::OnFirstPageTimer()
{
    KillTimer(m_nFirstPageTimer);
    m_nFirstPageTimer = 0;
    OnGoFirst();
    PruneMainMenu();
}

void CKestrinView::PruneMainMenu()
{
    // The background commands belong to the authoring menus; printing goes when the system
    // has no printers for the text engine.
    if (!m_deleteMainMenuItem)
        return;
    m_deleteMainMenuItem(ID_BACKGROUND_IMAGE);
    m_deleteMainMenuItem(ID_BACKGROUND_COLOR);
    if (g_TechSupportTerNoPrinters != 0)
        m_deleteMainMenuItem(ID_PRINT_WINDOW);
}

void CKestrinView::OnTimer(UINT_PTR id)
{
    if (++m_nTimerDepth == 1) {
        if (m_nFirstPageTimer && id == m_nFirstPageTimer) {
            // Due in the loop of a dialog or a placing that the page's code opened, the first
            // page would take that page from under it: the timer stays and fires again after.
            if (platform::GetModalDialogDepth() == 0)
                OnFirstPageTimer();
        } else if (m_nTestClockTimer && id == m_nTestClockTimer)
            CheckTestTimeLimit();
        else if (m_nActionTimer && id == m_nActionTimer && m_pPage)
            m_pPage->OnTimer();
    }
    --m_nTimerDepth;
}

bool CKestrinView::OnCmdMsg(UINT id, CCmdUI* ui)
{
    if (ui) {
        switch (id) {
        case ID_GO_NEXT:
            OnUpdateGoNext(*ui);
            return true;
        case ID_GO_PREVIOUS:
            OnUpdateGoPrevious(*ui);
            return true;
        case ID_IMAGE_ZORDER: {
            CPage* page = m_pPage ? m_pPage->GetCoursePage() : nullptr;
            ui->Enable(page && !page->m_images.empty());
            return true;
        }
        case ID_VIEW_BOOKMARKS:
            OnUpdateBookmarks(*ui);
            return true;
        case ID_BUILD_INDEX:
        case ID_BUILD_ALL_INDEXES:
        case ID_CONFIGURE_TESTS:
        case ID_IMPORT_SLIDES:
        case ID_IMPORT_RTF:
            ui->Enable(m_pPage && kEditionFlag);
            return true;
        case ID_IMPORT_COURSE:
            OnUpdateImportCourse(*ui);
            return true;
        default:
            return OnAuthoringCmdMsg(id, ui) != FALSE;
        }
    }
    switch (id) {
    case ID_GO_FIRST:
        OnGoFirst();
        return true;
    case ID_GO_NEXT:
        OnGoNext();
        return true;
    case ID_GO_PREVIOUS:
        OnGoPrevious();
        return true;
    case ID_GO_LAST:
        OnGoLast();
        return true;
    case ID_PENDING_JUMP:
        DoPendingJump();
        return true;
    case ID_FIX_ZORDER:
        if (m_pPage)
            m_pPage->FixZOrder();
        return true;
    case ID_RUN_HOTKEY_BUTTON:
        OnRunHotKeyButton();
        return true;
    case ID_DELETE_MARKED_IMAGE:
        if (CPage* page = m_pPage ? m_pPage->GetCoursePage() : nullptr)
            page->DeleteSelectedObject();
        return true;
    case ID_IMAGE_ZORDER:
        OnImageZOrder();
        return true;
    case ID_VIEW_BOOKMARKS:
        OnBookmarks();
        return true;
    case ID_EDIT_TOC:
        OnEditToc();
        return true;
    case ID_FIND:
        OnFind();
        return true;
    case ID_BUILD_INDEX:
        OnBuildIndex();
        return true;
    case ID_BUILD_ALL_INDEXES:
        OnBuildAllIndexes();
        return true;
    case ID_CONFIGURE_TESTS:
        OnConfigureTests();
        return true;
    case ID_IMPORT_SLIDES:
    case ID_IMPORT_RTF:
        return true;
    case ID_IMPORT_COURSE:
        OnImportCourse();
        return true;
    default:
        return OnAuthoringCmdMsg(id, nullptr) != FALSE;
    }
}

void CKestrinView::OnImageZOrder()
{
    CPage* page = m_pPage ? m_pPage->GetCoursePage() : nullptr;
    if (!page || !g_viewServices.imageZOrder || g_viewServices.imageZOrder(*page) != IDOK)
        return;
    // The images stack in their new order once the page is made again from its file.
    page->Save(1);
    page->DeleteAllObjects();
    page->LoadWithMaster();
    Invalidate(TRUE);
}

void CKestrinView::EndPostedPageTurns()
{
    if (IsWindow() && PostMessage(kPageTurnsEndedMessage, 0, 0))
        ++m_nPageTurnsEnding;
}

BOOL CKestrinView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = static_cast<UINT>(wParam & 0xFFFF);
    const bool hasSender = lParam != 0;
    // The queue delivers in order: a page turn that arrives before the mark of an ended test or
    // course was posted for one of its pages (a timed Next, a key pressed as the time ran out),
    // and would turn the page the end has shown.
    if (m_nPageTurnsEnding > 0 && IsPageTurn(id))
        return TRUE;
    // Posted by a page's action or timed step, such a command can be delivered in the loop of a
    // box or dialog that the page's own code opened (a question's feedback, a button's questions
    // left, a modal pop-up text); turning the page there would delete that code's object while it
    // waits for the answer. Nothing else reaches the view while a dialog is open: the frame's
    // menus, keys and bar are disabled.
    if (TurnsThePage(id) && platform::GetModalDialogDepth() > 0) {
        platform::PostWhenNoModalDialog(GetSafeHwnd(), WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    if (m_pRouter)
        return m_pRouter->Route(id, hasSender) ? TRUE : FALSE;
    if (!hasSender) {
        CCmdUI ui(id);
        if (OnCmdMsg(id, &ui) && !ui.m_bEnabled)
            return FALSE;
    }
    return OnCmdMsg(id, nullptr) ? TRUE : FALSE;
}

void CKestrinView::OnSize(UINT type, int cx, int cy)
{
    if (m_pPage)
        m_pPage->OnSize(type, cx, cy);
}

void CKestrinView::OnClose()
{
    CScopeTrace trace("CKestrinView::OnClose()");
    if (m_pPage)
        m_pPage->Save(0);
    if (m_books.m_pCurrentBook)
        m_books.m_pCurrentBook->Save(0);
    if (m_pPmtFile) {
        m_books.SaveBookList(m_pPmtFile);
        m_courseSettings.Save();
    }
    DestroyWindow();
}

void CKestrinView::OnDestroy()
{
    DeletePage();
    SendFinalReport();
}

LRESULT CKestrinView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COPYDATA: {
        CScopeTrace trace("CKestrinView::OnCopyData()");
        if (wParam == kFixZOrderDataCode && m_pPage)
            m_pPage->FixZOrder();
        break;
    }
    case kEndTestMessage:
        OnEndTestMessage(wParam, lParam);
        return 0;
    case kTestClockMessage:
        OnTimer(m_nTestClockTimer);
        return 0;
    case kPageTurnsEndedMessage:
        if (m_nPageTurnsEnding > 0)
            --m_nPageTurnsEnding;
        return 0;
    case kQueryNewPaletteMessage: {
        CScopeTrace trace("CKestrinView::OnQueryNewPalette()");
        if (m_pPage)
            m_pPage->OnQueryNewPalette();
        break;
    }
    case WM_PALETTECHANGED: {
        CScopeTrace trace("CKestrinView::OnPaletteChanged()");
        if (m_pPage)
            m_pPage->OnPaletteChanged(platform::Window::FromHandle(reinterpret_cast<HWND>(wParam)));
        break;
    }
    default:
        break;
    }
    return platform::Window::WindowProc(message, wParam, lParam);
}


