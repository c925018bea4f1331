/*
 * Keeps the settings of a Flash object and turns them into page markup; on screen it paints a
 * notice. Settings move between the public fields and the data chunk in UpdateDataChunk, and
 * Configure replaces them with what an installed dialog hands back. Export runs from WriteHtml
 * through GetHtmlMovieName, which picks the stored address or a name made from the movie's path,
 * to ExportedPageAddress and then WriteHtmlFlashObject. The dialog and the movie copier are
 * process-wide function pointers, so a dialog has to be installed before Configure can change
 * anything.
 */
#include "objects/media/FlashWindow.h"

#include "course/PageObjectWindow.h"
#include "objects/media/MediaHtml.h"
#include "objects/media/WebBrowserWindow.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/TextLine.h"

namespace {

// While this is null, Configure behaves as if the dialog had been cancelled.
FlashMediaDialog g_flashDialog = nullptr;
FlashMovieCopier g_movieCopier = nullptr;

std::string TrimRight(std::string text)
{
    // Testing empty() first keeps back() off an empty string; a text of blanks alone comes out
    // empty.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

} // namespace

FlashMediaDialog SetFlashMediaDialog(FlashMediaDialog dialog)
{
    // The old pointer goes back to the caller, who can put it in place again after a temporary
    // replacement.
    FlashMediaDialog previous = g_flashDialog;
    g_flashDialog = dialog;
    return previous;
}

FlashMovieCopier SetFlashMovieCopier(FlashMovieCopier copier)
{
    FlashMovieCopier previous = g_movieCopier;
    g_movieCopier = copier;
    return previous;
}

CFlashWindow::CFlashWindow(platform::Window* host) { m_chunk.SetName("FLASH"); }

// The window goes while the object is still a CFlashWindow; in the base destructor virtual calls
// would no longer reach the overrides of this class.
CFlashWindow::~CFlashWindow() { DestroyWindow(); }

BOOL CFlashWindow::Create(CPageObjectWindow& host, const RECT& creationRect)
{
    // The 300 by 100 rectangle is only a start: after creation the window is moved to fill the
    // host's client area.
    if (!platform::Window::Create(&host, RECT{0, 0, 300, 100}, WS_CHILD | WS_VISIBLE, 7010, 0, "STATIC",
                                  "Flash Control"))
        return FALSE;
    MoveWindow(host.GetClientRect(), TRUE);
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CFlashWindow::UpdateDataChunk(int direction)
{
    // Direction 1 saves the fields to the chunk; any other value loads them from it.
    if (direction == 1) {
        m_chunk.SetInt(FLASH_KEY_USE_ALT_PATH, useAltPath);
        m_chunk.SetInt(FLASH_KEY_BKG_COLOR, static_cast<int>(bkgColor));
        m_chunk.SetString(FLASH_KEY_SWF_PATH, swfPath);
        m_chunk.SetString(FLASH_KEY_ALT_SWF_PATH, altSwfPath);
        return;
    }
    // A field is assigned only when GetInt reports success, so a chunk without the key leaves the
    // present value standing.
    int value = useAltPath;
    if (m_chunk.GetInt(FLASH_KEY_USE_ALT_PATH, value))
        useAltPath = value;
    value = static_cast<int>(bkgColor);
    if (m_chunk.GetInt(FLASH_KEY_BKG_COLOR, value))
        bkgColor = static_cast<COLORREF>(value);
    m_chunk.GetString(FLASH_KEY_SWF_PATH, swfPath);
    m_chunk.GetString(FLASH_KEY_ALT_SWF_PATH, altSwfPath);
}

void CFlashWindow::OnPaint(platform::Canvas& canvas)
{
    PaintMediaPlaceholder(canvas, GetClientRect(), "Flash Control", "Flash Media is not visible in Reader mode.",
                          "Export to html to view.");
}

void CFlashWindow::Configure()
{
    // The dialog edits a copy, so a cancel leaves the object's own settings untouched.
    FlashMediaSettings settings;
    settings.swfPath = swfPath;
    settings.altSwfPath = altSwfPath;
    settings.useAltPath = useAltPath;
    settings.bkgColor = bkgColor;
    const int result = g_flashDialog ? g_flashDialog(settings, this) : IDCANCEL;
    if (result == IDCANCEL) {
        // A confirmed Delete also arrives as IDCANCEL: the object is marked, and the edited
        // settings are dropped.
        if (settings.deleted == 1)
            m_bDeleted = 1;
        return;
    }
    swfPath = settings.swfPath;
    altSwfPath = settings.altSwfPath;
    useAltPath = settings.useAltPath;
    bkgColor = settings.bkgColor;
    // The movie is copied only when the object plays the file itself; with the alternate path the
    // page refers to that address instead.
    if (useAltPath == 0 && m_pContainer && g_movieCopier)
        g_movieCopier(m_pContainer, swfPath);
}

std::string CFlashWindow::GetHtmlMovieName() const
{
    if (useAltPath)
        return TrimRight(altSwfPath);
    // StripDirectory and MakeHtmlName change the string in place, so they work on a copy and
    // swfPath keeps the author's full path.
    std::string name = swfPath;
    StripDirectory(name);
    MakeHtmlName(name);
    return name;
}

void CFlashWindow::WriteHtml(CFile* file, const std::string& name, int left, int top, int width, int height)
{
    WriteLayerTag(file, left, top, width, height, std::string());
    CTextLine line;
    line.SetText(FormatHtmlDiv(1, left, top, width, height, 1, std::string(), FALSE, std::string(), FALSE)).Write(file);
    // An embedded object opens its address as a frame does: only where the browser would go.
    // The movie's file is written beside the page under the whole of its name.
    const std::string movie = ExportedPageAddress(GetHtmlMovieName(), [this](const std::string&) { return !useAltPath; });
    // An empty address means the stored one may not be opened: the layer and division are still
    // written and closed, with nothing inside.
    if (!movie.empty())
        WriteHtmlFlashObject(file, movie, width, height, bkgColor, FALSE);
    line.SetText("</DIV>").WriteLine(file);
    line.SetText("</LAYER>").WriteLine(file);
}

void WriteHtmlFlashObject(CFile* file, const std::string& movie, int width, int height, COLORREF background,
                          BOOL menu)
{
    std::string title = movie;
    StripDirectory(title);
    // Only the last extension goes: "a.b.swf" gives the ID "a.b", and a name without a dot stays
    // whole.
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos)
        title.resize(dot);
    // Both the PARAM and the EMBED put this between single quotes, so it is escaped once here for
    // the two of them.
    const std::string src = EscapeHtmlText(movie);
    const std::string colour = ColorToHtml(background);
    const char* menuText = menu ? "true" : "false";
    CTextLine line;
    line.SetText("<OBJECT classid='clsid:D27CDB6E-AE6D-11cf-96B8-444553540000' "
                 "codebase='https://fpdownload.macromedia.com/pub/shockwave/cabs/flash/swflash.cab' ID='" +
                 EscapeHtmlText(title) + "' WIDTH=" + std::to_string(width) + " HEIGHT=" + std::to_string(height) + ">")
        .WriteLine(file);
    line.SetText("<PARAM NAME=movie VALUE='" + src + "'>").WriteLine(file);
    line.SetText(std::string("<PARAM NAME=menu VALUE=") + menuText + ">").WriteLine(file);
    line.SetText("<PARAM NAME=quality VALUE=high>").WriteLine(file);
    line.SetText("<PARAM NAME=bgcolor VALUE=" + colour + ">").WriteLine(file);
    line.SetText("<PARAM NAME=salign VALUE='TL'>").WriteLine(file);
    line.SetText("<EMBED src='" + src + "' menu=" + menuText + " quality=high bgcolor=" + colour +
                 " WIDTH=" + std::to_string(width) + " HEIGHT=" + std::to_string(height) +
                 " TYPE='application/x-shockwave-flash' PLUGINSPAGE='https://www.adobe.com/go/getflashplayer'>")
        .WriteLine(file);
    line.SetText("</EMBED>").WriteLine(file);
    line.SetText("</OBJECT>").WriteLine(file);
}
