// PNG and JPEG pictures inside RTF documents decode through the readers that the image window
// uses, into the packed DIBs that the formatted text keeps.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// format is "png" or "jpeg"; false when the reader refuses the bytes.
bool DecodeTextPicture(const std::string& format, std::span<const uint8_t> bytes, std::vector<uint8_t>& packedDib);

// Hands DecodeTextPicture to the formatted-text reader (SetTerRasterDecoder).
void InstallTextPictureDecoders();
