#include "app/HtmlPreview.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/KestrinDoc.h"
#include "app/KestrinView.h"
#include "course/CourseSettings.h"
#include "course/Edition.h"
#include "course/HtmlSupport.h"
#include "course/HtmlTemplate.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/PageHtml.h"
#include "app/AppCommands.h"
#include "platform/File.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/ProgramSettings.h"
#include "storage/ShellExecute.h"
#include "storage/TextLine.h"

namespace fs = std::filesystem;

namespace {

HtmlPreviewWriter& Writer()
{
    static HtmlPreviewWriter writer;
    return writer;
}

std::string WithoutTrailingSeparator(std::string folder)
{
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

bool FolderExists(const std::string& folder)
{
    std::error_code error;
    return fs::is_directory(folder, error);
}

void LoadTemplate()
{
    HtmlTemplate().Load((fs::path(HtmlResourceFolder()) / "Resources.htm").string());
}

} // namespace

HtmlPreviewWriter SetHtmlPreviewWriter(HtmlPreviewWriter writer)
{
    HtmlPreviewWriter previous = std::move(Writer());
    Writer() = std::move(writer);
    return previous;
}

namespace html_preview {

BOOL IsEnabled(CKestrinView& view)
{
    return view.GetCurrentPage() != nullptr && kEditionFlag ? TRUE : FALSE;
}

BOOL OnHtmlCmdMsg(CKestrinView& view, UINT id, CCmdUI* ui)
{
    if (id != ID_PREVIEW_PAGE_HTML && id != ID_EXPORT_BOOK_HTML && id != ID_PREVIEW_COURSE_HTML)
        return FALSE;
    if (ui) {
        ui->Enable(IsEnabled(view));
        return TRUE;
    }
    if (id == ID_PREVIEW_PAGE_HTML)
        OnPreviewPageHtml(view);
    else if (id == ID_PREVIEW_COURSE_HTML)
        OnPreviewCourseHtml(view);
    else
        OnExportBookHtml(view);
    return TRUE;
}

std::string HtmlCourseName(CKestrinView& view)
{
    std::string name = view.GetDocument() ? view.GetDocument()->GetDisplayName() : std::string("Untitled");
    MakeHtmlName(name, FALSE, FALSE, FALSE);
    return name;
}

BOOL CopyHtmlSupportFiles(CKestrinView& view, const std::string& folder)
{
    const std::string target = WithoutTrailingSeparator(folder);
    if (!FolderExists(target)) {
        if (MLMessageBoxF(73063, MB_OKCANCEL | MB_ICONEXCLAMATION, "Html Preview Directory\n%s\ndoes not exist.  Create it?",
                          QuoteDiskName(target).c_str()) == IDCANCEL)
            return FALSE;
        std::error_code error;
        fs::create_directory(target, error);
    }
    const CCourseSettings& settings = view.m_courseSettings;
    const std::string refused = RefusedUserFunctionsMessage(settings.m_strUserFunctions, settings.m_nUserFunctionsSrc);
    if (!refused.empty())
        MLMessageBox(0, refused, MB_ICONEXCLAMATION);
    const auto list = HtmlSupportFiles(HtmlResourceFolder(), settings.m_strUserFunctions, settings.m_nUserFunctionsSrc, 1);
    std::vector<std::string> written;
    return ::CopyHtmlSupportFiles(list, target, written, [](const std::string& message) {
        MLMessageBox(0, message, MB_ICONERROR);
    });
}

BOOL WriteMetaTagsFile(CKestrinView& view, const std::string& folder)
{
    if (view.m_courseSettings.m_astrMetaTags.empty())
        return FALSE;
    CFile file;
    if (!file.Open((fs::path(WithoutTrailingSeparator(folder)) / "MetaTags.txt").string(),
                   CFile::modeCreate | CFile::modeReadWrite))
        return FALSE;
    view.m_courseSettings.WriteHtmlMetaTags(&file);
    // Every write goes through the file: one the disk did not take is kept as its error.
    const bool written = file.LastError() == 0;
    file.Close();
    return written ? TRUE : FALSE;
}

void WriteDocumentInfoPage(CKestrinView& view, const std::string& folder)
{
    // The page is a file beside the course: named with the course file's own bytes.
    std::string title = view.GetDocument() ? view.GetDocument()->GetPathName() : std::string();
    title = title.empty() ? std::string("Untitled") : GetFileTitleOnly(title);
    CFile file;
    if (!file.Open((fs::path(WithoutTrailingSeparator(folder)) / (title + "_DOCINFO.htm")).string(),
                   CFile::modeCreate | CFile::modeReadWrite))
        return;
    const CCourseSettings& s = view.m_courseSettings;
    CTextLine line;
    const auto put = [&](const std::string& text) { line.SetText(text).WriteLine(&file); };
    const char* label = "          <TR> <TD style='FONT-FAMILY: Arial, Helvetica, Sans Serif; FONT-SIZE: 8pt'>&nbsp;&nbsp;&nbsp;%s: </TD></TR>";
    const char* field = "          <TR> <TD> <CENTER><INPUT name='%s' style='FONT-SIZE: 8pt; HEIGHT: 18px; WIDTH: 280px' "
                        "type=text value='%s' READONLY></CENTER></TD></TR>";
    put("<HTML>");
    put("  <TITLE>");
    put("    Document Information");
    std::string spaces;
    for (int i = 0; i < 70; ++i)
        spaces += "&nbsp";
    put(spaces);
    put("  </TITLE>");
    put("<BODY>");
    put("<CENTER>");
    put("  <TABLE border=0>");
    put("    <TBODY> <TR> <TD> <CENTER> <TABLE bgColor=#c0c0c0 border=1 borderColor=#FFFFFF cellPadding=0 "
        "cellSpacing=0 width=300>");
    put("      <TBODY> <TR> <TD> <TABLE border=0 cellPadding=0 width=298>");
    put("        <TBODY>");
    put("          <TR> <TD noWrap style='FONT-FAMILY: Arial, Helvetica, Sans Serif; FONT-SIZE: 8pt'>"
        "&nbsp;&nbsp;&nbsp;Title: </TD></TR>");
    put(FormatText(field, "TITLE", EscapeHtmlText(s.m_strAuthorTitle).c_str()));
    const struct {
        const char* caption;
        const char* name;
        const std::string& value;
    } rows[] = {{"Subject", "SUBJECT", s.m_strAuthorSubject},    {"Author", "AUTHOR", s.m_strAuthorName},
                {"Manager", "MANAGER", s.m_strAuthorManager},    {"Company", "COMPANY", s.m_strAuthorCompany},
                {"Category", "CATEGORY", s.m_strAuthorCategory}};
    for (const auto& row : rows) {
        put(FormatText(label, row.caption));
        put(FormatText(field, row.name, EscapeHtmlText(row.value).c_str()));
    }
    put(FormatText(label, "Comments"));
    put(FormatText("          <TR> <TD> <CENTER><TEXTAREA name='SUMMARY' WRAP='soft' style='FONT-SIZE: 8pt; HEIGHT: 72px; "
                   "WIDTH: 280px' ROWS=4 READONLY>%s</TEXTAREA></CENTER></TD></TR>",
                   EscapeHtmlText(s.m_strAuthorComments).c_str()));
    put("</TBODY> </TABLE> </TD> </TR> </TBODY> </TABLE> </CENTER> </TD> </TR> </TBODY> </TABLE>");
    put("  </FORM> </CENTER>");
    put("</BODY>");
    put("</HTML>");
    file.Close();
}

void LaunchWebPostWizard(CKestrinView&, const std::string&)
{
    // The web publishing wizard is a system component this platform does not have.
    MLMessageBox(73080, "Microsoft Web Post Wizard has not\nbeen installed on this computer.\nOperation Aborted.",
                 MB_ICONERROR);
}

std::string GetAnswerScriptCall(CKestrinView& view, const std::string& questionId, const std::string& answerId)
{
    CPage* page = view.GetCurrentPage();
    return page ? GetPageAnswerScriptCall(*page, questionId, answerId) : std::string();
}

void OnPreviewPageHtml(CKestrinView& view)
{
    LoadTemplate();
    CPage* page = view.GetCurrentPage();
    if (page)
        page->Save(0);
    g_nHtmlTextFiles = 0;
    const std::string folder = WithoutTrailingSeparator(g_SettingsHtmlPreviewDirectory.GetValue());
    if (!FolderExists(folder)) {
        const int answer = MLMessageBoxF(73092, MB_YESNOCANCEL | MB_ICONQUESTION,
                                         "Directory %s does not exist.\nDo you want to create it?",
                                         QuoteDiskName(folder).c_str());
        if (answer == IDCANCEL)
            return;
        if (answer == IDNO) {
            MLMessageBox(0, "Process aborted.", MB_ICONERROR);
            return;
        }
        std::error_code error;
        fs::create_directory(folder, error);
    }
    if (!CopyHtmlSupportFiles(view, folder))
        return;
    std::string current;
    std::string mainPage;
    if (Writer() && Writer()(view, folder, &current, &mainPage) != 0)
        return;
    WriteMetaTagsFile(view, folder);
    // The first page of the course opens beside its table of contents, or the current page by
    // itself when the support switch says so.
    std::string target = (fs::path(folder) / (mainPage.empty() ? current : mainPage)).string();
    if (static_cast<int>(g_TechSupportSkipHtmlPreviewPage) == 1 && !current.empty())
        target = (fs::path(folder) / current).string();
    if (MLConfirmBox(73068, "Do you want to view the first html page now?       ", MB_YESNO | MB_ICONQUESTION,
                     "HTMLPAGE") == IDYES &&
        !target.empty())
        ShellExecuteFile(target.c_str(), SW_SHOWNORMAL);
}

void OnPreviewCourseHtml(CKestrinView& view)
{
    LoadTemplate();
    const std::string folder = WithoutTrailingSeparator(g_SettingsHtmlPreviewDirectory.GetValue());
    if (!CopyHtmlSupportFiles(view, folder))
        return;
    std::string current;
    std::string mainPage;
    if (Writer())
        Writer()(view, folder, &current, &mainPage);
}

void OnExportBookHtml(CKestrinView&)
{
}

} // namespace html_preview
