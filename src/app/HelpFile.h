// The program's help file: a document beside the executable, named after it with the
// extension ".html", opened with the desktop's opener. The contents and the finder requests of
// the Windows help engine both open it at its start.
#pragma once

#include <string>

#include "platform/WinTypes.h"

constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_FINDER = 0x000B;

// The help file's path (it need not exist).
std::string GetHelpFilePath();
// Makes another file the help file and returns the previous setting; an empty path returns to
// the file beside the executable.
std::string SetHelpFilePath(const std::string& path);
bool HelpFileExists();

// Opens the help file for a help request (HELP_CONTENTS, HELP_FINDER). A missing file or an
// opener that does not start is reported; FALSE then.
BOOL OpenHelpFile(UINT command);

// Opens the help file at a control's context id (template id x 10000 + control id): the
// document's anchor "context-N". Reported like OpenHelpFile; FALSE then.
BOOL OpenHelpFileAt(DWORD contextId);
