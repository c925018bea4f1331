// CWave: plays one RIFF WAVE file through the one wave output, block by block, reading the
// samples through the program's file class so that the file may lie inside the course file.
// It is a small window because the output reports played blocks to it as messages. The action
// "Play audio file" plays ".WAV" files with it; the "Audio Playback" dialog is built over it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "course/ActionPlayers.h"
#include "platform/MediaEngine.h"
#include "storage/AppFile.h"

class CPmtFile;

// The one wave output of the program, null when none is open, and the number of players alive.
extern platform::WaveOutput* g_hWaveOut;
extern int g_nWaveInstances;

// The format block as parsed from a file, and where a file's samples are.
struct WaveFileInfo {
    platform::WaveFormat format;
    DWORD dataOffset = 0;
    DWORD dataSize = 0;
};

// The largest format block a file may carry.
constexpr DWORD kMaxWaveFormatSize = 256;

// Parses a RIFF WAVE file that is open for reading: the "fmt " chunk (read only within its own
// size and the buffer) and the "data" chunk. Returns 0 or the negative step that failed, with
// the message id in *messageId (65031 no RIFF WAVE, 65032 no "fmt ", 65033 oversized "fmt ",
// 65034 short "fmt ", 65035 no "data", 65036 empty "data"). A data chunk that claims more than
// the file holds is taken as far as the file goes. Whether the format itself agrees with itself
// is the output's question (platform::IsPlausibleWaveFormat): a format it refuses is said so
// when the file is opened and when it is played.
int ParseWaveFile(CAppFile& file, WaveFileInfo* info, UINT* messageId);

class CWave : public ActionWavePlayer {
public:
    CWave();
    ~CWave() override;

    int OpenFile(const std::string& name) override;
    int Play() override;
    int Reset();
    int TogglePause();
    BOOL IsOpen() const override { return g_hWaveOut != nullptr; }
    DWORD GetPosition();
    DWORD GetDataSize() const { return m_dwDataSize; }
    DWORD GetVolume() const { return m_dwVolume; }
    void SetVolume(WORD left, WORD right, BOOL apply);
    // Opens the output for the parsed file (the playback dialog opens it before playing).
    int OpenDevice();
    int ReadDumpFile();
    const platform::WaveFormat& GetFormat() const { return m_format; }
    // Blocks handed to the output since it was opened.
    int GetWriteCount() const { return m_output.GetWriteCount(); }

    platform::Window* m_pOwner = nullptr;
    DWORD m_dwDataOffset = 0;
    DWORD m_dwVolume = 0xFFFFFFFF;
    DWORD m_dwSavedVolume = 0xFFFFFFFF;
    DWORD m_dwDataPos = 0;
    DWORD m_dwDataSize = 0;
    DWORD m_cbMaxFormat = 0;
    DWORD m_dwPosition = 0;
    int m_iBuffer = 0;
    DWORD m_dwBlockSize = 4096;
    BOOL m_bPaused = 0;
    BOOL m_bFileOpen = 0;
    int m_nWriteState = 0;
    CAppFile m_file;
    CPmtFile* m_pContainer = nullptr;
    std::string m_szFileName;

protected:
    int OnCreate() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int PrepareRecording();
    int ShowAcmError(const platform::WaveFormat& format);
    int WriteBuffer();
    void CloseDevice();

    platform::WaveFormat m_format;
    platform::WaveOutput m_output;
    std::vector<uint8_t> m_buffers[2];
};
