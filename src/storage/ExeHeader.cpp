/*
 * Edits a table of appended files kept inside an ELF executable, together with the data that
 * follows the program's own bytes. Load locks and opens the file, walks its section headers to the
 * directory section and keeps that section twice: raw in m_ADirHeader and decoded in m_entries,
 * which must stay in step. Adding copies the data to the end first and rewrites the section
 * afterwards; removing moves later data down, rewrites the section and then cuts the file. A
 * failed Load leaves the object reset, and adding, extracting and removing each check IsLoaded
 * before touching the file.
 */
#include "storage/ExeHeader.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/ByteOrder.h"
#include "platform/FileDescriptor.h"
#include "platform/FileDialogs.h"
#include "platform/ReplacementFile.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"

using platform::ReadLittleEndian16;
using platform::ReadLittleEndian32;
using platform::ReadLittleEndian64;
using platform::WriteLittleEndian32;

namespace {

constexpr UINT kBlock = 65536;
constexpr UINT kNoDirectoryMessage = 250001;
// Entries keep offset and size in 32 bits, so the end of the appended data may not pass this
// value.
constexpr uint64_t kOffsetLimit = 0xFFFFFFFFull;

// Treats a short read as a failure, so one test tells the caller that the whole buffer is filled.
bool ReadExactly(CFile& file, uint64_t at, void* buffer, UINT count)
{
    return file.ReadAt(at, buffer, count) == count;
}

std::string EntryName(const AFileEntry& entry)
{
    // The length is bounded by the array, so a name that fills it without a terminating zero is
    // still read within it.
    return std::string(entry.name, strnlen(entry.name, sizeof entry.name));
}

// Moves count bytes of the file from one offset to another; blocks go front to back when moving
// down and back to front when moving up, so overlapping ranges copy correctly.
bool MoveBytes(CFile& file, uint64_t from, uint64_t to, uint64_t count)
{
    std::vector<uint8_t> block(kBlock);
    uint64_t done = 0;
    while (done < count) {
        const UINT n = static_cast<UINT>(std::min<uint64_t>(kBlock, count - done));
        // Moving 70000 bytes down takes offset 0 and then 65536. Moving them up takes offset 4464
        // (70000 - 65536) first and then 0, so no byte is overwritten before it was read.
        const uint64_t at = to < from ? done : count - done - n;
        if (!ReadExactly(file, from + at, block.data(), n) || file.WriteAt(to + at, block.data(), n) != n)
            return false;
        done += n;
    }
    return true;
}

// Copies count bytes from the source's current position to the destination at an offset.
bool CopyBytes(CFile& source, CFile& destination, uint64_t at, uint64_t count)
{
    // The source is read in sequence while the destination is written by offset. A false result
    // can come after whole blocks were written, so the caller has to cut them off again.
    std::vector<uint8_t> block(kBlock);
    uint64_t done = 0;
    while (done < count) {
        const UINT n = static_cast<UINT>(std::min<uint64_t>(kBlock, count - done));
        if (source.Read(block.data(), n) != n || destination.WriteAt(at + done, block.data(), n) != n)
            return false;
        done += n;
    }
    return true;
}

} // namespace

CExeHeader::~CExeHeader()
{
    Reset();
}

// Returns to the unloaded state. It may run at any stage of a failed Load, because the file and
// the descriptor are each tested before they are closed.
void CExeHeader::Reset()
{
    if (m_file.IsOpen())
        m_file.Abort();
    if (m_lockDescriptor >= 0) {
        ::close(m_lockDescriptor); // releases the lock
        m_lockDescriptor = -1;
    }
    m_strPath.clear();
    m_exeSize = 0;
    m_sections.clear();
    // A negative index is what IsLoaded takes as nothing loaded.
    m_nSection = -1;
    m_ADirHeader.clear();
    m_entries.clear();
    m_dataStart = 0;
}

UINT CExeHeader::Load(const std::string& executablePath)
{
    Reset();
    CFileStatus status;
    if (!CFile::GetStatus(executablePath.c_str(), status))
        return kCannotOpen;
    // The descriptor exists to carry the lock, for which read access is enough. O_CLOEXEC keeps it
    // from passing to a program started meanwhile, which would hold the lock on.
    m_lockDescriptor = ::open(executablePath.c_str(), O_RDONLY | O_CLOEXEC);
    // The lock is taken before the file is opened for writing. LOCK_NB makes a second writer fail
    // at once instead of waiting, and because flock belongs to the open file and not the process,
    // this also holds between two objects in one program.
    if (m_lockDescriptor < 0 || ::flock(m_lockDescriptor, LOCK_EX | LOCK_NB) != 0 ||
        !m_file.Open(executablePath, CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary)) {
        Reset();
        return kCannotOpen;
    }
    m_strPath = executablePath;
    // This is the length at load time, against which the section headers are checked. It is not
    // updated when files are added or removed.
    m_exeSize = m_file.GetLength();
    const UINT result = ReadSectionHeaders();
    if (result != kOk) {
        Reset();
        return result;
    }
    const auto found = std::find_if(m_sections.begin(), m_sections.end(),
                                    [](const ExeSectionHeader& s) { return s.name == afile_section::kName; });
    // The lower bound guarantees that the state and count fields exist; the upper one limits the
    // buffer to 16 MiB. A section whose bytes lie outside the file was given size 0 and is refused
    // here too.
    if (found == m_sections.end() || found->size < afile_section::kHeaderSize || found->size > (1u << 24)) {
        Reset();
        return kNoSection;
    }
    m_ADirHeader.assign(static_cast<size_t>(found->size), 0);
    if (!ReadExactly(m_file, found->offset, m_ADirHeader.data(), static_cast<UINT>(m_ADirHeader.size()))) {
        Reset();
        return kNoSection;
    }
    // One byte more than the field, so strcmp finds a terminating zero even when the field is
    // full.
    char state[afile_section::kStateSize + 1] = {};
    std::memcpy(state, m_ADirHeader.data(), afile_section::kStateSize);
    if (std::strcmp(state, "FILLED") != 0 && std::strcmp(state, "EMPTY") != 0) {
        Reset();
        return kNoSection;
    }
    // Must be set before ReadEntries, which asks IsFilled, which in turn needs IsLoaded to be
    // true.
    m_nSection = static_cast<int>(found - m_sections.begin());
    ReadEntries();
    // With no entries the data will begin at the present end of the file. RemoveAFile cuts back to
    // this position when the last file goes.
    m_dataStart = m_entries.empty() ? m_file.GetLength() : m_entries.front().offset;
    return kOk;
}

// Goes from the ELF header to the section header table, then to the section names, and fills
// m_sections in header order as its last step. Each range is compared with m_exeSize before it is
// read.
UINT CExeHeader::ReadSectionHeaders()
{
    uint8_t ident[64] = {};
    // 64 bytes is the size of the 64-bit ELF header. The 32-bit one is shorter, but one minimum
    // for both lets the fields below be read without further checks.
    if (m_exeSize < sizeof ident || !ReadExactly(m_file, 0, ident, sizeof ident))
        return kTooShort;
    if (std::memcmp(ident, "\x7F" "ELF", 4) != 0)
        return kNoMagic;
    // Byte 4 gives the class, 1 for 32-bit and 2 for 64-bit. The class decides the field positions
    // and widths used from here on.
    const bool is64 = ident[4] == 2;
    if ((!is64 && ident[4] != 1) || ident[5] != 1 /* little-endian */)
        return kNoSections;
    const uint64_t shoff = is64 ? ReadLittleEndian64(ident + 40) : ReadLittleEndian32(ident + 32);
    const uint16_t shentsize = ReadLittleEndian16(ident + (is64 ? 58 : 46));
    const uint16_t shnum = ReadLittleEndian16(ident + (is64 ? 60 : 48));
    const uint16_t shstrndx = ReadLittleEndian16(ident + (is64 ? 62 : 50));
    const uint16_t minimum = is64 ? 64 : 40;
    // Headers may be longer than the minimum but not shorter. Testing shoff against the file size
    // first keeps the subtraction from wrapping: in a file of 1000 bytes with the table at 900,
    // three headers of 64 need 192 bytes, only 100 are left, and the file is refused.
    if (shoff == 0 || shentsize < minimum || shnum == 0 || shstrndx >= shnum || shoff > m_exeSize ||
        static_cast<uint64_t>(shentsize) * shnum > m_exeSize - shoff)
        return kNoSections;
    std::vector<uint8_t> headers;
    try {
        headers.resize(static_cast<size_t>(shentsize) * shnum);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    // The product of two 16-bit values fits in 32 bits, so the cast loses nothing.
    if (!ReadExactly(m_file, shoff, headers.data(), static_cast<UINT>(headers.size())))
        return kNoSections;
    // The fields needed from a section header, widened so that the code below is the same for both
    // ELF classes.
    struct Raw {
        uint32_t name;
        uint64_t offset;
        uint64_t size;
    };
    auto raw = [&](uint16_t i) {
        // Steps by the size the file states, not by the minimum, so longer headers are walked
        // correctly.
        const uint8_t* h = headers.data() + static_cast<size_t>(i) * shentsize;
        return Raw{ReadLittleEndian32(h), is64 ? ReadLittleEndian64(h + 24) : ReadLittleEndian32(h + 16),
                   is64 ? ReadLittleEndian64(h + 32) : ReadLittleEndian32(h + 20)};
    };
    const Raw names = raw(shstrndx);
    if (names.offset > m_exeSize || names.size > m_exeSize - names.offset || names.size > (1u << 24))
        return kNoSections;
    // The extra zero ends the last name even if the table does not, so a string started at any
    // offset below names.size stops inside the buffer.
    std::vector<char> text(static_cast<size_t>(names.size) + 1, '\0');
    if (names.size && !ReadExactly(m_file, names.offset, text.data(), static_cast<UINT>(names.size)))
        return kNoSections;
    for (uint16_t i = 0; i < shnum; ++i) {
        const Raw r = raw(i);
        ExeSectionHeader header;
        // A name offset outside the table leaves the name empty; the section is still listed, so
        // positions in m_sections match the file's header indexes.
        if (r.name < names.size)
            header.name = text.data() + r.name;
        header.offset = r.offset;
        header.size = r.size;
        // A section whose bytes lie outside the file (such as .bss) keeps its place but no size.
        if (r.offset > m_exeSize || r.size > m_exeSize - r.offset)
            header.size = 0;
        m_sections.push_back(std::move(header));
    }
    return kOk;
}

// The comparison takes in the zero after the word, so a longer word that merely starts with FILLED
// does not match.
bool CExeHeader::IsFilled() const
{
    return IsLoaded() && std::strncmp(reinterpret_cast<const char*>(m_ADirHeader.data()), "FILLED",
                                      afile_section::kStateSize) == 0;
}

// Decodes m_ADirHeader into m_entries. Under the EMPTY state the stored count is ignored and the
// list stays empty.
void CExeHeader::ReadEntries()
{
    m_entries.clear();
    if (!IsFilled())
        return;
    const uint64_t room = (m_ADirHeader.size() - afile_section::kHeaderSize) / afile_section::kEntrySize;
    // The stored count is limited to what the section can hold: a count of 1000 in a section with
    // room for 3 entries gives 3.
    const uint64_t count = std::min<uint64_t>(ReadLittleEndian32(m_ADirHeader.data() + 8), room);
    m_entries.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const uint8_t* e = m_ADirHeader.data() + afile_section::kHeaderSize + i * afile_section::kEntrySize;
        // One byte less than the array, so the last byte of the name is not taken from the
        // section.
        std::memcpy(m_entries[i].name, e, sizeof m_entries[i].name - 1);
        m_entries[i].offset = ReadLittleEndian32(e + 256);
        m_entries[i].size = ReadLittleEndian32(e + 260);
    }
}

// Changes only the copy in memory; WriteSection has to follow. The caller must make sure the
// entries fit: AddAFileData checks the room, and RemoveAFile only shortens the list.
void CExeHeader::StoreEntries(const std::vector<AFileEntry>& entries, bool filled)
{
    const size_t oldCount = m_entries.size();
    // The whole field is cleared first, since EMPTY written over FILLED would otherwise read as
    // EMPTYD.
    std::memset(m_ADirHeader.data(), 0, afile_section::kStateSize);
    std::memcpy(m_ADirHeader.data(), filled ? "FILLED" : "EMPTY", filled ? 6 : 5);
    WriteLittleEndian32(m_ADirHeader.data() + 8, static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < std::max(oldCount, entries.size()); ++i) {
        uint8_t* e = m_ADirHeader.data() + afile_section::kHeaderSize + i * afile_section::kEntrySize;
        if (i >= entries.size()) {
            // The entry that was last loses its head: name start, offset and size.
            std::memset(e, 0, 12);
            continue;
        }
        std::memcpy(e, entries[i].name, 256);
        WriteLittleEndian32(e + 256, entries[i].offset);
        WriteLittleEndian32(e + 260, entries[i].size);
    }
    m_entries = entries;
}

// Writes the section whole at its own offset. Its size stays the one found by Load, so
// neighbouring bytes are not touched.
bool CExeHeader::WriteSection()
{
    const ExeSectionHeader& section = m_sections[static_cast<size_t>(m_nSection)];
    const bool written = m_file.WriteAt(section.offset, m_ADirHeader.data(),
                                        static_cast<UINT>(m_ADirHeader.size())) == m_ADirHeader.size();
    m_file.Flush();
    return written;
}

UINT CExeHeader::AddAFile(const std::string& path)
{
    if (!IsLoaded()) {
        MLMessageBox(kNoDirectoryMessage, "CExeHeader::AddAFile() m_ADirHeader is NULL.", MB_ICONSTOP | MB_OK);
        return kNoDirectory;
    }
    // Both kinds of slash separate folders, so sub/second.aqc is recorded as second.aqc.
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    CFile source;
    if (!source.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return kCopyFailed;
    return AddAFileData(name, source);
}

// Appends what lies between the source's current position and its end. The data goes in before the
// directory, so until the section is rewritten the old directory still describes the file.
UINT CExeHeader::AddAFileData(const std::string& name, CFile& source)
{
    if (!IsLoaded()) {
        MLMessageBox(kNoDirectoryMessage, "CExeHeader::AddAFile() m_ADirHeader is NULL.", MB_ICONSTOP | MB_OK);
        return kNoDirectory;
    }
    const uint64_t count = m_entries.size();
    if (m_ADirHeader.size() < afile_section::kHeaderSize + afile_section::kEntrySize * (count + 1))
        return kNoRoom;
    // 255 bytes leave room for a terminating zero in the 256-byte name field. Names must be unique
    // because files are found by name alone.
    if (name.empty() || name.size() > 255 || FindAFile(name))
        return kNameRefused;
    const uint64_t end = m_file.GetLength();
    // A position past the end gives 0 instead of wrapping: length 10 at position 4 leaves 6 bytes,
    // at position 12 none.
    const uint64_t size = source.GetLength() - std::min(source.GetLength(), source.GetPosition());
    // The first test keeps the subtraction in the second from wrapping.
    if (end > kOffsetLimit || size > kOffsetLimit - end)
        return kTooLarge;
    if (!CopyBytes(source, m_file, end, size)) {
        // Cuts off the blocks that were already written, back to the length before the call.
        m_file.SetLength(end);
        m_file.Flush();
        return kCopyFailed;
    }
    std::vector<AFileEntry> entries = m_entries;
    AFileEntry entry;
    std::memcpy(entry.name, name.data(), name.size());
    entry.offset = static_cast<uint32_t>(end);
    entry.size = static_cast<uint32_t>(size);
    entries.push_back(entry);
    // Both forms of the directory are kept so that a failed write can restore them together, try
    // to put the old section back and drop the new data.
    const std::vector<uint8_t> previous = m_ADirHeader;
    const std::vector<AFileEntry> previousEntries = m_entries;
    StoreEntries(entries, true);
    if (!WriteSection()) {
        m_ADirHeader = previous;
        m_entries = previousEntries;
        WriteSection();
        m_file.SetLength(end);
        return kCopyFailed;
    }
    if (count == 0)
        m_dataStart = end;
    return kOk;
}

UINT CExeHeader::ExtractAFile(const std::string& name)
{
    // An unknown name is refused here, before the user is asked for a destination.
    if (!IsLoaded() || m_entries.empty() || !FindAFile(name))
        return kCannotOpen;
    platform::FileDialogRequest request;
    request.save = true;
    request.filter = "All Files (*.*)|*.*||";
    request.initialPath = name;
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    // Dismissing the dialog is not an error: nothing is written and kOk is returned.
    if (answer.result != IDOK)
        return kOk;
    return ExtractAFileTo(name, answer.path);
}

UINT CExeHeader::ExtractAFileTo(const std::string& name, const std::string& destination)
{
    if (!IsLoaded() || m_entries.empty())
        return kCannotOpen;
    const AFileEntry* entry = FindAFile(name);
    // An entry of size 0 gets the same answer as an unknown name.
    if (!entry || entry->size == 0)
        return kCopyFailed;
    // The writer's hold on the executable is only advisory: a destination that is the executable
    // itself, by its own name or another, would be replaced by one of its parts.
    if (IsSameFile(m_strPath, destination))
        return kCopyFailed;
    // Written beside the destination and renamed over it when whole: a failed copy leaves an
    // earlier file of that name as it was.
    platform::ReplacementFile out(destination);
    if (!out.IsCreated())
        return kCopyFailed;
    std::vector<uint8_t> block(kBlock);
    uint64_t done = 0;
    bool ok = true;
    while (ok && done < entry->size) {
        const UINT n = static_cast<UINT>(std::min<uint64_t>(kBlock, entry->size - done));
        ok = ReadExactly(m_file, entry->offset + done, block.data(), n) &&
             platform::WriteFully(out.Descriptor(), block.data(), n);
        done += n;
    }
    // Commit runs only after a complete copy, and its own failure counts as a failed copy.
    return ok && out.Commit() ? kOk : kCopyFailed;
}

// An unknown name counts as success. With files of 10, 100 and 5 bytes from offset E, removing the
// second moves 5 bytes from E+110 to E+10, sets the third entry's offset to E+10 and cuts the file
// to E+15.
UINT CExeHeader::RemoveAFile(const std::string& name)
{
    const AFileEntry* entry = IsLoaded() && !m_entries.empty() ? FindAFile(name) : nullptr;
    if (!entry)
        return kOk;
    // FindAFile returns an address inside m_entries, so the difference is the entry's index.
    const size_t index = static_cast<size_t>(entry - m_entries.data());
    const AFileEntry removed = *entry;
    std::vector<AFileEntry> entries = m_entries;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < entries.size()) {
        // The data behind the removed file moves down over it.
        const uint64_t behind = static_cast<uint64_t>(removed.offset) + removed.size;
        const uint64_t length = m_file.GetLength();
        if (behind < length && !MoveBytes(m_file, behind, removed.offset, length - behind))
            return kCopyFailed;
        // One shift suits every later entry because entries stand in file order, as AddAFileData
        // appends them.
        for (size_t i = index; i < entries.size(); ++i)
            entries[i].offset -= removed.size;
    }
    // The state remains FILLED even when no entry is left; GetState therefore goes by the number
    // of entries.
    StoreEntries(entries, true);
    bool ok = WriteSection();
    if (entries.empty())
        ok = m_file.SetLength(m_dataStart) && ok;
    else
        ok = m_file.SetLength(static_cast<uint64_t>(entries.back().offset) + entries.back().size) && ok;
    m_file.Flush();
    return ok ? kOk : kCopyFailed;
}

// Compares names exactly, including case. The pointer leads into m_entries and holds only until
// the next add, remove, Load or Reset.
const AFileEntry* CExeHeader::FindAFile(const std::string& name) const
{
    if (!IsFilled() || m_entries.empty())
        return nullptr;
    for (const AFileEntry& entry : m_entries) {
        if (EntryName(entry) == name)
            return &entry;
    }
    return nullptr;
}

CExeHeader::State CExeHeader::GetState() const
{
    if (!IsLoaded())
        return kNothingLoaded;
    return m_entries.empty() ? kNoFiles : kFilesPresent;
}

// The first section of that name wins. The pointer ends with the next Load or Reset.
const ExeSectionHeader* CExeHeader::FindSection(const std::string& name) const
{
    for (const ExeSectionHeader& section : m_sections) {
        if (section.name == name)
            return &section;
    }
    return nullptr;
}

// Points at GetCount() consecutive entries, or is null when there are none. Adding or removing a
// file invalidates it.
const AFileEntry* CExeHeader::GetEntries() const
{
    return m_entries.empty() ? nullptr : m_entries.data();
}

UINT CExeHeader::GetCount() const
{
    return static_cast<UINT>(m_entries.size());
}
