// Test support: a copy of an executable carrying files, so tests can open a course carried by
// the program itself.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/File.h"
#include "storage/ExeHeader.h"

namespace corvanta::testing {

struct AppendedFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Copies the executable and appends the files to the copy through the appended-file writer;
// false when the copy has no section or no room for them.
inline bool MakeExecutableCarrying(const std::string& executable, const std::string& copy,
                                   const std::vector<AppendedFile>& files)
{
    std::error_code ec;
    std::filesystem::copy_file(executable, copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        return false;
    CExeHeader writer;
    if (writer.Load(copy) != CExeHeader::kOk)
        return false;
    for (const AppendedFile& file : files) {
        CMemFile bytes(file.bytes);
        if (writer.AddAFileData(file.name, bytes) != CExeHeader::kOk)
            return false;
    }
    return true;
}

} // namespace corvanta::testing
