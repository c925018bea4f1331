/*
 * Holds a tree of items in one table, m_nodes, where an item's handle is its position plus one and
 * the parent, child and sibling links are handles too. NodeOf turns a handle into a node, or into
 * null when the item is dead or out of range. Deleting unlinks a branch and marks its nodes dead,
 * while their slots stay until DeleteAllItems empties the table. Inserting, deleting, selecting
 * and scrolling are reported to m_pListener when one is set. The path, search, copy and
 * drag-scroll helpers work on these same links.
 */
#include "app/AppTreeCtrl.h"

#include <algorithm>

namespace {

constexpr UINT kStateImageMask = 0xF000;
// The most texts GetItemPath gathers: the item's and its 11 nearest ancestors'.
constexpr int kMostPathTexts = 12;

bool IsRootMarker(HTREEITEM item)
{
    return item == TVI_ROOT || item == TVI_FIRST || item == TVI_LAST;
}

} // namespace

CAppTreeCtrl::CAppTreeCtrl() = default;

CAppTreeCtrl::~CAppTreeCtrl()
{
    DestroyWindow();
}

// Handle 1 is slot 0, and 0 stands for no item. InsertItem grows the table and may move the nodes,
// so keep the handle across an insert or a listener call and look the node up again.
CAppTreeCtrl::Node* CAppTreeCtrl::NodeOf(HTREEITEM item)
{
    if (item <= 0 || static_cast<size_t>(item) > m_nodes.size())
        return nullptr;
    Node& node = m_nodes[static_cast<size_t>(item - 1)];
    return node.alive ? &node : nullptr;
}

const CAppTreeCtrl::Node* CAppTreeCtrl::NodeOf(HTREEITEM item) const
{
    return const_cast<CAppTreeCtrl*>(this)->NodeOf(item);
}

BOOL CAppTreeCtrl::IsItem(HTREEITEM item) const
{
    return NodeOf(item) ? TRUE : FALSE;
}

UINT CAppTreeCtrl::GetCount() const
{
    return m_nCount;
}

// 0 and the root markers all mean the top level here, while a dead parent gives 0, the same answer
// as a parent without children.
HTREEITEM CAppTreeCtrl::FirstChildOf(HTREEITEM parent) const
{
    if (parent == 0 || IsRootMarker(parent))
        return m_firstTop;
    const Node* node = NodeOf(parent);
    return node ? node->firstChild : 0;
}

// Appends a node to the table, then links it among its siblings. A root marker or 0 as parent
// makes a top item; a dead parent gives 0 and adds nothing. An insertAfter that is neither
// TVI_FIRST nor a live child of this parent puts the item last.
HTREEITEM CAppTreeCtrl::InsertItem(const std::string& text, int image, int selectedImage, HTREEITEM parent,
                                   HTREEITEM insertAfter, LPARAM data, UINT state, int children, bool withImage)
{
    if (IsRootMarker(parent))
        parent = 0;
    if (parent && !NodeOf(parent))
        return 0;
    Node node;
    node.alive = true;
    node.text = text;
    node.data = data;
    node.hasImage = withImage;
    node.image = withImage ? image : -1;
    node.selectedImage = withImage ? selectedImage : -1;
    // SelectItem and SelectDropTarget set these two bits together with m_selected and
    // m_dropHilite, so a new item must not bring them along.
    node.state = state & ~(TVIS_SELECTED | TVIS_DROPHILITED);
    node.children = children;
    node.parent = parent;
    m_nodes.push_back(node);
    const HTREEITEM item = static_cast<HTREEITEM>(m_nodes.size());
    ++m_nCount;

    // These references point into the parent's node, so they are taken after push_back, which may
    // have moved it.
    HTREEITEM& first = parent ? NodeOf(parent)->firstChild : m_firstTop;
    HTREEITEM& last = parent ? NodeOf(parent)->lastChild : m_lastTop;
    const Node* after = NodeOf(insertAfter);
    if (insertAfter == TVI_FIRST && first) {
        NodeOf(item)->next = first;
        NodeOf(first)->prev = item;
        first = item;
    } else if (after && after->parent == parent && insertAfter != last) {
        Node* self = NodeOf(item);
        self->prev = insertAfter;
        self->next = after->next;
        NodeOf(after->next)->prev = item;
        NodeOf(insertAfter)->next = item;
    } else if (last) {
        NodeOf(last)->next = item;
        NodeOf(item)->prev = last;
        last = item;
    } else {
        first = last = item;
    }
    // Told once the links are complete, so the listener can already walk to the new item.
    if (m_pListener)
        m_pListener->OnItemInserted(item);
    return item;
}

// Takes a live item out of its sibling list, moving the parent's first or last link when the item
// stood at that end. Its own children stay attached, which FreeBranch needs to reach them.
void CAppTreeCtrl::Unlink(HTREEITEM item)
{
    Node* node = NodeOf(item);
    HTREEITEM& first = node->parent ? NodeOf(node->parent)->firstChild : m_firstTop;
    HTREEITEM& last = node->parent ? NodeOf(node->parent)->lastChild : m_lastTop;
    if (node->prev)
        NodeOf(node->prev)->next = node->next;
    else
        first = node->next;
    if (node->next)
        NodeOf(node->next)->prev = node->prev;
    else
        last = node->prev;
    node->prev = node->next = 0;
}

void CAppTreeCtrl::FreeBranch(HTREEITEM item)
{
    Node* node = NodeOf(item);
    for (HTREEITEM child = node->firstChild; child;) {
        // Read before the recursion: afterwards the child is dead and NodeOf gives null for it.
        const HTREEITEM next = NodeOf(child)->next;
        FreeBranch(child);
        child = next;
    }
    // The stored handles are cleared as each node dies, so none of these four goes on naming a
    // deleted item.
    if (m_selected == item)
        m_selected = 0;
    if (m_dropHilite == item)
        m_dropHilite = 0;
    if (m_hDragItem == item)
        m_hDragItem = 0;
    if (m_hDropTarget == item)
        m_hDropTarget = 0;
    node = NodeOf(item);
    node->alive = false;
    node->text.clear();
    --m_nCount;
}

// Removes an item with its whole branch; TVI_ROOT empties the tree. The listener hears of the
// branch's top item alone, not of its descendants.
BOOL CAppTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (item == TVI_ROOT)
        return DeleteAllItems();
    if (!NodeOf(item))
        return FALSE;
    const bool hadSelection = m_selected != 0;
    // Called before Unlink, while the item's text, data and links can still be read.
    if (m_pListener)
        m_pListener->OnItemDeleting(item);
    Unlink(item);
    FreeBranch(item);
    // A selection lost with the branch is reported as a change to 0, after the removal is
    // finished. No other item is selected in its place.
    if (hadSelection && !m_selected && m_pListener)
        m_pListener->OnSelectionChanged(0);
    return TRUE;
}

// Announces each top item, then drops the whole table. Numbering restarts at 1, so a handle kept
// from before may name a different item after a refill.
BOOL CAppTreeCtrl::DeleteAllItems()
{
    for (HTREEITEM top = m_firstTop; top;) {
        const HTREEITEM next = NodeOf(top)->next;
        if (m_pListener)
            m_pListener->OnItemDeleting(top);
        top = next;
    }
    // The handles start afresh: a refill must not grow the table for ever.
    m_nodes.clear();
    m_firstTop = m_lastTop = m_selected = m_dropHilite = m_hDragItem = m_hDropTarget = 0;
    m_nCount = 0;
    m_nTopRow = 0;
    return TRUE;
}

HTREEITEM CAppTreeCtrl::GetChildItem(HTREEITEM item) const
{
    return FirstChildOf(item);
}

HTREEITEM CAppTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    const Node* node = NodeOf(item);
    return node ? node->next : 0;
}

HTREEITEM CAppTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const
{
    const Node* node = NodeOf(item);
    return node ? node->prev : 0;
}

HTREEITEM CAppTreeCtrl::GetParentItem(HTREEITEM item) const
{
    const Node* node = NodeOf(item);
    return node ? node->parent : 0;
}

// Moves the single selection; 0 clears it. Choosing the item already selected succeeds without a
// notification, and a dead handle leaves the selection as it was.
BOOL CAppTreeCtrl::SelectItem(HTREEITEM item)
{
    if (item && !NodeOf(item))
        return FALSE;
    if (m_selected == item)
        return TRUE;
    if (Node* old = NodeOf(m_selected))
        old->state &= ~TVIS_SELECTED;
    m_selected = item;
    if (Node* node = NodeOf(item)) {
        node->state |= TVIS_SELECTED;
        // A selected item is shown: its ancestors open.
        for (HTREEITEM up = node->parent; up; up = NodeOf(up)->parent)
            NodeOf(up)->state |= TVIS_EXPANDED;
    }
    if (m_pListener)
        m_pListener->OnSelectionChanged(item);
    return TRUE;
}

BOOL CAppTreeCtrl::SelectDropTarget(HTREEITEM item)
{
    if (item && !NodeOf(item))
        return FALSE;
    // Both the item losing the highlight and the one gaining it are reported, since each looks
    // different afterwards.
    if (Node* old = NodeOf(m_dropHilite)) {
        old->state &= ~TVIS_DROPHILITED;
        if (m_pListener)
            m_pListener->OnItemChanged(m_dropHilite);
    }
    m_dropHilite = item;
    if (Node* node = NodeOf(item)) {
        node->state |= TVIS_DROPHILITED;
        if (m_pListener)
            m_pListener->OnItemChanged(item);
    }
    return TRUE;
}

BOOL CAppTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    const Node* node = NodeOf(item);
    // The children value given at insertion counts too, so an item can claim children before any
    // are added.
    return node && (node->firstChild || node->children) ? TRUE : FALSE;
}

std::string CAppTreeCtrl::GetItemText(HTREEITEM item) const
{
    const Node* node = NodeOf(item);
    return node ? node->text : std::string();
}

BOOL CAppTreeCtrl::SetItemText(HTREEITEM item, const std::string& text)
{
    Node* node = NodeOf(item);
    if (!node)
        return FALSE;
    node->text = text;
    if (m_pListener)
        m_pListener->OnItemChanged(item);
    return TRUE;
}

LPARAM CAppTreeCtrl::GetItemData(HTREEITEM item) const
{
    const Node* node = NodeOf(item);
    return node ? node->data : 0;
}

BOOL CAppTreeCtrl::SetItemData(HTREEITEM item, LPARAM data)
{
    Node* node = NodeOf(item);
    if (!node)
        return FALSE;
    node->data = data;
    return TRUE;
}

// FALSE for an item without an image leaves both outputs untouched.
BOOL CAppTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    const Node* node = NodeOf(item);
    if (!node || !node->hasImage)
        return FALSE;
    image = node->image;
    selectedImage = node->selectedImage;
    return TRUE;
}

BOOL CAppTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    Node* node = NodeOf(item);
    if (!node)
        return FALSE;
    node->hasImage = true;
    node->image = image;
    node->selectedImage = selectedImage;
    if (m_pListener)
        m_pListener->OnItemChanged(item);
    return TRUE;
}

UINT CAppTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    const Node* node = NodeOf(item);
    return node ? node->state & mask : 0;
}

BOOL CAppTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    Node* node = NodeOf(item);
    if (!node)
        return FALSE;
    // The selected bit goes through SelectItem, which keeps m_selected and the previously selected
    // item in step. It is then taken out of the mask so that the plain bit merge below cannot set
    // it a second way.
    if (mask & TVIS_SELECTED) {
        if (state & TVIS_SELECTED)
            SelectItem(item);
        else if (m_selected == item)
            SelectItem(0);
        mask &= ~TVIS_SELECTED;
    }
    // SelectItem may have called the listener, so the node is looked up afresh.
    node = NodeOf(item);
    node->state = (node->state & ~mask) | (state & mask);
    if (m_pListener)
        m_pListener->OnItemChanged(item);
    return TRUE;
}

// Changes the expanded bit whether or not the item has children. Expanding an open item still
// returns TRUE but is not reported; an unknown code returns FALSE.
BOOL CAppTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    Node* node = NodeOf(item);
    if (!node)
        return FALSE;
    const UINT before = node->state;
    if (code == TVE_EXPAND)
        node->state |= TVIS_EXPANDED;
    else if (code == TVE_COLLAPSE)
        node->state &= ~TVIS_EXPANDED;
    else if (code == TVE_TOGGLE)
        node->state ^= TVIS_EXPANDED;
    else
        return FALSE;
    if (before != node->state && m_pListener)
        m_pListener->OnItemChanged(item);
    return TRUE;
}

BOOL CAppTreeCtrl::EnsureVisible(HTREEITEM item)
{
    Node* node = NodeOf(item);
    if (!node)
        return FALSE;
    // Ancestors open first, because an item under a closed one has no visible row and
    // GetVisibleRow would give -1.
    for (HTREEITEM up = node->parent; up; up = NodeOf(up)->parent)
        Expand(up, TVE_EXPAND);
    const int row = GetVisibleRow(item);
    const RECT client = GetClientRect();
    // Whole rows that fit, at least one. With room for 5 rows and top row 0, an item in row 7
    // scrolls by 7 - 5 + 1 = 3, which makes it the bottom row.
    const int rows = m_nItemHeight > 0 ? std::max(1, static_cast<int>((client.bottom - client.top) / m_nItemHeight)) : 1;
    if (row < m_nTopRow)
        ScrollLines(row - m_nTopRow);
    else if (row >= m_nTopRow + rows)
        ScrollLines(row - (m_nTopRow + rows) + 1);
    if (m_pListener)
        m_pListener->OnEnsureVisible(item);
    return TRUE;
}

int CAppTreeCtrl::GetVisibleRow(HTREEITEM item) const
{
    int row = 0;
    for (HTREEITEM walk = m_firstTop; walk; walk = NextVisible(walk), ++row)
        if (walk == item)
            return row;
    return -1;
}

HTREEITEM CAppTreeCtrl::HitTest(POINT point, UINT* flags) const
{
    if (flags)
        *flags = TVHT_NOWHERE;
    const RECT client = GetClientRect();
    if (point.x < client.left || point.x >= client.right || point.y < client.top || point.y >= client.bottom ||
        m_nItemHeight <= 0)
        return 0;
    // With top row 3 and items 20 high, a point 45 below the client top falls in row 3 + 2 = 5.
    // The whole width of a row counts as its label.
    const int wanted = m_nTopRow + (point.y - client.top) / m_nItemHeight;
    int row = 0;
    for (HTREEITEM walk = m_firstTop; walk; walk = NextVisible(walk), ++row) {
        if (row == wanted) {
            if (flags)
                *flags = TVHT_ONITEMLABEL;
            return walk;
        }
    }
    return 0;
}

// Steps to the row drawn below: the first child if the item is open, otherwise the next sibling of
// the item or of its nearest ancestor that has one. 0 marks the end.
HTREEITEM CAppTreeCtrl::NextVisible(HTREEITEM item) const
{
    const Node* node = NodeOf(item);
    if (!node)
        return 0;
    if (node->firstChild && (node->state & TVIS_EXPANDED))
        return node->firstChild;
    while (item && !NodeOf(item)->next)
        item = NodeOf(item)->parent;
    return item ? NodeOf(item)->next : 0;
}

void CAppTreeCtrl::ScrollLines(int lines)
{
    int rows = 0;
    for (HTREEITEM walk = m_firstTop; walk; walk = NextVisible(walk))
        ++rows;
    const RECT client = GetClientRect();
    const int page = m_nItemHeight > 0 ? std::max(1, static_cast<int>((client.bottom - client.top) / m_nItemHeight)) : 1;
    // The top row stops where the last page is full. With 10 rows, a page of 4 and top row 5, a
    // request for 3 lines ends at 6, and the listener is told 1, not 3.
    const int top = std::clamp(m_nTopRow + lines, 0, std::max(0, rows - page));
    const int moved = top - m_nTopRow;
    m_nTopRow = top;
    if (moved != 0 && m_pListener)
        m_pListener->OnScrolled(moved);
}

// ---- path helpers ----

HTREEITEM CAppTreeCtrl::InsertPathItems(const std::vector<std::string>& texts, LPARAM data, int image, int children,
                                        HTREEITEM insertAfter)
{
    HTREEITEM parent = TVI_ROOT;
    HTREEITEM result = 0;
    bool imageChosen = false;
    int lastImage = -1;
    for (size_t i = 0; i < texts.size(); ++i) {
        const bool last = i + 1 == texts.size();
        HTREEITEM found = 0;
        // A last text always gets an item of its own unless leaves are shared: no need to look.
        if (!last || m_nLeafMode == -1) {
            for (HTREEITEM child = FirstChildOf(parent); child; child = NodeOf(child)->next)
                if (NodeOf(child)->text == texts[i]) {
                    found = child;
                    break;
                }
        }
        if (found) {
            parent = result = found;
            continue;
        }
        bool withImage = true;
        int chosen = image;
        // A negative image picks one by depth. A wholly new path of five texts gets images 0, 1,
        // 2, 3 and 3 again. If the first four already existed, the fifth gets no image, since none
        // was chosen in this call.
        if (image < 0) {
            if (i < 4)
                chosen = static_cast<int>(i);
            else if (imageChosen)
                chosen = lastImage;
            else
                withImage = false;
        }
        // insertAfter is offered at every level, but takes effect just where it names a child of
        // that parent or is TVI_FIRST; elsewhere the item goes last.
        const HTREEITEM item = InsertItem(texts[i], chosen, chosen, parent, insertAfter ? insertAfter : TVI_LAST, data,
                                          0, children == 1 ? 1 : 0, withImage);
        if (withImage) {
            imageChosen = true;
            lastImage = chosen;
        }
        parent = result = item;
    }
    return result;
}

// Splits the text and drops empty parts, so with '/' as separator "a//b/" gives a and b. A text of
// separators alone creates nothing and returns 0.
HTREEITEM CAppTreeCtrl::InsertPath(const std::string& text, char separator, LPARAM data, int image, int children,
                                   HTREEITEM insertAfter)
{
    if (text.empty())
        return 0;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find(separator, start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            parts.push_back(part);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return InsertPathItems(parts, data, image, children, insertAfter);
}

// Gathers the texts from the top item down without a depth limit, leaving out empty ones.
void CAppTreeCtrl::GetItemPathArray(HTREEITEM item, std::vector<std::string>& texts) const
{
    texts.clear();
    for (const Node* node = NodeOf(item); node; node = NodeOf(node->parent))
        if (!node->text.empty())
            texts.insert(texts.begin(), node->text);
}

// Joins at most the 12 nearest texts, so a deeper item loses its topmost ancestors. An empty text
// in the middle still takes its place: a, empty, b gives "a//b" with '/'. A zero separator joins
// the texts directly.
std::string CAppTreeCtrl::GetItemPath(HTREEITEM item, char separator) const
{
    std::vector<const std::string*> parts;
    for (const Node* node = NodeOf(item); node && static_cast<int>(parts.size()) < kMostPathTexts;
         node = NodeOf(node->parent))
        parts.push_back(&node->text);
    std::string path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!path.empty() && separator)
            path += separator;
        path += **it;
    }
    return path;
}

std::string CAppTreeCtrl::GetItemPathText(HTREEITEM item) const
{
    std::string path;
    int taken = 0;
    // Empty texts are skipped but still count towards the limit: a, empty, b gives "a\b" and uses
    // three of the twelve.
    for (const Node* node = NodeOf(item); node && taken < kMostPathTexts; node = NodeOf(node->parent), ++taken) {
        if (node->text.empty())
            continue;
        path = path.empty() ? node->text : node->text + "\\" + path;
    }
    return path;
}

// Searches from start itself, through later siblings or, when deep, through the rest of the tree
// and not just start's branch. start must be a live item, a root marker or 0.
HTREEITEM CAppTreeCtrl::FindItemByData(HTREEITEM start, LPARAM data, int deep) const
{
    if (IsRootMarker(start))
        start = m_firstTop;
    for (HTREEITEM item = start; item; item = deep ? GetNextItemDeep(item) : NodeOf(item)->next) {
        if (NodeOf(item)->data != data)
            continue;
        // InsertPathItems can give a parent and its new child the same data; the deep search then
        // prefers the first child, one level down.
        const HTREEITEM child = NodeOf(item)->firstChild;
        if (deep && child && NodeOf(child)->data == data)
            return child;
        return item;
    }
    return 0;
}

// Next item in depth-first order, whether or not branches are open, unlike NextVisible.
HTREEITEM CAppTreeCtrl::GetNextItemDeep(HTREEITEM item) const
{
    const Node* node = NodeOf(item);
    if (!node)
        return 0;
    if (node->firstChild)
        return node->firstChild;
    for (; node; node = NodeOf(node->parent))
        if (node->next)
            return node->next;
    return 0;
}

// Follows last children to the deepest one. TVI_ROOT starts from the first top item, 0 from the
// last, so 0 gives the final item of the whole tree.
HTREEITEM CAppTreeCtrl::GetLastItem(HTREEITEM item) const
{
    if (item == TVI_ROOT)
        item = m_firstTop;
    else if (item == 0)
        item = m_lastTop;
    for (const Node* node = NodeOf(item); node && node->lastChild; node = NodeOf(item))
        item = node->lastChild;
    return NodeOf(item) ? item : 0;
}

// The reverse of GetNextItemDeep: the deepest last item under the previous sibling, or the parent
// when there is none.
HTREEITEM CAppTreeCtrl::GetPrevItemDeep(HTREEITEM item) const
{
    const Node* node = NodeOf(item);
    if (!node)
        return 0;
    return node->prev ? GetLastItem(node->prev) : node->parent;
}

// Opens the item and everything below it. TVI_ROOT means the first top item's branch, not all top
// items.
void CAppTreeCtrl::ExpandAll(HTREEITEM item)
{
    if (item == TVI_ROOT)
        item = m_firstTop;
    if (!NodeOf(item))
        return;
    if (ItemHasChildren(item))
        Expand(item, TVE_EXPAND);
    for (HTREEITEM child = NodeOf(item)->firstChild; child; child = NodeOf(child)->next)
        ExpandAll(child);
    if (m_selected)
        EnsureVisible(m_selected);
}

void CAppTreeCtrl::CollapseAll(HTREEITEM item)
{
    if (item == TVI_ROOT)
        item = m_firstTop;
    if (!NodeOf(item))
        return;
    if (ItemHasChildren(item))
        Expand(item, TVE_COLLAPSE);
    for (HTREEITEM child = NodeOf(item)->firstChild; child; child = NodeOf(child)->next)
        CollapseAll(child);
}

// Covers every top item, where CollapseAll with TVI_ROOT stops at the first one's branch.
void CAppTreeCtrl::CollapseAllRoots()
{
    for (HTREEITEM top = m_firstTop; top; top = NodeOf(top)->next)
        CollapseAll(top);
}

// Top items are level 0, and so is a dead handle.
int CAppTreeCtrl::GetItemLevel(HTREEITEM item) const
{
    int level = 0;
    for (const Node* node = NodeOf(item); node && node->parent; node = NodeOf(node->parent))
        ++level;
    return level;
}

HTREEITEM CAppTreeCtrl::CopyItem(HTREEITEM item, HTREEITEM newParent, HTREEITEM insertAfter)
{
    const Node* node = NodeOf(item);
    if (!node)
        return 0;
    // Copied by value, because InsertItem may move the node while its text is still being passed.
    // Of the state, just the kStateImageMask bits go along, so the copy starts closed and
    // unselected.
    const Node copy = *node;
    const HTREEITEM made = InsertItem(copy.text, copy.image, copy.selectedImage, newParent, insertAfter, copy.data,
                                      copy.state & kStateImageMask, copy.children, copy.hasImage);
    if (made)
        OnItemCopied(item, made);
    return made;
}

HTREEITEM CAppTreeCtrl::CopyBranch(HTREEITEM item, HTREEITEM newParent, HTREEITEM insertAfter)
{
    const HTREEITEM made = CopyItem(item, newParent, insertAfter);
    if (!made)
        return 0;
    std::vector<HTREEITEM> children;
    for (HTREEITEM child = NodeOf(item)->firstChild; child; child = NodeOf(child)->next)
        children.push_back(child);
    // Appending in source order keeps the children's order in the copy.
    for (HTREEITEM child : children)
        CopyBranch(child, made, TVI_LAST);
    return made;
}

// ---- messages ----

void CAppTreeCtrl::OnRButtonDown(UINT flags, POINT point)
{
    UINT hit = 0;
    const HTREEITEM item = HitTest(point, &hit);
    // A click below the last row hits no item and leaves the selection alone.
    if (item && (hit & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)))
        SelectItem(item);
}

// Says where the cursor lies during a drag: 0 inside the limits, 1 far below, 2 just below, 3 far
// above, 4 just above. With limits 0 and 100 and margin 16, y 110 gives 2, 120 gives 1 and -5
// gives 4.
int CAppTreeCtrl::DragScrollZone() const
{
    if (!m_bDragging)
        return 0;
    const int y = m_lastCursor.y;
    if (y >= m_nScrollTop && y <= m_nScrollBottom)
        return 0;
    if (y > m_nScrollBottom + m_nScrollMargin)
        return 1;
    if (y > m_nScrollBottom)
        return 2;
    if (y < m_nScrollTop - m_nScrollMargin)
        return 3;
    return 4;
}

void CAppTreeCtrl::OnTimer(UINT_PTR)
{
    // A tick that arrives while an earlier one is still scrolling does nothing but restore the
    // depth count.
    if (++m_nTimerDepth == 1) {
        // Equal limits count as not set yet, so the client area supplies them.
        if (m_nScrollTop == m_nScrollBottom) {
            const RECT client = GetClientRect();
            m_nScrollTop = client.top;
            m_nScrollBottom = client.bottom;
            m_nScrollMargin = kScrollBarHeight;
        }
        const int zone = DragScrollZone();
        if (zone == 1) {
            ScrollLines(1);
        } else if (zone == 3) {
            ScrollLines(-1);
        } else if (zone == 2 || zone == 4) {
            // Near the edge, one tick in three scrolls: the count runs 0, 1, 2 and acts on 0. The
            // far zones scroll a row on each tick and leave the count alone.
            if (m_nSlowScrollCount == 0)
                ScrollLines(zone == 2 ? 1 : -1);
            m_nSlowScrollCount = (m_nSlowScrollCount + 1) % 3;
        }
    }
    --m_nTimerDepth;
}
