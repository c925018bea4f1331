// The program's tab control: tabs of up to 79 characters with item data and an image, and one
// child window per tab, shown when its tab is chosen below the first tab. A light window of its
// own, so it runs without a display.
#pragma once

#include <string>
#include <vector>

#include "platform/Window.h"

// Tab item mask bits.
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;

class CAppTabCtrl : public platform::Window {
public:
    static constexpr int kTabHeight = 20;
    static constexpr size_t kMaxTabText = 79;

    CAppTabCtrl() = default;
    ~CAppTabCtrl() override;

    struct Tab {
        std::string text;
        LPARAM data = 0;
        int image = -1;
        UINT mask = 0;
    };
    // The new tab's index; -1 appends.
    int InsertTab(const std::string& text, int index, LPARAM data, int image, UINT mask);
    int GetItemCount() const { return static_cast<int>(m_tabs.size()); }
    const Tab& GetTab(int index) const { return m_tabs[static_cast<size_t>(index)]; }
    int GetCurSel() const { return m_nCurrent; }
    // Chooses a tab as the user does: the old tab's child hides, the new one's shows.
    void SelectTab(int index);
    void SetColors(COLORREF first, COLORREF second);
    // The selection-changing and changed notifications; both answer 0.
    int OnSelChanging();
    int OnSelChange();
    RECT GetItemRect(int index) const;

    int m_nValue1 = 0;
    int m_nValue2 = 0;
    int m_nValue3 = 0;
    COLORREF m_crFirst = RGB(255, 255, 200);
    COLORREF m_crSecond = RGB(255, 255, 255);

private:
    // The child window whose place among the children (in z-order) is the tab's.
    platform::Window* ChildAt(int index) const;

    std::vector<Tab> m_tabs;
    int m_nCurrent = -1;
};
