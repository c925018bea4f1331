// Feeds arbitrary bytes to the PNG reader as a .PNG file and draws what it reads.
#include <cstddef>
#include <cstdint>

#include "PictureFuzz.h"
#include "objects/image/Png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    picture_fuzz::Silence();
    std::string path = picture_fuzz::WriteInput("input.png", data, size);
    CPng png;
    png.ReadFile(path);
    // A picture that failed midway keeps the rows read so far, and is drawn all the same.
    picture_fuzz::Draw(png);
    return 0;
}
