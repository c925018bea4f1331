// Feeds arbitrary bytes to the simulation import's readers: as "system.rcf" (its GUID and its
// container elements), as "system.cfg", and as a simulation archive unpacked into a scratch
// folder. Nothing may land outside that folder.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "objects/buttons/ReplicorImport.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "course/ScormPackage.h"
#include "storage/SimulationFiles.h"

using namespace corvanta::testing;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TemporaryRegistry registry;
    static TemporaryFolder folder;
    platform::ScopedMessageRecorder messages;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"system.rcf", "system.cfg", "sim.zip"})
        std::ofstream(folder / name, std::ios::binary) << bytes;

    CReplicorImport importer;
    importer.ParseRcfFile(folder / "system.rcf");
    importer.ParseContainerElements(folder / "system.rcf");
    importer.ReadSystemCfg(folder / "system.cfg");

    // The target lies two folders down, with a link beside it, so that an entry that climbs out
    // or follows the link would show.
    const std::string target = folder / "a/b/target";
    fs::create_directories(target);
    std::error_code error;
    fs::create_directory_symlink(folder.Path(), folder / "a/b/target/up", error);
    importer.UnpackSimulationZip(folder / "sim.zip", target);
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
        const std::string relative = entry.path().lexically_relative(folder.Path()).generic_string();
        const bool expected = relative == "system.rcf" || relative == "system.cfg" || relative == "sim.zip" ||
                              relative == "a" || relative == "a/b" || relative.rfind("a/b/target", 0) == 0;
        if (!expected)
            __builtin_trap();
    }
    fs::remove_all(folder / "a", error);
    g_simulationFiles.clear();
    g_createdFolders.clear();
    return 0;
}
