// The media layer: GStreamer behind a small interface in the manner of the Windows media control
// layer. A MediaPlayer opens one media file (video, sound, MIDI) and plays, pauses, stops, seeks
// and steps it, reports its length, position and mode and its natural size, and repeats it when
// asked. Video frames come through an appsink and are kept as pictures for the page canvas, so
// video is painted in the window tree like everything else. A WaveOutput plays wave samples
// that its owner hands over block by block, as a wave output device does.
//
// Nothing of either runs the owner's code on GStreamer's threads: the end of playback, a failure,
// a new video frame and a played block are posted to the owner's window as messages, to be
// handled on its own thread.
//
// Sinks: CORVANTA_AUDIO_SINK and CORVANTA_VIDEO_SINK take sink descriptions ("fakesink
// sync=true"); without them sound goes to the system's sink and video frames to the canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/WindowTypes.h"

namespace platform {

class PixelImage;

// Messages and notification codes of the media control layer.
constexpr UINT MM_MCINOTIFY = 0x3B9;
constexpr UINT MM_WOM_DONE = 0x3BD;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 1;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 2;
constexpr WPARAM MCI_NOTIFY_ABORTED = 4;
constexpr WPARAM MCI_NOTIFY_FAILURE = 8;

// Modes.
constexpr int MCI_MODE_NOT_READY = 524;
constexpr int MCI_MODE_STOP = 525;
constexpr int MCI_MODE_PLAY = 526;
constexpr int MCI_MODE_RECORD = 527;
constexpr int MCI_MODE_SEEK = 528;
constexpr int MCI_MODE_PAUSE = 529;
constexpr int MCI_MODE_OPEN = 530;

// Time formats.
constexpr int MCI_FORMAT_MILLISECONDS = 0;
constexpr int MCI_FORMAT_FRAMES = 3;

// Error numbers (0 is success).
constexpr DWORD MCIERR_INVALID_DEVICE_ID = 257;
constexpr DWORD MCIERR_HARDWARE = 262;
constexpr DWORD MCIERR_CANNOT_LOAD_DRIVER = 266;
constexpr DWORD MCIERR_UNSUPPORTED_FUNCTION = 274;
constexpr DWORD MCIERR_FILE_NOT_FOUND = 275;
constexpr DWORD MCIERR_DEVICE_NOT_READY = 276;
constexpr DWORD MCIERR_OUTOFRANGE = 282;
constexpr DWORD MCIERR_INVALID_FILE = 296;

// The message a player posts to its notice window; wParam is one of these, lParam the player's
// serial (so a notice of an earlier media can be told apart).
enum MediaNotice : WPARAM {
    kMediaNoticeEnded = 1,
    kMediaNoticeFailed = 8,
    kMediaNoticeFrame = 16,
    // An open begun by BeginOpen finished, well or not: FinishOpen takes it.
    kMediaNoticeOpened = 32,
};

// The rounds of a repeated media start at least this far apart: a media of next to no length
// (none at all, or a header that claims what the file lacks) would otherwise start over
// thousands of times a second for as long as it repeats.
constexpr int kLeastRepeatRoundMs = 40;

class MediaPlayer {
public:
    MediaPlayer();
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    // Where notices go (message as above); a null window gets none.
    void SetNoticeWindow(HWND window, UINT message);

    // Opens a regular disk file (the URI is formed here) and prerolls it, so that its length,
    // size and first frame are known; a media already open is closed first. 0 or an error.
    DWORD Open(const std::string& path);
    // The same without waiting: a missing file is an error at once; the pipeline is made and
    // prerolled on a worker, which posts kMediaNoticeOpened when it is done. Until FinishOpen
    // takes the result the player is not open and its mode reads MCI_MODE_NOT_READY.
    DWORD BeginOpen(const std::string& path);
    // Takes a finished open: 0 (the player is open) or the open's error; MCIERR_DEVICE_NOT_READY
    // while it still runs.
    DWORD FinishOpen();
    bool IsOpening() const;
    // Closes the media, or abandons an open still running (its pipeline goes on the worker).
    void Close();
    bool IsOpen() const;
    const std::string& GetPath() const { return m_path; }
    uint64_t GetSerial() const;

    // Starts playing from the current position (from the start when the last playback ran to
    // the end) and returns at once; the mode reads MCI_MODE_PLAY from here to the end. An error
    // when the pipeline will not start.
    DWORD Play();
    DWORD Pause();
    DWORD Resume();
    // Stops where it is; the mode reads MCI_MODE_STOP.
    DWORD Stop();
    // Positions in the current time format; MCIERR_OUTOFRANGE past the end.
    DWORD Seek(long position);
    DWORD SeekToStart();
    DWORD SeekToEnd();
    // Moves by a number of frames (milliseconds for media without video), within the media.
    DWORD Step(long frames);

    int GetMode() const;
    DWORD SetTimeFormat(int format);
    int GetTimeFormat() const { return m_timeFormat; }
    // Length and position in the current time format (0 without media).
    long GetLength() const;
    long GetPosition() const;
    void SetRepeat(bool repeat);
    bool GetRepeat() const;
    // How many times playback started over by repeating, since the last Play.
    int GetRepeatCount() const;

    // The video's natural size; FALSE for media without video or without a known size.
    BOOL GetNaturalSize(SIZE* size) const;
    bool HasVideo() const;
    // The newest video frame, or none yet.
    std::shared_ptr<const PixelImage> GetFrame() const;
    // A frame notice was handled: the next new frame posts another.
    void FrameNoticeHandled();
    // The last failure GStreamer reported (after a failed Open, the reason it failed), or "".
    std::string GetErrorText() const;

private:
    struct State;
    struct Opening;
    // Closes, and checks the file and forms its URI; 0 or an error.
    DWORD StartOpen(const std::string& path, std::string* uri);
    std::shared_ptr<State> NewState(uint64_t serial) const;
    static DWORD PrepareMedia(const std::string& uri, const std::shared_ptr<State>& state, std::string* errorText);
    void StopWatcher();
    int64_t ToNanoseconds(long value) const;
    long FromNanoseconds(int64_t ns) const;
    void WaitForSettle() const;

    std::shared_ptr<State> m_state;
    std::shared_ptr<Opening> m_opening;
    std::string m_openingPath;
    std::string m_path;
    int m_timeFormat = MCI_FORMAT_MILLISECONDS;
    bool m_repeat = false;
    HWND m_noticeWindow = nullptr;
    UINT m_noticeMessage = 0;
    std::string m_openError;
};

// The format block of a wave file.
struct WaveFormat {
    uint16_t tag = 1; // 1 PCM, 3 floating point; others are coded
    uint16_t channels = 1;
    uint32_t samplesPerSecond = 11025;
    uint32_t bytesPerSecond = 11025;
    uint16_t blockAlign = 1;
    uint16_t bitsPerSample = 8;
    // The bytes after the block's extension size, as far as the extension size says and the
    // block holds (the ADPCM formats keep their samples per block and coefficients there).
    std::vector<uint8_t> extra;
};

// Whether a format block is one that plays as it says: its channels, rate, sample size, block
// alignment and the extension its kind needs agree with one another. Only PCM, floating point,
// a-law, mu-law, MS and IMA ADPCM, GSM 6.10, MPEG and the extensible form of PCM can.
bool IsPlausibleWaveFormat(const WaveFormat& format);

// The RIFF WAVE header a wave parser is given for a coded format, written from the format block
// (never copied from the file) with a data chunk of dataBytes.
std::vector<uint8_t> MakeWaveHeader(const WaveFormat& format, uint32_t dataBytes);

// A RIFF WAVE file held in memory, as a wave parser is given it: a header written from its
// format block, then the samples of its data chunk as far as the file holds them. Empty when
// the file has no format or no samples within its form, or a format that is not plausible.
std::vector<uint8_t> RewriteWaveFile(const uint8_t* data, size_t size);

// Results of the wave output.
constexpr UINT MMSYSERR_NOERROR = 0;
constexpr UINT MMSYSERR_ERROR = 1;
constexpr UINT MMSYSERR_BADDEVICEID = 2;
constexpr UINT MMSYSERR_ALLOCATED = 4;
constexpr UINT MMSYSERR_INVALHANDLE = 5;
constexpr UINT MMSYSERR_NODRIVER = 6;
constexpr UINT MMSYSERR_NOMEM = 7;
constexpr UINT MMSYSERR_INVALFLAG = 10;
constexpr UINT MMSYSERR_INVALPARAM = 11;
constexpr UINT WAVERR_BADFORMAT = 32;
constexpr UINT WAVERR_STILLPLAYING = 33;
constexpr UINT WAVERR_SYNC = 35;

// Wave format bits of a device's capabilities.
constexpr DWORD WAVE_FORMAT_1M08 = 0x001;
constexpr DWORD WAVE_FORMAT_1S08 = 0x002;
constexpr DWORD WAVE_FORMAT_1M16 = 0x004;
constexpr DWORD WAVE_FORMAT_1S16 = 0x008;
constexpr DWORD WAVE_FORMAT_2M08 = 0x010;
constexpr DWORD WAVE_FORMAT_2S08 = 0x020;
constexpr DWORD WAVE_FORMAT_2M16 = 0x040;
constexpr DWORD WAVE_FORMAT_2S16 = 0x080;
constexpr DWORD WAVE_FORMAT_4M08 = 0x100;
constexpr DWORD WAVE_FORMAT_4S08 = 0x200;
constexpr DWORD WAVE_FORMAT_4M16 = 0x400;
constexpr DWORD WAVE_FORMAT_4S16 = 0x800;

// One sound output device as the system lists it.
struct WaveOutDevice {
    std::string name;
    DWORD formats = 0; // WAVE_FORMAT_ bits
};
// The system's sound output devices; empty when it lists none.
std::vector<WaveOutDevice> ListWaveOutDevices();

// A wave output device over GStreamer. PCM samples are played as given, with the volume applied
// to each channel's samples; other formats go through GStreamer's wave parser and a decoder,
// behind a header written from their checked format block. A format that is not plausible is
// refused.
//
// Blocks: the owner writes blocks; while it is expected to write more, a block that has been
// taken leaves room and the output posts MM_WOM_DONE (lParam 0) so that the owner writes the
// next. After EndOfData the output posts MM_WOM_DONE once more when everything written has
// played (lParam 1) or failed (lParam 2).
class WaveOutput {
public:
    WaveOutput();
    ~WaveOutput();
    WaveOutput(const WaveOutput&) = delete;
    WaveOutput& operator=(const WaveOutput&) = delete;

    // Whether the format is plausible and, for a coded one, a decoder exists for it.
    static bool CanPlayFormat(const WaveFormat& format);

    // Opens the device for the format; dataBytes is how much sample data will be written (the
    // wave parser of a coded format is told it). blockBytes is the size of one written block. A
    // result of MMSYSERR_ or WAVERR_.
    UINT Open(const WaveFormat& format, uint32_t dataBytes, size_t blockBytes, HWND notify);
    bool IsOpen() const;
    // Hands one block over; MMSYSERR_INVALHANDLE when not open.
    UINT Write(const uint8_t* data, size_t size);
    // Nothing more will be written.
    void EndOfData();
    UINT Pause();
    UINT Restart();
    // Drops what is queued and stops; the device stays open.
    UINT Reset();
    UINT Close();
    // Bytes played so far.
    UINT GetPosition(DWORD* bytes) const;
    // Left channel in the low word, right in the high word; heard at once, also on the blocks
    // already written.
    void SetVolume(DWORD volume);
    DWORD GetVolume() const { return m_dwVolume; }
    // Blocks written since the device was opened.
    int GetWriteCount() const { return m_nWrites; }

private:
    struct State;

    std::shared_ptr<State> m_state;
    WaveFormat m_format;
    DWORD m_dwVolume = 0xFFFFFFFF;
    int m_nWrites = 0;
    uint64_t m_bytesWritten = 0;
};

} // namespace platform
