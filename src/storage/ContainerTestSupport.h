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

// A container at path whose last internal file, "CUT.BIN" (20,000 bytes of 'c'), lost its last
// 12,000 bytes to a cut of the container file; "WHOLE.BIN" before it (30,000 bytes) keeps the
// cut container longer than the cut file, as in a larger course.
inline void MakeCutContainer(const std::string& path)
{
    {
        CPmtFile container;
        if (!MakeContainer(container, path, 16, 256, 512) ||
            !AddInternalFile(container, "WHOLE.BIN", std::vector<uint8_t>(30000, 'w')) ||
            !AddInternalFile(container, "CUT.BIN", std::vector<uint8_t>(20000, 'c')))
            return;
        container.Close();
    }
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    bytes.resize(bytes.size() - 12000);
    WriteWholeFile(path, bytes);
}

} // namespace corvanta::testing
