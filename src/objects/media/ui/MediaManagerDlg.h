// The "Media Manager" (439) and the dialogs it opens: "Media Manager Details" (450) and the three
// "Media Manager Preview" dialogs: a media window playing a copy of the file (441), the Flash
// object's notice (448; there is no Flash player here) and an image window (443). The decisions
// are MediaManagerModel's; these are the windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ui/AppDialog.h"
#include "objects/media/MediaManager.h"
#include "platform/Window.h"

class CImage;
class CKestrinView;
class CMCIWnd;
class CFlashWindow;
class wxListCtrl;

namespace platform {
class WindowHostPanel;
}

class CMediaManagerDlg : public CAppDialog {
public:
    CMediaManagerDlg(wxWindow* parent, CKestrinView* view);
    ~CMediaManagerDlg() override;

    MediaManagerModel& Model() { return *m_pModel; }
    // The rows from the model, in its order.
    void FillList();
    std::vector<int> SelectedRows() const;
    void Preview();
    void Details();
    // Runs a button or a context-menu command.
    void RunCommand(int id);

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    CKestrinView* m_pView;
    std::unique_ptr<MediaManagerModel> m_pModel;
    wxListCtrl* m_pList = nullptr;
};

class CMediaDetailsDlg : public CAppDialog {
public:
    CMediaDetailsDlg(wxWindow* parent, const MediaManagerModel& model, const std::string& fileName);

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    const MediaManagerModel& m_model;
    std::string m_strFileName;
    wxListCtrl* m_pList = nullptr;
};

// The preview dialogs share a light window tree in a panel over the client area.
class CMediaPreviewDlg : public CAppDialog {
public:
    CMediaPreviewDlg(UINT templateId, wxWindow* parent, CPmtFile* container, const std::string& fileName);
    ~CMediaPreviewDlg() override;

protected:
    void CreateControls() override;
    platform::Window& Root() { return m_root; }
    // The panel shows the tree; the derived dialogs put their window in it.
    void MakePanel(int width, int height);

    CPmtFile* m_pContainer;
    std::string m_strFileName;
    platform::WindowHostPanel* m_pPanel = nullptr;
    platform::Window m_root;
};

class CMediaPreviewPlayerDlg : public CMediaPreviewDlg {
public:
    CMediaPreviewPlayerDlg(wxWindow* parent, CPmtFile* container, const std::string& fileName);
    ~CMediaPreviewPlayerDlg() override;

protected:
    BOOL OnInitDialog() override;

private:
    std::unique_ptr<PreviewTemporary> m_pCopy;
    std::unique_ptr<CMCIWnd> m_pPlayer;
};

class CMediaPreviewFlashDlg : public CMediaPreviewDlg {
public:
    CMediaPreviewFlashDlg(wxWindow* parent, CPmtFile* container, const std::string& fileName);
    ~CMediaPreviewFlashDlg() override;

protected:
    BOOL OnInitDialog() override;

private:
    std::unique_ptr<CFlashWindow> m_pFlash;
};

class CMediaPreviewImageDlg : public CMediaPreviewDlg {
public:
    CMediaPreviewImageDlg(wxWindow* parent, CPmtFile* container, const std::string& fileName);
    ~CMediaPreviewImageDlg() override;

protected:
    BOOL OnInitDialog() override;

private:
    std::unique_ptr<CImage> m_pImage;
};

// Runs the Media Manager over the view's course (the view's command "Media Manager").
void RunMediaManager(CKestrinView& view);
