// The three files that make a folder of exported course pages a SCORM content package: the
// manifest "imsmanifest.xml", the course description "course.xml" and the launch page
// "scolaunch.htm", each made from the template of its name in the resource folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The files the simulation import extracted from simulation archives (full paths); the SCORM
// manifest lists them beside the exported pages.
extern std::vector<std::string> g_simulationFiles;

// Writes the three files into the output folder from the templates in the resource folder.
// The three paths are appended to files first; the manifest lists every entry of files (by its
// path below the output folder, else by file name) and then every simulation file below the output folder (by its path there). Course text
// is escaped where it lands. Stops at the first file that cannot be opened or written, with its
// message through report; false then.
bool ExportScormPackage(const std::string& courseTitle, const std::string& outputFolder, const std::string& mainPage,
                        std::vector<std::string>& files, const std::string& resourceFolder,
                        const std::function<void(const std::string&)>& report = {});
