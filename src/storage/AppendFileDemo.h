// What the "AppendFileDemo" developer dialog reads from the files appended to an executable:
// one file's bytes from an offset to its end, as text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/WinTypes.h"

class CAFileReader;

// The text area shows at most this many bytes; a course appended whole would freeze it.
constexpr size_t kAppendFileDemoShownBytes = 64 * 1024;

struct AppendFileDemoRead {
    UINT message = 0;   // 0, or 249003 "Cannot seek to that position", 249002 "Cannot read file."
    int64_t size = 0;   // the appended file's size
    std::string text;   // the bytes from the offset on, NUL bytes shown as blanks
};

// Opens the appended file, seeks to the offset and reads to its end (up to the limit above).
AppendFileDemoRead ReadAppendedFileFrom(CAFileReader& reader, const std::string& name, int64_t offset);
