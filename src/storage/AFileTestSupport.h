// Test support: appends files to a copy of an executable and records them in its ".afile3"
// section, the way the appended-file writer does, so tests can open a course carried by the
// program itself.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/File.h"
#include "storage/AFileReader.h"

namespace corvanta::testing {

struct AppendedFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Copies the executable and appends the files to the copy; false when the copy has no section
// or no room for them.
inline bool MakeExecutableCarrying(const std::string& executable, const std::string& copy,
                                   const std::vector<AppendedFile>& files)
{
    std::error_code ec;
    std::filesystem::copy_file(executable, copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        return false;
    CFile file;
    ElfSectionPlace place;
    if (!file.Open(copy, CFile::modeReadWrite) || !FindElfSection(file, afile_section::kName, place) ||
        place.size < afile_section::kHeaderSize + afile_section::kEntrySize * files.size())
        return false;
    std::vector<uint8_t> section(static_cast<size_t>(place.size), 0);
    std::memcpy(section.data(), "FILLED", 6);
    platform::WriteLittleEndian32(section.data() + 8, static_cast<uint32_t>(files.size()));
    uint64_t end = file.GetLength();
    for (size_t i = 0; i < files.size(); ++i) {
        uint8_t* entry = section.data() + afile_section::kHeaderSize + i * afile_section::kEntrySize;
        std::memcpy(entry, files[i].name.data(), std::min<size_t>(files[i].name.size(), 255));
        platform::WriteLittleEndian32(entry + 256, static_cast<uint32_t>(end));
        platform::WriteLittleEndian32(entry + 260, static_cast<uint32_t>(files[i].bytes.size()));
        if (file.WriteAt(end, files[i].bytes.data(), static_cast<UINT>(files[i].bytes.size())) !=
            files[i].bytes.size())
            return false;
        end += files[i].bytes.size();
    }
    return file.WriteAt(place.offset, section.data(), static_cast<UINT>(section.size())) ==
           section.size();
}

} // namespace corvanta::testing
