/*
 * Shows the book and page attribute dialogs over models owned by the caller. CreateControls lays
 * out the template, OnInitDialog fills it and sets what is enabled, and OnOK reads the controls
 * into the model and asks the model to validate. Rules about names and ticks stay in the models;
 * the dialogs carry them over to the controls. The two Run functions show a dialog and reduce its
 * result to OK or Cancel.
 */
#include "app/ui/AttributeDlgs.h"
#include "platform/ui/WxText.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

CBookAttributesDlg::CBookAttributesDlg(wxWindow* parent, CBookAttributes& model)
    : CAppDialog(kTemplateId, parent), m_model(model)
{
}

void CBookAttributesDlg::CreateControls()
{
    SetTitle(L"Edit Book Attributes");
    SetTemplateSize(186, 55);
    auto t = Template();
    t.Button(IDOK, "O&K", 75, 34, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 129, 34, 50, 14);
    t.Text(34080, "Book Name", 7, 7, 41, 8);
    t.Edit(1087, 7, 17, 171, 14);
    // These two are created but neither shown nor usable, so their template ids still exist in the
    // dialog.
    for (wxWindow* hidden : std::initializer_list<wxWindow*>{t.Check(1020, "Hidden", 7, 37, 43, 11),
                                                              t.Button(5, "&Tech Info", 7, 34, 50, 14)}) {
        hidden->Hide();
        hidden->Disable();
    }
}

void CBookAttributesDlg::DoDataExchange(CDataExchange& dx)
{
    // The length check follows its own transfer directly, since it tests the string that DDX_Text
    // has just read.
    DDX_Text(dx, 1087, m_model.m_strBookName);
    DDV_MaxChars(dx, m_model.m_strBookName, CBookAttributes::kMaxBookName, 1087);
}

BOOL CBookAttributesDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    SetTitle(platform::WxFromCourseText(m_model.GetTitle()));
    // Focus is placed by hand, and FALSE tells the dialog code not to move it to the first
    // control.
    GetDlgItem(1087)->SetFocus();
    return FALSE;
}

void CBookAttributesDlg::OnOK()
{
    // The typed name is already in the model when Validate sees it; a refusal leaves the dialog
    // open with the model holding that text.
    if (!UpdateData(TRUE) || !m_model.Validate())
        return;
    EndDialog(IDOK);
}

CPageAttributesDlg::CPageAttributesDlg(wxWindow* parent, CPageAttributes& model)
    : CAppDialog(kTemplateId, parent), m_model(model)
{
}

void CPageAttributesDlg::CreateControls()
{
    SetTitle(L"Edit Page Attributes");
    SetTemplateSize(186, 106);
    auto t = Template();
    t.Text(34080, "Chapter Name", 8, 5, 68, 8);
    t.Edit(IDC_CHAPTER_NAME, 7, 15, 172, 14);
    t.Text(34081, "Page Name", 7, 34, 41, 9);
    t.Edit(IDC_PAGE_NAME, 7, 44, 172, 14);
    t.Check(IDC_AUTO_NAME, "Auto-Generate Page Name ", 7, 90, 101, 9);
    t.Check(IDC_HIDDEN, "Hidden", 7, 64, 59, 9);
    t.Check(IDC_CHAPTER, "Chapter", 7, 77, 60, 9);
    t.Button(IDOK, "O&K", 130, 67, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 129, 85, 50, 14);
    // Hidden, yet it must exist: DoDataExchange, OnInitDialog and OnMakeFirst look it up by id.
    wxWindow* makeFirst = t.Check(IDC_MAKE_FIRST, "Make First in Chapter", 7, 89, 83, 9);
    makeFirst->Hide();
    makeFirst->Disable();
    t.Check(IDC_FINAL, "Final Page", 68, 64, 56, 9);
    // wx reports a tick with an event, and these bindings lead it to the handlers for the two
    // boxes that affect other controls.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnChapter(); }, IDC_CHAPTER);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnMakeFirst(); }, IDC_MAKE_FIRST);
}

void CPageAttributesDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_PAGE_NAME, m_model.m_strPageName);
    DDV_MaxChars(dx, m_model.m_strPageName, CPageAttributes::kMaxName, IDC_PAGE_NAME);
    DDX_Check(dx, IDC_CHAPTER, m_model.m_bChapter);
    DDX_Check(dx, IDC_HIDDEN, m_model.m_bHidden);
    DDX_Text(dx, IDC_CHAPTER_NAME, m_model.m_strChapterName);
    DDV_MaxChars(dx, m_model.m_strChapterName, CPageAttributes::kMaxName, IDC_CHAPTER_NAME);
    DDX_Check(dx, IDC_AUTO_NAME, m_model.m_bAutoName);
    DDX_Check(dx, IDC_MAKE_FIRST, m_model.m_bMakeFirst);
    DDX_Check(dx, IDC_FINAL, m_model.m_bFinalPage);
}

BOOL CPageAttributesDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    SetTitle(platform::WxFromCourseText(m_model.GetTitle()));
    // The model may adjust its values here, so they are sent to the controls again by the
    // UpdateData that follows. The enabled states are read only after that.
    m_model.OnInitDialog();
    UpdateData(FALSE);
    GetDlgItem(IDCANCEL)->Enable(m_model.m_bAllowCancel != 0);
    GetDlgItem(IDC_MAKE_FIRST)->Enable(m_model.m_bMakeFirstEnabled != 0);
    GetDlgItem(IDC_CHAPTER)->Enable(m_model.IsChapterBoxEnabled() != FALSE);
    GetDlgItem(IDC_CHAPTER_NAME)->Enable(m_model.m_bChapterNameEditable != 0);
    // One flag governs both the page name and the auto-name box.
    GetDlgItem(IDC_PAGE_NAME)->Enable(m_model.m_bPageNameEditable != 0);
    GetDlgItem(IDC_AUTO_NAME)->Enable(m_model.m_bPageNameEditable != 0);
    GetDlgItem(IDC_HIDDEN)->Enable(m_model.m_bHiddenEnabled != 0);
    GetDlgItem(IDC_FINAL)->Enable(m_model.m_bFinalEnabled != 0);
    return TRUE;
}

// Asks the model whether the chapter name may be edited with the box as it now stands. If not, the
// field goes back to the model's name, dropping text typed since the last exchange.
void CPageAttributesDlg::OnChapter()
{
    auto* chapter = dynamic_cast<wxCheckBox*>(GetDlgItem(IDC_CHAPTER));
    const BOOL enabled = m_model.IsChapterNameEnabled(chapter && chapter->GetValue() ? TRUE : FALSE);
    GetDlgItem(IDC_CHAPTER_NAME)->Enable(enabled != FALSE);
    if (!enabled)
        SetDlgItemText(IDC_CHAPTER_NAME, m_model.m_strChapterName);
}

void CPageAttributesDlg::OnMakeFirst()
{
    auto* makeFirst = dynamic_cast<wxCheckBox*>(GetDlgItem(IDC_MAKE_FIRST));
    auto* chapter = dynamic_cast<wxCheckBox*>(GetDlgItem(IDC_CHAPTER));
    // SetValue sends no checkbox event, so OnChapter is called below to bring the chapter name
    // field in line with the new tick.
    if (makeFirst && chapter)
        chapter->SetValue(m_model.ChapterTickedAfterMakeFirst(makeFirst->GetValue(), chapter->GetValue()) != FALSE);
    OnChapter();
}

void CPageAttributesDlg::OnOK()
{
    // UpdateData comes first because Validate works on the model; either failure keeps the dialog
    // open.
    if (!UpdateData(TRUE) || !m_model.Validate())
        return;
    EndDialog(IDOK);
}

int RunPageAttributesDlg(CPageAttributes& attributes)
{
    // Without an application object the dialog simply has no parent.
    CPageAttributesDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, attributes);
    // Any result other than IDOK counts as Cancel, so callers have two cases to handle.
    return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}

int RunBookAttributesDlg(CBookAttributes& attributes)
{
    CBookAttributesDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, attributes);
    return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}
