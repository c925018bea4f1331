// Which program the desktop gives a kind of file to (its shared MIME database and the user's
// choices in mimeapps.list), for the commands that start such a program without a file.
#pragma once

#include <string>

namespace platform {

// The program of the desktop's default application for a content type ("audio/x-wav"), as a
// program name or path for Launcher::StartProgram; "" when the desktop has none.
std::string DefaultProgramForContentType(const std::string& contentType);

} // namespace platform
