/*
 * Draws and runs an owner-drawn button with a picture and a caption, which can look flat until the
 * cursor is over it or show its parent's pixels as its background. Loading a bitmap or icon yields
 * three faces, and DrawItem lays one out with the caption and paints frame, image, caption and
 * focus in that order. The window text holds caption and tool tip, split at a newline. The host
 * m_pHost supplies repaints, cursor, geometry and mouse hold; calls to it are skipped while it is
 * null. Hover tracking sets m_bMouseOver, which the drawing reads.
 */
#include "app/BitmapButton.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "app/PaletteBitmap.h"
#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "platform/SystemColors.h"
#include "platform/Window.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"
#include "storage/TraceClient.h"

using platform::GetSysColor;

namespace {

// The class-wide margins: around the image (-3, -3) and around the caption (-5, -6); a margin
// (mx, my) adds -2 mx and -2 my around an image, -2 mx and -my around a caption.
constexpr SIZE kImageArea{6, 6};
constexpr SIZE kCaptionArea{10, 6};
constexpr POINT kImageStart{3, 3};
constexpr POINT kCaptionStart{5, 6};
constexpr int kFocusInset = 3;
constexpr SIZE kMarkSize{6, 5};

// A COLORREF has red in its low byte, a pixel has alpha on top followed by red, green and blue:
// RGB(1, 2, 3) becomes 0xFF010203.
uint32_t OpaquePixel(COLORREF c)
{
    return 0xFF000000u | static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 |
           GetBValue(c);
}

// Alpha is dropped, so a transparent pixel of value 0 reads as black; GreyCopy therefore tests the
// top byte before the colour.
COLORREF PixelColor(uint32_t p)
{
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// The grey a face's colour becomes: its brightness in four steps.
COLORREF GreyOf(COLORREF c)
{
    // The weights add up to 255, so the result stays within 0..255. Pure red gives 77 and pure
    // green 153, both shown as 0x80; pure blue gives 25 and turns black.
    const int grey = (77 * GetRValue(c) + 153 * GetGValue(c) + 25 * GetBValue(c)) / 255;
    const int level = grey < 64 ? 0 : grey < 160 ? 0x80 : grey < 224 ? 0xC0 : 0xFF;
    return RGB(level, level, level);
}

// Every opaque pixel greyed, those of the mask colour excepted.
platform::PixelImage GreyCopy(const platform::PixelImage& face, COLORREF mask)
{
    // Pixels of the mask colour must keep their exact value, because ApplyMaskColor finds them by
    // that value afterwards.
    platform::PixelImage grey = face;
    for (int y = 0; y < grey.Height(); ++y) {
        uint32_t* row = grey.Row(y);
        for (int x = 0; x < grey.Width(); ++x)
            if ((row[x] >> 24) != 0 && PixelColor(row[x]) != mask)
                row[x] = OpaquePixel(GreyOf(PixelColor(row[x])));
    }
    return grey;
}

// The disabled face, embossed as a disabled icon is drawn: the face's colour where the face
// shows, and every pixel of the picture that is not white drawn in the shadow colour over a
// highlight copy one pixel down and right.
platform::PixelImage EmbossedCopy(const platform::PixelImage& face)
{
    const int w = face.Width(), h = face.Height();
    platform::PixelImage out(w, h, 0);
    const uint32_t faceColor = OpaquePixel(platform::GetSysColor(platform::COLOR_BTNFACE));
    const uint32_t highlight = OpaquePixel(platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT));
    const uint32_t shadow = OpaquePixel(platform::GetSysColor(platform::COLOR_BTNSHADOW));
    auto shown = [&face](int x, int y) { return (face.Row(y)[x] >> 24) != 0; };
    auto ink = [&](int x, int y) { return shown(x, y) && (face.Row(y)[x] & 0xFFFFFF) != 0xFFFFFF; };
    // The three passes must run in this order, since later ones paint over earlier ones. If (4,4)
    // and (5,5) both carry ink, the highlight put on (5,5) is covered by shadow, so highlight
    // survives only on white pixels. Transparent pixels stay 0 throughout.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (shown(x, y))
                out.Row(y)[x] = faceColor;
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x)
            if (ink(x, y) && shown(x + 1, y + 1))
                out.Row(y + 1)[x + 1] = highlight;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ink(x, y))
                out.Row(y)[x] = shadow;
    return out;
}

void ApplyMaskColor(platform::PixelImage& image, COLORREF mask)
{
    // Without a mask colour the picture keeps its pixels. Otherwise a match is set to 0, which the
    // drawing code here treats as transparent.
    if (mask == kNoMaskColor)
        return;
    for (int y = 0; y < image.Height(); ++y) {
        uint32_t* row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x)
            if (PixelColor(row[x]) == mask)
                row[x] = 0;
    }
}

// The first image of an icon file: its pixels (left out where its mask is set) and its colour
// table. False for anything but an icon of 8 bits per pixel or fewer whose parts lie inside
// the bytes.
bool ReadFirstIconImage(std::span<const uint8_t> file, platform::PixelImage& image, std::vector<uint32_t>& colors)
{
    constexpr size_t kDirectorySize = 6, kEntrySize = 16;
    // Checks the icon directory before anything is read from it: reserved word 0, type 1 for an
    // icon and at least one entry, with room for that first entry.
    if (file.size() < kDirectorySize + kEntrySize || platform::ReadLittleEndian16(file.data()) != 0 ||
        platform::ReadLittleEndian16(file.data() + 2) != 1 || platform::ReadLittleEndian16(file.data() + 4) == 0)
        return false;
    const uint8_t* entry = file.data() + kDirectorySize;
    const uint64_t size = platform::ReadLittleEndian32(entry + 8), offset = platform::ReadLittleEndian32(entry + 12);
    // The offset is tested first so that the subtraction cannot wrap; comparing offset + size with
    // the file size is avoided the same way.
    if (offset > file.size() || size > file.size() - offset || size < platform::BITMAPINFOHEADER::kSize)
        return false;
    // The image's header counts the colour rows and the mask's rows together.
    std::vector<uint8_t> dib(file.begin() + static_cast<std::ptrdiff_t>(offset),
                             file.begin() + static_cast<std::ptrdiff_t>(offset + size));
    platform::BITMAPINFOHEADER header;
    header.Read(dib.data());
    // A positive, even height is required because the rows are stored bottom-up and the count is
    // halved next.
    if (header.biSize != platform::BITMAPINFOHEADER::kSize || header.biBitCount > 8 ||
        header.biCompression != platform::BI_RGB || header.biHeight <= 0 || header.biHeight % 2 != 0)
        return false;
    // A 32 x 32 icon states a height of 64. The halved value is written back into the copied
    // bytes, so that ReadDibLayout and the expansion see only the 32 colour rows; the resource
    // itself stays unchanged.
    header.biHeight /= 2;
    header.Write(dib.data());
    platform::DibLayout layout;
    if (!platform::ReadDibLayout(dib.data(), dib.size(), layout) || layout.bitsOffset > dib.size())
        return false;
    const uint64_t colorBytes = uint64_t{layout.stride} * static_cast<unsigned>(layout.height);
    // Mask rows hold one bit per pixel and are padded to four bytes: a width of 32 takes 4 bytes,
    // a width of 33 takes 8.
    const uint64_t maskStride = (static_cast<uint64_t>(layout.width) + 31) / 32 * 4;
    // Colour rows and mask must both fit behind bitsOffset; the mask loop below reads its bytes
    // with no further check.
    if (colorBytes + maskStride * static_cast<unsigned>(layout.height) > dib.size() - layout.bitsOffset)
        return false;
    if (!platform::ExpandDibPixels(layout, dib.data(), dib.size(), dib.data() + layout.bitsOffset,
                                   static_cast<size_t>(colorBytes), 0, layout.height, image))
        return false;
    const uint8_t* mask = dib.data() + layout.bitsOffset + colorBytes;
    for (int y = 0; y < layout.height; ++y) {
        // Mask rows run bottom-up as the colour rows do.
        const uint8_t* row = mask + maskStride * static_cast<unsigned>(layout.height - 1 - y);
        // The leftmost pixel is the highest bit of its byte, so x = 10 tests 0x20 in byte 1. A set
        // bit means the screen shows through.
        for (int x = 0; x < layout.width; ++x)
            if (row[x / 8] & (0x80 >> (x % 8)))
                image.Row(y)[x] = 0;
    }
    colors.clear();
    // The table has one entry for each possible index: 16 at 4 bits, 256 at 8 bits.
    for (size_t i = 0; i < (size_t{1} << layout.bitCount); ++i)
        colors.push_back(layout.Color(dib.data(), dib.size(), i));
    return true;
}

platform::LogicalPalette PaletteOf(const std::vector<uint32_t>& colors)
{
    platform::LogicalPalette palette;
    // Entries come in as red, green and blue from the high byte down; anything beyond 256 is
    // ignored.
    for (size_t i = 0; i < colors.size() && i < 256; ++i)
        palette.entries.push_back(platform::PALETTEENTRY{static_cast<BYTE>(colors[i] >> 16),
                                                         static_cast<BYTE>(colors[i] >> 8),
                                                         static_cast<BYTE>(colors[i]), 0});
    return palette;
}

// Takes the program's cursor resource ("CURSOR") of the id, or none for 0; FALSE, and nothing
// changed, when there is no such cursor.
BOOL TakeCursor(UINT id, UINT& keptId, platform::ResourceData& kept)
{
    platform::ResourceData cursor;
    // The lookup fills a local first, so a failed one leaves the cursor in use as it was. With id
    // 0 the lookup is skipped and the empty data clears the cursor.
    if (id != 0 && (!platform::ResourceTable::Program().Find(platform::ResourceKey::Text("CURSOR"),
                                                              platform::ResourceKey::Number(id), cursor) ||
                    !cursor.bytes))
        return FALSE;
    keptId = id;
    kept = cursor;
    return TRUE;
}

} // namespace

COXBitmapButton::COXBitmapButton()
{
    // A negative height asks for the character height rather than the cell height, as in a Windows
    // LOGFONT.
    m_font.lfHeight = -11;
    m_font.lfWeight = FW_NORMAL;
    m_font.lfFaceName = "MS Sans Serif";
}

// ---- window text

std::string COXBitmapButton::GetCaptionPart(const std::string& windowText)
{
    const size_t end = windowText.find('\n');
    return end == std::string::npos ? windowText : windowText.substr(0, end);
}

// The tip runs from the first newline to the second, or to the end: "Open\nOpen a file\nmore" has
// the caption "Open" and the tip "Open a file". Text without a newline has no tip.
std::string COXBitmapButton::GetTipPart(const std::string& windowText)
{
    const size_t start = windowText.find('\n');
    if (start == std::string::npos)
        return {};
    const size_t end = windowText.find('\n', start + 1);
    return windowText.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

// Rebuilds the whole window text around the old tip. An empty tip adds no newline, so a plain
// caption stays plain.
void COXBitmapButton::SetCaptionPart(const std::string& caption)
{
    const std::string tip = GetTipPart(m_strWindowText);
    SetWindowText(tip.empty() ? caption : caption + "\n" + tip);
}

void COXBitmapButton::SetTipPart(const std::string& tip)
{
    const std::string caption = GetCaptionPart(m_strWindowText);
    SetWindowText(tip.empty() ? caption : caption + "\n" + tip);
}

// Both part setters end here, which keeps the host's tool tip in step with the text. While tips
// are off only the text is kept, and ShowToolTips derives the tip from it later.
void COXBitmapButton::SetWindowText(const std::string& text)
{
    m_strWindowText = text;
    if (m_bToolTips && m_pHost)
        m_pHost->SetToolTipText(GetTipPart(text));
}

BOOL COXBitmapButton::LoadCaptionFromProfile(UINT controlId)
{
    char key[96];
    // The key joins language and control id, as in "X-12" for language X and control 12; snprintf
    // cuts it at 95 characters.
    std::snprintf(key, sizeof key, "%s-%u", g_szLanguage.c_str(), controlId);
    const std::string caption = GetProfileString("ButtonText", key, "");
    // A missing entry and an empty one look alike here; both leave the present caption in place.
    if (caption.empty())
        return FALSE;
    SetCaptionPart(caption);
    m_bCaptionFromProfile = TRUE;
    return TRUE;
}

// ---- enabled state

BOOL COXBitmapButton::IsEnabled() const
{
    // Two flags can hold the state. In own-state mode the window flag is kept TRUE and m_bEnabled
    // decides.
    return m_bOwnEnabledState ? m_bEnabled : m_bWindowEnabled;
}

// Returns the state before the call. In own-state mode a disabled button also gives up WS_TABSTOP,
// but only if it had it when the mode began, so the keyboard skips it just as it skips a disabled
// window.
BOOL COXBitmapButton::SetEnabled(BOOL enabled)
{
    const BOOL previous = IsEnabled();
    enabled = enabled ? TRUE : FALSE;
    if (!m_bOwnEnabledState) {
        m_bWindowEnabled = enabled;
        return previous;
    }
    m_bEnabled = enabled;
    if (m_bHadTabStop) {
        if (enabled)
            m_dwWindowStyle |= WS_TABSTOP;
        else
            m_dwWindowStyle &= ~WS_TABSTOP;
    }
    if (previous != enabled) {
        Repaint();
        RefreshCursor();
    }
    return previous;
}

void COXBitmapButton::SetOwnEnabledState(BOOL own)
{
    own = own ? TRUE : FALSE;
    if (own == m_bOwnEnabledState)
        return;
    if (own) {
        // State and tab stop are read before the mode flips, because afterwards IsEnabled looks at
        // m_bEnabled and SetEnabled may strip the style bit.
        const BOOL current = IsEnabled();
        m_bHadTabStop = (m_dwWindowStyle & WS_TABSTOP) ? TRUE : FALSE;
        m_bOwnEnabledState = TRUE;
        m_bWindowEnabled = TRUE;
        m_bEnabled = !current; // so that SetEnabled applies the state
        SetEnabled(current);
    } else {
        m_bOwnEnabledState = FALSE;
        // A button disabled in own-state mode has lost its tab stop; it gets it back here, and its
        // state passes to the window flag.
        if (m_bHadTabStop)
            m_dwWindowStyle |= WS_TABSTOP;
        m_bWindowEnabled = m_bEnabled;
    }
}

// ---- look

void COXBitmapButton::Repaint()
{
    if (m_pHost)
        m_pHost->Repaint();
}

BOOL COXBitmapButton::SetFlatLook(BOOL flat)
{
    if (!IsOwnerDrawn())
        return FALSE;
    // Made exactly TRUE or FALSE first, so that another nonzero value is not taken for a change.
    flat = flat ? TRUE : FALSE;
    if (flat != m_bFlat) {
        m_bFlat = flat;
        Repaint();
    }
    return TRUE;
}

BOOL COXBitmapButton::SetFrameWhenFlat(BOOL frame)
{
    if (!IsOwnerDrawn())
        return FALSE;
    frame = frame ? TRUE : FALSE;
    if (frame != m_bFrameWhenFlat) {
        m_bFrameWhenFlat = frame;
        Repaint();
    }
    return TRUE;
}

void COXBitmapButton::SetAlign(DWORD align)
{
    if (align == m_dwAlign)
        return;
    m_dwAlign = align;
    Repaint();
}

void COXBitmapButton::SetCaptionColor(COLORREF color)
{
    if (color == m_crCaption)
        return;
    m_crCaption = color;
    Repaint();
}

void COXBitmapButton::SetCaptionFont(const LOGFONT& font)
{
    if (font == m_font)
        return;
    m_font = font;
    Repaint();
}

// ---- faces

void COXBitmapButton::TakeFaces(platform::PixelImage normal, platform::PixelImage grey, BOOL fit)
{
    platform::PixelImage disabled = EmbossedCopy(normal);
    m_images.clear();
    m_images.push_back(std::move(normal));
    m_images.push_back(std::move(grey));
    m_images.push_back(std::move(disabled));
    if (fit)
        FitToFace();
    Repaint();
}

BOOL COXBitmapButton::SetFaceFromBitmap(const platform::ResourceKey& name, BOOL fit, COLORREF mask)
{
    // The old faces go first, so a failed load leaves the button with no image rather than a stale
    // one.
    m_images.clear();
    platform::ResourceData data;
    CPaletteBitmap bitmap;
    if (!platform::ResourceTable::Program().Find(platform::ResourceKey::Text("BITMAP"), name, data) || !data.bytes ||
        !bitmap.LoadFromMemory(std::span<const uint8_t>(data.bytes, data.size), TRUE))
        return FALSE;
    m_palette = PaletteOf(bitmap.m_palette);
    platform::PixelImage normal = bitmap.GetImage();
    // The grey copy is masked after greying, as the image list masks it by the same colour.
    platform::PixelImage grey = GreyCopy(normal, mask);
    ApplyMaskColor(normal, mask);
    ApplyMaskColor(grey, mask);
    TakeFaces(std::move(normal), std::move(grey), fit);
    return TRUE;
}

BOOL COXBitmapButton::SetFaceFromIcon(const platform::ResourceKey& name, BOOL fit)
{
    m_images.clear();
    platform::ResourceData data;
    platform::PixelImage normal;
    std::vector<uint32_t> colors;
    if (!platform::ResourceTable::Program().Find(platform::ResourceKey::Text("ICON"), name, data) || !data.bytes ||
        !ReadFirstIconImage(std::span<const uint8_t>(data.bytes, data.size), normal, colors))
        return FALSE;
    m_palette = PaletteOf(colors);
    // No mask colour is needed: the icon's own mask has already set its hidden pixels to 0, and
    // GreyCopy skips those.
    platform::PixelImage grey = GreyCopy(normal, kNoMaskColor);
    TakeFaces(std::move(normal), std::move(grey), fit);
    return TRUE;
}

BOOL COXBitmapButton::SetFaceFromResource(const std::string& iconName)
{
    BOOL result = TRUE;
    // An empty name leaves style and face alone and counts as success. The caption is looked up in
    // either case, and its outcome does not affect the result.
    if (!iconName.empty()) {
        m_dwWindowStyle |= BS_OWNERDRAW;
        Repaint();
        result = SetFaceFromIcon(platform::ResourceKey::Text(iconName), FALSE);
    }
    LoadCaptionFromProfile(m_nControlId);
    return result;
}

SIZE COXBitmapButton::ImageSize() const
{
    // Face 0 speaks for all, since the grey and disabled faces are made as copies of its size.
    return m_images.empty() ? SIZE{0, 0} : SIZE{m_images[0].Width(), m_images[0].Height()};
}

// ---- tool tips and cursors

void COXBitmapButton::ShowToolTips(BOOL show)
{
    m_bToolTips = show ? TRUE : FALSE;
    if (m_pHost)
        m_pHost->SetToolTipText(m_bToolTips ? GetTipPart(m_strWindowText) : std::string());
}

BOOL COXBitmapButton::SetCursorId(UINT id)
{
    if (!TakeCursor(id, m_nCursorId, m_hCursor))
        return FALSE;
    RefreshCursor();
    return TRUE;
}

BOOL COXBitmapButton::SetDisabledCursorId(UINT id)
{
    if (!TakeCursor(id, m_nDisabledCursorId, m_hDisabledCursor))
        return FALSE;
    RefreshCursor();
    return TRUE;
}

void COXBitmapButton::RefreshCursor()
{
    if (m_pHost)
        m_pHost->RefreshCursor();
}

// ---- background mode

void COXBitmapButton::SetBackgroundMode(BOOL on)
{
    // Turning the mode on installs both cursors, switches to the own enabled state and voids the
    // captured background. Turning it off clears only the flag; cursors and own state stay.
    m_bBackgroundMode = on ? TRUE : FALSE;
    if (m_bBackgroundMode) {
        SetCursorId(kBitmapButtonCursor);
        SetDisabledCursorId(kBitmapButtonDisabledCursor);
        SetOwnEnabledState(TRUE);
        m_bBackgroundCaptured = FALSE;
    }
    // The window shows the cursor of the mode's state at once, not at the mouse's next move.
    RefreshCursor();
    if (m_pHost)
        m_pHost->InvalidateParent(m_pHost->GetRectInParent());
}

void COXBitmapButton::CaptureBackground()
{
    if (!m_pHost)
        return;
    platform::PixelImage pixels;
    // On failure the old pixels stay and the captured flag is left as it was, so the next erase
    // tries again.
    if (!m_pHost->ReadParentPixels(m_pHost->GetRectInParent(), pixels))
        return;
    m_background = std::move(pixels);
    m_bBackgroundCaptured = TRUE;
}

void COXBitmapButton::RefreshBackground()
{
    // The flag must fall before the host shows the window again, so that the erase which follows
    // captures afresh.
    m_bBackgroundCaptured = FALSE;
    if (m_pHost)
        m_pHost->Reshow();
}

// FALSE leaves the erasing to the caller. In background mode nothing is painted here; DrawFrame
// lays down the captured pixels.
BOOL COXBitmapButton::EraseBackground()
{
    if (!m_bBackgroundMode)
        return FALSE;
    if (!m_bBackgroundCaptured)
        CaptureBackground();
    return TRUE;
}

// The captured pixels belong to the old place in the parent and would show the wrong part there.
void COXBitmapButton::OnMoved()
{
    if (m_bBackgroundMode)
        RefreshBackground();
}

// ---- drawing

SIZE COXBitmapButton::CaptionSize(platform::Canvas& canvas) const
{
    const std::string caption = GetCaptionPart(m_strWindowText);
    if (caption.empty())
        return SIZE{0, 0};
    const int depth = canvas.SaveState();
    canvas.SelectFont(m_font);
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only measures: the text's extent is written to r and nothing is drawn. The saved
    // state gives the canvas its own font back.
    canvas.DrawText(caption, &r, DT_SINGLELINE | DT_CALCRECT);
    canvas.RestoreState(depth);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Shares the item between image and caption, the caption claiming height first. In a 100 x 60 item
// with a 32 x 32 image, a 40 x 13 caption and no alignment bits, the areas are 38 x 38 and 50 x
// 19. The spare height of 3 halves to a top of 1, so the image lands at (34, 4) and the caption at
// (30, 39).
COXBitmapButton::Layout COXBitmapButton::CalcLayout(platform::Canvas& canvas, SIZE item, UINT state) const
{
    Layout layout;
    layout.button = RECT{0, 0, item.cx, item.cy};
    int width = item.cx;
    int height = item.cy;
    SIZE text = CaptionSize(canvas);
    SIZE captionArea{0, 0};
    if (text.cx > 0 || text.cy > 0) {
        captionArea = SIZE{text.cx + kCaptionArea.cx, text.cy + kCaptionArea.cy};
        // Too wide a caption is cut to what the margins leave: 40 pixels of text in a width of 30
        // become 20. The lower bound of 0 covers items narrower than the margins.
        if (captionArea.cx > width) {
            captionArea.cx = width;
            text.cx = std::max(0, width - static_cast<int>(kCaptionArea.cx));
        }
        if (captionArea.cy > height) {
            captionArea.cy = height;
            text.cy = std::max(0, height - static_cast<int>(kCaptionArea.cy));
        }
        height -= captionArea.cy;
    }
    SIZE image = ImageSize();
    SIZE imageArea{image.cx + kImageArea.cx, image.cy + kImageArea.cy};
    if (imageArea.cx > width) {
        imageArea.cx = width;
        image.cx = std::max(0, width - static_cast<int>(kImageArea.cx));
    }
    if (imageArea.cy > height) {
        imageArea.cy = std::max(0, height);
        image.cy = std::max(0, height - static_cast<int>(kImageArea.cy));
    }

    POINT captionAt = kCaptionStart;
    POINT imageAt = kImageStart;
    if (m_dwAlign & BS_RIGHT && !(m_dwAlign & BS_LEFT)) {
        captionAt.x = item.cx - captionArea.cx + kCaptionStart.x;
        imageAt.x = item.cx - imageArea.cx + kImageStart.x;
    } else if (!(m_dwAlign & BS_LEFT)) {
        captionAt.x = (item.cx - captionArea.cx) / 2 + kCaptionStart.x;
        imageAt.x = (item.cx - imageArea.cx) / 2 + kImageStart.x;
    }
    // With the numbers above, BS_TOP puts the caption at y = 38 under the image, while BS_BOTTOM
    // puts the image at y = 25 and the caption above it at y = 9. Neither or both bits centre the
    // pair.
    if (m_dwAlign & BS_TOP && !(m_dwAlign & BS_BOTTOM)) {
        captionAt.y = imageArea.cy;
    } else if (m_dwAlign & BS_BOTTOM && !(m_dwAlign & BS_TOP)) {
        imageAt.y = item.cy - image.cy - kImageStart.y;
        captionAt.y = imageAt.y - kImageStart.y - text.cy;
    } else {
        const int top = (item.cy - imageArea.cy - captionArea.cy) / 2;
        imageAt.y = top + kImageStart.y;
        captionAt.y = top + imageArea.cy;
    }
    layout.image = RECT{imageAt.x, imageAt.y, imageAt.x + image.cx, imageAt.y + image.cy};
    if (text.cx > 0 || text.cy > 0)
        layout.caption = RECT{captionAt.x, captionAt.y, captionAt.x + text.cx, captionAt.y + text.cy};
    // A press moves image and caption one pixel down and right; in background mode hovering lifts
    // them one pixel up and left, which stands in for the missing frame.
    int dx = 0;
    if (state & ODS_SELECTED)
        dx = 1;
    else if (!(state & ODS_DISABLED) && m_bBackgroundMode && m_bMouseOver)
        dx = -1;
    if (dx) {
        for (RECT* r : {&layout.image, &layout.caption}) {
            // An absent caption stays an all-zero rectangle instead of being shifted.
            if (r->right > r->left || r->bottom > r->top)
                *r = RECT{r->left + dx, r->top + dx, r->right + dx, r->bottom + dx};
        }
    }
    return layout;
}

SIZE COXBitmapButton::CalcFitSize(platform::Canvas& canvas) const
{
    const SIZE text = CaptionSize(canvas);
    const SIZE image = ImageSize();
    // Uses the same margins as CalcLayout, so nothing is cut at this size: a 32 x 32 image with a
    // 40 x 13 caption asks for 50 x 57.
    SIZE size{image.cx + kImageArea.cx, image.cy + kImageArea.cy};
    if (text.cx > 0 || text.cy > 0) {
        size.cx = std::max(size.cx, text.cx + kCaptionArea.cx);
        size.cy += text.cy + kCaptionArea.cy;
    }
    return size;
}

void COXBitmapButton::FitToFace()
{
    if (!m_pHost)
        return;
    // The canvas only measures text, so one pixel is enough.
    platform::Canvas measure(1, 1);
    const SIZE size = CalcFitSize(measure);
    // The old rectangle must be read before the resize. The parent repaints the larger extent of
    // old and new, so a shrinking button leaves no remains: going from 80 x 60 to 50 x 57
    // invalidates 80 x 60.
    const RECT old = m_pHost->GetRectInParent();
    m_pHost->Resize(size);
    const RECT now{old.left, old.top, old.left + size.cx, old.top + size.cy};
    m_pHost->InvalidateParent(RECT{old.left, old.top, std::max(old.right, now.right), std::max(old.bottom, now.bottom)});
}

void COXBitmapButton::DrawFrame(platform::Canvas& canvas, UINT state, const RECT& rect) const
{
    if (m_bBackgroundMode) {
        canvas.DrawImage(m_background, rect.left, rect.top);
        return;
    }
    const bool pushed = (state & ODS_SELECTED) != 0;
    const bool disabled = (state & ODS_DISABLED) != 0;
    // The plain fill remains only for a flat button that is not pressed, has no frame asked for
    // and is either disabled or without the cursor.
    if (!m_bFlat || (m_bMouseOver && !disabled) || pushed || m_bFrameWhenFlat) {
        canvas.DrawPushButtonFrame(rect, pushed);
        return;
    }
    canvas.FillSolidRect(rect, GetSysColor(platform::COLOR_BTNFACE));
}

void COXBitmapButton::DrawImage(platform::Canvas& canvas, UINT state, const RECT& rect) const
{
    if (m_images.empty())
        return;
    size_t index = 0;
    // Disabled wins over the flat look, and background mode uses the normal face whatever the
    // state.
    if ((state & ODS_DISABLED) && !m_bBackgroundMode)
        index = 2;
    else if (m_bFlat && !m_bBackgroundMode && !m_bMouseOver && !(state & ODS_SELECTED))
        index = 1;
    if (index >= m_images.size())
        index = 0;
    canvas.DrawImage(m_images[index], rect.left, rect.top);
}

void COXBitmapButton::DrawCaption(platform::Canvas& canvas, UINT state, const RECT& rect,
                                  const std::string& caption) const
{
    if (caption.empty())
        return;
    const int depth = canvas.SaveState();
    canvas.SelectFont(m_font);
    canvas.SetBkMode(TRANSPARENT);
    if ((state & ODS_DISABLED) && !m_bBackgroundMode) {
        canvas.DrawEmbossedText(rect, caption, DT_SINGLELINE);
    } else {
        // A flat button without the cursor shows black text to match its grey face; the caption
        // colour returns with the cursor.
        const bool flatAway = m_bFlat && !m_bBackgroundMode && !m_bMouseOver;
        canvas.SetTextColor(flatAway ? RGB(0, 0, 0) : m_crCaption);
        RECT r = rect;
        canvas.DrawText(caption, &r, DT_SINGLELINE);
    }
    canvas.RestoreState(depth);
}

void COXBitmapButton::DrawFocus(platform::Canvas& canvas, UINT state, const RECT& button, const RECT& image) const
{
    if (m_bBackgroundMode) {
        // The mark is centred on the image, not the button: an image from x = 34 to 66 puts the
        // 6-pixel mark at 47. The null brush keeps the picture visible inside it.
        const int x = (image.left + image.right - kMarkSize.cx) / 2;
        const int y = (image.top + image.bottom - kMarkSize.cy) / 2;
        const int depth = canvas.SaveState();
        canvas.SelectPen(platform::Pen{PS_SOLID, 1, RGB(0, 0, 0)});
        canvas.SelectBrush(platform::Brush::Null());
        canvas.Rectangle(x, y, x + kMarkSize.cx, y + kMarkSize.cy);
        canvas.RestoreState(depth);
        return;
    }
    RECT focus{button.left + kFocusInset, button.top + kFocusInset, button.right - kFocusInset,
               button.bottom - kFocusInset};
    if (state & ODS_SELECTED)
        focus = RECT{focus.left + 1, focus.top + 1, focus.right + 1, focus.bottom + 1};
    canvas.DrawFocusRect(focus);
    if (!m_bFlat)
        canvas.FrameRect(button, platform::Brush::Solid(RGB(0, 0, 0)));
}

void COXBitmapButton::DrawItem(platform::Canvas& canvas, SIZE item, UINT state)
{
    // The caller's disabled bit is replaced by the button's own state, because in own-state mode
    // the window counts as enabled even when the button is not.
    if (IsEnabled())
        state &= ~ODS_DISABLED;
    else
        state |= ODS_DISABLED;
    const Layout layout = CalcLayout(canvas, item, state);
    const platform::LogicalPalette* oldPalette = nullptr;
    SelectButtonPalette(canvas, oldPalette);
    DrawFrame(canvas, state, layout.button);
    DrawImage(canvas, state, layout.image);
    DrawCaption(canvas, state, layout.caption, GetCaptionPart(m_strWindowText));
    if (state & ODS_FOCUS)
        DrawFocus(canvas, state, layout.button, layout.image);
    RestorePalette(canvas, oldPalette);
}

// Pairs with RestorePalette around the drawing. Both test GetPalette, so the palette must not be
// set or dropped between the two calls, or the old one would not be put back properly.
void COXBitmapButton::SelectButtonPalette(platform::Canvas& canvas, const platform::LogicalPalette*& old) const
{
    old = canvas.GetPalette();
    if (!GetPalette())
        return;
    old = canvas.SelectPalette(GetPalette(), m_bPaletteBackground != FALSE);
    canvas.RealizePalette();
}

void COXBitmapButton::RestorePalette(platform::Canvas& canvas, const platform::LogicalPalette* old) const
{
    if (GetPalette())
        canvas.SelectPalette(old, true);
}

// ---- the mouse over a flat button

void COXBitmapButton::OnMouseMove(POINT screenPoint)
{
    if (IsEnabled())
        CheckHover(screenPoint);
}

void COXBitmapButton::OnLButtonDown()
{
    if (!IsEnabled())
        return;
    CTraceClient().Printf("COXBitmapButton::OnLButtonDown(();");
    // Set before the capture check; while it is set, CheckHover does not take the mouse again.
    m_bMouseDown = TRUE;
    CheckCapture();
}

void COXBitmapButton::OnLButtonUp()
{
    if (!IsEnabled())
        return;
    CTraceClient().Printf("COXBitmapButton::OnLButtonUp(();");
    // A set m_bJustMoved uses up this one release, and the capture check is left out.
    if (m_bJustMoved) {
        m_bJustMoved = FALSE;
        return;
    }
    m_bMouseDown = FALSE;
    CheckCapture();
}

// No point comes with this call, so the cursor's present place is asked of the host.
LRESULT COXBitmapButton::OnCheckHoverMessage()
{
    if (m_pHost)
        CheckHover(m_pHost->GetCursorOnScreen());
    return TRUE;
}

// Right and bottom edges are outside, as usual for a RECT: with right = 50, x = 49 is in and x =
// 50 is out. Focus and repaint come only when the inside state changes, so moves within the button
// do not flicker.
void COXBitmapButton::CheckHover(POINT screenPoint)
{
    if (!m_bFlat || !m_pHost)
        return;
    const RECT r = m_pHost->GetRectOnScreen();
    const bool inside = screenPoint.x >= r.left && screenPoint.x < r.right && screenPoint.y >= r.top &&
                        screenPoint.y < r.bottom;
    const BOOL wasOver = m_bMouseOver;
    if (!inside) {
        m_pHost->ReleaseMouseHold();
        m_bMouseOver = FALSE;
        if (wasOver)
            Repaint();
        return;
    }
    // Holding the mouse is how the button hears that the cursor left; a press holds it already.
    if (!m_bMouseDown)
        m_pHost->TakeMouse();
    m_bMouseOver = TRUE;
    if (!wasOver) {
        m_pHost->TakeFocus();
        Repaint();
    }
}

void COXBitmapButton::CheckCapture()
{
    // Once the mouse is no longer held, the cursor's leaving would go unheard, so the hover look
    // is dropped at once and the host is asked to have the position checked again.
    if (!m_bFlat || !m_bMouseOver || !m_pHost || m_pHost->HoldsMouse())
        return;
    m_bMouseOver = FALSE;
    Repaint();
    m_pHost->PostHoverCheck();
}

// Tells the windows below root of a move by WM_COPYDATA, with the sender's handle in wParam. The
// structure is a local of this call, so receivers must not keep its address.
void COXBitmapButton::BroadcastMove(platform::Window* root, HWND sender)
{
    if (!root)
        return;
    COPYDATASTRUCT data;
    data.dwData = 1;
    root->SendMessageToDescendants(WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&data),
                                   TRUE);
}
