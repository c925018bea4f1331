// Which program the desktop gives a kind of file to (its shared MIME database and the user's
// choices in mimeapps.list), for the commands that start such a program without a file, and
// which files it would run rather than show.
#pragma once

#include <string>

namespace platform {

// The program of the desktop's default application for a content type ("audio/x-wav"), as a
// program name or path for Launcher::StartProgram; "" when the desktop has none.
std::string DefaultProgramForContentType(const std::string& contentType);

// Whether the desktop takes the file for something to run: its content type, as GIO guesses it
// from the name and the first bytes, or from the bytes alone, is a launcher entry, a script or
// an executable of any system. False for a file that cannot be read.
bool DesktopSeesRunnableContent(const std::string& file);

} // namespace platform
