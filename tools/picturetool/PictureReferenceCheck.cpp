// The decoders' reference check: every picture variant of the manifest that
// cmake/fixtures/MakeReferencePictures.sh wrote is loaded and drawn as picturetool draws it,
// through exactly the program's code, and compared pixel by pixel with what an independent
// decoder made of it, the program's rules for backgrounds and depths applied.
//
//   picturereferencecheck FOLDER
//
// A variant the program takes must load without a message, draw every row, and agree with its
// reference within the tolerance the manifest gives; one it refuses must say "Cannot Load".
// Each disagreement is printed; the exit status is 1 when there is any.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "objects/image/ImagePicture.h"
#include "platform/Canvas.h"
#include "platform/MessageSink.h"

namespace {

// A netpbm PAM: samples of any maxval, one to four a pixel (grey, grey and alpha, RGB, RGBA).
struct Pam {
    int width = 0, height = 0, depth = 0, maxval = 0;
    std::vector<int> samples;
    int At(int x, int y, int plane) const { return samples[(static_cast<size_t>(y) * width + x) * depth + plane]; }
};

bool ReadPam(const std::string& path, Pam& pam)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != "P7")
        return false;
    while (std::getline(in, line) && line != "ENDHDR") {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "WIDTH")
            words >> pam.width;
        else if (key == "HEIGHT")
            words >> pam.height;
        else if (key == "DEPTH")
            words >> pam.depth;
        else if (key == "MAXVAL")
            words >> pam.maxval;
    }
    if (pam.width <= 0 || pam.height <= 0 || pam.depth < 1 || pam.depth > 4 || pam.maxval < 1 || pam.maxval > 65535)
        return false;
    const int bytes = pam.maxval > 255 ? 2 : 1;
    std::vector<unsigned char> raw(static_cast<size_t>(pam.width) * pam.height * pam.depth * bytes);
    if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size())))
        return false;
    pam.samples.resize(raw.size() / bytes);
    for (size_t i = 0; i < pam.samples.size(); ++i)
        pam.samples[i] = bytes == 2 ? raw[2 * i] << 8 | raw[2 * i + 1] : raw[i];
    return true;
}

struct Variant {
    std::string file, reference, scale;
    int tolerance = 0;
    int background[3] = {0, 0, 0};
    bool hasBackground = false;
};

// A sample of the reference's maxval as an 8-bit one: fewer bits are scaled (exactly, for the
// maxvals of 1, 2 and 4 bits); more are cut to their high byte or scaled and rounded.
int ToEightBits(int value, int maxval, const std::string& scale)
{
    if (maxval == 255)
        return value;
    if (maxval > 255 && scale == "high") {
        int bits = 0;
        while ((1 << bits) - 1 < maxval)
            ++bits;
        return value >> (bits - 8);
    }
    return (value * 255 + maxval / 2) / maxval;
}

// The reference's colour at a pixel, made 8-bit, its alpha (if it has one) flattened against
// the background: at 8 bits, or at the reference's own depth when that is deeper, as libpng
// flattens 16-bit samples before it cuts them.
void ReferenceColour(const Pam& pam, const Variant& v, int x, int y, int rgb[3])
{
    const bool grey = pam.depth <= 2;
    const bool alpha = pam.depth == 2 || pam.depth == 4;
    const int depth = std::max(pam.maxval, 255);
    auto widen = [&](int value) { return pam.maxval < 255 ? ToEightBits(value, pam.maxval, v.scale) : value; };
    const int64_t a = alpha ? widen(pam.At(x, y, pam.depth - 1)) : depth;
    for (int c = 0; c < 3; ++c) {
        int64_t value = widen(pam.At(x, y, grey ? 0 : c));
        if (alpha) {
            const int64_t background = int64_t{v.background[c]} * depth / 255;
            value = (a * value + (depth - a) * background + depth / 2) / depth;
        }
        rgb[c] = ToEightBits(static_cast<int>(value), depth, v.scale);
    }
}

std::string Said(const platform::RecordingMessageSink& messages)
{
    std::string said;
    for (const platform::MessageBoxRequest& request : messages.Requests())
        said += (said.empty() ? "\"" : "; \"") + request.text + "\"";
    return said.empty() ? "nothing" : said;
}

// Empty when the variant is as its reference says; else what is wrong.
std::string Check(const std::string& folder, const Variant& v)
{
    const std::string path = folder + "/" + v.file;
    platform::ScopedMessageRecorder messages;
    CImagePicture picture;
    const bool loaded = picture.LoadFile(path, TRUE) && picture.HasPicture();
    if (v.reference == "-") {
        if (loaded)
            return "taken, where it is refused";
        for (const platform::MessageBoxRequest& request : messages.Requests())
            if (request.text == "Cannot Load " + path)
                return {};
        return "refused without the load-failure message (said " + Said(messages) + ")";
    }
    if (!loaded)
        return "refused (said " + Said(messages) + ")";
    if (messages.Count() != 0)
        return "said " + Said(messages);
    Pam reference;
    if (!ReadPam(folder + "/" + v.reference, reference))
        return "its reference " + v.reference + " cannot be read";
    if ((reference.depth == 2 || reference.depth == 4) && !v.hasBackground)
        return "its reference has alpha, and the manifest no colour to flatten it against";
    const int width = picture.m_sizePicture.cx, height = picture.m_sizePicture.cy;
    if (width != reference.width || height != reference.height)
        return "is " + std::to_string(width) + " x " + std::to_string(height) + ", its reference " +
               std::to_string(reference.width) + " x " + std::to_string(reference.height);
    platform::Canvas canvas(std::max(width, 1), std::max(height, 1));
    if (!canvas.IsValid() || picture.DrawDib(canvas, 0, 0) != height)
        return "taken but not drawn";
    int wrong = 0;
    std::string first;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF drawn = canvas.GetPixel(x, y);
            const int got[3] = {GetRValue(drawn), GetGValue(drawn), GetBValue(drawn)};
            int want[3];
            ReferenceColour(reference, v, x, y, want);
            bool same = true;
            for (int c = 0; c < 3; ++c)
                same &= std::abs(got[c] - want[c]) <= v.tolerance;
            if (same)
                continue;
            if (wrong++ == 0) {
                char text[160];
                std::snprintf(text, sizeof text, "first at (%d, %d): drawn %d %d %d, reference %d %d %d", x, y, got[0],
                              got[1], got[2], want[0], want[1], want[2]);
                first = text;
            }
        }
    if (wrong == 0)
        return {};
    return std::to_string(wrong) + " of " + std::to_string(width * height) + " pixels differ; " + first;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: picturereferencecheck FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::ifstream manifest(folder + "/manifest.txt");
    if (!manifest) {
        std::fprintf(stderr, "picturereferencecheck: no manifest in %s\n", folder.c_str());
        return 2;
    }
    int variants = 0, failed = 0, refused = 0;
    for (std::string line; std::getline(manifest, line);) {
        std::istringstream words(line);
        Variant v;
        if (!(words >> v.file >> v.reference >> v.tolerance >> v.scale))
            continue;
        v.hasBackground = static_cast<bool>(words >> v.background[0] >> v.background[1] >> v.background[2]);
        ++variants;
        refused += v.reference == "-";
        const std::string wrong = Check(folder, v);
        if (!wrong.empty()) {
            ++failed;
            std::printf("FAIL %s: %s\n", v.file.c_str(), wrong.c_str());
        }
    }
    std::printf("%d picture variants (%d refused as they should be), %d not as their references show\n", variants,
                refused, failed);
    return failed == 0 && variants > 0 ? 0 : 1;
}
