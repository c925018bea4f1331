// The thumbnail list of the template manager: an owner-drawn icon list whose items are a
// template's picture with its caption under it. The items, the layout and the picture pool are
// CTemplateList's; this window draws them, scrolls, and turns clicks into the commands it was
// told to post to its parent.
#pragma once

#include <wx/scrolwin.h>

#include <string>

#include "course/templates/TemplateList.h"

class CTemplateListCtrl : public wxScrolledCanvas {
public:
    CTemplateListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize);

    int AddItem(const std::string& picturePath, const std::string& caption, int templateIndex);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    void SetImageSize(int width, int height, int horizontalGap, int verticalGap);
    void SetClickCommand(int id) { m_list.SetClickCommand(id); }
    void SetDblClkCommand(int id) { m_list.SetDblClkCommand(id); }
    int GetSelectedItem() const { return m_list.GetSelectedItem(); }
    int GetItemTemplate(int index) const { return m_list.GetItemTemplate(index); }
    int GetItemCount() const { return m_list.GetItemCount(); }
    // Selects an item as a click does, without posting anything.
    void SelectItem(int index);
    void OnPaletteEvent() { m_list.OnPaletteEvent(); }
    CTemplateList& List() { return m_list; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnThumbTrack(wxScrollWinEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void ShowItem(int index);
    void UpdateLayout();
    void PostToParent(int command);
    int ItemAt(const wxPoint& client) const;

    CTemplateList m_list;
};
