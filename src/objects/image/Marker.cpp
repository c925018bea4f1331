/*
 * Keeps the text markers laid over a picture: their record, their windows, their storage in the
 * image chunk, their painting and their HTML. A CMarker starts from the "Markers" settings and
 * passes through ExchangeChunk when WriteMarkers or ReadMarkers stores or loads a list.
 * CMarkerArray holds the records beside the windows it owns, and each CTextMarkerWindow works on a
 * copy of its record. Painting runs from OnPaint through ScaledFont to PaintMarker, which calls
 * DrawMarkerBitmap for arrows and digits. WriteMarkersHtml builds the same looks from the records
 * alone, without a canvas.
 */
#include "objects/image/Marker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>

#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "platform/Dib.h"
#include "platform/Resources.h"
#include "storage/DataChunk.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "platform/File.h"
#include "storage/ProfileSetting.h"
#include "storage/TextLine.h"

namespace {

constexpr DWORD kStaticNotify = 0x0100; // SS_NOTIFY
// The text layout of a marker: centred, broken at words, tabs expanded, no prefix characters.
constexpr UINT kMarkerTextFormat = 0x851;
constexpr int kBitmapSize = 32;
constexpr int kTextMargin = 5;

// The defaults of the "Markers" settings.
constexpr int kDefaultHasBorder = 0;
constexpr COLORREF kDefaultBackground = 0xC0C0C0;
// Negative, as LOGFONT has it: the height of the characters and not of the line cell.
constexpr int kDefaultHeight = -20;
constexpr int kDefaultWeight = 400;
constexpr int kDefaultItalic = 0;
constexpr const char* kDefaultFace = "Arial";

// Marker letters larger than this cover any picture; a damaged course may store any height.
constexpr LONG kMaxFontPixels = 2048;

} // namespace

// Numbers 1 to 8 are arrows and 9 upward are digits from "0", so 5 gives "NE" and 10 gives "1".
// Anything else gives an empty string, which callers take as no bitmap. The codes are part of the
// resource names and the GIF names, so changing one breaks both.
std::string MarkerBitmapCode(int bitmap)
{
    static const char* const kArrows[8] = {"N", "S", "E", "W", "NE", "SE", "SW", "NW"};
    if (bitmap >= 1 && bitmap <= 8)
        return kArrows[bitmap - 1];
    if (bitmap >= 9 && bitmap <= kMarkerBitmapCount)
        return std::string(1, static_cast<char>('0' + bitmap - 9));
    return {};
}

// ---------------------------------------------------------------- the record

CMarker::CMarker()
{
    // The settings are read for each record made. ReadMarkers makes one before loading each
    // marker, so numeric fields missing from a stored chunk fall back to these values.
    m_bBorder = GetProfileInt(kMarkerSettingsSection, "HasBorder", kDefaultHasBorder);
    m_crBackground = static_cast<COLORREF>(
        GetProfileInt(kMarkerSettingsSection, "BkgColor", static_cast<int>(kDefaultBackground)));
    LOGFONT font;
    font.lfHeight = GetProfileInt(kMarkerSettingsSection, "Height", kDefaultHeight);
    font.lfWeight = GetProfileInt(kMarkerSettingsSection, "Weight", kDefaultWeight);
    font.lfItalic = GetProfileInt(kMarkerSettingsSection, "Italic", kDefaultItalic) != 0 ? 1 : 0;
    font.lfCharSet = 1; // DEFAULT_CHARSET
    font.lfFaceName = GetProfileString(kMarkerSettingsSection, "DefaultFont", kDefaultFace);
    m_font.SetLogFont(font);
    m_font.SetFaceName(font.lfFaceName);
}

// Direction 1 writes the record into the chunk; any other value reads it back. A new field needs a
// line in both halves.
void CMarker::ExchangeChunk(int direction, CDataChunk& chunk)
{
    if (direction == 1) {
        chunk.SetName("MARKER");
        chunk.SetInt(MARKER_KEY_TRANSPARENT, m_bTransparent);
        chunk.SetInt(MARKER_KEY_BLINK, m_bBlink);
        chunk.SetInt(MARKER_KEY_BORDER, m_bBorder);
        chunk.SetInt(MARKER_KEY_BACKGROUND, static_cast<int>(m_crBackground));
        chunk.SetInt(MARKER_KEY_TEXT_COLOR, static_cast<int>(m_crText));
        chunk.SetInt(MARKER_KEY_DIRECTION, m_nDirection);
        chunk.SetInt(MARKER_KEY_SHAPE, m_nShape);
        chunk.SetInt(MARKER_KEY_POINT_SIZE, m_nPointSize);
        chunk.SetString(MARKER_KEY_TEXT, m_strText);
        chunk.SetInt(MARKER_KEY_BITMAP, m_nBitmap);
        chunk.SetDouble(MARKER_KEY_FONT_SCALE, m_dFontScale);
        chunk.SetString(MARKER_KEY_FONT, m_font.ToString());
        chunk.SetInt(MARKER_KEY_LEFT, m_rect.left);
        chunk.SetInt(MARKER_KEY_TOP, m_rect.top);
        chunk.SetInt(MARKER_KEY_RIGHT, m_rect.right);
        chunk.SetInt(MARKER_KEY_BOTTOM, m_rect.bottom);
        return;
    }
    // A missing key leaves the field as it was, so chunks stored without it still load.
    auto readInt = [&chunk](int key, int& field) {
        int value = 0;
        if (chunk.GetInt(key, value))
            field = value;
    };
    auto readColour = [&chunk](int key, COLORREF& field) {
        int value = 0;
        if (chunk.GetInt(key, value))
            field = static_cast<COLORREF>(value);
    };
    readInt(MARKER_KEY_TRANSPARENT, m_bTransparent);
    readInt(MARKER_KEY_BLINK, m_bBlink);
    readInt(MARKER_KEY_BORDER, m_bBorder);
    readColour(MARKER_KEY_BACKGROUND, m_crBackground);
    readColour(MARKER_KEY_TEXT_COLOR, m_crText);
    readInt(MARKER_KEY_DIRECTION, m_nDirection);
    readInt(MARKER_KEY_SHAPE, m_nShape);
    readInt(MARKER_KEY_POINT_SIZE, m_nPointSize);
    readInt(MARKER_KEY_BITMAP, m_nBitmap);
    // A scale that is infinite or not a number becomes 0, which ScaledFont takes as "do not
    // scale".
    double scale = 0;
    if (chunk.GetDouble(MARKER_KEY_FONT_SCALE, scale))
        m_dFontScale = std::isfinite(scale) ? scale : 0.0;
    // Unlike the numbers, text and font are replaced by whatever GetString returns, without asking
    // whether the key exists.
    m_strText = chunk.GetString(MARKER_KEY_TEXT);
    m_font.FromString(chunk.GetString(MARKER_KEY_FONT));
    // Both signs are limited, since a height may be given either way: -5000 becomes -2048.
    m_font.lfHeight = std::clamp(m_font.lfHeight, -kMaxFontPixels, kMaxFontPixels);
    int value = 0;
    if (chunk.GetInt(MARKER_KEY_LEFT, value))
        m_rect.left = value;
    if (chunk.GetInt(MARKER_KEY_TOP, value))
        m_rect.top = value;
    if (chunk.GetInt(MARKER_KEY_RIGHT, value))
        m_rect.right = value;
    if (chunk.GetInt(MARKER_KEY_BOTTOM, value))
        m_rect.bottom = value;
}

// ---------------------------------------------------------------- the array

CMarkerArray::~CMarkerArray()
{
    RemoveAll();
}

// The two vectors run in step: index i in one belongs to index i in the other. The array owns the
// window and the record only borrows its address, which must be taken before the move empties the
// pointer. A null window is allowed; the Show and Hide calls pass over it.
int CMarkerArray::Add(const CMarker& marker, std::unique_ptr<CTextMarkerWindow> window)
{
    m_markers.push_back(marker);
    m_markers.back().m_pWindow = window.get();
    m_windows.push_back(std::move(window));
    return GetSize() - 1;
}

// An index out of range changes nothing, and the window handed in is destroyed with the parameter.
// Otherwise the record points to the new window before the old one is destroyed by the last
// assignment.
void CMarkerArray::SetAt(int index, const CMarker& marker, std::unique_ptr<CTextMarkerWindow> window)
{
    if (index < 0 || index >= GetSize())
        return;
    const size_t i = static_cast<size_t>(index);
    m_markers[i] = marker;
    m_markers[i].m_pWindow = window.get();
    m_windows[i] = std::move(window);
}

void CMarkerArray::RemoveAt(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    const auto i = static_cast<std::ptrdiff_t>(index);
    m_markers.erase(m_markers.begin() + i);
    // The window is taken out first and destroyed last, when both vectors are already shortened.
    // Whatever runs while it closes then finds lists of equal length without the dying entry.
    std::unique_ptr<CTextMarkerWindow> window = std::move(m_windows[static_cast<size_t>(index)]);
    m_windows.erase(m_windows.begin() + i);
    window.reset();
}

void CMarkerArray::RemoveAll()
{
    // Going from the end means no remaining record has to move.
    while (!m_markers.empty())
        RemoveAt(GetSize() - 1);
}

// Also brings back markers put away by HideBlinking; the blink flag is not looked at here.
void CMarkerArray::ShowAll()
{
    for (CMarker& marker : m_markers)
        if (marker.m_pWindow && marker.m_pWindow->IsWindow())
            marker.m_pWindow->ShowWindow(SW_SHOW);
}

void CMarkerArray::HideBlinking()
{
    for (CMarker& marker : m_markers)
        if (marker.m_bBlink && marker.m_pWindow && marker.m_pWindow->IsWindow())
            marker.m_pWindow->ShowWindow(SW_HIDE);
}

void CMarkerArray::HideAll()
{
    for (CMarker& marker : m_markers)
        if (marker.m_pWindow && marker.m_pWindow->IsWindow())
            marker.m_pWindow->ShowWindow(SW_HIDE);
}

// ---------------------------------------------------------------- the image chunk's list

namespace {

// Removes the sub-chunks from 19200 + first upward until one is missing. The walk ends at the
// top of the id range, so a damaged chunk cannot run it off the integers.
void RemoveMarkersFrom(CDataChunk& chunk, int64_t first)
{
    // A 64-bit counter lets the loop step past the largest 32-bit id and stop there instead of
    // overflowing. A negative start counts as 0, so ids below the marker range are never touched.
    for (int64_t id = MARKER_KEY_FIRST + std::max<int64_t>(first, 0); id <= std::numeric_limits<int32_t>::max(); ++id)
        if (!chunk.RemoveVariable(static_cast<int32_t>(id)))
            break;
}

} // namespace

void WriteMarkers(const CMarkerArray& markers, CDataChunk& chunk)
{
    // What is stored is the last index and not the number: three markers store 2, an empty list
    // stores -1. ReadMarkers relies on this.
    chunk.SetInt(MARKER_KEY_COUNT, markers.GetSize() - 1);
    // Every marker is written, whether its window exists or not: a list saved while its windows
    // were gone would otherwise lose its markers.
    for (int i = 0; i < markers.GetSize(); ++i) {
        CDataChunk sub;
        // A copy, because ExchangeChunk also loads and so cannot be called on a const record.
        CMarker marker = markers[i];
        marker.ExchangeChunk(1, sub);
        chunk.SetDataChunk(MARKER_KEY_FIRST + i, &sub);
    }
    // Clears what a longer list left behind: after five markers shrink to three, the sub-chunks at
    // offsets 3 and 4 go.
    RemoveMarkersFrom(chunk, markers.GetSize());
}

std::vector<CMarker> ReadMarkers(CDataChunk& chunk)
{
    std::vector<CMarker> records;
    int last = -1;
    // Without a count there is no marker list, and the chunk is left untouched.
    if (!chunk.GetInt(MARKER_KEY_COUNT, last))
        return records;
    if (last >= 0) {
        // Only the sub-chunks the chunk holds are visited: a damaged count cannot make the walk
        // run through billions of absent ids.
        const int64_t top = static_cast<int64_t>(MARKER_KEY_FIRST) + last;
        std::vector<int64_t> present;
        if (std::optional<std::vector<uint32_t>> ids = chunk.GetVariableIds()) {
            for (uint32_t raw : *ids) {
                // An id with its top bit set turns negative here and falls out through the range
                // test below.
                const int64_t id = static_cast<int32_t>(raw);
                if (id >= MARKER_KEY_FIRST && id <= top)
                    present.push_back(id);
            }
        }
        // Sorting restores the order in which the markers were saved, whatever order the chunk
        // lists its ids in. Dropping duplicates keeps a marker from loading twice.
        std::sort(present.begin(), present.end());
        present.erase(std::unique(present.begin(), present.end()), present.end());
        for (int64_t id : present) {
            std::unique_ptr<CDataChunk> sub = chunk.GetDataChunk(static_cast<int32_t>(id));
            // An id that yields no sub-chunk is passed over, so later markers move up and a
            // record's index need not match its id.
            if (!sub)
                continue;
            CMarker marker;
            marker.ExchangeChunk(0, *sub);
            records.push_back(marker);
        }
    }
    // Loading also trims the chunk: sub-chunks beyond the stored last index are removed. With -1
    // the removal starts at offset 0.
    RemoveMarkersFrom(chunk, static_cast<int64_t>(last) + 1);
    return records;
}

// ---------------------------------------------------------------- the window

CTextMarkerWindow::CTextMarkerWindow(const CMarker& marker, CMarkerArray* owner) : m_marker(marker), m_pOwner(owner)
{
    // The copied record may still name another window, so it is pointed at this one.
    m_marker.m_pWindow = this;
}

CTextMarkerWindow::~CTextMarkerWindow()
{
    DestroyWindow();
}

BOOL CTextMarkerWindow::Create(const std::string& text, DWORD style, const RECT& rect, platform::Window* parent,
                               UINT id)
{
    // The styles are fixed at creation; only a border value of exactly 1 counts, as in PaintMarker
    // and the HTML.
    style |= WS_CHILD | WS_VISIBLE | kStaticNotify;
    if (m_marker.m_bBorder == 1)
        style |= WS_BORDER;
    // Kept in the record because ScaledFont takes the window's height from there. Both MoveWindow
    // forms keep it up to date, the second by going through the first, so moving the base window
    // directly would leave the letters at their old size.
    m_marker.m_rcWindow = rect;
    return platform::Window::Create(parent, rect, style, id, 0, "STATIC", text);
}

void CTextMarkerWindow::MoveWindow(const RECT& rect, BOOL repaint)
{
    m_marker.m_rcWindow = rect;
    platform::Window::MoveWindow(rect, repaint);
}

void CTextMarkerWindow::MoveWindow(int x, int y, int cx, int cy, BOOL repaint)
{
    MoveWindow(RECT{x, y, x + cx, y + cy}, repaint);
}

// The font follows the marker's size on screen against its size in the picture. With a picture
// height of 50, a window height of 100 and a scale of 20, the result is 100 / 50 * 20 = 40, stored
// as -40. The stored font itself is not changed.
LOGFONT CTextMarkerWindow::ScaledFont() const
{
    LOGFONT font = m_marker.m_font.GetLogFont();
    const int pictureHeight = m_marker.m_rect.bottom - m_marker.m_rect.top;
    // A marker of no height in the picture has nothing to scale by; it keeps its font.
    if (m_marker.m_dFontScale != 0 && pictureHeight != 0) {
        const double windowHeight = m_marker.m_rcWindow.bottom - m_marker.m_rcWindow.top;
        // Letters of at least one pixel, so that a marker shrunk with its picture does not fall
        // back to the default height, and no larger than any picture.
        const double height = std::trunc(std::abs(windowHeight / pictureHeight * m_marker.m_dFontScale));
        // A result that is not a number keeps the stored height, as clamp cannot order it.
        if (!std::isnan(height))
            font.lfHeight = -static_cast<LONG>(std::clamp(height, 1.0, static_cast<double>(kMaxFontPixels)));
    }
    return font;
}

void CTextMarkerWindow::OnPaint(platform::Canvas& canvas)
{
    const RECT window = GetWindowRectInParent();
    // Painting has its origin at the window's own corner, so the position in the parent is taken
    // off.
    const RECT client{0, 0, window.right - window.left, window.bottom - window.top};
    CMarker shown = m_marker;
    // The text is taken from the window, so a change made to the window's text shows without
    // touching the record.
    shown.m_strText = GetWindowText();
    PaintMarker(canvas, shown, client, ScaledFont(), m_bShowTracker);
}

namespace {

// Opposite directions share one line, as no arrowhead is drawn. Vertical lines run down the left
// edge and horizontal ones along the top edge; an unknown direction draws nothing.
void DrawDirectionLine(platform::Canvas& canvas, const RECT& r, int direction)
{
    switch (direction) {
    case MARKER_UP:
    case MARKER_DOWN:
        canvas.MoveTo(r.left, r.top);
        canvas.LineTo(r.left, r.bottom);
        break;
    case MARKER_RIGHT:
    case MARKER_LEFT:
        canvas.MoveTo(r.left, r.top);
        canvas.LineTo(r.right, r.top);
        break;
    case MARKER_DOWN_RIGHT:
    case MARKER_UP_LEFT:
        canvas.MoveTo(r.left, r.top);
        canvas.LineTo(r.right, r.bottom);
        break;
    case MARKER_UP_RIGHT:
    case MARKER_DOWN_LEFT:
        canvas.MoveTo(r.right, r.top);
        canvas.LineTo(r.left, r.bottom);
        break;
    default:
        break;
    }
}

// Outlines without a fill are drawn as lines: the canvas's shapes leave out the pen of a shape
// whose brush is empty.
void OutlineRectangle(platform::Canvas& canvas, const RECT& r)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // Right and bottom are exclusive, so a rectangle from 0 to 10 is outlined on pixels 0 to 9.
    // The fifth point closes the figure.
    const POINT corners[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                              {r.left, r.bottom - 1}, {r.left, r.top}};
    canvas.Polyline(corners, 5);
}

void OutlineEllipse(platform::Canvas& canvas, const RECT& r)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // From the top centre round to itself.
    const double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
    const double rx = (r.right - r.left - 1) / 2.0, ry = (r.bottom - r.top - 1) / 2.0;
    // The number of segments grows with the size, roughly one for every one or two pixels of
    // outline: radii of 5 and 5 give 20. At least 8 keeps tiny ellipses round, and 4096 bounds the
    // points for huge ones. The loop runs to i == steps so that the curve ends where it began.
    const int steps = std::clamp(static_cast<int>(2 * (rx + ry)), 8, 4096);
    std::vector<POINT> points;
    for (int i = 0; i <= steps; ++i) {
        const double angle = 2 * 3.14159265358979323846 * i / steps;
        points.push_back(POINT{static_cast<LONG>(std::lround(cx + rx * std::sin(angle))),
                               static_cast<LONG>(std::lround(cy - ry * std::cos(angle)))});
    }
    canvas.Polyline(points.data(), static_cast<int>(points.size()));
}

} // namespace

// Layers go on in order, later ones covering earlier ones: shape, text, bitmap, border, tracker.
// SaveState and RestoreState enclose it all, so the caller's pens, font and colours come back
// unchanged; an early return between them would break that.
void PaintMarker(platform::Canvas& canvas, const CMarker& marker, const RECT& client, const LOGFONT& font,
                 BOOL showTracker)
{
    canvas.SaveState();
    canvas.SelectFont(font);
    canvas.SetTextColor(marker.m_crText);
    canvas.SetBkMode(TRANSPARENT);
    canvas.SelectPen(platform::Pen{PS_SOLID, 1, RGB(0, 0, 0)});

    if (marker.m_bTransparent) {
        canvas.SelectBrush(platform::Brush::Null());
        switch (marker.m_nShape) {
        case MARKER_SHAPE_LINE: DrawDirectionLine(canvas, client, marker.m_nDirection); break;
        case MARKER_SHAPE_RECTANGLE: OutlineRectangle(canvas, client); break;
        case MARKER_SHAPE_ELLIPSE: OutlineEllipse(canvas, client); break;
        // A transparent marker without a shape draws nothing here, whereas an opaque one fills its
        // whole rectangle below.
        default: break;
        }
    } else {
        const platform::Brush fill = platform::Brush::Solid(marker.m_crBackground);
        canvas.SelectBrush(fill);
        canvas.SetBkColor(marker.m_crBackground);
        switch (marker.m_nShape) {
        case MARKER_SHAPE_NONE: canvas.FillRect(client, fill); break;
        case MARKER_SHAPE_LINE: DrawDirectionLine(canvas, client, marker.m_nDirection); break;
        case MARKER_SHAPE_RECTANGLE:
            canvas.RoundRect(client.left, client.top, client.right, client.bottom, 15, 15);
            break;
        case MARKER_SHAPE_ELLIPSE: canvas.Ellipse(client.left, client.top, client.right, client.bottom); break;
        default: break;
        }
    }

    if (!marker.m_strText.empty()) {
        RECT text{client.left + kTextMargin, client.top, client.right - kTextMargin, client.bottom};
        // DT_CALCRECT alters the rectangle it is given, so a copy is measured and the original
        // keeps the full width for centring.
        RECT measure = text;
        const int height = canvas.DrawText(marker.m_strText, &measure, kMarkerTextFormat | DT_CALCRECT);
        // DrawText centres vertically only for a single line, so the top is worked out here: in a
        // client 100 high, text of 40 starts at 50 - 20 = 30. Text taller than the marker would
        // start above it; the max holds it at 0, so its first lines stay visible.
        text.top = std::max<LONG>(0, (client.top + client.bottom) / 2 - height / 2);
        canvas.DrawText(marker.m_strText, &text, kMarkerTextFormat);
    }

    if (marker.m_nBitmap >= 1 && marker.m_nBitmap <= kMarkerBitmapCount)
        DrawMarkerBitmap(canvas, marker.m_nBitmap, client);

    // A framed marker: its window's border, which this window layer leaves to the window.
    if (marker.m_bBorder == 1)
        canvas.FrameRect(client, platform::Brush::Solid(RGB(0, 0, 0)));
    if (showTracker) {
        canvas.SelectPen(platform::Pen{PS_DOT, 1, RGB(0, 0, 0)});
        // Drawn one pixel in, so that the dotted frame does not cover the border.
        OutlineRectangle(canvas, RECT{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1});
    }
    canvas.RestoreState();
}

// ---------------------------------------------------------------- bitmaps

namespace {

// A 32 x 32 resource bitmap as COLORREFs, top row first.
using MarkerPixels = std::array<COLORREF, kBitmapSize * kBitmapSize>;

// The resource holds a whole bitmap file, while the canvas wants a packed DIB, so the file header
// is stepped over. Data no longer than the two headers has no pixels and is refused. Drawing on a
// canvas lets it deal with depth, palette and row order, after which the pixels are read back
// plainly.
std::optional<MarkerPixels> DecodeResourceBitmap(const std::string& name)
{
    platform::ResourceData data;
    if (!platform::ResourceTable::Program().Find(platform::ResourceKey::Text(kMarkerBitmapResourceType),
                                                platform::ResourceKey::Text(name), data) ||
        !data.bytes || data.size <= platform::BITMAPFILEHEADER::kSize + platform::BITMAPINFOHEADER::kSize)
        return std::nullopt;
    const uint8_t* dib = data.bytes + platform::BITMAPFILEHEADER::kSize;
    const size_t size = data.size - platform::BITMAPFILEHEADER::kSize;
    platform::Canvas canvas(kBitmapSize, kBitmapSize);
    if (canvas.StretchPackedDib(0, 0, kBitmapSize, kBitmapSize, 0, 0, kBitmapSize, kBitmapSize, dib, size) <= 0)
        return std::nullopt;
    MarkerPixels pixels{};
    for (int y = 0; y < kBitmapSize; ++y)
        for (int x = 0; x < kBitmapSize; ++x)
            pixels[static_cast<size_t>(y * kBitmapSize + x)] = canvas.GetPixel(x, y);
    return pixels;
}

// Each resource is decoded once for the life of the program.
const MarkerPixels* CachedBitmap(const std::string& name)
{
    // Failures are stored as well, so a missing resource is looked up only once. Entries are never
    // removed and a std::map does not move its elements, so the returned pointer stays valid after
    // the lock is released.
    static std::mutex mutex;
    static std::map<std::string, std::optional<MarkerPixels>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, DecodeResourceBitmap(name)).first;
    return it->second ? &*it->second : nullptr;
}

} // namespace

// FALSE means there is no such bitmap or its resources could not be decoded. A rectangle without
// area is no failure and returns TRUE with nothing drawn.
BOOL DrawMarkerBitmap(platform::Canvas& canvas, int bitmap, const RECT& rect)
{
    const std::string code = MarkerBitmapCode(bitmap);
    if (code.empty())
        return FALSE;
    // Each bitmap is a pair of resources: number 5 has the code "NE", so its picture is "MNEM" and
    // its mask "MNEB".
    const MarkerPixels* picture = CachedBitmap("M" + code + "M");
    const MarkerPixels* mask = CachedBitmap("M" + code + "B");
    if (!picture || !mask)
        return FALSE;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return TRUE;
    const RECT clip = canvas.GetClipBox();
    // Only pixels inside the clip box are visited, so a marker far larger than the canvas costs no
    // more than its visible part.
    const RECT box = platform::IntersectRects(rect, clip);
    platform::Canvas::PixelBatch batch(canvas);
    for (int y = box.top; y < box.bottom; ++y) {
        // Picks the nearest source row: in a marker 64 high, offset 63 gives 63 * 32 / 64 = 31,
        // the last one. The offset counts from rect and not from the clipped box, or a partly
        // hidden bitmap would shift. The product is 64-bit so that a large rectangle cannot
        // overflow it.
        const int sy = static_cast<int>(static_cast<int64_t>(y - rect.top) * kBitmapSize / height);
        for (int x = box.left; x < box.right; ++x) {
            const int sx = static_cast<int>(static_cast<int64_t>(x - rect.left) * kBitmapSize / width);
            const size_t i = static_cast<size_t>(sy * kBitmapSize + sx);
            // DSTINVERT, then NOTSRCERASE with the mask (~(mask | ~dst) = dst & ~mask), then
            // SRCPAINT with the picture: the picture where the mask is white, the page elsewhere.
            // Where the mask is wholly black or white, the page's pixel need not be read.
            const COLORREF maskBits = (*mask)[i] & 0xFFFFFF, pictureBits = (*picture)[i] & 0xFFFFFF;
            // A black mask keeps the page and a black picture adds nothing, so the pixel would not
            // change.
            if (maskBits == 0 && pictureBits == 0)
                continue;
            COLORREF kept = 0;
            if (maskBits != 0xFFFFFF) {
                const COLORREF destination = canvas.GetPixelAt(x, y);
                // A pixel that cannot be read has nothing to combine with and is left alone.
                if (destination == platform::CLR_INVALID)
                    continue;
                kept = destination & ~maskBits & 0xFFFFFF;
            }
            canvas.SetPixel(x, y, kept | pictureBits);
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------- HTML

namespace {

// A COLORREF keeps red in its lowest byte, so printing it whole would swap red and blue: 0x0000FF
// must come out as #FF0000.
std::string HtmlColour(COLORREF colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

void Line(CFile* file, const std::string& text)
{
    CTextLine line;
    line.SetText(text);
    line.WriteLine(file);
}

} // namespace

// Each marker becomes one absolutely placed DIV, holding in turn a layer, an image for a line or
// ellipse, the bitmap's image and a table with the text. No file means no output.
void WriteMarkersHtml(CFile* file, const CMarkerArray& markers, const std::string& imageName, int zIndex)
{
    if (!file)
        return;
    for (int i = 0; i < markers.GetSize(); ++i) {
        const CMarker& m = markers[i];
        // The place comes from the window rectangle and not from m_rect, the marker's place in the
        // picture.
        const RECT r = m.m_rcWindow;
        const int width = r.right - r.left, height = r.bottom - r.top;
        // The index keeps the names of one image's markers apart. The name is escaped because the
        // image name in it lands inside a quoted attribute.
        const std::string name = EscapeHtmlText("MRK1" + imageName + std::to_string(i));
        const std::string colour = HtmlColour(m.m_crBackground);
        char buffer[512];

        std::string style;
        // Lines and ellipses come as images that do not fill their box, so a background would show
        // as a coloured block around them.
        if (!m.m_bTransparent && m.m_nShape != MARKER_SHAPE_ELLIPSE && m.m_nShape != MARKER_SHAPE_LINE)
            style = ";background:" + colour;
        if (m.m_bBorder == 1)
            style += ";border-width:1px;border-style:solid;border-color:#000000";
        // Built with FormatText and not in the fixed buffer, because the image name may be of any
        // length; the texts put in the buffer are short.
        Line(file, FormatText("<DIV ID='%s' STYLE='position:absolute;left:%ld;top:%ld;width:%d;height:%d;z-index:%d%s'>",
                              name.c_str(), static_cast<long>(r.left), static_cast<long>(r.top), width, height, zIndex,
                              style.c_str()));
        const std::string layerColour = m.m_bTransparent ? std::string() : "bgcolor=" + colour + " ";
        std::snprintf(buffer, sizeof buffer, "<LAYER %s PAGEX=0 PAGEY=0 CLIP='%u,%u,%u,%u'></LAYER>",
                      layerColour.c_str(), static_cast<unsigned>(r.left), static_cast<unsigned>(r.top),
                      static_cast<unsigned>(r.right), static_cast<unsigned>(r.bottom));
        Line(file, buffer);

        if (m.m_nShape == MARKER_SHAPE_LINE) {
            // "/" is the forward line; every other direction uses the backward one.
            const bool forward = m.m_nDirection == MARKER_UP_RIGHT || m.m_nDirection == MARKER_DOWN_LEFT;
            std::snprintf(buffer, sizeof buffer, "<IMG SRC='%s' WIDTH=%d HEIGHT=%d>",
                          forward ? "linefwd.gif" : "lineback.gif", width, height);
            Line(file, buffer);
        } else if (m.m_nShape == MARKER_SHAPE_ELLIPSE) {
            std::string picture = "crhollow.gif";
            if (!m.m_bTransparent) {
                // The file name carries the fill colour in lower case, red first: the default grey
                // asks for "crc0c0c0.gif".
                std::snprintf(buffer, sizeof buffer, "cr%02x%02x%02x.gif", GetRValue(m.m_crBackground),
                              GetGValue(m.m_crBackground), GetBValue(m.m_crBackground));
                picture = buffer;
            }
            std::snprintf(buffer, sizeof buffer, "<IMG SRC='%s' WIDTH=%d HEIGHT=%d>", picture.c_str(), width, height);
            Line(file, buffer);
        }
        const std::string code = MarkerBitmapCode(m.m_nBitmap);
        if (!code.empty()) {
            std::snprintf(buffer, sizeof buffer, "<IMG SRC='M%s.gif' WIDTH=%d HEIGHT=%d>", code.c_str(), width,
                          height);
            Line(file, buffer);
        }
        if (!m.m_strText.empty()) {
            const std::string background = m.m_bTransparent ? std::string() : "bgcolor=" + colour + " ";
            std::snprintf(buffer, sizeof buffer, "<TABLE WIDTH=%u HEIGHT=%u %s>", static_cast<unsigned>(width),
                          static_cast<unsigned>(height), background.c_str());
            Line(file, buffer);
            Line(file, "  <TR VALIGN=MIDDLE>");
            Line(file, "      <TD ALIGN=CENTER>");
            // The face name is escaped on a copy, since it goes into the tag's attribute and the
            // record must keep the plain name.
            CFontSpec font = m.m_font;
            font.lfFaceName = EscapeHtmlText(font.lfFaceName);
            Line(file, "      " + font.GetHtmlFontTag(TRUE));
            std::string text;
            if (m.m_font.lfWeight >= 700)
                text += "<B>";
            if (m.m_font.lfItalic)
                text += "<I>";
            if (m.m_font.lfUnderline)
                text += "<U>";
            // The marker's text is text on the page, never markup.
            text += EscapeHtmlText(m.m_strText);
            // The tags close in the reverse of the order they were opened, so they nest properly.
            // Weights from 700 upward count as bold.
            if (m.m_font.lfUnderline)
                text += "</U>";
            if (m.m_font.lfItalic)
                text += "</I>";
            if (m.m_font.lfWeight >= 700)
                text += "</B>";
            Line(file, "      " + text);
            Line(file, "      </FONT>");
            Line(file, "      </TD>");
            Line(file, "  </TR>");
            Line(file, "</TABLE>");
        }
        Line(file, "</DIV>");
    }
    // Written once after all the markers, and also when the list is empty.
    Line(file, "<LAYER PAGEX=0 PAGEY=0 CLIP='0,0,3000,3000'></LAYER>");
}
