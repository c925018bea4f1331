// The "List Question" dialog (template 170) without its window: two sample rows and the scoring,
// feedback, jump and report pages. Nothing is passed back; no question kind of this program
// opens it.
#pragma once

#include "questions/dialogs/EditorList.h"
#include "questions/dialogs/MultipleChoiceModel.h"
#include "questions/dialogs/QuestionPages.h"

class CKestrinDoc;

class ListQuestionModel {
public:
    void Init();
    void OnOK();

    CKestrinDoc* m_pDoc = nullptr;
    QuestScoringPage m_scoring;
    QuestFeedbackPage m_feedback;
    QuestJumpPage m_jump;
    QuestReportPage m_report;
    EditorList m_list;
    PageExchange m_exchange;
};

// The tab strip's keyboard filter: Ctrl+Tab picks the next tab, Ctrl+Shift+Tab the previous one
// (cyclically over the count), and Enter and Escape are swallowed. Answers whether the key was
// consumed and, for a tab key, the tab to click.
struct TabKeyResult {
    bool consumed = false;
    int tabToClick = -1;
};
TabKeyResult FilterTabKey(int virtualKey, bool ctrl, bool shift, int currentTab, int tabCount);

namespace listid {
constexpr int kDesign = 1132;
constexpr int kAnswerList = 819;
constexpr int kTab = 829;
constexpr int kEdit = 895;
constexpr int kInsert = 110;
constexpr int kDelete = 872;
} // namespace listid
