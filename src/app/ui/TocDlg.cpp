/*
 * Lets the user pick a page from the table-of-contents tree and hands the chosen book and page
 * back to the caller. RunTocDialog copies the request into the dialog, runs it modally and copies
 * the choice back after OK. The dialog owns the headless tree m_tree; the window made in
 * CreateControls shows it, and the tree buttons act on m_tree, not on the window. OnInitDialog
 * fills the tree from the dialog's fields, so these must be set before DoModal.
 */
#include "app/ui/TocDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>

#include "app/HelpFile.h"
#include "app/KestrinDoc.h"
#include "app/KestrinView.h"
#include "app/ui/TocTreeView.h"
#include "course/Edition.h"
#include "course/NavObjBase.h"
#include "platform/ui/WxText.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"

CTocDlg::CTocDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}

// m_tree is destroyed right after this body, while the base class would delete the child windows
// only later. The view's destructor still calls the tree to detach itself, so it has to run here.
CTocDlg::~CTocDlg()
{
    // The window on the tree goes before the tree it follows.
    delete GetTreeView();
}

// Null until CreateControls has made the tree; deleting that null in the destructor does nothing.
TocTreeView* CTocDlg::GetTreeView() const
{
    return dynamic_cast<TocTreeView*>(GetDlgItem(IDC_TREE));
}

void CTocDlg::CreateControls()
{
    SetTitle(L"Table of Contents");
    SetTemplateSize(354, 255);
    auto t = Template();
    // The view registers itself as m_tree's listener in its constructor. Being a child of the
    // dialog, it can be found again by its id.
    auto* tree = new TocTreeView(this, IDC_TREE, t.Units(7, 15), t.UnitsSize(340, 197), m_tree);
    tree->m_onActivate = [this] { OnOK(); };
    t.Button(IDOK, "O&K", 236, 233, 54, 15);
    t.Text(IDC_COURSE_LABEL, "Course", 7, 5, 72, 8);
    t.Button(IDC_EDIT, "&Edit", 293, 216, 54, 15);
    t.Button(IDC_DELETE, "&Delete", 236, 216, 54, 15);
    t.Button(IDC_ADD, "&Add", 179, 216, 54, 15);
    t.Button(IDC_PASTE, "Paste", 122, 216, 54, 15);
    t.Button(IDC_COPY, "Copy", 64, 216, 54, 15);
    t.Button(IDC_CUT, "Cu&t", 7, 216, 54, 15);
    t.Button(IDCANCEL, "&Cancel", 293, 233, 54, 15);
    t.Button(IDC_HELP, "&Help", 179, 233, 54, 15);
    t.Button(IDC_EXPAND_ALL, "Expand All", 122, 233, 54, 15);
    // Made hidden and disabled; nothing shows them.
    for (wxWindow* hidden : std::initializer_list<wxWindow*>{
             t.Button(IDC_NEW_BOOK, "New Book", 139, 7, 52, 8), t.Button(IDC_TECH_SUPPORT, "Tech Support", 171, 7, 52, 8),
             t.Button(IDC_EXPAND, "Expand", 245, 7, 23, 15), t.Button(IDC_RELOAD, "Reload", 217, 7, 52, 15),
             t.Check(IDC_DRAG_CUTS, "Drag and Drop operations CUT instead of COPY", 217, 9, 80, 10)}) {
        hidden->Hide();
        hidden->Disable();
    }
    t.Button(IDC_PRINT, "Print", 64, 233, 54, 15);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); }, IDC_HELP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExpandAll(); }, IDC_EXPAND_ALL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTechSupport(); }, IDC_TECH_SUPPORT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCut(); }, IDC_CUT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopy(); }, IDC_COPY);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPaste(); }, IDC_PASTE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReload(); }, IDC_RELOAD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrint(); }, IDC_PRINT);
    // Edit, Delete, Add and New Book have nothing behind them.
}

BOOL CTocDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    if (!m_pView)
        MLMessageBox(kTocNoViewMessage, "m_pKestrinView is NULL!\nImplementation of this feature is incomplete.",
                     MB_ICONSTOP);
    // Only a missing view is reported; a missing file closes the dialog silently. Either way it
    // ends before Fill is given the view.
    if (!m_pPmtFile || !m_pView) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    if (!kEditionFlag) {
        for (int id : {IDC_EDIT, IDC_ADD, IDC_DELETE, IDC_NEW_BOOK, IDC_PASTE, IDC_CUT, IDC_COPY})
            GetDlgItem(id)->Hide();
        if (!HelpFileExists())
            GetDlgItem(IDC_HELP)->Hide();
    }
    // Tech Support is already hidden by CreateControls, so what the user sees here is the loss of
    // Expand All.
    if (g_TechSupportViewTechOptions == 0) {
        GetDlgItem(IDC_TECH_SUPPORT)->Hide();
        GetDlgItem(IDC_EXPAND_ALL)->Hide();
    }
    // Edit mode is tested apart from the edition: these buttons stay visible but grey when the
    // edition shows them and the mode is off.
    if (!m_bEditMode)
        for (int id : {IDC_DELETE, IDC_ADD, IDC_EDIT, IDC_NEW_BOOK})
            GetDlgItem(id)->Disable();
    m_tree.Fill(m_bEditMode, m_pView, m_pBook, -1, 0);
    if (TocTreeView* view = GetTreeView()) {
        // Copies the filled tree whole, so the window doesn't depend on what Fill reported to its
        // listener.
        view->Rebuild();
        view->SetFocus();
    }
    // By the MFC convention FALSE says that the focus has been set here, so it stays on the tree.
    return FALSE;
}

void CTocDlg::OnContextMenuAt(wxWindow*)
{
}

void CTocDlg::OnOK()
{
    // When SelectPage returns false the dialog stays open and its book and page are unchanged.
    if (!m_tree.SelectPage())
        return;
    // -1 stands for no page. The dialog then ends as cancelled, and m_pBook and m_nPage keep their
    // old values.
    if (m_tree.m_nSelPage == -1) {
        EndDialog(IDCANCEL);
        return;
    }
    m_pBook = m_tree.m_pSelBook;
    m_nPage = m_tree.m_nSelPage;
    EndDialog(IDOK);
}

void CTocDlg::OnHelp()
{
    OpenHelpFile(HELP_FINDER);
}

void CTocDlg::OnExpandAll()
{
    m_tree.ExpandEverything();
}

void CTocDlg::OnTechSupport()
{
    // This is the book the dialog was opened with, not the one selected in the tree, as only OnOK
    // replaces it, just before closing.
    if (!m_pBook)
        return;
    CNavObjectDlg dialog(this);
    dialog.m_pBook = m_pBook;
    dialog.DoModal();
}

void CTocDlg::OnCut()
{
    m_tree.CutItems();
}

void CTocDlg::OnCopy()
{
    m_tree.CopySelection();
}

void CTocDlg::OnPaste()
{
    if (m_tree.m_pClipboard)
        m_tree.PasteItems();
}

void CTocDlg::OnReload()
{
    m_tree.Reload();
}

void CTocDlg::OnPrint()
{
    if (m_pView && m_pDocument)
        m_pView->m_books.PrintTableOfContents(m_pDocument->GetDisplayName());
}

CNavObjectDlg::CNavObjectDlg(wxWindow* parent) : CAppDialog(kTemplateId, parent) {}

void CNavObjectDlg::CreateControls()
{
    SetTitle(L"Navigation Object");
    SetTemplateSize(261, 190);
    auto t = Template();
    t.Button(IDOK, "OK", 204, 152, 50, 14);
    t.Button(IDCANCEL, "Cancel", 204, 169, 50, 14);
    new wxListBox(this, IDC_PAGES, t.Units(7, 7), t.UnitsSize(189, 176));
}

BOOL CNavObjectDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    auto* list = dynamic_cast<wxListBox*>(GetDlgItem(IDC_PAGES));
    // Pages are appended in order to an unsorted list, so a list index is also the page index.
    // Without a book the list stays empty.
    if (m_pBook && list)
        for (int i = 0; i < m_pBook->GetPageCount(); ++i)
            list->Append(platform::WxFromCourseText(m_pBook->GetPageFileName(i)));
    return TRUE;
}

int RunTocDialog(TocDialogRequest& request)
{
    CTocDlg dialog(nullptr);
    dialog.m_pBook = request.m_pBook;
    dialog.m_pDocument = request.m_pDocument;
    dialog.m_pPmtFile = request.m_pPmtFile;
    dialog.m_pView = request.m_pView;
    dialog.m_bEditMode = request.m_bEditMode;
    const int result = dialog.DoModal();
    // Any result but OK is returned as IDCANCEL, and the request keeps the book and page it came
    // with.
    if (result != IDOK)
        return IDCANCEL;
    request.m_pBook = dialog.m_pBook;
    request.m_nPage = dialog.m_nPage;
    return IDOK;
}
