/*
 * Lets the user browse four tabs of media files, preview them and pick one, and choose the folders
 * the files come from. The state lives in the models; the windows mirror it and pass events back.
 * A tab's tree and preview are built when the tab is first shown, and LibraryTreeView copies the
 * page's tree into toolkit items as folders open. After the folders are chosen, the trees built so
 * far are filled again. RunMediaLibrary runs the dialog and hands back the selected path.
 */
#include "objects/media/ui/MediaLibraryDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxText.h"

namespace {

// Position and size are used as given, not scaled as template units. The parent window owns the
// button and deletes it.
wxButton* AddButton(wxWindow* parent, int id, const char* text, int x, int y, int width, int height)
{
    auto* button = new wxButton(parent, WxControlId(id), WxText(text), wxPoint(x, y), wxSize(width, height));
    KeepControlId(button, id);
    return button;
}

// Page layout inside a tab: the tree on the left, the preview on the right, both 260 high.
const wxRect kTreeRect(8, 26, 250, 260);
// Starts 10 after the tree's right edge at 258 and ends at 558, inside the 570 wide notebook.
const wxRect kPreviewRect(268, 26, 290, 260);

} // namespace

// ---------------------------------------------------------------- the toolkit tree

LibraryTreeView::LibraryTreeView(wxWindow* parent, const wxPoint& pos, const wxSize& size, CBrowsePageBase& page)
    : wxTreeCtrl(parent, wxID_ANY, pos, size, wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE), m_page(page)
{
    // The hidden root has no entry in m_toModel, so ModelItem gives 0 for it, which SyncChildren
    // takes as the top level of the page's tree.
    AddRoot(L"");
    Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& event) {
        if (m_bSyncing)
            return;
        const HTREEITEM item = ModelItem(event.GetItem());
        // The page goes first, so that children it adds on opening are there for SyncChildren to
        // copy before the toolkit shows the folder.
        m_page.OnItemExpanding(item);
        SyncChildren(event.GetItem(), item);
    });
    Bind(wxEVT_TREE_ITEM_COLLAPSING, [this](wxTreeEvent& event) {
        if (!m_bSyncing)
            m_page.OnItemExpanding(ModelItem(event.GetItem()));
    });
    Bind(wxEVT_TREE_ITEM_EXPANDED, [this](wxTreeEvent& event) {
        m_page.OnItemExpanded(ModelItem(event.GetItem()), TRUE);
    });
    Bind(wxEVT_TREE_ITEM_COLLAPSED, [this](wxTreeEvent& event) {
        m_page.OnItemExpanded(ModelItem(event.GetItem()), FALSE);
    });
    Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
        // Deleting items can move the toolkit's selection. The flag keeps such changes from
        // reaching the page as choices of the user.
        if (m_bSyncing)
            return;
        const HTREEITEM item = ModelItem(event.GetItem());
        // The page's own tree must have the new selection before OnSelChanged runs.
        m_page.Tree().SelectItem(item);
        m_page.OnSelChanged(item);
    });
    Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { m_page.OnActivateItem(); });
}

// Gives 0 for an item the map does not know, the hidden root among them.
HTREEITEM LibraryTreeView::ModelItem(const wxTreeItemId& item) const
{
    const auto found = m_toModel.find(item.GetID());
    return found == m_toModel.end() ? 0 : found->second;
}

// Adds the model's children that are not shown yet, and goes down into those that have children of
// their own. It removes nothing and appends new items at the end, so a list that has lost or
// reordered entries needs Rebuild.
void LibraryTreeView::SyncChildren(const wxTreeItemId& item, HTREEITEM modelItem)
{
    m_bSyncing = true;
    const CAppTreeCtrl& tree = m_page.Tree();
    // Items shown already are known by the page's item, whose text is the name's bytes.
    std::map<HTREEITEM, wxTreeItemId> shown;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
        shown[ModelItem(child)] = child;
    for (HTREEITEM child = modelItem ? tree.GetChildItem(modelItem) : tree.GetRootItem(); child;
         child = tree.GetNextSiblingItem(child)) {
        wxTreeItemId view;
        if (const auto found = shown.find(child); found != shown.end()) {
            view = found->second;
        } else {
            view = AppendItem(item, platform::WxShownDiskName(tree.GetItemText(child)));
            m_toModel[view.GetID()] = child;
        }
        const bool folder = tree.GetItemData(child) == kLibraryFolderItem;
        // Gives a folder its expand button even while it has no children here. Without the button
        // the user could not open it, and opening is what brings the children in.
        SetItemHasChildren(view, folder);
        if (tree.GetChildItem(child))
            SyncChildren(view, child);
        // The nested call clears the flag as it returns, so it is set again for the remaining
        // siblings.
        m_bSyncing = true;
    }
    m_bSyncing = false;
}

void LibraryTreeView::Rebuild()
{
    m_bSyncing = true;
    DeleteChildren(GetRootItem());
    // Item ids are addresses that the toolkit may reuse after deletion. The old entries must go
    // before new items are added, or an id could lead to the wrong model item.
    m_toModel.clear();
    m_bSyncing = false;
    SyncChildren(GetRootItem(), 0);
}

// ---------------------------------------------------------------- the library dialog

CMediaLibraryDlg::CMediaLibraryDlg(wxWindow* parent)
    : CAppDialog(102, parent), m_pModel(std::make_unique<MediaLibraryModel>())
{
    // OnChooseDirectories passes this callable to the model, which gets the result of DoModal back
    // through it.
    m_directoriesDialog = [this](MediaDirectoriesModel& folders) {
        CMediaDirectoriesDlg dialog(this, folders);
        return dialog.DoModal();
    };
}

CMediaLibraryDlg::~CMediaLibraryDlg()
{
    // The pages' light windows go before the panels that show them.
    m_pModel.reset();
}

void CMediaLibraryDlg::CreateControls()
{
    SetTitle(L"Multimedia Library");
    SetClientSize(wxSize(680, 380));
    m_pSheet = new wxNotebook(this, wxID_ANY, wxPoint(8, 8), wxSize(570, 330));
    // The panels start empty; ShowTab has MakePage fill one when its tab is first needed.
    for (int tab = 0; tab < 4; ++tab) {
        m_panels[tab] = new wxPanel(m_pSheet);
        m_pSheet->AddPage(m_panels[tab], WxText(m_pModel->Page(tab).GetCaption()));
    }
    m_pSheet->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        // Notebook events travel up from child windows, so a change in some nested book is not
        // taken for a change of tab.
        if (event.GetEventObject() == m_pSheet)
            ShowTab(event.GetSelection());
        event.Skip();
    });
    AddButton(this, IDC_LIBRARY_DIRECTORIES, "...", 590, 30, 80, 26)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        OnChooseDirectories();
    });
    struct Button {
        int id;
        const char* text;
        int y;
    };
    // The handler takes a copy of the id, because this list is gone by the time a button is
    // pressed.
    for (const Button& b : {Button{IDC_LIBRARY_PLAY, "Play", 80}, Button{IDC_LIBRARY_PAUSE, "Pause", 110},
                            Button{IDC_LIBRARY_STOP, "Stop", 140}, Button{IDC_LIBRARY_SEEK_FORWARD, "Seek Forward", 170},
                            Button{IDC_LIBRARY_SEEK_BACK, "Seek Back", 200}})
        AddButton(this, b.id, b.text, 590, b.y, 80, 26)->Bind(wxEVT_BUTTON, [this, id = b.id](wxCommandEvent&) {
            m_pModel->PressButton(id);
        });
    // The template size is a placeholder; SetSize puts the button at its real place straight away.
    Template().Button(IDOK, "OK", 0, 0, 10, 10)->SetSize(wxRect(500, 346, 80, 26));
    Template().Button(IDCANCEL, "Cancel", 0, 0, 10, 10)->SetSize(wxRect(590, 346, 80, 26));
    if (wxWindow* ok = GetDlgItem(IDOK))
        if (auto* button = dynamic_cast<wxButton*>(ok))
            button->SetDefault();
    // The model's state can change without an event to this dialog, so the buttons are brought up
    // to date whenever the event queue runs empty.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        RefreshEnables();
        event.Skip();
    });
}

BOOL CMediaLibraryDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    if (m_pModel->MustAskDirectories())
        m_pModel->m_bAskDirectories = 1;
    // Asked before the first tab is built, so that its page starts from the chosen folders. No
    // tree exists yet, and the rebuild loop in OnChooseDirectories has nothing to do.
    if (m_pModel->m_bAskDirectories)
        OnChooseDirectories();
    ShowTab(0);
    RefreshEnables();
    return TRUE;
}

// Builds the tab's captions and preview panel, then the page, and only then attaches the page's
// preview window and the tree. If the page cannot be created, the tab keeps its captions and an
// empty preview, and its tree pointer stays null.
void CMediaLibraryDlg::MakePage(int tab)
{
    CBrowsePageBase& page = m_pModel->Page(tab);
    wxPanel* panel = m_panels[tab];
    const bool sound = tab == 2;
    new wxStaticText(panel, wxID_ANY, sound ? L"Select file to play below:" : L"Select file to view below:",
                     wxPoint(kTreeRect.x, 6));
    new wxStaticText(panel, wxID_ANY, sound ? L"Play Selection:" : L"View selection:", wxPoint(kPreviewRect.x, 6));
    m_previews[tab] = new platform::WindowHostPanel(panel, wxID_ANY, kPreviewRect.GetPosition(), kPreviewRect.GetSize());
    // The page gets sizes only, from 0,0: 290 by 260 for the preview and 250 by 260 for the tree.
    // The place inside the tab is set by the panels.
    const RECT previewArea{0, 0, kPreviewRect.width, kPreviewRect.height};
    const RECT treeArea{0, 0, kTreeRect.width, kTreeRect.height};
    if (!page.CreatePage(nullptr, treeArea, previewArea))
        return;
    m_previews[tab]->SetRoot(&page.PreviewHost());
    m_trees[tab] = new LibraryTreeView(panel, kTreeRect.GetPosition(), kTreeRect.GetSize(), page);
    KeepControlId(m_trees[tab], IDC_LIBRARY_TREE);
    m_trees[tab]->Rebuild();
}

void CMediaLibraryDlg::ShowTab(int tab)
{
    // Also turns away the -1 that a notebook reports when no tab is selected.
    if (tab < 0 || tab > 3)
        return;
    m_pModel->SetActiveTab(tab);
    if (!m_pModel->Page(tab).IsCreated())
        MakePage(tab);
    // ChangeSelection sends no page event, unlike SetSelection, so this does not call ShowTab
    // again.
    if (m_pSheet && m_pSheet->GetSelection() != tab)
        m_pSheet->ChangeSelection(static_cast<size_t>(tab));
    RefreshEnables();
}

void CMediaLibraryDlg::OnChooseDirectories()
{
    m_pModel->ChooseDirectories(m_directoriesDialog);
    // Runs whatever the dialog answered. Tabs not shown yet have a null tree and are skipped.
    for (int tab = 0; tab < 4; ++tab)
        if (m_trees[tab])
            m_trees[tab]->Rebuild();
}

void CMediaLibraryDlg::RefreshEnables()
{
    for (int id : {IDC_LIBRARY_PLAY, IDC_LIBRARY_PAUSE, IDC_LIBRARY_STOP, IDC_LIBRARY_SEEK_FORWARD,
                   IDC_LIBRARY_SEEK_BACK})
        if (wxWindow* control = GetDlgItem(id)) {
            const bool enabled = m_pModel->IsButtonEnabled(id);
            // Runs on every idle event, so a control is touched only when its state really
            // differs.
            if (control->IsEnabled() != enabled)
                control->Enable(enabled);
        }
}

void CMediaLibraryDlg::OnOK()
{
    // Comes before the dialog ends, as RunMediaLibrary reads the selected path from the model once
    // DoModal returns.
    m_pModel->OnOK();
    EndDialog(IDOK);
}

// ---------------------------------------------------------------- the directories dialog

CMediaDirectoriesDlg::CMediaDirectoriesDlg(wxWindow* parent, MediaDirectoriesModel& model)
    : CAppDialog(300, parent), m_model(model)
{
}

void CMediaDirectoriesDlg::CreateControls()
{
    SetTitle(L"Select Media Directories");
    SetClientSize(wxSize(470, 200));
    struct Row {
        const char* label;
        int edit;
        int browse;
    };
    const Row rows[] = {{"Animations:", IDC_DIRS_ANIMATION, IDC_DIRS_BROWSE_ANIMATION},
                        {"Pictures:", IDC_DIRS_PICTURE, IDC_DIRS_BROWSE_PICTURE},
                        {"Sounds:", IDC_DIRS_SOUND, IDC_DIRS_BROWSE_SOUND},
                        {"Videos:", IDC_DIRS_VIDEO, IDC_DIRS_BROWSE_VIDEO}};
    // Rows are 34 apart, at 12, 46, 80 and 114. The last field ends at 138, above the buttons at
    // 160.
    int y = 12;
    for (const Row& row : rows) {
        new wxStaticText(this, wxID_ANY, platform::WxFromCourseText(row.label), wxPoint(10, y + 4), wxSize(80, 18));
        Template().Edit(row.edit, 0, 0, 10, 10)->SetSize(wxRect(90, y, 320, 24));
        AddButton(this, row.browse, "...", 416, y, 40, 24)->Bind(wxEVT_BUTTON, [this, id = row.browse](wxCommandEvent&) {
            // Saves what was typed in all four fields first. Otherwise the UpdateData(FALSE) after
            // browsing would put the model's old text over it.
            UpdateData(TRUE);
            m_model.BrowseForDirectory(id);
            UpdateData(FALSE);
        });
        y += 34;
    }
    Template().Button(IDOK, "OK", 0, 0, 10, 10)->SetSize(wxRect(290, 160, 80, 28));
    Template().Button(IDCANCEL, "Cancel", 0, 0, 10, 10)->SetSize(wxRect(376, 160, 80, 28));
}

// The fields are bound to the model the caller passed in, not to a copy, so UpdateData(TRUE)
// writes into the caller's object at once.
void CMediaDirectoriesDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_DiskName(dx, IDC_DIRS_ANIMATION, m_model.m_strAnimationDir);
    DDX_DiskName(dx, IDC_DIRS_PICTURE, m_model.m_strPictureDir);
    DDX_DiskName(dx, IDC_DIRS_SOUND, m_model.m_strSoundDir);
    DDX_DiskName(dx, IDC_DIRS_VIDEO, m_model.m_strVideoDir);
}

int RunMediaLibrary(std::string& path)
{
    // The owner is the top-level window around the active one, then the program's top window, or
    // none when there is no application object.
    wxWindow* owner = wxGetActiveWindow() ? wxGetTopLevelParent(wxGetActiveWindow())
                                          : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    CMediaLibraryDlg dialog(owner);
    const int result = dialog.DoModal();
    // The caller's path is overwritten in either case: with the selection after OK, with an empty
    // string after any other result.
    path = result == IDOK ? dialog.Model().m_strSelectedPath : std::string();
    return result;
}
