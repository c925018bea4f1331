/*
 * Implements the dialog controls on top of wx, translating between wx's types and the
 * Windows-style ones the rest of the program uses. The edit catches keys before the dialog and
 * queues a button command to its parent; its colour setters store values that ApplyColours then
 * puts on the control. The list splits delimited texts into cells and joins them again when rows
 * are read. The colour chooser copies its data into a wx dialog and takes it back on OK, and the
 * dialog bar keeps its place in a data chunk.
 */
#include "app/ui/AppControls.h"

#include <wx/settings.h>

#include <algorithm>

#include "app/DialogSupport.h"
#include "app/ui/AppDialog.h"
#include "platform/SystemColors.h"
#include "platform/ui/GraphProgressBar.h"

wxColour WxColour(COLORREF color)
{
    // A COLORREF has red in its lowest byte, so 0x0000FF is pure red and becomes wxColour(255, 0,
    // 0).
    return wxColour(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF ColorOf(const wxColour& colour)
{
    // Any transparency is lost, as a COLORREF has no place for it.
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

// --- edit ----------------------------------------------------------------------------------

CAppEdit::CAppEdit(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style)
    : wxTextCtrl(parent, id, wxString(), pos, size, style | wxTE_PROCESS_ENTER),
      m_crBack(platform::GetSysColor(platform::COLOR_WINDOW))
{
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // The hook sees a key before the dialog's own handling. Skip passes it on, so only a key that
    // HandleKey has used up stops here.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (!HandleKey(event.GetKeyCode(), event.IsAutoRepeat()))
            event.Skip();
    });
    // Enter reaches a single-line edit as its own event; the dialog must not see it as well.
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& event) {
        if (m_nTabCommand == 0)
            event.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        if (m_bFrameOnFocus == 1) {
            SetWindowStyleFlag((GetWindowStyleFlag() & ~wxBORDER_MASK) | wxBORDER_RAISED);
            Refresh();
        }
        // Focus events have to go on to the native control, whichever way the border is set.
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        if (m_bFrameOnFocus == 1) {
            SetWindowStyleFlag((GetWindowStyleFlag() & ~wxBORDER_MASK) | wxBORDER_DEFAULT);
            Refresh();
        }
        event.Skip();
    });
}

void CAppEdit::PostCommand()
{
    wxWindow* parent = GetParent();
    if (!parent || m_nTabCommand == 0)
        return;
    // The command looks like a click on the button with that id. It is queued, not run at once, so
    // a handler that closes the dialog does not destroy this edit in the middle of its key
    // handling. QueueEvent takes over the event object, which must not be deleted here.
    auto* command = new wxCommandEvent(wxEVT_BUTTON, static_cast<int>(m_nTabCommand));
    command->SetEventObject(parent);
    parent->GetEventHandler()->QueueEvent(command);
}

// Returns true only for an Enter that posted the command. Tab is never used up, so the focus can
// move, and autoRepeat matters for Tab alone.
bool CAppEdit::HandleKey(int keyCode, bool autoRepeat)
{
    if (keyCode == WXK_TAB) {
        // A first press of Tab also asks for the command; the focus still moves on.
        if (m_bTabCommand && !autoRepeat)
            PostCommand();
        return false;
    }
    if (keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER) {
        // The same conditions as in PostCommand, so Enter counts as used just when a command
        // really goes out; otherwise the dialog gets it.
        if (!GetParent() || m_nTabCommand == 0)
            return false;
        PostCommand();
        return true;
    }
    return false;
}

void CAppEdit::SetFontAndColor(const LOGFONT& font, COLORREF textColor)
{
    SetFont(WxFontFromLogFont(font));
    // With -1 only the font changes: a text colour set earlier stays stored and in use.
    if (textColor != static_cast<COLORREF>(-1)) {
        m_crText = textColor;
        m_bUseTextColor = 1;
    }
    ApplyColours();
}

void CAppEdit::SetFontAndColorAlways(const LOGFONT& font, COLORREF textColor)
{
    SetFont(WxFontFromLogFont(font));
    m_crText = textColor;
    m_bUseTextColor = 1;
    ApplyColours();
}

void CAppEdit::SetDefaultFont()
{
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // The stored text colour is kept but no longer applied, so the edit goes back to the parent's
    // colours.
    m_bUseTextColor = 0;
    ApplyColours();
}

void CAppEdit::GetLogFont(LOGFONT& font) const
{
    font = platform::LogFontFromWx(GetFont());
    // Italic and underline are set from the wx font itself, over whatever the conversion put
    // there.
    font.lfItalic = GetFont().GetStyle() == wxFONTSTYLE_ITALIC ? 1 : 0;
    font.lfUnderline = GetFont().GetUnderlined() ? 1 : 0;
}

void CAppEdit::SetTextColor(COLORREF color, BOOL use)
{
    m_crText = color;
    // ApplyColours compares with 1, so any other value of use, even a nonzero one, selects the
    // parent's colours.
    m_bUseTextColor = use;
    ApplyColours();
}

void CAppEdit::SetBkColor(COLORREF color)
{
    // Shows only while the edit uses its own text colour; until then the value is just remembered.
    m_crBack = color;
    ApplyColours();
}

void CAppEdit::ApplyColours()
{
    // Without its own colours the edit takes the parent's.
    if (m_bUseTextColor == 1) {
        SetForegroundColour(WxColour(m_crText));
        SetBackgroundColour(WxColour(m_crBack));
    } else {
        SetForegroundColour(wxNullColour);
        SetBackgroundColour(wxNullColour);
    }
    Refresh();
}

// --- group box -----------------------------------------------------------------------------

CAppButton::CAppButton(wxWindow* parent, int id, const std::string& text, const wxPoint& pos, const wxSize& size)
    : wxStaticBox(parent, id, WxText(text), pos, size),
      m_crHighlight(platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT)),
      m_crShadow(platform::GetSysColor(platform::COLOR_BTNSHADOW))
{
}

// --- list ----------------------------------------------------------------------------------

CAppListCtrl::CAppListCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style | wxLC_REPORT)
{
}

DWORD CAppListCtrl::SetExtendedStyle(DWORD style)
{
    // The bits are stored and handed back, but the control itself is not changed by them.
    const DWORD previous = m_dwExtendedStyle;
    m_dwExtendedStyle = style;
    return previous;
}

int CAppListCtrl::SetColumns(const std::string& header, char delimiter)
{
    return AddColumns(SplitRowFields(header, delimiter));
}

// Appends to the columns already there and returns the running total, not the number just added:
// two calls with three headings each return 3 and then 6.
int CAppListCtrl::AddColumns(const std::vector<std::string>& headings)
{
    for (const std::string& heading : headings) {
        InsertColumn(GetColumnCount(), WxText(heading), wxLIST_FORMAT_LEFT);
        ++m_nColumns;
    }
    AutoSizeColumns();
    return m_nColumns;
}

void CAppListCtrl::AutoSizeColumns()
{
    if (GetColumnCount() == 0)
        return;
    SetColumnWidth(0, wxLIST_AUTOSIZE);
    // Each column is resized several times while it is measured; freezing hides the steps. Every
    // Freeze needs its Thaw, so no return may be put in between.
    Freeze();
    const int columns = GetColumnCount() > 0 ? GetColumnCount() : m_nColumns;
    for (int column = 0; column < columns; ++column) {
        SetColumnWidth(column, wxLIST_AUTOSIZE);
        int contents = GetColumnWidth(column);
        SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
        const int header = GetColumnWidth(column);
        // A column gets the widest of its contents, its heading and 25 pixels. Contents of 10
        // under a heading of 20 give 25; contents of 60 under the same heading give 60.
        contents = std::max(contents, 25);
        SetColumnWidth(column, std::max(contents, header));
    }
    Thaw();
    Refresh();
}

int CAppListCtrl::AddRow(const std::string& text, char delimiter, long itemData)
{
    return AddRowFromArray(itemData, SplitRowFields(text, delimiter));
}

// Appends the row with its first cell and then fills in the others. An empty cell list still adds
// a blank row, and missing cells stay blank. Returns the new row's index, or -1 when the insertion
// failed.
int CAppListCtrl::AddRowFromArray(long itemData, const std::vector<std::string>& cells)
{
    const long row = InsertItem(GetItemCount(), cells.empty() ? wxString() : WxText(cells[0]));
    if (row < 0)
        return -1;
    // Cells beyond the columns have nowhere to go.
    for (size_t i = 1; i < cells.size() && static_cast<int>(i) < GetColumnCount(); ++i)
        SetItem(row, static_cast<int>(i), WxText(cells[i]));
    SetItemData(row, itemData);
    return static_cast<int>(row);
}

void CAppListCtrl::AddRows(const std::vector<std::string>& rows, char delimiter)
{
    // Rows added in bulk all get the item data 0.
    for (const std::string& row : rows)
        AddRow(row, delimiter, 0);
}

int CAppListCtrl::SetRowText(int row, long itemData, const std::string& text, char delimiter, BOOL select)
{
    // Checked before anything is written, so a text without the delimiter leaves the row as it
    // was, even in a list of one column.
    if (text.find(delimiter) == std::string::npos)
        return -1;
    const std::vector<std::string> fields = SplitRowFields(text, delimiter);
    int result = 0;
    // With ';' as the delimiter, "a;b" in a list of three columns replaces the first two cells and
    // leaves the third alone.
    for (size_t i = 0; i < fields.size() && static_cast<int>(i) < GetColumnCount(); ++i) {
        const bool ok = SetItem(row, static_cast<int>(i), WxText(fields[i]));
        // The first cell alone decides the result, and the row is selected here at most once,
        // whether or not that cell could be set.
        if (i == 0) {
            result = ok ? 1 : 0;
            if (select == 1)
                SelectRow(row);
        }
    }
    SetItemData(row, itemData);
    return result;
}

BOOL CAppListCtrl::SetItemText(int row, int column, const std::string& text)
{
    return SetItem(row, column, WxText(text)) ? TRUE : FALSE;
}

BOOL CAppListCtrl::GetRowText(int row, std::string& text, char delimiter) const
{
    // Cleared first, so a row out of range leaves an empty text and not the caller's old one.
    text.clear();
    if (row < 0 || row >= GetItemCount())
        return FALSE;
    // Runs over the columns added through AddColumns. If the control has fewer, the answer is
    // FALSE and the text holds the cells read so far.
    for (int column = 0; column < m_nColumns; ++column) {
        if (column >= GetColumnCount())
            return FALSE;
        std::string cell = BytesOf(GetItemText(row, column));
        // Each cell is read into a buffer of 512 characters.
        if (cell.size() > 511)
            cell.resize(511);
        // The delimiter goes before every cell but the first, so empty cells keep their place:
        // "a", "" and "c" with ';' give "a;;c".
        if (column)
            text += delimiter;
        text += cell;
    }
    return TRUE;
}

int CAppListCtrl::GetAllRows(std::vector<std::string>& rows, char delimiter) const
{
    rows.clear();
    for (int row = 0; row < GetItemCount(); ++row) {
        std::string text;
        // The result is not looked at: a row is added to the vector in any case, so rows[i]
        // belongs to list row i.
        GetRowText(row, text, delimiter);
        rows.push_back(text);
    }
    return GetItemCount();
}

// The limit of 256 is lower than the 511 of GetRowText, so a long cell can come back shorter from
// here.
std::string CAppListCtrl::GetCellText(int row, int column) const
{
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount())
        return {};
    std::string text = BytesOf(GetItemText(row, column));
    if (text.size() > 256)
        text.resize(256);
    return text;
}

void CAppListCtrl::GetCellText(int row, int column, char* buffer, size_t size) const
{
    // A null buffer or a size of 0 writes nothing, not even the terminator.
    if (!buffer || size == 0)
        return;
    const std::string text = GetCellText(row, column);
    // One byte is kept for the terminator: "abcdef" into a buffer of 5 gives "abcd".
    const size_t n = std::min(text.size(), size - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = '\0';
}

long CAppListCtrl::GetSelectedItemData() const
{
    // Starting at -1 searches from the first row, so the topmost selected row counts when there
    // are several.
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // A row whose own data is -1 cannot be told from no selection.
    return row < 0 ? -1 : static_cast<long>(GetItemData(row));
}

long CAppListCtrl::RemoveLastRow()
{
    const int count = GetItemCount();
    if (count == 0)
        return -1;
    // Read before the deletion, after which the row and its data are gone.
    const long data = static_cast<long>(GetItemData(count - 1));
    DeleteItem(count - 1);
    return data;
}

long CAppListCtrl::RemoveSelectedRow()
{
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0)
        return -1;
    // The data has to be read first, because after DeleteItem the same index means the next row.
    const long data = static_cast<long>(GetItemData(row));
    DeleteItem(row);
    return data;
}

BOOL CAppListCtrl::SelectRow(int row)
{
    // Sets the selected bit and clears no other row, so in a list that allows multiple selection
    // the earlier selection stays.
    return SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED) ? TRUE : FALSE;
}

// --- static --------------------------------------------------------------------------------

CAppStatic::CAppStatic(wxWindow* parent, int id, const std::string& text, const wxPoint& pos, const wxSize& size,
                       long style)
    : wxStaticText(parent, WxControlId(id), WxText(text), pos, size, style | wxST_NO_AUTORESIZE)
{
    // LoadText finds the replacement by ControlIdOf, so the id has to be recorded before it is
    // called.
    KeepControlId(this, id);
    LoadText();
}

void CAppStatic::LoadText()
{
    m_strText = LookUpStaticText(ControlIdOf(this));
    // Without a replacement the present label stays and m_strText is empty, so that field does not
    // tell what the control shows.
    if (!m_strText.empty())
        SetLabel(WxText(m_strText));
}

// --- colour --------------------------------------------------------------------------------

CAppColorDialog::CAppColorDialog(COLORREF initial, DWORD, wxWindow* parent, std::array<COLORREF, 16>* customColors)
    : m_crColor(initial), m_pParent(parent), m_pCustomColors(customColors)
{
}

wxColourData CAppColorDialog::MakeColourData() const
{
    wxColourData data;
    data.SetColour(WxColour(m_crColor));
    data.SetChooseFull(true);
    // The array is the caller's and is used in place, so it must outlive this object.
    if (m_pCustomColors)
        for (size_t i = 0; i < m_pCustomColors->size(); ++i)
            data.SetCustomColour(static_cast<int>(i), WxColour((*m_pCustomColors)[i]));
    return data;
}

void CAppColorDialog::TakeColourData(const wxColourData& data)
{
    m_crColor = ColorOf(data.GetColour());
    if (m_pCustomColors)
        for (size_t i = 0; i < m_pCustomColors->size(); ++i) {
            const wxColour custom = data.GetCustomColour(static_cast<int>(i));
            // A slot the dialog left undefined keeps the caller's earlier colour.
            if (custom.IsOk())
                (*m_pCustomColors)[i] = ColorOf(custom);
        }
}

int CAppColorDialog::DoModal()
{
    wxColourData data = MakeColourData();
    wxColourDialog dialog(m_pParent, &data);
    // Cancel returns before anything is taken over, so both the colour and the caller's custom
    // colours stay as they were.
    if (dialog.ShowModal() != wxID_OK)
        return IDCANCEL;
    TakeColourData(dialog.GetColourData());
    return IDOK;
}

BOOL CAppColorDialog::TakePickedColor(COLORREF& color)
{
    // When nothing was picked, the caller's variable is left untouched.
    if (!m_bPicked)
        return FALSE;
    color = m_crPicked;
    return TRUE;
}

// --- dialog bar ----------------------------------------------------------------------------

CAppDialogBar::CAppDialogBar(wxWindow* parent, int id) : wxPanel(parent, id)
{
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        Raise();
        event.Skip();
    });
}

void CAppDialogBar::MoveBar(const RECT& rect)
{
    // A RECT holds edges while SetSize wants a position and a size: left 10 and right 100 give x
    // 10 and width 90.
    SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    SaveRect();
}

void CAppDialogBar::SaveRect()
{
    // Reads the rectangle back from the window, so what is stored is the size it really has, and
    // turns it into edges again: x 10 and width 90 give right 100.
    const wxRect r = GetRect();
    m_rect = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
    StoreBarRect(m_chunk, m_rect);
}

void CAppDialogBar::RestoreRect()
{
    // The stored rectangle is applied without being saved again, unlike in MoveBar. The bar is
    // also shown, even if it was hidden before.
    m_rect = LoadBarRect(m_chunk, m_rect);
    Show();
    Raise();
    SetSize(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
}
