/*
 * Provides a text that acts as a link, with a context menu and a properties sheet. Mouse events
 * and successful opens change m_state, which picks one of m_colours, and UpdateColour puts that
 * colour on the screen, so a change to either has to be followed by UpdateColour. The address and
 * the visible text are kept apart, and setting one leaves the other alone. The sheet's page holds
 * a plain pointer to the control and reads both when it is initialised.
 */
#include "app/ui/LinkStatic.h"

#include <wx/artprov.h>
#include <wx/clipbrd.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/ui/AppControls.h"
#include "platform/PopupMenu.h"

CLinkStatic::CLinkStatic(wxWindow* parent, int id, const std::string& text, const wxPoint& pos, const wxSize& size)
    : wxStaticText(parent, id, WxText(text), pos, size)
{
    wxFont font = GetFont();
    font.SetUnderlined(true);
    SetFont(font);
    SetCursor(wxCursor(wxCURSOR_HAND));
    UpdateColour();
    // CallAfter lets the mouse event finish before the address is opened. The event is not
    // skipped, so the default handling of the press does not run.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { CallAfter([this] { OnOpen(); }); });
    // The flag is read at each event, so switching hover tracking takes effect without rebinding.
    // Skip passes the event on to the static text's own handling.
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        if (m_bHoverTracking)
            StartHover();
        event.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        if (m_bHoverTracking)
            StopHover();
        event.Skip();
    });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // Returning without Skip ends the event here, so the parent is not offered it when the
        // menu is switched off.
        if (!m_bContextMenu)
            return;
        ShowContextMenu(event.GetPosition());
    });
}

void CLinkStatic::SetLinkText(const std::string& text)
{
    SetLabel(WxText(text));
}

std::string CLinkStatic::GetLinkText() const
{
    return BytesOf(GetLabel());
}

void CLinkStatic::SetLinkColour(COLORREF color)
{
    m_colours.link = color;
    UpdateColour();
}

void CLinkStatic::SetVisitedColour(COLORREF color)
{
    m_colours.visited = color;
    UpdateColour();
}

void CLinkStatic::SetHoverColour(COLORREF color)
{
    m_colours.hover = color;
    UpdateColour();
}

void CLinkStatic::UpdateColour()
{
    SetForegroundColour(WxColour(m_state.Colour(m_colours)));
    Refresh();
}

void CLinkStatic::StartHover()
{
    m_state.StartHover();
    UpdateColour();
}

void CLinkStatic::StopHover()
{
    m_state.StopHover();
    UpdateColour();
}

void CLinkStatic::OnOpen()
{
    wxBusyCursor wait;
    // Only the control's own address; a failure is reported and nothing else is opened.
    if (OpenLinkAddress(m_strURL)) {
        m_state.Opened();
        UpdateColour();
    }
}

void CLinkStatic::OnCopyShortcut()
{
    // Opening can fail while another program holds the clipboard, and the copy is then dropped.
    if (!wxTheClipboard->Open())
        return;
    // The clipboard takes ownership of the data object, so it must not be deleted here. Flush,
    // called before Close, keeps the text available after the program ends.
    wxTheClipboard->SetData(new wxTextDataObject(WxText(m_strURL)));
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
}

void CLinkStatic::OnAddToDesktop()
{
    wxBusyCursor wait;
    WriteDesktopLink(DesktopFolder(), GetLinkText(), m_strURL);
}

void CLinkStatic::OnProperties()
{
    CHLinkSheet sheet("Properties", GetParent());
    sheet.RemoveApplyButton();
    // The link must be set before DoModal, because the page fills its edits while it is being
    // initialised.
    sheet.SetLink(this);
    sheet.DoModal();
}

void CLinkStatic::ShowContextMenu(wxPoint at)
{
    // The hover colour goes before the menu opens, without waiting for a leave event.
    StopHover();
    // From the keyboard: just inside the control's top-left corner.
    const wxPoint screen = at == wxDefaultPosition ? ClientToScreen(wxPoint(5, 5)) : at;
    // The program's menu service gives the commands wx ids of its own: wx takes none this high.
    const std::vector<platform::PopupMenuItem> items = {{kOpen, "&Open"},
                                                        {kCopyShortcut, "Copy Shor&tcut"},
                                                        {kAddToFavorites, "Add to &Favorites", false, false},
                                                        {kAddToDesktop, "Add to &Desktop"},
                                                        {kProperties, "P&roperties"}};
    m_bMenuActive = true;
    SetCursor(wxCursor(wxCURSOR_ARROW));
    const UINT command = platform::GetPopupMenuService().TrackPopupMenu(items, POINT{screen.x, screen.y});
    m_bMenuActive = false;
    SetCursor(wxCursor(wxCURSOR_HAND));
    // The chosen command runs after the menu has closed and the hand cursor is back. A result
    // without a case, Add to Favorites included, does nothing.
    switch (command) {
    case kOpen:
        OnOpen();
        break;
    case kCopyShortcut:
        OnCopyShortcut();
        break;
    case kAddToDesktop:
        OnAddToDesktop();
        break;
    case kProperties:
        OnProperties();
        break;
    default:
        break;
    }
}

CHLinkPage::CHLinkPage() : CAppPropertyPage(190, "General") {}

void CHLinkPage::CreateControls()
{
    SetTemplateSize(220, 90);
    auto t = Template();
    new wxStaticBitmap(GetWindow(), 143, wxArtProvider::GetBitmap(wxASCII_STR(wxART_GO_HOME), wxASCII_STR(wxART_OTHER), wxSize(32, 32)),
                       t.Units(7, 7), wxSize(32, 32));
    t.Edit(kTextEdit, 40, 12, 173, 12, wxTE_READONLY);
    new wxStaticLine(GetWindow(), wxID_ANY, t.Units(7, 36), t.UnitsSize(206, 1));
    t.Text(615, "Address (URL):", 7, 46, 80, 8);
    t.Edit(kAddressEdit, 7, 57, 206, 12, wxTE_READONLY);
}

BOOL CHLinkPage::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    // ChangeValue sets the text without sending a text event. Without a link both edits are
    // emptied, and a control that is absent or not a text control is passed over.
    if (auto* text = dynamic_cast<wxTextCtrl*>(GetDlgItem(kTextEdit)))
        text->ChangeValue(m_pLink ? WxText(m_pLink->GetLinkText()) : wxString());
    if (auto* address = dynamic_cast<wxTextCtrl*>(GetDlgItem(kAddressEdit)))
        address->ChangeValue(m_pLink ? WxText(m_pLink->GetURL()) : wxString());
    return TRUE;
}

CHLinkSheet::CHLinkSheet(const std::string& caption, wxWindow* parent, UINT firstPage)
    : CAppPropertySheet(caption, parent, firstPage)
{
    // The page is a member, constructed after the base class, so it can be added only here in the
    // body. The sheet owns it and it goes when the sheet does.
    AddPage(&m_page);
}
