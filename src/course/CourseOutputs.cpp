// The course described in outside forms: the media list, the course-template text, and the
// pieces of an HTML export (the table-of-contents page with its folder tree, the XML page list,
// the script that draws a test's questions at random).
#include <algorithm>
#include <cctype>
#include <string>

#include "course/BookQuestionList.h"
#include "course/HtmlTemplate.h"
#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "platform/File.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/TextConversions.h"
#include "storage/TextLine.h"

namespace {

void Put(CTextLine& line, CFile* file, const std::string& text)
{
    line.SetText(text).WriteLine(file);
}

bool IsPlainHtmlName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos || name[0] == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// XML element content: the markup characters as entities, so that no caption can open or
// close an element of the list.
std::string XmlText(const std::string& text)
{
    return EscapeHtmlText(text);
}

} // namespace

std::string CNavObjBase::GetExportPageName(int i) const
{
    std::string name = GetPageHtmlName(i);
    if (IsPlainHtmlName(name))
        return name;
    name = GetPageFileName(i);
    if (name.size() > 2)
        name = name.substr(0, name.size() - 2) + "htm";
    return name;
}

void CNavObjArray::WriteTocHtmlPage(CFile* file, const std::string& title)
{
    CTextLine line;
    Put(line, file, "<html>");
    Put(line, file, "  <head>");
    Put(line, file, "  <TITLE>Table of Contents</TITLE>");
    WriteNoCacheHead(file, FALSE);
    Put(line, file, "<STYLE>BODY { background:white;color:black;font-family:Arial;};</STYLE>");
    WriteScriptBegin(file);
    WriteTocHeadExtras(file);
    for (const char* text : {"   function showIt(page)", "   { if(opener)", "     { self.opener.showPage(page);",
                             "       self.close();", "     }", "     else", "     { parent.showPage(page); };",
                             "   };", ""})
        Put(line, file, text);
    Put(line, file, FormatText("   foldersTree = gFld(\"%s\", \"\");", EscapeScriptText(title).c_str()));
    for (int i = 0; i < GetSize(); ++i) {
        CNavObjBase* book = GetBook(i);
        if (!book)
            break;
        const std::string variable = FormatText("B%u", static_cast<unsigned>(i));
        Put(line, file, FormatText("%s = insFld(foldersTree, gFld(\"%s\", \"\"))", variable.c_str(),
                                   EscapeScriptText(book->GetName()).c_str()));
        book->WriteTocScript(file, variable);
    }
    for (const char* text : {"     initializeDocument();", "      ", "    if(currentPageNode != null)",
                             "     { clickOnNode(currentChapterNode.id);", "       clickOnNode(currentPageNode.id);",
                             "     };"})
        Put(line, file, text);
    WriteScriptEnd(file);
    Put(line, file, "  </head>");
    Put(line, file, "  <body bgcolor=white>");
    Put(line, file, "  </body>");
    WriteNoCacheHead(file, TRUE);
    Put(line, file, "</html>");
}

void CNavObjArray::WriteTocHeadExtras(CFile* file)
{
    // The folder tree's functions, from the template when it is loaded.
    CHtmlTemplate& html = HtmlTemplate();
    if (!html.IsLoaded())
        return;
    const std::string tree = html.GetSection("TocTree");
    file->Write(tree.data(), static_cast<UINT>(tree.size()));
}

void CNavObjBase::WriteTocScript(CFile* file, const std::string& variable)
{
    CTextLine line;
    unsigned chapter = 0;
    for (int i = 0; i < GetPageCount(); ++i) {
        const std::string pageCaption = EscapeScriptText(GetPageCaption(i));
        const std::string chapterCaption = EscapeScriptText(GetChapterCaption(i));
        if (IsChapterStart(i)) {
            ++chapter;
            Put(line, file, FormatText("  %sC%u = insFld(%s, gFld(\"%s\", \"\"))", variable.c_str(), chapter,
                                       variable.c_str(), chapterCaption.c_str()));
        }
        if (!IsHidden(i))
            Put(line, file, FormatText("    insDoc(%sC%u, gLnk(3, \"%s\", \"javascript:showIt(\\\"%s\\\");\"));",
                                       variable.c_str(), chapter, pageCaption.c_str(),
                                       GetExportPageName(i).c_str()));
    }
}

void CNavObjArray::WritePageListXml(CFile* file)
{
    CTextLine line;
    Put(line, file, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    Put(line, file, "<Course>");
    for (int i = 0; i < GetSize(); ++i) {
        CNavObjBase* book = GetBook(i);
        if (!book)
            break;
        book->WritePageListXml(file, i);
    }
    Put(line, file, "</Course>");
}

void CNavObjBase::WritePageListXml(CFile* file, int bookIndex)
{
    CTextLine line;
    for (int p = 0; p < GetPageCount(); ++p) {
        Put(line, file, FormatText("\t<Page ID=\"B%iP%i\" NAME=\"B%iP%i\">", bookIndex, p, bookIndex, p));
        Put(line, file, "\t\t<BookName>" + XmlText(GetName()) + "</BookName>");
        Put(line, file, "\t\t<ChapterName>" + XmlText(GetChapterCaption(p)) + "</ChapterName>");
        Put(line, file, "\t\t<PageName>" + XmlText(GetPageCaption(p)) + "</PageName>");
        Put(line, file, "\t\t<Url>" + XmlText(GetExportPageName(p)) + "</Url>");
        Put(line, file, FormatText("\t\t<Hidden>%i</Hidden>", IsHidden(p)));
        Put(line, file, FormatText("\t\t<Chapter>%i</Chapter>", IsChapterStart(p)));
        Put(line, file, "\t</Page>");
    }
}
