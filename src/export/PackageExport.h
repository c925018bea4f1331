#pragma once
// The content package export without any window: the course read into the export model, then
// content.xml, the media, media.xml, the containers, externalcontent.xml and manifest.mf
// stored in one zip archive. The package dialog runs it on a worker thread; coursetool runs it
// on its own thread. Either way the archive appears only when the export is complete.

#include "export/ExportContext.h"

#include <cstddef>
#include <functional>
#include <string>

class CPmtFile;

struct PackageExportOptions {
    // 1: one course holding the books; any other value: one course per book.
    int mappingType = 1;
    // 1: text boxes and texts go into the package as HTML; 0: as plain paragraphs.
    int textAsHtml = 1;
    // Where messages go; none: they are dropped.
    std::function<void(const std::string&)> report;
    // Progress steps and the cancel request (none: the export runs to its end).
    IExportProgress* progress = nullptr;
    // The largest content.xml the package takes. The document is built in memory, and a
    // damaged test that names one book a thousand times writes its questions a thousand
    // times over: such a course is refused with a message instead of filling the memory.
    size_t maxXmlBytes = size_t{256} << 20;
};

// The options the program's settings give ("TessalineMappingType",
// "TessalineRemoveHTMLFormatting").
PackageExportOptions PackageOptionsFromSettings();

// The archive an export into a folder writes: the folder joined with the course title and
// ".zip" (the course file's name without folder and extension).
std::string PackageArchivePath(const std::string& folder, const std::string& courseFile);

// Exports the open course into the archive at archivePath. 0 after a finished package, 512
// when cancelled (no message), another status after a failure whose message went to report.
// On any failure no archive is left and an older file at archivePath is untouched.
int ExportContentPackage(CPmtFile* course, const std::string& archivePath,
                         const PackageExportOptions& options);
