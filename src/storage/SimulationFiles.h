// The folders that unpacking simulation archives made or used (the files it wrote are listed in
// g_simulationFiles, course/ScormPackage.h, for the SCORM manifest).
#pragma once

#include <set>
#include <string>

extern std::set<std::string> g_createdFolders;
