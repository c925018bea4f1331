// CImageWindowDlg, the image window dialog (227) of "Display an image": one picture in a window
// of the picture's size (limited to the screen), closed by a left click, by its close box, or by
// the action's time limit.
#pragma once

#include <memory>
#include <string>

#include "app/ui/AppDialog.h"
#include "objects/image/ImageWindowSurface.h"

class CPmtFile;
namespace platform {
class WindowHostPanel;
}

class CImageWindowDlg : public CAppDialog {
public:
    explicit CImageWindowDlg(wxWindow* parent);
    ~CImageWindowDlg() override;

    CPmtFile* m_pContainer = nullptr;
    // When set, the dialog is centred on it.
    wxWindow* m_pCentreWnd = nullptr;
    // Seconds; -1 keeps the picture until it is closed.
    int m_nTimeLimit = -1;
    std::string m_strImagePath;

    ImageWindowSurface* GetSurface() const { return m_pSurface.get(); }

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;

private:
    void MakePictureWindow();
    void ClosePicture();

    platform::WindowHostPanel* m_pPanel = nullptr;
    std::unique_ptr<ImageWindowSurface> m_pSurface;
};
