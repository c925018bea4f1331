// The page's share of an exported web page: the layers that carry its text boxes, each text box
// written beside the page as a document of the editor kit's own format with a small style file,
// and the script call that selects a question's answer.
#include <cstdio>
#include <string>

#include "course/HostedObject.h"
#include "course/HtmlHelpers.h"
#include "course/Page.h"
#include "course/PageObjectTypes.h"
#include "platform/File.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"
#include "storage/TextConversions.h"
#include "storage/TextLine.h"

int g_nHtmlTextFiles = 0;

std::string CPage::GetAnswerScriptCall(const std::string& questionId, const std::string& answerId) const
{
    for (size_t i = 0; i < m_hosts.size(); ++i) {
        const CPageObjectWindow* host = m_hosts[i].get();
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

void CPage::WriteStyleFile(const std::string& documentFile, COLORREF background)
{
    const size_t dot = documentFile.rfind('.');
    const size_t slash = documentFile.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return;
    const bool lower = static_cast<int>(g_SettingsUseLowerCaseHtmlFileNames) != 0;
    const std::string styleFile = documentFile.substr(0, dot) + (lower ? ".sty" : ".STY");
    CFile file;
    if (!file.Open(styleFile, CFile::modeCreate | CFile::modeWrite))
        return;
    const std::string text = FormatText("BGCOLOR = %02X%02X%02X\n", GetRValue(background), GetGValue(background),
                                        GetBValue(background));
    file.Write(text.data(), static_cast<UINT>(text.size()));
    file.Close();
}

std::string CPage::GetTextBoxBaseName() const
{
    std::string base = m_pageGuid.Format(FALSE, FALSE, TRUE);
    MakeHtmlName(base, FALSE, FALSE, FALSE);
    return base;
}

int CPage::WriteHtml(CFile* file, const std::string& prefix)
{
    CTextLine line;
    const std::string base = GetTextBoxBaseName();
    const int hostCount = static_cast<int>(m_hosts.size());
    for (int i = 0; i < hostCount; ++i) {
        CPageObjectWindow* host = m_hosts[static_cast<size_t>(i)].get();
        if (!host || host->m_nType != PAGE_OBJECT_TEXT_BOX)
            continue;
        CHostedObject* editor = host->GetHostedObject();
        COLORREF background = RGB(255, 255, 255);
        BOOL transparent = FALSE;
        if (!editor || !editor->GetTextBoxLook(&background, &transparent))
            continue;
        const unsigned index = static_cast<unsigned>(i);
        const std::string layer = FormatText("ED%u", index);
        const std::string documentFile = FormatText("%s%s_%u.ter", prefix.c_str(), base.c_str(), index);
        std::string source = FormatText("%s_%u.htm", base.c_str(), index);
        ReplaceCharWithText(source, '\\', "\\\\");
        editor->SaveDocumentFile(documentFile);
        ++g_nHtmlTextFiles;
        WriteStyleFile(documentFile, background);

        const int left = host->m_rect[0] + 3;
        const int top = host->m_rect[1] + 3;
        const int width = host->m_rect[2] - 6;
        const int height = host->m_rect[3] - 6;
        std::string style;
        if (!transparent)
            style += FormatText("background:#%02X%02X%02X;", GetRValue(background), GetGValue(background),
                                GetBValue(background));
        if (host->GetEffect().StartsHidden())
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
