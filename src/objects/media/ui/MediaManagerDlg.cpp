/*
 * Lists a course's media files and runs commands on them, with modal dialogs for one file's
 * details and preview. A list item's position is its row number in the model, so FillList must
 * follow whatever removes or reorders rows. Buttons and context menu meet in RunCommand, which
 * reads the selection and calls the model or opens a dialog. A preview builds a platform window
 * tree inside a toolkit panel: the base makes panel and root, the derived OnInitDialog adds its
 * window, and destruction goes the other way round.
 */
#include "objects/media/ui/MediaManagerDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/KestrinView.h"
#include "objects/image/Image.h"
#include "objects/media/FlashWindow.h"
#include "objects/media/MciWnd.h"
#include "platform/PopupMenu.h"
#include "platform/ui/WindowHostPanel.h"
#include "storage/MessageBox.h"
#include "storage/WindowFunctions.h"

namespace {

wxButton* AddButton(wxWindow* parent, int id, const char* text, int x, int y, int width, int height)
{
    auto* button = new wxButton(parent, WxControlId(id), WxText(text), wxPoint(x, y), wxSize(width, height));
    KeepControlId(button, id);
    return button;
}

// The preview dialogs can share one child id because each puts its single window under a root of
// its own.
constexpr int kPreviewWindowId = 5000;

} // namespace

// ---------------------------------------------------------------- Media Manager

CMediaManagerDlg::CMediaManagerDlg(wxWindow* parent, CKestrinView* view)
    : CAppDialog(439, parent),
      m_pView(view),
      m_pModel(std::make_unique<MediaManagerModel>(view ? view->m_pPmtFile : nullptr, view ? &view->m_books : nullptr,
                                                   view))
{
}

CMediaManagerDlg::~CMediaManagerDlg() = default;

// Positions and sizes here are pixels of the client area, not template units.
void CMediaManagerDlg::CreateControls()
{
    SetTitle(L"Media Manager");
    SetClientSize(wxSize(640, 450));
    m_pList = new wxListCtrl(this, WxControlId(IDC_MEDIAMGR_LIST), wxPoint(10, 10), wxSize(620, 380), wxLC_REPORT);
    KeepControlId(m_pList, IDC_MEDIAMGR_LIST);
    m_pList->AppendColumn(L"Media File Name", wxLIST_FORMAT_LEFT, 150);
    m_pList->AppendColumn(L"File Size", wxLIST_FORMAT_RIGHT, 75);
    m_pList->AppendColumn(L"File Type", wxLIST_FORMAT_LEFT, 75);
    m_pList->AppendColumn(L"File Path", wxLIST_FORMAT_LEFT, 310);
    struct Button {
        int id;
        const char* text;
        int x;
    };
    // Two entries share x = 440: Replace File is hidden in the loop below, so Save Listing is the
    // button seen there.
    const Button buttons[] = {
        {IDC_MEDIAMGR_PREVIEW, "&Preview", 10},         {IDC_MEDIAMGR_DETAILS, "De&tails", 96},
        {IDC_MEDIAMGR_UPDATE, "&Update", 182},          {IDC_MEDIAMGR_UPDATE_ALL, "Update &All", 268},
        {IDC_MEDIAMGR_DELETE, "&Delete File", 354},     {IDC_MEDIAMGR_REPLACE, "&Replace File", 440},
        {IDC_MEDIAMGR_SAVE_LISTING, "&Save Listing", 440},
    };
    for (const Button& b : buttons) {
        wxButton* button = AddButton(this, b.id, b.text, b.x, 404, 82, 28);
        // The id is captured by value because b refers to an array that is gone when the button is
        // pressed.
        button->Bind(wxEVT_BUTTON, [this, id = b.id](wxCommandEvent&) { RunCommand(id); });
        if (b.id == IDC_MEDIAMGR_REPLACE)
            button->Hide();
    }
    wxButton* close = AddButton(this, IDC_MEDIAMGR_CLOSE, "Close", 558, 404, 72, 28);
    close->SetDefault();
    // Closing has nothing to save or undo: the commands act on the model as they run, and
    // RunMediaManager ignores the result.
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(IDOK); });
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { Preview(); });
    // Sorting reorders the model's rows, so the list is refilled at once; otherwise a selected
    // item would stand for a different row. The refill also drops the selection.
    m_pList->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) {
        m_pModel->SortBy(event.GetColumn());
        FillList();
    });
    m_pList->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        const wxPoint at = event.GetPosition();
        // The menu hands back the chosen id, which goes through the same switch as the buttons; 0
        // means nothing was chosen.
        const UINT chosen = platform::GetPopupMenuService().TrackPopupMenu(
            {{ID_MEDIAMGR_MENU_DETAILS, "Details"},
             {ID_MEDIAMGR_MENU_UPDATE, "Update"},
             {ID_MEDIAMGR_MENU_PREVIEW, "Preview"},
             {ID_MEDIAMGR_MENU_DELETE, "Delete"}},
            POINT{at.x, at.y});
        if (chosen != 0)
            RunCommand(static_cast<int>(chosen));
    });
}

// The list control must exist and the model must be filled before FillList copies the rows into
// it.
BOOL CMediaManagerDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    wxBusyCursor wait;
    m_pModel->Fill();
    FillList();
    return TRUE;
}

// Items are inserted in model order from 0 without gaps, which is what lets SelectedRows return
// item positions as model row numbers. Don't let the control sort by itself, or Preview, Details
// and Delete would act on the wrong files.
void CMediaManagerDlg::FillList()
{
    m_pList->DeleteAllItems();
    long index = 0;
    for (const MediaManagerRow& row : m_pModel->Rows()) {
        const long item = m_pList->InsertItem(index, WxText(row.name));
        m_pList->SetItem(item, 1, WxText(row.size));
        m_pList->SetItem(item, 2, WxText(row.type));
        m_pList->SetItem(item, 3, WxText(row.path));
        ++index;
    }
}

// The search starts at -1, before the first item, and each call continues after the item last
// found until -1 comes back. The numbers are therefore in ascending order, and the result is empty
// when nothing is selected.
std::vector<int> CMediaManagerDlg::SelectedRows() const
{
    std::vector<int> rows;
    for (long item = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = m_pList->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(static_cast<int>(item));
    return rows;
}

void CMediaManagerDlg::RunCommand(int id)
{
    // The selection is taken before the command runs, since a refill of the list would clear it.
    const std::vector<int> rows = SelectedRows();
    wxBusyCursor wait;
    switch (id) {
    case IDC_MEDIAMGR_PREVIEW:
    case ID_MEDIAMGR_MENU_PREVIEW: Preview(); break;
    case IDC_MEDIAMGR_DETAILS:
    case ID_MEDIAMGR_MENU_DETAILS: Details(); break;
    case IDC_MEDIAMGR_UPDATE:
    case ID_MEDIAMGR_MENU_UPDATE: m_pModel->Update(rows); break;
    case IDC_MEDIAMGR_UPDATE_ALL: m_pModel->UpdateAll(); break;
    case IDC_MEDIAMGR_DELETE:
    case ID_MEDIAMGR_MENU_DELETE:
        // Deleting shifts the numbers of the rows that follow, so the list is rebuilt before
        // another command can use them. With nothing selected the model isn't asked at all.
        if (!rows.empty()) {
            m_pModel->Delete(rows);
            FillList();
        }
        break;
    case IDC_MEDIAMGR_REPLACE:
    case ID_MEDIAMGR_MENU_REPLACE:
        // Replacement works on one file, so of several selected rows the topmost is used.
        if (!rows.empty())
            m_pModel->Replace(rows.front());
        break;
    case IDC_MEDIAMGR_SAVE_LISTING: m_pModel->SaveListing(); break;
    default: break;
    }
}

// Previews the topmost selected row, or does nothing without a selection. It reads the selection
// itself because a double click comes here directly and not through RunCommand.
void CMediaManagerDlg::Preview()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    const std::string path = m_pModel->Rows()[static_cast<size_t>(rows.front())].path;
    CPmtFile* container = m_pModel->GetContainer();
    // The kind picks the dialog: 2 is a picture, 3 is Flash, and 0 and 1 both go to the media
    // player window. Another value opens nothing.
    switch (m_pModel->PreviewKind(rows.front())) {
    case 2: {
        CMediaPreviewImageDlg dialog(this, container, path);
        dialog.DoModal();
        break;
    }
    case 3: {
        CMediaPreviewFlashDlg dialog(this, container, path);
        dialog.DoModal();
        break;
    }
    case 0:
    case 1: {
        CMediaPreviewPlayerDlg dialog(this, container, path);
        dialog.DoModal();
        break;
    }
    default: break;
    }
}

void CMediaManagerDlg::Details()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    // The details dialog keeps a reference to the model, which holds because the dialog is modal
    // and ends before this method returns.
    CMediaDetailsDlg dialog(this, *m_pModel, m_pModel->Rows()[static_cast<size_t>(rows.front())].path);
    dialog.DoModal();
}

// ---------------------------------------------------------------- Details

CMediaDetailsDlg::CMediaDetailsDlg(wxWindow* parent, const MediaManagerModel& model, const std::string& fileName)
    : CAppDialog(450, parent), m_model(model), m_strFileName(fileName)
{
}

void CMediaDetailsDlg::CreateControls()
{
    SetTitle(L"Media Manager Details");
    SetClientSize(wxSize(480, 340));
    new wxStaticText(this, wxID_ANY, L"File Name:", wxPoint(10, 14), wxSize(70, 18));
    // The template helper makes the control with a dummy position and size, and SetSize then
    // places it in pixels to match the rest of this dialog. The two buttons below are done the
    // same way.
    Template().Edit(IDC_MEDIADETAILS_NAME, 0, 0, 10, 10, wxTE_READONLY)->SetSize(wxRect(85, 10, 385, 24));
    new wxStaticText(this, wxID_ANY, L"Page List:", wxPoint(10, 44), wxSize(70, 18));
    m_pList = new wxListCtrl(this, WxControlId(IDC_MEDIADETAILS_LIST), wxPoint(85, 44), wxSize(385, 240), wxLC_REPORT);
    KeepControlId(m_pList, IDC_MEDIADETAILS_LIST);
    m_pList->AppendColumn(L"Book", wxLIST_FORMAT_LEFT, 150);
    m_pList->AppendColumn(L"Page", wxLIST_FORMAT_LEFT, 150);
    Template().Button(IDOK, "OK", 0, 0, 10, 10)->SetSize(wxRect(320, 300, 70, 28));
    Template().Button(IDCANCEL, "Cancel", 0, 0, 10, 10)->SetSize(wxRect(400, 300, 70, 28));
}

BOOL CMediaDetailsDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    SetDlgItemText(IDC_MEDIADETAILS_NAME, m_strFileName);
    // The page search runs while the dialog opens, hence the busy cursor. A file that no page uses
    // leaves the list empty.
    wxBusyCursor wait;
    long index = 0;
    for (const auto& [book, page] : m_model.FindPagesUsing(m_strFileName)) {
        const long item = m_pList->InsertItem(index++, WxText(book));
        m_pList->SetItem(item, 1, WxText(page));
    }
    return TRUE;
}

// ---------------------------------------------------------------- previews

CMediaPreviewDlg::CMediaPreviewDlg(UINT templateId, wxWindow* parent, CPmtFile* container, const std::string& fileName)
    : CAppDialog(templateId, parent), m_pContainer(container), m_strFileName(fileName)
{
    // Lets the user resize the previews; the size handler bound in MakePanel makes the contents
    // follow.
    m_nDialogStyle |= wxRESIZE_BORDER;
}

// Derived destructors run before this one, so the player, Flash or image window is released while
// the root it sits in still exists.
CMediaPreviewDlg::~CMediaPreviewDlg()
{
    m_root.DestroyWindow();
}

void CMediaPreviewDlg::CreateControls()
{
    SetTitle(L"Media Manager Preview");
    SetClientSize(wxSize(375, 325));
}

// Called from the derived OnInitDialog before it makes its window, since that window needs Root()
// as its parent. The root uses the panel's coordinates, starting at 0, 0.
void CMediaPreviewDlg::MakePanel(int width, int height)
{
    m_pPanel = new platform::WindowHostPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(width, height));
    m_root.Create(nullptr, RECT{0, 0, width, height}, WS_VISIBLE);
    m_pPanel->SetRoot(&m_root);
    // On a resize the panel, the root and each child of the root take the full client area, so a
    // derived dialog needs no size code of its own. Skip lets the toolkit's own size handling run
    // as well.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        const wxSize size = GetClientSize();
        if (m_pPanel)
            m_pPanel->SetSize(size);
        m_root.MoveWindow(0, 0, size.x, size.y);
        for (platform::Window* child : m_root.GetChildren())
            child->MoveWindow(0, 0, size.x, size.y);
        event.Skip();
    });
}

CMediaPreviewPlayerDlg::CMediaPreviewPlayerDlg(wxWindow* parent, CPmtFile* container, const std::string& fileName)
    : CMediaPreviewDlg(441, parent, container, fileName)
{
}

// The player is stopped, closed and destroyed before the temporary copy it was playing is let go,
// so the file is no longer in use by then.
CMediaPreviewPlayerDlg::~CMediaPreviewPlayerDlg()
{
    if (m_pPlayer) {
        m_pPlayer->Stop();
        m_pPlayer->Close();
    }
    m_pPlayer.reset();
    m_pCopy.reset();
}

BOOL CMediaPreviewPlayerDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    const wxSize size = GetClientSize();
    MakePanel(size.x, size.y);
    m_pCopy = std::make_unique<PreviewTemporary>(m_pContainer, m_strFileName);
    m_pPlayer = std::make_unique<CMCIWnd>();
    // Create comes first in the condition, so the media window is made even when the copy has no
    // path; the dialog then opens without playing.
    if (m_pPlayer->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | MCIWNDF_NOMENU, RECT{0, 0, size.x, size.y},
                          &Root(), kPreviewWindowId) &&
        !m_pCopy->Path().empty()) {
        m_pPlayer->Home(m_pCopy->Path());
        // Sized again after loading, so the window fills the panel whatever size the media gave
        // it.
        m_pPlayer->MoveWindow(0, 0, size.x, size.y);
        m_pPlayer->Play();
    }
    CentreOnParent();
    return TRUE;
}

CMediaPreviewFlashDlg::CMediaPreviewFlashDlg(wxWindow* parent, CPmtFile* container, const std::string& fileName)
    : CMediaPreviewDlg(448, parent, container, fileName)
{
}

CMediaPreviewFlashDlg::~CMediaPreviewFlashDlg()
{
    m_pFlash.reset();
}

BOOL CMediaPreviewFlashDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    const wxSize size = GetClientSize();
    MakePanel(size.x, size.y);
    // No Flash player here: the window shows the Flash object's notice.
    m_pFlash = std::make_unique<CFlashWindow>();
    // Only the window is made; the file name isn't passed to it.
    m_pFlash->Create(&Root(), RECT{0, 0, size.x, size.y}, WS_CHILD | WS_VISIBLE, kPreviewWindowId);
    CentreOnParent();
    return TRUE;
}

CMediaPreviewImageDlg::CMediaPreviewImageDlg(wxWindow* parent, CPmtFile* container, const std::string& fileName)
    : CMediaPreviewDlg(443, parent, container, fileName)
{
}

// The picture is freed while the image object still exists, and both go before the base destroys
// the root.
CMediaPreviewImageDlg::~CMediaPreviewImageDlg()
{
    if (m_pImage)
        m_pImage->FreePicture();
    m_pImage.reset();
}

// Opens at a provisional 280 by 190, loads the picture, then fits the dialog to it. The image
// window is created without WS_VISIBLE and shown only at its final size, so the intermediate
// layout isn't seen.
BOOL CMediaPreviewImageDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    SetClientSize(wxSize(280, 190));
    wxSize size = GetClientSize();
    MakePanel(size.x, size.y);
    m_pImage = std::make_unique<CImage>(&Root());
    // The container has to be set before LoadFile, which is given only the file name.
    m_pImage->m_pContainer = m_pContainer;
    m_pImage->m_bKeepAspect = 1;
    m_pImage->m_bScale = 1;
    m_pImage->m_nLineArt = 0;
    m_pImage->m_bCenter = 1;
    m_pImage->m_bTile = 0;
    m_pImage->m_bAutoDisplay = 0;
    m_pImage->m_bMenuEnabled = 0;
    // On failure the dialog stays open without a picture, and the destructor still releases the
    // image object.
    if (!m_pImage->Create(WS_CHILD | WS_CLIPSIBLINGS, RECT{0, 0, size.x, size.y}, &Root(), kPreviewWindowId)) {
        MLMessageBox(132001, "Cannot create image window.", MB_ICONSTOP);
        return TRUE;
    }
    m_pImage->LoadFile(m_strFileName, TRUE);
    const RECT picture = m_pImage->GetPictureRect();
    // An empty picture rectangle still gives a client area of at least 1 by 1.
    int width = std::max(1, static_cast<int>(picture.right - picture.left));
    int height = std::max(1, static_cast<int>(picture.bottom - picture.top));
    // Frame is the border and title bar: outer size less client size. On an 800 by 600 screen with
    // a 16 by 39 frame, an 800 by 600 picture gets a client area of 784 by 561. If the screen size
    // can't be had, the picture size is used unlimited.
    const wxSize frame = GetSize() - GetClientSize();
    short screenWidth = 0, screenHeight = 0;
    if (GetScreenSize(&screenWidth, &screenHeight)) {
        if (width + frame.x > screenWidth)
            width = screenWidth - frame.x;
        if (height + frame.y > screenHeight)
            height = screenHeight - frame.y;
    }
    SetClientSize(wxSize(width, height));
    // The size is read back because the window system need not grant exactly what was asked, and
    // the panel, root and image must match the real client area.
    size = GetClientSize();
    m_pPanel->SetSize(size);
    Root().MoveWindow(0, 0, size.x, size.y);
    m_pImage->MoveWindow(0, 0, size.x, size.y);
    m_pImage->ShowWindow(SW_SHOW);
    m_pImage->Invalidate();
    CentreOnParent();
    return TRUE;
}

// ---------------------------------------------------------------- the view's command

void RunMediaManager(CKestrinView& view)
{
    // The owner is the top-level window around the active one, so the dialog isn't parented to a
    // mere control. Without an active window it is the application's top window, and null if there
    // is no application object.
    wxWindow* owner = wxGetActiveWindow() ? wxGetTopLevelParent(wxGetActiveWindow())
                                          : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    CMediaManagerDlg dialog(owner, &view);
    dialog.DoModal();
}
