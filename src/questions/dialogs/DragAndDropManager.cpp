/*
 * Keeps two columns of item windows with a row number for each and moves them into place inside
 * the parent. SetItems replaces the whole set, and LayoutItems reads it together with the parent's
 * current client area, so the layout has to be repeated after either changes.
 */
#include "questions/dialogs/DragAndDropManager.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Window.h"

CDragAndDropManager::CDragAndDropManager(platform::Window* parent) : m_pParent(parent)
{
    if (!parent)
        throw std::invalid_argument("CDragAndDropManager constructor. pParent cannot be NULL");
    m_leftRows.assign(kMaxDragAndDropItems, 0);
    m_rightRows.assign(kMaxDragAndDropItems, 0);
}

CDragAndDropManager::~CDragAndDropManager()
{
    // Drops the pointers without deleting the windows, which are not owned here.
    m_left.fill(nullptr);
    m_right.fill(nullptr);
}

void CDragAndDropManager::SetItems(ItemArray left, ItemArray right, std::deque<int> leftRows,
                                   std::deque<int> rightRows, int count)
{
    count = std::clamp(count, 0, kMaxDragAndDropItems);
    for (int i = 0; i < kMaxDragAndDropItems; ++i) {
        const size_t slot = static_cast<size_t>(i);
        const bool used = i < count;
        m_left[slot] = used ? left[slot] : nullptr;
        m_right[slot] = used ? right[slot] : nullptr;
        // A row list shorter than the count leaves its remaining items in row 0.
        m_leftRows[slot] = used && slot < leftRows.size() ? leftRows[slot] : 0;
        m_rightRows[slot] = used && slot < rightRows.size() ? rightRows[slot] : 0;
    }
    m_nItems = count;
}

void CDragAndDropManager::LayoutItems()
{
    if (m_nItems <= 0)
        return;
    const RECT client = m_pParent->GetClientRect();
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    RECT leftColumn = client;
    leftColumn.right = width / 3;
    RECT rightColumn = client;
    rightColumn.left = client.right - width / 3;
    // One pixel per row is set aside for the gap: a height of 104 with 4 items gives 25, so row 0
    // spans 0 to 25 and row 1 spans 26 to 51.
    const double rowHeight = static_cast<double>(height - m_nItems) / m_nItems;
    auto place = [&](platform::Window* item, int row, const RECT& column) {
        if (!item)
            return;
        RECT rect = column;
        rect.top = static_cast<int>(row * rowHeight + row);
        rect.bottom = static_cast<int>((row + 1) * rowHeight + row);
        item->MoveWindow(rect, TRUE);
    };
    for (int i = 0; i < m_nItems; ++i) {
        const size_t slot = static_cast<size_t>(i);
        place(m_left[slot], m_leftRows[slot], leftColumn);
        place(m_right[slot], m_rightRows[slot], rightColumn);
    }
}
