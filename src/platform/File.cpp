/*
 * Carries out file operations on a POSIX descriptor and, for the memory variant, on a byte vector
 * with its own position. Open stores a descriptor only after looking at what it opened; the other
 * members work on it until CloseChecked sets it back to -1. Disk reads and writes share one loop
 * that goes on after short transfers. An errno kept in m_lastError survives later successes until
 * the next Open.
 */
#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <ctime>

#include "platform/MessageSink.h"

namespace {

// Repeats a read or write until count bytes have moved, an error (kept in lastError) or the
// end of the data (a transfer of nothing); returns the bytes moved.
template <typename Transfer>
UINT TransferAll(UINT count, int& lastError, Transfer transfer)
{
    UINT done = 0;
    while (done < count) {
        // The callback adds done to its buffer pointer: if 4 of 10 bytes moved at first, the next
        // call asks for 6 from offset 4.
        const ssize_t n = transfer(done);
        if (n < 0) {
            // A signal came before anything moved, so the same transfer is simply tried again.
            if (errno == EINTR)
                continue;
            lastError = errno;
            break;
        }
        // Without this stop a read at the end of the file would repeat for ever.
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

} // namespace

// Several errno values share one cause, for instance EFBIG and ENOSPC both give diskFull, so Open
// keeps the exact value beside it in m_lOsError.
int CFileException::OsErrorToException(LONG error)
{
    switch (error) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EINVAL:
    case ESPIPE:
        return badSeek;
    case EIO:
        return hardIO;
    case ENOSPC:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

std::string CFileException::GetErrorMessage() const
{
    const std::string name = m_strFileName.empty() ? std::string("an unnamed file") : m_strFileName;
    switch (m_cause) {
    case fileNotFound:
        return name + " was not found.";
    case badPath:
        return "All or part of the path " + name + " is invalid.";
    case tooManyOpenFiles:
        return "There were too many open files.";
    case accessDenied:
        return "Access to " + name + " was denied.";
    case badSeek:
        return "An error occurred while setting the file pointer for " + name + ".";
    case hardIO:
        return "There was a hardware error while accessing " + name + ".";
    case diskFull:
        return "There is not enough space on the disk.";
    case endOfFile:
        return "An attempt was made to access " + name + " beyond its end.";
    // Also serves causes that have no text of their own, such as sharingViolation.
    default:
        return "An unknown error occurred while accessing " + name + ".";
    }
}

void CFileException::ReportError() const
{
    platform::MessageBoxRequest request;
    request.text = GetErrorMessage();
    request.style = MB_OK | MB_ICONERROR;
    request.caption = "Corvanta";
    platform::GetMessageSink().Show(request);
}

CFile::~CFile()
{
    // Closes the descriptor directly, since a virtual call made here would no longer reach a
    // derived class. The result of close is lost, so a writer that needs it calls CloseChecked
    // first.
    if (m_hFile >= 0)
        ::close(m_hFile);
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error)
{
    if (m_hFile >= 0)
        Close();
    m_lastError = 0;
    int flags = O_CLOEXEC;
    // The access mode is a number in the low two bits, not a set of flags: modeCreate with
    // modeReadWrite is 0x1002, and masking leaves 2. modeRead is 0 and lands in the default.
    switch (openFlags & 3) {
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    if (openFlags & modeNoFollow)
        flags |= O_NOFOLLOW;
    if (openFlags & modeCreate) {
        // Without O_EXCL an existing file is opened too, and emptied unless modeNoTruncate is
        // given.
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate))
            flags |= O_TRUNC;
    }
    // The one way out for a refused open. The error comes in by value, so closing fd cannot
    // overwrite it; an fd of -1 means there is nothing to close.
    auto refuse = [&](int fd, int osError, int cause) {
        if (fd >= 0)
            ::close(fd);
        m_lastError = osError;
        if (error) {
            error->m_lOsError = osError;
            error->m_cause = cause;
            error->m_strFileName = fileName ? fileName : "";
        }
        return FALSE;
    };
    const bool regularOnly = (openFlags & modeRegularOnly) != 0;
    if (regularOnly && fileName) {
        // Looked at before the open as well, so that no device is opened at all; the open itself
        // doesn't wait for a pipe's writer, and what it opened is looked at again below.
        struct stat named {};
        // A folder passes here to be reported as EISDIR further down. A failed stat passes as
        // well, because modeCreate may be about to make the file.
        if (::stat(fileName, &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode))
            return refuse(-1, ENXIO, CFileException::accessDenied);
        flags |= O_NONBLOCK;
    }
    const int fd = fileName ? ::open(fileName, flags, 0644) : -1;
    if (fd < 0) {
        const int osError = fileName ? errno : ENOENT;
        return refuse(-1, osError, CFileException::OsErrorToException(osError));
    }
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    // Opening a folder for reading succeeds on Linux, so it has to be turned away here.
    if (known && S_ISDIR(st.st_mode))
        return refuse(fd, EISDIR, CFileException::accessDenied);
    // The name may have come to mean something else since the stat, so the opened descriptor
    // decides. Once it is accepted, O_NONBLOCK is taken off again and the other status flags stay.
    if (regularOnly) {
        if (!known || !S_ISREG(st.st_mode))
            return refuse(fd, ENXIO, CFileException::accessDenied);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    // Set only now, so a failed open leaves the object closed and without a name.
    m_hFile = fd;
    m_strFileName = fileName;
    return TRUE;
}

int64_t CFile::Seek(int64_t offset, UINT from)
{
    int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    // An unknown origin was mapped to SEEK_SET above, but it is rejected here before that value is
    // used.
    if (from > end || m_hFile < 0) {
        m_lastError = EINVAL;
        return -1;
    }
    const off_t pos = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (pos < 0) {
        m_lastError = errno;
        return -1;
    }
    return pos;
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_hFile < 0 || count == 0)
        return 0;
    auto* p = static_cast<uint8_t*>(buffer);
    return TransferAll(count, m_lastError, [&](UINT done) { return ::read(m_hFile, p + done, count - done); });
}

UINT CFile::Write(const void* buffer, UINT count)
{
    if (m_hFile < 0) {
        m_lastError = EBADF;
        return 0;
    }
    const auto* p = static_cast<const uint8_t*>(buffer);
    return TransferAll(count, m_lastError, [&](UINT done) { return ::write(m_hFile, p + done, count - done); });
}

UINT CFile::ReadAt(uint64_t offset, void* buffer, UINT count)
{
    if (m_hFile < 0 || count == 0)
        return 0;
    auto* p = static_cast<uint8_t*>(buffer);
    return TransferAll(count, m_lastError, [&](UINT done) {
        // Both the buffer and the file offset move on by done, as pread leaves the descriptor's
        // position alone.
        return ::pread(m_hFile, p + done, count - done, static_cast<off_t>(offset + done));
    });
}

UINT CFile::WriteAt(uint64_t offset, const void* buffer, UINT count)
{
    if (m_hFile < 0) {
        m_lastError = EBADF;
        return 0;
    }
    const auto* p = static_cast<const uint8_t*>(buffer);
    return TransferAll(count, m_lastError, [&](UINT done) {
        return ::pwrite(m_hFile, p + done, count - done, static_cast<off_t>(offset + done));
    });
}

uint64_t CFile::GetLength() const
{
    struct stat st {};
    if (m_hFile < 0 || ::fstat(m_hFile, &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

uint64_t CFile::GetPosition() const
{
    if (m_hFile < 0)
        return 0;
    const off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    return pos < 0 ? 0 : static_cast<uint64_t>(pos);
}

BOOL CFile::SetLength(uint64_t length)
{
    if (m_hFile < 0 || ::ftruncate(m_hFile, static_cast<off_t>(length)) != 0) {
        // With no open file ftruncate was never called and errno would be stale, hence EBADF.
        m_lastError = m_hFile < 0 ? EBADF : errno;
        return FALSE;
    }
    return TRUE;
}

// Write passes its bytes straight to the kernel, so nothing waits here. This does not force them
// onto the disk.
void CFile::Flush() {}

void CFile::Close()
{
    // The qualified name keeps to the base version; otherwise a derived CloseChecked that calls
    // Close would recurse.
    CFile::CloseChecked();
}

BOOL CFile::CloseChecked()
{
    const bool closed = m_hFile < 0 || ::close(m_hFile) == 0;
    if (!closed)
        m_lastError = errno;
    // Forgotten even when close failed: Linux has released the descriptor by then, and closing the
    // number again could hit a file opened since.
    m_hFile = -1;
    m_strFileName.clear();
    return closed ? TRUE : FALSE;
}

void CFile::Abort()
{
    Close();
}

std::string CFile::GetFileName() const
{
    const size_t slash = m_strFileName.find_last_of('/');
    return slash == std::string::npos ? m_strFileName : m_strFileName.substr(slash + 1);
}

namespace {

void FillStatus(const struct stat& st, CFileStatus& status)
{
    status.m_ctime = st.st_ctime;
    status.m_mtime = st.st_mtime;
    status.m_atime = st.st_atime;
    status.m_size = static_cast<uint64_t>(st.st_size);
    // A folder gives 0x10 whatever its permissions. Otherwise the owner's write bit decides: mode
    // 0644 gives 0x20 and mode 0444 gives 0x21.
    status.m_attribute = S_ISDIR(st.st_mode) ? 0x10 : ((st.st_mode & S_IWUSR) ? 0x20 : 0x21);
}

} // namespace

BOOL CFile::GetStatus(CFileStatus& status) const
{
    struct stat st {};
    if (m_hFile < 0 || ::fstat(m_hFile, &st) != 0)
        return FALSE;
    FillStatus(st, status);
    status.m_szFullName = m_strFileName;
    return TRUE;
}

bool CFile::IsSameFile(const std::string& path) const
{
    struct stat open {};
    struct stat named {};
    // An inode number is unique only within its file system, so the device must agree as well.
    return m_hFile >= 0 && ::fstat(m_hFile, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

BOOL CFile::GetStatus(const char* fileName, CFileStatus& status)
{
    struct stat st {};
    if (!fileName || ::stat(fileName, &st) != 0)
        return FALSE;
    FillStatus(st, status);
    status.m_szFullName = fileName;
    return TRUE;
}

BOOL CFile::SetStatus(const char* fileName, const CFileStatus& status)
{
    if (!fileName)
        return FALSE;
    struct timespec times[2];
    times[0].tv_sec = status.m_atime >= 0 ? status.m_atime : status.m_mtime;
    // A negative time means unknown, and UTIME_OMIT leaves that time on disk as it is. An unknown
    // access time first falls back on the modification time: with -1 and 1000 both become 1000.
    times[0].tv_nsec = status.m_atime >= 0 || status.m_mtime >= 0 ? 0 : UTIME_OMIT;
    times[1].tv_sec = status.m_mtime;
    times[1].tv_nsec = status.m_mtime >= 0 ? 0 : UTIME_OMIT;
    return ::utimensat(AT_FDCWD, fileName, times, 0) == 0;
}

BOOL CFile::Remove(const char* fileName)
{
    return fileName && ::unlink(fileName) == 0;
}

BOOL CFile::Rename(const char* oldName, const char* newName)
{
    // An existing file under the new name is replaced. The call fails when the two names lie on
    // different file systems.
    return oldName && newName && std::rename(oldName, newName) == 0;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // Seek may have left the position past the end, where the subtraction below would wrap around
    // to a huge count.
    if (m_position >= m_bytes.size() || count == 0)
        return 0;
    size_t n = std::min<size_t>(count, m_bytes.size() - m_position);
    std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

UINT CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return 0;
    // Only the part beyond the end adds length: 5 bytes written at position 8 of 10 overwrite two
    // and grow the vector to 13.
    if (m_position + count > m_bytes.size())
        m_bytes.resize(m_position + count);
    std::memcpy(m_bytes.data() + m_position, buffer, count);
    m_position += count;
    return count;
}

int64_t CMemFile::Seek(int64_t offset, UINT from)
{
    int64_t base = 0;
    if (from == current)
        base = static_cast<int64_t>(m_position);
    else if (from == end)
        base = static_cast<int64_t>(m_bytes.size());
    int64_t target = base + offset;
    // Returns before m_position is touched, so a refused seek leaves the position unchanged.
    if (target < 0)
        return -1;
    // Seeking past the end is allowed; a later write fills the gap with zeros.
    m_position = static_cast<size_t>(target);
    return target;
}

std::vector<uint8_t> CMemFile::Detach()
{
    std::vector<uint8_t> bytes = std::move(m_bytes);
    // A moved-from vector has unspecified content; clearing it and the position leaves an empty
    // file, ready for use again.
    m_bytes.clear();
    m_position = 0;
    return bytes;
}
