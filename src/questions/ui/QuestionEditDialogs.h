// The question editors' windows: the choice question editor, the matching question editor with
// its pair dialogs, the essay and fill-in options dialogs and the list question dialog. Each is a
// thin window over its model (questions/dialogs), which keeps the lists, the current answer and
// the refusals; the window mirrors the model after every step.
#pragma once

#include <memory>

#include "app/ui/AppDialog.h"
#include "questions/dialogs/ListQuestionModel.h"
#include "questions/dialogs/MatchingEditModel.h"
#include "questions/dialogs/MultipleChoiceModel.h"
#include "questions/dialogs/TypedOptionsModel.h"
#include "questions/ui/QuestionPagesUi.h"

class CAppListCtrl;
class wxNotebook;
class wxListEvent;

// Used for one modal run: load the model through Model(), call DoModal, then read the model while
// the dialog object still exists.
class CMultipleChoiceDlg : public CAppDialog {
public:
    explicit CMultipleChoiceDlg(wxWindow* parent);
    ~CMultipleChoiceDlg() override;

    MultipleChoiceModel& Model() { return m_model; }
    // Null until CreateControls has run; the same holds for GetList.
    wxNotebook* GetTabs() const { return m_pTabs; }
    CAppListCtrl* GetList() const { return m_pList; }

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ShowList();
    // Called by the model, not by the window, when it wants a page's controls read or refreshed.
    void Exchange(EditorPage page, bool save);
    void OnListSelected(wxListEvent& event);
    void OnEndLabelEdit(wxListEvent& event);

    // Declared before the pages, and so destroyed after them; they are built on its parts and must
    // not outlast it.
    MultipleChoiceModel m_model;
    // Not owned: the list and the notebook are child windows that the dialog destroys.
    CAppListCtrl* m_pList = nullptr;
    wxNotebook* m_pTabs = nullptr;
    // The pages are null until OnInitDialog has run the model's Init, so code using them has to
    // allow for that, as ExchangePage does.
    std::unique_ptr<CPageQuestScoring> m_pPageScoring;
    std::unique_ptr<CPageQuestFeedback> m_pPageFeedback;
    std::unique_ptr<CPageQuestJump> m_pPageJump;
    std::unique_ptr<CPageQuestReport> m_pPageReport;
    std::unique_ptr<CPageQuestWindow> m_pPageStyle;
    std::unique_ptr<CPageQuestAdvanced> m_pPageAdvanced;
    // True only while ShowList fills the list; selection events are ignored during that time.
    bool m_bShowing = false;
};

// The two strings are the whole interface: set them before DoModal and read them after IDOK.
class CPairEditDlg : public CAppDialog {
public:
    explicit CPairEditDlg(wxWindow* parent);

    std::string m_strQuestion;
    std::string m_strAnswer;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// Lets the user pick the two images of a pair; the names live in the model, and the dialog only
// displays them.
class CImagePairDlg : public CAppDialog {
public:
    explicit CImagePairDlg(wxWindow* parent);

    ImagePairModel& Model() { return m_model; }

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    // Takes 0 for the dragable image and 1 for the target, and passes the number on to the model.
    void OnBrowse(int which);

    ImagePairModel m_model;
};

// Has three of the six pages: Scoring, Report and Style. Pairs are edited in a nested
// CPairEditDlg, which the model opens through a callback.
class CMatchingEditDlg : public CAppDialog {
public:
    explicit CMatchingEditDlg(wxWindow* parent);
    ~CMatchingEditDlg() override;

    MatchingEditModel& Model() { return m_model; }
    wxNotebook* GetTabs() const { return m_pTabs; }
    CAppListCtrl* GetList() const { return m_pList; }

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // Besides redrawing the list, this sets which of Add, Edit and Delete Item are enabled, so it
    // must follow every change to the pairs.
    void ShowList();
    void Exchange(EditorPage page, bool save);

    MatchingEditModel m_model;
    CAppListCtrl* m_pList = nullptr;
    wxNotebook* m_pTabs = nullptr;
    std::unique_ptr<CPageQuestScoring> m_pPageScoring;
    std::unique_ptr<CPageQuestReport> m_pPageReport;
    std::unique_ptr<CPageQuestWindow> m_pPageStyle;
    bool m_bShowing = false;
};

// "Essay Options" (417) and "Fill in the Blank Options" (157).
class CTypedOptionsDlg : public CAppDialog {
public:
    // The flag is fixed for the dialog's life, as it chooses both the dialog number and the
    // model's mode.
    CTypedOptionsDlg(bool essay, wxWindow* parent);
    ~CTypedOptionsDlg() override;

    TypedOptionsModel& Model() { return m_model; }
    wxNotebook* GetTabs() const { return m_pTabs; }
    CAppListCtrl* GetList() const { return m_pList; }

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ShowList();
    void Exchange(EditorPage page, bool save);

    TypedOptionsModel m_model;
    CAppListCtrl* m_pList = nullptr;
    wxNotebook* m_pTabs = nullptr;
    std::unique_ptr<CPageQuestScoring> m_pPageScoring;
    std::unique_ptr<CPageQuestFeedback> m_pPageFeedback;
    std::unique_ptr<CPageQuestJump> m_pPageJump;
    std::unique_ptr<CPageQuestReport> m_pPageReport;
    std::unique_ptr<CPageQuestWindow> m_pPageStyle;
    bool m_bShowing = false;
};

// Adds nothing but the flag, so a change in CTypedOptionsDlg affects this class and
// CFillInOptionsDlg alike.
class CEssayOptionsDlg : public CTypedOptionsDlg {
public:
    explicit CEssayOptionsDlg(wxWindow* parent) : CTypedOptionsDlg(true, parent) {}
};

class CFillInOptionsDlg : public CTypedOptionsDlg {
public:
    explicit CFillInOptionsDlg(wxWindow* parent) : CTypedOptionsDlg(false, parent) {}
};

// Binds no selection handler, so it needs no m_bShowing guard, and its page exchange is a lambda
// in OnInitDialog instead of a method.
class CListQuestionDlg : public CAppDialog {
public:
    explicit CListQuestionDlg(wxWindow* parent);
    ~CListQuestionDlg() override;

    ListQuestionModel& Model() { return m_model; }
    wxNotebook* GetTabs() const { return m_pTabs; }

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    ListQuestionModel m_model;
    CAppListCtrl* m_pList = nullptr;
    wxNotebook* m_pTabs = nullptr;
    std::unique_ptr<CPageQuestScoring> m_pPageScoring;
    std::unique_ptr<CPageQuestFeedback> m_pPageFeedback;
    std::unique_ptr<CPageQuestJump> m_pPageJump;
    std::unique_ptr<CPageQuestReport> m_pPageReport;
};

// The five shared pages in one property sheet, over the models given (what the gui test shows).
class CQuestionPagesSheet : public CAppPropertySheet {
public:
    CQuestionPagesSheet(wxWindow* parent, QuestScoringPage& scoring, QuestFeedbackPage& feedback, QuestJumpPage& jump,
                        QuestReportPage& report, QuestWindowPage& style);
    ~CQuestionPagesSheet() override;

private:
    // Held by value, unlike in the editors, because the page models are passed to the constructor
    // and no Init has to run first.
    CPageQuestScoring m_scoring;
    CPageQuestFeedback m_feedback;
    CPageQuestJump m_jump;
    CPageQuestReport m_report;
    CPageQuestWindow m_style;
};

// Installs the editors the questions open with the edition flag set.
void InstallQuestionEditors();
