// The one file class: a disk file, an internal file of the open course container, or a resource,
// behind the same open, read, seek and close calls, so course content can live inside the course
// file or beside it on disk. Every access is serialised by one process-wide, re-entrant mutex.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/File.h"
#include "platform/Resources.h"
#include "platform/WinTypes.h"

class CPmtFile;
class CPmtSubFile;

// RIFF chunk information, in the layout of the multimedia I/O record.
using FOURCC = DWORD;
constexpr FOURCC mmioFOURCC(char a, char b, char c, char d)
{
    return static_cast<FOURCC>(static_cast<uint8_t>(a)) |
           (static_cast<FOURCC>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<FOURCC>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<FOURCC>(static_cast<uint8_t>(d)) << 24);
}
struct MMCKINFO {
    FOURCC ckid = 0;
    DWORD cksize = 0;
    FOURCC fccType = 0;
    DWORD dwDataOffset = 0;
    DWORD dwFlags = 0;
};
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;
constexpr UINT MMIOERR_CHUNKNOTFOUND = 265;

// Finds a resource in a module's table and keeps where its bytes are.
class CResourceLoader {
public:
    // The resource's bytes, or none (GetError then tells why).
    const uint8_t* Load(const platform::ResourceTable* module, const platform::ResourceKey& name,
                        const platform::ResourceKey& type);
    size_t GetSize() const;
    DWORD GetError() const { return m_dwError; }

private:
    const platform::ResourceTable* m_pModule = nullptr;
    platform::ResourceData m_data;
    bool m_bFound = false;
    DWORD m_dwError = 0;
};

class CAppFile : public CFile {
public:
    enum Mode {
        modeDisk = 0,
        modeInternal = 1,
        modeCopyIn = 2,
        modeInternalOrDisk = 3,
        modeResource = 4,
    };

    CAppFile();
    // Opens a disk file; IsOpen() tells whether it opened.
    CAppFile(const char* fileName, UINT openFlags);
    // Opens a resource; IsOpen() tells whether it opened.
    CAppFile(const platform::ResourceKey& id, const platform::ResourceKey& type, UINT openFlags,
             const platform::ResourceTable* module = nullptr);
    ~CAppFile() override;

    // The main open: by m_nMode, an internal file of the container, a disk file, or both.
    BOOL OpenInContainer(CPmtFile* container, const std::string& name, UINT openFlags,
                         CFileException* error = nullptr);
    // A disk file; sets mode 0.
    BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;
    using CFile::Open;
    // Opens through the document's container (none when there is no document).
    BOOL OpenFromDocument(CPmtFile* documentContainer, const std::string& name, UINT openFlags,
                          CFileException* error = nullptr);
    BOOL OpenResource(const platform::ResourceKey& id, const platform::ResourceKey& type,
                      UINT openFlags, CFileException* error = nullptr);

    UINT Read(void* buffer, UINT count) override;
    // An open internal file stores the bytes at its position.
    UINT Write(const void* buffer, UINT count) override;
    // A resource seek past its end fails with -1 and error 25.
    int64_t Seek(int64_t offset, UINT from) override;
    uint64_t GetPosition() const override;
    uint64_t GetLength() const override;
    void Close() override;
    // FALSE when what was written may not have been kept: an internal file's directory entry
    // (its size and time) could not be written, or the system reported a failed close.
    BOOL CloseChecked() override;
    void Abort() override { Close(); }

    using CFile::GetStatus;
    BOOL GetStatus(CFileStatus& status) const;
    int64_t GetLastWriteTime() const;
    void SetLastWriteTime(int64_t time);
    BOOL ReadLine(std::string& line);
    void WriteText(const std::string& text);
    UINT ReadBytes(void* buffer, UINT count) { return Read(buffer, count); }
    BOOL SeekToBegin()
    {
        Seek(0, begin);
        return TRUE;
    }

    // Copies a disk file into the container and leaves this object open on the new internal
    // file, whose entry already records it whole; the internal name defaults to the disk path.
    BOOL ImportFile(CPmtFile* container, const std::string& diskPath,
                    const char* internalName = nullptr);
    static BOOL CopyAppFile(CPmtFile* container, const std::string& sourceName, int sourceMode,
                            const std::string& destinationName, int destinationMode);
    static BOOL ExistsInContainer(CPmtFile* container, const std::string& name);

    BOOL GetMpegFrameSize(RECT& rect);
    BOOL GetAviFrameSize(RECT& rect);
    // 0 when found (the file is then at the chunk's data), else MMIOERR_CHUNKNOTFOUND.
    UINT FindRiffChunk(MMCKINFO* info, const MMCKINFO* parent, UINT flags);
    UINT AscendChunk(MMCKINFO* /*info*/) { return 0; }

    // The process-wide mutex every file object holds while it works.
    static std::recursive_mutex& Mutex();

    bool IsOpen() const;
    bool IsInternal() const { return m_pSubFile != nullptr; }
    CPmtSubFile* GetSubFile() const { return m_pSubFile.get(); }
    uint32_t GetRiffDataPosition() const { return m_dwRiffDataPos; }

    int m_nMode = modeInternalOrDisk;
    BOOL m_bSerialize = TRUE;
    std::string m_strName;        // the name given to the last open
    std::string m_strDescription; // names a resource in errors

private:
    std::unique_lock<std::recursive_mutex> Lock() const;
    void CloseInternal();
    BOOL CopyFromDisk(const std::string& diskPath);

    std::unique_ptr<CPmtSubFile> m_pSubFile;
    const platform::ResourceTable* m_pModule = nullptr;
    std::unique_ptr<CResourceLoader> m_pLoader;
    const uint8_t* m_pResourceData = nullptr;
    size_t m_nResourceSize = 0;
    size_t m_nResourcePosition = 0;
    uint32_t m_dwRiffDataPos = 0;
};
