// Lays out the items of a drag-and-drop pairing exercise: up to 12 left and 12 right windows in
// two columns of rows (the left third and the right third of the parent's client area), each
// item in the row its own row number names, rows one pixel apart.
#pragma once

#include <array>
#include <cstddef>
#include <deque>

namespace platform {
class Window;
}

constexpr int kMaxDragAndDropItems = 12;

class CDragAndDropManager {
public:
    using ItemArray = std::array<platform::Window*, kMaxDragAndDropItems>;

    // A null parent throws std::invalid_argument.
    explicit CDragAndDropManager(platform::Window* parent);
    virtual ~CDragAndDropManager();
    CDragAndDropManager(const CDragAndDropManager&) = delete;
    CDragAndDropManager& operator=(const CDragAndDropManager&) = delete;

    // Items and rows below the count are taken; the others are cleared. The count is cut to 0..12.
    void SetItems(ItemArray left, ItemArray right, std::deque<int> leftRows, std::deque<int> rightRows, int count);
    // With no items nothing is laid out.
    void LayoutItems();

    platform::Window* GetLeftItem(int i) const { return m_left[static_cast<std::size_t>(i)]; }
    platform::Window* GetRightItem(int i) const { return m_right[static_cast<std::size_t>(i)]; }
    int GetLeftRow(int i) const { return m_leftRows[static_cast<std::size_t>(i)]; }
    int GetRightRow(int i) const { return m_rightRows[static_cast<std::size_t>(i)]; }
    int GetItemCount() const { return m_nItems; }

private:
    platform::Window* m_pParent;
    ItemArray m_left{};
    ItemArray m_right{};
    std::deque<int> m_leftRows;
    std::deque<int> m_rightRows;
    int m_nItems = 0;
};
