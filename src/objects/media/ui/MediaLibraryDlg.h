// The "Multimedia Library" (102): the four library pages in tabs, each a toolkit tree showing
// the page's folder tree and a panel showing its preview; and "Select Media Directories" (300).
// The decisions are MediaLibraryModel's and the pages'; these are the windows.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <wx/treectrl.h>

#include "app/ui/AppDialog.h"
#include "objects/media/MediaLibrary.h"

class wxNotebook;
class wxPanel;

namespace platform {
class WindowHostPanel;
}

// A toolkit tree over a page's folder tree: it shows the page's items and hands expansions,
// selections and double clicks back to the page.
class LibraryTreeView : public wxTreeCtrl {
public:
    LibraryTreeView(wxWindow* parent, const wxPoint& pos, const wxSize& size, CBrowsePageBase& page);
    // Shows what the page's tree holds below the item (the top level for the root).
    void SyncChildren(const wxTreeItemId& item, HTREEITEM modelItem);
    void Rebuild();
    HTREEITEM ModelItem(const wxTreeItemId& item) const;

private:
    CBrowsePageBase& m_page;
    std::map<void*, HTREEITEM> m_toModel;
    bool m_bSyncing = false;
};

class CMediaLibraryDlg : public CAppDialog {
public:
    explicit CMediaLibraryDlg(wxWindow* parent);
    ~CMediaLibraryDlg() override;

    MediaLibraryModel& Model() { return *m_pModel; }
    // Shows the tab (0 animations .. 3 videos), making its page on first show.
    void ShowTab(int tab);
    LibraryTreeView* TreeOf(int tab) const { return m_trees[static_cast<size_t>(tab)]; }
    void OnChooseDirectories();
    void RefreshEnables();
    // The directories dialog; the modal dialog 300 unless a test puts another in.
    std::function<int(MediaDirectoriesModel&)> m_directoriesDialog;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void MakePage(int tab);

    std::unique_ptr<MediaLibraryModel> m_pModel;
    wxNotebook* m_pSheet = nullptr;
    wxPanel* m_panels[4] = {};
    LibraryTreeView* m_trees[4] = {};
    platform::WindowHostPanel* m_previews[4] = {};
};

class CMediaDirectoriesDlg : public CAppDialog {
public:
    CMediaDirectoriesDlg(wxWindow* parent, MediaDirectoriesModel& model);

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    MediaDirectoriesModel& m_model;
};

// The view's "From Media Library": IDOK with the chosen file's path (empty for none).
int RunMediaLibrary(std::string& path);
