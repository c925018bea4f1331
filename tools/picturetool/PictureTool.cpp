// picturetool: shows from outside what the program shows of a picture.
//
//   picturetool decode FILE OUT.ppm [--frames] [--size WxH]
//       Loads FILE by its extension as the image window does, draws its DIB 1:1 on a canvas and
//       writes it as a binary PPM. With --frames an animated GIF is then stepped as its frame
//       timer would step it, each frame written to OUT with ".ppm" replaced by ".fNNN.ppm",
//       until a step comes back to the first frame, arms no delay or has no loops left.
//       A plot or metafile is drawn as the image window paints it: into a canvas of its natural
//       size, 320 x 240, or of the size given, filled white first.
//   picturetool info FILE
//       Prints the picture's format, size, bits per pixel, colour entries and frames; for a plot
//       or metafile its natural size, bits 0, its palette entries and its records.
//
// A picture the program refuses gives its messages on standard error (or one line naming the
// file) and exit status 1, and nothing is written.
#include <cstdio>
#include <cstring>
#include <string>

#include "objects/image/DibHelpers.h"
#include "objects/image/Gif.h"
#include "objects/image/ImagePicture.h"
#include "platform/Canvas.h"
#include "platform/MessageSink.h"

namespace {

// Prints every message of the program on standard error and counts them.
class StderrSink : public platform::MessageSink {
public:
    platform::MessageBoxAnswer Show(const platform::MessageBoxRequest& request) override
    {
        if (!request.caption.empty())
            std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        else
            std::fprintf(stderr, "%s\n", request.text.c_str());
        ++count;
        return {platform::DefaultAnswerForStyle(request.style), false};
    }
    int count = 0;
};

int Usage()
{
    std::fprintf(stderr, "usage: picturetool decode FILE OUT.ppm [--frames] [--size WxH]\n"
                         "       picturetool info FILE\n");
    return 2;
}

bool WritePpm(const std::string& path, const platform::Canvas& canvas)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "picturetool: cannot write %s\n", path.c_str());
        return false;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", canvas.Width(), canvas.Height());
    canvas.Flush();
    std::string row(static_cast<size_t>(canvas.Width()) * 3, '\0');
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            COLORREF c = canvas.GetPixel(x, y);
            row[3 * x] = static_cast<char>(GetRValue(c));
            row[3 * x + 1] = static_cast<char>(GetGValue(c));
            row[3 * x + 2] = static_cast<char>(GetBValue(c));
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    return std::fclose(out) == 0;
}

bool WriteFrame(CImagePicture& picture, const std::string& path)
{
    platform::Canvas canvas(std::max<int>(picture.m_sizePicture.cx, 1), std::max<int>(picture.m_sizePicture.cy, 1));
    picture.DrawDib(canvas, 0, 0);
    return WritePpm(path, canvas);
}

std::string FrameName(const std::string& out, int frame)
{
    std::string base = out;
    if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".ppm") == 0)
        base.resize(base.size() - 4);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".f%03d.ppm", frame);
    return base + suffix;
}

int Refused(const StderrSink& sink, const std::string& file)
{
    if (sink.count == 0)
        std::fprintf(stderr, "picturetool: cannot load %s\n", file.c_str());
    return 1;
}

// A plot or metafile, painted as the image window paints it over the whole canvas.
bool WriteVector(CImagePicture& picture, const std::string& path, SIZE size)
{
    platform::Canvas canvas(size.cx, size.cy);
    const RECT target{0, 0, size.cx, size.cy};
    canvas.FillSolidRect(target, RGB(255, 255, 255));
    picture.DrawVectorPicture(canvas, target, 0, RGB(255, 255, 255));
    return WritePpm(path, canvas);
}

int Decode(const std::string& file, const std::string& out, bool frames, SIZE size)
{
    StderrSink sink;
    platform::MessageSink* previous = platform::SetMessageSink(&sink);
    CImagePicture picture;
    int result = 0;
    if (!picture.LoadFile(file, TRUE) || !picture.HasPicture()) {
        result = Refused(sink, file);
    } else if (picture.IsVector()) {
        result = WriteVector(picture, out, size) ? 0 : 1;
    } else if (!WriteFrame(picture, out)) {
        result = 1;
    } else if (frames && picture.m_pGif) {
        // As the frame timer would: step while a delay is armed and loops remain.
        for (int shown = 1; shown <= 1000; ++shown) {
            if (picture.GetFrameTimerDelay() == 0 || picture.m_pGif->m_nRemainingLoops == 0)
                break;
            if (!picture.RestartAnimation(FALSE, TRUE)) {
                result = Refused(sink, file);
                break;
            }
            if (picture.m_pGif->m_nTargetFrame == 0)
                break;
            if (!WriteFrame(picture, FrameName(out, shown))) {
                result = 1;
                break;
            }
        }
    }
    platform::SetMessageSink(previous);
    return result;
}

int Info(const std::string& file)
{
    StderrSink sink;
    platform::MessageSink* previous = platform::SetMessageSink(&sink);
    CImagePicture picture;
    int result = 0;
    std::span<const uint8_t> dib;
    const uint8_t* bits = nullptr;
    size_t bitsSize = 0;
    if (!picture.LoadFile(file, TRUE) || !picture.HasPicture()) {
        result = Refused(sink, file);
    } else if (picture.IsVector()) {
        const RECT natural = picture.GetPictureRect();
        int records = 0;
        size_t colours = 0;
        if (picture.m_pWmf) {
            records = picture.m_pWmf->CountRecords();
            colours = picture.m_pWmf->GetPaletteEntryCount();
        } else {
            // A plot's commands are counted as it is drawn.
            platform::Canvas canvas(natural.right, natural.bottom);
            picture.DrawVectorPicture(canvas, natural, 0, RGB(255, 255, 255));
            records = picture.m_pPlt->m_nCommands;
        }
        std::printf("format: %s\n", picture.FormatName());
        std::printf("size: %ldx%ld\n", static_cast<long>(natural.right), static_cast<long>(natural.bottom));
        std::printf("bits: 0\n");
        std::printf("colours: %zu\n", colours);
        std::printf("records: %d\n", records);
    } else if (!picture.GetDib(dib, bits, bitsSize)) {
        result = Refused(sink, file);
    } else {
        std::printf("format: %s\n", picture.FormatName());
        std::printf("size: %dx%d\n", DibWidth(dib.data()), DibHeight(dib.data()));
        std::printf("bits: %d\n", DibBitCount(dib.data()));
        std::printf("colours: %u\n", DibColorCount(dib.data()));
        std::printf("frames: %d\n", picture.m_pGif ? CountGifFrames(nullptr, file) : 1);
    }
    platform::SetMessageSink(previous);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "decode") == 0) {
        bool frames = false;
        SIZE size{320, 240};
        for (int i = 4; i < argc; ++i) {
            if (std::strcmp(argv[i], "--frames") == 0) {
                frames = true;
            } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
                int w = 0, h = 0;
                char extra = 0;
                if (std::sscanf(argv[++i], "%dx%d%c", &w, &h, &extra) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384)
                    return Usage();
                size = SIZE{w, h};
            } else {
                return Usage();
            }
        }
        return Decode(argv[2], argv[3], frames, size);
    }
    if (argc == 3 && std::strcmp(argv[1], "info") == 0)
        return Info(argv[2]);
    return Usage();
}
