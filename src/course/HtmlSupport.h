#pragma once
// The HTML resource folder and the support files an exported course needs beside its pages
// (scripts, style sheet, pictures, applet stand-ins, tracking pages), copied from that folder.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/WinTypes.h"

// The HTML resource folder: the setting "ResourceDirectory" when it names a folder holding
// "Resources.htm", else "<program folder>/Resources" when that holds it, else the folder the
// build made.
std::string HtmlResourceFolder();

// A course names its own user-functions file by a full path, and a course can come from anyone:
// only a web page or a script (.htm, .html, .asp, .cgi, .js) is taken from the disk into a folder
// that gets published, never a key or a settings file a hostile course points at.
bool IsUserFunctionsFileName(const std::string& path);

// The message for a course's own user-functions file that is not taken, or "" when it is (or
// when the course names none).
std::string RefusedUserFunctionsMessage(const std::string& userFunctionsFile, int userFunctionsSource);

// The support files of an exported course, in the order they are copied: the user-functions
// entry first ("userfunctions.htm", the course's own file when it is a web page or a script, or
// none), the seven AICC pages only
// with the AICC page switch on. Each entry is (source path, file name in the output folder);
// the source is the resource folder's file but for a course's own user-functions file.
std::vector<std::pair<std::string, std::string>> HtmlSupportFiles(const std::string& resourceFolder,
                                                                  const std::string& userFunctionsFile,
                                                                  int userFunctionsSource, int aiccPages);

// Copies the support files into the folder; FALSE after the first missing or failed file
// ("Error: %s does not exist.\nOperation Aborted."), the files copied so far kept.
BOOL CopyHtmlSupportFiles(const std::vector<std::pair<std::string, std::string>>& list, const std::string& folder,
                          std::vector<std::string>& written, const std::function<void(const std::string&)>& report);

