#pragma once
#include <string>

// coursetool html COURSE OUTDIR: the browsable HTML pages of the course, through the same
// writer as the program's preview (Ctrl+C cancels).
int ExportHtml(const std::string& course, const std::string& folder);

// coursetool scorm COURSE OUT.zip: the HTML export in a private folder, the SCORM files beside
// it, all of it packed into the archive.
int ExportScorm(const std::string& course, const std::string& archive);
// coursetool html --aicc COURSE OUTDIR: the HTML export with the AICC files of the course.
int ExportHtmlWithAicc(const std::string& course, const std::string& folder);
