// The folders that the Windows design names by system calls, one function each. Data of the
// program's own (the "Windows folder" that holds the learners' bookmark file and "KESTRIN.INI",
// the "system folder", the temporary folder) lives under $XDG_DATA_HOME/corvanta (by default
// ~/.local/share/corvanta), made on first use and readable by the user alone; the program folder
// is the folder of the running executable.
#pragma once

#include <string>

namespace platform {

// The "Windows folder": $XDG_DATA_HOME/corvanta, without a trailing separator.
std::string WindowsDirectory();

// The "system folder": $XDG_DATA_HOME/corvanta/system, without a trailing separator.
std::string SystemDirectory();

// The temporary folder: $XDG_DATA_HOME/corvanta/temp, with a trailing "/" as the system's
// temporary-path call gives it.
std::string TempDirectory();

// The full name of the running executable.
std::string ExecutablePath();

// The executable's folder with a trailing "/".
std::string ProgramDirectory();

} // namespace platform
