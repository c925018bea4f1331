// The course container: a 96-byte header, a page table, a sector table and a run of equal-sized
// sectors linked into one chain per page. One page holds the directory of internal files
// (PmtSubFile.h); every other page holds the bytes of one internal file.
//
// Everything read from the file is treated as outside input: table sizes are checked against the
// file's length before anything is allocated, and every walk along a chain is checked link by
// link and stops where the chain first runs back into itself, so a looping or broken chain ends a
// read as damage.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/File.h"
#include "platform/WinTypes.h"

class CPmtFile {
public:
    static constexpr UINT kHeaderSize = 96;
    static constexpr UINT kVersion = 11;
    static constexpr int32_t kFree = -1;     // a free page or sector
    static constexpr int32_t kChainEnd = -2; // the last sector of a chain

    CPmtFile();
    ~CPmtFile();
    CPmtFile(const CPmtFile&) = delete;
    CPmtFile& operator=(const CPmtFile&) = delete;

    // Opens the disk file; an executable opens the first appended file whose name ends in "AQC".
    BOOL Open(const std::string& path, BOOL writable);
    // Why the last Open failed without a message of its own: an errno value, EISDIR for a folder
    // and ENXIO for anything else that is no regular file; 0 after an open that succeeded or
    // said why itself.
    int OpenError() const { return m_nOpenError; }
    // Reads and checks the header and reads both tables.
    BOOL LoadTables();
    // Writes the tables back (when writable) and closes the disk file.
    BOOL Close();
    BOOL WriteTables();
    void Flush();
    const std::string& GetFilePath() const { return m_strPath; }

    // Byte access to a page; each returns the bytes moved.
    UINT ReadAt(int32_t page, void* buffer, UINT length, uint64_t offset);
    UINT WriteAt(int32_t page, const void* buffer, UINT length, uint64_t offset);
    BOOL ReservePage(int32_t page, uint64_t size);
    BOOL TruncatePage(int32_t page, uint64_t size);
    BOOL FreePage(int32_t page);

    BOOL CreateDirectoryPage();
    BOOL WriteDirectoryEnd(int32_t slot);

    BOOL SeekSector(int32_t sector);
    void NoteSectorUsed(int32_t sector);
    UINT CountPageSectors(int32_t page);
    // Walks the page's chain with a mark per sector: false when it loops, leaves the table or
    // meets a free sector; sectors counts those before the damage.
    bool MeasureChain(int32_t page, uint32_t& sectors);

    UINT CountFreePages() const;
    UINT CountFreeSectors() const;
    double GetFreeSpace() const;
    double GetCapacity() const;
    UINT CountWastedSectors();

    // Records in the header a rebuild into a container with room for needed more bytes.
    BOOL ComputeExpansion(double needed);

    // The writer side: new containers and the rebuild into a new file.
    BOOL CreateNew(const std::string& path);
    static BOOL CreateEmpty(const std::string& path, int pages, int sectors, int sectorSize);
    BOOL Optimize(const std::string& newPath, BOOL expand);

    // Names of all internal files in use, in slot order.
    std::vector<std::string> GetFileNames();
    // Copies an internal file out to a new disk file; extraOpenFlags go to the disk file's open
    // (CFile::modeNoFollow for a copy into a cache folder).
    BOOL ExtractFile(const std::string& internalName, const std::string& diskPath, UINT extraOpenFlags = 0);

    // Whole pages between the file and a buffer.
    BOOL WritePage(const void* buffer, UINT length, int32_t page);
    BOOL ReadPage(std::vector<uint8_t>& buffer, int32_t page);

    // State, for the directory dialog, the checker and tests.
    BOOL IsOpen() const { return m_bOpen; }
    BOOL IsReadOnly() const { return m_bReadOnly; }
    BOOL TablesLoaded() const { return m_bTablesLoaded; }
    BOOL IsFromExecutable() const { return m_bFromExe; }
    uint64_t GetBaseOffset() const { return m_nBase; }
    UINT GetVersion() const { return m_nVersion; }
    uint32_t GetPageCount() const { return m_nPageCount; }
    uint32_t GetSectorCount() const { return m_nSectorCount; }
    uint32_t GetSectorSize() const { return m_nSectorSize; }
    int32_t GetDirectoryPage() const { return m_nDirectoryPage; }
    uint32_t GetTopSector() const { return m_nTopSector; }
    uint32_t GetRequestedSectorCount() const { return m_nRequestedSectors; }
    uint32_t GetRequestedSectorSize() const { return m_nRequestedSectorSize; }
    int32_t GetPageEntry(int32_t page) const;
    int32_t GetSectorEntry(int32_t sector) const;
    // Bytes of the container the disk file holds (from the base offset on).
    uint64_t GetDataLength() const;
    // Whether a read or write met a broken chain since the tables were loaded.
    bool DamageFound() const { return m_bDamageFound; }
    // Notes damage found by a reader above the container; reported to the user once.
    void ReportDamage();
    // Counts every change of what the pages hold (opens, closes, writes, chains grown, cut or
    // freed): what was read before the count moved may be stale.
    uint64_t GetChangeCount() const { return m_nChanges; }
    // Reads that reached the disk file.
    uint64_t GetDiskReads() const { return m_nDiskReads; }

private:
    enum class Walk { Found, Ended, Damaged };

    uint64_t SectorOffset(uint32_t sector) const;
    bool IsSector(int32_t s) const { return s >= 0 && static_cast<uint32_t>(s) < m_nSectorCount; }
    bool IsPage(int32_t p) const { return p >= 0 && static_cast<uint32_t>(p) < m_nPageCount; }
    // Follows the page's chain to link index k. Ended: the chain is shorter; sector and reached
    // then name its last sector and that sector's index.
    Walk FollowChain(int32_t page, uint64_t k, int32_t& sector, uint64_t& reached);
    // How many links of the page's chain a walk may follow: the sector count for a sound chain,
    // the sectors before the damage for one that loops or breaks. Kept per page until a chain is
    // cut or freed; linking free sectors onto a sound chain keeps it sound.
    uint64_t ChainLimit(int32_t page);
    void ForgetChainLimits() { m_chainLimits.clear(); }
    void SetCursor(int32_t page, uint64_t index, int32_t sector);
    void ForgetCursor() { m_nCursorPage = -1; }
    // What the pages hold changes: the directory's index and the read-ahead of open files go.
    void NoteChange();
    int32_t FindFreeSector(int32_t from);
    BOOL FillNewSector(int32_t sector);
    void ParseHeader(const uint8_t* bytes);
    void BuildHeader(uint8_t* bytes) const;
    // Reads (write == false) or writes a run of bytes of a page starting at link index k.
    UINT Transfer(int32_t page, uint8_t* buffer, UINT length, uint64_t offset, bool write);

    std::array<uint8_t, kHeaderSize> m_header{};
    UINT m_nVersion = kVersion;
    uint32_t m_nTopSector = 0;
    uint32_t m_nPageCount = 2048;
    uint32_t m_nSectorCount = 8192;
    uint32_t m_nSectorSize = 2048;
    int32_t m_nDirectoryPage = -1;
    uint32_t m_nRequestedSectors = 0;
    uint32_t m_nRequestedSectorSize = 0;

    std::vector<int32_t> m_pageTable;
    std::vector<int32_t> m_sectorTable;
    std::string m_strPath;
    CFile m_file;
    BOOL m_bOpen = FALSE;
    BOOL m_bReadOnly = TRUE;
    BOOL m_bTablesLoaded = FALSE;
    BOOL m_bFromExe = FALSE;
    int m_nOpenError = 0;
    uint64_t m_nBase = 0;
    uint64_t m_nLimit = 0; // bytes of the container inside the disk file; 0: up to its end
    uint64_t m_nChanges = 0;
    uint64_t m_nDiskReads = 0;

    int32_t m_nFreeHint = 0; // no sector below it is free
    int32_t m_nCursorPage = -1;
    uint64_t m_nCursorIndex = 0;
    int32_t m_nCursorSector = -1;
    std::unordered_map<int32_t, uint64_t> m_chainLimits;
    bool m_bDamageFound = false;
    bool m_bDamageReported = false;
};

// The 320-byte directory entry of an internal file.
namespace pmt_directory {
constexpr UINT kEntrySize = 320;
constexpr UINT kNameSize = 256;
constexpr UINT kTagOffset = 0;
constexpr UINT kNameOffset = 8;
constexpr UINT kUseCountOffset = 264;
constexpr UINT kPageOffset = 268;
constexpr UINT kSizeOffset = 272;
constexpr UINT kSlotOffset = 276;
constexpr UINT kStateOffset = 280;
constexpr UINT kZeroOffset = 284;
constexpr UINT kTimeOffset = 288;
constexpr UINT kReservedOffset = 292;

constexpr int32_t kStateEnd = 0;
constexpr int32_t kStateInUse = 1;
constexpr int32_t kStateDeleted = 2;

using Entry = std::array<uint8_t, kEntrySize>;

int32_t GetInt(const Entry& e, UINT offset);
void SetInt(Entry& e, UINT offset, int32_t value);
std::string GetName(const Entry& e);
void SetName(Entry& e, const std::string& name);
void SetTag(Entry& e, const char* tag8);
// Times past what the field holds are stored as its largest value.
int32_t TimeToField(int64_t time);
// The first entry of a new directory and the entry behind the last used slot.
Entry MakeStartEntry();
Entry MakeEndEntry(int32_t slot);
} // namespace pmt_directory
