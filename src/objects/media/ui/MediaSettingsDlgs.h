// The settings dialogs of the streaming, Flash and web-browser objects and the "Web Browser"
// dialog: thin windows over the models of MediaSettingsDialogs.h, installed by InstallMediaUi.
#pragma once

#include <wx/timer.h>

#include <memory>
#include <string>

#include "app/ui/AppDialog.h"
#include "objects/media/MediaSettingsDialogs.h"

namespace platform {
class WindowHostPanel;
}

// The open-file dialog a Browse button shows; the chosen full path, or "" when cancelled.
std::string ShowOpenFileDialog(wxWindow* parent, const OpenFileRequest& request);

// "Server Based Media Properties" (339).
class CServerMediaDlg : public CAppDialog {
public:
    CServerMediaDlg(const ServerMediaSettings& settings, wxWindow* parent);
    ServerMediaDlgModel& Model() { return m_model; }

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnDelete();

private:
    ServerMediaDlgModel m_model;
};

// "Flash Media Configuration" (407).
class CFlashMediaDlg : public CAppDialog {
public:
    CFlashMediaDlg(const FlashMediaSettings& settings, wxWindow* parent);
    FlashMediaDlgModel& Model() { return m_model; }

    void OnUseServer();
    void OnBrowse();
    void OnBackgroundColor();
    void OnDelete();

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    // The file and colour choosers (tests answer them without a window).
    virtual std::string ChooseFile(const OpenFileRequest& request);
    virtual bool ChooseColour(COLORREF& colour);

private:
    FlashMediaDlgModel m_model;
    wxWindow* m_pSwatch = nullptr;
};

// "Configure Web Browser Window" (230).
class CBrowserConfigDlg : public CAppDialog {
public:
    CBrowserConfigDlg(const BrowserConfigSettings& settings, wxWindow* parent);
    BrowserConfigDlgModel& Model() { return m_model; }

    void OnBrowse();
    void OnDelete();

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    virtual std::string ChooseFile(const OpenFileRequest& request);

private:
    BrowserConfigDlgModel m_model;
};

// "Web Browser" (408): a browser the size of the page on one URL, titled with it, that closes
// when its browser goes or its page closes itself.
class CWebBrowser : public CAppDialog {
public:
    CWebBrowser(const std::string& url, int width, int height, wxWindow* parent);
    ~CWebBrowser() override;

    CWebBrowserWindow& Browser() { return *m_pBrowser; }
    // One tick of the 500 ms watch: the dialog ends as cancelled once its browser is gone.
    void OnWatch();
    // The browser's Quit: its page closed itself, and the dialog ends as cancelled.
    void OnQuit();

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnCancel() override;

private:
    WebBrowserDlgModel m_model;
    platform::WindowHostPanel* m_pPanel = nullptr;
    platform::Window m_root;
    std::unique_ptr<CWebBrowserWindow> m_pBrowser;
    wxTimer m_watch;
};

// The functions the media objects call (installed by InstallMediaUi).
int RunServerMediaDialog(ServerMediaSettings& settings, platform::Window* parent);
int RunFlashMediaDialog(FlashMediaSettings& settings, platform::Window* parent);
int RunBrowserConfigDialog(BrowserConfigSettings& settings, platform::Window* parent);
int RunWebBrowser(const std::string& url, int width, int height, platform::Window* parent);
void InstallMediaSettingsDialogs();
