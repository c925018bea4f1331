// The windows of the question editors' tab pages: each binds its template's controls to the
// members of its page model (questions/dialogs/QuestionPages.h), shows which controls the model
// enables, and hands the author's clicks to it.
#pragma once

#include <wx/listctrl.h>

#include "app/ui/AppPropertySheet.h"
#include "questions/dialogs/EditorList.h"
#include "questions/dialogs/QuestionPages.h"

class wxBookCtrlBase;

// Enables and shows the parent's controls as the model says.
void ApplyControlStates(wxWindow* parent, const ControlStates& states);
// Makes the list show the model's rows and selection; an in-place edit the model asks for starts.
void ShowEditorList(wxListCtrl* list, EditorList& model);

class CPageQuestFeedback : public CAppPropertyPage {
public:
    explicit CPageQuestFeedback(QuestFeedbackPage& model);
    BOOL OnInitDialog() override;
    // With 0 the controls show the members (the action names refreshed first); with 1 the
    // members are read back.
    void Refresh(int fromControls);

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    QuestFeedbackPage& m_model;
};

class CPageQuestJump : public CAppPropertyPage {
public:
    explicit CPageQuestJump(QuestJumpPage& model);
    BOOL OnInitDialog() override;
    void Refresh(int fromControls);

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    QuestJumpPage& m_model;
};

class CPageQuestReport : public CAppPropertyPage {
public:
    explicit CPageQuestReport(QuestReportPage& model);
    BOOL OnInitDialog() override;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    QuestReportPage& m_model;
};

class CPageQuestScoring : public CAppPropertyPage {
public:
    explicit CPageQuestScoring(QuestScoringPage& model);
    BOOL OnInitDialog() override;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnAnswerType(int type);

    QuestScoringPage& m_model;
};

class CPageQuestWindow : public CAppPropertyPage {
public:
    explicit CPageQuestWindow(QuestWindowPage& model);
    BOOL OnInitDialog() override;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void ShowSample();
    void ShowColorButton();
    void OnBrowse();
    void OnSelectColor();

    QuestWindowPage& m_model;
};

class CPageQuestAdvanced : public CAppPropertyPage {
public:
    explicit CPageQuestAdvanced(QuestAdvancedPage& model);
    BOOL OnInitDialog() override;
    void FillList();

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    int SelectedLine() const;

    QuestAdvancedPage& m_model;
};

// Makes a page's window on a tab strip, initialises it and gives it its tab.
void AddQuestionPage(wxBookCtrlBase* tabs, CAppPropertyPage& page, const std::string& caption);
