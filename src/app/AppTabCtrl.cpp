/*
 * Keeps a row of tabs and shows the child window that belongs to the current one. Tabs and
 * children are separate lists matched by position alone, so children must be created in tab order.
 * SelectTab hides the old child, moves m_nCurrent, then shows and places the new child.
 */
#include "app/AppTabCtrl.h"

#include <algorithm>

CAppTabCtrl::~CAppTabCtrl()
{
    DestroyWindow();
}

int CAppTabCtrl::InsertTab(const std::string& text, int index, LPARAM data, int image, UINT mask)
{
    Tab tab;
    tab.text = text.substr(0, kMaxTabText);
    tab.data = data;
    tab.image = image;
    tab.mask = mask | TCIF_TEXT | TCIF_PARAM;
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    m_tabs.insert(m_tabs.begin() + index, tab);
    // The first tab becomes current without any selection notification. After that, a tab put at
    // or before the current one pushes it along: with 1 current, an insert at 0 makes it 2.
    if (m_nCurrent < 0)
        m_nCurrent = 0;
    else if (index <= m_nCurrent && GetItemCount() > 1)
        ++m_nCurrent;
    return index;
}

RECT CAppTabCtrl::GetItemRect(int index) const
{
    // Tabs of equal width side by side along the top.
    constexpr int kTabWidth = 80;
    return RECT{index * kTabWidth, 0, (index + 1) * kTabWidth, kTabHeight};
}

platform::Window* CAppTabCtrl::ChildAt(int index) const
{
    // Children are kept top first, each new one below the others: the first made is first.
    const std::vector<platform::Window*>& children = GetChildren();
    if (index < 0 || index >= static_cast<int>(children.size()))
        return nullptr;
    return children[static_cast<size_t>(index)];
}

int CAppTabCtrl::OnSelChanging()
{
    if (platform::Window* child = ChildAt(m_nCurrent))
        child->ShowWindow(SW_HIDE);
    return 0;
}

int CAppTabCtrl::OnSelChange()
{
    if (platform::Window* child = ChildAt(m_nCurrent)) {
        const RECT first = GetItemRect(0);
        child->ShowWindow(SW_SHOW);
        // SWP_NOZORDER matters here because ChildAt finds a tab's child by its place in the
        // z-order.
        child->SetWindowPos(nullptr, first.left + 5, first.bottom + 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    return 0;
}

void CAppTabCtrl::SelectTab(int index)
{
    if (index < 0 || index >= GetItemCount() || index == m_nCurrent)
        return;
    OnSelChanging();
    m_nCurrent = index;
    OnSelChange();
}

void CAppTabCtrl::SetColors(COLORREF first, COLORREF second)
{
    m_crFirst = first;
    m_crSecond = second;
    if (IsWindow())
        Invalidate();
}
