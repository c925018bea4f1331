/*
 * Holds a picture in one of several decoders and gives the rest of the program one way to load,
 * measure and draw it. LoadFile chooses the decoder by extension, asks first whether memory allows
 * it, and has the bytes held counted again. Raster formats come out through GetDib, which DrawDib
 * and GetPictureRect use, while metafiles and plots are drawn by DrawVectorPicture. An animated
 * GIF is stepped by RestartAnimation, which calls LoadFile again on the decoder already held.
 * Other raster formats and plots refuse a second load until FreePicture.
 */
#include "objects/image/ImagePicture.h"

#include "platform/Canvas.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"

// Asked before a new decoder is made, so a refusal costs no memory; the user has already been told
// when this returns false.
bool CImagePicture::MayReadPicture(const std::string& path) const
{
    if (platform::MayHoldAnotherPicture())
        return true;
    // A page of many pictures says this once (its load gathers the messages).
    MLMessageBoxF(kPictureMemoryMessage, MB_ICONERROR,
                  "The pictures shown take all the memory a page may use: %s is not shown.",
                  QuoteDiskName(path).c_str());
    return false;
}

// Adds up all held decoders afresh instead of tracking differences, so it has to be called after
// each change to them. Raster decoders count by their DIB, metafiles and plots by their own data.
void CImagePicture::CountHeldBytes()
{
    uint64_t bytes = 0;
    auto add = [&](const auto& decoder) {
        if (decoder)
            bytes += decoder->GetDibSpan().size();
    };
    add(m_pDib);
    add(m_pGif);
    add(m_pJpeg);
    add(m_pPng);
    add(m_pTiff);
    add(m_pPcx);
    if (m_pWmf)
        bytes += m_pWmf->GetMetafileBytes();
    if (m_pPlt)
        bytes += m_pPlt->GetTextBytes();
    m_held.Set(bytes);
}

// Opens the file through the container just to learn whether it is there, so that LoadWith can
// tell a refused picture from a missing one.
bool CImagePicture::PictureFileIsThere(const std::string& path) const
{
    CAppFile file;
    file.m_nMode = CAppFile::modeInternalOrDisk;
    return file.OpenInContainer(m_pContainer, path, CFile::modeRead | CFile::shareDenyWrite);
}

// The shared path for raster formats other than GIF. If a decoder is already held it returns FALSE
// without a message; after a failed read the new decoder is dropped, so the pointer is set only
// while a picture is loaded.
template <typename Decoder>
BOOL CImagePicture::LoadWith(std::unique_ptr<Decoder>& decoder, const std::string& path)
{
    if (decoder || !MayReadPicture(path))
        return FALSE;
    decoder = std::make_unique<Decoder>(m_pContainer);
    if (!decoder->ReadFile(path)) {
        decoder.reset();
        // A picture that is there but refused (for its size, its form or damage) is said, as a
        // GIF's is, where it would otherwise leave only the empty face; a missing one stays the
        // page's missing picture.
        if (PictureFileIsThere(path))
            MLMessageBoxF(kLoadFailureMessage, MB_ICONERROR, "Cannot Load %s", QuoteDiskName(path).c_str());
        return FALSE;
    }
    CountHeldBytes();
    const uint8_t* dib = decoder->GetDib();
    m_sizePicture = SIZE{DibWidth(dib), DibHeight(dib)};
    return TRUE;
}

BOOL CImagePicture::LoadFile(const std::string& path, BOOL reset)
{
    if (path.empty())
        return FALSE;
    // Kept before anything is read, because RestartAnimation loads from this name.
    m_strFileName = path;
    // Cut to the dot and three letters, so that .TIFF is taken as .TIF.
    const std::string extension = GetUpperExtension(path).substr(0, 4);
    m_bReset = reset;
    // Stays 0, meaning no next frame is due, unless the GIF branch below sets it.
    m_nFrameDelay = 0;
    if (extension == ".JPG")
        return LoadWith(m_pJpeg, path);
    if (extension == ".TIF")
        return LoadWith(m_pTiff, path);
    if (extension == ".BMP")
        return LoadWith(m_pDib, path);
    if (extension == ".PCX")
        return LoadWith(m_pPcx, path);
    if (extension == ".PNG")
        return LoadWith(m_pPng, path);
    if (extension == ".PLT") {
        if (m_pPlt || !MayReadPicture(path))
            return FALSE;
        m_pPlt = std::make_unique<CPlt>();
        if (!m_pPlt->ReadFile(path)) {
            m_pPlt.reset();
            return FALSE;
        }
        CountHeldBytes();
        return TRUE;
    }
    if (extension == ".WMF" || extension == ".EMF") {
        // A metafile already held counts as loaded: the call succeeds without reading the path.
        if (m_pWmf)
            return TRUE;
        if (!MayReadPicture(path))
            return FALSE;
        m_pWmf = std::make_unique<CWmf>(m_pContainer);
        if (!m_pWmf->ReadFile(path)) {
            m_pWmf.reset();
            return FALSE;
        }
        CountHeldBytes();
        return TRUE;
    }
    if (extension != ".GIF")
        return FALSE;

    // A GIF from another file is released and the count brought down before memory is asked for,
    // so the old picture does not stand in the way of the new one.
    if (m_pGif && m_pGif->m_strFileName != path) {
        m_pGif.reset();
        CountHeldBytes();
    }
    // The frames of a GIF held are read into what it holds already.
    if (!m_pGif) {
        if (!MayReadPicture(path))
            return FALSE;
        m_pGif = std::make_unique<CGif>(m_pContainer);
    }
    if (reset)
        m_pGif->m_nTargetFrame = 0;
    const BOOL read = m_pGif->ReadFile(path);
    if (!read)
        m_pGif.reset();
    // Counted after both outcomes: reading a frame may change what the GIF holds, and a failed
    // read has just released it.
    CountHeldBytes();
    if (!read) {
        MLMessageBoxF(kLoadFailureMessage, MB_ICONERROR, "Cannot Load %s", QuoteDiskName(path).c_str());
        return FALSE;
    }
    // Runs only when a GIF is started afresh. Later frames skip it, so the remaining loops are not
    // refilled with each frame.
    if (m_bReset) {
        m_nLoopCount = m_pGif->m_nLoopCount;
        m_pGif->m_nRemainingLoops = m_nLoopCount;
        m_bReset = FALSE;
        const uint8_t* dib = m_pGif->GetDib();
        m_sizePicture = SIZE{DibWidth(dib), DibHeight(dib)};
        // The screen has no palette, so none is built for the picture.
    }
    // GIF delays are in hundredths of a second, hence the factor of 10: a delay of 5 gives 50 ms.
    // The value 4321 is taken as 1, giving 10 ms, and 0 leaves the frame delay at 0.
    int delay = m_pGif->m_nDelay;
    if (delay == 0)
        return TRUE;
    if (delay == 4321)
        delay = 1;
    if (m_bAnimate && m_bCreated)
        m_nFrameDelay = static_cast<UINT>(delay) * 10;
    return TRUE;
}

// Advances or steps back a GIF by setting a flag on its decoder and loading the same file again.
// Without force it refuses once no loops remain.
BOOL CImagePicture::RestartAnimation(BOOL force, BOOL forward)
{
    if (!m_pGif || (!force && m_pGif->m_nRemainingLoops == 0))
        return FALSE;
    if (forward) {
        m_pGif->m_bStepForward = TRUE;
        if (m_pGif->m_nFrameCounter == 0)
            m_pGif->m_nFrameCounter = 1;
    } else {
        m_pGif->m_bStepBack = TRUE;
    }
    // Passing FALSE for reset keeps the target frame and the remaining loops as they are.
    return LoadFile(m_strFileName, FALSE);
}

// Releases every decoder, after which the count comes to 0; the file name is kept.
void CImagePicture::FreePicture()
{
    m_pWmf.reset();
    m_pDib.reset();
    m_pPcx.reset();
    m_pPlt.reset();
    m_pGif.reset();
    m_pJpeg.reset();
    m_pPng.reset();
    m_pTiff.reset();
    m_nFrameDelay = 0;
    CountHeldBytes();
}

// Hands out views into the decoder's own memory, valid only until that decoder is read again or
// released. With no raster picture held it returns false and leaves the outputs alone.
bool CImagePicture::GetDib(std::span<const uint8_t>& dib, const uint8_t*& bits, size_t& bitsSize)
{
    auto take = [&](auto& decoder) {
        decoder->GetRect();
        dib = decoder->GetDibSpan();
        bits = decoder->GetBits();
        bitsSize = decoder->GetBitsBytes();
        return !dib.empty();
    };
    if (m_pGif)
        return take(m_pGif);
    if (m_pDib)
        return take(m_pDib);
    if (m_pPcx)
        return take(m_pPcx);
    if (m_pJpeg)
        return take(m_pJpeg);
    if (m_pTiff)
        return take(m_pTiff);
    if (m_pPng)
        return take(m_pPng);
    return false;
}

// Draws at the picture's own size, with source and target equal, and returns 0 if there is no
// raster picture.
int CImagePicture::DrawDib(platform::Canvas& canvas, int x, int y)
{
    std::span<const uint8_t> dib;
    const uint8_t* bits = nullptr;
    size_t bitsSize = 0;
    if (!GetDib(dib, bits, bitsSize))
        return 0;
    const int width = DibWidth(dib.data()), height = DibHeight(dib.data());
    return canvas.StretchDIBits(x, y, width, height, 0, 0, width, height, bits, bitsSize, dib.data(), dib.size());
}

const char* CImagePicture::FormatName() const
{
    if (m_pDib)
        return "BMP";
    if (m_pGif)
        return "GIF";
    if (m_pJpeg)
        return "JPEG";
    if (m_pPng)
        return "PNG";
    if (m_pTiff)
        return "TIFF";
    if (m_pPcx)
        return "PCX";
    if (m_pPlt)
        return "HPGL";
    if (m_pWmf)
        return m_pWmf->IsEnhanced() ? "EMF" : "WMF";
    return "";
}

// The border moves only the left and top edges, and only for metafiles: a target of 0, 0, 100, 80
// with a border of 2 becomes 2, 2, 100, 80.
RECT CImagePicture::GetVectorDrawnRect(const RECT& target, int border) const
{
    if (m_pWmf)
        return RECT{target.left + border, target.top + border, target.right, target.bottom};
    return target;
}

BOOL CImagePicture::DrawVectorPicture(platform::Canvas& canvas, const RECT& target, int border, COLORREF background)
{
    if (m_pWmf)
        return m_pWmf->Draw(&canvas, GetVectorDrawnRect(target, border), background);
    if (m_pPlt)
        return m_pPlt->Convert(&canvas, target.left, target.top, target.right, target.bottom);
    return FALSE;
}

// Without a DIB to measure, as for vector pictures or none at all, the size falls back to 320 x
// 240.
RECT CImagePicture::GetPictureRect()
{
    std::span<const uint8_t> dib;
    const uint8_t* bits = nullptr;
    size_t bitsSize = 0;
    if (!IsVector() && GetDib(dib, bits, bitsSize))
        return RECT{0, 0, DibWidth(dib.data()), DibHeight(dib.data())};
    return RECT{0, 0, 320, 240};
}
