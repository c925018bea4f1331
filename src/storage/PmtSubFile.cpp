/*
 * Gives one internal file of a container a stream with a position, and keeps the directory of
 * fixed-size entries that name such files. Open and Create settle the page, slot and size; Read,
 * Write, Seek and SetLength then work on that page, and size and time return to the entry through
 * RecordEntry, which Close and the destructor reach for a changed file. Look-ups, walks and entry
 * edits share one buffer, m_entry, so its content lasts only until the next of them. The use-count
 * sweep needs its order: ClearUseCounts, AddUse for the files in use, then DeleteUnused.
 */
#include "storage/PmtSubFile.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

#include "storage/MessageBox.h"
#include "storage/PmtDirectoryIndex.h"

using namespace pmt_directory;

namespace {

// Fills count bytes with the repeated text, the last repetition cut.
std::vector<uint8_t> RepeatText(const char* text, size_t count)
{
    const size_t len = std::strlen(text);
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(text[i % len]);
    return bytes;
}

} // namespace

CPmtSubFile::CPmtSubFile(CPmtFile* container) : m_pPmtFile(container) {}

CPmtSubFile::~CPmtSubFile()
{
    // A file still open with changes keeps them in its directory entry.
    if (IsOpen())
        Close();
}

// Page -1 is what makes IsOpen false. The read-ahead block stays, because it carries its own
// container, page and change count and is checked against them before use.
void CPmtSubFile::Reset()
{
    m_nPage = -1;
    m_nTime = -1;
    m_nPosition = 0;
    m_strName.clear();
    m_nSlot = -1;
    m_nSize = 0;
    m_bChanged = FALSE;
}

BOOL CPmtSubFile::HasDirectory() const
{
    return m_pPmtFile && m_pPmtFile->TablesLoaded() && m_pPmtFile->GetDirectoryPage() != -1;
}

// Open and the walks share these fields, while m_nPage and m_nSlot are left alone here. FindNext
// on an object with a file open would put another file's name and size beside the open page, so
// walks belong on an object with nothing open.
void CPmtSubFile::TakeEntryFields()
{
    m_strName = pmt_directory::GetName(m_entry);
    m_nSize = static_cast<uint32_t>(GetInt(m_entry, kSizeOffset));
    m_nTime = GetInt(m_entry, kTimeOffset);
    m_nUseCount = GetInt(m_entry, kUseCountOffset);
}

BOOL CPmtSubFile::Open(const std::string& name)
{
    if (IsOpen()) {
        MLMessageBox(203003, "Subfile already open", MB_ICONERROR);
        return FALSE;
    }
    if (!HasDirectory() || name.size() > kMaxName)
        return FALSE;
    const int32_t slot = FindEntry(name);
    if (slot < 0 || !ReadEntry(slot))
        return FALSE;
    // The entry's page and size come from the file: the page must exist and the size must fit
    // both its chain and the file, so that no reader allocates for bytes that aren't there.
    const int32_t page = GetInt(m_entry, kPageOffset);
    const uint32_t size = static_cast<uint32_t>(GetInt(m_entry, kSizeOffset));
    uint32_t sectors = 0;
    const bool chainSound = m_pPmtFile->MeasureChain(page, sectors);
    const uint64_t chainBytes = static_cast<uint64_t>(sectors) * m_pPmtFile->GetSectorSize();
    // With sectors of 512 bytes a chain of two holds 1024, so an entry claiming 1300 is reported
    // as damage. A negative size field has become a value above INT32_MAX by the cast and is
    // refused as well.
    if (!chainSound || m_pPmtFile->GetPageEntry(page) == CPmtFile::kFree || size > chainBytes ||
        size > m_pPmtFile->GetDataLength() || size > static_cast<uint32_t>(INT32_MAX)) {
        m_pPmtFile->ReportDamage();
        return FALSE;
    }
    TakeEntryFields();
    m_strName = name;
    m_nPage = page;
    m_nSlot = slot;
    m_nPosition = 0;
    m_bChanged = FALSE;
    return TRUE;
}

BOOL CPmtSubFile::Create(const std::string& name)
{
    if (IsOpen() || !HasDirectory() || name.empty() || name.size() > kMaxName)
        return FALSE;
    // One pass over the directory finds both an entry of the name and the first slot that is
    // free or ends the directory: building many files would otherwise read the directory twice
    // for each, one entry per read.
    bool named = false;
    int32_t slot = -1;
    int32_t state = kStateEnd;
    // Returning true ends the walk. A free slot is only noted, not taken at once, because the name
    // may still stand in a later entry and would then exist twice.
    auto visit = [&](const Entry& each, int32_t at) {
        const int32_t st = pmt_directory::GetInt(each, kStateOffset);
        if (st == kStateInUse && pmt_directory::GetName(each) == name) {
            named = true;
            return true;
        }
        if (slot < 0 && (st == kStateEnd || st == kStateDeleted)) {
            slot = at;
            state = st;
        }
        return st == kStateEnd;
    };
    if (const auto index = pmt_directory::IndexOf(*m_pPmtFile)) {
        named = index->firstSlot.count(name) != 0;
        // The look-up has settled the name, so this loop only seeks a slot to reuse: with slot 0
        // deleted and a file in slot 1 it stops at 0.
        for (size_t at = 0; !named && slot < 0 && at < index->entries.size(); ++at)
            visit(index->entries[at], static_cast<int32_t>(at));
        if (slot < 0) {
            // What ended the walk (an end entry, or a read that failed) is where the file goes.
            slot = static_cast<int32_t>(index->entries.size());
            state = kStateEnd;
        }
    } else {
        pmt_directory::WalkDirectory(*m_pPmtFile, visit);
    }
    if (named) {
        if (!Open(name))
            return FALSE;
        if (!SetLength(0)) {
            Reset();
            return FALSE;
        }
        return TRUE;
    }
    if (m_pPmtFile->IsReadOnly())
        return FALSE;

    Entry entry{};
    SetName(entry, name);
    char tag[16];
    std::snprintf(tag, sizeof tag, "DIR%04u-", static_cast<unsigned>(slot));
    SetTag(entry, tag);
    SetInt(entry, kStateOffset, kStateInUse);
    SetInt(entry, kSlotOffset, slot);
    SetInt(entry, kSizeOffset, 0);
    SetInt(entry, kZeroOffset, 0);
    // A new file starts at -1, not 0, so DeleteUnused spares it until ClearUseCounts has set it to
    // 0.
    SetInt(entry, kUseCountOffset, -1);

    int32_t page = -1;
    // Pages are tried from the highest down, and the directory's page is passed over even if it
    // looks free. With 16 pages and the directory in page 15 the first file gets page 14.
    for (int64_t p = static_cast<int64_t>(m_pPmtFile->GetPageCount()) - 1; p >= 0; --p) {
        if (m_pPmtFile->GetPageEntry(static_cast<int32_t>(p)) == CPmtFile::kFree &&
            p != m_pPmtFile->GetDirectoryPage()) {
            page = static_cast<int32_t>(p);
            break;
        }
    }
    if (page < 0)
        return FALSE;
    // One sector's worth of fill text reserves the page's first sector.
    const std::vector<uint8_t> fill = RepeatText("NEW-DATA-", m_pPmtFile->GetSectorSize());
    if (m_pPmtFile->WriteAt(page, fill.data(), static_cast<UINT>(fill.size()), 0) == 0)
        return FALSE;
    SetInt(entry, kPageOffset, page);

    // From here the object counts as open, so a failure below must Reset it, or the destructor
    // would record the entry. The changed mark lets Close record a file that was never written to
    // and return TRUE.
    m_bChanged = TRUE;
    m_entry = entry;
    m_strName = name;
    m_nPage = page;
    m_nSlot = slot;
    m_nSize = 0;
    m_nPosition = 0;
    m_nUseCount = -1;
    m_nTime = std::time(nullptr);
    SetInt(m_entry, kTimeOffset, TimeToField(m_nTime));
    if (!WriteEntry(slot)) {
        m_pPmtFile->FreePage(page);
        Reset();
        return FALSE;
    }
    // The entry took the place of the directory's end; without a new end behind it (no room
    // on disk for the directory to grow) the end goes back where it was and the file is not made.
    if (state == kStateEnd && !m_pPmtFile->WriteDirectoryEnd(slot + 1)) {
        m_pPmtFile->WriteDirectoryEnd(slot);
        m_pPmtFile->FreePage(page);
        Reset();
        return FALSE;
    }
    return TRUE;
}

UINT CPmtSubFile::Read(void* buffer, UINT count)
{
    if (!m_pPmtFile || !IsOpen() || m_nPosition < 0 ||
        static_cast<uint32_t>(m_nPosition) >= m_nSize)
        return 0;
    // At position 90 of a 100-byte file a request for 100 bytes is cut to 10.
    const UINT n = std::min<UINT>(count, m_nSize - static_cast<uint32_t>(m_nPosition));
    const UINT got = n >= kFirstReadAhead
                         ? m_pPmtFile->ReadAt(m_nPage, buffer, n, static_cast<uint64_t>(m_nPosition))
                         : ReadThroughBlock(static_cast<uint8_t*>(buffer), n);
    m_nPosition += static_cast<int32_t>(got);
    return got;
}

UINT CPmtSubFile::ReadThroughBlock(uint8_t* buffer, UINT count)
{
    ReadAhead& a = m_ahead;
    const uint32_t at = static_cast<uint32_t>(m_nPosition);
    const bool valid = a.container == m_pPmtFile && a.page == m_nPage && a.changes == m_pPmtFile->GetChangeCount();
    const uint64_t end = uint64_t{a.start} + a.bytes.size();
    if (!valid || at < a.start || at + uint64_t{count} > end) {
        // Reads of 7 bytes from the start use up 4095 of the first 4096 bytes, and the next one
        // crosses the end. It still counts as going on, so the block doubles to 8192 and begins
        // again at 4095.
        const bool onward = valid && at >= a.start && at <= end;
        a.block = onward ? std::min(2 * a.block, kMostReadAhead) : kFirstReadAhead;
        const uint32_t length = std::min(std::max(a.block, count), m_nSize - at);
        a.bytes.resize(length);
        a.bytes.resize(m_pPmtFile->ReadAt(m_nPage, a.bytes.data(), length, at));
        a.container = m_pPmtFile;
        a.page = m_nPage;
        // The count belongs to the container, so a write through another CPmtSubFile makes this
        // block stale too.
        a.changes = m_pPmtFile->GetChangeCount();
        a.start = at;
    }
    // A block cut short by damage gives what it holds, as a read of its own would.
    const size_t from = at - a.start;
    const UINT n = static_cast<UINT>(std::min<size_t>(count, a.bytes.size() - from));
    std::memcpy(buffer, a.bytes.data() + from, n);
    return n;
}

int CPmtSubFile::Write(const void* buffer, UINT count)
{
    if (!m_pPmtFile || !IsOpen() || m_nPosition < 0 ||
        static_cast<uint64_t>(m_nPosition) + count > static_cast<uint64_t>(INT32_MAX))
        return 0;
    const UINT written =
        m_pPmtFile->WriteAt(m_nPage, buffer, count, static_cast<uint64_t>(m_nPosition));
    if (written == 0)
        return 0;
    m_nPosition += static_cast<int32_t>(written);
    // The size only grows here: 4 bytes written at 98 of a 100-byte file make it 102, while the
    // same at 20 leave it at 100.
    if (static_cast<uint32_t>(m_nPosition) > m_nSize)
        m_nSize = static_cast<uint32_t>(m_nPosition);
    m_bChanged = TRUE;
    m_nTime = std::time(nullptr);
    return static_cast<int>(written);
}

// The offset counts from the start for 0, from the position for 1 and from the end for 2; another
// value of from leaves the position where it is. The result may lie outside the file, where Read
// returns 0.
int32_t CPmtSubFile::Seek(int32_t offset, UINT from)
{
    int64_t position = m_nPosition;
    switch (from) {
    case 0:
        position = offset;
        break;
    case 1:
        position += offset;
        break;
    case 2:
        position = static_cast<int64_t>(m_nSize) + offset;
        break;
    default:
        break;
    }
    // The sum is made in 64 bits and then held to the member's range: 2147483000 moved on by 1000
    // gives 2147483647, not a negative number.
    m_nPosition = static_cast<int32_t>(
        std::clamp<int64_t>(position, std::numeric_limits<int32_t>::min(), INT32_MAX));
    return m_nPosition;
}

BOOL CPmtSubFile::SetLength(uint32_t length)
{
    if (!m_pPmtFile || !IsOpen() || !m_pPmtFile->TruncatePage(m_nPage, length))
        return FALSE;
    m_nSize = length;
    m_bChanged = TRUE;
    return TRUE;
}

BOOL CPmtSubFile::RecordEntry()
{
    // A look-up or walk may have put a different entry into m_entry, so the file's own is read
    // again first; its name, page and state then go back as stored.
    if (!IsOpen() || !ReadEntry(m_nSlot))
        return FALSE;
    SetInt(m_entry, kSizeOffset, static_cast<int32_t>(m_nSize));
    SetInt(m_entry, kTimeOffset, TimeToField(m_nTime));
    SetInt(m_entry, kUseCountOffset, m_nUseCount);
    if (!WriteEntry(m_nSlot))
        return FALSE;
    m_bChanged = FALSE;
    return TRUE;
}

BOOL CPmtSubFile::Close()
{
    if (!IsOpen())
        return FALSE;
    const BOOL result = m_bChanged ? RecordEntry() : FALSE;
    Reset();
    return result;
}

BOOL CPmtSubFile::Delete(const std::string& name)
{
    if (!HasDirectory())
        return FALSE;
    const int32_t slot = FindEntry(name);
    if (slot < 0 || !ReadEntry(slot))
        return FALSE;
    const int32_t page = GetInt(m_entry, kPageOffset);
    SetInt(m_entry, kPageOffset, -1);
    SetName(m_entry, "");
    SetInt(m_entry, kStateOffset, kStateDeleted);
    // The entry is marked before the page is freed: if this write fails the page is still there,
    // while the other order could leave an entry naming a freed page. The slot stays, so entries
    // behind it keep their numbers.
    if (!WriteEntry(slot))
        return FALSE;
    if (page != m_pPmtFile->GetDirectoryPage())
        m_pPmtFile->FreePage(page);
    return TRUE;
}

BOOL CPmtSubFile::ReadEntry(int32_t slot)
{
    if (!HasDirectory() || slot < 0)
        return FALSE;
    // A read that ends early still counts as success, so the part it does not reach holds zeros
    // and page -1 rather than values of the entry before.
    m_entry.fill(0);
    SetInt(m_entry, kPageOffset, -1);
    return m_pPmtFile->ReadAt(m_pPmtFile->GetDirectoryPage(), m_entry.data(), kEntrySize,
                              static_cast<uint64_t>(slot) * kEntrySize) > 0;
}

BOOL CPmtSubFile::WriteEntry(int32_t slot)
{
    if (!HasDirectory() || slot < 0)
        return FALSE;
    return m_pPmtFile->WriteAt(m_pPmtFile->GetDirectoryPage(), m_entry.data(), kEntrySize,
                               static_cast<uint64_t>(slot) * kEntrySize) == kEntrySize;
}

int32_t CPmtSubFile::FindEntry(const std::string& name)
{
    if (!HasDirectory())
        return -1;
    // Every opened internal file looks its name up here: the container keeps its directory read
    // once, so a course of a thousand files opens each with one look-up.
    if (const auto index = pmt_directory::IndexOf(*m_pPmtFile)) {
        const auto found = index->firstSlot.find(name);
        if (found == index->firstSlot.end()) {
            m_entry = index->after;
            return -1;
        }
        m_entry = index->entries[static_cast<size_t>(found->second)];
        return found->second;
    }
    // A damaged directory is walked from its first slot, so the search ends at the damage.
    int32_t found = -1;
    pmt_directory::WalkDirectory(*m_pPmtFile, [&](const Entry& each, int32_t slot) {
        m_entry = each;
        if (GetEntryState() != kStateInUse || pmt_directory::GetName(m_entry) != name)
            return false;
        found = slot;
        return true;
    });
    return found;
}

int32_t CPmtSubFile::FindFirst()
{
    return HasDirectory() ? FindNext(-1) : -1;
}

int32_t CPmtSubFile::FindNext(int32_t slot)
{
    if (!HasDirectory() || slot < -1)
        return -1;
    const auto index = pmt_directory::IndexOf(*m_pPmtFile);
    const size_t kept = index ? index->entries.size() : 0;
    if (index && static_cast<size_t>(slot + 1) <= kept) {
        for (size_t s = static_cast<size_t>(slot + 1); s < kept; ++s) {
            if (pmt_directory::GetInt(index->entries[s], kStateOffset) == kStateInUse) {
                m_entry = index->entries[s];
                TakeEntryFields();
                return static_cast<int32_t>(s);
            }
        }
        m_entry = index->after;
        return -1;
    }
    for (int32_t s = slot + 1; ReadEntry(s); ++s) {
        const int32_t state = GetEntryState();
        if (state == kStateEnd)
            break;
        if (state == kStateInUse) {
            TakeEntryFields();
            return s;
        }
    }
    return -1;
}

// Deleted entries count too, since their state is above 0: the result is the slot where the
// directory stops, not the number of files.
int32_t CPmtSubFile::CountEntries()
{
    int32_t slot = 0;
    while (ReadEntry(slot) && GetEntryState() > 0)
        ++slot;
    return slot;
}

BOOL CPmtSubFile::ClearDirectory(int32_t entries)
{
    if (!HasDirectory() || entries < 0)
        return FALSE;
    constexpr UINT kBlock = 20 * kEntrySize;
    const std::vector<uint8_t> zeros(kBlock, 0);
    BOOL wrote = FALSE;
    // The blocks reach past the given count, so the entry behind the last is cleared too: 5
    // entries clear 20, and 20 clear 40. The pages those entries named are not freed.
    for (int32_t block = 0; block <= entries / 20; ++block) {
        if (m_pPmtFile->WriteAt(m_pPmtFile->GetDirectoryPage(), zeros.data(), kBlock,
                                static_cast<uint64_t>(block) * kBlock) > 0)
            wrote = TRUE;
    }
    return wrote;
}

void CPmtSubFile::ClearUseCounts()
{
    // Slot 0 is left out here and in DeleteUnused, so the file there is outside the sweep.
    for (int32_t slot = 1; ReadEntry(slot) && GetEntryState() != kStateEnd; ++slot) {
        SetInt(m_entry, kUseCountOffset, 0);
        WriteEntry(slot);
    }
}

BOOL CPmtSubFile::AddUse(const std::string& name)
{
    const int32_t slot = FindEntry(name);
    if (slot < 0)
        return FALSE;
    SetInt(m_entry, kUseCountOffset, GetInt(m_entry, kUseCountOffset) + 1);
    return WriteEntry(slot);
}

int32_t CPmtSubFile::DeleteUnused()
{
    int32_t slot = 1;
    for (; ReadEntry(slot) && GetEntryState() != kStateEnd; ++slot) {
        // Delete looks the name up again and leaves m_entry marked as deleted, not as the end, so
        // the loop goes on with the next slot.
        if (GetEntryState() == kStateInUse && GetInt(m_entry, kUseCountOffset) == 0)
            Delete(pmt_directory::GetName(m_entry));
    }
    return slot;
}

BOOL CPmtSubFile::SelfTest()
{
    if (!Create("TEST1"))
        return FALSE;
    const std::vector<uint8_t> data = RepeatText("Real-Data", 257);
    Write(data.data(), 257);
    Close();
    if (!Open("TEST1"))
        return FALSE;
    uint8_t buffer[257];
    BOOL same = TRUE;
    // The first pass gets all 257 bytes and is compared; the three after it start at the end of
    // the file and read nothing. TEST1 stays in the container afterwards.
    for (int i = 0; i < 4; ++i) {
        const UINT n = Read(buffer, 257);
        if (i == 0)
            same = n == 257 && std::memcmp(buffer, data.data(), 257) == 0;
    }
    Close();
    return same;
}

int64_t GrowthInSectors(CPmtFile* container, const std::string& name, uint64_t length)
{
    const uint64_t sectorSize = container ? container->GetSectorSize() : 0;
    if (sectorSize == 0 || length > static_cast<uint64_t>(INT32_MAX))
        return INT64_MAX;
    // Rounded up to whole sectors, and at least one, since an empty file owns one too. With
    // 512-byte sectors 1300 bytes need 3, so a file that holds 2 grows by 1.
    const auto needed = static_cast<int64_t>(std::max<uint64_t>(1, (length + sectorSize - 1) / sectorSize));
    int64_t held = 0;
    CPmtSubFile file(container);
    if (file.Open(name)) {
        held = container->CountPageSectors(file.GetPage());
        file.Close();
    }
    return needed - held;
}
