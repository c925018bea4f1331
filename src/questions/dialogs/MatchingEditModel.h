// The matching question editor "Matching Question Edit" (template 131) without its window: the
// pairs in a list with their question text, answer text and points, and the scoring, report and
// style pages. The pages always show the pair m_nCurPair names: every change of the current row
// (a click, the keyboard, "Edit...", "Add...", "&Delete Item") first stores the pages into the
// pair they show and then loads them from the new one, and a pair that Add or Delete moves to
// another slot takes m_nCurPair with it. Also the two small pair dialogs' models.
#pragma once

#include <functional>
#include <string>

#include "questions/QuestionData.h"
#include "questions/dialogs/EditorList.h"
#include "questions/dialogs/MultipleChoiceModel.h"
#include "questions/dialogs/QuestionPages.h"

class CKestrinDoc;
class CourseView;

// "Pair Edit": the question and answer texts in, and back after IDOK.
using PairEditor = std::function<int(std::string& question, std::string& answer)>;

class MatchingEditModel {
public:
    void SetQuestion(const CMatchingQuestionData& data) { m_data = data; }
    void TakeBack(CMatchingQuestionData& data) const { data = m_data; }

    void Init();
    int PairCount() const { return m_data.UsedPairs(); }
    // Whether the buttons are enabled.
    bool CanAdd() const { return m_bAddEnabled; }
    bool CanEdit() const { return m_bEditEnabled; }
    bool CanDelete() const { return m_bDeleteEnabled; }

    // A new selection of the list (click or keyboard; the list's selection already set).
    void OnSelectPair();
    void OnAddPair();
    void OnEditPair();
    void OnDeletePair();
    // "Delete" (the question): true when confirmed; the dialog then ends as cancelled.
    bool OnDeleteQuestion();
    void OnOK();

    CMatchingQuestionData m_data;
    CKestrinDoc* m_pDoc = nullptr;
    CourseView* m_pView = nullptr;
    int m_bDeleteQuestion = 0;
    int m_nCurPair = 0;
    int m_nMaxItems = kMaxMatchingPairs;

    QuestScoringPage m_scoring;
    // Built and filled, but shown on no tab.
    QuestFeedbackPage m_feedback;
    QuestJumpPage m_jump;
    QuestReportPage m_report;
    QuestWindowPage m_style;

    EditorList m_list;
    PageExchange m_exchange;
    PairEditor m_editPair;

private:
    int MaxPairs() const { return m_nMaxItems / 2; }
    void StoreCurrent();
    void LoadCurrent();
    // Stores the pages, makes the row current and loads them from it.
    void MakeCurrent(int row);
    void UpdateButtons();
    void Exchange(EditorPage page, bool save);

    bool m_bAddEnabled = true;
    bool m_bEditEnabled = true;
    bool m_bDeleteEnabled = true;
};

// "Image Pair Edit": the dragable and the target image; a chosen file must exist.
class ImagePairModel {
public:
    // Browses for the dragable (0) or target (1) image through the chooser (IDOK with a name).
    void Browse(int which, const std::function<int(std::string& path)>& chooser);

    std::string m_strDragable;
    std::string m_strTarget;
};

namespace matchid {
constexpr int kPairList = 1008;
constexpr int kAdd = 1009;
constexpr int kEdit = 1010;
constexpr int kDeleteItem = 1011;
constexpr int kTab = 829;
constexpr int kDeleteQuestion = 112;
constexpr int kPairQuestion = 1012;
constexpr int kPairAnswer = 1013;
constexpr int kDragableName = 2357;
constexpr int kTargetName = 2358;
constexpr int kBrowseDragable = 2327;
constexpr int kBrowseTarget = 2328;
} // namespace matchid
