#include "storage/PmtFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <new>

#include "platform/ByteOrder.h"
#include "platform/RegistryStore.h"
#include "platform/ReplacementFile.h"
#include "storage/AFileReader.h"
#include "storage/AppFile.h"
#include "storage/FileCopyProgressDlg.h"
#include "storage/MessageBox.h"
#include "storage/PmtDirectoryIndex.h"
#include "storage/PmtSubFile.h"
#include "storage/TraceClient.h"

using platform::ReadLittleEndian16;
using platform::ReadLittleEndian32;
using platform::WriteLittleEndian16;
using platform::WriteLittleEndian32;

namespace {

constexpr char kSignature[] = "Ambervale Quist Page Management Table\x1A";
constexpr UINT kSignatureCompared = 38;
constexpr UINT kExtractBlock = 32768;

bool EndsWithUpper(const std::string& text, const std::string& tail)
{
    if (text.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        const char c = text[text.size() - tail.size() + i];
        if (std::toupper(static_cast<unsigned char>(c)) != tail[i])
            return false;
    }
    return true;
}

bool IsElfFile(const std::string& path)
{
    CFile file;
    uint8_t magic[4] = {};
    return file.Open(path, CFile::modeRead | CFile::modeRegularOnly) && file.Read(magic, 4) == 4 &&
           std::memcmp(magic, "\x7F" "ELF", 4) == 0;
}

// A size of a new container from the profile, read as the profile's signed integer: a negative
// value is no size and means the default.
uint32_t ProfileSize(const char* section, const char* name, uint32_t defaultValue)
{
    auto value = platform::RegistryStore::Instance().GetValue(
        platform::RegistryStore::ProfileKey(section), name);
    if (!value)
        return defaultValue;
    const long long number = value->type == platform::RegType::Dword
                                 ? static_cast<int32_t>(value->AsDword())
                                 : std::strtoll(value->AsString().c_str(), nullptr, 10);
    if (number < 0)
        return defaultValue;
    return static_cast<uint32_t>(std::min<long long>(number, 0xFFFFFFFFll));
}

// Writes the repeated fill text into count bytes at a file offset, in bounded blocks, so that
// a sector size from the header never decides an allocation.
bool WriteFill(CFile& file, uint64_t at, uint64_t count, const std::string& pattern)
{
    constexpr size_t kBlock = 65536;
    std::vector<uint8_t> block(static_cast<size_t>(std::min<uint64_t>(count, kBlock)));
    uint64_t done = 0;
    while (done < count) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(count - done, kBlock));
        for (size_t i = 0; i < n; ++i)
            block[i] = static_cast<uint8_t>(pattern[(done + i) % pattern.size()]);
        if (file.WriteAt(at + done, block.data(), static_cast<UINT>(n)) != n)
            return false;
        done += n;
    }
    return true;
}

} // namespace

namespace pmt_directory {

int32_t GetInt(const Entry& e, UINT offset)
{
    return static_cast<int32_t>(ReadLittleEndian32(e.data() + offset));
}

void SetInt(Entry& e, UINT offset, int32_t value)
{
    WriteLittleEndian32(e.data() + offset, static_cast<uint32_t>(value));
}

std::string GetName(const Entry& e)
{
    const char* p = reinterpret_cast<const char*>(e.data() + kNameOffset);
    return std::string(p, strnlen(p, kNameSize));
}

void SetName(Entry& e, const std::string& name)
{
    std::memset(e.data() + kNameOffset, 0, kNameSize);
    std::memcpy(e.data() + kNameOffset, name.data(), std::min<size_t>(name.size(), kNameSize - 1));
}

void SetTag(Entry& e, const char* tag8)
{
    std::memcpy(e.data() + kTagOffset, tag8, 8);
}

int32_t TimeToField(int64_t time)
{
    if (time > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (time < -1)
        return -1;
    return static_cast<int32_t>(time);
}

Entry MakeStartEntry()
{
    Entry e{};
    SetTag(e, "DIR0000-");
    std::memset(e.data() + kNameOffset + 1, 0x55, kNameSize - 1);
    std::memset(e.data() + kReservedOffset, 0x55, kEntrySize - kReservedOffset);
    SetInt(e, kUseCountOffset, 0);
    SetInt(e, kPageOffset, -1);
    SetInt(e, kSizeOffset, 0);
    SetInt(e, kSlotOffset, 0);
    SetInt(e, kStateOffset, kStateEnd);
    SetInt(e, kTimeOffset, -1);
    return e;
}

Entry MakeEndEntry(int32_t slot)
{
    Entry e{};
    SetTag(e, "DIRLAST-");
    std::memcpy(e.data() + kNameOffset + 1, ">NEVER-USED<", 12);
    SetInt(e, kUseCountOffset, -1);
    SetInt(e, kPageOffset, 0);
    SetInt(e, kSizeOffset, 0);
    SetInt(e, kSlotOffset, slot);
    SetInt(e, kStateOffset, kStateEnd);
    SetInt(e, kTimeOffset, 0);
    return e;
}

} // namespace pmt_directory

CPmtFile::CPmtFile()
{
    BuildHeader(m_header.data());
}

CPmtFile::~CPmtFile()
{
    Close();
    pmt_directory::ForgetContainer(*this);
}

void CPmtFile::ParseHeader(const uint8_t* h)
{
    std::memcpy(m_header.data(), h, kHeaderSize);
    m_nVersion = ReadLittleEndian16(h + 48);
    m_nTopSector = ReadLittleEndian32(h + 50);
    m_nPageCount = ReadLittleEndian32(h + 54);
    m_nSectorCount = ReadLittleEndian32(h + 58);
    m_nSectorSize = ReadLittleEndian32(h + 62);
    m_nDirectoryPage = static_cast<int32_t>(ReadLittleEndian32(h + 66));
    m_nRequestedSectors = ReadLittleEndian32(h + 70);
    m_nRequestedSectorSize = ReadLittleEndian32(h + 74);
}

void CPmtFile::BuildHeader(uint8_t* h) const
{
    if (h != m_header.data())
        std::memcpy(h, m_header.data(), kHeaderSize);
    std::memcpy(h, kSignature, kSignatureCompared);
    WriteLittleEndian16(h + 48, static_cast<uint16_t>(m_nVersion));
    WriteLittleEndian32(h + 50, m_nTopSector);
    WriteLittleEndian32(h + 54, m_nPageCount);
    WriteLittleEndian32(h + 58, m_nSectorCount);
    WriteLittleEndian32(h + 62, m_nSectorSize);
    WriteLittleEndian32(h + 66, static_cast<uint32_t>(m_nDirectoryPage));
    WriteLittleEndian32(h + 70, m_nRequestedSectors);
    WriteLittleEndian32(h + 74, m_nRequestedSectorSize);
}

BOOL CPmtFile::Open(const std::string& path, BOOL writable)
{
    if (m_bOpen)
        Close();
    m_strPath = path;
    m_nBase = 0;
    m_nLimit = 0;
    m_bFromExe = FALSE;
    m_bTablesLoaded = FALSE;
    m_bDamageFound = false;
    m_bDamageReported = false;
    m_nOpenError = 0;
    ForgetCursor();
    NoteChange();

    // Only a regular file is a course: a pipe or a terminal named as one would hold the program
    // waiting for bytes that never come. (The open below looks again at what it opened.)
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
        m_nOpenError = S_ISDIR(named.st_mode) ? EISDIR : ENXIO;
        return FALSE;
    }
    if (EndsWithUpper(path, ".EXE") || IsElfFile(path)) {
        // A course appended to an executable: the container starts at the appended file.
        CAFileReader reader(path);
        const AFileDirectory& directory = reader.Directory();
        const AFileEntry* found = nullptr;
        for (UINT i = 0; i < directory.GetCount(); ++i) {
            if (EndsWithUpper(directory.GetEntries()[i].name, "AQC")) {
                found = &directory.GetEntries()[i];
                break;
            }
        }
        const std::string name = found ? std::string(found->name) : std::string("*.AQC");
        if (!found || !reader.Open(name)) {
            MLMessageBoxF(203005, MB_ICONERROR, "Cannot open internal file %s.", QuoteCourseText(name).c_str());
            return FALSE;
        }
        m_nBase = reader.GetOffset();
        m_nLimit = found->size;
        reader.Close();
        m_bFromExe = TRUE;
    }

    m_bOpen = m_file.Open(path, (writable ? CFile::modeReadWrite | CFile::shareDenyWrite
                                          : CFile::modeRead | CFile::shareDenyWrite) |
                                    CFile::modeRegularOnly);
    if (!m_bOpen)
        m_nOpenError = m_file.LastError() != 0 ? m_file.LastError() : EIO;
    m_bReadOnly = writable ? FALSE : TRUE;
    return m_bOpen;
}

uint64_t CPmtFile::GetDataLength() const
{
    const uint64_t length = m_file.GetLength();
    const uint64_t available = length > m_nBase ? length - m_nBase : 0;
    return m_nLimit ? std::min<uint64_t>(available, m_nLimit) : available;
}

BOOL CPmtFile::LoadTables()
{
    if (!m_bOpen)
        return FALSE;
    NoteChange();
    uint8_t header[kHeaderSize] = {};
    if (m_file.ReadAt(m_nBase, header, kHeaderSize) != kHeaderSize ||
        std::memcmp(header, kSignature, kSignatureCompared) != 0) {
        MLMessageBox(203009, "File is not a valid AQC.", MB_ICONERROR);
        return FALSE;
    }
    const UINT version = ReadLittleEndian16(header + 48);
    if (version > kVersion) {
        MLMessageBoxF(203006, MB_ICONERROR,
                      "AQC Version (%u) is newer than this version (%u).\nCan't open course.",
                      version, kVersion);
        return FALSE;
    }
    // The tables must lie inside the file and the sector size must mean something before any
    // count from the header decides an allocation.
    const uint64_t pages = ReadLittleEndian32(header + 54);
    const uint64_t sectors = ReadLittleEndian32(header + 58);
    const uint32_t sectorSize = ReadLittleEndian32(header + 62);
    const int32_t directoryPage = static_cast<int32_t>(ReadLittleEndian32(header + 66));
    const uint64_t dataLength = GetDataLength();
    if (sectorSize == 0 || pages == 0 || kHeaderSize + 4 * (pages + sectors) > dataLength ||
        directoryPage < -1 || (directoryPage >= 0 && static_cast<uint64_t>(directoryPage) >= pages)) {
        MLMessageBox(203009, "File is not a valid AQC.", MB_ICONERROR);
        return FALSE;
    }
    ParseHeader(header);
    m_nVersion = kVersion;

    m_pageTable.assign(m_nPageCount, kFree);
    m_sectorTable.assign(m_nSectorCount, kFree);
    std::vector<uint8_t> bytes(4 * (static_cast<size_t>(pages) + static_cast<size_t>(sectors)));
    size_t done = 0;
    while (done < bytes.size()) {
        const UINT n = static_cast<UINT>(std::min<size_t>(bytes.size() - done, 1u << 30));
        if (m_file.ReadAt(m_nBase + kHeaderSize + done, bytes.data() + done, n) != n) {
            MLMessageBox(203009, "File is not a valid AQC.", MB_ICONERROR);
            return FALSE;
        }
        done += n;
    }
    for (uint32_t p = 0; p < m_nPageCount; ++p)
        m_pageTable[p] = static_cast<int32_t>(ReadLittleEndian32(bytes.data() + 4 * p));
    const uint8_t* sectorBytes = bytes.data() + 4 * static_cast<size_t>(pages);
    for (uint32_t s = 0; s < m_nSectorCount; ++s)
        m_sectorTable[s] = static_cast<int32_t>(ReadLittleEndian32(sectorBytes + 4 * s));

    m_nFreeHint = 0;
    ForgetCursor();
    ForgetChainLimits();
    m_bDamageFound = false;
    m_bTablesLoaded = TRUE;
    if (m_nDirectoryPage == -1 && !m_bReadOnly)
        CreateDirectoryPage();
    return TRUE;
}

BOOL CPmtFile::Close()
{
    if (!m_bOpen)
        return FALSE;
    WriteTables();
    m_file.Close();
    m_bOpen = FALSE;
    m_bTablesLoaded = FALSE;
    ForgetCursor();
    ForgetChainLimits();
    NoteChange();
    return TRUE;
}

BOOL CPmtFile::WriteTables()
{
    if (m_bReadOnly || !m_bTablesLoaded || !m_bOpen)
        return TRUE;
    if (m_nDirectoryPage == -1)
        CreateDirectoryPage();
    std::vector<uint8_t> bytes(kHeaderSize + 4 * (m_pageTable.size() + m_sectorTable.size()));
    BuildHeader(m_header.data());
    std::memcpy(bytes.data(), m_header.data(), kHeaderSize);
    uint8_t* p = bytes.data() + kHeaderSize;
    for (int32_t v : m_pageTable) {
        WriteLittleEndian32(p, static_cast<uint32_t>(v));
        p += 4;
    }
    for (int32_t v : m_sectorTable) {
        WriteLittleEndian32(p, static_cast<uint32_t>(v));
        p += 4;
    }
    return m_file.WriteAt(m_nBase, bytes.data(), static_cast<UINT>(bytes.size())) == bytes.size();
}

void CPmtFile::Flush()
{
    m_file.Flush();
}

int32_t CPmtFile::GetPageEntry(int32_t page) const
{
    return m_bTablesLoaded && IsPage(page) ? m_pageTable[static_cast<size_t>(page)] : kFree;
}

int32_t CPmtFile::GetSectorEntry(int32_t sector) const
{
    return m_bTablesLoaded && IsSector(sector) ? m_sectorTable[static_cast<size_t>(sector)] : kFree;
}

uint64_t CPmtFile::SectorOffset(uint32_t sector) const
{
    return m_nBase + kHeaderSize + 4 * (static_cast<uint64_t>(m_nPageCount) + m_nSectorCount) +
           static_cast<uint64_t>(sector) * m_nSectorSize;
}

void CPmtFile::ReportDamage()
{
    m_bDamageFound = true;
    if (m_bDamageReported)
        return;
    m_bDamageReported = true;
    MLMessageBox(203009, "File is not a valid AQC.", MB_ICONERROR);
}

void CPmtFile::SetCursor(int32_t page, uint64_t index, int32_t sector)
{
    m_nCursorPage = page;
    m_nCursorIndex = index;
    m_nCursorSector = sector;
}

uint64_t CPmtFile::ChainLimit(int32_t page)
{
    if (const auto found = m_chainLimits.find(page); found != m_chainLimits.end())
        return found->second;
    uint32_t sectors = 0;
    const uint64_t limit = MeasureChain(page, sectors) ? m_nSectorCount : sectors;
    m_chainLimits.emplace(page, limit);
    return limit;
}

CPmtFile::Walk CPmtFile::FollowChain(int32_t page, uint64_t k, int32_t& sector, uint64_t& reached)
{
    // A chain that runs back into itself would otherwise be followed round and round, its
    // bytes read again and again up to the sector count.
    const uint64_t limit = ChainLimit(page);
    int32_t s;
    uint64_t i;
    if (m_nCursorPage == page && m_nCursorIndex <= k) {
        s = m_nCursorSector;
        i = m_nCursorIndex;
    } else {
        s = m_pageTable[static_cast<size_t>(page)];
        i = 0;
        if (!IsSector(s)) {
            ReportDamage();
            return Walk::Damaged;
        }
    }
    while (i < k) {
        const int32_t next = m_sectorTable[static_cast<size_t>(s)];
        if (next == kChainEnd)
            break;
        if (!IsSector(next) || i + 1 >= limit) {
            ReportDamage();
            return Walk::Damaged;
        }
        s = next;
        ++i;
    }
    SetCursor(page, i, s);
    sector = s;
    reached = i;
    return i == k ? Walk::Found : Walk::Ended;
}

UINT CPmtFile::Transfer(int32_t page, uint8_t* buffer, UINT length, uint64_t offset, bool write)
{
    if (!m_bTablesLoaded || !IsPage(page) || length == 0 ||
        m_pageTable[static_cast<size_t>(page)] == kFree)
        return 0;
    const uint64_t S = m_nSectorSize;
    const uint64_t k = offset / S;
    uint64_t r = offset % S;
    if (k >= m_nSectorCount)
        return 0;
    int32_t s = -1;
    uint64_t index = 0;
    if (FollowChain(page, k, s, index) != Walk::Found)
        return 0;
    const uint64_t limit = ChainLimit(page);

    // A read never goes past the end of the disk file (pread stops there); only a container
    // inside an executable has an end of its own before that, so only then is it looked up.
    const uint64_t dataEnd = !write && m_nLimit ? m_nBase + GetDataLength() : UINT64_MAX;
    UINT done = 0;
    while (done < length) {
        // Sectors that follow one another on disk are moved in one call.
        int32_t last = s;
        uint64_t run = std::min<uint64_t>(S - r, length - done);
        while (done + run < length) {
            const int32_t next = m_sectorTable[static_cast<size_t>(last)];
            if (next != last + 1 || !IsSector(next) || index + 1 >= limit)
                break;
            last = next;
            ++index;
            run += std::min<uint64_t>(S, length - done - run);
        }
        const uint64_t at = SectorOffset(static_cast<uint32_t>(s)) + r;
        UINT moved;
        if (write) {
            moved = m_file.WriteAt(at, buffer + done, static_cast<UINT>(run));
            for (int32_t t = s; t <= last; ++t)
                NoteSectorUsed(t);
        } else {
            uint64_t allowed = at < dataEnd ? std::min<uint64_t>(run, dataEnd - at) : 0;
            moved = 0;
            if (allowed) {
                moved = m_file.ReadAt(at, buffer + done, static_cast<UINT>(allowed));
                ++m_nDiskReads;
            }
        }
        done += moved;
        SetCursor(page, index, last);
        // Every sector of a chain is written whole when it is linked, so a read that the disk
        // file ends inside found a course cut short.
        if (moved < run && !write)
            ReportDamage();
        if (moved < run || done >= length)
            break;
        const int32_t next = m_sectorTable[static_cast<size_t>(last)];
        if (next == kChainEnd)
            break;
        if (!IsSector(next) || index + 1 >= limit) {
            ReportDamage();
            break;
        }
        s = next;
        ++index;
        r = 0;
    }
    return done;
}

void CPmtFile::NoteChange()
{
    pmt_directory::ForgetIndex(*this);
    ++m_nChanges;
}

UINT CPmtFile::ReadAt(int32_t page, void* buffer, UINT length, uint64_t offset)
{
    return Transfer(page, static_cast<uint8_t*>(buffer), length, offset, false);
}

UINT CPmtFile::WriteAt(int32_t page, const void* buffer, UINT length, uint64_t offset)
{
    if (!m_bTablesLoaded || m_bReadOnly || !IsPage(page))
        return 0;
    NoteChange();
    if (!ReservePage(page, offset + length))
        return 0;
    // Transfer only reads from the buffer when writing.
    const UINT done = Transfer(page, const_cast<uint8_t*>(static_cast<const uint8_t*>(buffer)),
                               length, offset, true);
    m_file.Flush();
    return done;
}

int32_t CPmtFile::FindFreeSector(int32_t from)
{
    int32_t s = std::max(from, m_nFreeHint);
    for (; static_cast<uint32_t>(s) < m_nSectorCount; ++s)
        if (m_sectorTable[static_cast<size_t>(s)] == kFree)
            break;
    if (from <= m_nFreeHint)
        m_nFreeHint = s;
    return static_cast<uint32_t>(s) < m_nSectorCount ? s : -1;
}

BOOL CPmtFile::FillNewSector(int32_t sector)
{
    char text[24];
    std::snprintf(text, sizeof text, "DS%u-", static_cast<unsigned>(sector));
    NoteSectorUsed(sector);
    return WriteFill(m_file, SectorOffset(static_cast<uint32_t>(sector)), m_nSectorSize, text);
}

// A sector is linked into a chain only once its bytes are on disk. When the disk takes no more
// (full, or a write failing), every sector this call linked is unlinked again and the file cut
// back to its length before the call: the tables written later never name a sector the file
// does not hold, and the page keeps the chain it had.
BOOL CPmtFile::ReservePage(int32_t page, uint64_t size)
{
    if (!m_bTablesLoaded || m_bReadOnly || !IsPage(page))
        return FALSE;
    NoteChange();
    const uint64_t S = m_nSectorSize;
    const uint64_t need = std::max<uint64_t>(1, (size + S - 1) / S);
    if (need > m_nSectorCount) {
        MLMessageBox(203001, "File is Full", MB_ICONERROR);
        return FALSE;
    }
    int32_t& first = m_pageTable[static_cast<size_t>(page)];
    const bool wasFree = first == kFree;
    const uint64_t lengthBefore = m_file.GetLength();
    const uint32_t topBefore = m_nTopSector;
    std::vector<int32_t> linked;
    int32_t chainEnd = -1; // the sector the chain ended at before this call
    auto undo = [&] {
        for (int32_t s : linked) {
            m_sectorTable[static_cast<size_t>(s)] = kFree;
            m_nFreeHint = std::min(m_nFreeHint, s);
        }
        if (wasFree)
            first = kFree;
        else if (chainEnd >= 0)
            m_sectorTable[static_cast<size_t>(chainEnd)] = kChainEnd;
        m_nTopSector = topBefore;
        if (m_file.GetLength() > lengthBefore)
            m_file.SetLength(lengthBefore);
        ForgetCursor();
        ForgetChainLimits();
        NoteChange();
        return FALSE;
    };
    int32_t taken = 0;
    if (wasFree) {
        const int32_t s = FindFreeSector(0);
        if (s < 0) {
            MLMessageBox(203001, "File is Full", MB_ICONERROR);
            return FALSE;
        }
        first = s;
        m_sectorTable[static_cast<size_t>(s)] = kChainEnd;
        linked.push_back(s);
        if (!FillNewSector(s))
            return undo();
        taken = s;
    }
    int32_t last = -1;
    uint64_t index = 0;
    switch (FollowChain(page, need - 1, last, index)) {
    case Walk::Found:
        return TRUE;
    case Walk::Damaged:
        return FALSE;
    case Walk::Ended:
        break;
    }
    if (!wasFree)
        chainEnd = last;
    while (index + 1 < need) {
        const int32_t s = FindFreeSector(taken);
        if (s < 0) {
            MLMessageBox(203001, "File is Full", MB_ICONERROR);
            return undo();
        }
        m_sectorTable[static_cast<size_t>(last)] = s;
        m_sectorTable[static_cast<size_t>(s)] = kChainEnd;
        linked.push_back(s);
        if (!FillNewSector(s))
            return undo();
        taken = s;
        last = s;
        ++index;
        SetCursor(page, index, last);
    }
    return TRUE;
}

BOOL CPmtFile::TruncatePage(int32_t page, uint64_t size)
{
    if (!m_bTablesLoaded || m_bReadOnly || !IsPage(page) ||
        m_pageTable[static_cast<size_t>(page)] == kFree)
        return FALSE;
    NoteChange();
    const uint64_t S = m_nSectorSize;
    const uint64_t keep = std::max<uint64_t>(1, (size + S - 1) / S);
    if (keep > m_nSectorCount)
        return TRUE;
    int32_t last = -1;
    uint64_t index = 0;
    const Walk walk = FollowChain(page, keep - 1, last, index);
    ForgetCursor();
    // Cutting a chain can free sectors that a damaged table lets another chain share.
    ForgetChainLimits();
    if (walk == Walk::Damaged)
        return FALSE;
    if (walk == Walk::Ended)
        return TRUE;
    int32_t s = m_sectorTable[static_cast<size_t>(last)];
    if (s == kChainEnd)
        return TRUE;
    m_sectorTable[static_cast<size_t>(last)] = kChainEnd;
    for (uint32_t steps = 0; IsSector(s) && steps < m_nSectorCount; ++steps) {
        const int32_t next = m_sectorTable[static_cast<size_t>(s)];
        m_sectorTable[static_cast<size_t>(s)] = kFree;
        m_nFreeHint = std::min(m_nFreeHint, s);
        s = next;
    }
    WriteTables();
    return TRUE;
}

BOOL CPmtFile::FreePage(int32_t page)
{
    if (!m_bTablesLoaded || m_bReadOnly || !IsPage(page) ||
        m_pageTable[static_cast<size_t>(page)] == kFree)
        return FALSE;
    NoteChange();
    int32_t s = m_pageTable[static_cast<size_t>(page)];
    for (uint32_t steps = 0; IsSector(s) && steps < m_nSectorCount; ++steps) {
        const int32_t next = m_sectorTable[static_cast<size_t>(s)];
        m_sectorTable[static_cast<size_t>(s)] = kFree;
        m_nFreeHint = std::min(m_nFreeHint, s);
        s = next;
    }
    m_pageTable[static_cast<size_t>(page)] = kFree;
    ForgetCursor();
    ForgetChainLimits();
    WriteTables();
    return TRUE;
}

BOOL CPmtFile::CreateDirectoryPage()
{
    if (!m_bTablesLoaded || m_bReadOnly)
        return FALSE;
    if (m_nDirectoryPage != -1)
        return TRUE;
    for (int64_t p = static_cast<int64_t>(m_nPageCount) - 1; p >= 0; --p) {
        if (m_pageTable[static_cast<size_t>(p)] != kFree)
            continue;
        const pmt_directory::Entry entry = pmt_directory::MakeStartEntry();
        if (WriteAt(static_cast<int32_t>(p), entry.data(), pmt_directory::kEntrySize, 0) !=
            pmt_directory::kEntrySize)
            return FALSE;
        m_nDirectoryPage = static_cast<int32_t>(p);
        m_nVersion = kVersion;
        return TRUE;
    }
    return FALSE;
}

BOOL CPmtFile::WriteDirectoryEnd(int32_t slot)
{
    if (m_nDirectoryPage == -1 || slot < 0)
        return FALSE;
    const pmt_directory::Entry entry = pmt_directory::MakeEndEntry(slot);
    return WriteAt(m_nDirectoryPage, entry.data(), pmt_directory::kEntrySize,
                   static_cast<uint64_t>(slot) * pmt_directory::kEntrySize) ==
           pmt_directory::kEntrySize;
}

BOOL CPmtFile::SeekSector(int32_t sector)
{
    if (!IsSector(sector))
        return FALSE;
    return m_file.Seek(static_cast<int64_t>(SectorOffset(static_cast<uint32_t>(sector))),
                       CFile::begin) >= 0;
}

void CPmtFile::NoteSectorUsed(int32_t sector)
{
    if (sector >= 0 && static_cast<uint32_t>(sector) > m_nTopSector)
        m_nTopSector = static_cast<uint32_t>(sector);
}

UINT CPmtFile::CountPageSectors(int32_t page)
{
    uint32_t sectors = 0;
    MeasureChain(page, sectors);
    return sectors;
}

bool CPmtFile::MeasureChain(int32_t page, uint32_t& sectors)
{
    sectors = 0;
    if (!m_bTablesLoaded || !IsPage(page))
        return false;
    int32_t s = m_pageTable[static_cast<size_t>(page)];
    if (s == kFree)
        return true;
    // A mark per sector finds a chain that runs back into itself.
    std::vector<bool> visited(m_nSectorCount, false);
    while (s != kChainEnd) {
        if (!IsSector(s) || visited[static_cast<size_t>(s)])
            return false;
        visited[static_cast<size_t>(s)] = true;
        ++sectors;
        s = m_sectorTable[static_cast<size_t>(s)];
    }
    return true;
}

UINT CPmtFile::CountFreePages() const
{
    return static_cast<UINT>(std::count(m_pageTable.begin(), m_pageTable.end(), kFree));
}

UINT CPmtFile::CountFreeSectors() const
{
    return static_cast<UINT>(std::count(m_sectorTable.begin(), m_sectorTable.end(), kFree));
}

double CPmtFile::GetFreeSpace() const
{
    return static_cast<double>(CountFreeSectors()) * m_nSectorSize;
}

double CPmtFile::GetCapacity() const
{
    return static_cast<double>(m_nSectorCount) * m_nSectorSize;
}

UINT CPmtFile::CountWastedSectors()
{
    if (!m_bTablesLoaded)
        return 0;
    if (m_nTopSector == 0) {
        for (int64_t s = static_cast<int64_t>(m_sectorTable.size()) - 1; s >= 0; --s) {
            if (m_sectorTable[static_cast<size_t>(s)] != kFree) {
                m_nTopSector = static_cast<uint32_t>(s);
                break;
            }
        }
    }
    UINT wasted = 0;
    for (uint32_t s = 0; s < m_nTopSector && s < m_sectorTable.size(); ++s)
        if (m_sectorTable[s] == kFree)
            ++wasted;
    return wasted;
}

BOOL CPmtFile::ComputeExpansion(double needed)
{
    const double capacity = GetCapacity();
    if (capacity <= 0)
        return FALSE;
    const double room = GetFreeSpace() - needed - 1024;
    constexpr uint64_t kLimit = 4294967295ull;
    for (uint64_t e = 2;; ++e) {
        if (e * m_nSectorCount > kLimit || e * m_nSectorSize > kLimit)
            return FALSE;
        if (room + static_cast<double>(e * e - 1) * capacity >= 0) {
            m_nRequestedSectors = static_cast<uint32_t>(e * m_nSectorCount);
            m_nRequestedSectorSize = static_cast<uint32_t>(e * m_nSectorSize);
            WriteLittleEndian32(m_header.data() + 78, 0);
            return TRUE;
        }
    }
}

BOOL CPmtFile::CreateNew(const std::string& path)
{
    uint32_t sectors = ProfileSize("TechSupport", "PmtSectorCount", 32768);
    sectors = sectors < 4096 ? 4096 : sectors - sectors % 16;
    uint32_t sectorSize = ProfileSize("TechSupport", "PmtSectorSize", 4096);
    sectorSize = sectorSize < 4096 ? 4096 : sectorSize - sectorSize % 1024;
    // The table sizes are written as signed counts; keep them in range.
    sectors = std::min<uint32_t>(sectors, 0x7FFFFFF0u);
    sectorSize = std::min<uint32_t>(sectorSize, 0x7FFFFC00u);
    return CreateEmpty(path, 4096, static_cast<int>(sectors), static_cast<int>(sectorSize));
}

BOOL CPmtFile::CreateEmpty(const std::string& path, int pages, int sectors, int sectorSize)
{
    if (sectors == -1 || sectorSize == -1 || pages <= 0 || sectors < 0 || sectorSize <= 0)
        return FALSE;
    std::vector<uint8_t> bytes;
    try {
        bytes.assign(kHeaderSize + 4 * (static_cast<size_t>(pages) + static_cast<size_t>(sectors)),
                     0xFF);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    std::memset(bytes.data(), 0, kHeaderSize);
    std::memcpy(bytes.data(), kSignature, kSignatureCompared);
    WriteLittleEndian16(bytes.data() + 48, kVersion);
    WriteLittleEndian32(bytes.data() + 54, static_cast<uint32_t>(pages));
    WriteLittleEndian32(bytes.data() + 58, static_cast<uint32_t>(sectors));
    WriteLittleEndian32(bytes.data() + 62, static_cast<uint32_t>(sectorSize));
    WriteLittleEndian32(bytes.data() + 66, static_cast<uint32_t>(-1));
    // Only a regular file becomes a course: a pipe of the name would take the tables until it is
    // full and then hold the writer for ever.
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::modeRegularOnly))
        return FALSE;
    return file.Write(bytes.data(), static_cast<UINT>(bytes.size())) == bytes.size();
}

BOOL CPmtFile::Optimize(const std::string& newPath, BOOL expand)
{
    if (!m_bTablesLoaded)
        return FALSE;
    uint64_t pages = m_nPageCount;
    uint64_t sectors = m_nSectorCount;
    uint64_t sectorSize = m_nSectorSize;
    if (expand) {
        if (CountFreeSectors() * 5ull < m_nSectorCount)
            sectors *= 2;
        if (CountFreePages() * 5ull < m_nPageCount)
            pages += m_nPageCount / 4;
        bool requested = false;
        if (m_nRequestedSectors > sectors) {
            sectors = m_nRequestedSectors;
            requested = true;
        }
        if (m_nRequestedSectorSize > sectorSize) {
            sectorSize = m_nRequestedSectorSize;
            requested = true;
        }
        if (requested)
            MLMessageBox(203002, "Data File will be Expanded.", MB_ICONINFORMATION);
    }
    constexpr uint64_t kMax = 0x7FFFFFFF;
    // The copy is built beside its name and takes the name only when whole, so that a copy that
    // fails leaves a file of that name as it was. Only a regular file of the name is replaced:
    // a pipe, a device or a folder of it is no copy made before. A copy made over the course
    // itself would empty it before a byte was read.
    struct stat named {};
    const bool other = ::stat(newPath.c_str(), &named) == 0 && !S_ISREG(named.st_mode);
    platform::ReplacementFile replacement(newPath);
    if (m_file.IsSameFile(newPath) || other || pages > kMax || sectors > kMax || sectorSize > kMax ||
        !replacement.IsCreated() || !replacement.Close() ||
        !CreateEmpty(replacement.Path(), static_cast<int>(pages), static_cast<int>(sectors),
                     static_cast<int>(sectorSize))) {
        MLMessageBoxF(203007, MB_ICONERROR, "Cannot create file: %s", QuoteDiskName(newPath).c_str());
        return FALSE;
    }
    CPmtFile target;
    if (!target.Open(replacement.Path(), TRUE) || !target.LoadTables())
        return FALSE;

    CPmtSubFile source(this);
    CPmtSubFile copy(&target);
    copy.ClearDirectory(source.CountEntries() + 10);
    // The copying goes through the progress dialog, which shows it where there is a display.
    CFileCopyProgressDlg dialog;
    dialog.m_strTitle = "Optimizing Course";
    dialog.m_nSourceMode = CAppFile::modeInternal;
    dialog.m_pSourceContainer = this;
    dialog.m_pDestinationContainer = &target;
    for (const std::string& name : GetFileNames())
        dialog.AddFile(name, name);
    const BOOL copied = dialog.DoModal() == IDOK;
    const BOOL written = target.WriteTables() && target.Close();
    return copied && written && replacement.Commit() ? TRUE : FALSE;
}

std::vector<std::string> CPmtFile::GetFileNames()
{
    std::vector<std::string> names;
    CPmtSubFile walker(this);
    for (int slot = walker.FindFirst(); slot >= 0; slot = walker.FindNext(slot))
        names.push_back(walker.GetName());
    return names;
}

BOOL CPmtFile::ExtractFile(const std::string& internalName, const std::string& diskPath, UINT extraOpenFlags)
{
    CAppFile in;
    in.m_nMode = 1;
    if (!in.OpenInContainer(this, internalName, CFile::modeRead))
        return FALSE;
    CFile out;
    if (!out.Open(diskPath, CFile::modeCreate | CFile::modeReadWrite | extraOpenFlags))
        return FALSE;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kExtractBlock]);
    if (!buffer) {
        MLMessageBox(203004, "Copy buffer allocation failed.", MB_ICONERROR);
        return FALSE;
    }
    BOOL ok = TRUE;
    uint64_t copied = 0;
    for (;;) {
        const UINT n = in.Read(buffer.get(), kExtractBlock);
        if (n == 0)
            break;
        if (out.Write(buffer.get(), n) != n) {
            ok = FALSE;
            break;
        }
        copied += n;
    }
    // A copy that ends before the file does is no copy of it.
    if (copied < in.GetLength())
        ok = FALSE;
    in.Close();
    if (!out.CloseChecked())
        ok = FALSE;
    return ok;
}

BOOL CPmtFile::WritePage(const void* buffer, UINT length, int32_t page)
{
    const BOOL written = WriteAt(page, buffer, length, 0) == length;
    g_trace.Printf("Sects Written: %u\n", CountPageSectors(page));
    return written;
}

BOOL CPmtFile::ReadPage(std::vector<uint8_t>& buffer, int32_t page)
{
    const uint64_t bytes = static_cast<uint64_t>(CountPageSectors(page)) * m_nSectorSize;
    if (bytes == 0 || bytes > GetDataLength() || bytes > 0xFFFFFFFFull)
        return FALSE;
    buffer.resize(static_cast<size_t>(bytes));
    const UINT n = ReadAt(page, buffer.data(), static_cast<UINT>(bytes), 0);
    buffer.resize(n);
    g_trace.Printf("Sectors Read [%u]: %u\n", static_cast<unsigned>(page),
                   static_cast<unsigned>((n + m_nSectorSize - 1) / m_nSectorSize));
    return n == bytes;
}
