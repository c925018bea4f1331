#pragma once
#include <string>

// coursetool export COURSE OUT.zip: the content package.
int ExportPackage(const std::string& course, const std::string& archive);
// coursetool cv COURSE OUT.xml: the cv document.
int ExportCv(const std::string& course, const std::string& out);
// coursetool rewrite COURSE NEW.aqc [MEDIAFOLDER]: a new course file written from the model.
int RewriteCourse(const std::string& course, const std::string& out, const std::string& mediaFolder);
