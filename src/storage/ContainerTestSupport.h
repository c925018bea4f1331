// Test support: small containers made by the test itself, and whole-file reads and writes to
// inspect and damage them.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/TestFolder.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"

namespace corvanta::testing {

inline std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> BytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A new container file, opened writable with its tables loaded.
inline bool MakeContainer(CPmtFile& container, const std::string& path, int pages = 16,
                          int sectors = 64, int sectorSize = 512)
{
    return CPmtFile::CreateEmpty(path, pages, sectors, sectorSize) && container.Open(path, TRUE) &&
           container.LoadTables();
}

inline bool AddInternalFile(CPmtFile& container, const std::string& name,
                            const std::vector<uint8_t>& bytes)
{
    CPmtSubFile file(&container);
    if (!file.Create(name))
        return false;
    const bool ok = bytes.empty() ||
                    file.Write(bytes.data(), static_cast<UINT>(bytes.size())) ==
                        static_cast<int>(bytes.size());
    file.Close();
    return ok;
}

inline std::vector<uint8_t> ReadInternalFile(CPmtFile& container, const std::string& name)
{
    CPmtSubFile file(&container);
    std::vector<uint8_t> bytes;
    if (!file.Open(name))
        return bytes;
    bytes.resize(file.GetSize());
    bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    file.Close();
    return bytes;
}

} // namespace corvanta::testing
