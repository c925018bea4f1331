// Feeds arbitrary bytes to the chunk-file loader, as a disk file in the plain or the "!" form.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/MessageSink.h"
#include "storage/AppFile.h"
#include "storage/ChunkFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::ScopedMessageRecorder messages;
    const std::string path = "/tmp/corvanta-fuzz-chunkfile-" + std::to_string(::getpid()) + ".pg";
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    CDataChunkArray array;
    array.LoadFile(path, nullptr, CAppFile::modeDisk);
    CDataChunk chunk;
    for (int i = 0; i < array.GetCount(); ++i) {
        array.GetChunk(i, chunk);
        chunk.GetString(1);
    }
    array.FindChunk("PAGEDATA", chunk);
    array.DeleteAll();
    std::remove(path.c_str());
    return 0;
}
