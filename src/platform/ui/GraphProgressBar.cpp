#include "platform/ui/GraphProgressBar.h"

#include <wx/settings.h>

#include "platform/ui/WxText.h"

namespace platform {

LOGFONT LogFontFromWx(const wxFont& font)
{
    LOGFONT logFont;
    // Pixel height of the characters, as a dialog font of that point size has on a 96-dpi screen.
    logFont.lfHeight = -static_cast<LONG>(font.GetPointSize() * 96 / 72);
    logFont.lfWeight = font.GetWeight() >= wxFONTWEIGHT_BOLD ? 700 : FW_NORMAL;
    logFont.lfFaceName = CourseTextFromWx(font.GetFaceName());
    return logFont;
}

GraphProgressBar::GraphProgressBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   DWORD style)
    : WindowHostPanel(parent, id, pos, size)
{
    const wxSize client = GetClientSize();
    m_bar.Create(nullptr, RECT{0, 0, client.x, client.y}, WS_VISIBLE | style, static_cast<UINT>(id));
    m_bar.SetFont(LogFontFromWx(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)));
    SetRoot(&m_bar);
}

GraphProgressBar::~GraphProgressBar()
{
    SetRoot(nullptr);
}

} // namespace platform
