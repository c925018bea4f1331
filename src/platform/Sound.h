// Sound output of short wave sounds (message beeps, clicks, the sounds of buttons), over
// GStreamer. One sound plays at a time, as with the Windows design's PlaySound: a new sound stops
// the one playing. The sink is the system's (autoaudiosink) or the element that
// CORVANTA_AUDIO_SINK names (tests use fakesink). The media layer plays longer media on its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/WinTypes.h"

// PlaySound and sndPlaySound flags.
constexpr UINT SND_SYNC = 0x0000;
constexpr UINT SND_ASYNC = 0x0001;
constexpr UINT SND_NODEFAULT = 0x0002;
constexpr UINT SND_MEMORY = 0x0004;
constexpr UINT SND_LOOP = 0x0008;
constexpr UINT SND_NOSTOP = 0x0010;

namespace platform {

class SoundOutput {
public:
    static SoundOutput& Instance();
    SoundOutput();
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Whether sounds can be played at all: GStreamer starts, and the wave reader and the sink
    // exist.
    bool HasDevice();

    // Plays a RIFF WAVE held in memory. SND_ASYNC returns at once (SND_LOOP then repeats it
    // until stopped); otherwise the call returns when the sound has ended. SND_NOSTOP refuses to
    // interrupt a sound that is playing. FALSE when the data is no wave, its format does not
    // agree with itself (IsPlausibleWaveFormat), it cannot be played or the sound failed while
    // played synchronously.
    BOOL PlayWave(std::vector<uint8_t> file, UINT flags);
    // The same for a wave file (read whole; at most 64 MB).
    BOOL PlayWaveFile(const std::filesystem::path& file, UINT flags);
    void Stop();
    bool IsPlaying();
    // How many times the current or last sound started (a looped sound counts every round).
    int GetRoundCount();

    // The sink description used: CORVANTA_AUDIO_SINK ("fakesink sync=true") or "autoaudiosink".
    static std::string SinkName();

private:
    struct Playback;
    void StopLocked(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::shared_ptr<Playback> m_current;
};

// Whether data starts as a RIFF WAVE file does.
bool LooksLikeWave(const uint8_t* data, size_t size);

} // namespace platform
