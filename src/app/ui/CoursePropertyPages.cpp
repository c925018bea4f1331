/*
 * Builds four property pages and moves values between their controls and their public members.
 * CreateControls lays a page out in template units and binds its events, DoDataExchange pairs
 * control ids with members, and UpdateData runs that exchange: TRUE reads the controls, FALSE
 * writes them. Handlers that change members therefore read first and write back afterwards, or
 * typed text would be lost. The "Advanced" and "Media" pages also check their values in
 * OnKillActive and return FALSE to refuse leaving the page.
 */
#include "app/ui/CoursePropertyPages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "app/KestrinView.h"
#include "app/ui/ViewDialogsWx.h"
#include "storage/MessageBox.h"
#include "storage/ShellExecute.h"

namespace {

// An id without a control is ignored, so callers need not check that the page has it.
void EnableControl(const CAppPropertyPage& page, int id, bool enable)
{
    if (wxWindow* control = page.GetDlgItem(id))
        control->Enable(enable);
}

// A missing control, or one that is not a check box, counts as not ticked.
bool IsTicked(const CAppPropertyPage& page, int id)
{
    auto* check = dynamic_cast<wxCheckBox*>(page.GetDlgItem(id));
    return check && check->GetValue();
}

// SetValue sends no check box event, so a caller that depends on the handler has to call it
// itself, as OnMakeFirst does.
void Tick(const CAppPropertyPage& page, int id, bool ticked)
{
    if (auto* check = dynamic_cast<wxCheckBox*>(page.GetDlgItem(id)))
        check->SetValue(ticked);
}

} // namespace

// ---- "Name" ----

void CPageName::CreateControls()
{
    SetTemplateSize(250, 150);
    auto t = Template();
    t.Text(-1, "Page Name", 7, 7, 120, 8);
    t.Edit(IDC_PAGE_NAME, 7, 17, 236, 12);
    t.Check(IDC_AUTO_GENERATE, "Auto-Generate Page Name ", 7, 33, 120, 10);
    t.Check(IDC_FINAL_PAGE, "Final Page", 150, 33, 90, 10);
    t.Check(IDC_CHAPTER, "Chapter", 7, 53, 80, 10);
    wxWindow* makeFirst = t.Check(IDC_MAKE_FIRST, "Make First in Chapter", 100, 53, 120, 10);
    t.Text(-1, "Chapter Name", 7, 69, 120, 8);
    t.Edit(IDC_CHAPTER_NAME, 7, 79, 236, 12);
    t.Check(IDC_HIDDEN, "Hidden", 7, 99, 80, 10);
    // The template keeps "Make First in Chapter" out of sight; the opening only enables it.
    makeFirst->Hide();
    makeFirst->Disable();
    wxWindow* panel = GetWindow();
    panel->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoGenerate(); }, WxControlId(IDC_AUTO_GENERATE));
    panel->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnChapter(); }, WxControlId(IDC_CHAPTER));
    panel->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnMakeFirst(); }, WxControlId(IDC_MAKE_FIRST));
}

void CPageName::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, IDC_AUTO_GENERATE, m_bAutoGenerate);
    DDX_Check(dx, IDC_CHAPTER, m_bChapter);
    DDX_Check(dx, IDC_HIDDEN, m_bHidden);
    DDX_Check(dx, IDC_MAKE_FIRST, m_bMakeFirst);
    DDX_Text(dx, IDC_PAGE_NAME, m_strPageName);
    DDX_Text(dx, IDC_CHAPTER_NAME, m_strChapterName);
    DDX_Check(dx, IDC_FINAL_PAGE, m_bFinalPage);
}

// Open supplies the enabled state of each control. OnAutoGenerate has to come last, because it may
// override the state just given to the page name according to the Auto-Generate tick.
BOOL CPageName::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    if (m_bNewPage == 1)
        GetWindow()->SetLabel(WxText("New Page Attributes"));
    const PageNameControls controls = Open();
    UpdateData(FALSE);
    EnableControl(*this, IDC_MAKE_FIRST, controls.makeFirst);
    EnableControl(*this, IDC_CHAPTER, controls.chapter);
    EnableControl(*this, IDC_CHAPTER_NAME, controls.chapterName);
    EnableControl(*this, IDC_PAGE_NAME, controls.pageName);
    EnableControl(*this, IDC_AUTO_GENERATE, controls.autoGenerate);
    EnableControl(*this, IDC_FINAL_PAGE, controls.finalPage);
    EnableControl(*this, IDC_HIDDEN, controls.hidden);
    OnAutoGenerate();
    return TRUE;
}

void CPageName::OnAutoGenerate()
{
    UpdateData(TRUE);
    // When the page name is not editable at all, the tick must not enable it, so the state set on
    // opening stays.
    if (m_bPageNameEditable)
        EnableControl(*this, IDC_PAGE_NAME, IsPageNameEnabled(m_bAutoGenerate != 0));
}

// Reads the tick straight from the control instead of calling UpdateData(TRUE), which would
// overwrite m_strChapterName with the typed text and leave nothing to restore below.
void CPageName::OnChapter()
{
    const bool enabled = IsChapterNameEnabled(IsTicked(*this, IDC_CHAPTER));
    EnableControl(*this, IDC_CHAPTER_NAME, enabled);
    // A disabled name is the stored one: what was typed there goes.
    if (!enabled)
        if (auto* edit = dynamic_cast<wxTextCtrl*>(GetDlgItem(IDC_CHAPTER_NAME)))
            edit->ChangeValue(WxText(m_strChapterName));
}

void CPageName::OnMakeFirst()
{
    // Being first in a chapter implies having one, so this tick sets Chapter too. Removing it
    // leaves Chapter as it is.
    if (IsTicked(*this, IDC_MAKE_FIRST))
        Tick(*this, IDC_CHAPTER, true);
    // Called directly because the tick set by code raised no event, and the chapter name must
    // still follow it.
    OnChapter();
}

void CPageName::OnOK()
{
    // A refused name is reported, but the sheet's OK stands; the owner gets the names as typed.
    UpdateData(TRUE);
    CheckNames();
}

// ---- "Advanced" ----

void CPageAdvanced::CreateControls()
{
    SetTemplateSize(250, 150);
    auto t = Template();
    t.Text(-1, "Html File Name", 7, 7, 120, 8);
    t.Edit(IDC_HTML_FILE_NAME, 7, 17, 236, 12);
    t.Group(-1, "Master Page", 7, 37, 236, 100);
    t.Text(-1, "Master Page Book Name", 15, 49, 120, 8);
    t.Edit(IDC_BOOK_NAME, 15, 59, 220, 12, wxTE_READONLY);
    t.Text(-1, "Master Page Name", 15, 77, 120, 8);
    t.Edit(IDC_PAGE_NAME, 15, 87, 220, 12, wxTE_READONLY);
    t.Check(IDC_USE_MASTER, "Use Master Page", 15, 107, 90, 10);
    t.Button(IDC_BROWSE, "&Browse", 185, 105, 50, 14);
    // These two are created so that their ids exist on the page, then taken out of sight and
    // disabled.
    for (wxWindow* hidden : std::initializer_list<wxWindow*>{t.Button(IDC_CLEAR, "&Clear", 130, 105, 50, 14),
                                                             t.Check(IDC_USE_GLOBALLY, "Use Globally", 15, 121, 80, 10)}) {
        hidden->Hide();
        hidden->Disable();
    }
    wxWindow* panel = GetWindow();
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, WxControlId(IDC_BROWSE));
    panel->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUseMasterPage(); }, WxControlId(IDC_USE_MASTER));
    // "&Clear" does nothing.
    panel->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, WxControlId(IDC_CLEAR));
}

void CPageAdvanced::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, IDC_USE_MASTER, m_bUseMasterPage);
    DDX_Text(dx, IDC_HTML_FILE_NAME, m_strHtmlFileName);
    // The limit is checked after DDX_Text, when the member already holds the text of the current
    // exchange.
    DDV_MaxChars(dx, m_strHtmlFileName, kMaxHtmlFileName, IDC_HTML_FILE_NAME);
    DDX_Text(dx, IDC_BOOK_NAME, m_strMasterBookName);
    DDX_Text(dx, IDC_PAGE_NAME, m_strMasterPageName);
}

// Changes only the members; the caller has to run UpdateData(FALSE) to show the names. Without a
// view the names stay as they are.
void CPageAdvanced::ShowMasterNames()
{
    if (m_pView)
        FindMasterPageNames(&m_pView->m_books, m_nMasterBookId, m_masterGuid, m_strMasterBookName,
                            m_strMasterPageName);
}

BOOL CPageAdvanced::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    // A book id of -1 means no master page. Any other id turns the switch on, whatever value the
    // owner left in it, and enables "&Browse".
    const bool master = m_nMasterBookId != -1;
    if (master)
        m_bUseMasterPage = 1;
    EnableControl(*this, IDC_BROWSE, master);
    ShowMasterNames();
    UpdateData(FALSE);
    return TRUE;
}

void CPageAdvanced::OnBrowse()
{
    // The controls are shown again afterwards: what was typed is read first so it stays.
    UpdateData(TRUE);
    CSelectMasterPageDlg select(GetWindow());
    // The dialog starts from the current master page, so opening it again begins at the earlier
    // choice.
    select.m_pView = m_pView;
    select.m_nBookId = m_nMasterBookId;
    select.m_pageGuid = m_masterGuid;
    const int result = m_runSelect ? m_runSelect(select) : select.DoModal();
    if (result == IDOK) {
        m_pMasterBook = select.m_pBook;
        m_masterGuid = select.m_pageGuid;
        m_nMasterBookId = select.m_nBookId;
        m_bUseMasterPage = 1;
        ShowMasterNames();
    } else if (m_nMasterBookId == -1) {
        // Cancelling without a master page takes the tick away again, while cancelling with one
        // keeps the earlier choice. For example, ticking the box with id -1 and then pressing
        // Cancel ends with the flag at 0 and the box cleared.
        m_bUseMasterPage = 0;
    }
    UpdateData(FALSE);
}

void CPageAdvanced::OnUseMasterPage()
{
    UpdateData(TRUE);
    // Ticking the box leads straight to the selection. OnBrowse writes the controls itself, so
    // nothing is left to do here after it.
    if (m_bUseMasterPage) {
        EnableControl(*this, IDC_BROWSE, true);
        OnBrowse();
        return;
    }
    m_strMasterBookName.clear();
    m_strMasterPageName.clear();
    m_pMasterBook = nullptr;
    // Back to -1, so that a later cancelled selection counts as having no master page.
    m_nMasterBookId = -1;
    EnableControl(*this, IDC_BROWSE, false);
    UpdateData(FALSE);
}

BOOL CPageAdvanced::OnKillActive()
{
    // UpdateData must come first, since the file name check works on the member it fills.
    if (!UpdateData(TRUE) || !CheckHtmlFileName(m_strHtmlFileName))
        return FALSE;
    return CAppPropertyPage::OnKillActive();
}

// ---- "Authoring Information" ----

void CPageAuthorInfo::CreateControls()
{
    SetTemplateSize(250, 200);
    auto t = Template();
    struct Row {
        const char* label;
        int id;
    };
    const Row rows[] = {{"Author", IDC_AUTHOR},     {"Title", IDC_TITLE},       {"Subject", IDC_SUBJECT},
                        {"Manager", IDC_MANAGER},   {"Company", IDC_COMPANY},   {"Category", IDC_CATEGORY},
                        {"Course ID", IDC_COURSE_ID}};
    // Rows are 16 units apart, starting at 7: the seventh stands at 103 and Comments at 119,
    // ending at 159 of the template's 200. Labels sit 2 units lower to line up with the text in
    // the fields.
    int y = 7;
    for (const Row& row : rows) {
        t.Text(-1, row.label, 7, y + 2, 50, 8);
        t.Edit(row.id, 60, y, 183, 12);
        y += 16;
    }
    t.Text(-1, "Comments", 7, y + 2, 50, 8);
    t.Edit(IDC_COMMENTS, 60, y, 183, 40, wxTE_MULTILINE);
    // A change is taken at once, so the sheet's other pages and its owner see it.
    for (int id = IDC_TITLE; id <= IDC_COMMENTS; ++id)
        GetWindow()->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateData(TRUE); }, WxControlId(id));
}

void CPageAuthorInfo::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_AUTHOR, m_strAuthor);
    DDX_Text(dx, IDC_TITLE, m_strTitle);
    DDX_Text(dx, IDC_SUBJECT, m_strSubject);
    DDX_Text(dx, IDC_MANAGER, m_strManager);
    DDX_Text(dx, IDC_COMPANY, m_strCompany);
    DDX_Text(dx, IDC_COMMENTS, m_strComments);
    DDX_Text(dx, IDC_CATEGORY, m_strCategory);
    DDX_Text(dx, IDC_COURSE_ID, m_strCourseId);
}

BOOL CPageAuthorInfo::OnSetActive()
{
    // The members are written out on every activation, so values changed while another page was
    // showing appear here.
    UpdateData(FALSE);
    return CAppPropertyPage::OnSetActive();
}

// ---- "Media" ----

void CPageCourseMedia::CreateControls()
{
    SetTemplateSize(250, 80);
    auto t = Template();
    t.Group(-1, "Background Audio", 7, 7, 236, 50);
    t.Edit(IDC_FILE_NAME, 15, 21, 165, 12);
    t.Button(IDC_BROWSE, "Browse", 185, 20, 50, 14);
    t.Check(IDC_LOOP, "Loop", 15, 39, 60, 10);
    GetWindow()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, WxControlId(IDC_BROWSE));
}

void CPageCourseMedia::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_FILE_NAME, m_strBackgroundAudio);
    DDV_MaxChars(dx, m_strBackgroundAudio, kMaxFileName, IDC_FILE_NAME);
    DDX_Check(dx, IDC_LOOP, m_bLoop);
}

void CPageCourseMedia::OnBrowse()
{
    // The chooser works on a copy, so a cancelled choice or a file that is not a wave leaves the
    // stored path untouched.
    std::string path = m_strBackgroundAudio;
    int result = IDCANCEL;
    if (m_runChooser) {
        result = m_runChooser(path);
    } else {
        // The chooser is opened without its "no file" choice.
        int noFile = 0;
        result = BrowseForMediaFile(6, path, &noFile, nullptr, GetWindow());
    }
    if (result != IDOK)
        return;
    if (!IsWaveFileName(path)) {
        MLMessageBox(kOnlyWaveFilesMessage, "Only wave files can be used for Background Audio.", MB_ICONSTOP);
        return;
    }
    // Only the name is shown again: a Loop tick not yet read stays as it is.
    m_strBackgroundAudio = path;
    if (wxWindow* edit = GetDlgItem(IDC_FILE_NAME))
        SetControlText(edit, path);
    // The result is not used here because the choice stays in the field either way; OnKillActive
    // runs the same check and can hold the user on the page.
    ValidateBackgroundAudio(m_pContainer, m_strBackgroundAudio);
}

BOOL CPageCourseMedia::OnKillActive()
{
    if (!UpdateData(TRUE) || !ValidateBackgroundAudio(m_pContainer, m_strBackgroundAudio))
        return FALSE;
    return CAppPropertyPage::OnKillActive();
}
