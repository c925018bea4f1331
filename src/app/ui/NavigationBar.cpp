/*
 * Docks a table-of-contents tree as a pane of a wxAuiManager and turns a selection in it into a
 * path of item texts for the main frame to navigate to. Create builds the pane, routes the tree
 * view's selections to OnTreeSelChanged and registers the bar with the frame. The frame and the
 * manager are kept as plain pointers that the destructor uses, so both must outlive the bar.
 */
#include "app/ui/NavigationBar.h"

#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "app/ui/TocTreeView.h"

CNavigationBar::CNavigationBar() = default;

CNavigationBar::~CNavigationBar()
{
    // The frame drops its link first, so it cannot call a bar that is half gone. The pane leaves
    // the manager before it is destroyed, or the manager would lay out a dead window.
    if (m_pFrame)
        m_pFrame->SetNavigationBar(nullptr);
    if (m_pManager && m_pPane) {
        m_pManager->DetachPane(m_pPane);
        m_pManager->Update();
    }
    if (m_pPane)
        m_pPane->Destroy();
}

wxWindow* CNavigationBar::GetWindow() const
{
    return m_pPane;
}

BOOL CNavigationBar::Create(CMainFrame& frame, wxAuiManager& manager, DWORD barStyle, DWORD treeStyle, int width,
                            int height, UINT id)
{
    wxWindow* parent = manager.GetManagedWindow();
    // A second call fails here and leaves the existing pane untouched.
    if (m_pPane || !parent)
        return FALSE;
    m_pPane = new wxPanel(parent, static_cast<int>(id), wxPoint(0, 0), wxSize(width, height));
    m_dwBarStyle |= barStyle;
    m_wndTree.ModifyTreeStyle(0, treeStyle);
    m_pTreeView = new TocTreeView(m_pPane, static_cast<int>(id), wxPoint(0, 0), wxSize(width, height), m_wndTree);
    m_pTreeView->m_onSelect = [this] { OnTreeSelChanged(); };
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pTreeView, 1, wxEXPAND);
    m_pPane->SetSizer(sizer);
    m_pPane->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) { OnContextMenu(); });
    m_wndTree.CreateToolTip(nullptr);
    wxAuiPaneInfo pane;
    pane.Name(L"Navigation").Caption(L"Navigation").Left().BestSize(width, height).CloseButton(false);
    if (!(barStyle & CBRS_GRIPPER))
        pane.Gripper(false);
    manager.AddPane(m_pPane, pane);
    manager.Update();
    m_pManager = &manager;
    m_pFrame = &frame;
    frame.SetNavigationBar(this);
    return TRUE;
}

void CNavigationBar::EnableWindow(BOOL enable)
{
    // The flag is set even before the pane exists, and while it is 0 selections no longer reach
    // the frame.
    m_bFollowSelection = enable ? 1 : 0;
    if (m_pPane)
        m_pPane->Enable(enable != FALSE);
}

bool CNavigationBar::IsWindowVisible() const
{
    return m_pPane && m_pPane->IsShown();
}

BOOL CNavigationBar::OnTreeSelChanged()
{
    if (!m_bFollowSelection || !m_pFrame)
        return TRUE;
    std::vector<std::string> texts;
    // Walks from the selected item up to the root, putting each text in front: "Page 2" under
    // "Main" becomes Main\Page 2. With nothing selected the path stays empty.
    for (HTREEITEM item = m_wndTree.GetSelectedItem(); item; item = m_wndTree.GetParentItem(item))
        texts.insert(texts.begin(), m_wndTree.GetItemText(item));
    std::string path;
    for (const std::string& text : texts)
        path += (path.empty() ? "" : "\\") + text;
    m_pFrame->NavigateToTocSelection(path, m_wndTree.m_bNavReshowPending);
    // The reshow request counts for one navigation and is cleared after it.
    m_wndTree.m_bNavReshowPending = 0;
    return TRUE;
}

void CNavigationBar::OnContextMenu()
{
    if (m_wndTree.m_bNavContextReshow == 1 && m_pFrame) {
        m_pFrame->NavigateToTocSelection(std::string(), 1);
        m_wndTree.m_bNavContextReshow = 0;
    }
}
