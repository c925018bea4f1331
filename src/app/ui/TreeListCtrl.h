// The collapsible tree list on the screen: a report list whose rows have levels, opened and
// closed by a click on a row's box or from the keyboard (Left, Right, keypad plus and minus,
// "*"). The rows and the rules are CTreeListRows; this control only shows them. The list
// control of this toolkit has no state-image column and no indentation, so a row shows its box
// as its picture and its level as leading spaces.
#pragma once

#include <wx/listctrl.h>

#include <string>

#include "app/TreeListRows.h"

class CTreeListCtrl : public wxListCtrl, private TreeListItems {
public:
    static constexpr UINT kStateBitmap = 472;

    CTreeListCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style = 0);

    int InsertRow(const std::string& text, int image, int level) { return m_rows.InsertRow(text, image, level); }
    void SetRowText(int row, int column, const std::string& text) { m_rows.SetRowText(row, column, text); }
    void DeleteAllRows() { m_rows.DeleteAllRows(); }
    CTreeListRows& Rows() { return m_rows; }
    // The text of column 0 as the list shows it, without the indentation.
    std::string GetShownText(int item) const;
    int GetShownStateImage(int item) const;

    // The input handlers, also for tests.
    void OnLeftDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);

    int GetItemCount() const override { return wxListCtrl::GetItemCount(); }
    int GetColumnCount() const override { return wxListCtrl::GetColumnCount(); }

private:
    int InsertItem(int index, const std::string& text, int image, int indent, int stateImage, long param) override;
    void SetItemText(int index, int column, const std::string& text) override;
    void DeleteItem(int index) override { wxListCtrl::DeleteItem(index); }
    void DeleteAllItems() override { wxListCtrl::DeleteAllItems(); }
    long GetItemData(int index) const override { return static_cast<long>(wxListCtrl::GetItemData(index)); }
    void SetStateImage(int index, int stateImage) override;
    int GetSelectedItem() const override;
    void SelectAndFocus(int index) override;
    void SetRedraw(bool redraw) override;

    CTreeListRows m_rows{*this};
};
