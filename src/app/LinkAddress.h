// What the hyperlink control does with its address, apart from its window: which addresses it
// opens (web pages and mail only: an address without a scheme is taken as "http://"), the
// desktop link file that Add to Desktop writes, and the colour of each state.
#pragma once

#include <filesystem>
#include <string>

#include "platform/WinTypes.h"

// The address to open, or empty when it is not one the control may open (only http, https and
// mailto; no control characters or spaces).
std::string OpenableLinkAddress(const std::string& url);

// Opens the control's own address with the desktop's opener; a refused address or an opener
// that does not start is reported, and nothing else is opened instead. TRUE when it started.
BOOL OpenLinkAddress(const std::string& url);

// The freedesktop link entry for an address, named after the link's text.
std::string DesktopLinkEntry(const std::string& name, const std::string& url);
// The file name a link's text gives: characters a file name cannot hold become "_"; empty text
// gives "Link".
std::string LinkFileName(const std::string& text);
// Writes "<folder>/<name>.desktop"; FALSE (without a message) when it could not.
BOOL WriteDesktopLink(const std::filesystem::path& folder, const std::string& text, const std::string& url);
// The user's desktop folder (XDG_DESKTOP_DIR's usual place).
std::filesystem::path DesktopFolder();

// The link's states and colours (0x00BBGGRR).
struct LinkColours {
    COLORREF link = 0xFF0000;
    COLORREF visited = 0x800080;
    COLORREF hover = 0x0000FF;
};
enum LinkState { kLinkNotVisited = 0, kLinkVisited = 1, kLinkHover = 2 };

// Hovering remembers the state it came from and goes back to it, so a visited link stays so.
class LinkStateMachine {
public:
    void StartHover();
    void StopHover();
    void Opened() { m_nState = kLinkVisited; }
    int State() const { return m_nState; }
    COLORREF Colour(const LinkColours& colours) const;

private:
    int m_nState = kLinkNotVisited;
    int m_nSavedState = kLinkNotVisited;
};
