#include "scoring/ui/ScoreDlg.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>

#include "app/ui/AppControls.h"
#include "scoring/ScoreDialogs.h"
#include "scoring/ScoreTracker.h"

namespace {

wxWindow* TopWindow()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

} // namespace

CQuestionsLeftDlg::CQuestionsLeftDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}

int CQuestionsLeftDlg::GetQuestionsLeft() const
{
    return ::GetQuestionsLeft(m_pTracker);
}

CAppListCtrl* CQuestionsLeftDlg::GetList() const
{
    return dynamic_cast<CAppListCtrl*>(GetDlgItem(IDC_QUESTIONS));
}

void CQuestionsLeftDlg::CreateControls()
{
    SetTitle("Questions Left");
    SetTemplateSize(245, 188);
    auto t = Template();
    t.Text(34080, "You are about to leave the test.", 7, 7, 231, 8);
    t.Text(34081, "These questions remain unanswered...", 7, 19, 231, 8);
    new CAppListCtrl(this, IDC_QUESTIONS, t.Units(7, 31), t.UnitsSize(231, 130), wxLC_REPORT | wxLC_SINGLE_SEL);
    t.Button(IDOK, "Quit Test", 7, 167, 60, 14);
    t.Button(IDCANCEL, "Continue Test", 178, 167, 60, 14);
}

BOOL CQuestionsLeftDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    CAppListCtrl* list = GetList();
    list->SetColumns("Question Name\\Question's Page Name", '\\');
    list->AddRows(QuestionsLeftRows(m_pTracker, m_pBooks), '\\');
    list->AutoSizeColumns();
    return TRUE;
}

CScoreDlg::CScoreDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}

CAppListCtrl* CScoreDlg::GetSummary() const
{
    return dynamic_cast<CAppListCtrl*>(GetDlgItem(IDC_SUMMARY));
}

wxListCtrl* CScoreDlg::GetItemized() const
{
    return dynamic_cast<wxListCtrl*>(GetDlgItem(IDC_ITEMIZED));
}

void CScoreDlg::CreateControls()
{
    SetTitle("Score");
    SetTemplateSize(288, 254);
    auto t = Template();
    t.Text(34080, "Summary Information", 7, 7, 150, 8);
    new CAppListCtrl(this, IDC_SUMMARY, t.Units(7, 17), t.UnitsSize(274, 100), wxLC_REPORT | wxLC_SINGLE_SEL);
    t.Text(IDC_ITEMIZED_LABEL, "Itemized Information", 7, 122, 150, 8);
    new wxListCtrl(this, IDC_ITEMIZED, t.Units(7, 132), t.UnitsSize(274, 95), wxLC_REPORT | wxLC_SINGLE_SEL);
    t.Button(IDC_PRINT, "Print", 7, 233, 50, 14);
    t.Button(IDCANCEL, "Cancel", 119, 233, 50, 14)->Hide();
    GetDlgItem(IDCANCEL)->Disable();
    t.Button(IDOK, "OK", 231, 233, 50, 14);
    // The places of the compact layout, which no caller uses.
    for (int id : {IDC_PLACE_OK, IDC_PLACE_PRINT, IDC_PLACE_CANCEL}) {
        wxWindow* place = t.Text(id, "", 7, 7, 10, 8);
        place->Hide();
        place->Disable();
    }
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrint(); }, IDC_PRINT);
}

BOOL CScoreDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    wxListCtrl* itemized = GetItemized();
    const auto columns = ScoreItemizedColumns();
    for (size_t i = 0; i < columns.size(); ++i)
        itemized->InsertColumn(static_cast<long>(i), columns[i]);
    itemized->DeleteAllItems();
    if (m_pTracker) {
        long row = 0;
        for (const auto& cells : ScoreItemizedRows(*m_pTracker)) {
            itemized->InsertItem(row, cells[0]);
            for (size_t c = 1; c < cells.size(); ++c)
                itemized->SetItem(row, static_cast<int>(c), cells[c]);
            ++row;
        }
    }
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        itemized->SetColumnWidth(c, c < 4 && itemized->GetItemCount() > 0 ? wxLIST_AUTOSIZE : wxLIST_AUTOSIZE_USEHEADER);
        const int contents = itemized->GetColumnWidth(c);
        itemized->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
        itemized->SetColumnWidth(c, std::max({25, contents, itemized->GetColumnWidth(c)}));
    }
    CAppListCtrl* summary = GetSummary();
    summary->SetColumns("Field Name\\Field Data", '\\');
    if (m_pTracker)
        summary->AddRows(ScoreSummaryRows(*m_pTracker, m_pView != nullptr), '\\');
    summary->AutoSizeColumns();
    return TRUE;
}

void CScoreDlg::OnPrint()
{
    if (m_pTracker)
        PrintScore(*m_pTracker);
    SetFocus();
}

int RunQuestionsLeftDialog(CScoreTracker* tracker, CNavObjArray* books)
{
    CQuestionsLeftDlg dialog(TopWindow());
    dialog.m_pTracker = tracker;
    dialog.m_pBooks = books;
    return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}

void RunScoreDialog(CScoreTracker& tracker, CKestrinView* view)
{
    CScoreDlg dialog(TopWindow());
    dialog.m_pTracker = &tracker;
    dialog.m_pView = view;
    dialog.DoModal();
}
