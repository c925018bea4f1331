#include "objects/text/ui/PopupTextDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/stattext.h>

#include "objects/text/PopupText.h"
#include "platform/ui/WindowHostPanel.h"
#include "storage/WindowFunctions.h"

CPopupTextDlg::CPopupTextDlg(wxWindow* parent) : CAppDialog(244, parent)
{
    // The template has no caption: a pop-up with a modal frame.
    m_nDialogStyle = wxBORDER_RAISED;
}

CPopupTextDlg::~CPopupTextDlg()
{
    // The panel is a child of the dialog and goes after this: it must not keep the text window.
    if (m_pPanel)
        m_pPanel->SetRoot(nullptr);
    m_pTer.reset();
}

void CPopupTextDlg::CreateControls()
{
    SetTemplateSize(377, 274);
    auto t = Template();
    t.Text(kFrameStatic, "", 5, 5, 367, 240, wxBORDER_SIMPLE);
    m_btnOK = t.Button(IDOK, "OK", 320, 253, 50, 14);
}

BOOL CPopupTextDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    short width = 0, height = 0;
    std::optional<SIZE> screen;
    if (GetScreenSize(&width, &height) && width > 0 && height > 0)
        screen = SIZE{width, height};
    std::optional<RECT> centerOn;
    if (m_pCenterWnd && m_pCenterWnd->IsWindow()) {
        RECT r{};
        m_pCenterWnd->GetWindowRect(&r);
        centerOn = r;
    }
    const PopupTextLayout layout = LayOutPopupText(m_cx, m_cy, m_bCentered, m_x, m_y, screen, centerOn);
    m_cx = layout.cx;
    m_cy = layout.cy;
    // Set as the client size, as the template's was: a plain resize before the first showing
    // gave way to the template's size when the dialog came up.
    SetClientSize(layout.dialog.cx, layout.dialog.cy);
    const RECT& area = layout.textArea;
    if (wxWindow* frame = FindWindow(WxControlId(kFrameStatic)))
        frame->SetSize(area.left, area.top, m_cx, m_cy);

    m_pTer = std::make_unique<CTer>();
    TerSetOptionFlags2(false, TER_OPTION_TRANSPARENT);
    m_pPanel = new platform::WindowHostPanel(this, wxID_ANY, wxPoint(area.left, area.top), wxSize(m_cx, m_cy));
    if (m_pTer->Create(0x44002409 | WS_VISIBLE, RECT{0, 0, m_cx, m_cy}, nullptr, 1)) {
        m_pTer->SetSaveFormat(SAVE_TER);
        m_pTer->SetTextFromString(m_pTextBuffer);
        m_pTer->SetReadOnly(TRUE);
        m_pPanel->SetRoot(m_pTer.get());
        m_pPanel->Raise();
        m_pPanel->SetFocus();
        m_pTer->SetFocus();
    }
    if (m_btnOK) {
        // The place is meant for a button of the template's size in the template's font, whose
        // right edge then meets the text's; a larger font's button would be cut off at the right.
        const int rightmost = area.right - m_btnOK->GetSize().x;
        m_btnOK->Move(std::max(area.left, std::min(layout.okButton.x, rightmost)), layout.okButton.y);
    }
    Move(layout.position.x, layout.position.y);
    return TRUE;
}
