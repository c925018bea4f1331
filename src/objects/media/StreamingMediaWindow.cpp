/*
 * Keeps the settings of a streaming media object, paints a placeholder for it on screen and writes
 * the HTML and play list that let the exported page play it. UpdateDataChunk carries the settings
 * between the members and the data chunk. At export m_bUseAltPath decides the source: when set,
 * the page uses the alternate path itself, otherwise it refers to an asx play list named after the
 * media path. WriteHtml and WriteAsxFile produce separate outputs, and neither calls the other.
 */
#include "objects/media/StreamingMediaWindow.h"

#include <cstdio>
#include <fstream>

#include "course/PageObjectWindow.h"
#include "objects/media/MediaHtml.h"
#include "objects/media/WebBrowserWindow.h"
#include "platform/DiskPath.h"
#include "platform/File.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/TextLine.h"

namespace {

// Null until a dialog is installed; Configure treats that as a cancelled dialog.
ServerMediaDialog g_serverMediaDialog = nullptr;

// Works on its own copy and trims the end only; text made up of blanks becomes empty.
std::string TrimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

// The path with its last three characters made "asx", reduced to its file name.
std::string AsxNameOf(const std::string& path)
{
    // "media/clip.wmv" becomes "media/clip.asx" and then "clip.asx". A path under three characters
    // is kept as it is, because size() - 3 is unsigned and would wrap to a huge number.
    std::string name = path.size() >= 3 ? path.substr(0, path.size() - 3) + "asx" : path;
    StripDirectory(name);
    return name;
}

// Reads into a copy, so the caller's value stays as it was when the chunk has no such integer.
void ReadInt(const CDataChunk& chunk, int id, int& value)
{
    int v = value;
    if (chunk.GetInt(id, v))
        value = v;
}

} // namespace

// Returns the dialog installed before, so a caller can put it back afterwards.
ServerMediaDialog SetServerMediaDialog(ServerMediaDialog dialog)
{
    ServerMediaDialog previous = g_serverMediaDialog;
    g_serverMediaDialog = dialog;
    return previous;
}

CStreamingMediaWindow::CStreamingMediaWindow(platform::Window* host) : m_pHost(host)
{
    m_chunk.SetName("WEBMEDIA");
}

// Destroys the window while this class's members and overrides still exist; by the time the base
// destructor runs, virtual calls no longer reach them.
CStreamingMediaWindow::~CStreamingMediaWindow() { DestroyWindow(); }

BOOL CStreamingMediaWindow::Create(CPageObjectWindow& host, const RECT& creationRect)
{
    m_pHost = &host;
    if (!platform::Window::Create(&host, creationRect, WS_CHILD | WS_VISIBLE, 7000, 0, "STATIC",
                                  MLGetString(284015, "Streaming Media Control")))
        return FALSE;
    // The object fills the host's client area, so creationRect serves only for the creation
    // itself.
    MoveWindow(host.GetClientRect(), TRUE);
    return TRUE;
}

// Direction 1 saves the members to the chunk; every other value loads them from it. Integers the
// chunk lacks leave their members unchanged.
void CStreamingMediaWindow::UpdateDataChunk(int direction)
{
    if (direction == 1) {
        m_chunk.SetInt(STREAMING_KEY_USE_ALT_PATH, m_bUseAltPath);
        m_chunk.SetInt(STREAMING_KEY_CONTROLS, m_nControls);
        m_chunk.SetString(STREAMING_KEY_MEDIA_PATH, m_strMediaPath);
        m_chunk.SetString(STREAMING_KEY_ALT_PATH, m_strAltMediaPath);
        m_chunk.SetInt(STREAMING_KEY_AUTOSTART, m_bAutoStart);
        return;
    }
    ReadInt(m_chunk, STREAMING_KEY_USE_ALT_PATH, m_bUseAltPath);
    ReadInt(m_chunk, STREAMING_KEY_CONTROLS, m_nControls);
    m_chunk.GetString(STREAMING_KEY_MEDIA_PATH, m_strMediaPath);
    m_chunk.GetString(STREAMING_KEY_ALT_PATH, m_strAltMediaPath);
    ReadInt(m_chunk, STREAMING_KEY_AUTOSTART, m_bAutoStart);
}

void CStreamingMediaWindow::OnPaint(platform::Canvas& canvas)
{
    PaintMediaPlaceholder(canvas, GetClientRect(), MLGetString(284015, "Streaming Media Control"),
                          MLGetString(284048, "Streaming Media is not visible in Reader mode."),
                          MLGetString(284059, "Export to html to view."));
}

void CStreamingMediaWindow::Configure()
{
    // The dialog edits a copy, so cancelling drops the edits. A deletion is noticed only together
    // with IDCANCEL; with any other result the flag is ignored. Only members change here, so
    // UpdateDataChunk(1) must follow before the chunk holds the new values.
    ServerMediaSettings settings;
    settings.altMediaPath = m_strAltMediaPath;
    settings.controls = m_nControls;
    settings.autoStart = m_bAutoStart;
    const int result = g_serverMediaDialog ? g_serverMediaDialog(settings, this) : IDCANCEL;
    if (result != IDCANCEL) {
        m_strAltMediaPath = settings.altMediaPath;
        m_nControls = settings.controls;
        m_bAutoStart = settings.autoStart;
    } else if (settings.deleted) {
        m_bDeleted = 1;
    }
}

std::string CStreamingMediaWindow::GetHtmlSource() const
{
    if (m_bUseAltPath)
        return TrimRight(m_strAltMediaPath);
    // Trimming comes first because the last three characters are replaced: with one trailing
    // blank, "clip.wmv " would turn into "clip.wasx".
    return AsxNameOf(TrimRight(m_strMediaPath));
}

std::string CStreamingMediaWindow::GetAsxReference() const
{
    std::string reference = m_bUseAltPath ? m_strAltMediaPath : m_strMediaPath;
    // The directory is dropped, so the play list names the media by file name alone.
    StripDirectory(reference);
    return reference;
}

std::string CStreamingMediaWindow::GetAsxName() const
{
    return AsxNameOf(m_bUseAltPath ? m_strAltMediaPath : m_strMediaPath);
}

void CStreamingMediaWindow::WriteHtml(CFile* file, const std::string& name, int x, int y, int width, int height)
{
    // An embedded player opens its address as a frame does: only where the browser would go.
    const std::string address = ExportedPageAddress(GetHtmlSource());
    // Both values go between single quotes in the script, so they are escaped for it. The raw
    // address is kept for the empty test and for the embed markup, which needs its own escaping.
    const std::string source = EscapeScriptText(address);
    const std::string htmlName = EscapeScriptText(name);
    const char* autoStart = m_bAutoStart ? "True" : "False";
    CTextLine line;
    // The layer and the division are written even without an address and are closed in reverse
    // order at the end, so the tags stay balanced when the script is left out.
    WriteLayerTag(file, x, y, width, height, std::string());
    line.SetText(FormatHtmlDiv(0, x, y, width, height, 0, std::string(), FALSE, std::string(), TRUE)).Write(file);
    if (!address.empty()) {
        WriteScriptBegin(file);
        // The choice is made in the reader's browser, not at export. The page must already define
        // is_ie, is_nav, is_major and OutputVideo, since none of them is written here.
        line.SetText("if (is_ie || (is_nav && is_major >= 5)) {").WriteLine(file);
        line.SetText(FormatText("  OutputVideo('%sO', '%s', %i, %i, '%s', %i, '%s');", htmlName.c_str(), source.c_str(),
                                width, height, autoStart, m_nControls, "FALSE"))
            .WriteLine(file);
        line.SetText("} else {").WriteLine(file);
        // The markup goes into a script string: escaped for its attributes, then for the string.
        line.SetText(FormatText("  document.write(\"<embed name='%sO' src='%s' width=%i height=%i autostart='%s' "
                                "controller='%s' loop='%s' enablejavascript='true' mastersound></embed>\");",
                                EscapeScriptText(EscapeHtmlText(name)).c_str(),
                                EscapeScriptText(EscapeHtmlText(address)).c_str(), width, height,
                                autoStart, m_nControls != 0 ? "TRUE" : "FALSE", "FALSE"))
            .WriteLine(file);
        line.SetText("};").WriteLine(file);
        WriteScriptEnd(file);
    }
    line.SetText("</DIV>").Write(file);
    line.SetText("</LAYER>\r\n").Write(file);
}

void CStreamingMediaWindow::WriteAsxFile(const std::string& folder)
{
    std::string path = folder;
    // Adds a separator only where one is missing; an empty folder leaves just the file name,
    // relative to the working directory.
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += platform::SeparatorFor(path);
    path += GetAsxName();
    CFile file;
    // If the file cannot be opened, nothing is written and the caller gets no sign of it.
    if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite))
        return;
    const std::string list = AsxPlayList();
    file.Write(list.data(), static_cast<UINT>(list.size()));
    file.Close();
}

std::string CStreamingMediaWindow::AsxPlayList() const
{
    // Built in memory with the same line writer the files use, so the text can be had without
    // touching the disk.
    CMemFile file;
    CTextLine line;
    line.SetText("<ASX version = \"3.0\">").WriteLine(&file);
    line.SetText("    <Entry>").WriteLine(&file);
    // The reference stands inside a quoted attribute, so a quote or an ampersand in a file name
    // has to be escaped.
    line.SetText("        <Ref href = \"" + EscapeXmlText(GetAsxReference()) + "\" />").WriteLine(&file);
    line.SetText("    </Entry>").WriteLine(&file);
    line.SetText("</ASX>").WriteLine(&file);
    line.SetText("").WriteLine(&file);
    return std::string(file.Bytes().begin(), file.Bytes().end());
}

// Writes bare statements without script tags, so the caller must have a script block open. In the
// browser they act only when appName is 'Netscape'.
void CStreamingMediaWindow::WritePluginScript(CFile* file)
{
    CTextLine line;
    line.SetText("  if(navigator.appName == 'Netscape')").WriteLine(file);
    line.SetText("   { navigator.plugins.refresh();").WriteLine(file);
    line.SetText("     document.write('<applet MAYSCRIPT Code=NPDS.npDSEvtObsProxy.class WIDTH=0 HEIGHT=0 "
                 "NAME=appObs></applet>');")
        .WriteLine(file);
    line.SetText("   };").WriteLine(file);
    line.SetText("").WriteLine(file);
}

// Each half is padded to four uppercase hex digits, so the result has eight: 0x1A and 0x2B give
// "001A002B", and an unset pair gives "FFFFFFFF".
std::string CMediaIdPair::ToString() const { return FormatText("%04X%04X", first, second); }
