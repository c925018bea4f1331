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
#include "app/ViewPage.h"
#include "course/CourseSettings.h"
#include "course/CourseView.h"
#include "course/PageView.h"
#include "course/NavObjArray.h"
#include "course/PageStack.h"
#include "platform/Window.h"
#include "storage/Guid.h"
#include "storage/MultimediaCache.h"

class CKestrinDoc;

// Message ids of the view.
constexpr UINT kCannotStartTestMessage = 73020;
constexpr UINT kJumpOutOfTestMessage = 73073;
constexpr UINT kTwoMinutesLeftMessage = 73075;
constexpr UINT kTimeUpMessage = 73076;

// A jump that the view performs after the current message.
struct CPendingJump {
    int m_bPending = 0;
    int m_nKind = 0; // 0 jump, 1 jump and return, 14 return, 260 start a configured test
    int m_nBookId = 0;
    CGuid m_pageGuid;
    int m_nTag = 0;
    std::string m_strTargetName;
};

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
    void SetModifiedFlag(int flag);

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

    // Test flow; the full flow comes with the test run issue.
    // 1 when no test runs or the learner agreed to end it.
    virtual int QueryEndTest() { return 1; }
    virtual void EndTest(int flag);
    virtual int StartTest(const std::string& title) { return 0; }

    // Text-less prompts of the course opening; later issues put the dialogs behind them.
    // The writer password: 1 when accepted.
    virtual int AskWriterPassword(int checkValue);
    // The course login: 1 when the learner logged in.
    virtual int AskCourseLogin() { return 0; }

    // CourseView.
    BOOL SetPendingJump(int kind, const CGuid& pageGuid, const std::string& targetName, int bookId,
                        int tag) override;
    void PostPendingJump() override;
    void ApplyScreenSize(int width, int height, int code) override {}
    CNavObjArray* GetBookList() override { return &m_books; }

    // CommandTarget.
    bool OnCmdMsg(UINT id, CCmdUI* ui) override;

    ViewPage* GetPage() const { return m_pPage.get(); }
    std::string GetDocumentPath();
    CCourseSettings* GetCourseSettings() { return &m_courseSettings; }
    platform::Window* GetWindow() { return this; }
    // Copies course media into the course's media cache; 1 with the copy's path.
    int CacheMediaFile(const std::string& name, std::string* cachedPath);
    BOOL OpenMediaCache();
    void CloseMediaCache();

    // The frame gets the course title through this.
    std::function<void(const std::string&)> m_setFrameTitle;

    // Members of the open course.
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
    int m_nTocSelectCount = 0;
    // The running test's limit in seconds and its start on the message loop's clock (ms); the
    // test book's tracker sets them when a test starts.
    int64_t m_nTestLimitSeconds = 0;
    int64_t m_nTestStartMs = 0;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    void OnPaint(platform::Canvas& canvas) override;

private:
    void OnFirstPageTimer();
    void PruneMainMenu() {}
    bool MayGoNext() const;
    bool MayGoPrevious() const;
    void ShowBookPage(CNavObjBase* book, int index);

    CKestrinDoc* m_pDocument = nullptr;
    CommandRouter* m_pRouter = nullptr;
    ViewPageFactory m_pageFactory;
};
