// PNG and JPEG pictures inside RTF documents decode through the readers that the image window
// uses, into the packed DIBs that the formatted text keeps; Windows and enhanced metafiles inside
// formatted text are drawn by the image layer's metafile players.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {
class Canvas;
}

// format is "png" or "jpeg"; false when the reader refuses the bytes.
bool DecodeTextPicture(const std::string& format, std::span<const uint8_t> bytes, std::vector<uint8_t>& packedDib);

// Plays a metafile of a formatted text (TER_PICT_METAFILE or TER_PICT_ENHMETAFILE) onto the
// rectangle; false when nothing was played.
bool PaintTextMetafile(platform::Canvas& canvas, int kind, std::span<const uint8_t> bits, const RECT& rect);

// Hands DecodeTextPicture to the formatted-text reader (SetTerRasterDecoder) and
// PaintTextMetafile to its layout (SetTerMetafilePainter).
void InstallTextPictureDecoders();
