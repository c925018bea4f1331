// The About box of the Help menu (template 178) and the splash window's picture on the screen.
#pragma once

#include "app/ui/AppDialog.h"

class CLinkStatic;

class CAboutDlg : public CAppDialog {
public:
    static constexpr int kProduct = 914;
    static constexpr int kSystemVersion = 2108;
    static constexpr int kWebLink = 916;
    static constexpr int kLibraryNotices = 34081;

    explicit CAboutDlg(wxWindow* parent = nullptr);
    CLinkStatic* GetWebLink() const { return m_pLink; }

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    CLinkStatic* m_pLink = nullptr;
};

// The maker's web address behind the About box's link.
extern const char* const kMakerWebAddress;

// Makes the splash window show its picture in a borderless window over the frame.
void InstallSplashView();
