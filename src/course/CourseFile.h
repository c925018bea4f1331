// Reading the course model's internal files whole: a book file or the book list is read into
// memory in one piece, with the file closed before any of it is parsed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CAppFile;
class CPmtFile;

// Cut: the course file ends inside the internal file; what could not be read is zeros.
enum class InternalFileRead { Ok, CannotOpen, NoStatus, Cut };

// Opens an internal file of the container (never the disk file of the same name).
BOOL OpenInternalFile(CAppFile& file, CPmtFile* container, const std::string& name, UINT openFlags);
// Reads an internal file whole, followed by padding zero bytes that end any walk over it.
InternalFileRead ReadInternalFile(CPmtFile* container, const std::string& name, UINT openFlags,
                                  std::vector<uint8_t>& data, size_t padding = 0);
