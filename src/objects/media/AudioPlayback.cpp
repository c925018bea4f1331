/*
 * Drives the playback of one wave file for a dialog and translates between wave formats, volumes
 * and what the controls show. Initialise creates the player and opens the file and the device;
 * Play, Pause and Stop then act on it, while Tick, called repeatedly, passes on the sliders,
 * reports progress and notices the end. The button flags and m_bWasOpen carry the state between
 * these calls. The format functions at both ends depend on the order of the format table.
 */
#include "objects/media/AudioPlayback.h"

#include "storage/MessageBox.h"

// The order is part of the logic: four entries per rate, 8-bit before 16-bit, mono before stereo.
// FindAudioFormatEntry and CapabilityBoxesFor compute with the index, so a moved or inserted entry
// breaks both.
const AudioFormatEntry kAudioFormatEntries[kAudioFormatEntryCount] = {
    {"11.025 kHz, Mono,   8-bit ", platform::WAVE_FORMAT_1M08},
    {"11.025 kHz, Stereo, 8-bit ", platform::WAVE_FORMAT_1S08},
    {"11.025 kHz, Mono,   16-bit", platform::WAVE_FORMAT_1M16},
    {"11.025 kHz, Stereo, 16-bit", platform::WAVE_FORMAT_1S16},
    {"22.05  kHz, Mono,   8-bit ", platform::WAVE_FORMAT_2M08},
    {"22.05  kHz, Stereo, 8-bit ", platform::WAVE_FORMAT_2S08},
    {"22.05  kHz, Mono,   16-bit", platform::WAVE_FORMAT_2M16},
    {"22.05  kHz, Stereo, 16-bit", platform::WAVE_FORMAT_2S16},
    {"44.1   kHz, Mono,   8-bit ", platform::WAVE_FORMAT_4M08},
    {"44.1   kHz, Stereo, 8-bit ", platform::WAVE_FORMAT_4S08},
    {"44.1   kHz, Mono,   16-bit", platform::WAVE_FORMAT_4M16},
    {"44.1   kHz, Stereo, 16-bit", platform::WAVE_FORMAT_4S16},
};

namespace {

void DefaultBusyAlert(platform::Window*) { MLMessageBox(0, "Device is Busy.", MB_OK); }

BusyAlert g_busyAlert = DefaultBusyAlert;

} // namespace

// Returns the former alert so that a caller can put it back. Null selects the default, which keeps
// g_busyAlert callable without a check.
BusyAlert SetBusyAlert(BusyAlert alert)
{
    BusyAlert previous = g_busyAlert;
    g_busyAlert = alert ? alert : DefaultBusyAlert;
    return previous;
}

int FindAudioFormatEntry(const platform::WaveFormat& format)
{
    int rate = -1;
    switch (format.samplesPerSecond) {
    case 11025: rate = 0; break;
    case 22050: rate = 1; break;
    case 44100: rate = 2; break;
    default: return -1;
    }
    if ((format.channels != 1 && format.channels != 2) || (format.bitsPerSample != 8 && format.bitsPerSample != 16))
        return -1;
    // Follows the table order: 22,050 Hz, 16-bit, stereo gives 1 * 4 + 2 + 1 = 7, the entry "22.05
    // kHz, Stereo, 16-bit".
    return rate * 4 + (format.bitsPerSample == 16 ? 2 : 0) + (format.channels == 2 ? 1 : 0);
}

// The scale is reversed: 65535 gives 0 and 0 gives 100. The division drops the fraction, so 32768
// gives 50 and 32767 gives 51.
int SliderFromVolume(WORD volume) { return 100 - static_cast<int>(volume) * 100 / 65535; }

WORD VolumeFromSlider(int position)
{
    // Clamping keeps the result within a WORD. Position 25 gives 75 * 65535 / 100 = 49151.
    const int clamped = position < 0 ? 0 : position > 100 ? 100 : position;
    return static_cast<WORD>((100 - clamped) * 65535 / 100);
}

AudioPlaybackModel::AudioPlaybackModel(std::string fileName, CPmtFile* container)
    : m_strFileName(std::move(fileName)), m_pContainer(container)
{
}

AudioPlaybackModel::~AudioPlaybackModel() { Close(); }

bool AudioPlaybackModel::Initialise(platform::Window* parent)
{
    m_bStopEnabled = false;
    m_bPauseEnabled = false;
    auto wave = std::make_unique<CWave>();
    wave->m_pContainer = m_pContainer;
    // An output handle already in use means another wave holds the device; Create is then not even
    // tried. Both failures lead to the same alert, and the local pointer discards the player.
    const bool created = !g_hWaveOut && wave->Create(parent, RECT{10, 10, 10, 10}, WS_CHILD, 5302, 0, "STATIC", "AUDIO");
    if (!created) {
        g_busyAlert(parent);
        return false;
    }
    m_wave = std::move(wave);
    // A file that cannot be parsed has said why; the dialog still opens.
    m_wave->OpenFile(m_strFileName);
    // The player stays in m_wave after this failure and is released by Close or the destructor.
    if (m_wave->OpenDevice() == -1)
        return false;
    m_nSelectedFormat = FindAudioFormatEntry(m_wave->GetFormat());
    return true;
}

int AudioPlaybackModel::GetLeftSlider() const
{
    // The low 16 bits hold the left channel and the high 16 bits the right. Without a player the
    // slider stands at 0, the top.
    return m_wave ? SliderFromVolume(static_cast<WORD>(m_wave->GetVolume() & 0xFFFF)) : 0;
}

int AudioPlaybackModel::GetRightSlider() const
{
    return m_wave ? SliderFromVolume(static_cast<WORD>(m_wave->GetVolume() >> 16)) : 0;
}

void AudioPlaybackModel::Play(int leftSlider, int rightSlider)
{
    if (!m_wave)
        return;
    // Ends any earlier playback before the volume is set and the new one starts.
    m_wave->Reset();
    m_wave->SetVolume(VolumeFromSlider(leftSlider), VolumeFromSlider(rightSlider), FALSE);
    m_bPlayEnabled = false;
    m_bStopEnabled = true;
    m_bPauseEnabled = true;
    m_wave->Play();
    // Records whether the output really opened. If it did not, the next Tick finds Play disabled
    // with nothing open and resets the buttons.
    m_bWasOpen = m_wave->IsOpen() != FALSE;
}

void AudioPlaybackModel::Pause()
{
    if (m_wave)
        m_wave->TogglePause();
}

void AudioPlaybackModel::Stop()
{
    // m_bWasOpen is not cleared here, so once the output is closed the next Tick can still report
    // stoppedNow.
    if (m_wave)
        m_wave->Reset();
    m_bPlayEnabled = true;
    m_bStopEnabled = false;
    m_bPauseEnabled = false;
}

AudioPlaybackModel::Update AudioPlaybackModel::Tick(int leftSlider, int rightSlider)
{
    Update update;
    const bool open = m_wave && m_wave->IsOpen();
    if (open && m_bWasOpen) {
        m_wave->SetVolume(VolumeFromSlider(leftSlider), VolumeFromSlider(rightSlider), TRUE);
        const DWORD size = m_wave->GetDataSize();
        // The product is formed in 64 bits because position * 100 would overflow 32 bits beyond
        // 42,949,672. Position 50,000 of 200,000 gives 25; an empty file stays at 0.
        if (size > 0)
            update.progress = static_cast<int>(static_cast<uint64_t>(m_wave->GetPosition()) * 100 / size);
        return update;
    }
    // The buttons show playing while nothing plays: the end came, or Play never started.
    if (!open && (m_bWasOpen || !m_bPlayEnabled)) {
        // Clearing this flag and enabling Play below makes both conditions false, so the stop is
        // reported once.
        m_bWasOpen = false;
        update.stoppedNow = true;
        m_bPlayEnabled = true;
        m_bStopEnabled = false;
        m_bPauseEnabled = false;
    }
    return update;
}

// Can be called again, as the destructor does after an explicit close: the pointer is null by
// then.
void AudioPlaybackModel::Close()
{
    if (m_wave)
        m_wave->Reset();
    m_wave.reset();
}

DeviceCapabilityBoxes CapabilityBoxesFor(DWORD formats)
{
    DeviceCapabilityBoxes boxes;
    for (int i = 0; i < kAudioFormatEntryCount; ++i) {
        if (!(formats & kAudioFormatEntries[i].bit))
            continue;
        // Undoes the index formula: entry 7 gives rate 1, odd for stereo, and 7 % 4 = 3 for
        // 16-bit. The boxes gather over all supported formats, so two ticks do not prove that the
        // device supports that combination.
        const int rate = i / 4;
        boxes.rate11 |= rate == 0;
        boxes.rate22 |= rate == 1;
        boxes.rate44 |= rate == 2;
        boxes.mono |= (i % 2) == 0;
        boxes.stereo |= (i % 2) == 1;
        boxes.bits8 |= (i % 4) < 2;
        boxes.bits16 |= (i % 4) >= 2;
    }
    return boxes;
}

std::vector<std::string> AudioDeviceNames(const std::vector<platform::WaveOutDevice>& devices)
{
    std::vector<std::string> names;
    for (const platform::WaveOutDevice& device : devices)
        names.push_back(device.name);
    // The list is thus never empty, but its single entry may be this text and not a device.
    if (names.empty())
        names.push_back("No Devices");
    return names;
}
