#pragma once
// The browsable HTML export of a course, without any window: the support files copied from
// the HTML resource folder, one UTF-8 page per visible page (each object written by its own
// HTML writer, pictures copied out, text boxes converted and put in place), the table of
// contents page and "Indexp.htm", which opens the first page beside it. The view's preview
// commands and `coursetool html` run it; SCORM packages its output. A course whose pages,
// pictures or web files cannot be read whole fails the export after a message, as the content
// package refuses it.

#include <functional>
#include <string>
#include <vector>

// Each page is written under its ExportPageName.
#include "course/CourseOutputs.h"
#include "course/HtmlSupport.h"
#include "export/ExportContext.h"
#include "objects/text/TextToHtml.h"

class CCourseSettings;
class CNavObjArray;
class CPmtFile;

struct CourseHtmlOptions {
    // Where "Resources.htm" and the support files are; "" = HtmlResourceFolder().
    std::string resourceFolder;
    // Copy the fixed support files from the resource folder into the output folder.
    bool copySupportFiles = true;
    // Messages; none: they are dropped.
    std::function<void(const std::string&)> report;
    // Steps and the cancel request (none: the export runs to its end).
    IExportProgress* progress = nullptr;
    // Turns the text-box documents the pages left in the given folder into HTML (the program runs
    // its "Converting Text to HTML..." dialog here); none: they are converted on this thread, with
    // the progress's cancel request looked at between files. The folder is the export's own work
    // folder, made for this export inside the output folder and removed with all it holds at the
    // end, so that no file of the user's is ever converted or removed.
    std::function<TextToHtmlResult(const std::string& folder)> convertTextFiles;
};

struct CourseHtmlResult {
    // 0 done, 512 cancelled, another value: failed (the message went to report).
    int status = 0;
    // The file (no folder) that opens the course: "Indexp.htm".
    std::string mainPage;
    // The file of the first visible page.
    std::string firstPage;
    // Full paths of every file written or copied, in order.
    std::vector<std::string> files;
};

constexpr int kHtmlExportCancelled = 512;
constexpr int kHtmlExportFailed = 1;

CourseHtmlResult ExportCourseHtml(const std::string& coursePath, const std::string& folder,
                                  const CourseHtmlOptions& options);
// The same over an open course container.
CourseHtmlResult ExportCourseHtml(CPmtFile* container, const std::string& coursePath, const std::string& folder,
                                  const CourseHtmlOptions& options);
