// The matching question (host type 8, chunk "MATCH"): question items in a left column and answer
// items, in a random order, in a right column. The learner pairs them by clicking a left button
// and then a right one; a line joins each pair and a square beside each left button shows
// whether its item is unpaired, paired or selected. Once every left item has a partner the
// question evaluates itself: the lines show right and wrong pairs, every button is disabled and
// the points of the right pairs are scored as one attempt.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "questions/ButtonGrid.h"
#include "questions/MatchControls.h"
#include "questions/QuestionData.h"
#include "questions/QuestionPropertyPage.h"

class CTrackingButton;
class CTextLine;

// The edition flag's editor of a matching question (the "Matching Question Edit" dialog), given a
// copy of the definition and the item limit; IDOK when the definition changed. deleteQuestion
// says the author deleted the question.
using MatchingQuestionEditor =
    std::function<int(CMatchingQuestionData& data, CourseView* view, int itemLimit, int* deleteQuestion)>;
void SetMatchingQuestionEditor(MatchingQuestionEditor editor);
const MatchingQuestionEditor& GetMatchingQuestionEditor();

// The control ids of the template's columns and indicators by display position.
extern const int kMatchLeftIds[kMaxMatchingPairs];
extern const int kMatchRightIds[kMaxMatchingPairs];
extern const int kMatchIndicatorIds[kMaxMatchingPairs];
constexpr UINT kMatchLinesId = 1005;

class CMatchingQuestion : public CQuestionPropertyPage {
public:
    explicit CMatchingQuestion(CPageObjectWindow* host);
    ~CMatchingQuestion() override;

    // ---- the question interface
    void MoveQuestion(const RECT& rect, BOOL repaint) override;
    int CheckMediaSize() override;
    void WriteScoreScript(CFile* file, const std::string& scriptName) override;
    void WriteResetScript(CFile* file, const std::string& scriptName) override;
    BOOL CanReset() const override { return TRUE; }
    void UpdateDataChunk(int direction) override;
    int GetAnswerCount() const override { return m_data.pairCount; }
    std::string GetQuestionId() const override { return m_data.GetIdString(); }
    std::string GetQuestionName() const override { return m_data.questionName; }
    std::string GetAnswerLabel(int answer, int selector) const override { return {}; }
    std::string GetAnswerScriptCall(const std::string& question, const std::string& answer) const override
    {
        return {};
    }
    void SelectAnswer(const std::string& answerId) override {}
    void RenewIds(int newGuid) override { m_data.RenewIds(newGuid); }
    void ResetQuestion() override;

    // ---- the learner's side
    CTrackingButton* GetLeftButton(int position) const;
    CTrackingButton* GetRightButton(int position) const;
    void GetPairInfo(int position, int& correctPosition, int& pairedPosition, int& locked, int& correct) const;
    int FindLeftPosition(int item) const;
    int FindRightPosition(int item) const;
    // A click on a button of a display position, as the command routing makes it.
    void OnLeftButton(int position);
    void OnRightButton(int position);
    void SelectLeft(int position);
    void SelectRight(int position);
    void EditQuestion();

    int GetLeftItemAt(int position) const { return m_leftOrder[Slot(position)]; }
    int GetRightItemAt(int position) const { return m_rightOrder[Slot(position)]; }
    int GetPartner(int item) const { return m_partner[Slot(item)]; }
    int IsLocked(int item) const { return m_locked[Slot(item)]; }
    int GetSelectedLeft() const { return m_nSelectedLeft; }
    int IsAllPaired() const { return m_bAllPaired; }
    int GetEarnedPoints() const;
    std::string BuildValueText() const;
    CBlinkIndicator& GetIndicator(int position) { return m_indicators[Slot(position)]; }
    CMatchLines& GetLines() { return m_lines; }
    int GetPendingFeedback() const { return m_nPendingFeedback; }

    // ---- the feedback machinery: built whole, though no answer of a matching question starts
    // it in this program.
    void StartFeedbackTimer(int item);
    void StopFinishedFeedback();
    void ClearFeedbackFlags();
    int CountUnlockedPairs() const;
    // The script id of exported pages: the GUID, the book index and the page index.
    std::string GetScriptElementId() const;

    CMatchingQuestionData m_data;
    CButtonGrid m_grid;

protected:
    void OnInitDialog() override;
    RECT TemplateRect() const override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnContextMenu(platform::Window* window, POINT screenPoint) override {}

private:
    static size_t Slot(int index) { return static_cast<size_t>(index >= 0 && index < kMaxMatchingPairs ? index : 0); }
    void EnsureOnePair();
    void ApplyFont(BOOL force);
    void ShuffleColumns();
    void FillButtonTexts();
    void LayOutButtons();
    void LayoutRows();
    void ApplyLineColors();
    void SyncResult();
    void CheckAnswer();
    void OnPairChecked(int item, int partner, int correct) {}
    void DisableIfTestRunning() { CloseIfTestRunning(); }
    void RunDueFeedback();

    std::array<std::unique_ptr<CTrackingButton>, kMaxMatchingPairs> m_rightButtons;
    std::array<std::unique_ptr<CTrackingButton>, kMaxMatchingPairs> m_leftButtons;
    // The statics of the template until the indicators and the lines take their places.
    std::vector<std::unique_ptr<platform::Window>> m_statics;
    // Where the template puts each button: rows the grid does not take stay there.
    std::array<RECT, kMaxMatchingPairs> m_leftTemplate{};
    std::array<RECT, kMaxMatchingPairs> m_rightTemplate{};
    UINT_PTR m_feedbackTimer = 0;
    int m_nFeedbackDepth = 0;
    int m_nPendingFeedback = -1;
    int m_bAllPaired = 0;
    std::array<CBlinkIndicator, kMaxMatchingPairs> m_indicators;
    CMatchLines m_lines;
    std::array<int, kMaxMatchingPairs> m_partner{};
    std::array<int, kMaxMatchingPairs> m_locked{};
    std::array<int, kMaxMatchingPairs> m_leftOrder{};
    std::array<int, kMaxMatchingPairs> m_rightOrder{};
    int m_nSelectedLeft = -1;
};
