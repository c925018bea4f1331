// The one way the program opens anything outside itself: a document with the program the
// desktop associates with it, a program with its arguments, or a web, FTP or mail address.
// Also the folder chooser with the free space of the selection, and the media file chooser.
#pragma once

#include <string>
#include <vector>

#include "platform/Choosers.h"
#include "platform/WinTypes.h"

// Opens a document, program or address. Results of 32 and more mean success; below 32 the
// failure was reported to the user (message 148006). A program is started only after the user
// agreed to it. showMode (1 maximised, 2 minimised, else normal) is the opened window's
// business here.
UINT ShellExecuteFile(const char* command, int showMode);

// The parts a command is opened as: the program or document, and the argument text.
struct ShellCommand {
    std::string file;
    std::string arguments;
};
// Splits a command at its first ".COM " or, without one, ".EXE " (any letter case): the program
// and the text after the blank.
ShellCommand SplitShellCommand(const std::string& command);
// The argument text as an array: blanks separate, double quotes group.
std::vector<std::string> SplitArgumentText(const std::string& text);

// The system folder chooser titled "Choose Directory"; TRUE with the chosen folder in path.
BOOL BrowseForFolder(void* owner, std::string& path);
// The callback of the folder choosers: preselects the folder given as data (const char*) and
// shows the selection's free space in the status line.
int BrowseFolderCallback(platform::FolderChooserControl* chooser, UINT message, LPARAM value, LPARAM data);
// The status line of a selected folder: "%s  (free space - %I64u MB)", or the bare path when
// its free space cannot be read.
std::string MakeFolderStatusText(const std::string& path);

// The media file chooser for kind 1 pictures, 2 sounds, 3 videos, 4 programs, 5 documents,
// 6 wave sounds: IDOK with the chosen file, or with the empty path and *noFile 1 when the user
// chose no file; IDCANCEL otherwise.
int BrowseForMediaFile(int kind, std::string& path, int* noFile, int* filterIndex, void* parent);
