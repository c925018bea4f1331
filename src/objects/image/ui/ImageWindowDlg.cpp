/*
 * Shows one picture in a modal window that takes the picture's size. OnInitDialog builds the host
 * panel and the surface, loads the picture and starts the time limit. The close box, cancelling,
 * the surface's onClose and the destructor all go through ClosePicture, which does nothing once
 * the surface is gone.
 */
#include "objects/image/ui/ImageWindowDlg.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include "objects/image/Image.h"
#include "platform/ui/WindowHostPanel.h"

namespace {

constexpr int kPathLabel = 1033;

} // namespace

CImageWindowDlg::CImageWindowDlg(wxWindow* parent) : CAppDialog(227, parent) {}

CImageWindowDlg::~CImageWindowDlg()
{
    ClosePicture();
}

void CImageWindowDlg::CreateControls()
{
    SetTitle(L"");
    SetTemplateSize(100, 60);
    auto t = Template();
    wxButton* ok = t.Button(IDOK, "OK", 0, 0, 50, 14);
    ok->Hide();
    ok->Disable();
    wxStaticText* label = t.Text(kPathLabel, "Image Path", 0, 20, 100, 8);
    label->Hide();
    label->Disable();
    // Skip lets the normal close handling go on after the picture has been freed.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        ClosePicture();
        event.Skip();
    });
}

void CImageWindowDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    DDX_Text(dx, kPathLabel, m_strImagePath);
}

BOOL CImageWindowDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    MakePictureWindow();
    if (m_pSurface)
        m_pSurface->StartTimeLimit(m_nTimeLimit);
    return TRUE;
}

void CImageWindowDlg::MakePictureWindow()
{
    const wxSize client = GetClientSize();
    m_pPanel = new platform::WindowHostPanel(this, wxID_ANY, wxPoint(0, 0), client);
    m_pSurface = std::make_unique<ImageWindowSurface>();
    m_pSurface->Create(nullptr, RECT{0, 0, client.x, client.y}, WS_VISIBLE);
    m_pPanel->SetRoot(m_pSurface.get());
    // A click or the end of the time limit closes the picture once the current message is over.
    m_pSurface->onClose = [this] {
        // Closing at once would destroy the surface, and this callback with it, while both are
        // still in use.
        CallAfter([this] {
            ClosePicture();
            EndDialog(IDOK);
        });
    };
    if (!m_pSurface->MakePicture(m_strImagePath, m_pContainer))
        return;
    const RECT rect = m_pSurface->GetPictureRect();
    // An empty rectangle still gives a client area of one pixel each way.
    const wxSize size(std::max<int>(rect.right - rect.left, 1), std::max<int>(rect.bottom - rect.top, 1));
    SetClientSize(size);
    m_pPanel->SetSize(size);
    if (m_pCentreWnd)
        CentreOnParent();
    m_pPanel->Refresh(false);
}

void CImageWindowDlg::OnCancel()
{
    ClosePicture();
    CAppDialog::OnCancel();
}

void CImageWindowDlg::ClosePicture()
{
    // The picture and its window go first.
    if (m_pSurface) {
        // Cleared first, so that taking the surface down cannot queue another close.
        m_pSurface->onClose = nullptr;
        m_pSurface->FreePicture();
        m_pSurface->DestroyWindow();
        m_pSurface.reset();
    }
}
