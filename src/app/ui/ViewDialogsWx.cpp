/*
 * Runs the small modal dialogs of the view's authoring commands and wraps four of them as
 * callbacks. A caller fills a dialog's public members, calls DoModal and reads the members again
 * after IDOK. In between, CreateControls lays out the controls, OnInitDialog prepares what they
 * show, and confirming reads them back, mostly through UpdateData and the dialog's DoDataExchange.
 * CMasterPageDlg opens CSelectMasterPageDlg for its choice, and in both a book id of -1 means no
 * master page. InstallViewDialogs supplies lambdas that write to the caller's variables after IDOK
 * and leave them alone otherwise.
 */
#include "app/ui/ViewDialogsWx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/KestrinView.h"
#include "app/PropertyPageRules.h"
#include "app/ViewDialogs.h"
#include "app/ui/TocTreeView.h"
#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"
#include "storage/ShellExecute.h"

// ---- Object Placement ----

void CObjectPlacementDlg::CreateControls()
{
    SetTitle(L"Object Placement");
    SetTemplateSize(186, 74);
    auto t = Template();
    t.Text(-1, "Left:", 7, 9, 24, 8);
    t.Edit(IDC_LEFT, 36, 7, 48, 12);
    t.Text(-1, "Top:", 7, 27, 24, 8);
    t.Edit(IDC_TOP, 36, 25, 48, 12);
    t.Text(-1, "Width:", 96, 9, 30, 8);
    t.Edit(IDC_WIDTH, 130, 7, 48, 12);
    t.Text(-1, "Height:", 96, 27, 30, 8);
    t.Edit(IDC_HEIGHT, 130, 25, 48, 12);
    t.Button(IDOK, "O&K", 70, 52, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 128, 52, 50, 14);
}

// Exchanges the four numbers one by one and stops at the first that fails, so one press of OK
// complains about one field. The order is left, top, height, width: with left 2049 and width 9,
// the complaint is about left.
void CObjectPlacementDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    struct Field {
        int id;
        int* value;
        int minimum;
    };
    // Positions may start at 0 but sizes at 10, and 2048 itself is still accepted. Each value is
    // checked by itself, so left 2048 together with width 300 passes.
    for (const Field& f : {Field{IDC_LEFT, &m_nLeft, 0}, Field{IDC_TOP, &m_nTop, 0}, Field{IDC_HEIGHT, &m_nHeight, 10},
                           Field{IDC_WIDTH, &m_nWidth, 10}}) {
        if (dx.Failed())
            return;
        DDX_Text(dx, f.id, *f.value);
        // The range is checked after a successful read; a text that gave no number has already
        // failed and needs no second complaint.
        if (!dx.Failed())
            DDV_MinMaxInt(dx, *f.value, f.minimum, 2048);
    }
}

// ---- Edit Number and Edit Text ----

void CEditNumberDlg::CreateControls()
{
    SetTitle(L"Edit Number");
    SetTemplateSize(150, 52);
    auto t = Template();
    t.Edit(IDC_NUMBER, 7, 7, 136, 12);
    t.Button(IDOK, "OK", 35, 30, 50, 14);
    t.Button(IDCANCEL, "Cancel", 93, 30, 50, 14);
}

// Works on m_nValue, not on m_nResult, so a refused number never reaches the result. Both limits
// belong to the range: with -1 as minimum, -1 passes and -2 fails.
void CEditNumberDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_NUMBER, m_nValue);
    if (!dx.Failed())
        DDV_MinMaxInt(dx, m_nValue, m_nMin, m_nMax);
}

// Starts from m_nResult, which is both the input and the output of the dialog. Callers set that
// member; a value put in m_nValue beforehand is overwritten here.
BOOL CEditNumberDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    CentreOnParent();
    m_nValue = m_nResult;
    SetTitle(WxText(m_strCaption));
    // Must follow the assignment to m_nValue, since this is what carries the number into the edit
    // field.
    UpdateData(FALSE);
    if (wxWindow* edit = GetDlgItem(IDC_NUMBER))
        edit->SetFocus();
    // By the Windows dialog convention, FALSE says that the focus has already been placed, here on
    // the edit field.
    return FALSE;
}

// A failed exchange returns before m_nResult is touched and leaves the dialog open for another
// try.
void CEditNumberDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_nResult = m_nValue;
    CAppDialog::OnOK();
}

void CEditTextDlg::CreateControls()
{
    SetTitle(L"Edit Text");
    SetTemplateSize(220, 52);
    auto t = Template();
    t.Edit(IDC_TEXT, 7, 7, 206, 12);
    t.Button(IDOK, "OK", 105, 30, 50, 14);
    t.Button(IDCANCEL, "Cancel", 163, 30, 50, 14);
}

BOOL CEditTextDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // Without a caption from the caller, the title set in CreateControls stays.
    if (!m_strCaption.empty())
        SetTitle(WxText(m_strCaption));
    // The text goes straight into the control and comes straight back in OnOK. This dialog has no
    // DoDataExchange of its own, because one line of text has no range to check.
    SetDlgItemText(IDC_TEXT, m_strText);
    if (wxWindow* edit = GetDlgItem(IDC_TEXT))
        edit->SetFocus();
    return FALSE;
}

void CEditTextDlg::OnOK()
{
    // Read before the base class closes the dialog. After a cancel this line has not run, so
    // m_strText still holds the caller's text.
    m_strText = GetDlgItemText(IDC_TEXT);
    CAppDialog::OnOK();
}

// ---- Select Master Page ----

CSelectMasterPageDlg::~CSelectMasterPageDlg()
{
    // The window on the tree goes before the tree it follows.
    delete GetDlgItem(IDC_TREE);
}

void CSelectMasterPageDlg::CreateControls()
{
    SetTitle(L"Select Master Page");
    SetTemplateSize(230, 230);
    auto t = Template();
    t.Text(IDC_COURSE_LABEL, "Course", 7, 5, 72, 8);
    // The window works on m_tree, which is a member of this dialog. Members are destroyed before
    // the base class removes its child windows, which is why the destructor deletes this one
    // explicitly.
    auto* tree = new TocTreeView(this, IDC_TREE, t.Units(7, 15), t.UnitsSize(216, 188), m_tree);
    // Activating an item takes the same path as the O&K button, so an item that is no usable page
    // leaves the dialog open here too.
    tree->m_onActivate = [this] { OnOK(); };
    t.Button(IDC_EXPAND_ALL, "&Expand All", 7, 209, 60, 14);
    t.Button(IDOK, "O&K", 115, 209, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 173, 209, 50, 14);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The expansion changes m_tree; the window that shows it is rebuilt afterwards. In the
            // other order it would be rebuilt from the state before the expansion.
            m_tree.ExpandEverything();
            if (auto* view = dynamic_cast<TocTreeView*>(GetDlgItem(IDC_TREE)))
                view->Rebuild();
        },
        IDC_EXPAND_ALL);
}

// Fills the tree for the view's books and passes on the page chosen earlier. Without a view the
// tree is not filled here.
BOOL CSelectMasterPageDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    if (m_pView) {
        CNavObjBase* book = m_pView->m_books.FindBookById(m_nBookId);
        // An unknown book gives page -1 and a null book, and the tree is still filled, just
        // without an earlier choice to point at.
        const int page = book ? book->FindPage(book->GetBookId(), m_pageGuid) : -1;
        m_tree.Fill(0, m_pView, book, page, 1);
        m_tree.ExpandEverything();
        if (auto* view = dynamic_cast<TocTreeView*>(GetDlgItem(IDC_TREE)))
            view->Rebuild();
    }
    return TRUE;
}

// Ends in one of three ways: no usable item keeps the dialog open, page number -1 closes it as a
// cancel, and a page closes it with IDOK. The public members change in the last case alone, so a
// cancelled dialog still holds what the caller put in.
void CSelectMasterPageDlg::OnOK()
{
    // An item that is no usable page keeps the dialog open.
    if (!m_tree.SelectPage())
        return;
    if (m_tree.m_nSelPage == -1) {
        EndDialog(IDCANCEL);
        return;
    }
    m_pBook = m_tree.m_pSelBook;
    // The GUID is asked of the chosen book with the selected page number, so the id and the GUID
    // describe the same page. Without a book, the id becomes -1 and m_pageGuid keeps its former
    // value.
    if (m_pBook) {
        m_nBookId = m_pBook->GetBookId();
        m_pageGuid = m_pBook->GetPageGuid(m_tree.m_nSelPage);
    } else {
        m_nBookId = -1;
    }
    EndDialog(IDOK);
}

// ---- Master Page ----

void CMasterPageDlg::CreateControls()
{
    SetTitle(L"Master Page");
    SetTemplateSize(200, 110);
    auto t = Template();
    t.Text(-1, "Master Page Book Name", 7, 7, 120, 8);
    t.Edit(IDC_BOOK_NAME, 7, 17, 186, 12, wxTE_READONLY);
    t.Text(-1, "Master Page Name", 7, 35, 120, 8);
    t.Edit(IDC_PAGE_NAME, 7, 45, 186, 12, wxTE_READONLY);
    t.Check(IDC_USE_MASTER, "Use Master Page", 7, 64, 90, 10);
    t.Button(IDC_BROWSE, "&Browse", 143, 62, 50, 14);
    // Both controls exist under their ids but can be neither seen nor used, and no handler is
    // bound to them here. The list's type is spelled out because a braced list of different
    // pointer types has no type to deduce.
    for (wxWindow* hidden : std::initializer_list<wxWindow*>{t.Button(IDC_CLEAR, "&Clear", 7, 89, 40, 14),
                                                             t.Check(IDC_USE_GLOBALLY, "Use Globally", 7, 78, 80, 10)}) {
        hidden->Hide();
        hidden->Disable();
    }
    t.Button(IDOK, "&OK", 85, 89, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 143, 89, 50, 14);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_BROWSE);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUseMasterPage(); }, IDC_USE_MASTER);
}

// The names travel both ways although their fields are read-only. UpdateData(TRUE) therefore puts
// the displayed names back into the members, and code that changes the names must do so after that
// call.
void CMasterPageDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_USE_MASTER, m_bUseMasterPage);
    DDX_Text(dx, IDC_BOOK_NAME, m_strBookName);
    DDX_Text(dx, IDC_PAGE_NAME, m_strPageName);
}

// Looks up the two names for m_nMasterBookId and m_masterGuid and changes the strings alone; the
// caller needs UpdateData(FALSE) to put them on the screen.
void CMasterPageDlg::ShowNames()
{
    if (m_pView)
        FindMasterPageNames(&m_pView->m_books, m_nMasterBookId, m_masterGuid, m_strBookName, m_strPageName);
}

BOOL CMasterPageDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // The tick follows from the book id, whatever m_bUseMasterPage held before: id 12 starts
    // ticked with Browse enabled, id -1 starts unticked with Browse disabled.
    const bool master = m_nMasterBookId != -1;
    m_bUseMasterPage = master ? 1 : 0;
    if (wxWindow* browse = GetDlgItem(IDC_BROWSE))
        browse->Enable(master);
    ShowNames();
    UpdateData(FALSE);
    return TRUE;
}

// Lets the user choose a page, starting from the current master. m_runSelect, when set, takes the
// place of the modal dialog and answers with IDOK or IDCANCEL in the same way.
void CMasterPageDlg::OnBrowse()
{
    CSelectMasterPageDlg select(this);
    select.m_pView = m_pView;
    select.m_nBookId = m_nMasterBookId;
    select.m_pageGuid = m_masterGuid;
    const int result = m_runSelect ? m_runSelect(select) : select.DoModal();
    if (result == IDOK) {
        // m_pMasterBook is filled by a choice made here. A dialog opened with an existing master
        // and confirmed without browsing leaves it null, while the id and the GUID are valid.
        m_pMasterBook = select.m_pBook;
        m_masterGuid = select.m_pageGuid;
        m_nMasterBookId = select.m_nBookId;
        m_bUseMasterPage = 1;
        if (m_pView && m_pMasterBook)
            ShowNames();
    } else if (m_nMasterBookId == -1) {
        // A cancelled choice with no earlier master takes the tick back. With an earlier master,
        // say id 12, both the tick and the master stay.
        m_bUseMasterPage = 0;
    }
    UpdateData(FALSE);
}

void CMasterPageDlg::OnUseMasterPage()
{
    // Brings the new state of the check box into m_bUseMasterPage, which the next test depends on.
    UpdateData(TRUE);
    wxWindow* browse = GetDlgItem(IDC_BROWSE);
    if (m_bUseMasterPage) {
        if (browse)
            browse->Enable(true);
        // Ticking leads straight to the choice, because a tick without a page means nothing yet.
        // OnBrowse also refreshes the controls, so this path returns without doing so.
        OnBrowse();
        return;
    }
    m_strBookName.clear();
    m_strPageName.clear();
    m_pMasterBook = nullptr;
    // The id -1 is what marks the absence of a master; m_masterGuid is left as it was. The names
    // are cleared after UpdateData(TRUE), which would otherwise have read the old ones back.
    m_nMasterBookId = -1;
    if (browse)
        browse->Enable(false);
    UpdateData(FALSE);
}

void CMasterPageDlg::OnOK()
{
    UpdateData(TRUE);
    // The tick has the last word: without it, the dialog hands back no book and id -1.
    if (!m_bUseMasterPage) {
        m_pMasterBook = nullptr;
        m_nMasterBookId = -1;
    }
    CAppDialog::OnOK();
}

// ---- Program options ----

void CPagePaths::CreateControls()
{
    SetCaption("Folders");
    SetTemplateSize(250, 150);
    auto t = Template();
    struct Row {
        const char* label;
        int edit;
        int browse;
        int y;
    };
    // Rows lie 32 units apart. In each, the button starts one unit above the edit field and is two
    // units taller, which centres it: for y = 39 the field spans 49 to 61 and the button 48 to 62.
    const Row rows[] = {{"Html Preview Folder", IDC_PREVIEW, IDC_PREVIEW_BROWSE, 7},
                        {"Resources Folder", IDC_RESOURCES, IDC_RESOURCES_BROWSE, 39},
                        {"Template Folder", IDC_TEMPLATES, IDC_TEMPLATES_BROWSE, 71},
                        {"Widgets Folder", IDC_WIDGETS, IDC_WIDGETS_BROWSE, 103}};
    for (const Row& row : rows) {
        // The Widgets label gets an id of its own because OnInitDialog looks it up to show it; the
        // other labels are never looked up and share -1.
        wxWindow* label = t.Text(row.edit == IDC_WIDGETS ? IDC_WIDGETS_LABEL : -1, row.label, 7, row.y, 150, 8);
        wxWindow* edit = t.Edit(row.edit, 7, row.y + 10, 180, 12);
        // A folder changes only through its browse button.
        edit->Disable();
        wxWindow* browse = t.Button(row.browse, "Browse...", 193, row.y + 9, 50, 14);
        // Points at the member behind this row, and the button's handler keeps that pointer
        // together with this. The page object must therefore outlive its buttons.
        std::string* folder = row.edit == IDC_PREVIEW     ? &m_strHtmlPreviewDir
                              : row.edit == IDC_RESOURCES ? &m_strResourceDir
                              : row.edit == IDC_TEMPLATES ? &m_strTemplateDir
                                                          : &m_strWidgetDir;
        browse->Bind(wxEVT_BUTTON, [this, folder](wxCommandEvent&) { Browse(*folder); });
        if (row.edit == IDC_WIDGETS)
            for (wxWindow* hidden : {label, edit, browse})
                hidden->Hide();
    }
}

void CPagePaths::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_PREVIEW, m_strHtmlPreviewDir);
    DDX_Text(dx, IDC_RESOURCES, m_strResourceDir);
    DDX_Text(dx, IDC_TEMPLATES, m_strTemplateDir);
    DDX_Text(dx, IDC_WIDGETS, m_strWidgetDir);
}

BOOL CPagePaths::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    // Shows the row that CreateControls hid, so the Widgets folder is visible once the page has
    // been initialised.
    for (int id : {IDC_WIDGETS_LABEL, IDC_WIDGETS, IDC_WIDGETS_BROWSE})
        if (wxWindow* control = GetDlgItem(id))
            control->Show();
    return TRUE;
}

// Takes one of the page's own folder members by reference. The chooser works on a copy, so a
// cancelled or empty answer leaves the folder as it was.
void CPagePaths::Browse(std::string& folder)
{
    UpdateData(TRUE);
    std::string chosen = folder;
    if (BrowseForFolder(GetWindow(), chosen) && !chosen.empty()) {
        folder = chosen;
        // The first UpdateData brought the other fields into their members, so writing all four
        // back changes just the chosen one on the screen.
        UpdateData(FALSE);
    }
}

namespace {

// The General page's check boxes and their settings, in the order of the page's flags.
struct GeneralOption {
    int id;
    const char* caption;
    CProfileInt* setting;
};

// The position in this table is also the index into m_flags, and it sets the order on the page.
// The ids do not run in order: 2270 stands eighth. A new row needs the array size, m_flags and the
// loops over 12 changed together.
const GeneralOption* GeneralOptions()
{
    static const GeneralOption options[12] = {
        {2266, "Enable audio media advisor", &g_SettingsAudioMediaAdvisor},
        {2267, "Enable image media advisor", &g_SettingsImageMediaAdvisor},
        {2268, "Enable startup sound", &g_SettingsUseStartupSound},
        {2269, "Prevent html image theft (light security)", &g_SettingsUseProtectHtmlTheft},
        {2271, "Prevent html text theft (light security)", &g_SettingsUseProtectHtmlTextTheft},
        {2272, "Use lower case html filenames when possible", &g_SettingsUseLowerCaseHtmlFileNames},
        {2273, "Generate html media preload code", &g_SettingsGenerateHtmlImagePreloadCode},
        {2270, "Include Numbers when building an index", &g_SettingsAskNumbersInEnglishIndex},
        {2274, "Use internal IE browser for html previews", &g_SettingsUseInternalBrowser},
        {2323, "Disable Web Widgets", &g_TechSupportDisableWebWidgets},
        {2275, "Skip html preview page (IE5+ only)", &g_TechSupportSkipHtmlPreviewPage},
        {2276, "Use recycle bin for backups", &g_TechSupportUseRecycleBin},
    };
    return options;
}

} // namespace

void CPageAppOptionGeneral::CreateControls()
{
    SetCaption("General");
    SetTemplateSize(250, 170);
    auto t = Template();
    for (int i = 0; i < 12; ++i) {
        const GeneralOption& option = GeneralOptions()[i];
        wxWindow* check = t.Check(option.id, option.caption, 7, 7 + 13 * i, 236, 10);
        // Hidden, yet still exchanged like the others, so its flag goes from the setting to the
        // box and back.
        if (option.id == IDC_INTERNAL_BROWSER) {
            check->Hide();
            check->Disable();
        }
    }
}

void CPageAppOptionGeneral::DoDataExchange(CDataExchange& dx)
{
    for (int i = 0; i < 12; ++i)
        DDX_Check(dx, GeneralOptions()[i].id, m_flags[static_cast<size_t>(i)]);
}

BOOL CPageAppOptionGeneral::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    // The flags are loaded from the settings before UpdateData(FALSE) shows them; values placed in
    // m_flags by a caller are overwritten.
    for (int i = 0; i < 12; ++i)
        m_flags[static_cast<size_t>(i)] = GeneralOptions()[i].setting->GetValue();
    // The index option is offered for language 0 alone. Hiding a box leaves its row empty, since
    // positions are fixed in CreateControls.
    if (g_SettingsCurrentLanguage != 0)
        if (wxWindow* numbers = GetDlgItem(IDC_INDEX_NUMBERS))
            numbers->Hide();
    if (wxWindow* preload = GetDlgItem(IDC_PRELOAD_CODE))
        preload->Hide();
    UpdateData(FALSE);
    return TRUE;
}

// Compares each flag with its setting and writes those that differ, so confirming an unchanged
// page writes nothing.
void CPageAppOptionGeneral::OnOK()
{
    UpdateData(TRUE);
    for (int i = 0; i < 12; ++i) {
        CProfileInt& setting = *GeneralOptions()[i].setting;
        // A setting that keeps its value is not written again.
        if (setting.GetValue() != m_flags[static_cast<size_t>(i)]) {
            setting = m_flags[static_cast<size_t>(i)];
            setting.Write();
        }
    }
}

void CPageAppOptionAutosave::CreateControls()
{
    SetCaption("AutoSave");
    SetTemplateSize(220, 80);
    auto t = Template();
    wxCheckBox* byTime = t.Check(IDC_BY_TIME, "Save after a duration of time.", 7, 9, 140, 10);
    t.Edit(IDC_MINUTES, 155, 7, 50, 12);
    wxCheckBox* byChanges = t.Check(IDC_BY_CHANGES, "Save after a number of changes.", 7, 29, 140, 10);
    t.Edit(IDC_CHANGES, 155, 27, 50, 12);
    byTime->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheck(IDC_BY_TIME); });
    byChanges->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheck(IDC_BY_CHANGES); });
}

// Each number is read and then checked, minutes before changes, and after a failure the remaining
// number steps are skipped. The lower limit is -1 because OnCheck stores that for a switched-off
// number; -2 is refused.
void CPageAppOptionAutosave::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_MINUTES, m_nMinutes);
    if (!dx.Failed())
        DDV_MinMaxInt(dx, m_nMinutes, -1, INT_MAX);
    if (!dx.Failed())
        DDX_Text(dx, IDC_CHANGES, m_nChanges);
    if (!dx.Failed())
        DDV_MinMaxInt(dx, m_nChanges, -1, INT_MAX);
    DDX_Check(dx, IDC_BY_CHANGES, m_bByChanges);
    DDX_Check(dx, IDC_BY_TIME, m_bByTime);
}

BOOL CPageAppOptionAutosave::OnInitDialog()
{
    const BOOL result = CAppPropertyPage::OnInitDialog();
    if (result)
        UpdateData(FALSE);
    return result;
}

// Serves both check boxes; the id decides which number and which edit field belong to the tick.
void CPageAppOptionAutosave::OnCheck(int id)
{
    UpdateData(TRUE);
    const bool changes = id == IDC_BY_CHANGES;
    const int ticked = changes ? m_bByChanges : m_bByTime;
    wxWindow* edit = GetDlgItem(changes ? IDC_CHANGES : IDC_MINUTES);
    if (ticked) {
        if (edit)
            edit->Enable(true);
        // Ticking again enables the field but does not bring the old number back: after 20 changes
        // were switched off, the field still shows -1 until the user types another.
        return;
    }
    (changes ? m_nChanges : m_nMinutes) = -1;
    UpdateData(FALSE);
    if (edit)
        edit->Enable(false);
}

// ---- installation ----

void InstallViewDialogs()
{
    // Starts from the set that SetViewDialogs hands back and replaces four of its entries, so any
    // other entry is kept. Until the last line installs the result, the installed set is an empty
    // one.
    ViewDialogs dialogs = SetViewDialogs({});
    dialogs.editNumber = [](const std::string& caption, int minimum, int maximum, int* value) {
        CEditNumberDlg dialog(nullptr);
        dialog.m_strCaption = caption;
        dialog.m_nMin = minimum;
        dialog.m_nMax = maximum;
        // The start value goes into m_nResult because OnInitDialog copies it from there into the
        // field.
        dialog.m_nResult = *value;
        const int result = dialog.DoModal();
        if (result == IDOK)
            *value = dialog.m_nResult;
        return result == IDOK ? IDOK : IDCANCEL;
    };
    // The id and the GUID are handed back together after IDOK. Unticking the master page arrives
    // at the caller as id -1.
    dialogs.masterPage = [](CKestrinView& view, int* bookId, CGuid* guid) {
        CMasterPageDlg dialog(nullptr);
        dialog.m_pView = &view;
        dialog.m_nMasterBookId = *bookId;
        dialog.m_masterGuid = *guid;
        if (dialog.DoModal() != IDOK)
            return IDCANCEL;
        *bookId = dialog.m_nMasterBookId;
        *guid = dialog.m_masterGuid;
        return IDOK;
    };
    // The array's order is a contract with the caller: preview, resources, templates, widgets. It
    // is used the same way on the way in and out. The sheet gets the Folders page alone.
    dialogs.programOptions = [](std::array<std::string, 4>* folders) {
        CAppOptionsSheet sheet(MLGetString(3134, "Program Options"), nullptr, 0);
        CPagePaths paths;
        paths.m_strHtmlPreviewDir = (*folders)[0];
        paths.m_strResourceDir = (*folders)[1];
        paths.m_strTemplateDir = (*folders)[2];
        paths.m_strWidgetDir = (*folders)[3];
        sheet.AddPage(&paths);
        if (sheet.DoModal() != IDOK)
            return IDCANCEL;
        *folders = {paths.m_strHtmlPreviewDir, paths.m_strResourceDir, paths.m_strTemplateDir, paths.m_strWidgetDir};
        return IDOK;
    };
    // The parameters run left, top, width, height, unlike the order in which the dialog checks its
    // fields.
    dialogs.objectPlacement = [](int* left, int* top, int* width, int* height) {
        CObjectPlacementDlg dialog(nullptr);
        dialog.m_nLeft = *left;
        dialog.m_nTop = *top;
        dialog.m_nWidth = *width;
        dialog.m_nHeight = *height;
        if (dialog.DoModal() != IDOK)
            return IDCANCEL;
        *left = dialog.m_nLeft;
        *top = dialog.m_nTop;
        *width = dialog.m_nWidth;
        *height = dialog.m_nHeight;
        return IDOK;
    };
    SetViewDialogs(std::move(dialogs));
}
