// Packing a 50 MB simulation folder (index.htm, system.cfg, system.rcf and 200 pictures and
// pages that compress like real ones: half noise, half flat) with the simulation import, side by
// side with `zip -6 -r` over the same folder. Goal: the import at 0.8 x zip's speed or better.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

#include "objects/buttons/ReplicorImport.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/ProgramSettings.h"

namespace {

using namespace corvanta::testing;

constexpr int kFiles = 200;
constexpr size_t kFileSize = 250 * 1024;

struct BenchSimulation {
    TemporaryRegistry registry;
    TemporaryFolder folder;
    std::string simulation = folder.MakeFolder("sim");

    BenchSimulation()
    {
        folder.Write("sim/index.htm", "<html><body>start</body></html>");
        folder.Write("sim/system.cfg", "[SystemConfig]\r\nlinkauto=index.htm\r\n");
        folder.Write("sim/system.rcf", "<simulation><GUID>{BENCH}</GUID></simulation>");
        std::mt19937 random(7);
        for (int i = 0; i < kFiles; ++i) {
            std::string bytes(kFileSize, '\0');
            for (size_t j = 0; j < bytes.size(); ++j)
                bytes[j] = j % 2 ? static_cast<char>(random()) : static_cast<char>(j / 512);
            folder.Write("sim/screens/" + std::to_string(i / 50) + "/s" + std::to_string(i) + ".gif", bytes);
        }
        // The archives go beside the folder, not into it.
        g_SettingsHtmlPreviewDirectory = folder.MakeFolder("out");
    }
};

BenchSimulation& Simulation()
{
    static BenchSimulation simulation;
    return simulation;
}

void BM_SimulationImport(benchmark::State& state)
{
    BenchSimulation& sim = Simulation();
    platform::ScopedMessageRecorder messages;
    for (auto _ : state) {
        CReplicorImport importer;
        std::string archive;
        if (!importer.Import(sim.simulation, "replicor.zip", archive))
            state.SkipWithError("import failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_SimulationImport)->Unit(benchmark::kMillisecond);

void BM_ZipBaseline(benchmark::State& state)
{
    BenchSimulation& sim = Simulation();
    const std::string zip = "cd '" + sim.simulation + "' && rm -f ../out/baseline.zip && zip -6 -r -q ../out/baseline.zip .";
    for (auto _ : state) {
        if (std::system(zip.c_str()) != 0)
            state.SkipWithError("zip failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_ZipBaseline)->Unit(benchmark::kMillisecond);

} // namespace
