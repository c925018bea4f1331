/*
 * Lays out captioned pictures in a grid and works out what to draw for each item in sight. Paint
 * places the items, DrawItem plans each one and asks the pool for its picture, and the pool calls
 * the loader when it has none for that item. The pool knows pictures by item number, so deleting
 * an item, which shifts the numbers, empties it. Items share picture paths through keys. A new
 * image size takes effect in the next Paint, which then draws nothing and has to be followed by
 * another.
 */
#include "course/templates/TemplateList.h"

#include <algorithm>

namespace {

// A local static is built on first use, so the loader can be installed even while other static
// objects are being set up.
ListPictureLoader& InstalledLoader()
{
    static ListPictureLoader loader;
    return loader;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT Offset(RECT rect, int dx, int dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    return rect;
}

} // namespace

// Hands back the loader it replaces, so that a caller can put it back later.
ListPictureLoader SetListPictureLoader(ListPictureLoader loader)
{
    ListPictureLoader previous = std::move(InstalledLoader());
    InstalledLoader() = std::move(loader);
    return previous;
}

const ListPictureLoader& GetListPictureLoader()
{
    return InstalledLoader();
}

CListImagePool::~CListImagePool()
{
    RemoveAll();
}

// The used slots lie at the front without gaps, so the first empty one ends the count. GetImage
// and RemoveForOwner have to keep it that way.
int CListImagePool::GetCount() const
{
    int count = 0;
    while (count < kSlots && m_slots[static_cast<size_t>(count)].picture)
        ++count;
    return count;
}

CListPicture* CListImagePool::GetSlot(int index) const
{
    return index >= 0 && index < kSlots ? m_slots[static_cast<size_t>(index)].picture.get() : nullptr;
}

// An index out of range gives 0, which is also the number of the first item; GetSlot tells whether
// there is a picture.
int CListImagePool::GetSlotOwner(int index) const
{
    return index >= 0 && index < kSlots ? m_slots[static_cast<size_t>(index)].owner : 0;
}

// Finds the picture of this owner and path or loads it; two owners of one path get a picture each.
// The pool keeps ownership, so the pointer holds only until the picture is pushed out or removed.
// Null means no loader, no parent or a failed load.
CListPicture* CListImagePool::GetImage(const std::string& path, int owner)
{
    for (Slot& slot : m_slots) {
        if (!slot.picture)
            break;
        if (slot.owner == owner && slot.picture->GetFileName() == path)
            return slot.picture.get();
    }
    const ListPictureLoader& loader = m_bOwnLoader ? m_loader : GetListPictureLoader();
    if (!loader || !m_pParent || m_failed.count(path))
        return nullptr;
    std::unique_ptr<CListPicture> picture;
    try {
        picture = loader(path);
        if (!picture) {
            // A path that gave no picture is not tried again until RemoveAll. An exception does
            // not mark the path, so the next call tries it once more.
            m_failed.insert(path);
            return nullptr;
        }
        // The search at the top compares this name; without it the picture would be loaded again
        // on each call.
        picture->m_strFileName = path;
        picture->ShowWindow(false);
        picture->MoveWindow(RECT{});
        picture->m_bBackgroundPalette = owner != 0;
    } catch (...) {
        return nullptr;
    }
    // Taken before the move below empties the unique_ptr.
    CListPicture* made = picture.get();
    const int used = GetCount();
    if (used < kSlots) {
        m_slots[static_cast<size_t>(used)] = Slot{std::move(picture), owner};
        return made;
    }
    // A full pool lets its oldest picture go.
    std::move(m_slots.begin() + 1, m_slots.end(), m_slots.begin());
    // The shift overwrote slot 0, which destroyed its picture, and left the last slot free for the
    // new one. Oldest means loaded first: finding a picture again does not move it back in the
    // line.
    m_slots.back() = Slot{std::move(picture), owner};
    return made;
}

void CListImagePool::HideForOwner(int owner)
{
    for (Slot& slot : m_slots) {
        if (!slot.picture)
            return;
        if (slot.owner == owner) {
            slot.picture->ShowWindow(false);
            return;
        }
    }
}

void CListImagePool::RemoveForOwner(int owner)
{
    const int used = GetCount();
    for (int i = 0; i < used; ++i) {
        if (m_slots[static_cast<size_t>(i)].owner != owner)
            continue;
        // Closes the gap to keep the slots packed. With 4 in use and i = 1, slots 2 and 3 move to
        // 1 and 2, and slot 3 is cleared.
        std::move(m_slots.begin() + i + 1, m_slots.begin() + used, m_slots.begin() + i);
        m_slots[static_cast<size_t>(used - 1)] = Slot{};
        return;
    }
}

void CListImagePool::RemoveAll()
{
    // Forgetting the failures gives those paths another try.
    m_failed.clear();
    for (Slot& slot : m_slots)
        slot = Slot{};
}

// Members are initialised in the order of their declaration, so the sizes and gaps must be
// declared before m_spacing.
CTemplateList::CTemplateList()
    : m_spacing{m_nWidth + m_nGapX, m_nHeight + m_nGapY}
{
}

// Returns the new item's index. An item whose path is already listed takes over that entry's key,
// so each path is stored once.
int CTemplateList::AddItem(const std::string& picturePath, const std::string& caption, int templateIndex)
{
    const bool first = m_paths.empty();
    auto found = std::find_if(m_paths.begin(), m_paths.end(), [&](const PathEntry& e) { return e.path == picturePath; });
    int key;
    if (found != m_paths.end()) {
        key = found->key;
    } else {
        // Keys come from a counter and not from the position, because DeleteItem erases entries
        // and positions shift.
        key = m_nNextPathKey++;
        m_paths.push_back(PathEntry{key, picturePath});
    }
    if (first) {
        // The pool loads nothing without a parent. This runs again when the list was emptied and
        // gets its first path anew.
        m_pool.SetParent(m_pOwner ? m_pOwner : this);
        m_pool.SetPathList(&m_paths);
    }
    m_items.push_back(Item{templateIndex, key, caption, false});
    return GetItemCount() - 1;
}

BOOL CTemplateList::DeleteItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return FALSE;
    const int key = m_items[static_cast<size_t>(index)].pathKey;
    int sharing = 0;
    for (const Item& item : m_items)
        sharing += item.pathKey == key ? 1 : 0;
    // The path goes only with its last item: of two items with the same picture, deleting one
    // keeps the entry and deleting the other erases it.
    if (sharing == 1)
        std::erase_if(m_paths, [&](const PathEntry& e) { return e.key == key; });
    // The pictures belong to item numbers, which move now; they come back when drawn.
    m_pool.RemoveAll();
    m_items.erase(m_items.begin() + index);
    // Keeps the focus on the same item: with focus on 3, deleting 1 makes it 2, and deleting 3
    // leaves no focus.
    if (m_nFocused == index)
        m_nFocused = -1;
    else if (m_nFocused > index)
        --m_nFocused;
    return TRUE;
}

BOOL CTemplateList::DeleteAllItems()
{
    while (GetItemCount() > 0)
        DeleteItem(0);
    return TRUE;
}

void CTemplateList::SetImageSize(int width, int height, int horizontalGap, int verticalGap)
{
    m_nWidth = width;
    m_nHeight = height;
    m_nGapX = horizontalGap;
    m_nGapY = verticalGap;
    // m_spacing keeps its old value until the next Paint, so columns and positions asked for
    // before then still use the old grid.
    m_bSetSpacing = true;
}

int CTemplateList::GetSelectedItem() const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_items[static_cast<size_t>(i)].selected)
            return i;
    return -1;
}

int CTemplateList::GetItemTemplate(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return -1;
    return m_items[static_cast<size_t>(index)].templateIndex;
}

const std::string& CTemplateList::GetItemPath(int index) const
{
    // The result is a reference, so the empty answer has to outlive the call.
    static const std::string none;
    if (index < 0 || index >= GetItemCount())
        return none;
    const int key = m_items[static_cast<size_t>(index)].pathKey;
    for (const PathEntry& entry : m_paths)
        if (entry.key == key)
            return entry.path;
    return none;
}

std::vector<std::string> CTemplateList::PathList() const
{
    std::vector<std::string> paths;
    for (const PathEntry& entry : m_paths)
        paths.push_back(entry.path);
    return paths;
}

void CTemplateList::SelectItem(int index)
{
    for (int i = 0; i < GetItemCount(); ++i)
        m_items[static_cast<size_t>(i)].selected = i == index;
    // An index out of range, such as -1, clears both the selection and the focus.
    m_nFocused = index >= 0 && index < GetItemCount() ? index : -1;
}

int CTemplateList::GetColumns() const
{
    // Avoids dividing by zero. A client narrower than one cell still gets one column, so the
    // callers can divide by the result.
    if (m_spacing.cx <= 0)
        return 1;
    return std::max(1, static_cast<int>(m_nClientWidth / m_spacing.cx));
}

SIZE CTemplateList::GetContentSize() const
{
    const int columns = GetColumns();
    // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows. An empty list has 0 rows but
    // keeps the width of one column.
    const int rows = (GetItemCount() + columns - 1) / columns;
    return SIZE{std::min(columns, std::max(GetItemCount(), 1)) * m_spacing.cx, rows * m_spacing.cy};
}

SIZE CTemplateList::GetItemBoundsSize() const
{
    return SIZE{m_nWidth + 2 * kItemInset, m_nHeight + 4 + m_nLabelHeight + 4};
}

POINT CTemplateList::GetItemPosition(int index) const
{
    const int columns = GetColumns();
    const SIZE bounds = GetItemBoundsSize();
    const int column = index % columns;
    const int row = index / columns;
    // The top left corner of the picture, not of the item, before scrolling. The item is centred
    // in its cell: with cells 120 wide and items 100 wide, column 1 starts at 120 + 10, and the
    // picture lies kItemInset further in.
    return POINT{column * m_spacing.cx + (m_spacing.cx - bounds.cx) / 2 + kItemInset, row * m_spacing.cy + 4};
}

RECT CTemplateList::GetLabelRect(int index) const
{
    const POINT position = GetItemPosition(index);
    const SIZE bounds = GetItemBoundsSize();
    const int top = position.y + m_nHeight + 4;
    return RECT{position.x - kItemInset, top, position.x - kItemInset + bounds.cx, top + m_nLabelHeight};
}

// Takes a point in the same unscrolled coordinates as GetItemPosition. The right and bottom edges
// are outside, and a point in the gaps between items gives -1.
int CTemplateList::HitTest(POINT point) const
{
    const SIZE bounds = GetItemBoundsSize();
    for (int i = 0; i < GetItemCount(); ++i) {
        const POINT position = GetItemPosition(i);
        const int left = position.x - kItemInset;
        if (point.x >= left && point.x < left + bounds.cx && point.y >= position.y && point.y < position.y + bounds.cy)
            return i;
    }
    return -1;
}

CTemplateList::PaintResult CTemplateList::Paint(POINT origin, const RECT& client, bool hasFocus,
                                                bool showSelectionAlways, std::vector<TemplateListItemDrawing>& drawn)
{
    drawn.clear();
    if (m_bHoldPaint)
        return kHeld;
    if (m_bSetSpacing) {
        m_bSetSpacing = false;
        m_spacing = SIZE{m_nWidth + m_nGapX, m_nHeight + m_nGapY};
        return kSpacingSet;
    }
    const SIZE bounds = GetItemBoundsSize();
    for (int i = 0; i < GetItemCount(); ++i) {
        const POINT position = GetItemPosition(i);
        RECT rect{position.x - kItemInset, position.y, position.x - kItemInset + bounds.cx, position.y + bounds.cy};
        rect = Offset(rect, -origin.x, -origin.y);
        // Items out of sight above or below have their pictures hidden, since these are windows
        // that would otherwise stay where they were last shown. An item that just touches the edge
        // still counts as in sight.
        if (rect.bottom < client.top || rect.top > client.bottom) {
            m_pool.HideForOwner(i);
            continue;
        }
        rect.bottom -= 2;
        drawn.push_back(DrawItem(i, rect, hasFocus, showSelectionAlways));
    }
    // More items in sight than the pool holds push out pictures drawn earlier in this paint: those
    // items show no picture rather than one that is gone.
    if (m_pool.GetCount() == CListImagePool::kSlots) {
        for (TemplateListItemDrawing& plan : drawn) {
            bool pooled = false;
            // The owner is compared as well as the pointer, because a picture loaded later in this
            // paint may have got the address of one already destroyed.
            for (int slot = 0; slot < CListImagePool::kSlots && !pooled; ++slot)
                pooled = m_pool.GetSlot(slot) == plan.image && m_pool.GetSlotOwner(slot) == plan.index;
            if (!pooled)
                plan.image = nullptr;
        }
    }
    return kDrawn;
}

TemplateListItemDrawing CTemplateList::DrawItem(int index, const RECT& rect, bool hasFocus, bool showSelectionAlways)
{
    TemplateListItemDrawing plan;
    plan.index = index;
    plan.item = rect;
    const Item& item = m_items.at(static_cast<size_t>(index));
    // Without the focus, a selected item is highlighted only if the caller asks for the selection
    // to show at all times.
    plan.highlighted = item.selected && (hasFocus || showSelectionAlways);
    plan.focused = index == m_nFocused;
    plan.text = item.caption;
    const int left = rect.left + ((rect.right - rect.left) - m_nWidth) / 2;
    plan.picture = RECT{left, rect.top, left + m_nWidth, rect.top + m_nHeight};
    plan.image = m_pool.GetImage(GetItemPath(index), index);
    if (plan.image) {
        // A picture fresh from the pool is hidden and has an empty rectangle, so it is placed
        // before it is shown; one already in place is not moved again.
        if (!SameRect(plan.image->GetRect(), plan.picture))
            plan.image->MoveWindow(plan.picture);
        plan.image->ShowWindow(true);
    }
    // The label line under the picture, as wide as the picture.
    const int top = rect.top + m_nHeight + 4;
    plan.caption = RECT{plan.picture.left, top, plan.picture.right, top + m_nLabelHeight};
    return plan;
}
