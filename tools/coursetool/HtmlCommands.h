#pragma once
#include <string>

// coursetool html COURSE OUTDIR: the browsable HTML pages of the course, through the same
// writer as the program's preview (Ctrl+C cancels).
int ExportHtml(const std::string& course, const std::string& folder);
