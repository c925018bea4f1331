// The program's tree control: items with texts, item data, images and states under one
// another, the path helpers that build and read trees from lists of texts, and the auto-scroll
// of a drag near the tree's edges. The tree is a light window of its own with a plain layout of
// one row per visible item, so every operation (hit tests and drags included) runs without a
// display; a toolkit tree mirrors it on the screen through the listener.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Window.h"

// An item of a tree; 0 is none.
using HTREEITEM = intptr_t;
// The place "above the top items" in insert and walk calls.
constexpr HTREEITEM TVI_ROOT = -0x10000;
constexpr HTREEITEM TVI_FIRST = -0x0FFFF;
constexpr HTREEITEM TVI_LAST = -0x0FFFE;

// Item states.
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_EXPANDED = 0x0020;
// Tree styles.
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
// Expand codes.
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;
// Hit-test answers.
constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEM = 0x0046;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;

// What a tree on the screen follows.
class TreeListener {
public:
    virtual ~TreeListener() = default;
    virtual void OnItemInserted(HTREEITEM item) = 0;
    // Called before the item and its children go.
    virtual void OnItemDeleting(HTREEITEM item) = 0;
    // Text, image, state or children switch changed.
    virtual void OnItemChanged(HTREEITEM item) = 0;
    virtual void OnSelectionChanged(HTREEITEM item) = 0;
    virtual void OnScrolled(int lines) = 0;
    virtual void OnEnsureVisible(HTREEITEM item) {}
};

class CAppTreeCtrl : public platform::Window {
public:
    // The height of a horizontal scroll bar (SM_CYHSCROLL), the auto-scroll's margin.
    static constexpr int kScrollBarHeight = 16;

    CAppTreeCtrl();
    ~CAppTreeCtrl() override;

    // ---- The tree control's own operations.
    HTREEITEM InsertItem(const std::string& text, int image, int selectedImage, HTREEITEM parent,
                         HTREEITEM insertAfter, LPARAM data = 0, UINT state = 0, int children = 0,
                         bool withImage = true);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetRootItem() const { return m_firstTop; }
    HTREEITEM GetSelectedItem() const { return m_selected; }
    HTREEITEM GetDropHilightItem() const { return m_dropHilite; }
    // Selects the item (0: none); the listener hears of a change.
    BOOL SelectItem(HTREEITEM item);
    BOOL SelectDropTarget(HTREEITEM item);
    BOOL ItemHasChildren(HTREEITEM item) const;
    std::string GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const std::string& text);
    LPARAM GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, LPARAM data);
    // FALSE when the item has no image.
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL EnsureVisible(HTREEITEM item);
    UINT GetCount() const;
    BOOL IsItem(HTREEITEM item) const;
    DWORD GetTreeStyle() const { return m_dwTreeStyle; }
    void ModifyTreeStyle(DWORD remove, DWORD add) { m_dwTreeStyle = (m_dwTreeStyle & ~remove) | add; }
    // The item under a client point; the rows are m_nItemHeight high from the first visible
    // row on.
    HTREEITEM HitTest(POINT point, UINT* flags = nullptr) const;
    // Rows scrolled off the top.
    int GetScrollPos() const { return m_nTopRow; }
    // Scrolls by whole rows (positive: down).
    void ScrollLines(int lines);
    void SetListener(TreeListener* listener) { m_pListener = listener; }
    // The item's row among the visible rows; -1 when a collapsed ancestor hides it.
    int GetVisibleRow(HTREEITEM item) const;

    // ---- The program's path helpers.
    // Inserts the texts as a path of items from the top, reusing existing items of equal text
    // on the way; returns the last item.
    HTREEITEM InsertPathItems(const std::vector<std::string>& texts, LPARAM data, int image, int children,
                              HTREEITEM insertAfter);
    HTREEITEM InsertPath(const std::string& text, char separator, LPARAM data, int image, int children,
                         HTREEITEM insertAfter);
    // The texts of the item and its ancestors, top down, empty texts skipped.
    void GetItemPathArray(HTREEITEM item, std::vector<std::string>& texts) const;
    std::string GetItemPath(HTREEITEM item, char separator) const;
    std::string GetItemPathText(HTREEITEM item) const;
    HTREEITEM FindItemByData(HTREEITEM start, LPARAM data, int deep) const;
    HTREEITEM GetNextItemDeep(HTREEITEM item) const;
    HTREEITEM GetLastItem(HTREEITEM item) const;
    HTREEITEM GetPrevItemDeep(HTREEITEM item) const;
    void ExpandAll(HTREEITEM item);
    void CollapseAll(HTREEITEM item);
    void CollapseAllRoots();
    int GetItemLevel(HTREEITEM item) const;
    HTREEITEM CopyBranch(HTREEITEM item, HTREEITEM newParent, HTREEITEM insertAfter);
    HTREEITEM CopyItem(HTREEITEM item, HTREEITEM newParent, HTREEITEM insertAfter);
    virtual void OnItemCopied(HTREEITEM oldItem, HTREEITEM newItem) {}
    virtual BOOL IsItemAcceptable(HTREEITEM item) { return TRUE; }

    // The item-deletion notification's answer.
    int OnDeleteItem() { return 0; }
    // A right-button press on an item selects it first.
    void OnRButtonDown(UINT flags, POINT point) override;
    // The auto-scroll of a drag (any timer id).
    void OnTimer(UINT_PTR id) override;
    // Where the cursor was at the last mouse message, in client coordinates.
    void SetLastCursor(POINT point) { m_lastCursor = point; }

    int m_nLeafMode = 1;
    int m_nTimerDepth = 0;
    int m_nScrollMargin = 0;
    int m_nSlowScrollCount = 10;
    int m_nScrollTop = 0;
    int m_nScrollBottom = 0;
    UINT_PTR m_nTimerId = 0;
    int m_bDragging = 0;
    HTREEITEM m_hDragItem = 0;
    HTREEITEM m_hDropTarget = 0;
    int m_nItemHeight = 16;

protected:
    // The zone of a drag's cursor: 0 inside, 1 far below, 2 just below, 3 far above, 4 just
    // above.
    int DragScrollZone() const;

    TreeListener* m_pListener = nullptr;
    POINT m_lastCursor{};

private:
    struct Node {
        std::string text;
        LPARAM data = 0;
        int image = -1;
        int selectedImage = -1;
        bool hasImage = false;
        UINT state = 0;
        int children = 0;
        HTREEITEM parent = 0;
        HTREEITEM firstChild = 0;
        HTREEITEM lastChild = 0;
        HTREEITEM prev = 0;
        HTREEITEM next = 0;
        bool alive = false;
    };
    Node* NodeOf(HTREEITEM item);
    const Node* NodeOf(HTREEITEM item) const;
    void Unlink(HTREEITEM item);
    void FreeBranch(HTREEITEM item);
    // The item's parent as the walks take it (the root marker for top items).
    HTREEITEM FirstChildOf(HTREEITEM parent) const;
    // The next item a row lower, or none.
    HTREEITEM NextVisible(HTREEITEM item) const;

    std::vector<Node> m_nodes;
    HTREEITEM m_firstTop = 0;
    HTREEITEM m_lastTop = 0;
    HTREEITEM m_selected = 0;
    HTREEITEM m_dropHilite = 0;
    UINT m_nCount = 0;
    DWORD m_dwTreeStyle = 0;
    int m_nTopRow = 0;
};
