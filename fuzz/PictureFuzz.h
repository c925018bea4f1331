// Shared by the picture harnesses: the decoders read files by name, so each input is written to
// a file in the harness's private folder first; every decoded DIB is then drawn, stretched and
// 1:1, so that the drawing code reads the decoder's output too.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/Canvas.h"
#include "platform/Dib.h"
#include "platform/MessageSink.h"

namespace picture_fuzz {

// Messages are expected here; they are answered and forgotten.
class SilentSink : public platform::MessageSink {
public:
    platform::MessageBoxAnswer Show(const platform::MessageBoxRequest& request) override
    {
        return {platform::DefaultAnswerForStyle(request.style), false};
    }
};

inline void Silence()
{
    static SilentSink sink;
    platform::SetMessageSink(&sink);
}

// Writes the input to NAME in a folder of this process's own, removed at exit.
inline std::string WriteInput(const char* name, const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvanta-fuzz-XXXXXX").string();
        std::string made = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
        static struct Remover {
            std::string path;
            ~Remover()
            {
                std::error_code ec;
                if (path != ".")
                    std::filesystem::remove_all(path, ec);
            }
        } remover{made};
        return made;
    }();
    std::string path = folder + "/" + name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

// Pictures above this many pixels are decoded but not drawn: drawing walks every pixel, and the
// bounds it keeps do not depend on the size, so big pictures only slow the fuzzer down.
constexpr int64_t kMaxDrawnPixels = 1 << 20;

// By the header's full sizes (GetRect gives their low 16 bits only).
inline bool SmallEnough(const uint8_t* dib, size_t size)
{
    platform::DibLayout layout;
    if (!platform::ReadDibLayout(dib, size, layout))
        return true; // nothing will be drawn
    return int64_t{layout.width} * layout.height <= kMaxDrawnPixels;
}

// Draws a decoder's DIB stretched onto a small canvas and 1:1 onto one of at most 256 x 256.
template <typename Decoder>
void Draw(Decoder& decoder)
{
    RECT r = decoder.GetRect();
    if (!decoder.GetDib() || !SmallEnough(decoder.GetDib(), decoder.GetDibBytes()))
        return;
    platform::Canvas small(32, 24);
    small.StretchDIBits(0, 0, 32, 24, 0, 0, r.right, r.bottom, decoder.GetBits(), decoder.GetBitsBytes(),
                        decoder.GetDib(), decoder.GetDibBytes());
    small.SetStretchBltMode(HALFTONE);
    small.StretchDIBits(0, 0, 16, 12, 0, 0, r.right, r.bottom, decoder.GetBits(), decoder.GetBitsBytes(),
                        decoder.GetDib(), decoder.GetDibBytes());
    platform::Canvas whole(std::min<int>(std::max<int>(r.right, 1), 256), std::min<int>(std::max<int>(r.bottom, 1), 256));
    whole.StretchDIBits(0, 0, r.right, r.bottom, 0, 0, r.right, r.bottom, decoder.GetBits(), decoder.GetBitsBytes(),
                        decoder.GetDib(), decoder.GetDibBytes());
}

} // namespace picture_fuzz
