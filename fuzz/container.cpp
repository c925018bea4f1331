// Feeds arbitrary bytes to the course container reader: the full check, then a read-only open
// that walks the directory and reads every internal file to its end.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/MessageSink.h"
#include "storage/AppFile.h"
#include "storage/ContainerCheck.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"

namespace {

std::string ScratchFile()
{
    // The process id keeps fuzzers running side by side from overwriting each other's file.
    return "/tmp/corvanta-fuzz-container-" + std::to_string(::getpid()) + ".aqc";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::ScopedMessageRecorder messages;
    const std::string path = ScratchFile();
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    // The verdict is ignored: the open below is tried even on a container that fails the check.
    CheckCourseContainer(path);

    CPmtFile container;
    if (container.Open(path, FALSE) && container.LoadTables()) {
        std::vector<uint8_t> buffer(4096);
        for (const std::string& name : container.GetFileNames()) {
            CAppFile file;
            file.m_nMode = CAppFile::modeInternal;
            if (!file.OpenInContainer(&container, name, CFile::modeRead))
                continue;
            // Reading ends when Read returns 0. A 10,000-byte file gives 4096, 4096 and 1808
            // bytes, then 0.
            while (file.Read(buffer.data(), static_cast<UINT>(buffer.size())) > 0) {
            }
            // Asking for 100 bytes from 10 before the end makes the read cross the end of the
            // file. In a file shorter than 10 bytes the seek target lies before its start.
            file.Seek(-10, CFile::end);
            file.Read(buffer.data(), 100);
        }
        std::vector<uint8_t> page;
        container.ReadPage(page, container.GetDirectoryPage());
        container.CountWastedSectors();
    }
    // Reached whether or not the open succeeded, and before the scratch file is deleted.
    container.Close();
    std::remove(path.c_str());
    return 0;
}
