// Feeds arbitrary bytes to the Windows metafile picture as a .WMF file and plays them.
#include "MetafileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    picture_fuzz::Metafile("input.wmf", data, size, false);
    return 0;
}
