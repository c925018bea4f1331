// Feeds arbitrary bytes to the PCX reader as a .PCX file and draws what it reads.
#include <cstddef>
#include <cstdint>

#include "PictureFuzz.h"
#include "objects/image/Pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    picture_fuzz::Silence();
    std::string path = picture_fuzz::WriteInput("input.pcx", data, size);
    CPcx pcx;
    if (pcx.ReadFile(path))
        picture_fuzz::Draw(pcx);
    return 0;
}
