// The media library's tree of a folder of 24,000 sounds: filled when its page is first shown,
// then opened again (each expansion lists the folder anew). Goal: in step with the folder's
// size, well under a second.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include "objects/media/MediaLibrary.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"

namespace {

void BM_FillAndRefillLargeFolder(benchmark::State& state)
{
    platform::ScopedMessageRecorder messages;
    corvanta::testing::TemporaryFolder folder;
    const std::string sounds = folder.MakeFolder("sounds");
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const std::string name = sounds + "/sound" + std::to_string(i) + ".wav";
        ::close(::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    }
    for (auto _ : state) {
        CSoundPage page;
        page.SetRootPath(sounds);
        page.FillTree(std::string());
        page.FillTree(std::string());
        benchmark::DoNotOptimize(page.Tree().GetCount());
    }
    state.counters["files"] = count;
}
BENCHMARK(BM_FillAndRefillLargeFolder)->Arg(24000)->Unit(benchmark::kMillisecond);

} // namespace
