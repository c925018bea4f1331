// The course view: the open course's books, the page shown, the course settings, the page
// return stack, the pending jump and the view's three timers. It is a window of the page
// window layer, so it runs headless under the manual clock as well as inside the wx frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/BkgSound.h"
#include "app/ReportOptions.h"
#include "app/ViewPage.h"
#include "course/CourseSettings.h"
#include "course/CourseView.h"
#include "course/PageView.h"
#include "course/NavObjArray.h"
#include "course/PageStack.h"
#include "platform/Window.h"
#include "storage/DataChunk.h"
#include "storage/Guid.h"
#include "storage/MultimediaCache.h"

class CAction;
class CCmdUI;
class CHostedObject;
class CPage;
class CKestrinDoc;
class CSelectionTracker;
class CTrackedObject;
namespace platform {
struct MSG;
class PixelImage;
class PrinterDC;
}

// Message ids of the view.
constexpr UINT kCannotStartTestMessage = 73020;
constexpr UINT kTestInReviewMessage = 73035;
constexpr UINT kTestInTestMessage = 73094;
constexpr UINT kJumpOutOfTestMessage = 73073;
constexpr UINT kTwoMinutesLeftMessage = 73075;
constexpr UINT kTimeUpMessage = 73076;
constexpr UINT kCannotCreateCacheInMessage = 73058;
constexpr UINT kCannotCreateCacheMessage = 73039;
constexpr UINT kCannotAddToCacheMessage = 73071;
constexpr UINT kQuitReviewMessage = 73033;
constexpr UINT kTestCompleteMessage = 73034;
constexpr UINT kNoCertificateMessage = 73036;
constexpr UINT kOfferReviewMessage = 73037;
constexpr UINT kNothingToReviewMessage = 73038;
constexpr UINT kJumpTargetGoneMessage = 73077;
constexpr UINT kNoNavObjectMessage = 73021;
constexpr UINT kNoPagesMessage = 73022;
constexpr UINT kCannotCreateIndexMessage = 73023;
constexpr UINT kOperationCompletedMessage = 73025;

// The view's command that runs the function button whose hot key the page took.
constexpr UINT ID_RUN_HOTKEY_BUTTON = 34167;
// An image asks for its own deletion once it marked itself (lParam: its window).
constexpr UINT ID_DELETE_MARKED_IMAGE = 32800;
constexpr UINT ID_IMAGE_ZORDER = 34156;
// The view's own message that ends the running test after the message being handled (wParam:
// the mode of the end).
constexpr UINT kEndTestMessage = WM_APP + 0x101;
// The test clock's tick again, once the dialogs open at its time-up have closed.
constexpr UINT kTestClockMessage = WM_APP + 0x102;
// Marks in the view's queue where a test or a course ended: the page turns delivered before it
// were posted for that test's or course's pages.
constexpr UINT kPageTurnsEndedMessage = WM_APP + 0x103;

// A jump that the view performs after the current message.
struct CPendingJump {
    int m_bPending = 0;
    int m_nKind = 0; // 0 jump, 1 jump and return, 14 return, 260 start a configured test
    int m_nBookId = 0;
    CGuid m_pageGuid;
    int m_nTag = 0;
    std::string m_strTargetName;
};

// A page object kept for pasting: in use, the page it was copied from, its chunk.
struct CHeldObject {
    int m_bInUse = 0;
    CGuid m_pageGuid{TRUE};
    CDataChunk m_chunk;
};

// A book's score tracker as the view uses it: the learner's record of the course login, the
// test clock and the final report.
class BookScoreTracker {
public:
    virtual ~BookScoreTracker() = default;
    // The login's field captions and entries, the report's title and the course or test file
    // it came from.
    virtual void SetLogin(const std::vector<std::string>& captions, const std::vector<std::string>& values,
                          const std::string& title, const std::string& source) = 0;
    // 1 = score by questions answered correctly; any other value by points.
    virtual void SetScoringMethod(int method) = 0;
    virtual void StartTest() = 0;
    // 1 once StartTest ran.
    virtual int IsStarted() const = 0;
    // When the tracker was started, on the message loop's clock (ms).
    virtual int64_t GetStartTime() const = 0;
    // The test's time limit in seconds; 0 for none.
    virtual int64_t GetTimeLimit() const = 0;
    virtual void ReportScores(const CReportOptions& options) = 0;
    // The score of the last report, in percent.
    virtual double GetScorePercent() const { return 0.0; }
    // The records the learner has not finished (every record while a test is reviewed).
    virtual int GetQuestionsLeft() const { return 0; }
};

// What the view hands the Table of Contents dialog, and what the dialog hands back: the book
// whose current page starts selected (out: the chosen book) and the chosen page index.
struct TocDialogRequest {
    CNavObjBase* m_pBook = nullptr;
    CKestrinDoc* m_pDocument = nullptr;
    CPmtFile* m_pPmtFile = nullptr;
    CKestrinView* m_pView = nullptr;
    int m_bEditMode = 0;
    int m_nPage = -1;
};

// What the view takes from the layers above it: the score trackers of the books and the two
// dialogs of the course opening. Without them no book has a tracker (no course record is
// started, no report is sent) and both dialogs answer Cancel.
struct ViewServices {
    // The tracker of a book; null when it has none.
    std::function<BookScoreTracker*(CNavObjBase& book)> scoreTracker;
    // The Enter Password dialog for the writer password's check value; IDOK when it matched.
    std::function<int(uint32_t checkValue)> writerPassword;
    // The login dialog with its title ("Course Login" or a test's title) and the switch that
    // admits only the course's listed users; IDOK with the field captions and the learner's
    // entries.
    std::function<int(CPmtFile* container, const std::string& title, int restrictToUsers,
                      std::vector<std::string>& captions, std::vector<std::string>& values)>
        courseLogin;
    // The learner's bookmark dialog with the current page as a bookmark: the course's path,
    // the book's name, the page's caption and its target ("bookId:pageGuid"); IDOK with the
    // chosen bookmark's target. The Bookmarks command is its caller.
    std::function<int(const std::string& coursePath, const std::string& bookName, const std::string& pageCaption,
                      const std::string& target, std::string& chosenTarget)>
        bookmarks;
    // The modal "Document Information" dialog with the course's seven texts (title, subject,
    // author, manager, company, category, comments); FALSE when it cannot be shown.
    std::function<BOOL(const std::vector<std::string>& texts)> documentInformation;
    // The modal image window of "Display an image"; FALSE when it cannot be shown.
    std::function<BOOL(const std::string& fileName, int duration, CPmtFile* container, CKestrinView& view)>
        imageWindow;
    // The modal "Image Z-Order" dialog over the page's images; IDOK after Save.
    std::function<int(CPage& page)> imageZOrder;
    // Writes the clipboard's picture as a BMP of 8 bits per pixel at the path; FALSE when it
    // could not.
    std::function<BOOL(const std::string& path)> saveClipboardBitmap;
    // Captures the screen rectangle to "name.JPG"; FALSE when it could not.
    std::function<BOOL(const std::string& name, const RECT& rect)> captureScreenToJpeg;
    // The Questions Left dialog over the tracker of the book, with the course's books for the
    // page captions; IDOK leaves the test, IDCANCEL stays. Without it the learner leaves.
    std::function<int(CNavObjBase& trackerBook, CNavObjArray& books)> questionsLeft;
    // The Score dialog of a finished test over its book's tracker.
    std::function<void(CNavObjBase& testBook, CKestrinView& view)> score;
    // The Table of Contents dialog; IDOK with the chosen book and page in the request.
    std::function<int(TocDialogRequest& request)> tableOfContents;
    // The word index dialog of a book (its index file, the container, the export path); IDOK
    // with the chosen page number (from 1, 0 for none) and word. Without it Find shows nothing.
    std::function<int(const std::string& indexFile, CPmtFile* container, const std::string& exportPath,
                      CNavObjBase& book, int& pageNumber, std::string& word)>
        wordIndex;
    // Builds and saves one book's word index into the course; FALSE when no index table can be
    // made. Without it Build Index reports that it cannot create the index.
    std::function<BOOL(CKestrinView& view, CNavObjBase& book)> buildIndex;
    // The Test Selection dialog of "Configure Tests"; IDOK when the author closed it with OK.
    std::function<int(CPmtFile* container, CNavObjArray& books, CKestrinView& view)> configureTests;
    // The modal "Media Manager" over the view's course.
    std::function<void(CKestrinView& view)> mediaManager;
    // The modal "Multimedia Library"; IDOK with the chosen path (empty when no file was chosen).
    std::function<int(std::string& path)> mediaLibrary;
    // Builds a course-template file into the course as the page file (the template import
    // dialog, not shown); 1 when it was built without error. Without it nothing is imported.
    std::function<int(CKestrinView& view, const std::string& templateFile, const std::string& pageFileName,
                      CPmtFile* container)>
        importTemplate;
};
// Installs the services; returns the ones installed before.
ViewServices SetViewServices(ViewServices services);
const ViewServices& GetViewServices();

class CKestrinView : public platform::Window, public CPageView, public CommandTarget {
public:
    static constexpr UINT_PTR kFirstPageTimer = 1;
    static constexpr UINT_PTR kTestClockTimer = 3;
    static constexpr UINT_PTR kActionTimer = 4;

    CKestrinView();
    ~CKestrinView() override;

    void SetDocument(CKestrinDoc* document) { m_pDocument = document; }
    CKestrinDoc* GetDocument() const { return m_pDocument; }
    void SetRouter(CommandRouter* router) { m_pRouter = router; }
    void SetPageFactory(ViewPageFactory factory) { m_pageFactory = std::move(factory); }

    // Course life.
    void OnInitialUpdate();
    void InitCourseState();
    void ResetCourse();
    void DeletePage();
    CNavObjBase* FindBook(int bookId) const { return m_books.FindBookById(bookId); }
    void SetModifiedFlag(int flag) override;
    int MayAddPage(int64_t size) override;
    // A dropped, pasted or chosen media file made part of the course: 1 when the page may use it.
    int CopyFileIntoCourse(const std::string& fileName) override;
    void SaveCurrentPage() override;
    // The close hook the document calls after it closed the container.
    void OnCourseClosed() {}
    // Sends a message to every child window, first to last.
    void SendMessageToKids(UINT message, WPARAM wParam, LPARAM lParam);

    // Page turning.
    void GoToPage(int index, int saveFirst);
    int GoNextPage(int confirm, int goOn, int saveFirst, int tag);
    int GoPrevPage(int tag);
    BOOL GoToPageByGuid(int bookId, const CGuid& pageGuid);
    int DoPendingJump();
    void OnTocSelect(CNavObjBase* book, int pageIndex, int force);
    void OnNavigateHook() {}
    void UpdatePageCaption();

    void OnGoFirst();
    void OnGoNext() { GoNextPage(0, 1, 1, -1); }
    void OnGoPrevious() { GoPrevPage(-1); }
    void OnGoLast();
    void OnUpdateGoNext(CCmdUI& ui) const;
    void OnUpdateGoPrevious(CCmdUI& ui) const;

    // The test clock (timer 3).
    void CheckTestTimeLimit();

    // Test flow. Admits the learner to a test: the kept course login, or the login dialog with
    // the test's title and its restrict switch. 1 to go on (the captions and entries in the
    // arrays), 2 when a test may not start now, else the dialog's answer.
    int StartTest(std::string title, std::vector<std::string>& captions, std::vector<std::string>& values,
                  int option);
    // The score report's switches from the course settings: at the end of a test, or (with
    // courseClose 1) the course tracking's report when the course closes.
    CReportOptions GetReportOptions(int courseClose);
    // 1 when no test runs or the learner agreed to end it (or the review).
    int QueryEndTest() override;
    // Ends the test: mode 0 reports, shows the score, offers the smart jump and the review,
    // jumps to the certificate or back; mode 1 only closes. 1 without a test or while a smart
    // jump or a review keeps it open, 2 without a current book, else the review answer (IDNO
    // when not asked).
    int EndTest(int mode) override;
    void EndTestLater(int mode) override;
    // The end EndTestLater posted, carrying its mode and the test step it was asked at.
    void OnEndTestMessage(WPARAM mode, LPARAM step);
    // Runs the pending jump at once (the private command's handler).
    void OnPendingJump() { DoPendingJump(); }
    int IsTestRunning() override { return m_bTestRunning ? 1 : 0; }
    // Whether the end of the test left it open: in the review the learner chose, or on the page
    // their score sent them to.
    bool IsTestLeftOpen() const;
    // The tracker of a book, from the installed services; null when it has none.
    static BookScoreTracker* GetScoreTracker(CNavObjBase* book);

    // The course opening's dialogs: 1 when the writer password was accepted, 1 when the
    // learner logged in.
    int AskWriterPassword(uint32_t checkValue);
    int AskCourseLogin();

    // CourseView.
    BOOL SetPendingJump(int kind, const CGuid& pageGuid, const std::string& targetName, int bookId,
                        int tag) override;
    void PostPendingJump() override;
    // The frame limits its maximised size to the course window; full screen (code 5) sets no
    // limit.
    void ApplyScreenSize(int width, int height, int code) override;
    CNavObjArray* GetBookList() override { return &m_books; }
    BOOL PostMainWindowCommand(UINT command) override;
    void SetCourseToOpen(const std::string& path) override;
    CPage* GetCurrentPage() override { return m_pPage ? m_pPage->GetCoursePage() : nullptr; }
    void SelectAnswer(const std::string& questionId, const std::string& answerId) override;
    // A text box that got the focus (null: none is active any more).
    void SetActiveEditor(CHostedObject* editor) override;
    void ForgetHostedObject(CHostedObject* object) override;
    BOOL ShowDocumentInformation() override;
    BOOL ShowImageWindow(const std::string& fileName, int duration, CPmtFile* container) override;
    // Runs the action of the function button whose hot key the current page took.
    void OnRunHotKeyButton();
    // The "Image Z-Order" dialog; after Save the page is made again in the new order.
    void OnImageZOrder();
    BOOL IsSelected() const { return TRUE; }

    // Bookmarks, the table of contents and the word index (KestrinViewToc.cpp).
    void OnBookmarks();
    void OnUpdateBookmarks(CCmdUI& ui) const;
    void OnEditToc();
    void OnFind();
    void OnBuildIndex();
    void OnBuildAllIndexes();
    // The table of contents as a page chooser: starts at the book and page, writes back the
    // chosen page's id, GUID and its book's caption; FALSE without a current book or on Cancel.
    BOOL OnViewToc(int& bookId, CGuid& pageGuid, std::string& name);
    void BuildIndex(int openFind, int reportDone, CNavObjBase* book);
    // "Configure Tests" (33050), disabled by the edition flag.
    void OnConfigureTests();

    // Course import and page media (KestrinViewImport.cpp). "E-Course (*.AQC)" (34040),
    // disabled by the edition flag: merges the books and pages of another course file.
    void OnImportCourse();
    void OnUpdateImportCourse(CCmdUI& ui) const;
    // Copies the current page's media from the media folder (flag 1: the course path's own
    // folder; 0: the folder named after the course file) or its COMMON folder into the course.
    void ImportPageMedia(const std::string& coursePath, int flag);
    // The SCORM files of an HTML export in the folder; failures are shown to the user.
    void ExportScormPackage(const std::string& courseTitle, const std::string& folder,
                            const std::string& mainPage, std::vector<std::string>& files);

    // CommandTarget.
    bool OnCmdMsg(UINT id, CCmdUI* ui) override;

    ViewPage* GetPage() const { return m_pPage.get(); }
    std::string GetDocumentPath() override;
    CCourseSettings* GetCourseSettings() override { return &m_courseSettings; }
    platform::Window* GetWindow() override { return this; }
    // Copies course media into the course's media cache; 1 with the copy's path, 0 when the
    // cache cannot be opened, the course has no such file or the copy failed.
    int CacheMediaFile(const std::string& name, std::string* cachedPath) override;
    platform::BrowserSite GetBrowserSite() override;
    BOOL OpenMediaCache();
    void CloseMediaCache();

    // The frame gets the course title and the course window's size through these.
    std::function<void(const std::string&)> m_setFrameTitle;
    std::function<void(int width, int height, BOOL limit)> m_setPageFrame;
    // Deletes an item of the main window's menu by its command; FALSE when the main window has
    // no menu (player mode) or no such item.
    std::function<BOOL(UINT command)> m_deleteMainMenuItem;

    // Members of the open course.
    CHeldObject m_heldButton;
    CHeldObject m_heldQuestion;
    CHeldObject m_heldTextBox;
    CHeldObject m_heldImage;
    CHeldObject m_heldBackground;
    CHeldObject m_heldGradient;
    CHeldObject m_heldWidget;
    CBkgSound m_bkgSound;
    CHostedObject* m_pActiveEditor = nullptr;
    int m_nDefaultPageTag = 0;
    CNavObjArray m_books;
    CCourseSettings m_courseSettings;
    CMultimediaCache m_mediaCache;
    int m_bMediaCacheOpen = 0;
    std::string m_strMediaCacheFolder;
    std::unique_ptr<ViewPage> m_pPage;
    CPmtFile* m_pPmtFile = nullptr;
    CPageStack m_pageStack;
    int m_nTestStackDepth = 0;
    CNavObjBase* m_pTestBook = nullptr;
    int m_nTimerDepth = 0;
    unsigned m_bTestRunning = 0;
    int m_nSmartJumpCount = 0;
    int m_bSmartJumpChecked = 0;
    int m_bSmartJumpTaken = 0;
    int m_bReviewOffered = 0;
    int m_bShowScore = 0;
    int m_bAllowReview = 0;
    int m_bTestEnded = 0;
    int m_bCertificateJump = 0;
    int m_bTimeUpShown = 0;
    int m_bTwoMinutesShown = 0;
    UINT_PTR m_nFirstPageTimer = 0;
    UINT_PTR m_nTestClockTimer = 0;
    UINT_PTR m_nActionTimer = 0;
    std::vector<std::string> m_loginFieldNames;
    std::vector<std::string> m_loginFieldValues;
    int m_bLoggedIn = 0;
    CPendingJump m_pendingJump;
    CAction* m_pRunningMediaAction = nullptr;
    int m_nTocSelectCount = 0;
    // Ends of a test or a course whose mark is still in the queue (kPageTurnsEndedMessage).
    int m_nPageTurnsEnding = 0;
    // Counts the steps of the test flow (each start, each pass of an end). A posted end carries
    // the step it was asked at and acts only while that step lasts: once the test has ended
    // (its time ran out) the learner's request is answered, and what that end left open, a
    // review or the page a score sent them to, is theirs. Never reset, so that an end asked in
    // one course cannot match a step of the next.
    unsigned m_nTestStep = 0;

    // ---- The authoring side of the view, printing and the clipboard (KestrinViewInput.cpp,
    // KestrinViewCommands.cpp, KestrinViewPrint.cpp, KestrinViewPaste.cpp).
    // Key pre-translation before the frame's accelerators: TRUE when the message was consumed.
    BOOL PreTranslateMessage(const platform::MSG& message);
    // The scroll area: its total size and whether scroll bars are shown.
    SIZE GetScrollSize() const { return m_sizeScroll; }
    BOOL HasScrollBars() const { return m_bScrollBars; }
    // Scrolls the page area to its top left, as every page turn does.
    void ScrollToOrigin() override;
    // Authoring branches, each reached from its handler only while the edition flag is set.
    void RubberBandSelect(UINT flags, POINT point);
    void OnAuthoringKeyDown(UINT key, UINT repeatCount, UINT flags);
    BOOL PreTranslateAuthoring(const platform::MSG& message);
    void DrawGrid(platform::Canvas& canvas, const RECT& rect);
    // The page's selection (created when a course opens).
    CSelectionTracker* GetSelection() const { return m_pSelection.get(); }
    CSelectionTracker* GetSelectionTracker() override;
    void ClearSelection() override;
    void RemoveFromSelection(CPageObject* object) override;
    void RemoveHostFromSelection(CPageObjectWindow* host) override;
    void HandOverSelection(CPageObject* object) override;
    void OnAlign(UINT command);
    void OnDeleteSelectedObjects() override;
    void OnDeleteImage() override;
    void OnGridToggle();
    void OnSnapToGridToggle();
    void OnGridSize();
    // "From Media Library": the chosen file goes onto the page at (100, 100).
    void OnInsertFromMediaLibrary();
    // Files dropped on the view at a point of its client area.
    void OnDropFiles(const std::vector<std::string>& files, POINT point);
    // Places the files on the page from the point, 50 right and 25 down each, wrapping rows.
    void PlaceDroppedFiles(const std::vector<std::string>& files, POINT point);
    static std::vector<POINT> DropPositions(size_t count, POINT start, int clientRight);
    int InvalidateAll();
    // The text the cursor-position pane shows for a point: "%3d,%3d".
    static std::string CursorPositionText(POINT point);
    // Printing (34041-34043): scope 0 page, 1 book, 2 course; printer null: ask for one.
    void PrintPages(platform::PrinterDC* printer, int startDoc, int endDoc, int scope);
    void OnPrint(int scope);
    // Command 34079: the view captured to "TEST.JPG", opened with the desktop's viewer.
    void OnCaptureTest();
    // Draws the page shown into a picture of the view's size, off screen; FALSE when the view
    // is not shown.
    BOOL RenderPagePicture(platform::PixelImage& picture);
    // Clipboard of page objects (KestrinViewPaste.cpp).
    void CopyObjectToClipboard(UINT format, const CGuid& pageGuid, const CDataChunk& chunk);
    void CopyObjectToClipboard(UINT format, const CDataChunk& chunk) override;
    void CopyObjectToClipboardFrom(UINT format, const CDataChunk& chunk, const CGuid& pageGuid) override;
    void CopySelectionToClipboard(const CGuid& pageGuid);
    void CopySelectionToClipboard() override;
    int GetSelectedObjectCount() override;
    void SetPasteChunk(const CDataChunk& chunk) override;
    BOOL PasteClipboardObject(std::string* description) override;
    void OnEditPaste() override;
    void OnPasteGlobally() override;
    BOOL ReadClipboardObject(UINT format, CGuid* pageGuid, CDataChunk* chunk);
    // The multiple-objects block, refused with a message when it holds more objects than `room`
    // (what the page may still take), before any of them is read.
    BOOL ReadClipboardObjects(CGuid* pageGuid, std::vector<std::unique_ptr<CDataChunk>>* chunks, int room);
    BOOL ReadClipboardBitmap();
    BOOL GetPasteText(std::string* text);
    void PasteObject(int global, int kind);
    void PasteChunkObject(const CDataChunk& chunk, int pasteFlag);
    // The first private format (or CF_DIB) on the clipboard as a paste kind; 0 when none, -1
    // when the clipboard cannot be opened.
    int ChoosePasteKind();
    // The paste kind of the first format the clipboard offers; -1 for none.
    static int FirstClipboardKind();
    static UINT FormatOfKind(int kind);
    CHeldObject* HeldObjectOfKind(int kind);
    // Text-box command forwarding (KestrinViewText.cpp).
    CHostedObject* GetActiveTextBox() const { return m_pActiveEditor; }
    void SetActiveTextBox(CHostedObject* textBox);
    int DoTextCommand(int code);
    void UpdateTextCommand(int code, CCmdUI& ui);
    void DeleteTextBox(int confirm);
    // The operation code of a forwarded text command; -1 for any other command.
    static int TextCommandCode(UINT id);
    // Spelling check: scope 0 page, 1 book, 2 course.
    void SpellCheck(int scope);
    void OnReaderMode();
    BOOL OnAuthoringCmdMsg(UINT id, CCmdUI* ui);
    BOOL OnTextCmdMsg(UINT id, CCmdUI* ui);
    BOOL OnPrintPasteCmdMsg(UINT id, CCmdUI* ui);
    BOOL OnSettingsCmdMsg(UINT id, CCmdUI* ui);
    // Page editing, object insertion and the developer commands (KestrinViewEditing.cpp).
    BOOL OnEditingCmdMsg(UINT id, CCmdUI* ui);
    // Adds a page at the end of the current book and makes it the page shown, nothing loaded
    // yet; the new page's internal file name ("" without a current book or room for a page).
    std::string AppendNewPage();
    // Builds a course-template file into the page file of the course; the import's result.
    int ImportTemplate(const std::string& templateFile, const std::string& pageFileName);
    void OnFileLoadPage();
    void OnClearPage();
    void OnPageTemplate();
    void OnNewPage();
    void OnImportRtf();
    void OnSaveTextData();
    void OnLoadTextData();
    // Where the developer's text-data commands keep their disk file: "TEST.TER" beside the
    // course; "" without a course path.
    std::string TestTerPath();
    // Menu 377 at client point (175, 10), then the chosen entry.
    void OnTestBed();
    // The size indicator over the view for an object of the rectangle's size; the chosen
    // rectangle. FALSE when the mouse was held by another window.
    BOOL ChooseMediaFile(int kind, std::string* fileName) override;
    BOOL TrackObjectSize(RECT* rect) override;
    // The "Object Placement" dialog over the rectangle (view coordinates); FALSE on Cancel.
    BOOL EditObjectPlacement(RECT* rect) override;
    // Course settings, program options, tools, master pages and the minor authoring commands
    // (KestrinViewTools.cpp).
    BOOL OnToolsCmdMsg(UINT id, CCmdUI* ui);
    void OnEditBooksettings();
    void OnPageNotes();
    void OnAlwaysOnTop();
    void OnProgramOptions();
    void OnRunSnapwell();
    void OnProgramUpdate();
    void OnMessageBoxTest();
    void OnSelectMasterPage();
    void OnMergeMasterPage();
    void OnMergeAllMasterPages();
    void OnOnlineSupport();
    // Opens a document of the program's folder ("documentation\...").
    void OpenProgramDocument(const std::string& relativePath);
    void OnSaveCourseTemplate();
    void OnStripJavaScript();
    void OnInsertWebWidget();
    void OnEditObjectEffects();
    void OnEditObjectTransition();
    // The notes file of the course: its path with the extension "TXT"; "" without a course.
    std::string NotesFilePath();
    // Moves every text box of the course 5 pixels right and down and stamps the program's
    // version into the course settings; no command reaches it.
    BOOL AdjustTextBoxes();
    // The full paths of the folder's files (no folders); TRUE.
    static BOOL ListFolderFiles(const std::string& folder, std::vector<std::string>& list);
    // The frame's topmost switch (Always on Top).
    std::function<void(BOOL topmost)> m_setTopmost;

    // Scroll area hooks of the frame: the client size the view has, and showing the bars.
    std::function<SIZE()> m_getClientSize;
    std::function<void(SIZE total, BOOL bars)> m_setScrollArea;
    // Scrolls by lines (absolute: to an edge; INT32_MIN the left or top, INT32_MAX the bottom).
    std::function<void(int dx, int dy, BOOL absolute)> m_scrollBy;
    // The status-bar pane of the cursor position (indicator 59394); none without a status bar.
    std::function<BOOL(const std::string& text)> m_setCursorPane;
    std::unique_ptr<CSelectionTracker> m_pSelection;
    SIZE m_sizeScroll{};
    BOOL m_bScrollBars = FALSE;
    int m_nPaintDepth = 0;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    void OnPaint(platform::Canvas& canvas) override;
    BOOL OnEraseBkgnd(platform::Canvas& canvas) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeatCount, UINT flags) override;
    void OnContextMenu(platform::Window* window, POINT screenPoint) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnFirstPageTimer();
    void PruneMainMenu();
    CNavObjBase* FirstBook() const;
    void StartCourseTracking();
    void SendFinalReport();
    bool MayGoNext() const;
    bool MayGoPrevious() const;
    // One page forward or back by the sequence tag (-1: the page stack's); 0 when it stayed.
    int StepPage(bool forward, int saveFirst, int tag);
    void ShowBookPage(CNavObjBase* book, int index);
    void PasteOnPage(CPage& page, int global, int kind);
    BOOL CreatePastedObject(CPage& page, int kind, const CDataChunk& chunk);
    BOOL CreatePastedBackground(CPage& page, const CDataChunk& chunk);
    void PasteBitmap(CPage& page);
    int SpellCheckBook();
    // Kind 260 of the pending jump: the test book built, the learner admitted, its tracker
    // started and the book appended; none when the test cannot start.
    CNavObjBase* StartConfiguredTest(const std::string& testFile);
    // A return from the page stack, run at once; FALSE when it could not be taken.
    BOOL ReturnAtOnce();
    // Removes the finished test's book; a view still showing it goes to the course's first
    // visible page first.
    void RemoveTestBook();
    // The page turns already posted were meant for pages of a test or course that ends now:
    // they are dropped when they arrive.
    void EndPostedPageTurns();

    CKestrinDoc* m_pDocument = nullptr;
    CommandRouter* m_pRouter = nullptr;
    ViewPageFactory m_pageFactory;
};
