// Feeds arbitrary bytes to the media cache as its index file: open, look up, purge and the last
// close that clears. Whatever the index lists, nothing outside the scratch cache folder is touched.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "storage/MultimediaCache.h"

namespace {

// A private folder for the whole run, removed at its end.
struct ScratchFolder {
    ScratchFolder()
    {
        std::string pattern = "/tmp/corvanta-fuzz-mmcache-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static corvanta::testing::TemporaryRegistry registry;
    static ScratchFolder folder;
    if (folder.path.empty())
        return 0;
    platform::ScopedMessageRecorder messages;
    const std::string index = folder.path + "/mmcache.idx";
    if (FILE* out = std::fopen(index.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    {
        CMultimediaCache cache;
        cache.SetCacheDirectory(folder.path);
        cache.SetLockRetryDelay(0);
        if (cache.Open(index)) {
            std::string name;
            cache.Contains("media\\a.wav");
            cache.MakeCacheFileName("media\\a.wav", name);
            std::string added;
            cache.AddFile("media\\b.wav", added, FALSE);
            cache.Purge(0, 0, 1);
            cache.Close(TRUE);
        }
    }
    std::remove(index.c_str());
    return 0;
}
