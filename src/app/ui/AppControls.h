// The control classes the program's dialogs and pages build their templates with: an edit that
// turns Enter (and optionally Tab) into a command for its dialog and can have its own font and
// colours, the group-box button with its two pens, the report list whose rows are delimited
// texts, the static text that the profile can replace, the colour chooser and the dialog bar
// that remembers where it was.
#pragma once

#include <wx/colordlg.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <string>
#include <vector>

#include "platform/GdiTypes.h"
#include "platform/WinTypes.h"
#include "storage/DataChunk.h"

wxColour WxColour(COLORREF color);
COLORREF ColorOf(const wxColour& colour);

class CAppEdit : public wxTextCtrl {
public:
    CAppEdit(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style = 0);

    // 0: Enter and Tab post nothing.
    void SetTabCommand(UINT command) { m_nTabCommand = command; }
    UINT GetTabCommand() const { return m_nTabCommand; }
    // The colour -1 keeps the parent's colours; the second form always takes the colour.
    void SetFontAndColor(const LOGFONT& font, COLORREF textColor);
    void SetFontAndColorAlways(const LOGFONT& font, COLORREF textColor);
    void SetDefaultFont();
    void GetLogFont(LOGFONT& font) const;
    void SetTextColor(COLORREF color, BOOL use);
    void SetBkColor(COLORREF color);

    // Handles a key as the edit does before the dialog sees it; true when the key was used up.
    bool HandleKey(int keyCode, bool autoRepeat);

    BOOL m_bFrameOnFocus = 0;
    BOOL m_bTabCommand = 0;
    BOOL m_bUseTextColor = 0;
    COLORREF m_crText = 0;
    COLORREF m_crBack;
    BOOL m_bEnabled = 1;

private:
    void ApplyColours();
    void PostCommand();

    UINT m_nTabCommand = IDOK;
};

// A group box (or button) drawn with the system's highlight and shadow colours.
class CAppButton : public wxStaticBox {
public:
    CAppButton(wxWindow* parent, int id, const std::string& text, const wxPoint& pos, const wxSize& size);

    COLORREF m_crHighlight;
    COLORREF m_crShadow;
};

class CAppListCtrl : public wxListCtrl {
public:
    CAppListCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style = 0);

    // LVS_EX_ style bits; returns the previous ones. Full-row selection is what a report list
    // of this toolkit always has.
    DWORD SetExtendedStyle(DWORD style);
    int SetColumns(const std::string& header, char delimiter);
    int AddColumns(const std::vector<std::string>& headings);
    void AutoSizeColumns();
    int AddRow(const std::string& text, char delimiter, long itemData);
    int AddRowFromArray(long itemData, const std::vector<std::string>& cells);
    void AddRows(const std::vector<std::string>& rows, char delimiter);
    // -1 when the text holds no delimiter; else what the first cell's update gave.
    int SetRowText(int row, long itemData, const std::string& text, char delimiter, BOOL select);
    BOOL SetItemText(int row, int column, const std::string& text);
    BOOL GetRowText(int row, std::string& text, char delimiter) const;
    int GetAllRows(std::vector<std::string>& rows, char delimiter) const;
    // At most 256 characters; empty when the cell cannot be read.
    std::string GetCellText(int row, int column) const;
    void GetCellText(int row, int column, char* buffer, size_t size) const;
    long GetSelectedItemData() const;
    long RemoveLastRow();
    // Deletes the first selected row and returns its item data; -1 and nothing deleted when no
    // row is selected.
    long RemoveSelectedRow();
    BOOL SelectRow(int row);
    int GetColumns() const { return m_nColumns; }

private:
    int m_nColumns = 0;
    DWORD m_dwExtendedStyle = 0;
};

class CAppStatic : public wxStaticText {
public:
    CAppStatic(wxWindow* parent, int id, const std::string& text, const wxPoint& pos, const wxSize& size,
               long style = 0);
    // The profile's replacement for the control's text ("StaticText", "<language>-<id>").
    void LoadText();

    std::string m_strText;
    BOOL m_bTransparent = 1;
};

class CAppColorDialog {
public:
    // The sixteen custom colours, when given, are shown in the chooser and take what the user
    // defines there.
    CAppColorDialog(COLORREF initial, DWORD flags, wxWindow* parent, std::array<COLORREF, 16>* customColors = nullptr);
    // IDOK or IDCANCEL.
    int DoModal();
    // The chooser's data as it opens, and the answer it gives back on OK.
    wxColourData MakeColourData() const;
    void TakeColourData(const wxColourData& data);
    COLORREF GetColor() const { return m_crColor; }
    // TRUE with the colour when one was picked from the screen. No colour dialog of the
    // program installs the picker, so it answers FALSE.
    BOOL TakePickedColor(COLORREF& color);

    BOOL m_bPicked = 0;
    COLORREF m_crPicked = 0;

private:
    COLORREF m_crColor;
    wxWindow* m_pParent;
    std::array<COLORREF, 16>* m_pCustomColors;
};

// A bar that keeps its rectangle (in its parent's coordinates) in a data chunk as the integer
// variables 0 to 3 and stays above its siblings.
class CAppDialogBar : public wxPanel {
public:
    CAppDialogBar(wxWindow* parent, int id);

    void MoveBar(const RECT& rect);
    void SaveRect();
    void RestoreRect();
    CDataChunk& GetChunk() { return m_chunk; }

private:
    RECT m_rect{10, 10, 100, 100};
    CDataChunk m_chunk;
};
