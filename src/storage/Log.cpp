/*
 * Appends stamped lines to a file and shortens that file before the append when it has outgrown
 * its maximum. Message measures the file, lets CutLog copy the tail into a replacement if needed,
 * then opens the path again to write. A failed open or cut ends the call, so the line is dropped.
 */
#include "storage/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/DiskPath.h"
#include "platform/FileDescriptor.h"
#include "platform/ReplacementFile.h"

namespace {

using File = platform::FileDescriptor;

// Rewrites the log from the first line start at or after the cut position on, through a
// file beside it that then replaces it.
bool CutLog(const std::string& log, off_t cut)
{
    platform::ReplacementFile out(log);
    {
        File in(log, O_RDONLY);
        if (!out.IsCreated() || !in.IsOpen() || ::lseek(in.Get(), cut, SEEK_SET) < 0)
            return false;
        char c;
        ssize_t got;
        off_t start = cut;
        while ((got = ::read(in.Get(), &c, 1)) == 1) {
            ++start;
            if (c == '\n')
                break;
        }
        // The search ran to the end of the file, or a read failed; a failure that lasts shows
        // again in the copy loop below.
        if (got != 1)
            start = cut;  // no line feed follows: keep everything from the cut on
        if (::lseek(in.Get(), start, SEEK_SET) < 0)
            return false;
        std::vector<char> block(65536);
        while ((got = ::read(in.Get(), block.data(), block.size())) > 0) {
            if (!platform::WriteFully(out.Descriptor(), block.data(), static_cast<size_t>(got)))
                return false;
        }
        if (got < 0)
            return false;
    }
    return out.Commit();
}

} // namespace

CLog::CLog(const std::string& path, unsigned keepSize, unsigned maxSize)
    : m_strPath(path), m_nMaxSize(maxSize), m_nKeepSize(keepSize)
{
    // For example, a keep size of 5000 with a maximum of 1000 becomes 500, so the subtraction in
    // Message cannot wrap below zero.
    if (m_nMaxSize < m_nKeepSize)
        m_nKeepSize = m_nMaxSize / 2;
}

void CLog::Message(const std::string& text)
{
    const std::string log = platform::ResolveDiskPath(m_strPath);
    off_t length;
    {
        File file(log, O_RDWR | O_CREAT);
        struct stat st {};
        if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0)
            return;
        length = st.st_size;
    }
    if (length > static_cast<off_t>(m_nMaxSize)) {
        // The cut counts from the start of the file: sizes 300 and 1000 put it at byte 700, so
        // 1200 bytes keep at most 500.
        if (!CutLog(log, static_cast<off_t>(m_nMaxSize - m_nKeepSize)))
            return;
    }
    // Opened only after the cut, so that the line goes into the file that took the old one's
    // place.
    File file(log, O_WRONLY | O_CREAT | O_APPEND);
    if (!file.IsOpen())
        return;
    char stamp[128];
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    size_t stampLength = std::strftime(stamp, sizeof stamp, "%c ", &local);
    std::string line(stamp, stampLength);
    line += text;
    line += '\n';
    platform::WriteFully(file.Get(), line.data(), line.size());
}
