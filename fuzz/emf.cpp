// Feeds arbitrary bytes to the enhanced metafile picture as a .EMF file and plays them.
#include "MetafileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    picture_fuzz::Metafile("input.emf", data, size, true);
    return 0;
}
