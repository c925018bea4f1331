/*
 * Decodes PNG and JPEG pictures embedded in formatted text and paints its metafiles. Raster bytes
 * pass through a temporary file to a file-based reader, whose DIB is copied out before the reader
 * and the file go away. Metafile bits are played straight onto the canvas. The text code reaches
 * both functions through hooks, so InstallTextPictureDecoders has to run before such text is read
 * or painted.
 */
#include "objects/image/TextPictures.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "objects/image/Jpeg.h"
#include "objects/image/MetafilePlayer.h"
#include "objects/image/Png.h"
#include "objects/text/TerLayout.h"
#include "objects/text/TerRead.h"
#include "platform/Canvas.h"
#include "platform/SystemFolders.h"

namespace {

// The readers read files by name: the picture's bytes go to a private temporary file first.
class TemporaryPicture {
public:
    explicit TemporaryPicture(std::span<const uint8_t> bytes)
    {
        std::string pattern = platform::TempDirectory() + "rtfpict-XXXXXX";
        // mkstemp fills in the X characters in place, so the pattern must be a writable string.
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return;
        size_t written = 0;
        while (written < bytes.size()) {
            // One write may take fewer bytes than asked, so the loop goes on from where it
            // stopped.
            const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (n <= 0)
                break;
            written += static_cast<size_t>(n);
        }
        ::close(fd);
        // Set even after a short write, so that the destructor removes the partial file.
        m_path = pattern;
        m_complete = written == bytes.size();
    }
    ~TemporaryPicture()
    {
        if (!m_path.empty())
            std::remove(m_path.c_str());
    }
    TemporaryPicture(const TemporaryPicture&) = delete;
    TemporaryPicture& operator=(const TemporaryPicture&) = delete;

    const std::string& Path() const { return m_path; }
    bool Complete() const { return m_complete; }

private:
    std::string m_path;
    bool m_complete = false;
};

template <typename Reader>
bool Decode(const std::string& path, std::vector<uint8_t>& dib)
{
    Reader reader;
    if (!reader.ReadFile(path))
        return false;
    const std::span<const uint8_t> decoded = reader.GetDibSpan();
    // Copied, because the span points into the reader, which ends with this function.
    dib.assign(decoded.begin(), decoded.end());
    return !dib.empty();
}

} // namespace

bool DecodeTextPicture(const std::string& format, std::span<const uint8_t> bytes, std::vector<uint8_t>& packedDib)
{
    if (bytes.empty() || (format != "png" && format != "jpeg"))
        return false;
    TemporaryPicture file(bytes);
    if (!file.Complete())
        return false;
    return format == "png" ? Decode<CPng>(file.Path(), packedDib) : Decode<CJpeg>(file.Path(), packedDib);
}

bool PaintTextMetafile(platform::Canvas& canvas, int kind, std::span<const uint8_t> bits, const RECT& rect)
{
    if (bits.empty() || rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    if (kind == TER_PICT_ENHMETAFILE)
        return PlayEnhancedMetafile(canvas, bits, rect) > 0;
    // A Windows metafile names its own window; until it does, its units are the picture's pixels.
    canvas.SetMapMode(MM_ANISOTROPIC);
    // Window and viewport get equal extents, one unit per pixel: a 64 x 48 rectangle has 64 x 48
    // units.
    canvas.SetWindowExt(rect.right - rect.left, rect.bottom - rect.top);
    canvas.SetViewportOrg(rect.left, rect.top);
    canvas.SetViewportExt(rect.right - rect.left, rect.bottom - rect.top);
    return PlayWindowsMetafile(canvas, bits) > 0;
}

void InstallTextPictureDecoders()
{
    SetTerRasterDecoder(DecodeTextPicture);
    SetTerMetafilePainter(PaintTextMetafile);
}
