#include "storage/WaveResources.h"

#include <cctype>
#include <cmath>
#include <map>
#include <string>

#include "platform/ByteOrder.h"

namespace {

// 16-bit mono PCM at 22050 samples per second.
std::vector<uint8_t> MakeWave(const std::vector<int16_t>& samples)
{
    constexpr uint32_t rate = 22050;
    uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataSize);
    platform::ByteWriter w(bytes);
    w.WriteBytes("RIFF", 4);
    w.Write32(36 + dataSize);
    w.WriteBytes("WAVEfmt ", 8);
    w.Write32(16);
    w.Write16(1);
    w.Write16(1);
    w.Write32(rate);
    w.Write32(rate * 2);
    w.Write16(2);
    w.Write16(16);
    w.WriteBytes("data", 4);
    w.Write32(dataSize);
    for (int16_t s : samples)
        w.Write16(static_cast<uint16_t>(s));
    return bytes;
}

// A tone with short fades at both ends, so that it starts and stops without a crack.
std::vector<int16_t> Tone(double frequency, double seconds, double volume)
{
    const double rate = 22050.0;
    size_t n = static_cast<size_t>(rate * seconds);
    size_t fade = static_cast<size_t>(rate * 0.005);
    std::vector<int16_t> samples(n);
    for (size_t i = 0; i < n; ++i) {
        double envelope = 1.0;
        if (i < fade)
            envelope = static_cast<double>(i) / fade;
        else if (n - i < fade)
            envelope = static_cast<double>(n - i) / fade;
        samples[i] = static_cast<int16_t>(32767 * volume * envelope * std::sin(2 * M_PI * frequency * i / rate));
    }
    return samples;
}

// A click: a few milliseconds of quickly fading low tone.
std::vector<int16_t> Click()
{
    const double rate = 22050.0;
    size_t n = static_cast<size_t>(rate * 0.012);
    std::vector<int16_t> samples(n);
    for (size_t i = 0; i < n; ++i)
        samples[i] = static_cast<int16_t>(32767 * 0.6 * std::exp(-static_cast<double>(i) / (rate * 0.002)) *
                                          std::sin(2 * M_PI * 1500.0 * i / rate));
    return samples;
}

} // namespace

const std::vector<uint8_t>* FindWaveResource(std::string_view name)
{
    static const std::map<std::string, std::vector<uint8_t>> resources = {
        {"BEEP", MakeWave(Tone(880.0, 0.15, 0.5))},
        {"CLICK", MakeWave(Click())},
    };
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto it = resources.find(upper);
    return it == resources.end() ? nullptr : &it->second;
}
