// The file object of the Windows design: CFile is a disk file over a POSIX descriptor, and the
// base that writers of the program's formats write through; the program's file classes (the one
// file class, the scrambled text file) derive from it. CMemFile keeps its bytes in memory (page
// images are built in one before they are compressed). Failures never throw: a failed open
// returns FALSE and fills the caller's exception record, a failed read returns the bytes it got,
// a write reports what it stored, so a failed write is never taken for success, and a failed
// seek returns -1; the cause stays in LastError().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

// The cause of a failed file operation, in the form the program's callers inspect.
class CFileException {
public:
    enum Cause {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    int m_cause = none;
    LONG m_lOsError = 0;         // errno, or the system error code a caller gives
    std::string m_strFileName;

    // The cause that an errno (or a Windows error code of the resource loader) stands for.
    static int OsErrorToException(LONG error);
    // "An error occurred while accessing NAME." style text for the standard error box.
    std::string GetErrorMessage() const;
    // Shows GetErrorMessage() as an error box.
    void ReportError() const;
};

// A file's status; times are seconds since 1970 (-1 when unknown).
struct CFileStatus {
    int64_t m_ctime = -1;
    int64_t m_mtime = -1;
    int64_t m_atime = -1;
    uint64_t m_size = 0;
    BYTE m_attribute = 0;
    std::string m_szFullName;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        // Ours: refuse a path whose last part is a symbolic link (copies into a cache folder).
        modeNoFollow = 0x10000,
        // Ours: refuse anything but a regular file. A name that a course gives may be that of a
        // pipe or a terminal, whose reads would hold the program waiting for data.
        modeRegularOnly = 0x20000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens or creates a disk file. Share modes have no meaning here; the access mode and the
    // create flags do.
    virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
    BOOL Open(const std::string& fileName, UINT openFlags, CFileException* error = nullptr)
    {
        return Open(fileName.c_str(), openFlags, error);
    }
    // The new position, or -1 when the seek failed (the position is then unchanged).
    virtual int64_t Seek(int64_t offset, UINT from);
    // The bytes read, 0 at the end or on failure.
    virtual UINT Read(void* buffer, UINT count);
    // The bytes written; fewer than count means the write failed.
    virtual UINT Write(const void* buffer, UINT count);
    virtual uint64_t GetLength() const;
    virtual uint64_t GetPosition() const;
    virtual BOOL SetLength(uint64_t length);
    // Hands written bytes to the system; the descriptor keeps no buffer of its own.
    virtual void Flush();
    virtual void Close();
    // Closes as Close does; FALSE when the system reported that what was written may not all
    // have been kept (the cause is then in LastError()).
    virtual BOOL CloseChecked();
    // Closes without reporting anything.
    virtual void Abort();

    // Reads at an absolute offset without moving the position.
    UINT ReadAt(uint64_t offset, void* buffer, UINT count);
    // Writes at an absolute offset without moving the position.
    UINT WriteAt(uint64_t offset, const void* buffer, UINT count);

    int64_t SeekToEnd() { return Seek(0, end); }
    void SeekToBeginning() { Seek(0, begin); }

    BOOL GetStatus(CFileStatus& status) const;
    static BOOL GetStatus(const char* fileName, CFileStatus& status);
    // Sets the modification time (and access time) of a disk file from the status.
    static BOOL SetStatus(const char* fileName, const CFileStatus& status);
    static BOOL Remove(const char* fileName);
    static BOOL Rename(const char* oldName, const char* newName);

    bool IsOpen() const { return m_hFile >= 0; }
    // Whether the path names the file open here, through whatever spelling or link.
    bool IsSameFile(const std::string& path) const;
    const std::string& GetFilePath() const { return m_strFileName; }
    std::string GetFileName() const;
    // The errno of the last failed operation, 0 when none failed.
    int LastError() const { return m_lastError; }

protected:
    int m_hFile = -1;
    std::string m_strFileName;
    int m_lastError = 0;
};

class CMemFile : public CFile {
public:
    CMemFile() = default;
    explicit CMemFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    UINT Read(void* buffer, UINT count) override;
    UINT Write(const void* buffer, UINT count) override;
    int64_t Seek(int64_t offset, UINT from) override;
    uint64_t GetPosition() const override { return m_position; }
    uint64_t GetLength() const override { return m_bytes.size(); }
    BOOL SetLength(uint64_t length) override
    {
        m_bytes.resize(static_cast<size_t>(length));
        return TRUE;
    }
    void Close() override {}

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    std::vector<uint8_t> Detach();

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};
