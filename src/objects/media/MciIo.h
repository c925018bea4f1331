// The media file-I/O procedures: a table of slots, each able to serve a media file read from
// the course file to the system's media file layer. Nothing installs them here: course media
// reach the media layer through the view's media cache (a disk copy), so these stand ready and
// unused, as they always were, with their slot rules intact.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/WinTypes.h"

class CAppFile;
class CPmtFile;

// Messages and flags of the media file layer.
constexpr UINT MMIOM_READ = 0;
constexpr UINT MMIOM_WRITE = 1;
constexpr UINT MMIOM_SEEK = 2;
constexpr UINT MMIOM_OPEN = 3;
constexpr UINT MMIOM_CLOSE = 4;
constexpr UINT MMIOM_WRITEFLUSH = 5;
constexpr UINT MMIOM_RENAME = 6;
constexpr DWORD MMIO_WRITE = 0x0001;
constexpr DWORD MMIO_READWRITE = 0x0002;
constexpr DWORD MMIO_DELETE = 0x0200;
constexpr DWORD MMIO_CREATE = 0x1000;
constexpr LRESULT MMIOERR_FILENOTFOUND = 257;

constexpr int kMciIoSlots = 25;
constexpr int kMciIoInstalledSlots = 10;

// The part of the file layer's record the procedures read and write.
struct MMIOINFO {
    DWORD dwFlags = 0;
    LONG lDiskOffset = 0;
    LRESULT wErrorRet = 0;
};

struct MciIoSlot {
    std::unique_ptr<CAppFile> pFile;
    CPmtFile* pContainer = nullptr;
    std::string szElement;
    int bFileOpen = 0;
    int bInUse = 0;
    std::string szCode; // three characters and a space
    int bInstalled = 0;
    DWORD dwPosition = 0;
    LRESULT lLastResult = 0;
    int nCalls = 0;
};

// The slot table (for tests).
MciIoSlot& GetMciIoSlot(int slot);

void InstallMciIoProcs();
void RemoveMciIoProcs();

// One call of a slot's procedure: for MMIOM_OPEN parameter 1 is the file name; for reads the
// buffer and count; for seeks the offset and origin.
LRESULT MciIoProc(int slot, MMIOINFO* info, UINT message, LPARAM parameter1, LPARAM parameter2);

class MCIIOBuffer {
public:
    MCIIOBuffer() = default;
    virtual ~MCIIOBuffer();
    MCIIOBuffer(const MCIIOBuffer&) = delete;
    MCIIOBuffer& operator=(const MCIIOBuffer&) = delete;

    // Takes the first free slot for the container; its number, or -1 when all are taken.
    int Open(CPmtFile* container);
    // The file layer's name for an internal file: "000.000+intro.avi" for slot 0.
    std::string GetFileName(const std::string& element) const;
    std::string GetIoProcCode() const;
    void Close();

    int iThisBuf = -1;
    std::string m_prefix;
};
