/*
 * Gives disk files, files inside a course container and program resources one common file
 * interface. m_nMode selects the kind of open; afterwards m_pSubFile or m_pResourceData shows
 * where the bytes come from, and calls that find neither go on to CFile. Set the mode before
 * OpenInContainer, because some opens change it. Many operations take one shared mutex when
 * m_bSerialize is set. On top of these sit text lines, copies into and between files, and readers
 * that take the frame size from MPEG and AVI headers.
 */
#include "storage/AppFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ByteOrder.h"
#include "storage/MessageBox.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"

using platform::ReadLittleEndian32;
using platform::ResourceKey;

namespace {

// Windows error codes that the resource open reports, as its callers expect them.
constexpr DWORD kErrorNotEnoughMemory = 14;
constexpr DWORD kErrorInvalidData = 13;
constexpr DWORD kErrorSeek = 25;
constexpr DWORD kErrorWriteFault = 29;
constexpr DWORD kErrorResourceTypeNotFound = 1813;
constexpr DWORD kErrorResourceNameNotFound = 1814;

// The set time an internal file reports when its entry holds none.
constexpr int64_t kUnsetInternalTime = 0x3869A360;

// Codes without a case of their own become genericException. A write fault maps to accessDenied
// because OpenResource reports it when asked for write access.
int CauseOfWindowsError(DWORD error)
{
    switch (error) {
    case 0:
        return CFileException::none;
    case kErrorResourceTypeNotFound:
    case kErrorResourceNameNotFound:
        return CFileException::fileNotFound;
    case kErrorWriteFault:
        return CFileException::accessDenied;
    case kErrorSeek:
        return CFileException::badSeek;
    case kErrorInvalidData:
        return CFileException::invalidFile;
    default:
        return CFileException::genericException;
    }
}

std::string DescribeKey(const ResourceKey& key, bool quoted)
{
    if (key.IsNumber())
        return std::to_string(key.number);
    return quoted ? "'" + key.text + "'" : key.text;
}

} // namespace

// Each call first clears the earlier result, so GetSize and the error code describe the latest
// load only. A missing name is told apart from a missing type by asking the module whether it has
// the type at all.
const uint8_t* CResourceLoader::Load(const platform::ResourceTable* module, const ResourceKey& name,
                                     const ResourceKey& type)
{
    m_pModule = module;
    m_bFound = false;
    m_dwError = 0;
    if (!module) {
        m_dwError = kErrorResourceTypeNotFound;
        return nullptr;
    }
    if (!module->Find(type, name, m_data)) {
        m_dwError = module->HasType(type) ? kErrorResourceNameNotFound : kErrorResourceTypeNotFound;
        return nullptr;
    }
    m_bFound = true;
    return m_data.bytes;
}

size_t CResourceLoader::GetSize() const
{
    return m_pModule && m_bFound ? m_data.size : 0;
}

// One mutex serves all CAppFile objects. It has to be recursive because locked methods call each
// other: ImportFile holds it while calling Close, and OpenInContainer calls itself.
std::recursive_mutex& CAppFile::Mutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Without m_bSerialize the returned lock owns no mutex, so callers can hold it in either case.
std::unique_lock<std::recursive_mutex> CAppFile::Lock() const
{
    return m_bSerialize ? std::unique_lock(Mutex()) : std::unique_lock<std::recursive_mutex>();
}

CAppFile::CAppFile() = default;

CAppFile::CAppFile(const char* fileName, UINT openFlags)
{
    Open(fileName, openFlags);
}

CAppFile::CAppFile(const ResourceKey& id, const ResourceKey& type, UINT openFlags,
                   const platform::ResourceTable* module)
    : m_pModule(module)
{
    // m_pModule is already set by the initialiser; if it is null, OpenResource takes the program's
    // own resources.
    OpenResource(id, type, openFlags);
}

CAppFile::~CAppFile()
{
    Close();
}

bool CAppFile::IsOpen() const
{
    return m_pSubFile != nullptr || m_pResourceData != nullptr || CFile::IsOpen();
}

BOOL CAppFile::Open(const char* fileName, UINT openFlags, CFileException* error)
{
    if (!fileName || !*fileName)
        return FALSE;
    m_strName = fileName;
    // An object that fell back to the disk from another mode stays in disk mode, so m_nMode has to
    // be set again before it can open an internal file.
    m_nMode = modeDisk;
    // Every disk file read through this class may be named by a course, and the internal modes
    // fall back to the disk for names the course lacks: only a regular file is read, so that a
    // pipe or a terminal cannot hold the program waiting for data.
    if (!(openFlags & (modeWrite | modeCreate)))
        openFlags |= modeRegularOnly;
    return CFile::Open(fileName, openFlags, error);
}

// Without a container the name is opened on disk whatever the mode. Otherwise the mode decides,
// and m_pSubFile is handed over only after its open or create succeeded, except for the short time
// modeCopyIn needs it to receive the copy.
BOOL CAppFile::OpenInContainer(CPmtFile* container, const std::string& name, UINT openFlags,
                               CFileException* error)
{
    if (name.empty())
        return FALSE;
    m_strName = name;
    if (!container)
        return Open(name.c_str(), openFlags, error);

    auto lock = Lock();
    switch (m_nMode) {
    case modeDisk:
        return Open(name.c_str(), openFlags, error);
    case modeInternal: {
        auto sub = std::make_unique<CPmtSubFile>(container);
        const BOOL ok = (openFlags & modeCreate) ? sub->Create(name) : sub->Open(name);
        if (!ok)
            return FALSE;
        m_pSubFile = std::move(sub);
        return TRUE;
    }
    // An internal file of this name is used as it is. Only when there is none is the disk file of
    // the same name copied in.
    case modeCopyIn: {
        auto sub = std::make_unique<CPmtSubFile>(container);
        if (sub->Open(name)) {
            m_pSubFile = std::move(sub);
            return TRUE;
        }
        if (!sub->Create(name)) {
            MLMessageBox(199001, "PMT File Creation Failed", MB_ICONERROR);
            return FALSE;
        }
        m_pSubFile = std::move(sub);
        const BOOL copied = CopyFromDisk(name);
        // The new file is closed before the result is looked at: a failed copy can then be
        // deleted, and a good one is opened again by name below.
        CloseInternal();
        if (!copied) {
            // An internal file that never received the disk file's bytes would stand in for
            // it from now on; remove it so that the next open tries the disk file again.
            CPmtSubFile(container).Delete(name);
            return FALSE;
        }
        // From here on the file is an ordinary internal one, so the recursive call takes the
        // modeInternal branch and does not copy again.
        m_nMode = modeInternal;
        return OpenInContainer(container, name, openFlags, error);
    }
    case modeInternalOrDisk: {
        auto sub = std::make_unique<CPmtSubFile>(container);
        if (sub->Open(name)) {
            m_pSubFile = std::move(sub);
            return TRUE;
        }
        return Open(name.c_str(), openFlags, error);
    }
    default:
        return FALSE;
    }
}

// Appends the disk file to m_pSubFile, which the caller must have set, in blocks of up to 32768
// bytes. An empty disk file succeeds without a write. On failure the part already written stays,
// and the caller has to deal with it.
BOOL CAppFile::CopyFromDisk(const std::string& diskPath)
{
    CFile disk;
    CFileException exception;
    if (!disk.Open(diskPath, CFile::modeRead | CFile::shareDenyNone | CFile::modeRegularOnly, &exception)) {
        exception.ReportError();
        return FALSE;
    }
    std::vector<uint8_t> buffer(32768);
    for (;;) {
        const UINT n = disk.Read(buffer.data(), static_cast<UINT>(buffer.size()));
        if (n == 0)
            break;
        if (m_pSubFile->Write(buffer.data(), n) != static_cast<int>(n))
            return FALSE;
    }
    // A read that failed on the way is no end of the file.
    return disk.LastError() == 0;
}

// Unlike OpenInContainer, an internal mode without a container fails here and does not fall back
// to the disk.
BOOL CAppFile::OpenFromDocument(CPmtFile* documentContainer, const std::string& name,
                                UINT openFlags, CFileException* error)
{
    if (name.empty())
        return FALSE;
    m_strName = name;
    if (m_nMode == modeDisk)
        return Open(name.c_str(), openFlags, error);
    // This range test depends on the numeric order of the mode constants; a new mode placed
    // between these two would be let through.
    if (m_nMode >= modeInternal && m_nMode <= modeInternalOrDisk && documentContainer)
        return OpenInContainer(documentContainer, name, openFlags, error);
    return FALSE;
}

BOOL CAppFile::OpenResource(const ResourceKey& id, const ResourceKey& type, UINT openFlags,
                            CFileException* error)
{
    m_nMode = modeResource;
    if (!m_pModule)
        m_pModule = &platform::ResourceTable::Program();
    m_strDescription = "[Resource type: " + DescribeKey(type, true) + ", resource ID: " +
                       DescribeKey(id, true) + "]";
    DWORD failure = 0;
    // Resources are read-only, so a request to write or create fails before anything is loaded.
    if (openFlags & (modeWrite | modeReadWrite | modeCreate)) {
        failure = kErrorWriteFault;
    } else {
        m_pLoader = std::make_unique<CResourceLoader>();
        const uint8_t* bytes = m_pLoader->Load(m_pModule, id, type);
        if (!bytes) {
            // The loader can find an entry and still hand back a null pointer with no error set;
            // this is reported as invalid data.
            failure = m_pLoader->GetError() ? m_pLoader->GetError() : kErrorInvalidData;
        } else {
            m_pResourceData = bytes;
            m_nResourceSize = m_pLoader->GetSize();
            m_nResourcePosition = 0;
            return TRUE;
        }
    }
    // The failure is handed over before Close, which drops the loader it came from. m_lastError
    // keeps the code for callers that pass no exception object.
    if (error) {
        error->m_lOsError = static_cast<LONG>(failure);
        error->m_cause = CauseOfWindowsError(failure);
        error->m_strFileName = m_strDescription;
    }
    m_lastError = static_cast<int>(failure);
    Close();
    return FALSE;
}

UINT CAppFile::Read(void* buffer, UINT count)
{
    auto lock = Lock();
    if (m_nMode == modeResource) {
        if (!m_pResourceData || m_nResourcePosition >= m_nResourceSize)
            return 0;
        // At position 90 of 100 bytes, a request for 64 gives 10; the next call returns 0.
        const size_t n = std::min<size_t>(count, m_nResourceSize - m_nResourcePosition);
        std::memcpy(buffer, m_pResourceData + m_nResourcePosition, n);
        m_nResourcePosition += n;
        return static_cast<UINT>(n);
    }
    if (m_pSubFile)
        return m_pSubFile->Read(buffer, count);
    return CFile::Read(buffer, count);
}

UINT CAppFile::Write(const void* buffer, UINT count)
{
    auto lock = Lock();
    if (m_pSubFile) {
        const int n = m_pSubFile->Write(buffer, count);
        // The sub-file reports failure through a negative number, which as a UINT would look like
        // a huge count, so it becomes 0.
        return n > 0 ? static_cast<UINT>(n) : 0;
    }
    if (m_nMode == modeResource)
        return 0;
    return CFile::Write(buffer, count);
}

int64_t CAppFile::Seek(int64_t offset, UINT from)
{
    auto lock = Lock();
    if (m_nMode == modeResource) {
        int64_t position = static_cast<int64_t>(m_nResourcePosition);
        if (from == begin)
            position = offset;
        else if (from == current)
            position += offset;
        else if (from == end)
            position = static_cast<int64_t>(m_nResourceSize) + offset;
        // The end itself is a valid position, where Read returns 0. A refused seek leaves the old
        // position in place.
        if (position < 0 || static_cast<uint64_t>(position) > m_nResourceSize) {
            m_lastError = static_cast<int>(kErrorSeek);
            return -1;
        }
        m_nResourcePosition = static_cast<size_t>(position);
        return position;
    }
    if (m_pSubFile) {
        // The sub-file takes 32-bit offsets. Clamping keeps the direction of a large one:
        // 5000000000 becomes 2147483647, where a plain cast would give some unrelated offset.
        const int64_t clamped = std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX);
        return m_pSubFile->Seek(static_cast<int32_t>(clamped), from);
    }
    return CFile::Seek(offset, from);
}

uint64_t CAppFile::GetPosition() const
{
    auto lock = Lock();
    if (m_nMode == modeResource)
        return m_nResourcePosition;
    if (m_pSubFile)
        return static_cast<uint64_t>(std::max(0, m_pSubFile->GetPosition()));
    return CFile::GetPosition();
}

// A file whose status cannot be had reports 0, so a length of 0 alone does not prove that the file
// is open and empty.
uint64_t CAppFile::GetLength() const
{
    if (m_nMode == modeResource)
        return m_nResourceSize;
    CFileStatus status;
    return GetStatus(status) ? status.m_size : 0;
}

// Drops only the sub-file and ignores whether its entry was recorded. The opening steps use it
// where the mode must survive and the disk side is not involved.
void CAppFile::CloseInternal()
{
    if (m_pSubFile) {
        m_pSubFile->Close();
        m_pSubFile.reset();
    }
}

void CAppFile::Close()
{
    CloseChecked();
}

// Releases whichever source is in use; m_nMode keeps its value. For an internal file the result is
// FALSE only when it was changed and its entry could not be recorded, and CFile is not asked.
BOOL CAppFile::CloseChecked()
{
    auto lock = Lock();
    if (m_nMode == modeResource || m_pLoader) {
        m_pLoader.reset();
        m_pResourceData = nullptr;
        m_nResourceSize = 0;
        m_nResourcePosition = 0;
    }
    if (m_pSubFile) {
        // A file only read has no entry to write.
        const BOOL changed = m_pSubFile->IsChanged();
        const BOOL recorded = m_pSubFile->Close();
        m_pSubFile.reset();
        return !changed || recorded ? TRUE : FALSE;
    }
    return CFile::CloseChecked();
}

BOOL CAppFile::GetStatus(CFileStatus& status) const
{
    if (m_pSubFile) {
        status = CFileStatus{};
        status.m_size = m_pSubFile->GetSize();
        status.m_mtime = m_pSubFile->GetTime();
        // Only a single time comes from the sub-file, so the other two are marked with -1, the
        // value this class treats as no time set.
        status.m_ctime = -1;
        status.m_atime = -1;
        status.m_attribute = 0x20;
        status.m_szFullName = m_pSubFile->GetName();
        return TRUE;
    }
    if (m_nMode == modeResource) {
        status = CFileStatus{};
        status.m_size = m_nResourceSize;
        status.m_attribute = 0x20;
        status.m_szFullName = m_strDescription;
        return TRUE;
    }
    return CFile::GetStatus(status);
}

int64_t CAppFile::GetLastWriteTime() const
{
    if (m_nMode == modeResource)
        return -1;
    CFileStatus status;
    if (!GetStatus(status))
        return 0;
    // The replacement applies to internal modes only. A file that fell back to the disk is in
    // modeDisk by now and reports its own time unchanged.
    if (m_nMode >= modeInternal && m_nMode <= modeInternalOrDisk && status.m_mtime == -1)
        return kUnsetInternalTime;
    return status.m_mtime;
}

// An internal file takes any value, -1 included. For a disk file -1 means leave the time alone,
// and the change goes through the path in m_strName, not through an open handle.
void CAppFile::SetLastWriteTime(int64_t time)
{
    if (m_pSubFile) {
        m_pSubFile->SetTime(time);
        return;
    }
    if (time == -1)
        return;
    CFileStatus status;
    if (CFile::GetStatus(m_strName.c_str(), status)) {
        status.m_mtime = time;
        CFile::SetStatus(m_strName.c_str(), status);
    }
}

// Reads byte by byte up to a newline or a zero byte, so the position ends right behind the
// terminator. FALSE means that Read gave out before a terminator, and line is then empty.
BOOL CAppFile::ReadLine(std::string& line)
{
    line.clear();
    std::string text;
    for (;;) {
        char c = 0;
        if (Read(&c, 1) != 1)
            return FALSE;
        if (c == '\n' || c == '\0')
            break;
        text.push_back(c);
    }
    // Removes the carriage return of Windows line ends: "abc\r\n" gives "abc".
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    line = std::move(text);
    return TRUE;
}

// Expects bare newlines and writes each as a carriage return and a newline: the 3 bytes of "a\nb"
// become 4. Text that already holds such pairs would get a second carriage return.
void CAppFile::WriteText(const std::string& text)
{
    std::string out;
    // Reserves room for one newline in every 16 characters; more of them only cost another
    // allocation.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    Write(out.data(), static_cast<UINT>(out.size()));
}

// Brings a disk file into the container and leaves it open at its start. Without an internal name
// the disk path serves as the name. Without a container there is nothing to import, and a disk
// file that exists is enough for success.
BOOL CAppFile::ImportFile(CPmtFile* container, const std::string& diskPath, const char* internalName)
{
    const std::string name = internalName ? std::string(internalName) : diskPath;
    CFileStatus diskStatus;
    // A path with attribute bit 0x10 set is treated like a missing file. Either one is still a
    // success when the container already holds the name.
    if (!CFile::GetStatus(diskPath.c_str(), diskStatus) || (diskStatus.m_attribute & 0x10)) {
        if (container && ExistsInContainer(container, name))
            return TRUE;
        MLMessageBox(156002, "Media file not found.", MB_ICONERROR);
        return FALSE;
    }
    if (!container)
        return TRUE;
    auto lock = Lock();
    // Whatever this object had open is released before the new sub-file takes its place.
    Close();
    auto sub = std::make_unique<CPmtSubFile>(container);
    if (!sub->Create(name)) {
        MLMessageBox(199003, "PMT File Creation Failed", MB_ICONERROR);
        return FALSE;
    }
    m_pSubFile = std::move(sub);
    m_nMode = modeInternal;
    m_strName = name;
    // The import is done only once the course's directory holds the file whole.
    if (!CopyFromDisk(diskPath) || !m_pSubFile->RecordEntry()) {
        CloseInternal();
        return FALSE;
    }
    m_pSubFile->Seek(0, begin);
    return TRUE;
}

// Works through two local objects, so source and destination may each be internal or on disk, as
// their modes say. An empty source gives an empty destination and succeeds.
BOOL CAppFile::CopyAppFile(CPmtFile* container, const std::string& sourceName, int sourceMode,
                           const std::string& destinationName, int destinationMode)
{
    CAppFile source;
    source.m_nMode = sourceMode;
    if (!source.OpenInContainer(container, sourceName, modeReadWrite)) {
        MLMessageBox(199007, "Cannot open source file.", MB_ICONERROR);
        return FALSE;
    }
    CAppFile destination;
    destination.m_nMode = destinationMode;
    if (!destination.OpenInContainer(container, destinationName, modeCreate | modeReadWrite)) {
        MLMessageBox(199006, "Cannot create destination file.", MB_ICONERROR);
        return FALSE;
    }
    std::vector<uint8_t> buffer(60000);
    uint64_t left = source.GetLength();
    BOOL ok = TRUE;
    while (left > 0) {
        // 150000 bytes are asked for as 60000, 60000 and 30000. What is subtracted is the count
        // really read, so short reads are carried on.
        const UINT want = static_cast<UINT>(std::min<uint64_t>(left, buffer.size()));
        const UINT got = source.Read(buffer.data(), want);
        if (got == 0)
            break;
        if (destination.Write(buffer.data(), got) != got) {
            ok = FALSE;
            break;
        }
        left -= got;
    }
    // A source that ends before its length (a course cut short) gives no whole copy.
    if (left > 0)
        ok = FALSE;
    source.Close();
    // The destination's entry may be recorded only while it closes, so a copy whose writes all
    // succeeded can still fail here.
    if (!destination.CloseChecked())
        ok = FALSE;
    return ok;
}

BOOL CAppFile::ExistsInContainer(CPmtFile* container, const std::string& name)
{
    if (!container)
        return FALSE;
    // Takes the mutex directly, whatever m_bSerialize says.
    auto lock = std::unique_lock(Mutex());
    return CPmtSubFile(container).FindEntry(name) >= 0;
}

// Looks for an MPEG sequence header in the next 1024 bytes; a shorter rest fails. It reads from
// the current position and does not go back, so the caller must stand at the start of the stream.
BOOL CAppFile::GetMpegFrameSize(RECT& rect)
{
    uint8_t bytes[1024];
    if (Read(bytes, sizeof bytes) < sizeof bytes || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 1)
        return FALSE;
    // The match reads up to bytes[i + 6], which for the last i of 1015 is index 1021 and still
    // inside the buffer.
    for (size_t i = 0; i <= 1015; ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == 0xB3) {
            // Width and height are 12 bits each, packed into three bytes: 14 00 F0 gives 0x1400F0,
            // whose upper half is 0x140 = 320 and lower half 0x0F0 = 240.
            const uint32_t packed = (static_cast<uint32_t>(bytes[i + 4]) << 16) |
                                    (static_cast<uint32_t>(bytes[i + 5]) << 8) | bytes[i + 6];
            rect = RECT{0, 0, static_cast<LONG>(packed >> 12), static_cast<LONG>(packed & 0xFFF)};
            return TRUE;
        }
    }
    return FALSE;
}

// Goes down from the AVI form to its header list and on to the main header chunk, each search
// starting inside the chunk found before. The last one leaves the position at the header's data,
// so Read can follow directly.
BOOL CAppFile::GetAviFrameSize(RECT& rect)
{
    Seek(0, begin);
    MMCKINFO riff;
    riff.fccType = mmioFOURCC('A', 'V', 'I', ' ');
    if (FindRiffChunk(&riff, nullptr, MMIO_FINDRIFF) != 0)
        return FALSE;
    MMCKINFO list;
    list.fccType = mmioFOURCC('h', 'd', 'r', 'l');
    if (FindRiffChunk(&list, &riff, MMIO_FINDLIST) != 0)
        return FALSE;
    MMCKINFO header;
    header.ckid = mmioFOURCC('a', 'v', 'i', 'h');
    if (FindRiffChunk(&header, &list, MMIO_FINDCHUNK) != 0)
        return FALSE;
    uint8_t bytes[56];
    if (Read(bytes, sizeof bytes) != sizeof bytes)
        return FALSE;
    rect = RECT{0, 0, static_cast<LONG>(ReadLittleEndian32(bytes + 32)),
                static_cast<LONG>(ReadLittleEndian32(bytes + 36))};
    return TRUE;
}

// Searches from the parent's data, or from the current position without a parent, and steps from
// chunk to chunk. On success info describes the chunk and the position is at its data; on a failed
// search the starting position is restored. Without a search flag the first chunk is taken.
UINT CAppFile::FindRiffChunk(MMCKINFO* info, const MMCKINFO* parent, UINT flags)
{
    if (!info)
        return MMIOERR_CHUNKNOTFOUND;
    const int64_t start = static_cast<int64_t>(GetPosition());
    int64_t position = parent ? static_cast<int64_t>(parent->dwDataOffset) : start;
    if (Seek(position, begin) < 0)
        return MMIOERR_CHUNKNOTFOUND;
    // Saved before the loop, because every chunk head read overwrites the same fields of info.
    const FOURCC wantedId = info->ckid;
    const FOURCC wantedType = info->fccType;
    const bool search = (flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST)) != 0;
    for (;;) {
        // A chunk head is its id and size; a form or list adds its type. A small last chunk
        // has no further bytes behind it, so no more than these are required.
        uint8_t record[12] = {};
        const UINT got = Read(record, sizeof record);
        // Fewer than 8 bytes cannot hold an id and a size, so the data has ended without a match.
        if (got < 8) {
            Seek(start, begin);
            return MMIOERR_CHUNKNOTFOUND;
        }
        info->ckid = ReadLittleEndian32(record);
        info->cksize = ReadLittleEndian32(record + 4);
        info->fccType = got >= 12 ? ReadLittleEndian32(record + 8) : 0;
        bool match = !search;
        if (flags & (MMIO_FINDRIFF | MMIO_FINDLIST))
            match = info->fccType == wantedType;
        else if (flags & MMIO_FINDCHUNK)
            match = info->ckid == wantedId;
        if (match) {
            const bool form = info->ckid == mmioFOURCC('R', 'I', 'F', 'F') ||
                              info->ckid == mmioFOURCC('L', 'I', 'S', 'T');
            // For a form or list the data begins behind its type field, where the first inner
            // chunk stands; that lets the result serve as parent of the next search.
            const int64_t data = position + (form ? 12 : 8);
            if (data > UINT32_MAX || Seek(data, begin) < 0) {
                Seek(start, begin);
                return MMIOERR_CHUNKNOTFOUND;
            }
            info->dwDataOffset = static_cast<DWORD>(data);
            m_dwRiffDataPos = info->dwDataOffset;
            return 0;
        }
        // Chunks start at even positions, so an odd size is followed by a padding byte: a chunk at
        // 100 with size 5 ends at 113, and the next begins at 114. The 64-bit sum cannot wrap, and
        // each step moves at least 8 bytes, so the loop ends.
        position += 8 + static_cast<int64_t>(info->cksize);
        position += position & 1;
        if (position > UINT32_MAX || Seek(position, begin) < 0) {
            Seek(start, begin);
            return MMIOERR_CHUNKNOTFOUND;
        }
    }
}
