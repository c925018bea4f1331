#pragma once
// The view's HTML preview and export commands ("Preview Page in Html" F6, "Preview Course in
// Html" F5, and the book export 34047) with their operations: the support files copied from the
// HTML resource folder, the meta-tag file, the document-information page, the web publishing
// wizard's launcher and the answer-script forwarder. Like the other authoring commands they
// run only with the edition flag set. The pages themselves are written by the HTML export of
// the layers above the shell, which the program installs as the preview service.

#include <functional>
#include <string>

#include "platform/WinTypes.h"

class CCmdUI;
class CKestrinView;

constexpr UINT ID_PREVIEW_PAGE_HTML = 34044;
constexpr UINT ID_EXPORT_BOOK_HTML = 34047;
constexpr UINT ID_PREVIEW_COURSE_HTML = 34048;

// Writes the open course's pages into the folder (the support files are there already):
// 0 when done, with the file name of the view's current page and the page that opens the
// course ("Indexp.htm"); another value after a message.
using HtmlPreviewWriter =
    std::function<int(CKestrinView& view, const std::string& folder, std::string* currentPage, std::string* mainPage)>;
// Installs the writer; returns the one installed before. Without one the preview writes no page.
HtmlPreviewWriter SetHtmlPreviewWriter(HtmlPreviewWriter writer);

namespace html_preview {

// The three commands' update handlers and handlers; TRUE when the id is one of them.
BOOL OnHtmlCmdMsg(CKestrinView& view, UINT id, CCmdUI* ui);
// Enabled when a page is shown and the edition flag is set.
BOOL IsEnabled(CKestrinView& view);
void OnPreviewPageHtml(CKestrinView& view);
void OnPreviewCourseHtml(CKestrinView& view);
void OnExportBookHtml(CKestrinView& view);

// Copies the support files into the folder, asking first to create it when missing; TRUE when
// every file was copied.
BOOL CopyHtmlSupportFiles(CKestrinView& view, const std::string& folder);
// "MetaTags.txt" of the course's meta tags; FALSE when the course has none or it can't be made.
BOOL WriteMetaTagsFile(CKestrinView& view, const std::string& folder);
// "<folder>/<title>_DOCINFO.htm" with the course's seven author texts (escaped as HTML).
void WriteDocumentInfoPage(CKestrinView& view, const std::string& folder);
// The system's web publishing wizard on the folder; here always the message that it is not
// installed (73080).
void LaunchWebPostWizard(CKestrinView& view, const std::string& folder);
// The current page's script call that selects the answer; "" without a page.
std::string GetAnswerScriptCall(CKestrinView& view, const std::string& questionId, const std::string& answerId);
// The course's HTML base name: the document's display name through MakeHtmlName.
std::string HtmlCourseName(CKestrinView& view);

} // namespace html_preview
