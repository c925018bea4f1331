// The score display (host type 7, chunk "SCORE"): one line of text about the learner's running or
// finished test, read from the tracker of the view's test book: login values, the test's file
// name and title, its start, elapsed time and time limit, the counts, the points and the
// percentage, and a count-down of the time left refreshed every second. Meant for result and
// certificate pages. It has no answers and no score of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "questions/QuestionPropertyPage.h"
#include "storage/FontSpec.h"

class CFile;
class CTrackingButton;

// The settings a score display keeps and its settings dialog edits.
struct ScoreDisplaySettings {
    int elapsed = 0;
    int answeredCorrectly = 0;
    int loginField[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int lmsUserName = 0;
    int lmsUserID = 0;
    int filename = 0;
    int pctCorect = 0;
    int pointsEarned = 0;
    int questionsSeen = 0;
    int startTime = 0;
    int timeLimit = 0;
    int title = 0;
    int totalQuestions = 0;
    int testCountDown = 0;
    int useCommas = 1;
    CFontSpec font;
};

// The "Score Display Window Configuration" dialog (the edition flag's only): IDOK with the
// settings changed; deleteDisplay says the author confirmed the display's deletion.
using ScoreDisplayConfigEditor = std::function<int(ScoreDisplaySettings& settings, int* deleteDisplay)>;
void SetScoreDisplayConfigEditor(ScoreDisplayConfigEditor editor);

// A view other than the program's own (a test's, a tool's) names its test book through this.
class ScoreDisplayTestBookSource {
public:
    virtual ~ScoreDisplayTestBookSource() = default;
    virtual class CNavObjBase* GetTestBook() = 0;
};
// The book of the view's running or last test: the program view's m_pTestBook; none without.
class CNavObjBase* GetViewTestBook(CourseView* view);

// Time spans as the display writes them (seconds).
std::string FormatElapsedSpan(int64_t seconds);
std::string FormatTimeLimitSpan(int64_t seconds);
std::string FormatClockSpan(int64_t seconds);
// The locale's long date and time of a moment (seconds since 1970, local time).
std::string FormatLongDateTime(int64_t seconds);

// The display's text control: its text centred in its font and colour, on white or straight on
// the page.
class CScoreText : public platform::Window {
public:
    CFontSpec m_font;
    int m_bHasFont = 0;
    int m_bClear = 0;

protected:
    void OnPaint(platform::Canvas& canvas) override;
};

class CDBScoreDisplay : public CQuestionPropertyPage {
public:
    static constexpr UINT kTextId = 2336;
    static constexpr UINT kConfigButtonId = 2102;
    static constexpr UINT kEditId = 895;
    static constexpr UINT_PTR kRefreshTimer = 1;

    explicit CDBScoreDisplay(CPageObjectWindow* host);
    ~CDBScoreDisplay() override;

    void UpdateDataChunk(int direction) override;
    BOOL CanReset() const override { return FALSE; }
    int CheckMediaSize() override { return 1; }
    void UpdateDisplay();
    void WriteDisplayHtml(CFile* file, int left, int top, int width, int height, int number);
    // The settings dialog, as a click on the display's button runs it.
    void OnConfigure();

    std::string GetText() const { return m_text.GetWindowText(); }
    CScoreText& GetTextControl() { return m_text; }
    UINT_PTR GetTimer() const { return m_nTimerId; }
    ScoreDisplaySettings GetSettings() const;
    void SetSettings(const ScoreDisplaySettings& settings);

    int m_bDeleted = 0;
    int elapsed = 0;
    int answeredCorrectly = 0;
    int loginField1 = 0, loginField2 = 0, loginField3 = 0, loginField4 = 0;
    int loginField5 = 0, loginField6 = 0, loginField7 = 0, loginField8 = 0;
    int lmsUserName = 0;
    int lmsUserID = 0;
    int filename = 0;
    int pctCorect = 0;
    int pointsEarned = 0;
    int questionsSeen = 0;
    int startTime = 0;
    int timeLimit = 0;
    int title = 0;
    int totalQuestions = 0;
    int testCountDown = 0;
    int useCommas = 1;
    UINT_PTR m_nTimerId = 0;
    int version = 0;
    int m_bClearBackground = 0;
    class CScoreTracker* m_pTracker = nullptr;
    CFontSpec font;

protected:
    void OnInitDialog() override;
    RECT TemplateRect() const override;
    void OnPaint(platform::Canvas& canvas) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnContextMenu(platform::Window* window, POINT screenPoint) override {}

private:
    int* LoginFlag(int i);
    std::string Separator() const { return useCommas == 1 ? ", " : " "; }
    bool IsOpaque() const { return !(m_bClearBackground == 1 && testCountDown == 0); }

    CScoreText m_text;
    std::unique_ptr<CTrackingButton> m_configButton;
    platform::Window m_edit;
};
