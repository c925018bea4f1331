// Files appended to the end of the program's executable. The executable carries a data section
// ".afile3" that lists them: a fill state ("FILLED" or "EMPTY"), a count and 264-byte entries
// (name, offset from the start of the executable file, size). The reader finds the section
// through the executable's own ELF section headers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/File.h"
#include "platform/WinTypes.h"

// One entry of the ".afile3" directory, as read from the section.
struct AFileEntry {
    char name[256] = {};
    uint32_t offset = 0;
    uint32_t size = 0;
};

namespace afile_section {
constexpr const char* kName = ".afile3";
constexpr UINT kHeaderSize = 12;
constexpr UINT kEntrySize = 264;
constexpr UINT kStateSize = 8;
// Entries the section of our executable has room for.
constexpr UINT kCapacity = 32;
constexpr UINT kSectionSize = kHeaderSize + kEntrySize * kCapacity;
} // namespace afile_section

// Where a named section's bytes lie in an ELF file.
struct ElfSectionPlace {
    uint64_t offset = 0;
    uint64_t size = 0;
};
// Finds the section through the file's section headers; false for a file that isn't ELF, whose
// headers run past its end, or that has no such section.
bool FindElfSection(CFile& file, const std::string& name, ElfSectionPlace& place);

// The directory as read from one executable.
class AFileDirectory {
public:
    // Reads the ".afile3" section of the executable; a missing or damaged section reads as empty.
    bool Load(const std::string& executablePath);
    bool IsFilled() const { return m_bFilled; }
    UINT GetCount() const { return m_bFilled ? static_cast<UINT>(m_entries.size()) : 0; }
    const AFileEntry* GetEntries() const;
    const AFileEntry* Find(const std::string& name) const;
    const std::string& GetPath() const { return m_strPath; }

private:
    std::string m_strPath;
    bool m_bFilled = false;
    std::vector<AFileEntry> m_entries;
};

// The full path of the running executable.
BOOL GetModuleExePath(std::string& path);

class CAFileReader {
public:
    // A reader over the running executable.
    CAFileReader();
    // A reader over another executable, such as a copy of the program that carries a course.
    explicit CAFileReader(const std::string& executablePath);
    ~CAFileReader();
    CAFileReader(const CAFileReader&) = delete;
    CAFileReader& operator=(const CAFileReader&) = delete;

    // The running program's own directory.
    static UINT GetFileCount();
    static const AFileEntry* GetEntries();
    static const AFileEntry* FindEntry(const std::string& name);

    // This reader's directory.
    const AFileDirectory& Directory() const { return *m_pDirectory; }

    BOOL Open(const std::string& name);
    void Close();
    BOOL CloseChecked();
    // Bytes read, or -1 when nothing is open or the position lies outside the entry.
    int Read(void* buffer, UINT count);
    // The new position relative to the entry's start, or -1. CFile::end counts from the end of
    // the entry, not of the executable: the entry is the whole file its reader sees.
    int64_t Seek(int64_t offset, UINT from);
    BOOL GetStatus(CFileStatus& status);
    int64_t GetLength() const;
    uint32_t GetOffset() const;
    // Copies the open file out to a disk file, never onto the executable itself; a failed copy
    // leaves the disk file as it was (or absent).
    BOOL CopyOut(const std::string& diskPath);
    // Reads a whole appended file, its name compared without regard to case.
    BOOL ReadAll(const std::string& name, std::vector<uint8_t>& bytes);

private:
    std::shared_ptr<const AFileDirectory> m_pDirectory;
    CFile m_file;
    std::string m_strName;
    const AFileEntry* m_pEntry = nullptr;
};
