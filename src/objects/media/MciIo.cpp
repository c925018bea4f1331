/*
 * Serves media reads from files in a course container through a table of numbered slots, in the
 * manner of multimedia I/O procedures. A buffer claims a free slot, leaves its container there and
 * builds file names that carry the slot's code. The slot's procedure then answers open, read, seek
 * and close messages through a CAppFile. Closing the buffer frees the slot, and the procedure
 * refuses messages until it is claimed again.
 */
#include "objects/media/MciIo.h"

#include <array>
#include <mutex>

#include "storage/AppFile.h"
#include "storage/MessageBox.h"
#include "storage/TextConversions.h"
#include "storage/TraceClient.h"

namespace {

std::array<MciIoSlot, kMciIoSlots>& Slots()
{
    static std::array<MciIoSlot, kMciIoSlots> slots;
    return slots;
}

// Serialises every slot operation and procedure call; the procedures may be called on any
// thread that reads media.
std::recursive_mutex& SlotLock()
{
    // Recursive, so a thread already inside a procedure can enter another one without blocking
    // itself.
    static std::recursive_mutex lock;
    return lock;
}

// Calls now running on the traced slots. The lock lets only one thread in, so a depth above 1
// means a nested call on the same thread, which g_nMciIoReentries counts.
int g_nMciIoDepth = 0;
int g_nMciIoReentries = 0;

// The trailing space pads the code; file names use only the first three characters.
std::string SlotCode(int slot) { return EncodeBase32(slot, 3) + " "; }

} // namespace

// A bad index throws std::out_of_range; a negative one becomes a huge unsigned value and throws
// too. No lock is taken here.
MciIoSlot& GetMciIoSlot(int slot) { return Slots().at(static_cast<size_t>(slot)); }

void InstallMciIoProcs()
{
    std::lock_guard lock(SlotLock());
    for (int i = 0; i < kMciIoSlots; ++i) {
        MciIoSlot& slot = Slots()[static_cast<size_t>(i)];
        slot.pFile.reset();
        slot.pContainer = nullptr;
        slot.szElement.clear();
        slot.bFileOpen = 0;
        slot.bInUse = 0;
        slot.dwPosition = 0;
        slot.szCode = SlotCode(i);
        // Our procedures need no system table: a slot with a procedure is ready at once.
        slot.bInstalled = i < kMciIoInstalledSlots ? 1 : 0;
    }
}

void RemoveMciIoProcs()
{
    std::lock_guard lock(SlotLock());
    for (int i = kMciIoSlots - 1; i >= 0; --i) {
        MciIoSlot& slot = Slots()[static_cast<size_t>(i)];
        slot.bInstalled = 0;
        if (slot.pFile) {
            slot.pFile->Close();
            slot.pFile.reset();
        }
        slot.pContainer = nullptr;
        slot.bFileOpen = 0;
        // With this off, a late procedure call gets -1 and does not look for the dropped file.
        slot.bInUse = 0;
        slot.dwPosition = 0;
    }
}

// The result depends on the message: 0 for a successful open or close, the byte count for a read,
// the new position for a seek. What cannot be served leaves -1.
LRESULT MciIoProc(int index, MMIOINFO* info, UINT message, LPARAM parameter1, LPARAM parameter2)
{
    if (index < 0 || index >= kMciIoSlots)
        return -1;
    MciIoSlot& slot = Slots()[static_cast<size_t>(index)];
    const bool traced = index <= 2;
    std::unique_lock lock(SlotLock());
    if (traced) {
        CTraceClient trace;
        trace.Printf("IO%d:Start [%i]", index, g_nMciIoDepth);
        if (++g_nMciIoDepth > 1) {
            ++g_nMciIoReentries;
            trace.Printf("Reenant ---------------- ***");
        }
    }
    LRESULT result = -1;
    if (!slot.bInUse) {
        slot.lLastResult = -1;
        // This early return skips the end of the function, so it has to take back its own depth
        // count.
        if (traced)
            --g_nMciIoDepth;
        return -1;
    }
    switch (message) {
    case MMIOM_OPEN: {
        // Opening again while the file is open succeeds and keeps the current position.
        if (slot.bFileOpen) {
            result = 0;
            break;
        }
        const char* name = reinterpret_cast<const char*>(parameter1);
        if (!info || !name)
            break;
        UINT mode = CFile::modeRead;
        if (info->dwFlags & MMIO_CREATE)
            mode |= CFile::modeCreate;
        if (info->dwFlags & (MMIO_READWRITE | MMIO_WRITE))
            mode |= CFile::modeReadWrite;
        // Answered as done without touching a file, even if the name has no plus sign.
        if (info->dwFlags & MMIO_DELETE) {
            result = 0;
            break;
        }
        const std::string text = name;
        const size_t plus = text.find('+');
        if (plus == std::string::npos)
            break;
        // Cuts at the first plus, so "abc.abc+song.mid" gives "song.mid" and an element may itself
        // contain a plus. At most 255 characters are kept.
        slot.szElement = text.substr(plus + 1, 255);
        if (!slot.pFile)
            slot.pFile = std::make_unique<CAppFile>();
        slot.pFile->m_nMode = CAppFile::modeInternalOrDisk;
        const BOOL opened = slot.pFile->OpenInContainer(slot.pContainer, slot.szElement, mode);
        // Dropping the file makes later reads and seeks fail their pFile test and return -1.
        if (!opened)
            slot.pFile.reset();
        slot.bFileOpen = opened ? 1 : 0;
        slot.dwPosition = 0;
        result = opened ? 0 : -1;
        info->lDiskOffset = 0;
        info->wErrorRet = result;
        break;
    }
    case MMIOM_CLOSE:
        if (slot.bFileOpen && info && slot.pFile) {
            slot.pFile->Close();
            slot.pFile.reset();
            slot.bFileOpen = 0;
            slot.dwPosition = 0;
            info->lDiskOffset = 0;
            info->wErrorRet = 0;
            result = 0;
        }
        break;
    case MMIOM_READ: {
        void* buffer = reinterpret_cast<void*>(parameter1);
        // A request for zero bytes gives -1, whereas a read that gets nothing gives 0.
        if (buffer && parameter2 > 0 && info && slot.pFile) {
            const UINT got = slot.pFile->Read(buffer, static_cast<UINT>(parameter2));
            // Advances by what was read, not by what was asked: 100 bytes wanted at position 50
            // with 30 left gives 80.
            slot.dwPosition += got;
            info->lDiskOffset = static_cast<LONG>(slot.dwPosition);
            info->wErrorRet = got;
            result = got;
        }
        break;
    }
    case MMIOM_SEEK:
        if (info && slot.pFile && parameter2 >= 0 && parameter2 <= 2) {
            const int64_t position = slot.pFile->Seek(parameter1, static_cast<UINT>(parameter2));
            // Taken from the file's answer, so it is right for relative origins too.
            slot.dwPosition = static_cast<DWORD>(position);
            info->lDiskOffset = static_cast<LONG>(position);
            info->wErrorRet = position;
            result = position;
        }
        break;
    case MMIOM_RENAME: result = MMIOERR_FILENOTFOUND; break;
    default: break; // writing is never served
    }
    slot.lLastResult = result;
    --slot.nCalls;
    if (traced) {
        --g_nMciIoDepth;
        CTraceClient().Printf("IO%d:Out", index);
    }
    return result;
}

MCIIOBuffer::~MCIIOBuffer() { Close(); }

int MCIIOBuffer::Open(CPmtFile* container)
{
    if (iThisBuf != -1) {
        MLMessageBox(36002, "MCI IO Buffer is already open.", MB_ICONERROR);
        // The buffer keeps its first slot and container; the new container is ignored.
        return iThisBuf;
    }
    // Search and claim share one lock, so two threads cannot take the same slot. If all are busy
    // the result is -1 and the buffer stays closed.
    std::lock_guard lock(SlotLock());
    // Only slots with a procedure are handed out: a name for any other could not be opened.
    for (int i = 0; i < kMciIoInstalledSlots; ++i) {
        MciIoSlot& slot = Slots()[static_cast<size_t>(i)];
        if (!slot.bInUse) {
            slot.bInUse = 1;
            // The slot only points to the container, which must outlive the files opened through
            // it.
            slot.pContainer = container;
            if (slot.szCode.empty())
                slot.szCode = SlotCode(i);
            iThisBuf = i;
            m_prefix = slot.szCode.substr(0, 3) + "+";
            return iThisBuf;
        }
    }
    return -1;
}

std::string MCIIOBuffer::GetFileName(const std::string& element) const
{
    if (iThisBuf < 0)
        return {};
    // With the code "abc " and the element "song.mid" this gives "abc.abc+song.mid", the form the
    // open message takes apart.
    return GetIoProcCode().substr(0, 3) + "." + m_prefix + element;
}

std::string MCIIOBuffer::GetIoProcCode() const
{
    if (iThisBuf < 0 || iThisBuf >= kMciIoSlots)
        return {};
    const std::string& code = Slots()[static_cast<size_t>(iThisBuf)].szCode;
    return code.empty() ? SlotCode(iThisBuf) : code;
}

void MCIIOBuffer::Close()
{
    std::lock_guard lock(SlotLock());
    if (iThisBuf >= 0 && iThisBuf < kMciIoSlots) {
        MciIoSlot& slot = Slots()[static_cast<size_t>(iThisBuf)];
        if (slot.bInUse) {
            // A file can still be here if no close message came for it.
            if (slot.pFile) {
                if (slot.bFileOpen)
                    slot.pFile->Close();
                slot.pFile.reset();
            }
            slot.bFileOpen = 0;
            slot.bInUse = 0;
        }
    } else if (iThisBuf != -1) {
        MLMessageBox(36001, "~MCIIOBuffer: iThisBuf out of range.", MB_OK);
    }
    // Reset in every case, so a second Close, such as the destructor's, does nothing.
    iThisBuf = -1;
}
