// The choice question editor (template 174) without its window: the answers of a multiple-choice
// family or radio question in a list, the number of button columns and six pages (scoring,
// feedback, jump, report, style, score-dependent actions). It works on copies of the definition
// and its rows; the caller takes them back only when the author confirmed.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "questions/QuestionData.h"
#include "questions/dialogs/EditorList.h"
#include "questions/dialogs/QuestionPages.h"

class CKestrinDoc;
class CourseView;

// The pages of the question editors, by tab.
enum class EditorPage { Scoring, Feedback, Jump, Report, Style, Advanced };

// The window's side of a page's data exchange: save (true) reads its controls into the page's
// members, else the controls are loaded from them. Without a window nothing happens.
using PageExchange = std::function<void(EditorPage page, bool save)>;

class MultipleChoiceModel {
public:
    MultipleChoiceModel();

    // What the caller hands in before the dialog runs, and takes back after IDOK.
    void SetQuestion(const CChoiceQuestionData& data, int startAnswer);
    void TakeBack(CChoiceQuestionData& data) const;

    // The caption by the question's kind and whether "&Add" and "&Delete" are offered.
    std::string Caption() const;
    bool OffersAddAndDelete() const { return m_data.type != 1; }

    // The dialog's initialisation: pages filled, list filled, current row selected.
    void Init();
    void FillList();
    // A click on the list (the list's selection already set).
    void OnSelectAnswer();
    // Command 1029 from the scoring page.
    void OnModified();
    // "&Edit": the row whose in-place edit starts, or -1 after "Nothing selected.".
    int OnEditAnswer();
    // The end of an in-place edit of the first column; a null text is a cancelled edit.
    void OnEndLabelEdit(int row, const std::string* text);
    // "&Add": the new row, whose in-place edit starts, or -1 when refused.
    int OnAddAnswer();
    void OnDeleteAnswer();
    // "Delete" (the question): true when confirmed, and the dialog then ends as cancelled.
    bool OnDeleteQuestion();
    // OK: every page back into the copies.
    void OnOK();

    // The columns combo: items "1" to "24"; the index of the selected one.
    int m_nColumnsIndex = 0;

    int m_nStartAnswer = 0;
    int m_nCurAnswer = 0;
    int m_bDeleteQuestion = 0;
    CChoiceQuestionData m_data;
    int m_nAdvancedCount = 0;
    std::array<CAdvancedActionData, kMaxAdvancedRows> m_advanced;
    CKestrinDoc* m_pDoc = nullptr;
    CourseView* m_pView = nullptr;

    QuestScoringPage m_scoring;
    QuestFeedbackPage m_feedback;
    QuestJumpPage m_jump;
    QuestReportPage m_report;
    QuestWindowPage m_style;
    QuestAdvancedPage m_advancedPage;

    EditorList m_list;
    PageExchange m_exchange;
    // The window posts the scoring page's notification; without one it is handled at once.
    std::function<void()> m_postModified;

private:
    std::vector<std::string> RowCells(int answer, bool withText) const;
    void StoreCurrent();
    void LoadCurrent();
    void Exchange(EditorPage page, bool save);
};

// Command ids of template 174.
namespace choiceid {
constexpr int kAnswerList = 819;
constexpr int kColumns = 866;
constexpr int kTab = 829;
constexpr int kAdd = 1070;
constexpr int kEdit = 895;
constexpr int kDelete = 1071;
constexpr int kDeleteQuestion = 1074;
constexpr int kModified = 1029;
constexpr int kListChunk = 1011;
constexpr int kDumpChunk = 1009;
constexpr int kButtons = 868;
} // namespace choiceid
