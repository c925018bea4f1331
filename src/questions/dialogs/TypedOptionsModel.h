// The twin options dialogs of the typed-answer questions, "Essay Options" (417) and "Fill in the
// Blank Options" (157), without their windows: the possible answers with their points (row 0 the
// default incorrect answer, which keeps its text and cannot be deleted) and five pages for the
// current answer's scoring, feedback and jump and the question's report name and style.
#pragma once

#include <string>

#include "questions/QuestionData.h"
#include "questions/dialogs/EditorList.h"
#include "questions/dialogs/MultipleChoiceModel.h"
#include "questions/dialogs/QuestionPages.h"

class CKestrinDoc;
class CourseView;

class TypedOptionsModel {
public:
    explicit TypedOptionsModel(bool essay) : m_bEssay(essay) {}

    // The fill-in definition, or with the essay flag the essay's (a CEssayQuestionData).
    void SetQuestion(const CFillInQuestionData& data);
    void TakeBack(CFillInQuestionData& data) const;

    bool IsEssay() const { return m_bEssay; }
    std::string Caption() const { return m_bEssay ? "Essay Options" : "Fill in the Blank Options"; }

    void Init();
    void FillList();
    int ListedAnswers() const { return m_nListed; }
    // A click on the list (the list's selection already set).
    void OnSelectRow();
    // Command 1029 from the scoring page.
    void OnModified() { StoreCurrent(); }
    // "&Add": the new row, whose in-place edit starts, or -1 when refused.
    int OnAdd();
    // "&Edit": the row whose in-place edit starts, or -1 after "Nothing selected.".
    int OnEdit();
    // The start of an in-place edit: false refuses it (row 0).
    bool OnBeginLabelEdit(int row);
    // Its end; a null text is a cancelled edit.
    void OnEndLabelEdit(int row, const std::string* text);
    void OnDeleteItem();
    // "Delete" (the question): true when confirmed; the dialog then ends as cancelled.
    bool OnDeleteQuestion();
    void OnOK();

    int m_nCurRow = 0;
    CKestrinDoc* m_pDoc = nullptr;
    CourseView* m_pView = nullptr;
    CEssayQuestionData m_data;
    int m_bDeleteQuestion = 0;
    std::string m_strSavedText;

    QuestScoringPage m_scoring;
    QuestFeedbackPage m_feedback;
    QuestJumpPage m_jump;
    QuestReportPage m_report;
    QuestWindowPage m_style;

    EditorList m_list;
    PageExchange m_exchange;
    std::function<void()> m_postModified;

private:
    std::vector<std::string> RowCells(int answer) const;
    void StoreCurrent();
    void LoadCurrent();
    void Exchange(EditorPage page, bool save);
    const char* QuestionKey() const { return m_bEssay ? "EssayQuestionDelete" : "FibQuestionDelete"; }
    const char* ItemKey() const { return m_bEssay ? "EssayItemDelete" : "FibItemDelete"; }

    bool m_bEssay;
    int m_nListed = 0;
};

namespace typedid {
constexpr int kAnswerList = 857;
constexpr int kAdd = 1102;
constexpr int kEdit = 895;
constexpr int kDeleteItem = 1071;
constexpr int kModified = 1072;
constexpr int kTab = 829;
constexpr int kDeleteQuestion = 1074;
} // namespace typedid

// The longest text an in-place edit keeps when it starts.
constexpr size_t kMaxSavedAnswerText = 255;
