// The table-of-contents tree on the screen: a wxTreeCtrl that follows the headless tree item by
// item and hands the user's selections, expansions, double clicks and drags back to it.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <wx/treectrl.h>

#include "app/TocTreeCtrl.h"

class TocTreeView : public wxTreeCtrl, public TreeListener {
public:
    TocTreeView(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, CTocTreeCtrl& model);
    ~TocTreeView() override;

    CTocTreeCtrl& Model() { return m_model; }
    wxTreeItemId ViewItem(HTREEITEM item) const;
    HTREEITEM ModelItem(const wxTreeItemId& id) const;
    // Copies the whole model again (after it changed while nobody listened).
    void Rebuild();

    // A double click or Return on an item.
    std::function<void()> m_onActivate;
    // The selection changed, by the user or by the tree.
    std::function<void()> m_onSelect;

    // TreeListener.
    void OnItemInserted(HTREEITEM item) override;
    void OnItemDeleting(HTREEITEM item) override;
    void OnItemChanged(HTREEITEM item) override;
    void OnSelectionChanged(HTREEITEM item) override;
    void OnScrolled(int lines) override {}
    void OnEnsureVisible(HTREEITEM item) override;

private:
    void Forget(HTREEITEM item);
    void OnSelChanged(wxTreeEvent& event);
    void OnExpansion(wxTreeEvent& event, bool expanded);
    void OnBeginDrag(wxTreeEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    CTocTreeCtrl& m_model;
    wxTreeItemId m_root;
    std::map<HTREEITEM, wxTreeItemId> m_toView;
    std::map<void*, HTREEITEM> m_toModel;
    bool m_syncing = false;
    bool m_rebuilding = false;
};
