// Whole internal files of the open course container, as the login files and the test
// configurations are read and written: only the container's own file of that name, never a
// disk file of the same name.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CPmtFile;

// The file's bytes; FALSE when the container has no such file.
BOOL ReadWholeInternalFile(CPmtFile* container, const std::string& name, std::string& bytes);
// Creates or replaces the file with the bytes; FALSE when there is no container, it was opened
// for reading only, or the file cannot be written.
BOOL WriteWholeInternalFile(CPmtFile* container, const std::string& name, const std::string& bytes);
// The lines of a text: each ends at a line feed or a NUL byte, carriage returns at its end are
// dropped; a last line without a line feed counts too.
void SplitTextLines(const std::string& text, std::vector<std::string>& lines);
