/*
 * Draws and runs an owner-drawn push button whose face can be a bitmap, a picture window or a
 * media window. Bitmap bytes are checked by ReadDibParts before their colour table is changed or
 * their pixels drawn. Mouse, key and capture handlers change m_bPushed through SetState, and a
 * completed press goes out through NotifyClicked. OnPaint may first resize the window and then has
 * DrawItem draw glyph, frame, faces, caption, focus and tracker in that order. m_dwStyle steers
 * much of this, and m_sizeImage holds the face size that loading, moving and drawing share.
 */
#include "objects/image/TrackingButton.h"

#include <algorithm>
#include <cstring>

#include "course/Edition.h"
#include "course/Page.h"
#include "objects/image/Image.h"
#include "platform/ByteOrder.h"
#include "platform/Dib.h"
#include "platform/Canvas.h"
#include "platform/File.h"
#include "platform/Resources.h"
#include "platform/SystemColors.h"
#include "storage/AppFile.h"
#include "storage/Counters.h"
#include "storage/MessageBox.h"
#include "storage/TextConversions.h"
#include "storage/WindowFunctions.h"

using platform::CLR_INVALID;
using platform::COLOR_BTNFACE;
using platform::COLOR_BTNHIGHLIGHT;
using platform::COLOR_BTNSHADOW;
using platform::COLOR_BTNTEXT;

namespace {

// Held in a function so that it is built on first use, whatever the order of static construction.
// It stays empty until SetMediaFaceFactory fills it, and LoadFaces tests for that.
MediaFaceFactory& FaceFactory()
{
    static MediaFaceFactory factory;
    return factory;
}

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr DWORD kBitFields = 3;
// A face bitmap larger than this is refused rather than drawn.
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;

// No range check here: callers make sure that the block reaches past the field they read.
uint32_t Read32(std::span<const uint8_t> data, size_t at) { return platform::ReadLittleEndian32(data.data() + at); }
uint16_t Read16(std::span<const uint8_t> data, size_t at) { return platform::ReadLittleEndian16(data.data() + at); }

// Where the parts of a packed DIB lie; false when the header, table or bits do not fit the block.
struct DibParts {
    size_t headerSize = 0;
    size_t tableOffset = 0;
    size_t tableEntries = 0; // colour-table entries that the block holds
    // What the header claims, which can exceed tableEntries in a cut-off block. Loops over the
    // table use tableEntries.
    size_t declaredEntries = 0;
    // Stays 0 unless ReadDibParts is asked for the bits.
    size_t bitsOffset = 0;
    int width = 0;
    // Negative for a bitmap stored top row first.
    int height = 0;
    int bitCount = 0;
};

// Without needBits the header and the entries present are enough, which serves size queries and
// palette changes. With needBits the whole table and the pixel rows must fit as well, so that a
// caller may draw or walk the pixels. On false, parts may be half filled.
bool ReadDibParts(std::span<const uint8_t> dib, DibParts& parts, bool needBits)
{
    // The fixed-offset reads below reach byte 35, so 40 bytes cover them.
    if (dib.size() < kInfoHeaderBytes)
        return false;
    parts.headerSize = Read32(dib, 0);
    if (parts.headerSize < kInfoHeaderBytes || parts.headerSize > dib.size())
        return false;
    parts.width = static_cast<int32_t>(Read32(dib, 4));
    parts.height = static_cast<int32_t>(Read32(dib, 8));
    parts.bitCount = Read16(dib, 14);
    const DWORD compression = Read32(dib, 16);
    const DWORD used = Read32(dib, 32);
    switch (parts.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    // Up to 8 bits a zero count means a full table: 256 entries for 8 bits. Above 8 bits a table
    // is optional and zero means none.
    if (parts.bitCount <= 8)
        parts.declaredEntries = used ? used : (size_t{1} << parts.bitCount);
    else
        parts.declaredEntries = used;
    parts.tableOffset = parts.headerSize;
    // Three 4-byte colour masks follow a plain 40-byte header; longer headers hold the masks
    // themselves.
    const size_t masks = (parts.bitCount > 8 && compression == kBitFields && parts.headerSize == kInfoHeaderBytes) ? 12 : 0;
    const size_t room = (dib.size() - parts.tableOffset) / 4;
    parts.tableEntries = std::min(parts.declaredEntries, room);
    if (!needBits)
        return true;
    if (parts.declaredEntries > room)
        return false;
    parts.bitsOffset = parts.tableOffset + parts.declaredEntries * 4 + masks;
    // INT32_MIN is refused because its positive counterpart does not fit an int, and later code
    // negates the height.
    if (parts.bitsOffset > dib.size() || parts.width <= 0 || parts.height == 0 || parts.height == INT32_MIN)
        return false;
    const int64_t rows = parts.height < 0 ? -int64_t{parts.height} : parts.height;
    // The limit is 2^26 pixels, for example 8192 x 8192.
    if (int64_t{parts.width} * rows > kMaxBitmapPixels)
        return false;
    // Compressed rows have no fixed length, so the size is computed for the uncompressed forms.
    if (compression == 0 || compression == kBitFields) {
        // Rows are padded to four bytes: 5 pixels of 8 bits give (40 + 31) / 32 = 2 words, so 8
        // bytes.
        const int64_t stride = ((int64_t{parts.width} * parts.bitCount + 31) / 32) * 4;
        if (stride * rows > static_cast<int64_t>(dib.size() - parts.bitsOffset))
            return false;
    }
    return true;
}

// Draws a packed DIB 1:1 (or stretched) under a raster operation.
void DrawPackedDib(platform::Canvas& canvas, const ButtonBitmap& bitmap, int x, int y, int width, int height,
                   DWORD rop)
{
    DibParts parts;
    // A bitmap that fails the check draws nothing, and the caller is not told.
    if (!ReadDibParts(bitmap.dib, parts, true))
        return;
    const int rows = parts.height < 0 ? -parts.height : parts.height;
    // The block is passed in two parts: bitsOffset bytes of header and table, and the pixels after
    // them.
    canvas.StretchDIBits(x, y, width, height, 0, 0, parts.width, rows, bitmap.dib.data() + parts.bitsOffset,
                         bitmap.dib.size() - parts.bitsOffset, bitmap.dib.data(), parts.bitsOffset, 0, rop);
}

// The embossed look of a disabled bitmap: every pixel that is not white, drawn in the highlight
// colour one pixel down and right, then in the shadow colour in place, over the face colour.
void DrawDisabledBitmap(platform::Canvas& canvas, int x, int y, int width, int height, const ButtonBitmap& bitmap)
{
    if (width <= 0 || height <= 0)
        return;
    // Drawn off screen first, so that its pixels can be tested without mixing with what the button
    // already shows.
    platform::Canvas copy(width, height);
    // White counts as empty below, so a bitmap that cannot be drawn leaves just the face colour.
    copy.FillSolidRect(RECT{0, 0, width, height}, RGB(255, 255, 255));
    DrawPackedDib(copy, bitmap, 0, 0, width, height, SRCCOPY);
    canvas.FillSolidRect(RECT{x, y, x + width, y + height}, platform::GetSysColor(COLOR_BTNFACE));
    const COLORREF light = platform::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = platform::GetSysColor(COLOR_BTNSHADOW);
    // The highlight has to go first: where both passes hit the same pixel, the shadow must end on
    // top.
    for (int pass = 0; pass < 2; ++pass) {
        const int offset = pass == 0 ? 1 : 0;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                if (copy.GetPixel(column, row) != RGB(255, 255, 255))
                    canvas.SetPixel(x + column + offset, y + row + offset, pass == 0 ? light : shadow);
    }
}

// The frame control of a push button in the three looks the style bits choose.
constexpr UINT kFramePushed = 0x200;
constexpr UINT kFrameFlat = 0x4000;

// The flat bit is tested first and wins over the pushed bit, so flat and flat plus pushed look the
// same here.
void DrawButtonFrame(platform::Canvas& canvas, const RECT& rect, UINT state)
{
    if (state & kFrameFlat) {
        canvas.FillSolidRect(rect, platform::GetSysColor(COLOR_BTNFACE));
        canvas.FrameRect(rect, platform::Brush::Solid(platform::GetSysColor(COLOR_BTNSHADOW)));
        return;
    }
    canvas.DrawPushButtonFrame(rect, (state & kFramePushed) != 0);
}

LOGFONT DefaultButtonLogFont(const char* face)
{
    LOGFONT font;
    font.lfFaceName = face;
    font.lfHeight = -11;
    font.lfWeight = 400;
    font.lfOutPrecision = 3;
    font.lfClipPrecision = 2;
    font.lfQuality = 1;
    font.lfPitchAndFamily = 0x22;
    return font;
}

// Turns the two characters backslash and n into one line break, so a caption typed as A\nB becomes
// two lines. There is no escape for the mark, and a backslash before anything else, or at the end,
// is kept.
std::string ReplaceLineBreakMarks(const std::string& caption)
{
    std::string text;
    text.reserve(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '\\' && i + 1 < caption.size() && caption[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += caption[i];
        }
    }
    return text;
}

// The resource is expected to start with the 14-byte BMP file header, since it goes through the
// same reader as a file. A missing resource leaves the bitmap unchanged.
bool ReadResourceBitmap(UINT id, ButtonBitmap& bitmap, COLORREF from, COLORREF to, BOOL map)
{
    platform::ResourceData data;
    if (!platform::ResourceTable::Program().Find(platform::ResourceKey::Text("BITMAP"),
                                                 platform::ResourceKey::Number(id), data))
        return false;
    return ReadBitmapBytes({data.bytes, data.size}, bitmap, from, to, map) != FALSE;
}

} // namespace

// ---- pure helpers

COLORREF GreyReferenceColor(DWORD style)
{
    // The bits are tested in this order and the first one set decides, so a selected radio button
    // gives white even when a grey reference bit is set too.
    if (style & TBS_RADIO_SELECTED)
        return RGB(255, 255, 255);
    if (style & TBS_RADIO_GLYPH)
        return RGB(0xC0, 0xC0, 0xC0);
    if (style & TBS_GREY_REF_GREY)
        return RGB(0x80, 0x80, 0x80);
    if (style & TBS_GREY_REF_BLACK)
        return RGB(0, 0, 0);
    // No reference bit: nothing is kept.
    return CLR_INVALID;
}

// Greys the colour table in place and leaves the pixel indices alone. Bitmaps above 8 bits are
// refused with FALSE, because their colours sit in the pixels.
BOOL GreyDibPalette(std::span<uint8_t> dib, COLORREF reference, BOOL keepReference, DWORD style)
{
    DibParts parts;
    if (!ReadDibParts(dib, parts, false) || parts.bitCount > 8)
        return FALSE;
    for (size_t i = 0; i < parts.tableEntries; ++i) {
        uint8_t* entry = dib.data() + parts.tableOffset + i * 4;
        // The weights add up to 255, so white stays 255 and pure red becomes 77. Entries are
        // stored blue, green, red.
        int grey = (77 * entry[2] + 153 * entry[1] + 25 * entry[0]) / 255;
        if (style & TBS_GREY_BLACK_WHITE)
            grey = grey >= 128 ? 255 : 0;
        // Pure red at 77 falls in the second band and becomes 128; 191 becomes 192.
        if (style & TBS_GREY_FOUR_LEVELS)
            grey = grey < 64 ? 0 : grey < 128 ? 128 : grey < 192 ? 192 : 255;
        // The computed grey is compared, not the original colour. With four levels and a reference
        // of 192, an entry that works out at 150 keeps its own colour.
        if (keepReference && RGB(grey, grey, grey) == reference)
            continue;
        entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(grey);
    }
    return TRUE;
}

// Reads just the header, so it gives a size even when the pixels are cut short. Unreadable bytes
// give 0 x 0, and the height comes out positive for top-down bitmaps.
SIZE ButtonBitmap::GetSize() const
{
    DibParts parts;
    if (!ReadDibParts(dib, parts, false))
        return SIZE{0, 0};
    return SIZE{parts.width, parts.height < 0 ? -parts.height : parts.height};
}

// Strips the file header and keeps the rest as a packed DIB. With mapColors, table entries equal
// to from are replaced by to. The target bitmap is assigned last, so a failed read leaves it as it
// was.
BOOL ReadBitmapBytes(std::span<const uint8_t> file, ButtonBitmap& bitmap, COLORREF from, COLORREF to, BOOL mapColors)
{
    // 0x4D42 is the letters BM read as a little-endian word.
    if (file.size() < kFileHeaderBytes || Read16(file, 0) != 0x4D42)
        return FALSE;
    std::vector<uint8_t> dib(file.begin() + kFileHeaderBytes, file.end());
    DibParts parts;
    if (!ReadDibParts(dib, parts, true))
        return FALSE;
    // A bitmap without a table passes this test too, but then the loop has nothing to change.
    if (mapColors && parts.declaredEntries <= 256) {
        for (size_t i = 0; i < parts.tableEntries; ++i) {
            uint8_t* entry = dib.data() + parts.tableOffset + i * 4;
            if (RGB(entry[2], entry[1], entry[0]) == from) {
                entry[0] = static_cast<uint8_t>(GetBValue(to));
                entry[1] = static_cast<uint8_t>(GetGValue(to));
                entry[2] = static_cast<uint8_t>(GetRValue(to));
            }
        }
    }
    bitmap.dib = std::move(dib);
    return TRUE;
}

// Takes effect at the next LoadFaces; media faces that exist already stay.
void SetMediaFaceFactory(MediaFaceFactory factory) { FaceFactory() = std::move(factory); }

// ---- construction

CTrackingButton::CTrackingButton(BOOL editMode, DWORD style) : m_bEditMode(editMode), m_dwStyle(style)
{
    m_font.SetLogFont(DefaultButtonLogFont("Arial"));
    // Takes the colours as they are now; the blink colour is a fixed red.
    UseSystemColors(TRUE, TRUE, TRUE, TRUE);
}

CTrackingButton::~CTrackingButton()
{
    // The faces are child windows of this button, so they go before the window itself.
    DeleteFaces();
    DestroyWindow();
}

void CTrackingButton::DeleteFaces()
{
    m_pMediaFace.reset();
    m_pFace.reset();
    m_pFaceRollover.reset();
    m_pFaceDisabled.reset();
}

BOOL CTrackingButton::Create(const std::string& caption, DWORD style, const RECT& rect, platform::Window* parent,
                             UINT id)
{
    if (!platform::Window::Create(parent, rect, style, id, 0, "Button", caption))
        return FALSE;
    // On a master page the button is locked out of edit mode, and SetCheck then refuses to change
    // that. Other buttons are handed to AttachButton with their rectangle.
    if (g_bLoadingMasterPage == 1) {
        m_bEditMode = FALSE;
        m_bMasterObject = TRUE;
    } else {
        AttachButton(this, rect);
    }
    return TRUE;
}

int CTrackingButton::OnCreate()
{
    // Replaces the type bits with owner draw, since OnPaint draws the whole button itself.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    return 0;
}

void CTrackingButton::OnDestroy()
{
    KillTimer(kTrackingButtonBlinkTimer);
    m_nBlinkTimer = 0;
}

void CTrackingButton::ModifyButtonStyle(DWORD remove, DWORD add)
{
    // Removal comes last, so a bit in both arguments ends up cleared: style 1, add 6, remove 2
    // gives 5.
    m_dwStyle = (m_dwStyle | add) & ~remove;
    if (IsWindow())
        InvalidateAll();
}

// Copies the current system colours once. After a change of the system colours it has to be called
// again.
void CTrackingButton::UseSystemColors(BOOL face, BOOL faceDisabled, BOOL text, BOOL blink)
{
    if (face)
        m_crFace = platform::GetSysColor(COLOR_BTNFACE);
    if (faceDisabled)
        m_crFaceDisabled = platform::GetSysColor(COLOR_BTNFACE);
    if (text)
        m_font.m_crColor = platform::GetSysColor(COLOR_BTNTEXT);
    if (blink)
        m_crBlink = RGB(255, 0, 0);
}

// CLR_INVALID for an argument leaves that colour as it is. Bitmaps already loaded keep the face
// colour that was mapped into them.
void CTrackingButton::SetColors(COLORREF face, COLORREF faceDisabled, COLORREF text, COLORREF blink)
{
    if (face != CLR_INVALID)
        m_crFace = face;
    if (faceDisabled != CLR_INVALID)
        m_crFaceDisabled = faceDisabled;
    if (text != CLR_INVALID)
        m_font.m_crColor = text;
    if (blink != CLR_INVALID)
        m_crBlink = blink;
}

void CTrackingButton::SetTextColor(COLORREF color)
{
    if (color != CLR_INVALID)
        m_font.m_crColor = color;
}

void CTrackingButton::SetButtonFont(const CFontSpec& font, BOOL useDefault)
{
    m_font = font;
    m_bFontSet = TRUE;
    // A zero height counts as no usable font. Without useDefault, m_bFontSet stays TRUE and this
    // substitute is the one drawn.
    if (font.lfHeight == 0 || useDefault)
        m_font.SetLogFont(DefaultButtonLogFont("Default"));
    if (useDefault) {
        // With the flag cleared, DrawingFont puts its own default font in place at the next
        // drawing.
        m_bFontSet = FALSE;
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    }
}

void CTrackingButton::SetLogFont(const LOGFONT& font, BOOL useDefault)
{
    m_font.SetLogFont(font);
    m_bFontSet = TRUE;
    // Same rules as in SetButtonFont: zero height gets the substitute, and useDefault hands the
    // choice back to DrawingFont.
    if (font.lfHeight == 0 || useDefault)
        m_font.SetLogFont(DefaultButtonLogFont("Default"));
    if (useDefault) {
        m_bFontSet = FALSE;
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    }
}

// Zero means that an argument is not used, and giving both is refused. The height is turned into
// whole pixels, scaled and turned back: height 120 is 16 pixels, and a divisor of 2 makes 8
// pixels, stored as 60.
BOOL CTrackingButton::ScaleFont(int divisor, int multiplier)
{
    if (divisor && multiplier)
        return FALSE;
    constexpr int kPixelsPerInch = 96;
    int pixels = static_cast<int>(int64_t{m_font.lfHeight} * kPixelsPerInch / 720);
    if (divisor)
        pixels /= divisor;
    else if (multiplier)
        pixels *= multiplier;
    m_font.lfHeight = static_cast<LONG>(int64_t{720} * pixels / kPixelsPerInch);
    return TRUE;
}

void CTrackingButton::SetCheck(BOOL check)
{
    // The check state of this button is its edit mode.
    if (!m_bMasterObject)
        m_bEditMode = check;
}

// ---- faces

void CTrackingButton::PrepareFace(CImage& image)
{
    // Sets an image up as a passive face: stretched over its window without centring or
    // proportions, with no menu and no tracking of its own.
    image.m_bMenuEnabled = FALSE;
    image.m_bScale = TRUE;
    image.m_nLineArt = 0;
    image.m_bCenter = FALSE;
    image.m_bKeepAspect = FALSE;
    image.m_bTile = FALSE;
    image.m_bAutoDisplay = FALSE;
    image.m_bTrackable = FALSE;
    image.m_nPaletteMode = 1;
    // Both the image and its picture get the container, so that names inside it can be found.
    image.m_pContainer = m_pPmtFile;
    image.GetPicture().SetContainer(m_pPmtFile);
    // Drops an earlier picture, so that a face can be prepared again before another one is copied
    // in.
    image.FreePicture();
}

// Rebuilds the three face images, then fills either them or a media face, depending on
// TBS_MEDIA_FACE. The disabled face is a greyed copy of the normal one. CopyFacesFrom and
// CopyDisabledFaceFrom rely on the images made here.
BOOL CTrackingButton::LoadFaces(const std::string& face, const std::string& rollover, int width, int height)
{
    m_pFace.reset();
    m_pFaceRollover.reset();
    platform::Window* owner = GetParent();
    m_pFace = std::make_unique<CImage>(owner);
    m_pFaceRollover = std::make_unique<CImage>(owner);
    PrepareFace(*m_pFace);
    PrepareFace(*m_pFaceRollover);
    m_pFaceDisabled = std::make_unique<CImage>(owner);
    PrepareFace(*m_pFaceDisabled);
    m_pMediaFace.reset();
    m_sizeImage = SIZE{width, height};

    if (!(m_dwStyle & TBS_MEDIA_FACE)) {
        RECT rect{0, 0, width, height};
        // With a border the face is inset as DrawFaces does it: for 100 x 40 it spans 4 to 92
        // across and 4 to 32 down.
        if (!(m_dwStyle & TBS_NO_BORDER))
            rect = RECT{4, 4, width - 8, height - 8};
        if (IsWindow()) {
            m_pFace->Create(WS_CHILD | WS_CLIPSIBLINGS, rect, this, static_cast<UINT>(NextControlId()));
            m_pFace->LoadPicture(face);
            // A disabled child window leaves mouse input to its parent, so the button itself sees
            // the clicks on its face.
            m_pFace->EnableWindow(FALSE);
            m_pFace->ShowImage(SW_SHOW);
            if (!rollover.empty()) {
                m_pFaceRollover->Create(WS_CHILD | WS_CLIPSIBLINGS, rect, this, static_cast<UINT>(NextControlId()));
                m_pFaceRollover->LoadPicture(rollover);
                // Hidden until OnMouseMove swaps the two faces.
                m_pFaceRollover->ShowImage(SW_HIDE);
                m_pFaceRollover->EnableWindow(FALSE);
            }
        } else {
            // Without a window the picture is loaded but no child window is made.
            m_pFace->LoadPicture(face);
        }
        // OnMouseMove and OnMouseLeave swap faces when both pointers are set, so null switches the
        // swap off.
        if (rollover.empty())
            m_pFaceRollover.reset();
        std::string ending = face.size() >= 3 ? face.substr(face.size() - 3) : face;
        // The cast to unsigned char matters, since toupper is undefined for negative values.
        std::transform(ending.begin(), ending.end(), ending.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // These endings get no disabled copy here; greying works on the colour table of a DIB.
        if (ending != "WMF" && ending != "EMF" && ending != "PLT") {
            if (m_pFaceDisabled->CopyPictureFrom(*m_pFace) && m_pFaceDisabled->GetDib())
                GreyDisabledFace();
        }
    } else if (MediaFaceFactory& factory = FaceFactory()) {
        m_pMediaFace = factory();
        if (m_pMediaFace && IsWindow()) {
            if (m_pMediaFace->CreateFace(RECT{0, 0, 0, 0}, this, static_cast<UINT>(NextControlId()))) {
                m_pMediaFace->OpenFace(face, m_pView);
                m_pMediaFace->SetRepeat(TRUE);
                // Left stopped; DrawFaces starts it when the enabled button is painted.
                m_pMediaFace->Stop();
            }
        }
    }
    return TRUE;
}

BOOL CTrackingButton::GreyDisabledFace()
{
    if (!m_pFaceDisabled)
        return FALSE;
    CImagePicture& picture = m_pFaceDisabled->GetPicture();
    if (!picture.m_pDib || !picture.m_pDib->GetDib())
        return FALSE;
    // The picture hands out a read-only view, so the greying works on a copy that then replaces
    // the DIB. If GreyDibPalette refuses, as for more than 8 bits, the picture keeps its colours.
    std::span<const uint8_t> dib = picture.m_pDib->GetDibSpan();
    HGLOBAL copy = platform::GlobalBlock::Allocate(dib.size());
    if (!copy)
        return FALSE;
    std::memcpy(copy->Data(), dib.data(), dib.size());
    if (!GreyDibPalette({copy->Data(), dib.size()}, GreyReferenceColor(m_dwStyle),
                        (m_dwStyle & TBS_GREY_KEEP_REFERENCE) ? TRUE : FALSE, m_dwStyle))
        return FALSE;
    picture.m_pDib->TakeDib(std::move(copy));
    return TRUE;
}

// Needs a previous LoadFaces, which creates the images. Preparing frees the old pictures first, so
// a null source leaves both faces empty and still sets the new size.
BOOL CTrackingButton::CopyFacesFrom(CImage* source, int width, int height)
{
    if (!m_pFace || !m_pFaceDisabled)
        return FALSE;
    PrepareFace(*m_pFace);
    PrepareFace(*m_pFaceDisabled);
    if (!(m_dwStyle & TBS_MEDIA_FACE) && source) {
        m_pFace->CopyPictureFrom(*source);
        if (m_pFaceDisabled->CopyPictureFrom(*source))
            GreyDisabledFace();
    }
    m_sizeImage = SIZE{width, height};
    return TRUE;
}

BOOL CTrackingButton::CopyDisabledFaceFrom(CImage* source, int width, int height)
{
    // Works like CopyFacesFrom but leaves the normal face alone.
    if (!m_pFaceDisabled)
        return FALSE;
    PrepareFace(*m_pFaceDisabled);
    if (!(m_dwStyle & TBS_MEDIA_FACE) && source && m_pFaceDisabled->CopyPictureFrom(*source))
        GreyDisabledFace();
    m_sizeImage = SIZE{width, height};
    return TRUE;
}

// ---- tool tips

void CTrackingButton::EnsureToolTip()
{
    // The state is reset at the first call alone, so later texts do not switch off a tip in use.
    if (m_bToolTipCreated)
        return;
    m_bToolTipCreated = TRUE;
    m_bToolTipActive = FALSE;
    m_bTracking = FALSE;
}

void CTrackingButton::SetToolTipText(const std::string* text, const std::string* authorText, BOOL activate)
{
    // Both texts are required, though just one is shown: the author's when kEditionFlag is set.
    if (!text || !authorText)
        return;
    EnsureToolTip();
    m_bToolTipHasTool = TRUE;
    m_strToolTip = kEditionFlag ? *authorText : *text;
    // The face windows lie over the button, so they get the same tip.
    if (m_pFace)
        m_pFace->SetToolTipText(m_strToolTip, activate);
    if (m_pFaceRollover)
        m_pFaceRollover->SetToolTipText(m_strToolTip, activate);
    // Comes last, because it needs the flag and the text set above.
    ActivateToolTip(activate);
}

void CTrackingButton::SetToolTip(UINT stringId, BOOL activate)
{
    const std::string text = MLGetString(stringId, "");
    // An empty string from the table leaves the current tip in place.
    if (!text.empty())
        SetToolTipText(&text, &text, activate);
}

void CTrackingButton::ActivateToolTip(BOOL activate)
{
    if (!m_bToolTipHasTool)
        return;
    m_bToolTipActive = activate;
    // Switching off gives the window an empty text but keeps m_strToolTip, so the tip can be
    // switched on again.
    platform::Window::SetToolTipText(activate ? m_strToolTip : std::string());
}

// ---- state

UINT CTrackingButton::GetState() const
{
    UINT state = 0;
    if (m_bPushed)
        state |= BST_PUSHED;
    if (IsWindow() && platform::Window::GetFocus() == this)
        state |= BST_FOCUS;
    return state;
}

void CTrackingButton::SetState(BOOL pushed)
{
    // Any nonzero value counts as TRUE. An unchanged state returns early, which spares a repaint
    // on each mouse move or repeated key.
    if ((pushed ? TRUE : FALSE) == m_bPushed)
        return;
    m_bPushed = pushed ? TRUE : FALSE;
    Invalidate(FALSE);
}

void CTrackingButton::NotifyClicked()
{
    // The button's own handler comes first; when it returns true, the parent hears nothing.
    if (OnReflectedClick())
        return;
    // As a Windows button does it: the control id in the low word, BN_CLICKED in the high word,
    // the window handle as the second parameter.
    if (platform::Window* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), static_cast<int>(BN_CLICKED)),
                            reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

// ---- geometry

void CTrackingButton::MoveToRect(RECT rect, BOOL repaint)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    m_tracker.m_rect = RECT{0, 0, width, height};
    platform::Window::MoveWindow(rect, repaint);
    m_sizeImage = SIZE{width, height};
    // After the move the tracker lies one pixel inside the window: for 100 x 40 it is 1, 1, 99,
    // 39.
    m_tracker.m_rect = RECT{1, 1, width - 1, height - 1};
}

void CTrackingButton::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    // Unlike MoveToRect, this leaves m_sizeImage alone and lets the tracker cover the full window.
    m_tracker.m_rect = RECT{0, 0, width, height};
    platform::Window::MoveWindow(x, y, width, height, repaint);
}

void CTrackingButton::MoveWindow(const RECT& rect, BOOL repaint)
{
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

BOOL CTrackingButton::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    // With SWP_NOSIZE the width and height arguments carry no meaning, so the tracker keeps its
    // size.
    if (!(flags & SWP_NOSIZE))
        m_tracker.m_rect = RECT{0, 0, cx, cy};
    return platform::Window::SetWindowPos(insertAfter, x, y, cx, cy, flags);
}

void CTrackingButton::MoveOwnerWindow(const RECT& rect, BOOL repaint)
{
    MoveWindow(rect, repaint);
}

void CTrackingButton::MoveFaceImages(RECT rect)
{
    if (m_pFace) {
        // The faces are children, so the rectangle is moved to start at 0, 0 and keeps just its
        // size.
        rect = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
        if (m_pFace->IsWindow()) {
            // The qualified call goes to the plain window move, whatever CImage has of its own.
            m_pFace->platform::Window::MoveWindow(rect, TRUE);
            m_pFace->Invalidate(TRUE);
        }
        if (m_pFaceRollover && m_pFaceRollover->IsWindow()) {
            m_pFaceRollover->platform::Window::MoveWindow(rect, TRUE);
            m_pFaceRollover->Invalidate(TRUE);
        }
    }
}

void CTrackingButton::InvalidateAll()
{
    if (IsWindow())
        Invalidate(TRUE);
    // The faces are windows that paint themselves, so each needs its own request.
    if (m_pFace && m_pFace->IsWindow())
        m_pFace->Invalidate(TRUE);
    if (m_pFaceRollover && m_pFaceRollover->IsWindow())
        m_pFaceRollover->Invalidate(TRUE);
}

void CTrackingButton::SetFaceTrackerFrame(BOOL flag, int trackerStyle)
{
    for (CImage* face : {m_pFace.get(), m_pFaceRollover.get()}) {
        if (face) {
            face->SetTrackerFrame(flag, trackerStyle);
            if (face->IsWindow())
                face->Invalidate(TRUE);
        }
    }
}

// ---- bitmap faces

BOOL CTrackingButton::ReadBitmapFile(const std::string& path, ButtonBitmap* bitmap, COLORREF from, COLORREF to,
                                     BOOL mapColors)
{
    CAppFile file;
    file.m_nMode = CAppFile::modeCopyIn;
    if (!file.OpenInContainer(m_pPmtFile, path, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    const uint64_t length = file.GetLength();
    // Less than a file header, or more than 1 GiB, is refused before memory is taken.
    if (length < kFileHeaderBytes || length > (uint64_t{1} << 30)) {
        file.Abort();
        return FALSE;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    // A short read counts as a failure, since the bytes would end in zeros that are not in the
    // file.
    if (file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) {
        file.Abort();
        return FALSE;
    }
    file.Close();
    ButtonBitmap read;
    if (!ReadBitmapBytes(bytes, read, from, to, mapColors))
        return FALSE;
    // Takes the bitmap's own size for now; LoadBitmaps then replaces it with the size it was
    // given.
    m_sizeImage = read.GetSize();
    *bitmap = std::move(read);
    return TRUE;
}

BOOL CTrackingButton::LoadGreyBitmapFile(const std::string& path, COLORREF reference, ButtonBitmap* bitmap)
{
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    const uint64_t length = file.GetLength();
    if (length < kFileHeaderBytes || length > (uint64_t{1} << 30))
        return FALSE;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size())
        return FALSE;
    ButtonBitmap read;
    if (!ReadBitmapBytes(bytes, read, 0, 0, FALSE))
        return FALSE;
    // The result is not tested: a bitmap above 8 bits goes on in its own colours. TRUE keeps
    // entries whose grey equals the reference.
    GreyDibPalette(read.dib, reference, TRUE, m_dwStyle);
    *bitmap = std::move(read);
    return TRUE;
}

BOOL CTrackingButton::LoadGreyBitmapResource(UINT id, COLORREF reference, ButtonBitmap* bitmap)
{
    ButtonBitmap read;
    if (!ReadResourceBitmap(id, read, 0, 0, FALSE))
        return FALSE;
    // As for files, a bitmap that cannot be greyed is used in its own colours.
    GreyDibPalette(read.dib, reference, TRUE, m_dwStyle);
    *bitmap = std::move(read);
    return TRUE;
}

BOOL CTrackingButton::LoadBitmaps(const std::string& path, int width, int height, COLORREF transparent,
                                  BOOL mapColors)
{
    // The transparent colour becomes the face colour in the table, so the bitmap blends with the
    // button without a mask.
    if (!ReadBitmapFile(path, &m_bmpFace, transparent, m_crFace, mapColors))
        return FALSE;
    // Mapped to white here, because DrawDisabledBitmap treats white pixels as empty when it
    // embosses the rest.
    if (!(m_dwStyle & TBS_DISABLED_BITMAP_PLAIN))
        ReadBitmapFile(path, &m_bmpFaceDisabled, transparent, RGB(255, 255, 255), mapColors);
    else
        LoadGreyBitmapFile(path, RGB(0xC0, 0xC0, 0xC0), &m_bmpFaceDisabled);
    // Has to follow the reads, as ReadBitmapFile sets m_sizeImage too.
    m_sizeImage = SIZE{width, height};
    InvalidateAll();
    return TRUE;
}

BOOL CTrackingButton::LoadBitmapResource(UINT id, int width, int height, COLORREF transparent, BOOL mapColors)
{
    if (!ReadResourceBitmap(id, m_bmpFace, transparent, m_crFace, mapColors))
        return FALSE;
    // The same choice as in LoadBitmaps: white background for the embossed look, or a greyed copy
    // drawn plainly.
    if (!(m_dwStyle & TBS_DISABLED_BITMAP_PLAIN))
        ReadResourceBitmap(id, m_bmpFaceDisabled, transparent, RGB(255, 255, 255), mapColors);
    else
        LoadGreyBitmapResource(id, RGB(0xC0, 0xC0, 0xC0), &m_bmpFaceDisabled);
    m_sizeImage = SIZE{width, height};
    InvalidateAll();
    return TRUE;
}

BOOL CTrackingButton::CopyBitmapsFrom(const CTrackingButton& other, int width, int height)
{
    m_bmpFace = other.m_bmpFace;
    m_bmpFaceDisabled = other.m_bmpFaceDisabled;
    m_sizeImage = SIZE{width, height};
    return TRUE;
}

// Recolours the table of an 8-bit bitmap by looking at its pixels. A pixel whose entry is black
// turns that entry light grey, and the entry of the pixel two to its left dark grey. Pixels that
// use those entries change everywhere in the bitmap.
void CTrackingButton::ShadeBlackEntries(std::span<uint8_t> dib)
{
    DibParts parts;
    if (!ReadDibParts(dib, parts, true) || parts.bitCount != 8)
        return;
    const size_t stride = (static_cast<size_t>(parts.width) + 3) & ~size_t{3};
    const int rows = parts.height < 0 ? -parts.height : parts.height;
    auto setEntry = [&](uint8_t index, COLORREF color) {
        // A pixel may hold an index beyond a short table, and then there is no entry to change.
        if (index >= parts.tableEntries)
            return;
        uint8_t* entry = dib.data() + parts.tableOffset + size_t{index} * 4;
        entry[0] = static_cast<uint8_t>(GetBValue(color));
        entry[1] = static_cast<uint8_t>(GetGValue(color));
        entry[2] = static_cast<uint8_t>(GetRValue(color));
    };
    for (int row = 0; row < rows; ++row) {
        const uint8_t* line = dib.data() + parts.bitsOffset + stride * static_cast<size_t>(row);
        // Starts at 2 because each step looks two pixels back.
        for (int column = 2; column < parts.width; ++column) {
            const uint8_t index = line[column];
            if (index >= parts.tableEntries)
                continue;
            const uint8_t* entry = dib.data() + parts.tableOffset + size_t{index} * 4;
            if (entry[0] == 0 && entry[1] == 0 && entry[2] == 0) {
                setEntry(index, RGB(0xC0, 0xC0, 0xC0));
                // When both pixels share an index this second call wins, and the entry ends at
                // 0x80.
                setEntry(line[column - 2], RGB(0x80, 0x80, 0x80));
            }
        }
    }
}

// ---- blink and sound

void CTrackingButton::StartBlink()
{
    m_nBlinkTimer = SetTimer(kTrackingButtonBlinkTimer, m_nBlinkInterval);
}

void CTrackingButton::StopBlink()
{
    KillTimer(kTrackingButtonBlinkTimer);
    m_nBlinkTimer = 0;
    // The repaint removes a blink frame that may still be on the window.
    InvalidateAll();
}

void CTrackingButton::PlayClickSound()
{
    if (!m_strClickSound.empty())
        PlayWaveResource(m_strClickSound.c_str());
}

void CTrackingButton::OnTimer(UINT_PTR id)
{
    if (id != kTrackingButtonBlinkTimer)
        return;
    // Ticks alternate: one draws the frame straight onto the window, the next removes it by a
    // repaint.
    m_bBlinkOn = !m_bBlinkOn;
    if (m_bBlinkOn) {
        std::unique_ptr<platform::WindowDC> dc = GetDC();
        platform::Canvas& canvas = dc->GetCanvas();
        RECT r = GetClientRect();
        r = RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
        // The null brush leaves the inside of the frame untouched.
        canvas.SelectBrush(platform::Brush::Null());
        canvas.SelectPen(platform::Pen{PS_SOLID, m_nBlinkPenWidth, m_crBlink});
        canvas.Rectangle(r.left, r.top, r.right, r.bottom);
    } else {
        InvalidateAll();
    }
}

void CTrackingButton::OnClose()
{
    DeleteFaces();
}

// ---- mouse and keys

void CTrackingButton::OnMouseMove(UINT flags, POINT point)
{
    if (!m_bTracking) {
        // Windows ends leave tracking once the pointer has left, so it is asked for once per visit
        // and OnMouseLeave clears the flag.
        m_bTracking = TrackMouseEvent(TME_HOVER | TME_LEAVE, 1);
        Invalidate(FALSE);
    }
    if (m_pFace && m_pFaceRollover) {
        m_pFace->ShowImage(SW_HIDE);
        m_pFaceRollover->ShowImage(SW_SHOW);
    }
    // While the press is held, dragging out lifts the button and dragging back presses it again.
    // The right and bottom edges count as outside.
    if (m_bMouseDown && GetCapture() == this) {
        const RECT client = GetClientRect();
        const bool inside = point.x >= client.left && point.x < client.right && point.y >= client.top &&
                            point.y < client.bottom;
        SetState(inside);
    }
}

void CTrackingButton::OnMouseHover(UINT, POINT) { Invalidate(FALSE); }

void CTrackingButton::OnMouseLeave()
{
    if (m_pFace && m_pFaceRollover) {
        m_pFace->ShowImage(SW_SHOW);
        m_pFaceRollover->ShowImage(SW_HIDE);
    }
    m_bTracking = FALSE;
    Invalidate(FALSE);
}

void CTrackingButton::OnLButtonDown(UINT flags, POINT point)
{
    // In edit mode the click belongs to the tracker, which moves or sizes the object, so no press
    // begins.
    if (kEditionFlag && m_bEditMode) {
        CTrackedObject::OnLButtonDown(flags, point);
        InvalidateAll();
        return;
    }
    if (!IsWindowEnabled())
        return;
    // The press of a push button: focus, capture and the pushed look.
    SetFocus();
    // With the capture, the release arrives here even when it happens outside the button.
    SetCapture();
    m_bMouseDown = TRUE;
    SetState(TRUE);
    if (m_dwStyle & TBS_SOUND_DOWN)
        PlayClickSound();
}

void CTrackingButton::OnLButtonUp(UINT flags, POINT point)
{
    InvalidateAll();
    if (m_dwStyle & TBS_SOUND_UP)
        PlayClickSound();
    // A release whose press did not start here must not click.
    if (!m_bMouseDown)
        return;
    // Cleared before ReleaseCapture, because OnCaptureChanged takes a press still marked as down
    // for a cancelled one.
    m_bMouseDown = FALSE;
    // Kept before SetState clears it. After a drag outside it is FALSE, and no click is sent.
    const BOOL wasPushed = m_bPushed;
    SetState(FALSE);
    if (GetCapture() == this)
        ReleaseCapture();
    // Comes last, so that the click handler runs with the press finished and the capture free.
    if (wasPushed)
        NotifyClicked();
}

void CTrackingButton::OnLButtonDblClk(UINT, POINT)
{
    // The second press of a double click is swallowed, so it never clicks twice.
    if (m_dwStyle & TBS_DBLCLK_EDIT) {
        // m_bMouseDown stays FALSE here, so the release that follows finds no press and sends no
        // click.
        SetCheck(!m_bEditMode);
        InvalidateAll();
    }
}

void CTrackingButton::OnKeyDown(UINT key, UINT, UINT)
{
    // A held key repeats this message, but SetState ignores a state that is already set.
    if (key == VK_SPACE && IsWindowEnabled())
        SetState(TRUE);
}

void CTrackingButton::OnKeyUp(UINT key, UINT, UINT)
{
    // The pushed state shows that the press is still under way; if it has been cancelled, the key
    // sends nothing.
    if (key == VK_SPACE && m_bPushed) {
        SetState(FALSE);
        NotifyClicked();
    }
}

void CTrackingButton::OnCaptureChanged(platform::Window* window)
{
    // Another window has taken the capture: the press is dropped without a click.
    if (window != this && m_bMouseDown) {
        m_bMouseDown = FALSE;
        SetState(FALSE);
    }
}

BOOL CTrackingButton::OnSetCursor(platform::Window* window, UINT hitTest, UINT message)
{
    // The tracker chooses the cursor first in edit mode; otherwise, or if it declines, the window
    // does.
    if (m_bEditMode && CTrackedObject::OnSetCursor(window, hitTest, message))
        return TRUE;
    return platform::Window::OnSetCursor(window, hitTest, message);
}

LRESULT CTrackingButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        // Returning 0 here skips the default handling, which would destroy the window; just the
        // faces are dropped.
        OnClose();
        return 0;
    }
    return platform::Window::WindowProc(message, wParam, lParam);
}

// ---- painting

LOGFONT CTrackingButton::DrawingFont()
{
    // Until a font has been set, this writes the default back at each drawing, so a height from
    // ScaleFont lasts only after SetButtonFont or SetLogFont.
    if (m_font.lfHeight == 0 || !m_bFontSet)
        m_font.SetLogFont(DefaultButtonLogFont("Arial"));
    return m_font.GetLogFont();
}

void CTrackingButton::OnPaint(platform::Canvas& canvas)
{
    // Goes first, so that DrawItem reads the new client rectangle.
    if (m_dwStyle & TBS_AUTOSIZE)
        AutoSize(canvas);
    DrawItem(canvas);
}

void CTrackingButton::AutoSize(platform::Canvas& canvas)
{
    RECT w = GetWindowRectInParent();
    // Measured in the drawing font, so that caption, face and window all count in pixels.
    const int depth = canvas.SaveState();
    canvas.SelectFont(DrawingFont());
    SIZE e = canvas.GetTextExtent(GetWindowText());
    canvas.RestoreState(depth);
    const SIZE s = m_sizeImage;
    if (m_dwStyle & (TBS_BITMAP_FACE | TBS_PICTURE_FACES)) {
        // With a caption of 50 x 13 and a face of 32 x 32, face left needs 82 x 32 and face above
        // needs 50 x 45.
        if (m_dwStyle & TBS_FACE_LEFT) {
            e.cx += s.cx;
            e.cy = std::max(s.cy, e.cy);
        }
        if (m_dwStyle & TBS_FACE_ABOVE) {
            e.cx = std::max(s.cx, e.cx);
            e.cy += s.cy;
        }
        if (m_dwStyle & TBS_FACE_TOPLEFT)
            e = s;
    }
    const int width = w.right - w.left;
    const int height = w.bottom - w.top;
    int dx = 0;
    int dy = 0;
    if (m_dwStyle & TBS_FACE_TOPLEFT) {
        const int margin = (m_dwStyle & TBS_NO_BORDER) ? 0 : 1;
        // Positive means too large, negative too small, so this case both shrinks and grows. A
        // width of 100 with a face of 60 and margin 1 gives 39.
        dx = width - margin - e.cx;
        dy = height - margin - e.cy;
    } else if (m_dwStyle & (TBS_FACE_LEFT | TBS_FACE_ABOVE)) {
        // Capped at zero, so these layouts grow the button but do not shrink it. A width of 70
        // that needs 82 gives -17.
        dx = std::min(0, width - 5 - static_cast<int>(e.cx));
        dy = std::min(0, height - 5 - static_cast<int>(e.cy));
    } else {
        return;
    }
    if (dx == 0 && dy == 0)
        return;
    // Half goes to each side, which keeps the centre: 39 takes 19 from each side, and a width of
    // 100 becomes 62.
    w = RECT{w.left + dx / 2, w.top + dy / 2, w.right - dx / 2, w.bottom - dy / 2};
    // FALSE, since the button is being painted already.
    MoveToRect(w, FALSE);
}

void CTrackingButton::DrawRadioGlyph(platform::Canvas& canvas, const RECT& item, int& glyphLeft, int& glyphWidth)
{
    const int itemHeight = item.bottom - item.top;
    glyphLeft = 2;
    // With a height of 20 and a cell of 12 this is 10 - 0 - 2 = 8.
    int glyphTop = itemHeight / 2 - (m_nGlyphCell - 12) / 2 - 2;
    glyphTop = std::max(glyphTop, 0);
    glyphWidth = std::min(12, static_cast<int>(item.right - item.left));
    const int glyphHeight = std::min(12, itemHeight);
    ButtonBitmap mask;
    ButtonBitmap glyph;
    const bool haveMask = ReadResourceBitmap(kRadioGlyphMask, mask, 0, 0, FALSE);
    const bool haveGlyph = ReadResourceBitmap(
        (m_dwStyle & TBS_RADIO_SELECTED) ? kRadioGlyphSelected : kRadioGlyphUnselected, glyph, 0, 0, FALSE);
    const int mode = canvas.SetBkMode(TRANSPARENT);
    if (haveMask) {
        // The two steps together keep the background where the mask is black and clear it to black
        // where the mask is white: inverting first and then taking NOT (mask OR inverted) gives
        // NOT mask AND background.
        DrawPackedDib(canvas, mask, glyphLeft, glyphTop, glyphWidth, glyphHeight, DSTINVERT);
        DrawPackedDib(canvas, mask, glyphLeft, glyphTop, glyphWidth, glyphHeight, NOTSRCERASE);
    }
    if (haveGlyph)
        DrawPackedDib(canvas, glyph, glyphLeft, glyphTop, glyphWidth, glyphHeight, SRCPAINT);
    canvas.SetBkMode(mode);
}

void CTrackingButton::DrawFaces(platform::Canvas& canvas, POINT center, SIZE half, const RECT& full,
                                const RECT& item, BOOL pushed, BOOL disabled)
{
    CImage* picture = disabled ? m_pFaceDisabled.get() : m_pFace.get();
    const ButtonBitmap& bitmap = disabled ? m_bmpFaceDisabled : m_bmpFace;
    const bool hasFace = (picture && (m_dwStyle & TBS_PICTURE_FACES)) ||
                         (!bitmap.IsEmpty() && (m_dwStyle & TBS_BITMAP_FACE)) ||
                         (m_pMediaFace && (m_dwStyle & TBS_MEDIA_FACE));
    if (!hasFace)
        return;
    const SIZE s = m_sizeImage;
    // By default the face's corner lies where a centred caption would begin. Face left adds half
    // the face width, so that face and caption are centred together: centre 50, 20 with half
    // caption 20, 6 and a 16 x 16 face gives 22, 12.
    POINT offset{half.cx, half.cy};
    if (m_dwStyle & TBS_FACE_LEFT) {
        offset.x = half.cx + s.cx / 2;
        offset.y = s.cy / 2;
    }
    // With the same numbers, face above gives 50 - 8 = 42 across and 20 - 14 = 6 down.
    if (m_dwStyle & TBS_FACE_ABOVE) {
        offset.x = s.cx / 2;
        offset.y = offset.y + s.cy / 2;
    }
    POINT p{center.x - offset.x, center.y - offset.y};
    if (m_dwStyle & TBS_FACE_TOPLEFT)
        p = (m_dwStyle & TBS_NO_BORDER) ? POINT{full.left, full.top} : POINT{item.left, item.top};
    // The face moves by two pixels with the press.
    if (pushed) {
        p.x += 2;
        p.y += 2;
    }
    RECT place{p.x, p.y, p.x + s.cx, p.y + s.cy};
    if (!(m_dwStyle & TBS_NO_BORDER))
        place = RECT{place.left + 4, place.top + 4, place.right - 8, place.bottom - 8};
    if (m_dwStyle & TBS_BITMAP_FACE) {
        const SIZE size = bitmap.GetSize();
        const int width = std::min(s.cx, size.cx);
        const int height = std::min(s.cy, size.cy);
        if (disabled && !(m_dwStyle & TBS_DISABLED_BITMAP_PLAIN))
            DrawDisabledBitmap(canvas, p.x, p.y, width, height, bitmap);
        else {
            const int depth = canvas.SaveState();
            // The bitmap is drawn at its own size, and the clip cuts off what exceeds m_sizeImage.
            canvas.IntersectClipRect(RECT{p.x, p.y, p.x + width, p.y + height});
            DrawPackedDib(canvas, bitmap, p.x, p.y, size.cx, size.cy, SRCCOPY);
            canvas.RestoreState(depth);
        }
    }
    if ((m_dwStyle & TBS_PICTURE_FACES) && m_pFace && m_pFace->HasPicture() && m_pFace->IsWindow()) {
        // Moved only when the place differs, since a move with repaint at each painting would keep
        // asking for more painting.
        if (m_pFace->GetWindowRectInParent() != place)
            m_pFace->platform::Window::MoveWindow(place, TRUE);
    }
    if ((m_dwStyle & TBS_MEDIA_FACE) && m_pMediaFace && m_pMediaFace->IsWindow()) {
        if (m_pMediaFace->GetWindowRectInParent() != place)
            m_pMediaFace->platform::Window::MoveWindow(place, TRUE);
        if (disabled)
            m_pMediaFace->Stop();
        else
            m_pMediaFace->Play();
    }
}

void CTrackingButton::DrawCaption(platform::Canvas& canvas, const std::string& caption, BOOL disabled)
{
    RECT r = GetClientRect();
    // An empty client area is widened to one pixel, so that the drawing rectangle is not empty.
    if (r.right <= r.left) {
        r.left = 0;
        r.right = 1;
    }
    if (r.bottom <= r.top) {
        r.top = 0;
        r.bottom = 1;
    }
    SIZE e = canvas.GetTextExtent(caption);
    const std::string text = ReplaceLineBreakMarks(caption);
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    // The extent above measures the caption as one line, so several lines need one line's height
    // and the widest line's width.
    if (lines > 1) {
        e.cy = canvas.GetTextExtent(std::string_view("Ag")).cy;
        int widest = 0;
        for (const std::string& line : SplitText(text, '\n'))
            widest = std::max(widest, static_cast<int>(canvas.GetTextExtent(line).cx));
        if (widest > 0)
            e.cx = widest;
    }
    const int height = r.bottom - r.top;
    if (lines * e.cy < height) {
        // A height of 40 with two lines of 13 gives 20 - 13 = 7, less one is 6.
        int inset = height / 2 - (lines * static_cast<int>(e.cy)) / 2;
        if (inset > 0)
            --inset;
        r.top += inset;
    }
    const int width = r.right - r.left;
    if (m_dwStyle & TBS_RADIO_GLYPH) {
        // Leaves room for the glyph, which starts at 2 and is at most 12 wide.
        r.left += 20;
    } else if (e.cx < width) {
        // A width of 100 with text of 50 gives 25, less one is 24, so the text runs between 24 and
        // 76.
        int inset = width / 2 - static_cast<int>(e.cx) / 2;
        if (inset > 0)
            --inset;
        r.left += inset;
        r.right -= inset;
    }
    if (disabled) {
        // White one pixel down and right, then grey in place, gives the caption the engraved look.
        // The white copy has to be drawn first.
        canvas.SetTextColor(RGB(255, 255, 255));
        RECT shifted{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        canvas.DrawText(text, &shifted, 0);
        canvas.SetTextColor(RGB(0x80, 0x80, 0x80));
    }
    canvas.DrawText(text, &r, 0);
}

void CTrackingButton::DrawItem(platform::Canvas& canvas)
{
    const int depth = canvas.SaveState();
    canvas.SetBkMode(TRANSPARENT);
    canvas.SetTextColor(m_font.m_crColor);
    canvas.SelectFont(DrawingFont());

    // item is the area inside the frame, full the area with the frame; they part where the frame
    // is drawn.
    RECT item = GetClientRect();
    RECT full = item;
    const BOOL radio = (m_dwStyle & TBS_RADIO_GLYPH) ? TRUE : FALSE;
    int glyphLeft = 0;
    int glyphWidth = 0;
    if (radio) {
        DrawRadioGlyph(canvas, item, glyphLeft, glyphWidth);
        // The glyph takes the left side; at least one pixel is left over in a narrow button.
        item.left = std::min(item.left + glyphWidth, item.right - 1);
        full.left = std::min(full.left + glyphWidth, full.right - 1);
    }

    const BOOL pushed = (GetState() & BST_PUSHED) ? TRUE : FALSE;
    const BOOL disabled = IsWindowEnabled() ? FALSE : TRUE;
    const std::string caption = GetWindowText();

    if (!radio) {
        item = RECT{item.left + 2, item.top + 2, item.right - 2, item.bottom - 2};
        // The tests below overwrite each other, so flat wins over inverted, and inverted over the
        // plain frame.
        UINT frameState = 0;
        if (m_dwStyle & TBS_FRAME)
            frameState = pushed ? kFramePushed : 0;
        if (m_dwStyle & TBS_FRAME_INVERTED)
            frameState = pushed ? kFrameFlat : kFramePushed;
        if (m_dwStyle & TBS_FRAME_FLAT)
            frameState = pushed ? (kFrameFlat | kFramePushed) : kFrameFlat;
        // The black line takes the outermost pixel, so both areas shrink by one before the frame
        // and the filling.
        if (m_dwStyle & TBS_FRAME_BLACK) {
            canvas.FrameRect(full, platform::Brush::Solid(RGB(0, 0, 0)));
            full = RECT{full.left + 1, full.top + 1, full.right - 1, full.bottom - 1};
            item = RECT{item.left + 1, item.top + 1, item.right - 1, item.bottom - 1};
        }
        if (!(m_dwStyle & TBS_NO_BORDER))
            DrawButtonFrame(canvas, full, frameState);
        const COLORREF fill = disabled ? m_crFaceDisabled : m_crFace;
        canvas.FillSolidRect((m_dwStyle & TBS_NO_BORDER) ? full : item, fill);
    }

    const POINT center{(full.left + full.right) / 2, (full.top + full.bottom) / 2};
    const SIZE extent = canvas.GetTextExtent(caption);
    SIZE half{extent.cx / 2, extent.cy / 2};
    if (radio)
        half.cx = center.x - (glyphLeft + glyphWidth + 7);
    DrawFaces(canvas, center, half, full, item, pushed, disabled);

    // Picture faces are child windows over the button, and no caption is drawn with them.
    if (!(m_dwStyle & TBS_PICTURE_FACES))
        DrawCaption(canvas, caption, disabled);

    if (IsWindow() && platform::Window::GetFocus() == this && !m_bEditMode && !radio)
        canvas.DrawFocusRect(RECT{item.left + 2, item.top + 2, item.right - 2, item.bottom - 2});

    if (m_bEditMode) {
        // Shrunk by one pixel for the drawing and put back at once, so the stored rectangle does
        // not creep.
        m_tracker.InflateRect(-1, -1);
        m_tracker.Draw(canvas);
        m_tracker.InflateRect(1, 1);
        // Without a border the face window can cover the whole button and hide the tracker, so the
        // frame is shown on the faces as well.
        if (m_dwStyle & TBS_NO_BORDER)
            SetFaceTrackerFrame(TRUE, static_cast<int>(m_tracker.m_nStyle));
    }
    canvas.RestoreState(depth);
}
