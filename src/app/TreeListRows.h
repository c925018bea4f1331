// The rows of the collapsible tree list: every row of the tree in order, with its level, and the
// rules that turn collapsing and expanding into list items inserted and deleted. The list the
// rows show in is behind TreeListItems: the wx list control in the program, a vector in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

// The list control's side: items in display order, each with the index of its row as parameter.
class TreeListItems {
public:
    virtual ~TreeListItems() = default;
    virtual int GetItemCount() const = 0;
    virtual int GetColumnCount() const = 0;
    // Inserts an item before `index`; the index it got, -1 on failure.
    virtual int InsertItem(int index, const std::string& text, int image, int indent, int stateImage, long param) = 0;
    virtual void SetItemText(int index, int column, const std::string& text) = 0;
    virtual void DeleteItem(int index) = 0;
    virtual void DeleteAllItems() = 0;
    virtual long GetItemData(int index) const = 0;
    virtual void SetStateImage(int index, int stateImage) = 0;
    // The selected item, -1 for none.
    virtual int GetSelectedItem() const = 0;
    virtual void SelectAndFocus(int index) = 0;
    // Off while items come and go, so the list repaints once.
    virtual void SetRedraw(bool redraw) {}
};

struct TreeListRow {
    int nLevel = 0;
    int nImage = 0;
    std::vector<std::string> texts;
    uint8_t bCollapsed = 1;
};

class CTreeListRows {
public:
    static constexpr int kStateCollapsed = 1;
    static constexpr int kStateExpanded = 2;
    // Pixels of indentation per level; a click between the indentation and the icon toggles.
    static constexpr int kIndentPixels = 16;
    static constexpr UINT kKeyAdd = 0x6B;      // numeric-keypad plus
    static constexpr UINT kKeySubtract = 0x6D; // numeric-keypad minus

    explicit CTreeListRows(TreeListItems& items) : m_items(items) {}

    // Appends a collapsed row; a top-level row shows at once, deeper ones when their parent
    // opens. The row's index.
    int InsertRow(const std::string& text, int image, int level);
    void SetRowText(int row, int column, const std::string& text);
    void DeleteAllRows();
    // Shows the row as a list item at `listIndex` with all its column texts; the item's index.
    int InsertListItem(int listIndex, int row);
    // Hides the rows below the row shown at `listIndex`.
    void Collapse(int row, int listIndex);
    // Shows the rows below the row shown at `listIndex` - 1 from `listIndex` on (the rows
    // below that were left expanded too; with expandAll every row below is opened). Answers
    // the index of the first row after the row's subtree; listIndex ends after the last shown.
    int Expand(int row, bool expandAll, int& listIndex);

    // The click on an item at x (item coordinates) with the item's icon starting at iconLeft:
    // between the indentation and the icon it toggles the row. True when it did.
    bool OnClick(int listIndex, int x, int iconLeft);
    // Flips the row shown at listIndex between collapsed and expanded.
    void Toggle(int listIndex);
    // Left, Right, keypad plus and minus on the selected item; false when the key is not
    // handled here (the control's own handling follows).
    bool OnKeyDown(UINT key);
    // "*" on a selected collapsed row opens everything below it. The control's own handling
    // follows in any case.
    void OnChar(UINT ch);

    const std::vector<TreeListRow>& Rows() const { return m_rows; }
    int RowOfItem(int listIndex) const;

private:
    bool HasRow(int row) const { return row >= 0 && row < static_cast<int>(m_rows.size()); }
    void CollapseItem(int listIndex);
    void ExpandItem(int listIndex, bool expandAll);

    TreeListItems& m_items;
    std::vector<TreeListRow> m_rows;
};
