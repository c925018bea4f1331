/*
 * Shows two modal dialogs over a score tracker: the questions still unanswered when a test is
 * being left, and the score with its summary and itemized lists. The Run functions at the end set
 * the tracker and its companions before DoModal, because OnInitDialog reads them to fill the
 * lists. The score dialog then fits its layout in a fixed order: rows and natural column widths
 * first, then the summary's height, then the columns within each list's width.
 */
#include "scoring/ui/ScoreDlg.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/settings.h>

#include "app/ui/AppControls.h"
#include "platform/ui/WxText.h"
#include "scoring/ScoreDialogs.h"
#include "scoring/ScoreTracker.h"

namespace {

// Gives no parent when there is no application object, so the dialogs can still be constructed.
wxWindow* TopWindow()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

} // namespace

CQuestionsLeftDlg::CQuestionsLeftDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}

// The :: reaches the free function; the plain name would find this method, which takes no
// argument.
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
    SetTitle(L"Questions Left");
    SetTemplateSize(245, 188);
    auto t = Template();
    t.Text(34080, "You are about to leave the test.", 7, 7, 231, 8);
    t.Text(34081, "These questions remain unanswered...", 7, 19, 231, 8);
    new CAppListCtrl(this, IDC_QUESTIONS, t.Units(7, 31), t.UnitsSize(231, 130), wxLC_REPORT | wxLC_SINGLE_SEL);
    // Leaving the test is the IDOK answer, so any other way of closing the dialog counts as going
    // on with it.
    t.Button(IDOK, "Quit Test", 7, 167, 60, 14);
    t.Button(IDCANCEL, "Continue Test", 178, 167, 60, 14);
}

BOOL CQuestionsLeftDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    CAppListCtrl* list = GetList();
    list->SetColumns("Question Name\\Question's Page Name", '\\');
    for (const ListPair& row : QuestionsLeftRows(m_pTracker, m_pBooks))
        list->AddRowFromArray(0, {row[0], row[1]});
    // Sized last, so that the rows just added count towards the widths.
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
    SetTitle(L"Score");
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
        itemized->InsertColumn(static_cast<long>(i), platform::WxFromCourseText(columns[i]));
    itemized->DeleteAllItems();
    if (m_pTracker) {
        long row = 0;
        for (const auto& cells : ScoreItemizedRows(*m_pTracker)) {
            // The first cell creates the row and the rest fill its columns from 1 on, so a row
            // must have at least one cell.
            itemized->InsertItem(row, platform::WxFromCourseText(cells[0]));
            for (size_t c = 1; c < cells.size(); ++c)
                itemized->SetItem(row, static_cast<int>(c), platform::WxFromCourseText(cells[c]));
            ++row;
        }
    }
    // Each column gets the largest of its measured contents, its header and 25 pixels: contents of
    // 60 under a header of 80 give 80, contents of 10 under a header of 18 give 25. Only the first
    // four columns are measured by their contents, and only when there are rows; the others go by
    // the header alone.
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        itemized->SetColumnWidth(c, c < 4 && itemized->GetItemCount() > 0 ? wxLIST_AUTOSIZE : wxLIST_AUTOSIZE_USEHEADER);
        const int contents = itemized->GetColumnWidth(c);
        itemized->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
        itemized->SetColumnWidth(c, std::max({25, contents, itemized->GetColumnWidth(c)}));
    }
    CAppListCtrl* summary = GetSummary();
    summary->SetColumns("Field Name\\Field Data", '\\');
    if (m_pTracker)
        for (const ListPair& row : ScoreSummaryRows(*m_pTracker, m_pView != nullptr))
            summary->AddRowFromArray(0, {row[0], row[1]});
    summary->AutoSizeColumns();
    // Height comes before width: it changes how many rows each list can show, and so whether
    // FitColumnsToWidth must leave room for a scroll bar.
    FitSummaryHeight();
    FitColumnsToWidth(summary);
    FitColumnsToWidth(itemized);
    return TRUE;
}

namespace {

// The height of a list's rows and of what stands above the first (its header), or 0 and 0
// without rows.
std::pair<int, int> RowMetrics(wxListCtrl* list)
{
    wxRect first;
    if (list->GetItemCount() == 0 || !list->GetItemRect(0, first))
        return {0, 0};
    // The top of the first row stands for the header's height, which holds while the list is not
    // scrolled.
    return {first.height, first.y};
}

} // namespace

void CScoreDlg::FitSummaryHeight()
{
    // Every line of the summary shows without scrolling: its list grows down into the itemized
    // list's room, which keeps its header and three rows.
    CAppListCtrl* summary = GetSummary();
    wxListCtrl* itemized = GetItemized();
    wxWindow* label = GetDlgItem(IDC_ITEMIZED_LABEL);
    const auto [rowHeight, headerHeight] = RowMetrics(summary);
    if (rowHeight <= 0 || !itemized || !label)
        return;
    const int frame = summary->GetSize().y - summary->GetClientSize().y;
    const int needed = frame + headerHeight + rowHeight * summary->GetItemCount();
    const int kept = frame + headerHeight + rowHeight * 3;
    // For example, with a frame of 4, a header of 20 and twelve rows of 16, the summary needs 216
    // and the itemized list keeps 72. If they are now 150 and 130 high, the summary lacks 66 but
    // only 58 can be given, so it grows by 58 and still scrolls a little.
    const int grow = std::min(needed - summary->GetSize().y, itemized->GetSize().y - kept);
    // Zero or less means that the summary already fits or that the itemized list has nothing to
    // spare; the summary is never made smaller.
    if (grow <= 0)
        return;
    // All three controls use the same amount, so the gaps between them stay and the itemized list
    // keeps its lower edge above the buttons.
    summary->SetSize(summary->GetSize() + wxSize(0, grow));
    label->Move(label->GetPosition() + wxPoint(0, grow));
    itemized->SetSize(wxRect(itemized->GetPosition() + wxPoint(0, grow), itemized->GetSize() - wxSize(0, grow)));
}

// Collects a wanted and a least width for each column, lets FitColumnWidths share out the
// available room, and applies only the widths that differ. A missing list or one without columns
// is left alone.
void CScoreDlg::FitColumnsToWidth(wxListCtrl* list)
{
    // The columns end within the list: a scroll bar that takes room is left its room, and each
    // column keeps its widest text where it can.
    if (!list || list->GetColumnCount() == 0)
        return;
    int available = list->GetClientSize().x;
    const auto [rowHeight, headerHeight] = RowMetrics(list);
    if (rowHeight > 0 && headerHeight + rowHeight * list->GetItemCount() > list->GetClientSize().y)
        available -= wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list);
    constexpr int kTextMargin = 12;
    std::vector<int> wanted;
    std::vector<int> least;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(c, column);
        int text = list->GetTextExtent(column.GetText()).x;
        for (long row = 0; row < list->GetItemCount(); ++row)
            text = std::max(text, list->GetTextExtent(list->GetItemText(row, c)).x);
        wanted.push_back(list->GetColumnWidth(c));
        // The least width is the widest text, header included, plus the margin, but never more
        // than the present width. Text of 90 gives 102 in a column of 140, and 80 in a column that
        // is only 80 wide.
        least.push_back(std::min(text + kTextMargin, wanted.back()));
    }
    const std::vector<int> widths = FitColumnWidths(wanted, least, available);
    for (int c = 0; c < list->GetColumnCount(); ++c)
        if (widths[static_cast<size_t>(c)] != wanted[static_cast<size_t>(c)])
            list->SetColumnWidth(c, widths[static_cast<size_t>(c)]);
}

// Without a tracker nothing is printed, but the focus still returns to the dialog.
void CScoreDlg::OnPrint()
{
    if (m_pTracker)
        PrintScore(*m_pTracker);
    SetFocus();
}

// Both pointers stay the caller's and are only read while the dialog runs. Any result other than
// IDOK is reported as IDCANCEL, so callers have two cases to handle.
int RunQuestionsLeftDialog(CScoreTracker* tracker, CNavObjArray* books)
{
    CQuestionsLeftDlg dialog(TopWindow());
    dialog.m_pTracker = tracker;
    dialog.m_pBooks = books;
    return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}

// The tracker must exist, but the view may be null: the dialog only uses its presence to choose
// the summary's rows. The result is dropped because closing the score decides nothing.
void RunScoreDialog(CScoreTracker& tracker, CKestrinView* view)
{
    CScoreDlg dialog(TopWindow());
    dialog.m_pTracker = &tracker;
    dialog.m_pView = view;
    dialog.DoModal();
}
