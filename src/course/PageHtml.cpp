// The page's share of an exported web page: the layers that carry its text boxes, each text box
// written beside the page as a document of the editor kit's own format with a small style file,
// and the script call that selects a question's answer.
#include <cstdio>
#include <string>

#include "course/HostedObject.h"
#include "course/HtmlHelpers.h"
#include "course/Page.h"
#include "course/PageHtml.h"
#include "course/PageObjectTypes.h"
#include "platform/File.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"
#include "storage/TextConversions.h"
#include "storage/TextLine.h"

int g_nHtmlTextFiles = 0;

namespace {

// Empty until SetTextBoxHtmlWriter is called, and until then WritePageHtml skips each text box.
TextBoxHtmlWriter& Writer()
{
    static TextBoxHtmlWriter writer;
    return writer;
}

// The entrance effect keys of the host's chunk: a text box that waits or flies in starts
// hidden.
constexpr int32_t kEffectHiddenTime = 205001;
constexpr int32_t kEffectInDirection = 205004;

BOOL StartsHidden(CPageObjectWindow& host)
{
    CDataChunk* chunk = host.GetDataChunk();
    if (!chunk)
        return FALSE;
    // Both start values mean "shown": a time of -1 or 0 does not hide the box, while a direction
    // other than 0 does.
    int hidden = -1;
    int direction = 0;
    chunk->GetInt(kEffectHiddenTime, -1, hidden);
    chunk->GetInt(kEffectInDirection, 0, direction);
    return hidden > 0 || direction != 0 ? TRUE : FALSE;
}

} // namespace

TextBoxHtmlWriter SetTextBoxHtmlWriter(TextBoxHtmlWriter writer)
{
    // The old writer is moved out first, so the caller can put it back later.
    TextBoxHtmlWriter previous = std::move(Writer());
    Writer() = std::move(writer);
    return previous;
}

// The number put into the pattern is the host's position among all hosts of the page, not among
// its questions. With duplicate ids the first match wins. An empty host slot met before the match
// ends the search with a message.
std::string GetPageAnswerScriptCall(const CPage& page, const std::string& questionId, const std::string& answerId)
{
    for (size_t i = 0; i < page.m_hosts.size(); ++i) {
        const CPageObjectWindow* host = page.m_hosts[i].get();
        if (!host) {
            MLMessageBox(168020, "Cannot find answer to select.", MB_ICONERROR);
            return {};
        }
        if (host->GetObjectId() == questionId)
            return host->GetAnswerScriptCall(FormatText(g_strQuestionFilePattern.c_str(), static_cast<unsigned>(i)),
                                             answerId);
    }
    return {};
}

void WritePageStyleFile(const std::string& documentFile, COLORREF background)
{
    const size_t dot = documentFile.rfind('.');
    const size_t slash = documentFile.find_last_of("/\\");
    // A dot in a folder name is no extension: in "out.d/box" the dot at 3 lies before the slash at
    // 5, so nothing is written.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return;
    const bool lower = static_cast<int>(g_SettingsUseLowerCaseHtmlFileNames) != 0;
    const std::string styleFile = documentFile.substr(0, dot) + (lower ? ".sty" : ".STY");
    CFile file;
    if (!file.Open(styleFile, CFile::modeCreate | CFile::modeWrite))
        return;
    // COLORREF keeps red in its lowest byte, so the channels are taken out one by one to print as
    // RRGGBB; RGB(1, 2, 3) gives 010203.
    const std::string text = FormatText("BGCOLOR = %02X%02X%02X\n", GetRValue(background), GetGValue(background),
                                        GetBValue(background));
    file.Write(text.data(), static_cast<UINT>(text.size()));
    file.Close();
}

std::string PageTextBoxBaseName(const CPage& page)
{
    std::string base = page.m_pageGuid.Format(FALSE, FALSE, TRUE);
    MakeHtmlName(base, FALSE, FALSE, FALSE);
    return base;
}

int WritePageHtml(CPage& page, CFile* file, const std::string& prefix)
{
    CTextLine line;
    const std::string base = PageTextBoxBaseName(page);
    const int hostCount = static_cast<int>(page.m_hosts.size());
    // The index is the position in m_hosts and skipped hosts still use one up, so text boxes at 0
    // and 3 become ED0 and ED3.
    for (int i = 0; i < hostCount; ++i) {
        CPageObjectWindow* host = page.m_hosts[static_cast<size_t>(i)].get();
        if (!host || host->m_nType != PAGE_OBJECT_TEXT_BOX)
            continue;
        CHostedObject* editor = host->GetHostedObject();
        const unsigned index = static_cast<unsigned>(i);
        const std::string layer = FormatText("ED%u", index);
        const std::string documentFile = FormatText("%s%s_%u.ter", prefix.c_str(), base.c_str(), index);
        // Without the prefix, since the page refers to the file relative to its own place.
        std::string source = FormatText("%s_%u.htm", base.c_str(), index);
        ReplaceCharWithText(source, '\\', "\\\\");
        COLORREF background = RGB(255, 255, 255);
        BOOL transparent = FALSE;
        // The writer runs before any markup goes out, because the markup needs the look it
        // reports. When it fails, the box leaves no layer, no style file and no count.
        if (!editor || !Writer() || !Writer()(*editor, documentFile, &background, &transparent))
            continue;
        // Adds up over successive pages; nothing here sets it back to 0.
        ++g_nHtmlTextFiles;
        WritePageStyleFile(documentFile, background);

        // m_rect holds left, top, width and height. The box shrinks by 3 on each side, so left 20
        // and width 200 become 23 and 194; the clip then reaches 5 beyond that, from 18 to 222.
        const int left = host->m_rect[0] + 3;
        const int top = host->m_rect[1] + 3;
        const int width = host->m_rect[2] - 6;
        const int height = host->m_rect[3] - 6;
        std::string style;
        if (!transparent)
            style += FormatText("background:#%02X%02X%02X;", GetRValue(background), GetGValue(background),
                                GetBValue(background));
        if (StartsHidden(*host))
            style += "visibility:hidden;";
        style += "overflow:auto;";
        if (transparent)
            line.SetText(FormatText("<LAYER PAGEX=0 PAGEY=0 CLIP='%i,%i,%i,%i'></LAYER>", left - 5, top - 5,
                                    left + width + 5, top + height + 5));
        else
            line.SetText(FormatText("<LAYER bgcolor=#%02X%02X%02X PAGEX=0 PAGEY=0 CLIP='%i,%i,%i,%i'></LAYER>",
                                    GetRValue(background), GetGValue(background), GetBValue(background), left - 5,
                                    top - 5, left + width + 5, top + height + 5));
        line.WriteLine(file);
        // Later hosts stack above earlier ones: with two hosts the z-indexes are 702 and 703.
        line.SetText(FormatHtmlDiv(0, left, top, width, height, 700 + hostCount + i, layer, FALSE, style, FALSE))
            .WriteLine(file);
        line.SetText("<font face='Arial' POINT-SIZE='12pt' CLASS='F12'>").WriteLine(file);
        line.SetText(FormatText("   <KESTRIN_EDITOR SRC='%s'></KESTRIN_EDITOR>", source.c_str())).WriteLine(file);
        line.SetText("</FONT>").WriteLine(file);
        file->Write("\r\n", 2);
        line.SetText(" </DIV>").WriteLine(file);
        line.SetText("").WriteLine(file);
    }
    return 1;
}
