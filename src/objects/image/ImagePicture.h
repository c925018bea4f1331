// The picture an image window shows: at most one decoder at a time, chosen by the file's
// extension, and the stepping of an animated GIF by the frame timer and by clicks. The image
// window owns one and draws its DIB; picturetool uses the same object, so that it shows what the
// program shows.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "objects/image/Dib.h"
#include "objects/image/Gif.h"
#include "objects/image/Jpeg.h"
#include "objects/image/Pcx.h"
#include "objects/image/Plt.h"
#include "objects/image/Png.h"
#include "objects/image/Tiff.h"
#include "objects/image/Wmf.h"
#include "platform/PictureMemory.h"

namespace platform {
class Canvas;
}

// Said for a picture that is not read because the pictures held for showing have reached their
// bound (platform/PictureMemory.h): its DIB, metafile or plot text counts among them.
constexpr UINT kPictureMemoryMessage = 41006;
// Said for a raster picture that does not load: "Cannot Load %s".
constexpr UINT kLoadFailureMessage = 41004;

class CImagePicture {
public:
    explicit CImagePicture(CPmtFile* container = nullptr) : m_pContainer(container) {}
    CImagePicture(const CImagePicture&) = delete;
    CImagePicture& operator=(const CImagePicture&) = delete;
    // The course the next loads read from (none: the disk); the image window's owner sets it
    // after the window was made.
    void SetContainer(CPmtFile* container) { m_pContainer = container; }

    // Loads by the upper-cased extension's first four characters (".GIF", ".JPG", ".TIF",
    // ".BMP", ".PCX", ".PNG", ".PLT", ".WMF", ".EMF"). Another decoder of the kind already held
    // refuses the load (free the picture first), but a metafile already held answers TRUE
    // without reading; a GIF of the same path is kept, so that reading it again steps its
    // frames. A plot is read from disk only, never from the course container. FALSE for an
    // empty path, an unknown extension or a picture that cannot be read (a metafile that loads
    // nothing too), and, after a message, for a new picture while the pictures held have
    // reached their bound.
    BOOL LoadFile(const std::string& path, BOOL reset);
    // Steps the animation one frame forward or back and reads it; nothing happens without a GIF,
    // or when not forced and no loops remain. TRUE when a frame was read.
    BOOL RestartAnimation(BOOL force, BOOL forward);
    void FreePicture();

    // The frame timer the window arms after the last load, in milliseconds; 0 for none.
    UINT GetFrameTimerDelay() const { return m_nFrameDelay; }
    // The DIB shown, its pixel bits and the bytes from there to its end; false without one.
    bool GetDib(std::span<const uint8_t>& dib, const uint8_t*& bits, size_t& bitsSize);
    // Draws the DIB 1:1 with its top-left corner at (x, y); the rows drawn.
    int DrawDib(platform::Canvas& canvas, int x, int y);
    // Whether the picture is a metafile or a plot: drawn into its rectangle on every paint.
    bool IsVector() const { return m_pWmf || m_pPlt; }
    // Draws a metafile or plot as the image window paints it into its target rectangle: a
    // metafile from the target's origin plus the border on the background colour, a plot over
    // the whole target. FALSE when there is none or nothing was drawn.
    BOOL DrawVectorPicture(platform::Canvas& canvas, const RECT& target, int border, COLORREF background);
    // The rectangle DrawVectorPicture draws over.
    RECT GetVectorDrawnRect(const RECT& target, int border) const;
    // (0, 0, width, height) of a DIB picture; metafiles, plots and no picture report 320 x 240.
    RECT GetPictureRect();
    // "BMP", "GIF", "JPEG", "PCX", "PNG", "TIFF", "HPGL", "WMF", "EMF", or empty without a picture.
    const char* FormatName() const;
    bool HasPicture() const
    {
        return m_pDib || m_pGif || m_pJpeg || m_pPng || m_pTiff || (m_pPcx && m_pPcx->GetDib()) ||
               (m_pWmf && m_pWmf->HasMetafile()) || (m_pPlt && m_pPlt->HasText());
    }

    std::string m_strFileName;
    SIZE m_sizePicture{};
    int m_nLoopCount = 0;
    BOOL m_bReset = FALSE;
    BOOL m_bAnimate = TRUE;
    BOOL m_bCreated = TRUE;

    std::unique_ptr<CDib> m_pDib;
    std::unique_ptr<CGif> m_pGif;
    std::unique_ptr<CJpeg> m_pJpeg;
    std::unique_ptr<CPng> m_pPng;
    std::unique_ptr<CTiff> m_pTiff;
    std::unique_ptr<CPcx> m_pPcx;
    std::unique_ptr<CPlt> m_pPlt;
    std::unique_ptr<CWmf> m_pWmf;

    // False, after saying so, when no new picture of the name may be read or copied now.
    bool MayReadPicture(const std::string& path) const;
    // Counts what the decoders hold now among the pictures held; an owner that gave a decoder
    // its picture itself calls it.
    void CountHeldBytes();

private:
    template <typename Decoder>
    BOOL LoadWith(std::unique_ptr<Decoder>& decoder, const std::string& path);
    // Whether the file opens where the decoders look for it: in the course, else on disk.
    bool PictureFileIsThere(const std::string& path) const;

    CPmtFile* m_pContainer = nullptr;
    UINT m_nFrameDelay = 0;
    platform::HeldPictureBytes m_held;
};
