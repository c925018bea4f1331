// What the "Audio Playback" dialog (198) does, apart from its window: it makes its wave player,
// refuses to start while another wave plays, shows the file's format among twelve entries,
// turns its two volume sliders into channel volumes and follows the playback in its progress
// bar. The "Audio Settings" dialog (200) shows the capabilities of the sound devices.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "objects/media/Wave.h"

// One entry of the format list: its text and its WAVE_FORMAT_ bit.
struct AudioFormatEntry {
    const char* text;
    DWORD bit;
};
constexpr int kAudioFormatEntryCount = 12;
extern const AudioFormatEntry kAudioFormatEntries[kAudioFormatEntryCount];

// The entry that matches the format's channels (1 or 2), bits (8 or 16) and rate (11,025,
// 22,050 or 44,100); -1 when none does.
int FindAudioFormatEntry(const platform::WaveFormat& format);

// Sliders run from 0 (top, full volume) to 100.
int SliderFromVolume(WORD volume);
WORD VolumeFromSlider(int position);

// The alert shown when the wave output is busy ("Device is Busy.", template 228); replaceable
// by the dialog layer's alert box.
using BusyAlert = void (*)(platform::Window* parent);
BusyAlert SetBusyAlert(BusyAlert alert);

class AudioPlaybackModel {
public:
    AudioPlaybackModel(std::string fileName, CPmtFile* container);
    ~AudioPlaybackModel();

    // The dialog's initialisation: false when the dialog is to be cancelled (the output is busy,
    // the player was refused, or the output could not open).
    bool Initialise(platform::Window* parent);
    void Play(int leftSlider, int rightSlider);
    void Pause();
    void Stop();
    // One update (also each timer tick): the progress (0 to 100), and whether the buttons go back
    // to their stopped state now (once, when the output has closed).
    struct Update {
        int progress = 0;
        bool stoppedNow = false;
    };
    Update Tick(int leftSlider, int rightSlider);
    // WM_CLOSE: stops the player.
    void Close();

    CWave* GetWave() const { return m_wave.get(); }
    int GetSelectedFormat() const { return m_nSelectedFormat; }
    // The sliders' start positions from the player's volume.
    int GetLeftSlider() const;
    int GetRightSlider() const;
    // The buttons' states.
    bool m_bPlayEnabled = true;
    bool m_bStopEnabled = false;
    bool m_bPauseEnabled = false;

private:
    std::string m_strFileName;
    CPmtFile* m_pContainer;
    std::unique_ptr<CWave> m_wave;
    int m_nSelectedFormat = -1;
    bool m_bWasOpen = false;
};

// The "Audio Settings" dialog's content for one device: which of its seven boxes are ticked
// ("11 khz", "22 khz", "44 khz", "Mono", "Stereo", "8 Bit", "16 Bit").
struct DeviceCapabilityBoxes {
    bool rate11 = false, rate22 = false, rate44 = false;
    bool mono = false, stereo = false;
    bool bits8 = false, bits16 = false;
};
DeviceCapabilityBoxes CapabilityBoxesFor(DWORD formats);
// The device list's entries: each device's name, or the single "No Devices".
std::vector<std::string> AudioDeviceNames(const std::vector<platform::WaveOutDevice>& devices);
