/*
 * Keeps the whole tree as a flat vector in which the level alone marks parents: the rows below a
 * row are those that follow it with a higher level. The list control holds just the rows that are
 * showing, and each item carries its row's index as data, so input goes from item to row through
 * RowOfItem and comes back as inserted or deleted items. Clicks and keys that open or close a row
 * go through ExpandItem or CollapseItem, which also set the state image. Rows must be inserted
 * parent first, with its children straight after it.
 */
#include "app/TreeListRows.h"

#include <algorithm>

#include "platform/WindowTypes.h"

int CTreeListRows::InsertRow(const std::string& text, int image, int level)
{
    TreeListRow row;
    row.nLevel = level;
    row.nImage = image;
    // At least one text, so that column 0 below exists even for a list that has no columns yet.
    row.texts.resize(static_cast<size_t>(std::max(1, m_items.GetColumnCount())));
    row.texts[0] = text;
    m_rows.push_back(std::move(row));
    const int index = static_cast<int>(m_rows.size()) - 1;
    if (level == 0)
        m_items.InsertItem(m_items.GetItemCount(), text, image, level, kStateCollapsed, index);
    return index;
}

void CTreeListRows::SetRowText(int row, int column, const std::string& text)
{
    if (!HasRow(row) || column < 0)
        return;
    auto& texts = m_rows[static_cast<size_t>(row)].texts;
    if (static_cast<size_t>(column) >= texts.size())
        texts.resize(static_cast<size_t>(column) + 1);
    texts[static_cast<size_t>(column)] = text;
    // The item that shows this row (a hidden row has none); not simply the item of the same
    // index, which shows another row once rows above are collapsed.
    for (int item = 0; item < m_items.GetItemCount(); ++item)
        if (m_items.GetItemData(item) == row) {
            m_items.SetItemText(item, column, text);
            break;
        }
}

void CTreeListRows::DeleteAllRows()
{
    m_rows.clear();
    m_items.DeleteAllItems();
}

int CTreeListRows::InsertListItem(int listIndex, int row)
{
    if (!HasRow(row))
        return -1;
    const TreeListRow& r = m_rows[static_cast<size_t>(row)];
    const int item = m_items.InsertItem(listIndex, r.texts.empty() ? std::string() : r.texts[0], r.nImage, r.nLevel,
                                        r.bCollapsed ? kStateCollapsed : kStateExpanded, row);
    if (item < 0)
        return item;
    for (size_t column = 1; column < r.texts.size(); ++column)
        m_items.SetItemText(item, static_cast<int>(column), r.texts[column]);
    return item;
}

// -1 stands for both an index outside the list and item data that names no row; Collapse relies on
// it to stop at the end of the list.
int CTreeListRows::RowOfItem(int listIndex) const
{
    if (listIndex < 0 || listIndex >= m_items.GetItemCount())
        return -1;
    const long row = m_items.GetItemData(listIndex);
    return HasRow(static_cast<int>(row)) ? static_cast<int>(row) : -1;
}

void CTreeListRows::Collapse(int row, int listIndex)
{
    if (!HasRow(row))
        return;
    m_items.SetRedraw(false);
    m_rows[static_cast<size_t>(row)].bCollapsed = 1;
    const int level = m_rows[static_cast<size_t>(row)].nLevel;
    // Deletes at the same place each time, since the following items move up. The bCollapsed flags
    // of the hidden rows stay as they are, so a later Expand restores the same view.
    for (;;) {
        const int next = RowOfItem(listIndex + 1);
        if (next < 0 || m_rows[static_cast<size_t>(next)].nLevel <= level)
            break;
        m_items.DeleteItem(listIndex + 1);
    }
    m_items.SetRedraw(true);
}

// Walks the rows depth first, with listIndex as the next place to insert at. For A (level 0), A1
// (1), A1a (2), A2 (1), B (0) with A at item 0 and all closed: A1 goes to item 1, A1a is skipped,
// A2 goes to item 2, and the call returns 4 (B) with listIndex at 3.
int CTreeListRows::Expand(int row, bool expandAll, int& listIndex)
{
    const int count = static_cast<int>(m_rows.size());
    if (!HasRow(row))
        return count;
    m_rows[static_cast<size_t>(row)].bCollapsed = 0;
    ++listIndex;
    const int level = m_rows[static_cast<size_t>(row)].nLevel;
    int next = row + 1;
    while (next < count && m_rows[static_cast<size_t>(next)].nLevel > level) {
        TreeListRow& child = m_rows[static_cast<size_t>(next)];
        // Done before the insertion, so that the item gets the expanded image and the branch below
        // descends into the child.
        if (expandAll)
            child.bCollapsed = 0;
        InsertListItem(listIndex, next);
        if (!child.bCollapsed) {
            next = Expand(next, expandAll, listIndex);
        } else {
            const int childLevel = child.nLevel;
            ++next;
            while (next < count && m_rows[static_cast<size_t>(next)].nLevel > childLevel)
                ++next;
            ++listIndex;
        }
    }
    return next;
}

void CTreeListRows::CollapseItem(int listIndex)
{
    Collapse(RowOfItem(listIndex), listIndex);
    m_items.SetStateImage(listIndex, kStateCollapsed);
}

void CTreeListRows::ExpandItem(int listIndex, bool expandAll)
{
    // Expand moves its argument past the last shown item; the state image still needs the original
    // index.
    int index = listIndex;
    m_items.SetRedraw(false);
    Expand(RowOfItem(listIndex), expandAll, index);
    m_items.SetStateImage(listIndex, kStateExpanded);
    m_items.SetRedraw(true);
}

void CTreeListRows::Toggle(int listIndex)
{
    const int row = RowOfItem(listIndex);
    if (row < 0)
        return;
    if (m_rows[static_cast<size_t>(row)].bCollapsed)
        ExpandItem(listIndex, false);
    else
        CollapseItem(listIndex);
}

bool CTreeListRows::OnClick(int listIndex, int x, int iconLeft)
{
    const int row = RowOfItem(listIndex);
    if (row < 0)
        return false;
    // Both ends are excluded: level 1 with iconLeft 34 toggles for x from 17 to 33.
    if (x >= iconLeft || x <= m_rows[static_cast<size_t>(row)].nLevel * kIndentPixels)
        return false;
    Toggle(listIndex);
    return true;
}

bool CTreeListRows::OnKeyDown(UINT key)
{
    const int item = m_items.GetSelectedItem();
    const int row = RowOfItem(item);
    if (row < 0)
        return false;
    const TreeListRow& r = m_rows[static_cast<size_t>(row)];
    switch (key) {
    case VK_LEFT:
        if (!r.bCollapsed) {
            CollapseItem(item);
        } else {
            // The parent is the nearest earlier row with a lower level; for a top-level row the
            // search ends at -1 and the selection stays.
            int parent = row - 1;
            while (parent >= 0 && m_rows[static_cast<size_t>(parent)].nLevel >= r.nLevel)
                --parent;
            if (parent >= 0)
                for (int i = item - 1; i >= 0; --i)
                    if (m_items.GetItemData(i) == parent) {
                        m_items.SelectAndFocus(i);
                        break;
                    }
        }
        return true;
    case VK_RIGHT:
        // A row without children opens as well: only its flag and image change.
        if (r.bCollapsed)
            ExpandItem(item, false);
        else if (HasRow(row + 1) && m_rows[static_cast<size_t>(row) + 1].nLevel > r.nLevel &&
                 item + 1 < m_items.GetItemCount())
            m_items.SelectAndFocus(item + 1);
        return true;
    // Unlike the arrows, the keypad keys never move the selection, but they count as handled even
    // when nothing changes.
    case kKeyAdd:
        if (r.bCollapsed)
            ExpandItem(item, false);
        return true;
    case kKeySubtract:
        if (!r.bCollapsed)
            CollapseItem(item);
        return true;
    default:
        return false;
    }
}

void CTreeListRows::OnChar(UINT ch)
{
    if (ch != '*')
        return;
    const int item = m_items.GetSelectedItem();
    const int row = RowOfItem(item);
    if (row >= 0 && m_rows[static_cast<size_t>(row)].bCollapsed)
        ExpandItem(item, true);
}
