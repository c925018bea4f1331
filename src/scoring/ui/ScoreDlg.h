// The Questions Left dialog (278), shown when the learner asks to leave a test with questions
// still open, and the Score dialog (240) of a finished test with its printout. Both read the
// tracker through scoring/ScoreDialogs.h and change nothing.
#pragma once

#include "app/ui/AppDialog.h"

class CAppListCtrl;
class CKestrinView;
class CNavObjArray;
class CScoreTracker;
class wxListCtrl;

class CQuestionsLeftDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 278;
    static constexpr int IDC_QUESTIONS = 2134;

    explicit CQuestionsLeftDlg(wxWindow* parent);
    int GetQuestionsLeft() const;
    CAppListCtrl* GetList() const;

    CScoreTracker* m_pTracker = nullptr;
    CNavObjArray* m_pBooks = nullptr;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
};

class CScoreDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 240;
    enum ControlId : int {
        IDC_SUMMARY = 2126,
        IDC_ITEMIZED = 1138,
        IDC_ITEMIZED_LABEL = 2154,
        IDC_PRINT = 1147,
        IDC_PLACE_OK = 2127,
        IDC_PLACE_PRINT = 2128,
        IDC_PLACE_CANCEL = 2129,
    };

    explicit CScoreDlg(wxWindow* parent);
    CAppListCtrl* GetSummary() const;
    wxListCtrl* GetItemized() const;
    void OnPrint();

    CScoreTracker* m_pTracker = nullptr;
    CKestrinView* m_pView = nullptr;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    void FitSummaryHeight();
    void FitColumnsToWidth(wxListCtrl* list);
};

// What ScoringDialogs::questionsLeft and ::score take.
int RunQuestionsLeftDialog(CScoreTracker* tracker, CNavObjArray* books);
void RunScoreDialog(CScoreTracker& tracker, CKestrinView* view);
