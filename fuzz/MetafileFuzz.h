// Shared by the metafile harnesses: the input is read as the picture (header checks and all)
// and drawn as the image window paints it, and its records are also played directly, whatever
// the header says, so that the player sees every kind of damage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "PictureFuzz.h"
#include "objects/image/MetafilePlayer.h"
#include "objects/image/Wmf.h"

namespace picture_fuzz {

inline void Metafile(const char* name, const uint8_t* data, size_t size, bool enhanced)
{
    Silence();
    std::string path = WriteInput(name, data, size);
    CWmf wmf;
    platform::Canvas canvas(64, 48);
    if (wmf.ReadFile(path)) {
        wmf.Draw(&canvas, RECT{0, 0, 64, 48}, RGB(255, 255, 255));
        wmf.Draw(&canvas, RECT{3, 4, 40, 30}, RGB(0, 0, 0));
        wmf.CountRecords();
    }
    std::span<const uint8_t> bytes(data, size);
    platform::Canvas direct(48, 32);
    if (enhanced) {
        PlayEnhancedMetafile(direct, bytes, RECT{0, 0, 48, 32});
        CountEnhancedMetafileRecords(bytes);
    } else {
        direct.SetMapMode(MM_ANISOTROPIC);
        direct.SetViewportExt(48, 32);
        PlayWindowsMetafile(direct, bytes);
        CountWindowsMetafileRecords(bytes);
    }
}

} // namespace picture_fuzz
