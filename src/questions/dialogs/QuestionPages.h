// What the shared tab pages of the question editors hold and decide: the scoring, feedback, jump,
// report and style pages and the Advanced page's rows of score-dependent actions. The owning
// editor fills a page from its working copy of the definition and reads it back when the author
// confirms; the page's window (questions/ui) only binds its controls to these members, asks which
// controls are enabled or shown, and calls the operations below for the author's clicks.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "course/Action.h"
#include "questions/QuestionData.h"
#include "storage/FontSpec.h"

class CKestrinDoc;
class CourseView;
class CPmtFile;

// Control ids of the pages' templates.
namespace questid {
// Feedback (165), Jump (168).
constexpr int kFeedback1Name = 1100;
constexpr int kFeedback2Name = 1101;
constexpr int kRetryMessage = 2250;
constexpr int kConfigureFeedback1 = 757;
constexpr int kConfigureFeedback2 = 762;
constexpr int kJumpName = 1103;
constexpr int kJumpSecondName = 1104;
constexpr int kConfigureJump = 842;
constexpr int kActionGroup = 1132;
// Report (171).
constexpr int kReportName = 858;
constexpr int kCategory = 861;
constexpr int kCategoryLabel = 862;
constexpr int kEditCategories = 863;
// Scoring (163).
constexpr int kIncorrect = 832;
constexpr int kCorrect = 691;
constexpr int kLink = 834;
constexpr int kPoints = 851;
constexpr int kNoCredit = 848;
constexpr int kFullCredit = 836;
constexpr int kHalfLess = 838;
constexpr int kThirdLess = 841;
constexpr int kQuarterLess = 844;
constexpr int kFifthLess = 855;
constexpr int kRetries = 1111;
constexpr int kSurvey = 1106;
constexpr int kRandomize = 1109;
constexpr int kHideOk = 1110;
constexpr int kTrackScore = 2372;
constexpr int kCharLimit = 2374;
constexpr int kCharLimitLabel = 2375;
constexpr int kRetryFormulaGroup = 1133;
constexpr int kRetriesGroup = 1135;
constexpr int kAnswerPointsGroup = 1134;
constexpr int kAnswerTypeGroup = 1132;
// Style (291).
constexpr int kParseNormal = 2186;
constexpr int kParseRegex = 2189;
constexpr int kParseWildcard = 2188;
constexpr int kBorderNone = 1004;
constexpr int kBorderStyle1 = 1005;
constexpr int kBorderStyle2 = 1007;
constexpr int kHidden = 1020;
constexpr int kPassword = 1105;
constexpr int kRevealAnswer = 1106;
constexpr int kBlackLines = 1107;
constexpr int kTransparent = 969;
constexpr int kUseCustomFont = 1116;
constexpr int kFontSample = 1115;
constexpr int kBrowseFont = 1114;
constexpr int kSelectColor = 1117;
constexpr int kUseSystemColor = 2283;
constexpr int kDockable = 1003;
constexpr int kTitleBar = 972;
constexpr int kWindowText = 950;
// Advanced (427).
constexpr int kAdvancedList = 2337;
constexpr int kShowFeedback1 = 2338;
constexpr int kShowFeedback2 = 2340;
constexpr int kShowJump = 2339;
constexpr int kAdvancedNew = 2328;
constexpr int kAdvancedEdit = 2329;
constexpr int kAdvancedDelete = 2327;
// The command the scoring page sends its editor when the points change.
constexpr int kModified = 1029;
} // namespace questid

// Which controls of a page are enabled and shown; a control never named is both.
class ControlStates {
public:
    void Enable(int id, bool enable) { m_states[id].enabled = enable; }
    void Show(int id, bool show) { m_states[id].shown = show; }
    bool IsEnabled(int id) const;
    bool IsShown(int id) const;
    // Every control named, in id order.
    std::vector<int> Ids() const;

private:
    struct State {
        bool enabled = true;
        bool shown = true;
    };
    std::map<int, State> m_states;
};

// The action editor a page opens on an action it holds. The action is edited in place, and the
// Advanced page's percentage may be changed; answers IDCANCEL when the author cancelled.
enum class ActionEditUse {
    Feedback, // a feedback action of the Feedback page
    Jump,     // the Jump page's action
    Advanced, // a score-dependent action, with its percentage
};
using QuestionActionEditor = std::function<int(CAction& action, ActionEditUse use, double* percentage)>;
// The catalogue's editor (CAction::EditSettings) with the arguments each use passes.
int EditQuestionAction(CAction& action, ActionEditUse use, double* percentage);

// The course file of the document, which the actions the pages edit play their media from.
CPmtFile* CourseContainerOf(CKestrinDoc* document);

// "Feedback Actions" and "Retry Message" (template 165).
class QuestFeedbackPage {
public:
    // With 0: the actions' names into the texts; the window then loads its controls.
    void Refresh(int fromControls);
    // "Config&ure" of the first (1) or second (2) feedback action; the editor's result is ignored.
    void Configure(int which);

    CKestrinDoc* m_pDocument = nullptr;
    CourseView* m_pView = nullptr;
    CAction m_feedback1;
    CAction m_feedback2;
    std::string m_strFeedback1;
    std::string m_strFeedback2;
    std::string m_strRetryMessage;
    QuestionActionEditor m_editAction = EditQuestionAction;
};

// "Page to jump to after answering" (template 168).
class QuestJumpPage {
public:
    void Refresh(int fromControls);
    void Configure();

    CKestrinDoc* m_pDocument = nullptr;
    CourseView* m_pView = nullptr;
    CAction m_jump;
    std::string m_strJump;
    // The second read-only edit, bound to a text that stays empty.
    std::string m_strJump2;
    QuestionActionEditor m_editAction = EditQuestionAction;
};

// The report name (template 171).
class QuestReportPage {
public:
    QuestReportPage();

    // Fills the category list from the document and puts the placeholder into the name.
    void Init();
    // "Edit Categories": message 101001.
    void EditCategories();
    const ControlStates& Controls() const { return m_controls; }

    CKestrinDoc* m_pDocument = nullptr;
    std::string m_strName;
    int m_nCategory = 0;
    int m_nPage = -1;
    int m_nNumber = -1;
    std::string m_szPlaceholder;
    // The report groups the category list offers; an item's data is its index.
    std::vector<std::string> m_categories;

private:
    ControlStates m_controls;
};

constexpr int kMaxReportNameLength = 80;

// Answer type, points and retries (template 163).
class QuestScoringPage {
public:
    QuestScoringPage();

    // The enabling rules, then the hidden retry controls and the locked Hide OK option.
    void Init();
    void EnableControls();
    // "This answer is &incorrect" (0), "...&correct answer" (1), "No Score, this is a link" (2):
    // the default points of the choice into the points edit, then the editor is notified.
    void ChooseAnswerType(int type);
    // Typing in the points edit; leaving it after typing notifies the editor.
    void OnPointsTyped() { m_bPointsChanged = 1; }
    void OnPointsLostFocus();
    // "&Randomize" does nothing.
    void OnRandomize() {}
    const ControlStates& Controls() const { return m_controls; }
    ControlStates& Controls() { return m_controls; }
    // The answer the editor's current row shows.
    void SetAnswerIndex(int index) { m_nAnswerIndex = index; }
    int GetAnswerIndex() const { return m_nAnswerIndex; }

    CKestrinDoc* m_pDocument = nullptr;
    CAnswerData m_answer;
    int m_nRetryType = 0;
    int m_nRetries = 0;
    int m_bSurvey = 0;
    int m_bRandomize = 0;
    int m_bHideOk = 0;
    int m_bTrackScore = 0;
    int m_nCharLimit = 0;
    int m_nEdition = 1;
    int m_nQuestionType = -1;
    int m_bTypedAnswer = 0;
    int m_bShowRetries = 1;
    int m_bLockHideOk = 0;
    int m_nNotifyId = 0;
    // The editor's handler of the notification (the window posts it).
    std::function<void(int commandId)> m_notify;
    int m_bPointsChanged = 0;

private:
    void Notify();

    ControlStates m_controls;
    int m_nAnswerIndex = 0;
};

constexpr int kMaxCharLimit = 65535;

// Answer parsing, border, styles, font and colours (template 291).
class QuestWindowPage {
public:
    QuestWindowPage();

    // The enabling rules and the colour state, before the controls are loaded.
    void Init();
    // "Use &Custom Font" changed (the member already read from the control).
    void OnUseCustomFont();
    // "&Browse" confirmed with a font and its colour.
    void ChooseFont(const LOGFONT& font, COLORREF textColor);
    // "&Select" confirmed with a colour.
    void ChooseBackColor(COLORREF color);
    // "Use System Color" changed (the member already read from the control).
    void OnUseSystemColor();
    const ControlStates& Controls() const { return m_controls; }
    ControlStates& Controls() { return m_controls; }

    CKestrinDoc* m_pDocument = nullptr;
    int m_nParsing = 0;
    int m_nBorder = 0;
    int m_bHidden = 0;
    int m_bMaskedInput = 0;
    int m_bRevealUserAnswer = 0;
    int m_bBlackLinesOnly = 0;
    int m_bTransparentBkg = 0;
    int m_bUseCustomFont = 0;
    CFontSpec m_font;
    COLORREF m_crText = 0;
    COLORREF m_crBack = static_cast<COLORREF>(-1);
    int m_bUseSystemColor = 0;
    int m_bDockable = 1;
    int m_bTitleBar = 1;
    std::string m_strWindowText = "N/A";
    int m_bTypedAnswer = 0;
    int m_bAllowHidden = 1;
    int m_bAllowReveal = 0;
    int m_bAllowBlackLines = 0;
    int m_bAllowParsing = 1;
    int m_bAllowSystemColor = 1;

private:
    void EnableFontControls();

    ControlStates m_controls;
};

constexpr int kMaxWindowTextLength = 32;

// The score-dependent actions (template 427): up to 24 rows, kept in descending order of their
// percentage.
class QuestAdvancedPage {
public:
    QuestAdvancedPage();

    void SetRows(const std::array<CAdvancedActionData, kMaxAdvancedRows>& rows) { m_rows = rows; }
    // Initialisation: the list shows the first feedback actions.
    void Init();
    // "Feedback 1" (0), "Feedback 2" (1), "Jump" (2).
    void ShowAction(int kind) { m_nShownAction = kind; }
    // The list's lines for the shown action: the percentage as "%f" and the action's name.
    std::vector<std::array<std::string, 2>> ListLines() const;
    // "New": 89010 on a 25th row; else a row from the edited action unless the editor cancels.
    void New();
    // "Edit" of the selected line (-1: none).
    void Edit(int selected);
    // "Delete" of the selected line (-1: none); no confirmation.
    void Delete(int selected);
    void SortRows();

    CourseView* m_pView = nullptr;
    CKestrinDoc* m_pDocument = nullptr;
    int m_nRows = 0;
    std::array<CAdvancedActionData, kMaxAdvancedRows> m_rows;
    int m_nShownAction = -1;
    QuestionActionEditor m_editAction = EditQuestionAction;

private:
    CAction& Slot(CAdvancedActionData& row, int kind);
    void GiveContext(CAction& action) const;
};

// "Percentage\Action" split at "\".
constexpr const char* kAdvancedHeader = "Percentage\\Action";
