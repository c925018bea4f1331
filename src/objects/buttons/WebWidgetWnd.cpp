/*
 * Shows the web widget as a captioned static window and writes its code parts into exported HTML.
 * The chunk is the source for the writers, while name, description and disabled flag also live in
 * members that UpdateDataChunk moves both ways. Each writer first asks MayWrite, then reads its
 * text from the chunk and writes it as a line. Edit hands a copy of the chunk to an installed
 * sheet runner and takes the copy over on OK.
 */
#include "objects/buttons/WebWidgetWnd.h"

#include "course/HtmlHelpers.h"
#include "course/PageObjectWindow.h"
#include "platform/Canvas.h"
#include "platform/SystemColors.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"
#include "storage/TextLine.h"

namespace {

// A static inside the function is built on first use, so a runner can be installed during the
// start-up of other files, whatever their order.
WebWidgetSheetRunner& SheetRunner()
{
    static WebWidgetSheetRunner runner;
    return runner;
}

} // namespace

// Hands back the runner it replaces so that a caller can restore it later. An empty runner is
// allowed and makes Edit act as cancelled.
WebWidgetSheetRunner SetWebWidgetSheetRunner(WebWidgetSheetRunner runner)
{
    WebWidgetSheetRunner previous = std::move(SheetRunner());
    SheetRunner() = std::move(runner);
    return previous;
}

std::string WebWidgetCaption() { return MLGetString(284016, "Web Widget Control"); }

CWebWidgetWnd::CWebWidgetWnd(platform::Window* host) : m_pHost(host) {}

// Done here while the object is still a whole CWebWidgetWnd; in the base destructor, virtual calls
// would no longer reach the overrides of this class.
CWebWidgetWnd::~CWebWidgetWnd() { DestroyWindow(); }

// The given rectangle is not used: the window starts at 300 by 100 and is then fitted to the
// host's client area. Chunk name, host and view are set first and stay set even when the window
// can't be made and FALSE is returned.
BOOL CWebWidgetWnd::Create(CPageObjectWindow& host, const RECT& creationRect)
{
    m_dcData.SetName("WEBWIDGET");
    m_pHost = &host;
    m_pView = host.m_pView;
    if (!platform::Window::Create(&host, RECT{0, 0, 300, 100}, WS_CHILD | WS_VISIBLE, kWebWidgetControlId, 0,
                                  "STATIC", WebWidgetCaption()))
        return FALSE;
    MoveWindow(host.GetClientRect(), TRUE);
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CWebWidgetWnd::UpdateDataChunk(int direction)
{
    if (direction == 1) {
        m_dcData.SetInt(WIDGET_KEY_DISABLED, m_bDisabled);
        m_dcData.SetString(WIDGET_KEY_NAME, m_strName);
        m_dcData.SetString(WIDGET_KEY_DESCRIPTION, m_strDescription);
        return;
    }
    m_dcData.GetInt(WIDGET_KEY_DISABLED, m_bDisabled);
    m_dcData.GetString(WIDGET_KEY_NAME, m_strName);
    m_dcData.GetString(WIDGET_KEY_DESCRIPTION, m_strDescription);
    // The window shows only its caption; nothing of the members reaches it.
    if (IsWindow())
        Invalidate(TRUE);
}

// Tested at each write, so a changed flag or switch counts from the next part on. Without a view
// the switch is ignored, and only the exact value 1 disables; a 2 in the chunk would not.
bool CWebWidgetWnd::MayWrite() const
{
    if (m_pView && static_cast<int>(g_TechSupportDisableWebWidgets) != 0)
        return false;
    return m_bDisabled != 1;
}

// A missing variable writes nothing at all, while an empty one gives a bare line end unless
// skipEmpty is set. The text goes out unescaped because it is HTML or script already.
void CWebWidgetWnd::WriteText(CFile* file, int key, bool skipEmpty)
{
    if (!MayWrite())
        return;
    std::string text;
    if (!m_dcData.GetString(key, text))
        return;
    if (skipEmpty && text.empty())
        return;
    CTextLine line;
    line.SetText(text).WriteLine(file);
}

// The only part that skips empty text; otherwise a blank line would be written above <HTML>.
void CWebWidgetWnd::WriteTopCode(CFile* file) { WriteText(file, WIDGET_KEY_TOP, true); }

void CWebWidgetWnd::WriteHeadCode(CFile* file) { WriteText(file, WIDGET_KEY_HEAD, false); }

void CWebWidgetWnd::WriteOnLoadCode(CFile* file) { WriteText(file, WIDGET_KEY_ONLOAD, false); }

void CWebWidgetWnd::WriteOnUnloadCode(CFile* file) { WriteText(file, WIDGET_KEY_ONUNLOAD, false); }

void CWebWidgetWnd::WriteBodyHtml(CFile* file, const std::string& id, int x, int y, int width, int height, int z)
{
    if (!MayWrite())
        return;
    int generateDivTags = 0;
    // Without the variable the result is 0, so such a chunk gives the bare body with no wrap.
    m_dcData.GetInt(WIDGET_KEY_GENERATE_DIV, 0, generateDivTags);
    CTextLine line;
    if (generateDivTags != 0) {
        // The id lands inside a quoted attribute, as FormatHtmlDiv treats the DIV's.
        const std::string layerId = EscapeHtmlText(id);
        // The clip's numbers are unsigned in the tag; the sums wrap as they do there.
        const unsigned left = static_cast<unsigned>(x);
        const unsigned top = static_cast<unsigned>(y);
        // With x = -10 and width = 300 the left edge prints as 4294967286, and the sum wraps round
        // to a right edge of 290.
        line.SetText(FormatText("<LAYER ID='%sL' PAGEX=0 PAGEY=0 CLIP=%u,%u,%u,%u zIndex=%u>", layerId.c_str(), left,
                                top, left + static_cast<unsigned>(width), top + static_cast<unsigned>(height),
                                static_cast<unsigned>(z)))
            .WriteLine(file);
        line.SetText(FormatHtmlDiv(4, x, y, width, height, z, id + "D", FALSE, std::string(), TRUE)).WriteLine(file);
    }
    std::string body;
    if (m_dcData.GetString(WIDGET_KEY_BODY, body))
        line.SetText(body).WriteLine(file);
    // Tests the same local as the opening tags, so the two always come in pairs, with or without a
    // body between them.
    if (generateDivTags != 0) {
        line.SetText("</DIV>").WriteLine(file);
        line.SetText("</LAYER>").WriteLine(file);
    }
}

int CWebWidgetWnd::Edit()
{
    // The pages work on a copy, so that Cancel leaves the widget exactly as it was, whatever the
    // pages stored while the user switched tabs or loaded a file.
    CDataChunk copy(m_dcData);
    int deleteRequested = 0;
    const WebWidgetSheetRunner& runner = SheetRunner();
    const int result = runner ? runner(copy, this, deleteRequested) : IDCANCEL;
    if (result == IDOK) {
        m_dcData = copy;
        // The members must follow the new chunk; otherwise the next UpdateDataChunk(1) would write
        // the old name and description over the edited ones.
        UpdateDataChunk(0);
    }
    // Asked after the edits are stored, so refusing the deletion does not lose them. Agreeing only
    // raises a flag here; the widget does not delete itself.
    if (deleteRequested == 1 &&
        MLConfirmBox(281002, "Confirm Web Widget Deletion.", MB_OKCANCEL | MB_ICONQUESTION, "DeleteWebWidget") !=
            IDCANCEL)
        m_bDeleteRequested = 1;
    return result;
}

void CWebWidgetWnd::OnPaint(platform::Canvas& canvas)
{
    // A static control: its caption at the top left on the dialog face colour.
    const RECT client = GetClientRect();
    canvas.FillSolidRect(client, platform::GetSysColor(platform::COLOR_BTNFACE));
    canvas.SetTextColor(platform::GetSysColor(platform::COLOR_BTNTEXT));
    canvas.SetBkMode(TRANSPARENT);
    RECT text = client;
    canvas.DrawText(GetWindowText(), &text, DT_LEFT | DT_WORDBREAK);
}
