// The "Navigation" bar: a table-of-contents tree docked beside the course view, whose
// selection turns the view to the page chosen. The program makes none; a frame that wants one
// docks it in its pane manager and fills its tree.
#pragma once

#include <string>

#include "app/MainFrame.h"
#include "app/TocTreeCtrl.h"

class TocTreeView;
class wxAuiManager;
class wxPanel;
class wxWindow;

// Bar styles.
constexpr DWORD CBRS_GRIPPER = 0x00400000;

class CNavigationBar : public NavigationBarLink {
public:
    CNavigationBar();
    ~CNavigationBar() override;

    // Makes the bar as the pane "Navigation" of the manager's window, with its tree filling it;
    // the frame follows its selections. FALSE when it exists already or cannot be made.
    BOOL Create(CMainFrame& frame, wxAuiManager& manager, DWORD barStyle, DWORD treeStyle, int width, int height,
                UINT id);
    void EnableWindow(BOOL enable);
    // The tree's selection changed: the frame turns the view to it.
    BOOL OnTreeSelChanged();
    void OnContextMenu();

    CTocTreeCtrl& GetTree() { return m_wndTree; }
    TocTreeView* GetTreeView() const { return m_pTreeView; }
    wxWindow* GetWindow() const;

    // NavigationBarLink.
    bool IsWindowVisible() const override;
    bool FollowsSelection() const override { return m_bFollowSelection != 0; }
    void SelectPage() override { m_wndTree.SelectPage(); }
    CNavObjBase* GetSelectedBook() const override { return m_wndTree.m_pSelBook; }
    int GetSelectedPageIndex() const override { return m_wndTree.m_nSelPage; }

    int m_bFollowSelection = 1;
    DWORD m_dwBarStyle = 0;

private:
    CTocTreeCtrl m_wndTree;
    CMainFrame* m_pFrame = nullptr;
    wxAuiManager* m_pManager = nullptr;
    wxPanel* m_pPane = nullptr;
    TocTreeView* m_pTreeView = nullptr;
};
