// The hyperlink control: a static text drawn underlined in the link colour, red while the mouse
// is over it and purple once opened, with a hand cursor. A click opens its address; its context
// menu opens it, copies it, puts a link on the desktop and shows its properties. Add to
// Favorites is shown disabled: this desktop has no favorites folder.
#pragma once

#include <wx/stattext.h>

#include <string>

#include "app/LinkAddress.h"
#include "app/ui/AppPropertySheet.h"

class CLinkStatic : public wxStaticText {
public:
    static constexpr int kOpen = 32780;
    static constexpr int kCopyShortcut = 32770;
    static constexpr int kAddToFavorites = 32775;
    static constexpr int kAddToDesktop = 32777;
    static constexpr int kProperties = 32773;

    CLinkStatic(wxWindow* parent, int id, const std::string& text, const wxPoint& pos, const wxSize& size);

    void SetURL(const std::string& url) { m_strURL = url; }
    std::string GetURL() const { return m_strURL; }
    void SetLinkText(const std::string& text);
    std::string GetLinkText() const;
    void SetLinkColour(COLORREF color);
    void SetVisitedColour(COLORREF color);
    void SetHoverColour(COLORREF color);
    int GetState() const { return m_state.State(); }

    // The commands of the context menu.
    void OnOpen();
    void OnCopyShortcut();
    void OnAddToDesktop();
    void OnProperties();
    // Hover tracking as the mouse comes and goes.
    void StartHover();
    void StopHover();

    BOOL m_bHoverTracking = 1;
    BOOL m_bContextMenu = 1;

private:
    void ShowContextMenu(wxPoint at);
    void UpdateColour();

    std::string m_strURL;
    LinkColours m_colours;
    LinkStateMachine m_state;
    bool m_bMenuActive = false;
};

// The "General" page (template 190) of the link's properties.
class CHLinkPage : public CAppPropertyPage {
public:
    static constexpr int kTextEdit = 603;
    static constexpr int kAddressEdit = 626;

    CHLinkPage();
    void SetLink(CLinkStatic* link) { m_pLink = link; }
    BOOL OnInitDialog() override;

protected:
    void CreateControls() override;

private:
    CLinkStatic* m_pLink = nullptr;
};

class CHLinkSheet : public CAppPropertySheet {
public:
    CHLinkSheet(const std::string& caption, wxWindow* parent, UINT firstPage = 0);
    void SetLink(CLinkStatic* link) { m_page.SetLink(link); }

private:
    CHLinkPage m_page;
};
