/*
 * Shows the windows in which an author picks a test and edits its title, options, books,
 * certificates and score jumps. Models hold the data and the rules: a window copies its controls
 * into its model, lets the model act, then redraws from what the model holds afterwards. Plain
 * fields travel through the data exchange, while the ticks of the book list stay in the control
 * until TakeChecks copies them, so that call has to come before the model uses or saves its rows.
 * Models open further dialogs through function members that are set here, and the Run functions at
 * the end build model and window on the stack and reduce the result to IDOK or IDCANCEL.
 */
#include "scoring/ui/TestCfgDialogs.h"

#include <cstdlib>
#include <memory>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/KestrinView.h"
#include "app/ui/AppControls.h"
#include "course/NavObjArray.h"
#include "platform/MessageLoop.h"
#include "scoring/ui/ScoringWx.h"
#include "storage/MessageBox.h"

namespace {

// Parent for the dialogs that free functions open. It is null when there is no application object
// or no top window, and the dialog then has no parent.
wxWindow* TopWindow()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// The lists' and titles' texts are the program's and the course's (book names), in Windows-1252.
wxString Wx(const std::string& text)
{
    return ToWx(text);
}

// Return and Escape belong to a cell's editor: the dialog would take them as OK and Cancel of
// everything else the author changed in it. Escape drops the cell's change; both give the
// keyboard back to the list.
template <typename Finish>
void KeepReturnAndEscape(wxWindow* editor, wxWindow* list, const std::shared_ptr<bool>& cancelled, Finish finish)
{
    // The char hook event comes to the focused editor before the dialog looks at the key. Leaving
    // it unskipped for Return and Escape is what keeps the dialog open; other keys are skipped on
    // so that they reach the editor.
    editor->Bind(wxEVT_CHAR_HOOK, [list, cancelled, finish](wxKeyEvent& e) {
        const int key = e.GetKeyCode();
        if (key != WXK_ESCAPE && key != WXK_RETURN && key != WXK_NUMPAD_ENTER) {
            e.Skip();
            return;
        }
        *cancelled = key == WXK_ESCAPE;
        // The flag has to be set by now: moving the focus can raise the editor's kill-focus event,
        // which runs finish and reads it. The finish call below then finds the editor hidden and
        // does nothing.
        list->SetFocus();
        finish();
    });
}

} // namespace

// ---- Book list ----

CBookListCtrl::CBookListCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, CBookListModel& model)
    : wxListCtrl(parent, id, pos, size, wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN), m_model(model)
{
    // CheckItem and IsItemChecked, used by InsertRow and TakeChecks, depend on the check boxes
    // being turned on.
    EnableCheckBoxes(true);
    Bind(wxEVT_LEFT_DOWN, &CBookListCtrl::OnLeftDown, this);
}

// Call this once before the first Refill, which writes to columns 1 to 4 and measures them all.
// The shares add up to 320, so a list 640 pixels wide gives Include 640 * 35 / 320 = 70 pixels. A
// client area narrower than 320 is counted as 320.
void CBookListCtrl::SetColumns()
{
    const int width = std::max(GetClientSize().x, 320);
    const struct {
        UINT id;
        const char* text;
        int share;
    } columns[] = {{3015, "Include", 35}, {3016, "Book Name", 120}, {3017, "Question Total", 50},
                   {3018, "To be Asked", 50}, {3019, "Order", 65}};
    int c = 0;
    for (const auto& column : columns)
        InsertColumn(c++, Wx(MLGetString(column.id, column.text)), wxLIST_FORMAT_LEFT, width * column.share / 320);
}

// Rebuilds the rows from the model, so ticks not yet taken with TakeChecks are lost. The widths
// are then measured against the headers, raised to at least 25 pixels and stored in the model in
// column order.
void CBookListCtrl::Refill()
{
    DeleteAllItems();
    for (size_t row = 0; row < m_model.m_rows.size(); ++row)
        InsertRow(static_cast<long>(row));
    m_model.m_columnWidths.clear();
    for (int c = 0; c < GetColumnCount(); ++c) {
        SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
        SetColumnWidth(c, std::max(25, GetColumnWidth(c)));
        m_model.m_columnWidths.push_back(GetColumnWidth(c));
    }
}

// List row n shows m_rows[n]; clicks, ticks and deletions all rely on that match. Column 0 has no
// text because it carries the check box.
void CBookListCtrl::InsertRow(long row)
{
    const BookListRow& cells = m_model.m_rows[static_cast<size_t>(row)];
    // The item must exist before its other columns and its tick can be set.
    InsertItem(row, wxString());
    SetItem(row, 1, Wx(cells.name));
    SetItem(row, 2, Wx(cells.total));
    SetItem(row, 3, Wx(cells.toBeAsked));
    SetItem(row, 4, Wx(cells.order));
    CheckItem(row, cells.checked);
}

// Expects the list to lack just the model's newest row. With 4 rows in the model and 3 in the list
// it inserts row 3; with equal counts, as when no book was added, it does nothing. The ticks of
// the rows already shown are left alone.
void CBookListCtrl::AppendLastRow()
{
    if (!m_model.m_rows.empty() && GetItemCount() < static_cast<int>(m_model.m_rows.size()))
        InsertRow(static_cast<long>(m_model.m_rows.size()) - 1);
}

// Ticking a box changes the control alone, so the model learns of it here. The loop stops at the
// shorter of the two lists, which allows for a moment when their counts differ.
void CBookListCtrl::TakeChecks()
{
    for (long row = 0; row < GetItemCount() && row < static_cast<long>(m_model.m_rows.size()); ++row)
        m_model.m_rows[static_cast<size_t>(row)].checked = IsItemChecked(row);
}

// The rectangle is in the list's client coordinates, which suits the cell editors because they are
// children of the list. It holds for the present scroll position only.
wxRect CBookListCtrl::CellRect(int row, int column) const
{
    wxRect rect;
    GetSubItemRect(row, column, rect);
    return rect;
}

// The model decides what a click means. When OnClick returns false no editor opens, but the click
// may still have moved the focused row; when it returns true the cell gets a text box or a choice,
// depending on its column.
void CBookListCtrl::OnLeftDown(wxMouseEvent& event)
{
    // Without this the list would not do its own work for the click, such as selecting the row or
    // toggling its box.
    event.Skip();
    int flags = 0;
    long column = -1;
    const long row = HitTest(event.GetPosition(), flags, &column);
    if (row < 0)
        return;
    // OnClick can change this member, so the old value is kept to tell whether the selection has
    // to follow.
    const int focused = m_model.m_nFocusedRow;
    if (!m_model.OnClick(static_cast<int>(row), static_cast<int>(column))) {
        if (focused != m_model.m_nFocusedRow)
            SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        return;
    }
    TakeChecks();
    if (column == m_model.m_nEditColumn)
        EditCell(static_cast<int>(row), static_cast<int>(column));
    else
        ShowCellChoice(static_cast<int>(row), static_cast<int>(column));
}

// Lays a text box over the cell for the toBeAsked number. Focus loss, Return and Escape all end in
// the same finish function, and whichever comes first does the work. The method returns while the
// editor is still open.
void CBookListCtrl::EditCell(int row, int column)
{
    // Scrolling has to come first, because it moves the rectangle measured on the next line.
    EnsureVisible(row);
    const wxRect cell = CellRect(row, column);
    auto* edit = new wxTextCtrl(this, wxID_ANY, Wx(m_model.m_rows[static_cast<size_t>(row)].toBeAsked),
                                wxPoint(cell.x + 4, cell.y), wxSize(std::max(10, cell.width - 7), cell.height),
                                wxTE_PROCESS_ENTER | wxBORDER_SIMPLE, wxTextValidator(wxFILTER_DIGITS));
    // Shared ownership, because the handlers run after this method has returned and the key
    // handler and finish must see the same flag.
    auto cancelled = std::make_shared<bool>(false);
    auto finish = [this, edit, row, column, cancelled] {
        // Hiding the focused box can raise kill-focus and enter finish again, so a box that is
        // already hidden means the edit has been ended.
        if (!edit->IsShown())
            return;
        edit->Hide();
        const std::string text = FromWx(edit->GetValue());
        // A null text tells the model that the edit was cancelled, which differs from an empty
        // text that the author typed.
        EndEdit(row, column, *cancelled ? nullptr : &text);
        // Destruction waits until the current event is done, since finish may be running inside
        // one of the editor's own handlers.
        CallAfter([edit] { edit->Destroy(); });
    };
    edit->Bind(wxEVT_KILL_FOCUS, [finish](wxFocusEvent& e) {
        e.Skip();
        finish();
    });
    edit->Bind(wxEVT_TEXT_ENTER, [this, finish](wxCommandEvent&) {
        SetFocus();
        finish();
    });
    KeepReturnAndEscape(edit, this, cancelled, finish);
    // The focus is given after the handlers are bound, so that losing it again is noticed from the
    // start.
    edit->SetFocus();
    edit->SelectAll();
}

// The counterpart of EditCell for a cell with a fixed set of texts. It ends the same way and hands
// the model the chosen text, not its index.
void CBookListCtrl::ShowCellChoice(int row, int column)
{
    EnsureVisible(row);
    const wxRect cell = CellRect(row, column);
    wxArrayString texts;
    for (const std::string& text : TestOrderTexts())
        texts.Add(Wx(text));
    auto* choice = new wxChoice(this, wxID_ANY, wxPoint(cell.x + 4, cell.y), wxSize(std::max(20, cell.width - 3), -1), texts);
    const int data = m_model.m_rows[static_cast<size_t>(row)].orderData;
    // The stored number is used as an index into the texts: 2 selects the third entry, while -1 or
    // 7 falls back to the first.
    choice->SetSelection(data >= 0 && data < 3 ? data : 0);
    auto cancelled = std::make_shared<bool>(false);
    auto finish = [this, choice, row, column, cancelled] {
        if (!choice->IsShown())
            return;
        choice->Hide();
        const std::string text = FromWx(choice->GetStringSelection());
        EndEdit(row, column, *cancelled ? nullptr : &text);
        CallAfter([choice] { choice->Destroy(); });
    };
    choice->Bind(wxEVT_KILL_FOCUS, [finish](wxFocusEvent& e) {
        e.Skip();
        finish();
    });
    // Picking an entry moves the focus to the list, and the resulting kill-focus event ends the
    // edit. finish is therefore not called here.
    choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SetFocus(); });
    KeepReturnAndEscape(choice, this, cancelled, finish);
    choice->SetFocus();
}

// Both editors end here. The two cells are redrawn from the model rather than from the typed text,
// so the list shows what the model kept, also after a cancelled edit or when one column affects
// the other.
void CBookListCtrl::EndEdit(int row, int column, const std::string* text)
{
    m_model.OnEndEdit(row, column, text);
    if (row >= 0 && row < static_cast<int>(m_model.m_rows.size())) {
        const BookListRow& cells = m_model.m_rows[static_cast<size_t>(row)];
        SetItem(row, 3, Wx(cells.toBeAsked));
        SetItem(row, 4, Wx(cells.order));
    }
}

// ---- Score jump ----

CSmartJumpDlg::CSmartJumpDlg(wxWindow* parent, CSmartJumpModel& model) : CAppDialog(kTemplateId, parent), m_model(model) {}

// The texts are those of a score jump; OnInitDialog replaces the title, the button text and the
// page label when the model is for a certificate.
void CSmartJumpDlg::CreateControls()
{
    SetTitle(L"Edit Smart Score Jump");
    SetTemplateSize(277, 58);
    auto t = Template();
    t.Text(IDC_SCORE_LABEL, "Score", 7, 7, 50, 8);
    t.Edit(IDC_SCORE, 7, 17, 50, 12);
    t.Text(IDC_PAGE_LABEL, "Page to jump to", 64, 7, 140, 8);
    // A placeholder that ShowValues replaces with the model's caption.
    t.Text(IDC_CAPTION, "Static", 64, 19, 140, 10);
    t.Button(IDC_SELECT, "Select Page", 210, 16, 60, 14);
    t.Button(IDOK, "O&K", 156, 37, 54, 14);
    t.Button(IDCANCEL, "&Cancel", 216, 37, 54, 14);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectPage(); }, IDC_SELECT);
}

BOOL CSmartJumpDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // The model prepares itself before its title, texts and values are read below.
    m_model.OnInitDialog();
    if (m_model.m_bCertificate) {
        SetTitle(Wx(m_model.GetTitle()));
        SetDlgItemText(IDC_SELECT, m_model.GetSelectText());
        SetDlgItemText(IDC_PAGE_LABEL, m_model.GetPageLabel());
    }
    ShowValues();
    return TRUE;
}

// strtod reads the leading number and ignores the rest: "85.5 points" gives 85.5, and an empty or
// non-numeric text gives 0. No range is checked here.
double CSmartJumpDlg::TypedScore() const
{
    return std::strtod(GetDlgItemText(IDC_SCORE).c_str(), nullptr);
}

// Copies the model to the controls, including whether OK can be pressed. It has to follow a change
// of the model, or OK keeps its former state.
void CSmartJumpDlg::ShowValues()
{
    SetDlgItemText(IDC_SCORE, FormatMinScore(m_model.m_dScore));
    SetDlgItemText(IDC_CAPTION, m_model.m_strCaption);
    GetDlgItem(IDOK)->Enable(m_model.m_bOkEnabled != FALSE);
}

void CSmartJumpDlg::OnSelectPage()
{
    m_model.OnSelectPage(TypedScore());
    // The typed score goes into the model before ShowValues writes the field again. Without this
    // line, a 75 typed before choosing the page could be replaced by the older score.
    m_model.m_dScore = TypedScore();
    ShowValues();
}

void CSmartJumpDlg::OnOK()
{
    m_model.OnOK(TypedScore());
    EndDialog(IDOK);
}

// ---- Sheet pages ----

void CPageTestCfgSettingsWnd::CreateControls()
{
    SetCaption("Settings");
    SetTemplateSize(250, 190);
    auto t = Template();
    t.Text(34080, "Title", 7, 7, 200, 8);
    t.Edit(IDC_TITLE, 7, 17, 236, 12);
    t.Group(34081, "Settings", 7, 34, 236, 150);
    t.Check(1155, "Show Score Dialog", 14, 46, 200, 10);
    t.Check(1154, "Restrict to configured course users", 14, 59, 200, 10);
    t.Check(1156, "Export User List as Plain Text in Html", 24, 72, 200, 10);
    t.Check(1157, "Allow Review", 14, 85, 200, 10);
    t.Check(2230, "View Test Complete Dialog", 14, 98, 200, 10);
    t.Check(2231, "View Questions Left Dialog (when needed)", 14, 111, 200, 10);
    t.Check(IDC_LIMIT_TIME, "Limit test time", 14, 124, 200, 10);
    // One label serves as the heading of three fields; its spaces place the words over the edits
    // at 24, 70 and 116 units.
    t.Text(34082, "Hours           Minutes         Seconds", 24, 137, 200, 8);
    t.Edit(2262, 24, 147, 40, 12);
    t.Edit(2248, 70, 147, 40, 12);
    t.Edit(680, 116, 147, 40, 12);
    GetWindow()->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // AreTimeEditsEnabled answers from the model, so the new tick has to be copied there
        // before EnableTimes asks.
        UpdateData(TRUE);
        EnableTimes();
    }, IDC_LIMIT_TIME);
    // Leaving the page for another tab keeps whatever title it holds; only the page window's own
    // loss of focus and OK check it.
    GetWindow()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        // Just the title is read. A full UpdateData would also run the range checks on the time
        // fields while the focus is moving.
        if (auto* title = dynamic_cast<wxTextCtrl*>(GetDlgItem(IDC_TITLE)))
            m_model.m_strTitle = BytesOf(title->GetValue());
        m_model.OnKillFocus();
    });
}

// Runs in both directions, as dx says. Each range check comes right after the exchange of its own
// number. The limits allow at most 100 hours, 59 minutes and 59 seconds, which is 363599 seconds.
void CPageTestCfgSettingsWnd::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_TITLE, m_model.m_strTitle);
    DDX_Check(dx, 1154, m_model.m_bRestrictToUsers);
    DDX_Check(dx, 1155, m_model.m_bShowScoreDialog);
    DDX_Check(dx, 1157, m_model.m_bAllowReview);
    DDX_Check(dx, 2231, m_model.m_bQuestionsLeftDialog);
    DDX_Check(dx, 2230, m_model.m_bTestCompleteDialog);
    DDX_Check(dx, 1156, m_model.m_bPlainTextUserList);
    DDX_Check(dx, IDC_LIMIT_TIME, m_model.m_bLimitTime);
    DDX_Text(dx, 680, m_model.m_nLimitSeconds);
    DDV_MinMaxInt(dx, m_model.m_nLimitSeconds, 0, 59);
    DDX_Text(dx, 2248, m_model.m_nLimitMinutes);
    DDV_MinMaxInt(dx, m_model.m_nLimitMinutes, 0, 59);
    DDX_Text(dx, 2262, m_model.m_nLimitHours);
    DDV_MinMaxInt(dx, m_model.m_nLimitHours, 0, 100);
}

// Reads the model and not the check box, so call it after the model has been filled or updated.
void CPageTestCfgSettingsWnd::EnableTimes()
{
    for (int id : {2262, 2248, 680})
        GetDlgItem(id)->Enable(m_model.AreTimeEditsEnabled() != FALSE);
}

BOOL CPageTestCfgSettingsWnd::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    // The model loads first, then its values go to the controls, and the time fields are enabled
    // last because that depends on the loaded limit flag.
    m_model.OnInitDialog();
    UpdateData(FALSE);
    EnableTimes();
    return TRUE;
}

void CPageTestCfgSettingsWnd::OnOK()
{
    m_model.OnOK();
}

void CPageTestCfgBooksWnd::CreateControls()
{
    SetCaption("Books");
    SetTemplateSize(250, 190);
    auto t = Template();
    // The page window owns the list and deletes it with its other children. No pointer is kept;
    // the later methods find it again by the id 561.
    new CBookListCtrl(GetWindow(), 561, t.Units(7, 7), t.UnitsSize(236, 176), m_model.m_list);
}

BOOL CPageTestCfgBooksWnd::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    m_model.OnInitDialog();
    if (auto* list = dynamic_cast<CBookListCtrl*>(GetDlgItem(561))) {
        // The columns must exist before Refill fills and measures them.
        list->SetColumns();
        list->Refill();
    }
    return TRUE;
}

void CPageTestCfgBooksWnd::OnOK()
{
    // The model saves its own rows, so ticks made since the last TakeChecks would be missing if it
    // ran first.
    if (auto* list = dynamic_cast<CBookListCtrl*>(GetDlgItem(561)))
        list->TakeChecks();
    m_model.OnOK();
}

// One class serves two tabs. A non-zero certificates value picks template 366 and list 2226, zero
// picks 369 and 562, and CreateControls chooses texts and button ids by the same flag.
CPageTestCfgScoreListWnd::CPageTestCfgScoreListWnd(CSheetTestCfg* sheet, int certificates)
    : CAppPropertyPage(certificates ? 366 : 369), m_model(sheet, certificates), m_nListId(certificates ? 2226 : 562)
{
    // Lets the model open the score dialog without knowing about windows. The function captures
    // this page, so the page has to live as long as the model may call it. Results other than IDOK
    // count as a cancel.
    m_model.m_runJumpDialog = [this](CSmartJumpModel& model) {
        CSmartJumpDlg dialog(GetWindow(), model);
        return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
    };
}

void CPageTestCfgScoreListWnd::CreateControls()
{
    const bool certificates = m_model.m_bCertificates != 0;
    SetCaption(certificates ? "Multiple Certificates" : "Smart Jump");
    SetTemplateSize(250, 190);
    auto t = Template();
    t.Text(34080,
           certificates ? "Certificates by score"
                        : "Smart Scoring Page Jumps      (jump on test completion, based on score)",
           7, 7, 236, 8);
    new CAppListCtrl(GetWindow(), m_nListId, t.Units(7, 17), t.UnitsSize(236, 90), wxLC_REPORT | wxLC_SINGLE_SEL);
    const int add = certificates ? 2229 : 2219;
    const int remove = certificates ? 2228 : 2220;
    const int edit = certificates ? 2227 : 2221;
    t.Button(add, "&Add", 7, 111, 50, 14);
    t.Button(remove, "&Delete", 63, 111, 50, 14);
    t.Button(edit, "&Edit", 119, 111, 50, 14);
    t.Text(34081,
           certificates ? "Certificate pages are jumped to after completion of a test, but while the results of the "
                          "test are still accessable.  Certficate pages should have at least one have score window "
                          "on them.\n\nIt is important that certificate pages be located in a separate book."
                        : "A Smart jump is a jump to a page after the user takes a test and the test's data and "
                          "scores no longer exist inside of Corvanta.  A page that is jumped to by a smart jump "
                          "should never have a score window on it.",
           7, 131, 236, 52);
    // The three buttons work alike: the model changes its entries, possibly through a dialog, and
    // the whole list is then filled again, also when nothing changed.
    GetWindow()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnAdd();
        Refill();
    }, add);
    GetWindow()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnDelete(SelectedRow());
        Refill();
    }, remove);
    GetWindow()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnEdit(SelectedRow());
        Refill();
    }, edit);
}

// Returns the item data of the selected row, or -1 when the list can't be found. The model
// receives this number as it is.
int CPageTestCfgScoreListWnd::SelectedRow() const
{
    auto* list = dynamic_cast<CAppListCtrl*>(GetDlgItem(m_nListId));
    return list ? static_cast<int>(list->GetSelectedItemData()) : -1;
}

// Each row text holds its cells separated by '|'. The index restarts at 0 and follows the order of
// Rows, so it matches the model's entries. Clearing the items also drops the selection.
void CPageTestCfgScoreListWnd::Refill()
{
    auto* list = dynamic_cast<CAppListCtrl*>(GetDlgItem(m_nListId));
    if (!list)
        return;
    list->DeleteAllItems();
    long index = 0;
    for (const std::string& row : m_model.Rows())
        list->AddRow(row, '|', index++);
    list->AutoSizeColumns();
}

BOOL CPageTestCfgScoreListWnd::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    if (auto* list = dynamic_cast<CAppListCtrl*>(GetDlgItem(m_nListId)))
        list->AddColumns({MLGetString(3006, "Minimum Score"), MLGetString(3007, "Book"), MLGetString(3008, "Page Name")});
    Refill();
    return TRUE;
}

void CPageTestCfgScoreListWnd::OnOK()
{
    m_model.OnOK();
}

void CPageTestCfgCertificateWnd::CreateControls()
{
    SetCaption("Certificate");
    SetTemplateSize(250, 190);
    auto t = Template();
    t.Group(34082, "Certificate Options", 7, 7, 236, 92);
    t.Check(IDC_SHOW, "Show Certificate", 14, 20, 200, 10);
    t.Text(34083, "Minimum Percent Score", 14, 36, 200, 8);
    t.Edit(IDC_MIN_SCORE, 14, 46, 40, 12);
    t.Text(34085, "%", 58, 48, 10, 8);
    t.Text(34084, "Certificate Page Name", 14, 64, 200, 8);
    // Read-only, so that the page name changes through the Select button and not by typing.
    t.Edit(IDC_PAGE_NAME, 14, 74, 160, 12, wxTE_READONLY);
    t.Button(IDC_SELECT, "Select", 180, 73, 50, 14);
    GetWindow()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelect(); }, IDC_SELECT);
}

// The percentage has to lie from 0 to 100, so 100.5 fails the check and OnSelect stops before a
// page is chosen.
void CPageTestCfgCertificateWnd::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, IDC_SHOW, m_model.m_bShowCertificate);
    DDX_Text(dx, IDC_MIN_SCORE, m_model.m_dMinScore);
    DDV_MinMaxDouble(dx, m_model.m_dMinScore, 0.0, 100.0);
    DDX_Text(dx, IDC_PAGE_NAME, m_model.m_strPageName);
}

BOOL CPageTestCfgCertificateWnd::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    m_model.OnInitDialog();
    UpdateData(FALSE);
    return TRUE;
}

// The controls are saved first because the UpdateData(FALSE) at the end rewrites them all. Without
// that, a tick or score entered just before pressing Select would be overwritten by the model's
// old values.
void CPageTestCfgCertificateWnd::OnSelect()
{
    if (!UpdateData(TRUE))
        return;
    m_model.OnSelect();
    UpdateData(FALSE);
}

void CPageTestCfgCertificateWnd::OnOK()
{
    m_model.OnOK();
}

void CPageTestCfgScoringWnd::CreateControls()
{
    SetCaption("Scoring");
    SetTemplateSize(250, 190);
    auto t = Template();
    t.Group(34080, "Scoring Type", 7, 7, 236, 176);
    // The four buttons first, so that they make one group in window order.
    t.Radio(IDC_PERCENT_BASED, "Percent Based (Corvanta 5.x/6.x compatible)", 14, 20, 220, 10, true);
    t.Radio(IDC_POINT_BASED, "Point based scoring", 14, 34, 220, 10, false);
    t.Radio(IDC_PASS_FAIL, "Pass / Fail based ", 14, 48, 220, 10, false);
    t.Radio(IDC_LETTER, "Letter Score", 14, 80, 220, 10, false);
    t.Text(wxID_ANY, "Passing Score Percentage:", 26, 63, 100, 8);
    t.Edit(IDC_PASSING_SCORE, 130, 61, 36, 12);
    const struct {
        int id;
        const char* letter;
    } letters[] = {{946, "A"}, {947, "B"}, {948, "C"}, {949, "D"}, {950, "F"}};
    // Five rows, 17 units apart, start at 95, 112, 129, 146 and 163. The last edit ends at 175,
    // inside the group box that ends at 183. The labels sit 2 units lower to line up with the text
    // in the edits.
    int top = 95;
    for (const auto& letter : letters) {
        t.Text(wxID_ANY, letter.letter, 26, top + 2, 10, 8);
        t.Edit(letter.id, 40, top, 36, 12);
        t.Text(wxID_ANY, "Percent", 80, top + 2, 40, 8);
        top += 17;
    }
}

void CPageTestCfgScoringWnd::DoDataExchange(CDataExchange& dx)
{
    // The value is the position of the chosen button within the group, so the order in which
    // CreateControls makes them is part of the data: 0 percent, 1 points, 2 pass or fail, 3
    // letters.
    DDX_Radio(dx, IDC_PERCENT_BASED, m_model.m_nScoringType);
}

BOOL CPageTestCfgScoringWnd::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    UpdateData(FALSE);
    return TRUE;
}

// ---- Selection ----

CTestCfgSelectionDlg::CTestCfgSelectionDlg(wxWindow* parent, CTestSelection& model)
    : CAppDialog(kTemplateId, parent), m_model(model)
{
}

void CTestCfgSelectionDlg::CreateControls()
{
    SetTitle(L"Test Selection");
    SetTemplateSize(227, 191);
    auto t = Template();
    new CAppListCtrl(this, IDC_LIST, t.Units(7, 7), t.UnitsSize(156, 177), wxLC_REPORT | wxLC_SINGLE_SEL);
    t.Button(IDC_NEW, "&New", 170, 7, 50, 14);
    t.Button(IDC_DELETE, "&Delete", 170, 25, 50, 14);
    t.Button(IDC_EDIT, "&Edit", 170, 43, 50, 14);
    t.Button(IDOK, "O&K", 170, 152, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 170, 170, 50, 14);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnNew(platform::GetTickCount());
        Refill();
    }, IDC_NEW);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnEdit();
        Refill();
    }, IDC_EDIT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnDelete();
        Refill();
    }, IDC_DELETE);
    // Both events are needed: deselecting without a new choice must bring the model back to no
    // selection. Moving between rows may raise both, which does no harm because SyncSelection
    // reads the list's present state.
    Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { SyncSelection(); }, IDC_LIST);
    Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { SyncSelection(); }, IDC_LIST);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        // The model edits its own selected row, so the activated row is passed on before OnEdit.
        SyncSelection();
        m_model.OnEdit();
        Refill();
    }, IDC_LIST);
}

// Takes the selection from the list into the model, with -1 for none. Edit and Delete follow one
// and the same condition of the model.
void CTestCfgSelectionDlg::SyncSelection()
{
    auto* list = dynamic_cast<CAppListCtrl*>(GetDlgItem(IDC_LIST));
    m_model.Select(list ? static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) : -1);
    GetDlgItem(IDC_EDIT)->Enable(m_model.IsEditEnabled() != FALSE);
    GetDlgItem(IDC_DELETE)->Enable(m_model.IsEditEnabled() != FALSE);
}

void CTestCfgSelectionDlg::Refill()
{
    auto* list = dynamic_cast<CAppListCtrl*>(GetDlgItem(IDC_LIST));
    if (!list)
        return;
    // Kept before the rows are cleared, because the deselect events of a deletion can run
    // SyncSelection and set the model's selection to -1.
    const int selected = m_model.m_nSelected;
    list->DeleteAllItems();
    long index = 0;
    for (const CTestSelection::Row& row : m_model.m_rows)
        list->AddRow(row.title + "|" + row.file, '|', index++);
    // The kept index may lie past the end after a deletion: index 2 with two rows left selects
    // nothing.
    if (selected >= 0 && selected < list->GetItemCount())
        list->SelectRow(selected);
    GetDlgItem(IDC_EDIT)->Enable(m_model.IsEditEnabled() != FALSE);
    GetDlgItem(IDC_DELETE)->Enable(m_model.IsEditEnabled() != FALSE);
}

BOOL CTestCfgSelectionDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    if (auto* list = dynamic_cast<CAppListCtrl*>(GetDlgItem(IDC_LIST))) {
        const int width = list->GetClientSize().x;
        // The first column takes the whole visible width and the second 59/150 of it. With 300
        // pixels that makes 300 and 118, so the file names are reached by scrolling sideways.
        list->InsertColumn(0, Wx(MLGetString(3032, "Name of the Test")), wxLIST_FORMAT_LEFT, width);
        list->InsertColumn(1, Wx(MLGetString(3033, "File Name")), wxLIST_FORMAT_LEFT, width * 59 / 150);
    }
    // The model has to collect the tests before Refill can show them.
    m_model.FindTSTAndFillList();
    Refill();
    // This edition lists the tests only; a double click still edits one.
    for (int id : {IDC_NEW, IDC_EDIT, IDC_DELETE})
        GetDlgItem(id)->Hide();
    return TRUE;
}

void CTestCfgSelectionDlg::OnOK()
{
    // Brings the model in line with the row shown as selected before it acts on it.
    SyncSelection();
    m_model.OnOK();
    EndDialog(IDOK);
}

// ---- One-dialog editor ----

CTestCfgDlg::CTestCfgDlg(wxWindow* parent, CTestCfgModel& model) : CAppDialog(kTemplateId, parent), m_model(model)
{
    // The function captures this dialog while the model belongs to the caller, so the destructor
    // has to clear it again.
    m_model.m_jumps.m_runJumpDialog = [this](CSmartJumpModel& jump) {
        CSmartJumpDlg dialog(this, jump);
        return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
    };
    // A function that the caller has already set is kept. The default is a free function that
    // captures no window, so it may stay in the model after this dialog is gone.
    if (!m_model.m_runBookDialog)
        m_model.m_runBookDialog = RunTestBookDialog;
}

CTestCfgDlg::~CTestCfgDlg()
{
    // The model outlives the window that its score jump dialog would have been parented to.
    m_model.m_jumps.m_runJumpDialog = nullptr;
}

void CTestCfgDlg::CreateControls()
{
    SetTitle(L"Test Configuration ");
    SetTemplateSize(332, 276);
    auto t = Template();
    t.Text(34080, "&Title of the Test", 7, 7, 200, 8);
    t.Edit(IDC_TITLE, 7, 17, 318, 12);
    new CBookListCtrl(this, IDC_BOOK_LIST, t.Units(7, 34), t.UnitsSize(318, 96), m_model.m_books.m_list);
    // Add and Delete of books, and everything of the smart jumps, are hidden in this template.
    auto hidden = [](wxWindow* control) {
        control->Hide();
        control->Disable();
    };
    // The hidden controls are still created, because OnInitDialog and EnableBookDelete look some
    // of them up by id and use the result directly.
    hidden(t.Button(IDC_BOOK_ADD, "&Add", 7, 133, 50, 14));
    hidden(t.Button(IDC_BOOK_DELETE, "&Delete", 61, 133, 50, 14));
    t.Group(34081, "Settings", 7, 150, 150, 58);
    t.Check(IDC_SHOW_SCORE, "Show Score Dialog", 14, 162, 136, 10);
    t.Check(IDC_RESTRICT, "Restrict to configured course users", 14, 176, 136, 10);
    t.Check(IDC_ALLOW_REVIEW, "Allow Review", 14, 190, 136, 10);
    t.Group(34082, "Certificate Options", 163, 150, 162, 96);
    t.Check(IDC_SHOW_CERTIFICATE, "Show Certificate", 170, 162, 140, 10);
    t.Text(34083, "Minimum Percent Score", 170, 176, 140, 8);
    t.Edit(IDC_MIN_SCORE, 170, 186, 40, 12);
    t.Text(34085, "%", 213, 188, 10, 8);
    t.Text(34084, "Certificate Page Name", 170, 204, 140, 8);
    t.Edit(IDC_PAGE_NAME, 170, 214, 100, 12, wxTE_READONLY);
    t.Button(IDC_SELECT, "Select", 274, 213, 44, 14);
    hidden(t.Text(34086, "Smart Scoring Page Jumps      (jump on test completion, based on score)", 7, 212, 150, 16));
    hidden(new CAppListCtrl(this, IDC_JUMP_LIST, t.Units(7, 229), t.UnitsSize(150, 24),
                            wxLC_REPORT | wxLC_SINGLE_SEL));
    hidden(t.Button(IDC_JUMP_ADD, "Add", 7, 255, 40, 14));
    hidden(t.Button(IDC_JUMP_DELETE, "Delete", 51, 255, 40, 14));
    hidden(t.Button(IDC_JUMP_EDIT, "Edit", 95, 255, 40, 14));
    t.Button(IDOK, "OK", 215, 255, 50, 14);
    t.Button(IDCANCEL, "Cancel", 275, 255, 50, 14);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelect(); }, IDC_SELECT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddBook(); }, IDC_BOOK_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteBook(); }, IDC_BOOK_DELETE);
    Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        event.Skip();
        EnableBookDelete();
    }, IDC_BOOK_LIST);
    Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& event) {
        event.Skip();
        EnableBookDelete();
    }, IDC_BOOK_LIST);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnAddJump();
        FillJumps();
    }, IDC_JUMP_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnEditJump(SelectedJump());
        FillJumps();
    }, IDC_JUMP_EDIT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnDeleteJump(SelectedJump());
        FillJumps();
    }, IDC_JUMP_DELETE);
}

// Covers the plain fields only. The ticks of the book list come in through TakeChecks, and the
// jump handlers change the model directly.
void CTestCfgDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, IDC_RESTRICT, m_model.m_bRestrictToUsers);
    DDX_Check(dx, IDC_SHOW_CERTIFICATE, m_model.m_bShowCertificate);
    DDX_Check(dx, IDC_SHOW_SCORE, m_model.m_bShowScoreDialog);
    DDX_Check(dx, IDC_ALLOW_REVIEW, m_model.m_bAllowReview);
    DDX_Text(dx, IDC_PAGE_NAME, m_model.m_strCertPageName);
    DDX_Text(dx, IDC_MIN_SCORE, m_model.m_dMinScore);
    DDV_MinMaxDouble(dx, m_model.m_dMinScore, 0.0, 100.0);
    DDX_Text(dx, IDC_TITLE, m_model.m_strTitle);
}

CBookListCtrl* CTestCfgDlg::GetBookList() const
{
    return dynamic_cast<CBookListCtrl*>(GetDlgItem(IDC_BOOK_LIST));
}

CAppListCtrl* CTestCfgDlg::GetJumpList() const
{
    return dynamic_cast<CAppListCtrl*>(GetDlgItem(IDC_JUMP_LIST));
}

BOOL CTestCfgDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    for (int id : {IDC_JUMP_EDIT, IDC_JUMP_DELETE, IDC_JUMP_ADD})
        GetDlgItem(id)->Disable();
    CBookListCtrl* books = GetBookList();
    // Stops the list from repainting while it is filled. Each way out of this method needs its own
    // Thaw.
    books->Freeze();
    // If the model can't start, the dialog closes as cancelled before its lists and fields are
    // filled.
    if (!m_model.OnInitDialog()) {
        books->Thaw();
        EndDialog(IDCANCEL);
        return TRUE;
    }
    books->SetColumns();
    if (CAppListCtrl* jumps = GetJumpList())
        jumps->AddColumns(
            {MLGetString(3006, "Minimum Score"), MLGetString(3007, "Book"), MLGetString(3008, "Page Name")});
    FillJumps();
    books->Refill();
    EnableBookDelete();
    books->Thaw();
    // Comes after the model's OnInitDialog, so that the controls receive the loaded values.
    UpdateData(FALSE);
    return TRUE;
}

void CTestCfgDlg::FillJumps()
{
    CAppListCtrl* list = GetJumpList();
    if (!list)
        return;
    list->DeleteAllItems();
    long index = 0;
    for (const std::string& row : m_model.SmartJumpRows())
        list->AddRow(row, '|', index++);
    list->AutoSizeColumns();
}

int CTestCfgDlg::SelectedJump() const
{
    CAppListCtrl* list = GetJumpList();
    return list ? static_cast<int>(list->GetSelectedItemData()) : -1;
}

// A missing list counts as no selection and leaves the button disabled.
void CTestCfgDlg::EnableBookDelete()
{
    CBookListCtrl* books = GetBookList();
    GetDlgItem(IDC_BOOK_DELETE)->Enable(books && books->GetSelectedItemCount() > 0);
}

void CTestCfgDlg::OnSelect()
{
    if (!UpdateData(TRUE))
        return;
    m_model.OnSelect();
    UpdateData(FALSE);
}

// The ticks are taken before the model changes its rows. If the model adds no row, AppendLastRow
// sees equal counts and the list stays as it was.
void CTestCfgDlg::OnAddBook()
{
    CBookListCtrl* books = GetBookList();
    books->TakeChecks();
    m_model.OnAddBook();
    books->AppendLastRow();
}

void CTestCfgDlg::OnDeleteBook()
{
    CBookListCtrl* books = GetBookList();
    const long row = books->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0)
        return;
    // The ticks are copied while list and model still have the same rows. After the model's
    // deletion, row n of the list could belong to another book.
    books->TakeChecks();
    const size_t before = m_model.m_books.m_list.m_rows.size();
    m_model.OnDeleteBook(static_cast<int>(row));
    // The model may keep the row, so the list follows only when the model has shrunk. Deleting row
    // 2 of 5 leaves 4 in both, and the former row 3 becomes row 2 in both.
    if (m_model.m_books.m_list.m_rows.size() < before)
        books->DeleteItem(row);
    books->Refresh();
    EnableBookDelete();
}

// Two checks can keep the dialog open: a field that fails the exchange and a model whose OnOK
// returns false. The ticks are taken between them, so the model saves the current ones.
void CTestCfgDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    GetBookList()->TakeChecks();
    if (m_model.OnOK())
        EndDialog(IDOK);
}

// ---- Test book dialog ----

CTstCfgDataDlg::CTstCfgDataDlg(wxWindow* parent, CTstCfgDataModel& model)
    : wxDialog(parent, wxID_ANY, L"Edit TstCfg Data"), m_model(model)
{
    // The font is set before the builder and the controls, so that dialog units are converted with
    // the font the dialog uses.
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    DialogTemplateBuilder t(this);
    t.Check(IDC_INCLUDE, "&Include", 7, 7, 80, 10);
    t.Text(wxID_ANY, "Book &File Name", 7, 24, 120, 8);
    t.Edit(IDC_BOOK_FILE, 7, 34, 233, 12);
    t.Text(wxID_ANY, "&Book Name", 7, 52, 120, 8);
    t.Edit(IDC_BOOK_NAME, 7, 62, 233, 12);
    t.Text(wxID_ANY, "&Question Total", 7, 82, 70, 8);
    // The filter lets digits through and nothing else, so a sign or a decimal point can't be
    // typed.
    t.Edit(IDC_TOTAL, 7, 92, 70, 12)->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    t.Text(wxID_ANY, "&To Be Asked", 84, 82, 70, 8);
    t.Edit(IDC_TO_BE_ASKED, 84, 92, 70, 12)->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    t.Text(wxID_ANY, "&Order", 161, 82, 79, 8);
    new wxChoice(this, IDC_ORDER, t.Units(161, 92), t.UnitsSize(79, 12));
    t.Button(IDOK, "OK", 136, 140, 50, 14)->SetDefault();
    t.Button(IDCANCEL, "Cancel", 190, 140, 50, 14);
    SetClientSize(t.UnitsSize(247, 161));
    // Makes Escape act like the Cancel button.
    SetEscapeId(IDCANCEL);

    // The focus handlers read and write only the two numbers: the control taking the focus keeps
    // its text and caret.
    auto* total = dynamic_cast<wxTextCtrl*>(GetDlgItem(IDC_TOTAL));
    auto* toBeAsked = dynamic_cast<wxTextCtrl*>(GetDlgItem(IDC_TO_BE_ASKED));
    toBeAsked->Bind(wxEVT_SET_FOCUS, [this, toBeAsked](wxFocusEvent& event) {
        event.Skip();
        m_model.m_strToBeAsked = BytesOf(toBeAsked->GetValue());
        m_model.OnToBeAskedFocus();
    });
    toBeAsked->Bind(wxEVT_KILL_FOCUS, [this, total, toBeAsked](wxFocusEvent& event) {
        // The model gets both numbers before it reacts, because either may have been edited since
        // the last event. Only the to-be-asked field is written back, with ChangeValue, which
        // raises no text event.
        event.Skip();
        m_model.m_strTotal = BytesOf(total->GetValue());
        m_model.m_strToBeAsked = BytesOf(toBeAsked->GetValue());
        m_model.OnToBeAskedKillFocus();
        toBeAsked->ChangeValue(WxText(m_model.m_strToBeAsked));
    });
    // Leaving the total can change the to-be-asked number too, so that field is refreshed here as
    // well, while the total keeps what was typed.
    total->Bind(wxEVT_KILL_FOCUS, [this, total, toBeAsked](wxFocusEvent& event) {
        event.Skip();
        m_model.m_strTotal = BytesOf(total->GetValue());
        m_model.m_strToBeAsked = BytesOf(toBeAsked->GetValue());
        m_model.OnTotalKillFocus();
        toBeAsked->ChangeValue(WxText(m_model.m_strToBeAsked));
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, IDOK);
    // Closes without an exchange. The focus handlers may already have changed the two numbers in
    // the model, so a caller has to go by the returned IDCANCEL and not by the model's contents.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDCANCEL); }, IDCANCEL);

    // The model is initialised and the choice is filled before Exchange(FALSE), which needs the
    // values and the entries to select the order.
    m_model.OnInitDialog();
    if (auto* order = dynamic_cast<wxChoice*>(GetDlgItem(IDC_ORDER)))
        for (const std::string& text : TestOrderTexts())
            order->Append(WxText(text));
    Exchange(FALSE);
    CentreOnParent();
}

// Builds the exchange object itself, since this class derives directly from wxDialog. TRUE copies
// the controls to the model, FALSE the model to the controls. The order is stored as an index, so
// it depends on the sequence of TestOrderTexts.
void CTstCfgDataDlg::Exchange(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DDX_Check(dx, IDC_INCLUDE, m_model.m_bInclude);
    DDX_Text(dx, IDC_BOOK_FILE, m_model.m_strFile);
    DDX_Text(dx, IDC_BOOK_NAME, m_model.m_strName);
    if (!saveAndValidate) {
        // The names are cut to 256 characters as they are stored, never refused.
        DDV_MaxChars(dx, m_model.m_strFile, 256, IDC_BOOK_FILE);
        DDV_MaxChars(dx, m_model.m_strName, 256, IDC_BOOK_NAME);
    }
    DDX_Text(dx, IDC_TOTAL, m_model.m_strTotal);
    DDX_Text(dx, IDC_TO_BE_ASKED, m_model.m_strToBeAsked);
    DDX_CBIndex(dx, IDC_ORDER, m_model.m_nOrder);
}

void CTstCfgDataDlg::OnOK()
{
    Exchange(TRUE);
    if (!m_model.OnOK()) {
        // The model refused the values, so the dialog stays open. Giving this field the focus also
        // runs its focus handler, which passes the text to the model again.
        GetDlgItem(IDC_TO_BE_ASKED)->SetFocus();
        return;
    }
    EndModal(IDOK);
}

int CTstCfgDataDlg::DoModal()
{
    return ShowModal() == IDOK ? IDOK : IDCANCEL;
}

// The default for a model's m_runBookDialog. The dialog is gone when this returns, and what was
// entered remains in the caller's model.
int RunTestBookDialog(CTstCfgDataModel& model)
{
    CTstCfgDataDlg dialog(TopWindow(), model);
    return dialog.DoModal();
}

// Opens nothing and returns IDCANCEL when the sheet can't initialise. The pages are local objects
// that share the one sheet and stay alive until the modal loop has ended.
int RunTestConfigSheet(CSheetTestCfg& sheet)
{
    if (!sheet.OnInitDialog())
        return IDCANCEL;
    CAppPropertySheet window(MLGetString(3031, "Test Configuration"), TopWindow());
    CPageTestCfgSettingsWnd settings(&sheet);
    CPageTestCfgBooksWnd books(&sheet);
    // The second argument selects the kind of list: 1 makes the certificates tab, 0 the smart jump
    // tab. The AddPage calls below set the order of the tabs.
    CPageTestCfgScoreListWnd certificates(&sheet, 1);
    CPageTestCfgScoreListWnd jumps(&sheet, 0);
    window.AddPage(&settings);
    window.AddPage(&books);
    window.AddPage(&certificates);
    window.AddPage(&jumps);
    return window.DoModal() == IDOK ? IDOK : IDCANCEL;
}

// Links the model to the caller's container, books and view, which it only points to, so they must
// stay alive during the call. The model is declared before the dialog that refers to it and is
// therefore destroyed after it.
int RunTestSelectionDialog(CPmtFile* container, CNavObjArray& books, CKestrinView& view)
{
    CTestSelection model;
    model.m_pmtData = container;
    model.m_pBooks = &books;
    model.m_pKestrinView = &view;
    // Hands the model the function that shows the configuration sheet, which keeps window code out
    // of the model.
    model.m_runSheet = RunTestConfigSheet;
    CTestCfgSelectionDlg dialog(TopWindow(), model);
    return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}
