/*
 * Mirrors the headless tree in a wxTreeCtrl and passes the user's actions back to it. Changes of
 * the model arrive through the TreeListener methods and are repeated on the window, while window
 * events are turned into calls on the model. Two maps tie window items to model handles and must
 * be changed together. m_syncing is set while the view changes the window itself, so that the
 * events this raises aren't taken for the user's. The model must outlive the view, whose
 * destructor still calls it.
 */
#include "app/ui/TocTreeView.h"

#include <vector>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/mstream.h>

#include "platform/Resources.h"
#include "platform/ui/WxText.h"

namespace {

// The tree's texts are the course's (its titles, book names and captions), as the course
// spells them.
wxString Shown(const std::string& text)
{
    return platform::WxFromCourseText(text);
}

// The level's picture from the program's bitmaps; cyan is transparent.
wxBitmap TocBitmap(UINT id)
{
    platform::ResourceData data;
    // A missing or unreadable picture is replaced by a plain 16 by 16 bitmap, so the later
    // pictures keep their places in the image list.
    if (!platform::ResourceTable::Program().Find(platform::ResourceKey::Text("BITMAP"), platform::ResourceKey::Number(id),
                                                 data) ||
        !data.bytes)
        return wxBitmap(16, 16);
    wxMemoryInputStream stream(data.bytes, data.size);
    wxImage image(stream, wxBITMAP_TYPE_BMP);
    if (!image.IsOk())
        return wxBitmap(16, 16);
    image.SetMaskColour(0, 255, 255);
    return wxBitmap(image);
}

} // namespace

TocTreeView::TocTreeView(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, CTocTreeCtrl& model)
    : wxTreeCtrl(parent, id, pos, size, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN),
      m_model(model)
{
    auto* images = new wxImageList(16, 16, true, 4);
    // Pictures are added in the order of kImageBitmaps, so the model's image number is the index
    // into that table.
    for (UINT bitmap : CTocTreeCtrl::kImageBitmaps)
        images->Add(TocBitmap(bitmap));
    // The control takes ownership of the list and deletes it.
    AssignImageList(images);
    // The hidden root has no counterpart in the model; the model's top items hang under it.
    // Rebuild needs it, so it is made first.
    m_root = AddRoot(wxString());
    m_model.SetListener(this);
    Rebuild();
    Bind(wxEVT_TREE_SEL_CHANGED, &TocTreeView::OnSelChanged, this);
    Bind(wxEVT_TREE_ITEM_EXPANDED, [this](wxTreeEvent& e) { OnExpansion(e, true); });
    Bind(wxEVT_TREE_ITEM_COLLAPSED, [this](wxTreeEvent& e) { OnExpansion(e, false); });
    Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) {
        if (m_onActivate)
            m_onActivate();
    });
    // A true answer from the model refuses the edit.
    Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [this](wxTreeEvent& e) {
        if (m_model.OnBeginLabelEdit())
            e.Veto();
    });
    Bind(wxEVT_TREE_BEGIN_DRAG, &TocTreeView::OnBeginDrag, this);
    // m_syncing is clear here, so this selection reaches the model through OnSelChanged, just as a
    // left click does.
    Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, [this](wxTreeEvent& e) { SelectItem(e.GetItem()); });
    Bind(wxEVT_MOTION, &TocTreeView::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &TocTreeView::OnLeftUp, this);
}

TocTreeView::~TocTreeView()
{
    // Without this the model would go on calling a window that is gone.
    m_model.SetListener(nullptr);
}

wxTreeItemId TocTreeView::ViewItem(HTREEITEM item) const
{
    auto found = m_toView.find(item);
    return found == m_toView.end() ? wxTreeItemId() : found->second;
}

HTREEITEM TocTreeView::ModelItem(const wxTreeItemId& id) const
{
    // The key is the raw pointer inside the id, as wxTreeItemId has no ordering for a std::map.
    // Unknown items, the hidden root among them, give 0.
    auto found = m_toModel.find(id.GetID());
    return found == m_toModel.end() ? 0 : found->second;
}

void TocTreeView::Rebuild()
{
    m_syncing = true;
    // Deleting the children makes the stored ids invalid, so both maps are emptied with them.
    DeleteChildren(m_root);
    m_toView.clear();
    m_toModel.clear();
    // The list grows while it is walked, hence the loop by index. With tops A and B and a child a1
    // of A, the order is A, B, a1, so a parent is mapped before its children look it up.
    std::vector<HTREEITEM> pending;
    for (HTREEITEM top = m_model.GetRootItem(); top; top = m_model.GetNextSiblingItem(top))
        pending.push_back(top);
    // Parents before children, siblings in order.
    for (size_t i = 0; i < pending.size(); ++i) {
        OnItemInserted(pending[i]);
        for (HTREEITEM child = m_model.GetChildItem(pending[i]); child; child = m_model.GetNextSiblingItem(child))
            pending.push_back(child);
    }
    // States are copied in a second pass, because an item can be expanded only once its children
    // are in the window.
    for (HTREEITEM item : pending)
        OnItemChanged(item);
    // The selection is restored without calling m_onSelect, since a rebuild is no new choice.
    m_rebuilding = true;
    if (m_model.GetSelectedItem())
        OnSelectionChanged(m_model.GetSelectedItem());
    m_rebuilding = false;
    m_syncing = false;
}

void TocTreeView::OnItemInserted(HTREEITEM item)
{
    const HTREEITEM parent = m_model.GetParentItem(item);
    // An item whose parent isn't in the window is skipped.
    const wxTreeItemId viewParent = parent ? ViewItem(parent) : m_root;
    if (!viewParent.IsOk())
        return;
    int image = -1;
    int selected = -1;
    m_model.GetItemImage(item, image, selected);
    const wxString text = Shown(m_model.GetItemText(item));
    const HTREEITEM previous = m_model.GetPrevSiblingItem(item);
    const wxTreeItemId after = previous ? ViewItem(previous) : wxTreeItemId();
    // An item goes right after its previous sibling, or to the front if it has none in the window.
    const wxTreeItemId id = after.IsOk() ? InsertItem(viewParent, after, text, image, selected)
                                         : PrependItem(viewParent, text, image, selected);
    m_toView[item] = id;
    m_toModel[id.GetID()] = item;
}

// Takes the item and its descendants out of both maps. It finds them through the model, so it must
// run while the model still has the children.
void TocTreeView::Forget(HTREEITEM item)
{
    for (HTREEITEM child = m_model.GetChildItem(item); child; child = m_model.GetNextSiblingItem(child))
        Forget(child);
    auto found = m_toView.find(item);
    if (found != m_toView.end()) {
        m_toModel.erase(found->second.GetID());
        m_toView.erase(found);
    }
}

void TocTreeView::OnItemDeleting(HTREEITEM item)
{
    // The id is read first because Forget erases it. Deleting it then removes the whole branch
    // from the window.
    const wxTreeItemId id = ViewItem(item);
    Forget(item);
    if (id.IsOk()) {
        // The old value is restored rather than cleared, so a call from within a larger update
        // leaves that update's guard in force.
        const bool was = m_syncing;
        m_syncing = true;
        Delete(id);
        m_syncing = was;
    }
}

void TocTreeView::OnItemChanged(HTREEITEM item)
{
    const wxTreeItemId id = ViewItem(item);
    if (!id.IsOk())
        return;
    const bool was = m_syncing;
    m_syncing = true;
    SetItemText(id, Shown(m_model.GetItemText(item)));
    int image = -1;
    int selected = -1;
    if (m_model.GetItemImage(item, image, selected)) {
        SetItemImage(id, image);
        SetItemImage(id, selected, wxTreeItemIcon_Selected);
    }
    SetItemDropHighlight(id, (m_model.GetItemState(item, TVIS_DROPHILITED) & TVIS_DROPHILITED) != 0);
    const bool expanded = (m_model.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    // Expansion is changed only where it differs. An item marked expanded before it has children
    // in the window stays closed for now.
    if (expanded && ItemHasChildren(id) && !IsExpanded(id))
        Expand(id);
    else if (!expanded && IsExpanded(id))
        Collapse(id);
    m_syncing = was;
}

void TocTreeView::OnSelectionChanged(HTREEITEM item)
{
    const bool was = m_syncing;
    m_syncing = true;
    const wxTreeItemId id = ViewItem(item);
    if (id.IsOk()) {
        // Its parents open, as the headless tree shows a selected item.
        for (wxTreeItemId up = GetItemParent(id); up.IsOk() && up != m_root; up = GetItemParent(up))
            if (!IsExpanded(up))
                Expand(up);
        SelectItem(id);
        EnsureVisible(id);
    } else {
        UnselectAll();
    }
    // Restored before m_onSelect runs, so the guard of this call doesn't cover what the owner does
    // there.
    m_syncing = was;
    // The owner hears of every change of the tree's selection, the user's and the tree's own.
    if (!m_rebuilding && m_onSelect)
        m_onSelect();
}

void TocTreeView::OnEnsureVisible(HTREEITEM item)
{
    const wxTreeItemId id = ViewItem(item);
    if (id.IsOk())
        EnsureVisible(id);
}

void TocTreeView::OnSelChanged(wxTreeEvent& event)
{
    if (m_syncing)
        return;
    m_model.SelectItem(ModelItem(event.GetItem()));
}

void TocTreeView::OnExpansion(wxTreeEvent& event, bool expanded)
{
    if (m_syncing)
        return;
    if (const HTREEITEM item = ModelItem(event.GetItem())) {
        // The window already shows the new state; the guard keeps the model's answer from coming
        // back as another user action.
        m_syncing = true;
        m_model.Expand(item, expanded ? TVE_EXPAND : TVE_COLLAPSE);
        m_syncing = false;
    }
}

void TocTreeView::OnBeginDrag(wxTreeEvent& event)
{
    const HTREEITEM item = ModelItem(event.GetItem());
    // The event isn't allowed, so wxTreeCtrl starts no drag of its own. OnMotion and OnLeftUp
    // carry this one on.
    if (!item || !m_model.m_bEditMode || !m_model.BeginDrag(item))
        return;
    // The capture keeps motion and the button's release coming when the pointer leaves the window.
    if (!HasCapture())
        CaptureMouse();
}

void TocTreeView::OnMotion(wxMouseEvent& event)
{
    int flags = 0;
    const wxTreeItemId over = HitTest(event.GetPosition(), flags);
    // A point off the items gives 0, which is passed on as no item.
    const HTREEITEM item = over.IsOk() ? ModelItem(over) : 0;
    if (m_model.m_bDragging)
        m_model.DragOver(item);
    if (m_model.m_bToolTipReady && m_model.ShowItemTip(item))
        SetToolTip(Shown(m_model.m_strLastTip));
    event.Skip();
}

void TocTreeView::OnLeftUp(wxMouseEvent& event)
{
    if (m_model.m_bDragging) {
        if (HasCapture())
            ReleaseMouse();
        m_model.EndDrag();
        // The window is copied whole from the model after a drop, so it needn't follow the drop
        // step by step.
        Rebuild();
    }
    event.Skip();
}
