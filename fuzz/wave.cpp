// Fuzz harness: a wave file from outside, parsed by the wave player and, when it parses, played
// to its end (or for a moment) into a sink that plays nothing.
#include <cstdint>
#include <cstdio>
#include <string>
#include <chrono>
#include <thread>

#include "objects/media/Wave.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/Window.h"

using namespace corvanta::testing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TemporaryFolder folder;
    static ScopedEnvironment sound("CORVANTA_AUDIO_SINK", "fakesink");
    platform::ScopedMessageRecorder messages;
    const std::string path = folder / "input.wav";
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    platform::Window owner;
    owner.Create(nullptr, RECT{0, 0, 10, 10}, 0);
    {
        CWave wave;
        if (wave.Create(&owner, RECT{10, 10, 10, 10}, WS_CHILD, 1) && wave.OpenFile(path) == 0 && wave.Play() == 0) {
            // A bounded wait: the sink does not keep time, so a short sound ends at once.
            for (int i = 0; i < 100 && wave.IsOpen(); ++i) {
                platform::MessageLoop::Current().Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    platform::MessageLoop::Current().Pump();
    return 0;
}
