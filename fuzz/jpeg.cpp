// Feeds arbitrary bytes to the JPEG reader as a .JPG file, draws what it reads, writes it back
// as a JPEG and walks the file's markers with the comment and header tools.
#include <cstddef>
#include <cstdint>

#include "PictureFuzz.h"
#include "objects/image/Jpeg.h"
#include "objects/image/JpegMarkers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    picture_fuzz::Silence();
    std::string path = picture_fuzz::WriteInput("input.jpg", data, size);
    CJpeg jpeg;
    if (jpeg.ReadFile(path)) {
        picture_fuzz::Draw(jpeg);
        if (DibWidth(jpeg.GetDib()) * DibHeight(jpeg.GetDib()) <= 65536)
            jpeg.WriteJpegFile(path + ".out.jpg", jpeg.GetDibSpan(), 50);
    }
    JPGReadComment(path);
    JPGReadInfo(path);
    JPGWriteComment(path, path + ".noted.jpg", "fuzz");
    return 0;
}
