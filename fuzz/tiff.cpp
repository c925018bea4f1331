// Feeds arbitrary bytes to the TIFF reader as a .TIF file and draws what it reads.
#include <cstddef>
#include <cstdint>

#include "PictureFuzz.h"
#include "objects/image/Tiff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    picture_fuzz::Silence();
    std::string path = picture_fuzz::WriteInput("input.tif", data, size);
    CTiff tiff;
    if (tiff.ReadFile(path))
        picture_fuzz::Draw(tiff);
    return 0;
}
