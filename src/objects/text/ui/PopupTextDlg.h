// CPopupTextDlg (dialog 244): the modal window of the "extended text box" action. Without a
// caption, it sizes itself to the text area the action asks for, shows the document read-only in
// a CTer (which still selects and copies) and closes with its OK button.
#pragma once

#include <memory>

#include "app/ui/AppDialog.h"
#include "objects/text/Ter.h"

class CMemoryBuffer;
class wxButton;
namespace platform {
class WindowHostPanel;
}

class CPopupTextDlg : public CAppDialog {
public:
    static constexpr int kFrameStatic = 1054;

    explicit CPopupTextDlg(wxWindow* parent);
    ~CPopupTextDlg() override;

    CPopupTextDlg& SetTextBuffer(const CMemoryBuffer* buffer)
    {
        m_pTextBuffer = buffer;
        return *this;
    }
    CTer* GetTer() { return m_pTer.get(); }

    std::unique_ptr<CTer> m_pTer;
    const CMemoryBuffer* m_pTextBuffer = nullptr;
    int m_cy = 0;
    int m_cx = 0;
    int m_bCentered = 1;
    int m_y = 0;
    int m_x = 0;
    int m_nReserved = -1;
    platform::Window* m_pCenterWnd = nullptr;
    wxButton* m_btnOK = nullptr;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    platform::WindowHostPanel* m_pPanel = nullptr;
};
