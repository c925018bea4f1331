/*
 * Plays a WAVE file through the program's single wave output, streaming it in two alternating
 * buffers. OpenFile checks the file and keeps its format, data offset and size, and has to succeed
 * before Play. Play takes the output and queues two blocks; after that each MM_WOM_DONE message
 * with a zero lParam asks for one more. A nonzero lParam ends playback: Reset frees the output and
 * the owner is notified. g_hWaveOut shows which object holds the output, and the methods compare
 * it with their own m_output before touching the device.
 */
#include "objects/media/Wave.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/ByteOrder.h"
#include "storage/MessageBox.h"

// Points at the m_output member of the CWave that is playing, or is null. It owns nothing:
// OpenDevice sets it after a successful open and CloseDevice clears it, which must happen before
// that object dies.
platform::WaveOutput* g_hWaveOut = nullptr;
int g_nWaveInstances = 0;

namespace {

constexpr DWORD kBufferBytes = 32768;

constexpr FOURCC kRiff = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFormat = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');

// dataStart is the file offset just past the eight-byte head. size is the file's own claim and may
// run past its end, so callers check it. 64-bit fields keep the sum of the two from wrapping.
struct ChunkHead {
    FOURCC id = 0;
    uint64_t dataStart = 0;
    uint64_t size = 0;
};

// Walks the chunks of the WAVE form from its first one and finds the one with the id; every
// step is bounded by the form's end.
bool FindChunk(CAppFile& file, uint64_t formEnd, FOURCC id, ChunkHead* found)
{
    // The first chunk follows the 12 bytes of the RIFF id, the size and the WAVE id.
    uint64_t position = 12;
    while (position + 8 <= formEnd) {
        uint8_t head[8];
        if (file.Seek(static_cast<int64_t>(position), CFile::begin) < 0 || file.Read(head, 8) != 8)
            return false;
        ChunkHead chunk{platform::ReadLittleEndian32(head), position + 8, platform::ReadLittleEndian32(head + 4)};
        // The first chunk with the id wins; later ones with the same id are not looked at.
        if (chunk.id == id) {
            *found = chunk;
            return true;
        }
        // Chunks are padded to an even length. One at 12 with 17 data bytes has its data at 20, so
        // the next starts at 20 + 17 + 1 = 38. Each step advances by at least 8, so the walk ends.
        position = chunk.dataStart + chunk.size + (chunk.size & 1);
    }
    return false;
}

// A course may name any file: one it holds is read from it, and on disk only a regular file, so
// that the name of a pipe or a terminal cannot hold the program waiting for data.
bool IsReadableWaveName(CPmtFile* container, const std::string& name)
{
    if (container && CAppFile::ExistsInContainer(container, name))
        return true;
    // The overload with an error code does not throw for a path it cannot examine; such a name
    // simply counts as unreadable.
    std::error_code error;
    return std::filesystem::is_regular_file(name, error);
}

} // namespace

// Returns 0, or a code from -2 to -6 with the matching message id. The format is written to info
// before the data chunk is looked for, so info is complete only when 0 comes back.
int ParseWaveFile(CAppFile& file, WaveFileInfo* info, UINT* messageId)
{
    const uint64_t length = file.GetLength();
    uint8_t head[12];
    if (file.Seek(0, CFile::begin) < 0 || file.Read(head, 12) != 12 || platform::ReadLittleEndian32(head) != kRiff ||
        platform::ReadLittleEndian32(head + 8) != kWave) {
        *messageId = 65031;
        return -2;
    }
    // The RIFF size does not count its own first 8 bytes. A size of 1036 puts the end at 1044, or
    // at the file's real length when that is shorter.
    const uint64_t formEnd = std::min<uint64_t>(8 + static_cast<uint64_t>(platform::ReadLittleEndian32(head + 4)), length);
    ChunkHead format;
    if (!FindChunk(file, formEnd, kFormat, &format)) {
        *messageId = 65032;
        return -3;
    }
    // This test must precede the read: block holds just kMaxWaveFormatSize bytes.
    if (format.size > kMaxWaveFormatSize) {
        *messageId = 65033;
        return -4;
    }
    // The block is read only as far as its chunk goes and the file holds.
    uint8_t block[kMaxWaveFormatSize] = {};
    const UINT wanted = static_cast<UINT>(format.size);
    // The fixed fields take 16 bytes, the last being bitsPerSample at offset 14, so a smaller
    // chunk is refused.
    if (format.size < 16 || format.dataStart + format.size > length ||
        file.Seek(static_cast<int64_t>(format.dataStart), CFile::begin) < 0 || file.Read(block, wanted) != wanted) {
        *messageId = 65034;
        return -4;
    }
    info->format.tag = platform::ReadLittleEndian16(block);
    info->format.channels = platform::ReadLittleEndian16(block + 2);
    info->format.samplesPerSecond = platform::ReadLittleEndian32(block + 4);
    info->format.bytesPerSecond = platform::ReadLittleEndian32(block + 8);
    info->format.blockAlign = platform::ReadLittleEndian16(block + 12);
    info->format.bitsPerSample = platform::ReadLittleEndian16(block + 14);
    // The extension, as far as its size says and the block holds.
    info->format.extra.clear();
    // The extension's size is at offset 16 and its bytes start at 18. If the chunk is 20 bytes
    // long and claims an extension of 22, only the 2 bytes present are copied.
    if (wanted >= 18) {
        const UINT extra = std::min<UINT>(platform::ReadLittleEndian16(block + 16), wanted - 18);
        info->format.extra.assign(block + 18, block + 18 + extra);
    }
    ChunkHead data;
    if (!FindChunk(file, formEnd, kData, &data)) {
        *messageId = 65035;
        return -5;
    }
    // A truncated file is accepted with what it has: data at 44 that claims 100000 bytes in a file
    // of 50044 gives a size of 50000. Only an empty result is an error.
    const uint64_t present = data.dataStart < length ? length - data.dataStart : 0;
    const uint64_t size = std::min(data.size, present);
    if (size == 0) {
        *messageId = 65036;
        return -6;
    }
    info->dataOffset = static_cast<DWORD>(data.dataStart);
    info->dataSize = static_cast<DWORD>(size);
    *messageId = 0;
    return 0;
}

CWave::CWave()
{
    ++g_nWaveInstances;
    PrepareRecording();
}

CWave::~CWave()
{
    // Must run while m_output still exists, otherwise g_hWaveOut would keep pointing into a dead
    // object.
    Reset();
    if (g_nWaveInstances > 0)
        --g_nWaveInstances;
    DestroyWindow();
}

int CWave::OnCreate()
{
    m_pOwner = GetParent();
    // The one wave output is busy: another player cannot start.
    return g_hWaveOut ? -1 : 0;
}

int CWave::PrepareRecording()
{
    m_cbMaxFormat = kMaxWaveFormatSize;
    m_format = platform::WaveFormat{};
    ShowAcmError(m_format);
    // Playing needs no recording device, so none is asked for.
    for (std::vector<uint8_t>& buffer : m_buffers)
        buffer.assign(kBufferBytes, 0);
    return 0;
}

// Only reports. Both callers ignore the result, so OpenFile still returns 0 after this message and
// the open in OpenDevice decides.
int CWave::ShowAcmError(const platform::WaveFormat& format)
{
    if (!platform::WaveOutput::CanPlayFormat(format)) {
        MLMessageBox(65003, "The details requested are not available.", MB_OK);
        return -1;
    }
    return 0;
}

int CWave::OpenFile(const std::string& name)
{
    m_szFileName = name;
    CAppFile parse;
    // The name is tested before the open, as an open on a pipe could already block.
    if (!IsReadableWaveName(m_pContainer, m_szFileName) ||
        !parse.OpenInContainer(m_pContainer, m_szFileName, CFile::modeRead | CFile::shareDenyNone)) {
        MLMessageBox(65030, "Open for read failed.", MB_ICONERROR);
        return -1;
    }
    WaveFileInfo info;
    UINT messageId = 0;
    const int result = ParseWaveFile(parse, &info, &messageId);
    static const struct {
        UINT id;
        const char* text;
        UINT style;
    } messages[] = {
        {65031, "WAVE format not found in file.", MB_OK},
        {65032, "Format chunk not found.", MB_ICONERROR},
        {65033, "Format size in file doesn't match ACM's.", MB_ICONERROR},
        {65034, "Error reading format chunk.", MB_ICONERROR},
        {65035, "Data chunk not found.", MB_ICONERROR},
        {65036, "The data chunk contains no data.", MB_ICONERROR},
    };
    if (result != 0) {
        parse.Close();
        for (const auto& m : messages)
            if (m.id == messageId)
                MLMessageBox(m.id, m.text, m.style);
        return result;
    }
    // The members change only after a full parse. This handle is closed again below; OpenDevice
    // opens m_file separately for playing.
    m_format = info.format;
    m_dwDataOffset = info.dataOffset;
    m_dwDataSize = info.dataSize;
    parse.Close();
    ShowAcmError(m_format);
    return 0;
}

// Acquires the device and then the file, skipping whichever this object already holds. Returns 0,
// -1 when the device fails or -3 when the file does; after a file failure the device is given
// back.
int CWave::OpenDevice()
{
    if (g_hWaveOut != &m_output) {
        m_iBuffer = 0;
        m_dwDataPos = 0;
        // A block align of 0 in the file would otherwise divide by zero in the next line.
        const DWORD align = std::max<DWORD>(m_format.blockAlign, 1);
        // Rounds down to whole sample frames: an align of 6 gives 32768 - 2 = 32766. An align
        // above 32768, say 40000, gives 0, and the block then becomes one frame of 40000 bytes.
        m_dwBlockSize = kBufferBytes - kBufferBytes % align;
        if (m_dwBlockSize == 0)
            m_dwBlockSize = align;
        // Another CWave holding the output is reported as busy without trying the device. The
        // window handle passed is where MM_WOM_DONE arrives.
        const UINT error = g_hWaveOut ? platform::MMSYSERR_ALLOCATED
                                      : m_output.Open(m_format, m_dwDataSize, m_dwBlockSize, GetSafeHwnd());
        if (error != platform::MMSYSERR_NOERROR) {
            switch (error) {
            case platform::MMSYSERR_ALLOCATED: MLMessageBox(65006, "Device is busy.", MB_ICONERROR); break;
            case platform::MMSYSERR_BADDEVICEID:
                MLMessageBox(65007, "Device ID is out of range.", MB_ICONERROR);
                break;
            case platform::MMSYSERR_NODRIVER:
                MLMessageBox(65008, "No device driver is present.", MB_ICONERROR);
                break;
            case platform::MMSYSERR_NOMEM:
                MLMessageBox(65009, "Unable to allocate or lock memory.", MB_ICONERROR);
                break;
            case platform::WAVERR_BADFORMAT:
                MLMessageBox(65010, "Attempted to open unsupported wav-audio format.", MB_ICONERROR);
                break;
            case platform::WAVERR_SYNC:
                MLMessageBox(65011, "Device is synchronous, waveOutOpen called without WAVE_ALLOWSYNC flag.",
                             MB_ICONERROR);
                break;
            default: MLMessageBox(65012, "waveOutOpen Failed.", MB_ICONERROR); break;
            }
            return -1;
        }
        g_hWaveOut = &m_output;
        // 0xFFFFFFFF marks a volume not yet set, so one chosen by SetVolume before the first open
        // is kept. The saved volume is filled once and is what Reset puts back.
        if (m_dwVolume == 0xFFFFFFFF)
            m_dwVolume = m_output.GetVolume();
        if (m_dwSavedVolume == 0xFFFFFFFF)
            m_dwSavedVolume = m_dwVolume;
    }
    if (!m_bFileOpen) {
        if (!IsReadableWaveName(m_pContainer, m_szFileName) ||
            !m_file.OpenInContainer(m_pContainer, m_szFileName, CFile::modeRead | CFile::shareDenyNone)) {
            // The output is released before the message box, so it is not held while the user
            // reads it.
            CloseDevice();
            MLMessageBox(65015, "Error opening temporary wave file for read.", MB_ICONERROR);
            return -3;
        }
        m_bFileOpen = 1;
    }
    m_file.Seek(m_dwDataOffset, CFile::begin);
    return 0;
}

int CWave::Play()
{
    // Playing a paused sound starts it over; resuming is the job of TogglePause.
    if (m_bPaused)
        Reset();
    if (OpenDevice() != 0)
        return -1;
    m_output.SetVolume(m_dwVolume);
    if (WriteBuffer() != 0) {
        // WriteBuffer may have reset everything already; CloseDevice then finds nothing held and
        // does nothing.
        CloseDevice();
        return -4;
    }
    // Set before the second write: when the first block was the whole sound, that write finds no
    // data and puts the state back to 0, which must not be overwritten. Its result is ignored
    // because a one-block sound is valid.
    m_nWriteState = 2;
    WriteBuffer();
    return 0;
}

// Queues the next block and returns 0. It returns 1 when the output is not this object's, when no
// data is left, or when the write fails; an empty read also returns 0, after marking the end.
int CWave::WriteBuffer()
{
    if (g_hWaveOut != &m_output)
        return 1;
    if (m_dwDataPos >= m_dwDataSize) {
        m_nWriteState = 0;
        m_output.EndOfData();
        return 1;
    }
    const UINT wanted = static_cast<UINT>(std::min<DWORD>(m_dwDataSize - m_dwDataPos, m_dwBlockSize));
    std::vector<uint8_t>& buffer = m_buffers[m_iBuffer];
    // Needed when the block align is larger than the 32768 bytes set aside at first.
    if (buffer.size() < wanted)
        buffer.resize(wanted);
    const UINT got = m_file.Read(buffer.data(), wanted);
    if (got == 0) {
        m_nWriteState = 0;
        m_output.EndOfData();
        return 0;
    }
    m_dwDataPos += got;
    if (m_output.Write(buffer.data(), got) != platform::MMSYSERR_NOERROR) {
        Reset();
        MLMessageBox(65001, "Error Writing Wave Buffer", MB_ICONERROR);
        return 1;
    }
    // A short read means the file ends here, whatever its data chunk said.
    if (m_dwDataPos >= m_dwDataSize || got < wanted)
        m_output.EndOfData();
    // Switches between buffers 0 and 1, so the next read does not overwrite the block just handed
    // over.
    m_iBuffer ^= 1;
    return 0;
}

LRESULT CWave::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == platform::MM_WOM_DONE) {
        // A message still in the queue after the output was closed, or taken by another player, is
        // dropped here.
        if (g_hWaveOut != &m_output)
            return 0;
        if (lParam == 0) {
            // A block has been taken: the next goes into its place.
            if (m_nWriteState)
                WriteBuffer();
            return 0;
        }
        // Everything written has played (or the output failed).
        Reset();
        if (m_pOwner && m_pOwner->IsWindow())
            m_pOwner->PostMessage(platform::MM_MCINOTIFY, platform::MCI_NOTIFY_SUCCESSFUL, 0);
        return 0;
    }
    return ActionWavePlayer::WindowProc(message, wParam, lParam);
}

int CWave::Reset()
{
    if (g_hWaveOut == &m_output) {
        // Cleared first, so that a block message arriving during the reset does not queue more
        // data.
        m_nWriteState = 0;
        const UINT error = m_output.Reset();
        if (error >= 5 && error <= 8)
            MLMessageBox(65016, "Error on Reset.", MB_OK);
        // The volume goes back while the output is still open, before CloseDevice.
        if (m_dwSavedVolume != 0xFFFFFFFF)
            m_output.SetVolume(m_dwSavedVolume);
        CloseDevice();
        m_bPaused = 0;
    }
    return 0;
}

void CWave::CloseDevice()
{
    if (g_hWaveOut == &m_output) {
        // Cleared before the close, so messages handled during Close or its message box find no
        // active output.
        g_hWaveOut = nullptr;
        if (m_output.Close() != platform::MMSYSERR_NOERROR)
            MLMessageBox(65022, "Error closing wave play device.", MB_ICONERROR);
    }
    // Independent of the device: the file can be open without it, for instance after ReadDumpFile.
    if (m_bFileOpen) {
        m_file.Close();
        m_bFileOpen = 0;
    }
}

// Returns -1 when this object is not playing, otherwise the device's result. The paused flag flips
// whatever that result is.
int CWave::TogglePause()
{
    if (g_hWaveOut != &m_output)
        return -1;
    UINT result;
    if (m_bPaused) {
        result = m_output.Restart();
        m_bPaused = 0;
    } else {
        result = m_output.Pause();
        m_bPaused = 1;
    }
    return static_cast<int>(result);
}

DWORD CWave::GetPosition()
{
    if (g_hWaveOut != &m_output)
        return 0;
    m_output.GetPosition(&m_dwPosition);
    return m_dwPosition;
}

void CWave::SetVolume(WORD left, WORD right, BOOL apply)
{
    // Full volume on both sides would pack to 0xFFFFFFFF, the mark for a volume not set, so each
    // side stops at 0xFFFE.
    if (left == 0xFFFF)
        left = 0xFFFE;
    if (right == 0xFFFF)
        right = 0xFFFE;
    // Left is the low word and right the high one: 0x8000 and 0x4000 give 0x40008000. Without
    // apply, or without the output, the value waits for the next Play.
    m_dwVolume = static_cast<DWORD>(left) + static_cast<DWORD>(right) * 65536u;
    if (g_hWaveOut == &m_output && apply)
        m_output.SetVolume(m_dwVolume);
}

int CWave::ReadDumpFile()
{
    MLMessageBox(65037, "DUMP.DAT", MB_OK);
    if (!m_bFileOpen) {
        if (!IsReadableWaveName(m_pContainer, m_szFileName) ||
            !m_file.OpenInContainer(m_pContainer, m_szFileName, CFile::modeRead | CFile::shareDenyNone)) {
            CloseDevice();
            MLMessageBox(65038, "Error opening temporary wave file for read.", MB_ICONERROR);
            return -3;
        }
        m_bFileOpen = 1;
    }
    m_file.Seek(m_dwDataOffset, CFile::begin);
    // The name is relative, so the dump lands in the current directory and replaces an earlier
    // one. If it cannot be created the method still returns 0.
    std::FILE* dump = std::fopen("DUMP.DAT", "wb");
    if (!dump)
        return 0;
    std::vector<uint8_t> block(kBufferBytes);
    std::vector<uint8_t> run;
    DWORD left = m_dwDataSize;
    while (left > 0) {
        const UINT got = m_file.Read(block.data(), std::min<DWORD>(left, kBufferBytes));
        // Ends the loop when the file is shorter than its data size.
        if (got == 0)
            break;
        left -= got;
        // Four runs of a quarter block each: every fourth byte from 0, then from 1, 2 and 3.
        const UINT quarter = got / 4;
        // Eight bytes 0 to 7 are written as 0 4 1 5 2 6 3 7. The split starts afresh with each
        // block read.
        for (UINT lane = 0; lane < 4; ++lane) {
            run.clear();
            for (UINT i = 0; i < quarter; ++i)
                run.push_back(block[lane + 4 * i]);
            std::fwrite(run.data(), 1, run.size(), dump);
        }
    }
    std::fclose(dump);
    return 0;
}
