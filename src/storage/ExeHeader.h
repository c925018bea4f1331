// The appended-file writer: edits an executable on disk so that it carries files after its own
// bytes, recorded in its ".afile3" section (the directory CAFileReader reads). The writer keeps
// the executable open and locked while it is loaded, so two writers never interleave.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/File.h"
#include "platform/WinTypes.h"
#include "storage/AFileReader.h"

// One section of the executable, as its section headers give it.
struct ExeSectionHeader {
    std::string name;
    uint64_t offset = 0;
    uint64_t size = 0;
};

class CExeHeader {
public:
    enum Result : UINT {
        kOk = 0,
        kNoDirectory = 1,     // nothing loaded
        kCannotOpen = 107,    // no status, cannot be opened, or (extracting) nothing to extract
        kTooShort = 109,      // shorter than an executable's file header
        kNoMagic = 111,       // not an ELF file
        kNoSections = 113,    // no usable section headers
        kNoMemory = 115,
        kNoSection = 119,     // no ".afile3" section, or its fill state is unknown
        kNoRoom = 120,        // the section has no room for another entry
        kCopyFailed = 121,
        kNameRefused = 122,   // empty, longer than 255 bytes, or already appended
        kTooLarge = 123,      // the data would lie past what 32-bit offsets reach
    };
    enum State { kNothingLoaded = 0, kFilesPresent = 1, kNoFiles = 2 };

    CExeHeader() = default;
    ~CExeHeader();
    CExeHeader(const CExeHeader&) = delete;
    CExeHeader& operator=(const CExeHeader&) = delete;

    UINT Load(const std::string& executablePath);
    // Appends a disk file under the last part of its path.
    UINT AddAFile(const std::string& path);
    // Appends the bytes of an open file under the given name.
    UINT AddAFileData(const std::string& name, CFile& source);
    // Asks for a destination with the save dialog and copies the appended file there.
    UINT ExtractAFile(const std::string& name);
    // Copies an appended file out to a disk file, never onto the executable itself; a failed
    // copy leaves the destination as it was (or absent).
    UINT ExtractAFileTo(const std::string& name, const std::string& destination);
    // Removes an appended file and closes the gap; kCopyFailed when the data, the directory or
    // the executable's length could not be written.
    UINT RemoveAFile(const std::string& name);
    const AFileEntry* FindAFile(const std::string& name) const;

    uint64_t GetDataStart() const { return IsLoaded() ? m_dataStart : 0; }
    State GetState() const;
    const std::vector<ExeSectionHeader>& GetSectionHeaders() const { return m_sections; }
    UINT GetSectionCount() const { return static_cast<UINT>(m_sections.size()); }
    const ExeSectionHeader* FindSection(const std::string& name) const;
    const AFileEntry* GetEntries() const;
    UINT GetCount() const;
    const std::string& GetPath() const { return m_strPath; }

    void Reset();

private:
    bool IsLoaded() const { return m_nSection >= 0; }
    bool IsFilled() const;
    void ReadEntries();
    void StoreEntries(const std::vector<AFileEntry>& entries, bool filled);
    bool WriteSection();
    UINT ReadSectionHeaders();

    CFile m_file;
    // A second descriptor on the executable that holds the writer's lock.
    int m_lockDescriptor = -1;
    std::string m_strPath;
    uint64_t m_exeSize = 0;
    std::vector<ExeSectionHeader> m_sections;
    int m_nSection = -1;
    // The section's bytes as stored: fill state, count, entries.
    std::vector<uint8_t> m_ADirHeader;
    std::vector<AFileEntry> m_entries;
    uint64_t m_dataStart = 0;
};
