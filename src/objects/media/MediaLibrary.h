// The media library: four pages (animations, pictures, sounds, videos), each a folder tree of
// its root folder listing sub-folders and the files of its kinds, with a preview of the chosen
// file; and the "Multimedia Library" dialog's decisions: the roots kept in the "CDBrowser"
// settings, which buttons each tab enables, the messages the buttons send the active page, the
// path OK hands back, and the "Select Media Directories" dialog's folders.
//
// Library roots are folder paths: the "drive" part is "/", the folder part the rest, always with
// a trailing "/". Names beginning with "." are hidden.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTreeCtrl.h"
#include "platform/Window.h"

class CImage;
class CMCIWnd;

// Private messages of the library dialog to its active page.
constexpr UINT kLibraryPlay = WM_USER + 1;
constexpr UINT kLibraryStop = WM_USER + 2;
constexpr UINT kLibraryPause = WM_USER + 3;
constexpr UINT kLibraryStepForward = WM_USER + 4;
constexpr UINT kLibraryStepBack = WM_USER + 5;

// Control ids of the pages (296-299), the library dialog (102) and the directories dialog (300).
enum MediaLibraryControl : int {
    IDC_LIBRARY_TREE = 564,
    IDC_LIBRARY_FRAME = 587,
    IDC_LIBRARY_DIRECTORIES = 1069,
    IDC_LIBRARY_PLAY = 880,
    IDC_LIBRARY_PAUSE = 10,
    IDC_LIBRARY_STOP = 899,
    IDC_LIBRARY_SEEK_FORWARD = 618,
    IDC_LIBRARY_SEEK_BACK = 628,
    IDC_DIRS_ANIMATION = 635,
    IDC_DIRS_PICTURE = 668,
    IDC_DIRS_SOUND = 672,
    IDC_DIRS_VIDEO = 677,
    IDC_DIRS_BROWSE_ANIMATION = 682,
    IDC_DIRS_BROWSE_PICTURE = 686,
    IDC_DIRS_BROWSE_SOUND = 690,
    IDC_DIRS_BROWSE_VIDEO = 693,
};

// Item data of the tree: 1 a folder, 0 a file. Images: 0 closed folder, 1 open folder, 2 file.
constexpr LPARAM kLibraryFolderItem = 1;

class CBrowsePageBase {
public:
    CBrowsePageBase(UINT templateId, std::string caption, const std::string& defaultRoot,
                    std::vector<std::string> extensions);
    virtual ~CBrowsePageBase();
    CBrowsePageBase(const CBrowsePageBase&) = delete;
    CBrowsePageBase& operator=(const CBrowsePageBase&) = delete;

    void SetRootPath(const std::string& path);
    std::string GetRootPath() const { return m_strDrive + m_strDir; }
    // The root followed by the caret item's path; the root alone without one.
    std::string GetSelectedPath() const;
    // Makes the page's window tree (the tree and the preview) in the parent at the rectangles
    // and fills the tree from the root; FALSE when the page's window could not be made.
    BOOL CreatePage(platform::Window* parent, const RECT& treeRect, const RECT& previewRect);
    bool IsCreated() const { return m_root.IsWindow(); }
    // Empties the tree and fills it again from the root (only once the page is made).
    void RefillTree();
    // Lists one folder below the root (empty: the root itself; else "sub/folder/"); 0 when the
    // folder cannot be read.
    int FillTree(const std::string& relativeFolder);
    virtual BOOL IsWantedExtension(const std::string& extension) const;
    // Tree notifications.
    void OnItemExpanding(HTREEITEM item);
    void OnItemExpanded(HTREEITEM item, BOOL expanded);
    void OnSelChanged(HTREEITEM item);
    virtual void OnActivateItem() {}
    // The library dialog's private messages; 1 when handled.
    virtual LRESULT OnLibraryMessage(UINT message) { return 1; }
    // The page's window closes.
    virtual void ClosePage();

    CAppTreeCtrl& Tree() { return m_tree; }
    const std::string& GetCaption() const { return m_strCaption; }
    UINT GetTemplateId() const { return m_nTemplateId; }
    platform::Window& PreviewHost() { return m_root; }

    std::string m_strDir;
    std::vector<std::string> m_arrExtensions;
    std::string m_strDrive;
    BOOL m_bRefilling = 0;

protected:
    virtual void OnSelectItem(HTREEITEM item) {}
    // Makes the preview over the rectangle in the page's preview window; FALSE when it failed.
    virtual BOOL CreatePreview(const RECT& rect) { return TRUE; }
    std::string ItemPath(HTREEITEM item) const;
    bool IsFileItem(HTREEITEM item) const { return item != 0 && m_tree.GetItemData(item) == 0; }

    UINT m_nTemplateId;
    std::string m_strCaption;
    platform::Window m_root; // the page's light windows: the preview lives here
    platform::Window m_treeRoot;
    CAppTreeCtrl m_tree;
};

class CPreviewImagePage : public CBrowsePageBase {
public:
    using CBrowsePageBase::CBrowsePageBase;
    ~CPreviewImagePage() override;
    CImage* GetPreview() const { return m_pPreview.get(); }
    void ClosePage() override;

protected:
    BOOL CreateImagePreview(const RECT& rect, UINT id, BOOL animate, UINT messageId, const char* text);
    void ShowSelected(HTREEITEM item, BOOL restart);
    std::unique_ptr<CImage> m_pPreview;
};

class CAnimationPage : public CPreviewImagePage {
public:
    CAnimationPage();

protected:
    BOOL CreatePreview(const RECT& rect) override;
    void OnSelectItem(HTREEITEM item) override { ShowSelected(item, TRUE); }
};

class CPicturePage : public CPreviewImagePage {
public:
    CPicturePage();

protected:
    BOOL CreatePreview(const RECT& rect) override;
    void OnSelectItem(HTREEITEM item) override { ShowSelected(item, FALSE); }
};

class CSoundPage : public CBrowsePageBase {
public:
    CSoundPage();
    LRESULT OnLibraryMessage(UINT message) override;
    void OnActivateItem() override;
    void ClosePage() override;

    std::string m_strSoundPath;
    // The platform's sound output by default; tests listen instead.
    std::function<void(const std::string& path)> m_playSound;
    std::function<void()> m_stopSound;

protected:
    void OnSelectItem(HTREEITEM item) override;
};

class CVideoPage : public CBrowsePageBase {
public:
    CVideoPage();
    ~CVideoPage() override;
    LRESULT OnLibraryMessage(UINT message) override;
    void OnActivateItem() override;
    void ClosePage() override;
    CMCIWnd* GetPreview() const { return m_pPreview.get(); }

protected:
    BOOL CreatePreview(const RECT& rect) override;
    void OnSelectItem(HTREEITEM item) override;

private:
    std::unique_ptr<CMCIWnd> m_pPreview;
};

// "Select Media Directories" (300): the four folders and their "..." buttons.
struct MediaDirectoriesModel {
    std::string m_strAnimationDir;
    std::string m_strPictureDir;
    std::string m_strSoundDir;
    std::string m_strVideoDir;
    // The folder chooser for the member of the button; a chosen folder replaces it.
    void BrowseForDirectory(int buttonId);
    std::string* MemberOf(int buttonId);
};

// The "Multimedia Library" dialog (102) without its window.
class MediaLibraryModel {
public:
    MediaLibraryModel();
    ~MediaLibraryModel();

    CBrowsePageBase& Page(int index) { return *m_pages[static_cast<size_t>(index)]; }
    int GetActiveTab() const { return m_nActiveTab; }
    void SetActiveTab(int tab) { m_nActiveTab = tab; }
    CBrowsePageBase& ActivePage() { return Page(m_nActiveTab); }
    // Whether the start-up must ask for the folders first (an empty animation root).
    bool MustAskDirectories() const { return Page0Root().empty(); }
    bool IsButtonEnabled(int controlId) const;
    // A button's message to the active page.
    void PressButton(int controlId);
    // "...": the directories dialog (IDOK or IDCANCEL) with the four roots; on OK the pages and
    // the settings take the new roots.
    void ChooseDirectories(const std::function<int(MediaDirectoriesModel&)>& dialog);
    // OK: the chosen file's path; empty when no file is chosen.
    void OnOK();

    std::string m_strSelectedPath;
    BOOL m_bAskDirectories = 0;

private:
    std::string Page0Root() const { return m_pages[0]->GetRootPath(); }
    std::vector<std::unique_ptr<CBrowsePageBase>> m_pages;
    int m_nActiveTab = 0;
};
