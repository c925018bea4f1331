// One named internal file of a course container, read and written as a stream, and the
// directory operations that work entry by entry. The directory entry reflects writes only once
// the file is closed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "storage/PmtFile.h"

class CPmtSubFile {
public:
    static constexpr size_t kMaxName = pmt_directory::kNameSize - 1;

    explicit CPmtSubFile(CPmtFile* container = nullptr);
    ~CPmtSubFile();
    CPmtSubFile(const CPmtSubFile&) = delete;
    CPmtSubFile& operator=(const CPmtSubFile&) = delete;

    void SetContainer(CPmtFile* container) { m_pPmtFile = container; }
    CPmtFile* GetContainer() const { return m_pPmtFile; }

    BOOL Open(const std::string& name);
    BOOL Create(const std::string& name);
    UINT Read(void* buffer, UINT count);
    int Write(const void* buffer, UINT count);
    int32_t Seek(int32_t offset, UINT from);
    BOOL SetLength(uint32_t length);
    int64_t GetTime() const { return m_nTime; }
    void SetTime(int64_t time) { m_nTime = time; }
    // Writes the directory entry of a changed file now: its size, time and uses. FALSE when it
    // could not be written; the file stays open either way.
    BOOL RecordEntry();
    // FALSE when the file was not changed or its entry could not be written.
    BOOL Close();
    BOOL Delete(const std::string& name);

    BOOL ReadEntry(int32_t slot);
    BOOL WriteEntry(int32_t slot);
    int32_t FindEntry(const std::string& name);
    int32_t FindFirst();
    int32_t FindNext(int32_t slot);
    int32_t CountEntries();
    BOOL ClearDirectory(int32_t entries);

    void ClearUseCounts();
    BOOL AddUse(const std::string& name);
    int32_t DeleteUnused();
    BOOL SelfTest();

    BOOL IsOpen() const { return m_nPage != -1; }
    // Whether the file was written since it was opened or its entry last recorded.
    BOOL IsChanged() const { return m_bChanged; }
    const std::string& GetName() const { return m_strName; }
    uint32_t GetSize() const { return m_nSize; }
    int32_t GetPosition() const { return m_nPosition; }
    int32_t GetPage() const { return m_nPage; }
    int32_t GetSlot() const { return m_nSlot; }
    int32_t GetUseCount() const { return m_nUseCount; }
    // The entry last read by ReadEntry (or a walk), in the directory's layout.
    const pmt_directory::Entry& GetEntry() const { return m_entry; }
    int32_t GetEntryState() const { return pmt_directory::GetInt(m_entry, pmt_directory::kStateOffset); }
    std::string GetEntryName() const { return pmt_directory::GetName(m_entry); }

private:
    // Reads smaller than the first block are served from a block read ahead of them, so that
    // many small reads cost what one large read costs; larger ones go straight to the page. The
    // block doubles while the reads go on where it ended and starts small again after a jump; it
    // stands for the page only while the container is unchanged.
    static constexpr uint32_t kFirstReadAhead = 4096;
    static constexpr uint32_t kMostReadAhead = 65536;
    struct ReadAhead {
        std::vector<uint8_t> bytes;
        const CPmtFile* container = nullptr;
        int32_t page = -1;
        uint64_t changes = 0;
        uint32_t start = 0;
        uint32_t block = kFirstReadAhead;
    };
    // Reads count bytes (at most what the file holds from the position) through the block.
    UINT ReadThroughBlock(uint8_t* buffer, UINT count);

    BOOL HasDirectory() const;
    void TakeEntryFields();
    void Reset();

    CPmtFile* m_pPmtFile = nullptr;
    std::string m_strName;
    int32_t m_nPosition = 0;
    int32_t m_nPage = -1;
    uint32_t m_nSize = 0;
    int64_t m_nTime = -1;
    int32_t m_nSlot = -1;
    int32_t m_nUseCount = -1;
    BOOL m_bChanged = FALSE;
    pmt_directory::Entry m_entry{};
    ReadAhead m_ahead;
};

// The sectors of the container an internal file takes beyond those it holds now when its
// contents become length bytes: fewer than none when it shrinks, all it needs for a name the
// container lacks, and more than any container has for a length no internal file can hold. A
// file is replaced in place only when this is no more than the container has free, so that a
// replacement that cannot fit never costs the file it was to replace.
int64_t GrowthInSectors(CPmtFile* container, const std::string& name, uint64_t length);
