// The common base of the question objects of a page: a light window over the page canvas that
// its host window (CPageObjectWindow) makes by object type and owns. It keeps the object's data
// chunk, the learner's result for this question and the transparency switch, and answers the
// question interface through which the host, the page and the actions reach a question without
// knowing its kind. A question copies its result into the score tracker of the book that was
// current when it loaded (the test book while a test runs).
#pragma once

#include <string>

#include "course/HostedObject.h"
#include "platform/Window.h"
#include "scoring/QuestionResult.h"
#include "storage/DataChunk.h"
#include "storage/ProportionalResizer.h"

class CAction;
class CNavObjBase;
class CPageObjectWindow;
class CPmtFile;
class CQuestionData;
class CScoreTracker;
class CourseView;

// The feedback timers of every question window.
constexpr UINT_PTR kQuestionStepTimer = 1; // 333 ms: one action a tick
constexpr UINT_PTR kQuestionTickTimer = 2; // 1000 ms: running actions' ticks
constexpr UINT kQuestionStepMs = 333;
constexpr UINT kQuestionTickMs = 1000;
// The push buttons of a question (answers, OK) are framed buttons that sink in while held down
// (TBS_FRAME | TBS_FACE_ABOVE).
constexpr DWORD kQuestionButtonStyle = 0x48;

class CQuestionPropertyPage : public platform::Window, public CHostedObject {
public:
    CQuestionPropertyPage(CPageObjectWindow* host, UINT templateId, const char* chunkName);
    ~CQuestionPropertyPage() override;
    using platform::Window::Create;

    // ---- the host's side (CHostedObject)
    BOOL Create(CPageObjectWindow& host, const RECT& creationRect) override;
    BOOL HasWindow() const override { return IsWindow() ? TRUE : FALSE; }
    CDataChunk* GetDataChunk() override { return &m_dataChunk; }
    void MoveObject(const RECT& rect) override { MoveQuestion(rect, TRUE); }
    void ShowChildren(int showCommand) override { ShowWindow(showCommand); }
    BOOL IsQuestionObject() const override { return TRUE; }
    std::string GetObjectId() const override { return GetQuestionId(); }
    void SetObjectId(const std::string& id) override {}
    std::string GetObjectName() const override { return GetQuestionName(); }
    BOOL CanReset() const override { return TRUE; }

    // ---- the question interface
    virtual void MoveQuestion(const RECT& rect, BOOL repaint);
    virtual std::string GetQuestionId() const { return {}; }
    virtual std::string GetQuestionName() const { return {}; }
    // Copies the result over the tracker's record of this question; 1 when it did.
    virtual BOOL UpdateScore();
    virtual void WriteScoreScript(class CFile* file, const std::string& prefix) {}
    virtual void WriteResetScript(class CFile* file, const std::string& prefix) {}
    virtual void WriteFeedbackScript(class CFile* file, const std::string& prefix, const std::string& text) {}
    virtual void WriteDisableScript(class CFile* file, const std::string& prefix) {}
    virtual void WriteHtml(class CFile* file, const std::string& prefix, int x, int y, int zIndex) {}
    // The name an exported page's score library scores the question under and its possible
    // points; FALSE when the exported page offers the question no answer to score.
    virtual BOOL GetHtmlScore(std::string* id, int* possiblePoints) const { return FALSE; }
    // FALSE when the author switched the question's score tracking off: the player's totals
    // leave it out, and so must a course's exported pages.
    virtual BOOL IsScoreTracked() const { return TRUE; }
    virtual void Reserved1(int) {}
    virtual void Reserved2(int) {}

    const CQuestionResult& GetResult() const { return m_result; }
    CNavObjBase* GetCachedBook() const { return m_pBook; }
    UINT GetTemplateId() const { return m_nTemplateId; }
    void SetView(CourseView* view) { m_pView = view; }

    int m_bTransparent = 1;

protected:
    // The children of the template, made once the window exists at the template's size.
    virtual void OnInitDialog() {}
    // The template's size in pixels; empty for a template laid out by its question.
    virtual RECT TemplateRect() const { return RECT{}; }
    void OnPaint(platform::Canvas& canvas) override;
    void OnContextMenu(platform::Window* window, POINT screenPoint) override {}

    // The book of the view's current page, kept from the first load on.
    void CacheBook();
    CScoreTracker* GetTracker() const;
    BOOL IsTestRunning() const;
    // Disables the window and its children, or enables them again.
    void EnableQuestion(BOOL enable);
    // Closes the question after an answer: only in a running test that is not being reviewed.
    BOOL CloseIfTestRunning();
    // Sets the result up for this page and question and registers it with the tracker: the
    // tracker's earlier record comes back. 1 when the tracker held it already.
    int SyncResultWith(const CQuestionData& data, int typeCode);
    // Hands the action the view, this window and the course container and runs it.
    void RunAction(CAction& action, BOOL jump);
    void StartFeedbackTimers();
    void KillFeedbackTimers();
    void ShowRetryMessage(const std::string& message);
    CPmtFile* GetContainer() const;
    // The transparency and border of the chunk's host keys, given to the host.
    void ApplyHostLook(int& transparent, int& border);

    CProportionalResizer m_resizer;
    CPageObjectWindow* m_pHost = nullptr;
    CourseView* m_pView = nullptr;
    CNavObjBase* m_pBook = nullptr;
    CDataChunk m_dataChunk;
    CQuestionResult m_result;
    UINT m_nTemplateId = 0;
    UINT_PTR m_stepTimer = 0;
    UINT_PTR m_tickTimer = 0;
    int m_timerDepth = 0;
};

// A question's template in dialog units and the pixels they make with the dialog font.
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);
