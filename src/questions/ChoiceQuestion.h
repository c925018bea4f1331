// The questions whose answers are buttons: the multiple-choice family (multiple choice,
// true/false, ordered, multiple multiple choice; host types 0, 5, 4, 6) and the radio-button
// question (host type 16). The buttons are laid out in a grid over the question window,
// labelled with the answers (optionally shuffled), and a press answers. Feedback and jump
// actions of the chosen answer and the score-dependent actions run one at a time from the
// question's two timers, only while no other action runs.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "questions/ButtonGrid.h"
#include "questions/QuestionData.h"
#include "questions/QuestionPropertyPage.h"

class CFile;
class CTrackingButton;

// The edition flag's editor of a choice or radio question, installed by the ui library. Answers
// IDOK when it changed the definition (and its rows); the view gives the actions their context.
using ChoiceQuestionEditor =
    std::function<int(CChoiceQuestionData& data, int startAnswer, CourseView* view, int* deleteQuestion)>;
void SetChoiceQuestionEditor(ChoiceQuestionEditor editor);
const ChoiceQuestionEditor& GetChoiceQuestionEditor();

// 1 + 2 + ... + n, 0 for n below 1; in 64 bits, which hold it for every int.
long long SumOneToN(int n);

class CButtonQuestion : public CQuestionPropertyPage {
public:
    CButtonQuestion(CPageObjectWindow* host, UINT templateId, const char* chunkName, int firstRadioId);
    ~CButtonQuestion() override;

    void MoveQuestion(const RECT& rect, BOOL repaint) override;
    std::string GetQuestionId() const override { return m_data.GetIdString(); }
    std::string GetQuestionName() const override { return m_data.questionName; }
    BOOL UpdateScore() override
    {
        m_bReopened = 0;
        CQuestionPropertyPage::UpdateScore();
        return FALSE;
    }
    int GetAnswerCount() const override { return m_data.UsedAnswers(); }
    std::string GetAnswerLabel(int answer, int selector) const override;
    void SelectAnswer(const std::string& answerId) override;
    // Whether the button showing the answer of the id text is enabled; FALSE, with a message,
    // when no answer has that id.
    BOOL IsAnswerEnabled(const std::string& answerId) const;
    int CheckMediaSize() override;
    void RenewIds(int newGuid) override { m_data.RenewIds(newGuid); }
    void ConvertLegacyJumps() override;
    void UpdateDataChunk(int direction) override;

    // The exported page (ChoiceQuestionHtml.cpp): the name the page's score library keeps the
    // question under, the call that answers an answer by its id, and the statements that
    // disable the question and call its feedback.
    std::string GetScriptName() const;
    BOOL GetHtmlScore(std::string* id, int* possiblePoints) const override;
    BOOL IsScoreTracked() const override { return m_data.trackScore == 1 ? TRUE : FALSE; }
    std::string GetAnswerScriptCall(const std::string& prefix, const std::string& answerId) const override;
    void WriteDisableScript(CFile* file, const std::string& prefix) override;
    void WriteFeedbackScript(CFile* file, const std::string& prefix, const std::string& text) override;

    // The button at a position, or null.
    CTrackingButton* GetButton(int position) const;
    int GetAnswerAt(int position) const { return m_answerOrder[static_cast<size_t>(position)]; }
    int FindAnswerPosition(int answer) const;
    // The edition flag's press on an answer: the editor opens at that answer, and the question
    // takes what the author confirmed.
    void EditAnswer(int answer);
    int GetPendingAnswer() const { return m_pendingAnswer; }
    int GetAdvancedRow() const { return m_advancedRow; }
    void ShuffleAnswerOrder(int count);

    CChoiceQuestionData m_data;
    CButtonGrid m_grid;

protected:
    void OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    // A media window's end notice: the pending answer's running action checks its media.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void CheckPendingMediaFinished();

    // A press on the button at a position (BN_CLICKED); OK is position -1.
    virtual void OnButton(int position) = 0;
    // Every action of the pending answer has run: what the kind does next.
    virtual void OnAnswerActionsDone() = 0;
    // Timer 1 with nothing pending and the final actions done.
    virtual void OnFinalActionsDone() {}

    void SetButtonTexts();
    void ApplyButtonColors();
    void ApplyButtonFont(BOOL reset);
    void LayOut();
    void StopFeedback();
    int RunAdvancedActions();
    int SyncResult();
    // The single-answer rules of multiple choice, true/false and the radio question.
    void AnswerSingle(int answer);
    void EnableAllButtons(BOOL enable);
    void HighlightChosenAnswer(BOOL on);
    // A button's rectangle in the host window's client coordinates.
    RECT ButtonRectInHost(int position) const;
    // How many answers conclude the question: 1, all of an ordered question's, the correct ones
    // of a multiple multiple choice question.
    int NeededAnswers() const;
    void WritePlacementScript(CFile* file, const std::vector<POINT>& places, const std::vector<std::string>& layers,
                              const char* xArray, const char* yArray, const char* loopEnd);
    // Reopens the question after its actions ran outside a test: the result's attempt is
    // cleared here, the tracker keeps the learner's last answer.
    void ReopenAfterActions(BOOL shuffle);
    // Leaving the page writes the result to the tracker, unless it was only cleared for another
    // answer since the last one was recorded: the tracker keeps that answer.
    void UpdateScoreOnLeaving();
    int m_bRadio = 0;
    // The result was cleared to take another answer and none has been recorded since.
    int m_bReopened = 0;
    std::array<int, kMaxChoiceAnswers> m_answerOrder{};
    std::array<int, kMaxChoiceAnswers> m_buttonIds{};
    std::array<std::unique_ptr<CTrackingButton>, kMaxChoiceAnswers> m_buttons;
    std::unique_ptr<CTrackingButton> m_pOkButton;
    int m_pendingAnswer = -1;
    int m_bFinalDue = 0;
    int m_advancedRow = -1;
};

class CChoiceQuestion : public CButtonQuestion {
public:
    CChoiceQuestion(CPageObjectWindow* host, int subtype);
    ~CChoiceQuestion() override;

    BOOL IsHidden() const override { return m_data.hidden != 0 ? TRUE : FALSE; }
    void ResetQuestion() override;
    void ResetAnswerState(BOOL shuffle);
    // A press as the learner makes it: position flag 1 takes the index as a button position.
    void OnAnswer(int index, int byPosition);
    int GetSubtype() const { return m_data.type; }
    void WriteHtml(CFile* file, const std::string& prefix, int x, int y, int zIndex) override;
    void WriteScoreScript(CFile* file, const std::string& prefix) override;
    void WriteResetScript(CFile* file, const std::string& prefix) override;
    int GetPressed() const { return m_nPressed; }

protected:
    void OnButton(int position) override { OnAnswer(position, 1); }
    void OnAnswerActionsDone() override;
    void OnFinalActionsDone() override;

private:
    int IsCorrectPress(int answer);
    int CountCorrectAnswers();
    void AppendAnswerLetter(int answer);
    void ClearPendingAnswer();
    void DisableIfTestRunning();

    int m_nPressed = 0;
    int m_points = 0;
    int m_needed = -1;
    int m_nWaitMessages = 0;
};

class CRadioQuestion : public CButtonQuestion {
public:
    explicit CRadioQuestion(CPageObjectWindow* host);
    ~CRadioQuestion() override;

    void ResetQuestion() override;
    void OnRadioClicked(int position, int byPosition);
    void OnOK();
    void OnAnswer(int index, int byPosition);
    int GetOkPosition() const { return m_nOkPosition; }
    void WriteHtml(CFile* file, const std::string& prefix, int x, int y, int zIndex) override;
    void WriteScoreScript(CFile* file, const std::string& prefix) override;
    void WriteResetScript(CFile* file, const std::string& prefix) override;

protected:
    void OnInitDialog() override;
    void OnButton(int position) override;
    void OnAnswerActionsDone() override;
    void CheckPendingMediaFinished() override;

private:
    void ResetButtons(BOOL shuffle);
    void ClearSelection();

    int m_nOkPosition = -1;
    int m_nOkFlag = 0;
};
