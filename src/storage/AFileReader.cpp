/*
 * Finds files appended to an executable and reads each one as if it stood alone. FindElfSection
 * locates the directory section, AFileDirectory::Load turns its bytes into entries, and
 * CAFileReader opens the same executable again and maps positions onto the chosen entry's offset
 * and size. Readers of the running program share one directory that is loaded once, while a reader
 * given a path loads its own. Open must succeed before Read, Seek, GetStatus or CopyOut will work;
 * ReadAll needs no open entry and uses its own file handle.
 */
#include "storage/AFileReader.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <mutex>

#include "platform/ByteOrder.h"
#include "platform/FileDescriptor.h"
#include "platform/ReplacementFile.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"

using platform::ReadLittleEndian16;
using platform::ReadLittleEndian32;
using platform::ReadLittleEndian64;

namespace {

std::string Upper(std::string text)
{
    // toupper is undefined for negative values, so each char goes through unsigned char first.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A short read counts as failure, so callers parse only bytes the file really gave.
bool ReadExactly(CFile& file, uint64_t at, void* buffer, UINT count)
{
    return file.ReadAt(at, buffer, count) == count;
}

// The first call loads the directory; call_once makes threads that arrive together wait for that
// one load. The pointer is set even when the path or the load fails, which leaves an empty
// directory that is not tried again.
std::shared_ptr<const AFileDirectory> RunningDirectory()
{
    static std::once_flag once;
    static std::shared_ptr<AFileDirectory> directory;
    std::call_once(once, [] {
        directory = std::make_shared<AFileDirectory>();
        std::string path;
        if (GetModuleExePath(path))
            directory->Load(path);
    });
    return directory;
}

} // namespace

bool FindElfSection(CFile& file, const std::string& name, ElfSectionPlace& place)
{
    const uint64_t length = file.GetLength();
    uint8_t ident[64] = {};
    // 52 bytes is the size of a 32-bit ELF header and 64 that of a 64-bit one, so the shorter
    // length is accepted here and the 64-bit case is checked again once the class byte is known.
    if (length < 52 || !ReadExactly(file, 0, ident, static_cast<UINT>(std::min<uint64_t>(64, length))) ||
        std::memcmp(ident, "\x7F" "ELF", 4) != 0 || ident[5] != 1 /* little-endian */)
        return false;
    const bool is64 = ident[4] == 2;
    if (!is64 && ident[4] != 1)
        return false;
    if (is64 && length < 64)
        return false;
    const uint64_t shoff = is64 ? ReadLittleEndian64(ident + 40) : ReadLittleEndian32(ident + 32);
    const uint16_t shentsize = ReadLittleEndian16(ident + (is64 ? 58 : 46));
    const uint16_t shnum = ReadLittleEndian16(ident + (is64 ? 60 : 48));
    const uint16_t shstrndx = ReadLittleEndian16(ident + (is64 ? 62 : 50));
    const uint16_t minimum = is64 ? 64 : 40;
    // The order of these tests matters: shoff is compared with length first, so that length -
    // shoff cannot wrap below zero. The product of two 16-bit values stays under 4 GiB and
    // therefore fits the UINT count of the read.
    if (shentsize < minimum || shnum == 0 || shstrndx >= shnum || shoff > length ||
        static_cast<uint64_t>(shentsize) * shnum > length - shoff)
        return false;
    std::vector<uint8_t> headers(static_cast<size_t>(shentsize) * shnum);
    if (!ReadExactly(file, shoff, headers.data(), static_cast<UINT>(headers.size())))
        return false;
    auto section = [&](uint16_t i, uint32_t& nameIndex, uint64_t& offset, uint64_t& size) {
        const uint8_t* h = headers.data() + static_cast<size_t>(i) * shentsize;
        nameIndex = ReadLittleEndian32(h);
        offset = is64 ? ReadLittleEndian64(h + 24) : ReadLittleEndian32(h + 16);
        size = is64 ? ReadLittleEndian64(h + 32) : ReadLittleEndian32(h + 20);
    };
    uint32_t unused = 0;
    uint64_t namesOffset = 0;
    uint64_t namesSize = 0;
    section(shstrndx, unused, namesOffset, namesSize);
    // The name table may take at most 16 MiB, which bounds the allocation a damaged header can ask
    // for.
    if (namesOffset > length || namesSize > length - namesOffset || namesSize > (1u << 24))
        return false;
    // The extra zero byte ends a last name that lacks its own terminator, so the string comparison
    // below stops inside the buffer.
    std::vector<char> names(static_cast<size_t>(namesSize) + 1, '\0');
    if (namesSize && !ReadExactly(file, namesOffset, names.data(), static_cast<UINT>(namesSize)))
        return false;
    for (uint16_t i = 0; i < shnum; ++i) {
        uint32_t nameIndex = 0;
        uint64_t offset = 0;
        uint64_t size = 0;
        section(i, nameIndex, offset, size);
        if (nameIndex >= namesSize || name != names.data() + nameIndex)
            continue;
        // The first section with the name decides: if its range runs past the file, the search
        // ends in failure and does not look for another.
        if (offset > length || size > length - offset)
            return false;
        place.offset = offset;
        place.size = size;
        return true;
    }
    return false;
}

bool AFileDirectory::Load(const std::string& executablePath)
{
    m_strPath = executablePath;
    // The directory is reset first and marked filled only as the last step, so a failure on the
    // way leaves it reading as empty, even when it was loaded before.
    m_bFilled = false;
    m_entries.clear();
    CFile file;
    ElfSectionPlace place;
    if (!file.Open(executablePath, CFile::modeRead | CFile::shareDenyNone) ||
        !FindElfSection(file, afile_section::kName, place) || place.size < afile_section::kHeaderSize)
        return false;
    uint8_t header[afile_section::kHeaderSize];
    if (!ReadExactly(file, place.offset, header, sizeof header))
        return false;
    // One byte more than the stored state keeps the text terminated when all eight bytes are in
    // use.
    char state[afile_section::kStateSize + 1] = {};
    std::memcpy(state, header, afile_section::kStateSize);
    // A readable section in another state is a valid result: Load returns true, but IsFilled stays
    // false.
    if (std::strcmp(state, "FILLED") != 0)
        return true;
    // The section's stored size bounds the entries, whatever the count says.
    const uint64_t room = (place.size - afile_section::kHeaderSize) / afile_section::kEntrySize;
    // With the full section of 8460 bytes, room is (8460 - 12) / 264 = 32, so a stored count of
    // 1000 becomes 32.
    const uint64_t count = std::min<uint64_t>(ReadLittleEndian32(header + 8), room);
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * afile_section::kEntrySize);
    if (!bytes.empty() && !ReadExactly(file, place.offset + afile_section::kHeaderSize, bytes.data(),
                                       static_cast<UINT>(bytes.size())))
        return false;
    m_entries.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const uint8_t* e = bytes.data() + i * afile_section::kEntrySize;
        // Copies 255 of the 256 name bytes; the last one keeps its initial zero, so the name is
        // terminated whatever the section holds.
        std::memcpy(m_entries[i].name, e, sizeof m_entries[i].name - 1);
        m_entries[i].offset = ReadLittleEndian32(e + 256);
        m_entries[i].size = ReadLittleEndian32(e + 260);
    }
    m_bFilled = true;
    return true;
}

const AFileEntry* AFileDirectory::GetEntries() const
{
    return m_bFilled && !m_entries.empty() ? m_entries.data() : nullptr;
}

// Compares names exactly, case included, unlike CAFileReader::ReadAll. The result points into
// m_entries and is valid until the next Load or the end of the directory.
const AFileEntry* AFileDirectory::Find(const std::string& name) const
{
    if (!m_bFilled)
        return nullptr;
    for (const AFileEntry& entry : m_entries)
        if (name == entry.name)
            return &entry;
    return nullptr;
}

BOOL GetModuleExePath(std::string& path)
{
    char buffer[PATH_MAX + 1];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0)
        return FALSE;
    // readlink writes no terminator, so the path is built from the returned length.
    path.assign(buffer, static_cast<size_t>(n));
    return TRUE;
}

CAFileReader::CAFileReader() : m_pDirectory(RunningDirectory()) {}

CAFileReader::CAFileReader(const std::string& executablePath)
{
    auto directory = std::make_shared<AFileDirectory>();
    // The result can be ignored: after a failed load the directory is empty and Open refuses every
    // name.
    directory->Load(executablePath);
    m_pDirectory = std::move(directory);
}

CAFileReader::~CAFileReader()
{
    Close();
}

UINT CAFileReader::GetFileCount()
{
    return RunningDirectory()->GetCount();
}

const AFileEntry* CAFileReader::GetEntries()
{
    return RunningDirectory()->GetEntries();
}

const AFileEntry* CAFileReader::FindEntry(const std::string& name)
{
    return RunningDirectory()->Find(name);
}

// An open reader must be closed before it can open another entry. m_pEntry is set last, since the
// other methods take it as the sign that the reader is open.
BOOL CAFileReader::Open(const std::string& name)
{
    if (m_pEntry || !m_pDirectory->IsFilled())
        return FALSE;
    if (!m_file.Open(m_pDirectory->GetPath(), CFile::modeRead | CFile::shareDenyNone))
        return FALSE;
    const AFileEntry* entry = m_pDirectory->Find(name);
    if (!entry || m_file.Seek(entry->offset, CFile::begin) < 0) {
        m_file.Close();
        return FALSE;
    }
    m_strName = name;
    m_pEntry = entry;
    return TRUE;
}

void CAFileReader::Close()
{
    m_pEntry = nullptr;
    m_strName.clear();
    m_file.Abort();
}

// The executable is opened for reading only, so no unwritten data could make the close fail.
BOOL CAFileReader::CloseChecked()
{
    Close();
    return TRUE;
}

int CAFileReader::Read(void* buffer, UINT count)
{
    if (!m_pEntry)
        return -1;
    const uint64_t position = m_file.GetPosition();
    const uint64_t start = m_pEntry->offset;
    // Summed in 64 bits, because offset and size are 32-bit values whose sum may exceed 32 bits.
    const uint64_t end = start + m_pEntry->size;
    if (position < start || position > end)
        return -1;
    // At the entry's end this gives 0, not an error. With 4 bytes left and a count of 10 it gives
    // 4; the next line keeps the result within the int that is returned.
    const UINT n = static_cast<UINT>(std::min<uint64_t>(count, end - position));
    const UINT limited = std::min<UINT>(n, INT_MAX);
    return static_cast<int>(m_file.Read(buffer, limited));
}

int64_t CAFileReader::Seek(int64_t offset, UINT from)
{
    if (!m_pEntry)
        return -1;
    const int64_t start = m_pEntry->offset;
    // Computed as a position in the executable and turned back on return: for an entry at 1000
    // with size 10, Seek(-4, CFile::end) goes to 1006 and returns 6. The entry's bounds are not
    // checked here; Read does that.
    int64_t target;
    switch (from) {
    case CFile::begin:
        target = start + offset;
        break;
    case CFile::current:
        target = static_cast<int64_t>(m_file.GetPosition()) + offset;
        break;
    case CFile::end:
        target = start + static_cast<int64_t>(m_pEntry->size) + offset;
        break;
    default:
        return -1;
    }
    if (target < 0 || m_file.Seek(target, CFile::begin) < 0)
        return -1;
    return target - start;
}

BOOL CAFileReader::GetStatus(CFileStatus& status)
{
    if (!m_pEntry || !m_file.GetStatus(status))
        return FALSE;
    // Only size and name are replaced; the other fields describe the executable.
    status.m_size = m_pEntry->size;
    status.m_szFullName = m_strName;
    return TRUE;
}

int64_t CAFileReader::GetLength() const
{
    return m_pEntry ? static_cast<int64_t>(m_pEntry->size) : -1;
}

uint32_t CAFileReader::GetOffset() const
{
    return m_pEntry ? m_pEntry->offset : 0;
}

BOOL CAFileReader::CopyOut(const std::string& diskPath)
{
    if (!m_pEntry || m_pEntry->size == 0)
        return FALSE;
    // The copy never goes over the executable it comes from, and it is written beside the
    // destination and renamed over it when whole: a failed copy leaves an earlier file as it was.
    if (IsSameFile(m_file.GetFilePath(), diskPath))
        return FALSE;
    platform::ReplacementFile out(diskPath);
    if (!out.IsCreated())
        return FALSE;
    // The reader's position is saved and put back after the copy, so a caller can go on reading
    // where it was.
    const uint64_t saved = m_file.GetPosition();
    std::vector<uint8_t> buffer(65536);
    bool ok = Seek(0, CFile::begin) == 0;
    uint64_t left = m_pEntry->size;
    while (ok && left > 0) {
        const UINT want = static_cast<UINT>(std::min<uint64_t>(left, buffer.size()));
        ok = Read(buffer.data(), want) == static_cast<int>(want) && platform::WriteFully(out.Descriptor(), buffer.data(), want);
        // An entry of 150000 bytes goes out as 65536, 65536 and 18928. A short read or failed
        // write clears ok, which ends the loop and skips Commit.
        left -= ok ? want : 0;
    }
    m_file.Seek(static_cast<int64_t>(saved), CFile::begin);
    return ok && out.Commit() ? TRUE : FALSE;
}

// The first name that matches wins. A separate file handle leaves an entry opened through Open at
// its position. On failure bytes is empty; an unknown name fails without a message, while the
// later failures show one.
BOOL CAFileReader::ReadAll(const std::string& name, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    const std::string wanted = Upper(name);
    const AFileEntry* match = nullptr;
    for (UINT i = 0; i < m_pDirectory->GetCount(); ++i) {
        if (Upper(m_pDirectory->GetEntries()[i].name) == wanted) {
            match = &m_pDirectory->GetEntries()[i];
            break;
        }
    }
    if (!match)
        return FALSE;
    CFile file;
    if (!file.Open(m_pDirectory->GetPath(), CFile::modeRead | CFile::shareDenyWrite)) {
        MLMessageBox(248001, "Cannot open executable to read file.", MB_ICONERROR);
        return FALSE;
    }
    // An entry can't hold more bytes than the executable does.
    if (static_cast<uint64_t>(match->offset) + match->size > file.GetLength()) {
        MLMessageBox(248003, "Cannot read all data from CAppFile.", MB_ICONERROR);
        return FALSE;
    }
    try {
        bytes.resize(match->size);
    } catch (const std::bad_alloc&) {
        MLMessageBox(248002, "Cannot allocate memory for CAppFile.", MB_ICONERROR);
        return FALSE;
    }
    if (file.ReadAt(match->offset, bytes.data(), match->size) != match->size) {
        bytes.clear();
        MLMessageBox(248003, "Cannot read all data from CAppFile.", MB_ICONERROR);
        return FALSE;
    }
    return TRUE;
}
