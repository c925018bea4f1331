// Feeds arbitrary bytes to the BMP reader as a .BMP file and draws what it reads; the DIB
// helpers that take a DIB apart (8-bit reduction, RLE8 expansion, the .BMP writer's header rules)
// run over it too.
#include <cstddef>
#include <cstdint>

#include "PictureFuzz.h"
#include "objects/image/Dib.h"
#include "objects/image/DibHelpers.h"
#include "objects/image/Palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    picture_fuzz::Silence();
    std::string path = picture_fuzz::WriteInput("input.bmp", data, size);
    CDib dib;
    if (dib.ReadFile(path)) {
        picture_fuzz::Draw(dib);
        std::span<const uint8_t> bytes = dib.GetDibSpan();
        if (!picture_fuzz::SmallEnough(bytes.data(), bytes.size()))
            return 0;
        CreatePaletteFromColorTable(bytes);
        CreateReducedPalette(bytes);
        CreateOctreePalette(bytes, 236, 8);
        ConvertDibTo8Bit(bytes);
        if (DibRGB32Size(bytes.data()) <= (1u << 20)) {
            std::vector<uint8_t> out(DibRGB32Size(bytes.data()));
            DecodeRLE8toRGB32(bytes, out);
        }
    }
    return 0;
}
