// What unpacking simulation archives leaves behind for the rest of the program: the files it
// wrote (the SCORM manifest lists them) and the folders it made.
#pragma once

#include <set>
#include <string>
#include <vector>

// Full paths of the files extracted from simulation archives, in the order written.
extern std::vector<std::string> g_simulationFiles;
// Folders made or used while unpacking simulation archives.
extern std::set<std::string> g_createdFolders;
