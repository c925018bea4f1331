// platform::Canvas: the drawing surface of the page, in place of the Windows device context. It
// draws on a 32-bit image (cairo) with pango for text, in whole pixels and without smoothing of
// shapes, as the Windows design draws. Every drawing call takes logical coordinates: they pass
// through the world transform, the window-to-viewport mapping of the mapping mode and the
// playback transform of a metafile player to give device coordinates, which are relative to the
// canvas origin (a window's client origin while it paints). Without mapping (the default)
// logical and device coordinates are the same. Everything is clipped to the clip region.
//
// The current pen, brush and font, the text and background colours, the background mode, the
// mix (SetROP2), the mapping and the brush origin are state, as on a device context;
// SaveState/RestoreState keep and bring back all of it, origin and clip included. Shapes follow
// the Windows rules: rectangles and ellipses cover left..right-1 and top..bottom-1; lines leave
// out their last point.
//
// Texts are Windows-1252 bytes unless a function says UTF-8. A canvas can be a sequence of pages
// (StartPage/EndPage) for printing, either an image whose pages are counted or a PDF file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/GdiTypes.h"
#include "platform/Region.h"
#include "platform/WinTypes.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

struct LogicalPalette;

// A 32-bit picture to draw: rows top first, each pixel 0xAARRGGBB with its colour multiplied by
// its alpha (premultiplied), as cairo keeps pixels.
class PixelImage {
public:
    PixelImage() = default;
    PixelImage(int width, int height, uint32_t fill = 0xFF000000);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint32_t* Row(int y) { return m_pixels.data() + static_cast<size_t>(y) * m_width; }
    const uint32_t* Row(int y) const { return m_pixels.data() + static_cast<size_t>(y) * m_width; }
    uint32_t* Data() { return m_pixels.data(); }
    const uint32_t* Data() const { return m_pixels.data(); }
    // Sets one opaque pixel from a COLORREF.
    void SetPixel(int x, int y, COLORREF color);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
};

// What StretchDIBits expanded of a DIB, kept for the next draw of the same DIB: a window that
// draws its picture on every paint expands it once. A DIB at another address or of another size,
// or another part or sampling of it, is expanded anew; the owner resets the cache when the bytes
// of its DIB change in place.
class DibCache {
public:
    void Reset();

private:
    friend class Canvas;
    using Key = std::array<int64_t, 13>;
    Key m_key{};
    bool m_valid = false;
    PixelImage m_image;
};

// The fonts that one picture's playback may hand the font system. Past so many distinct ones
// (face, size, weight, slant, as the canvas draws them), a font takes the default face and the
// size and style of the nearest such font in height, preferring fonts of the default face, so
// that a picture naming thousands of faces or sizes costs what one of a few dozen does. The
// font system keeps the fonts of 256 sizes and styles at a time, some of them twice: a picture
// that cycled through more than that would have every text matched anew.
class FontBound {
public:
    static constexpr size_t kMostFonts = 64;
    void Bound(LOGFONT& font);
    size_t Fonts() const { return m_fonts.size(); }

private:
    struct Key {
        std::string face;
        LONG height = 0;
        LONG weight = 0;
        bool italic = false;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    std::unordered_set<Key, KeyHash> m_fonts;
};

class Canvas {
public:
    // The widest and highest image canvas cairo makes.
    static constexpr int kMaxSide = 32767;

    // An image canvas of the size, filled black as a new bitmap is. A size beyond kMaxSide (or
    // one there is no memory for) gives a canvas that is not valid, of no size, on which
    // nothing is drawn.
    Canvas(int width, int height);
    // A printing canvas writing one PDF page per EndPage; IsValid() tells whether it opened.
    static std::unique_ptr<Canvas> CreatePdf(const std::filesystem::path& file, int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool IsValid() const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Pixels of an image canvas: 0x00RRGGBB rows, Stride() bytes apart. Call Flush() before
    // reading them after drawing, and MarkDirty() after writing them directly (or write them
    // while a PixelBatch lives).
    const uint8_t* Data() const;
    uint8_t* Data();
    int Stride() const;
    void Flush() const;
    void MarkDirty();
    COLORREF GetPixel(int x, int y) const;          // device (surface) coordinates
    COLORREF GetPixelAt(int x, int y) const;        // canvas coordinates, CLR_INVALID outside
    void SetPixel(int x, int y, COLORREF color);    // canvas coordinates, clipped
    // While one lives, pixels are written straight into the surface, which is brought up to
    // date once, when the last one ends: for SetPixel and direct writes pixel by pixel.
    class PixelBatch {
    public:
        explicit PixelBatch(Canvas& canvas) : m_canvas(canvas)
        {
            if (m_canvas.m_pixelWrites++ == 0)
                m_canvas.Flush();
        }
        ~PixelBatch()
        {
            if (--m_canvas.m_pixelWrites == 0)
                m_canvas.MarkDirty();
        }
        PixelBatch(const PixelBatch&) = delete;
        PixelBatch& operator=(const PixelBatch&) = delete;

    private:
        Canvas& m_canvas;
    };
    // Writes the image canvas as a PNG file.
    bool SavePng(const std::filesystem::path& file) const;
    // The image canvas as the bytes of a PNG file; false (and nothing) for a PDF canvas.
    bool EncodePng(std::vector<uint8_t>& png) const;

    // State.
    int SaveState();                 // returns the new depth
    void RestoreState(int depth = -1); // -1: the last saved; n: back to the state of depth n
    // The origin in surface coordinates; OffsetOrigin moves it and keeps the clip.
    void SetOrigin(int x, int y);
    void OffsetOrigin(int dx, int dy);
    POINT GetOrigin() const { return m_state.origin; }

    // Clipping. What is drawn is limited by the meta region (SetMetaRgn) and the clip region;
    // without either, by the canvas. Rectangles are logical; regions handed over are in device
    // coordinates, as the system's clip regions are.
    void IntersectClipRect(const RECT& rect);
    void ExcludeClipRect(const RECT& rect);
    void OffsetClipRgn(int dx, int dy);
    // Combines the clip region with the region by RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or
    // RGN_COPY; a null region with RGN_COPY removes the clip region. Returns the kind of the
    // clip that results (NULLREGION, SIMPLEREGION, COMPLEXREGION), RGN_ERROR for a null region
    // with another mode.
    int SelectClipRgn(const Region* region, int mode = RGN_COPY);
    // Makes the current clip the meta region, which later clip regions cannot leave.
    void SetMetaRgn();
    // Removes clip and meta region: everything on the canvas may be drawn.
    void ResetClip();
    RECT GetClipBox() const; // logical coordinates
    // The clip in device coordinates (the canvas when nothing limits it).
    Region GetClipRegion() const;
    bool IsClipEmpty() const;
    bool PtVisible(int x, int y) const; // logical coordinates

    // Mapping. Window and viewport extents count only in MM_ISOTROPIC and MM_ANISOTROPIC (an
    // isotropic mapping shrinks one viewport extent so both axes scale alike); the metric modes
    // scale from the device size and point y up; MM_TEXT maps one unit to one pixel.
    int SetMapMode(int mode);
    int GetMapMode() const { return m_state.mapMode; }
    POINT SetWindowOrg(int x, int y);
    POINT SetViewportOrg(int x, int y);
    POINT OffsetWindowOrg(int dx, int dy);
    POINT OffsetViewportOrg(int dx, int dy);
    // False (and nothing changed) for a zero extent or outside the two scalable modes.
    bool SetWindowExt(int cx, int cy);
    bool SetViewportExt(int cx, int cy);
    bool ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    bool ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    POINT GetWindowOrg() const { return m_state.windowOrg; }
    POINT GetViewportOrg() const { return m_state.viewportOrg; }
    SIZE GetWindowExt() const { return m_state.windowExt; }
    SIZE GetViewportExt() const { return m_state.viewportExt; }
    // The device's size in pixels and millimetres, from which the metric modes scale; 96 pixels
    // an inch unless set (a metafile player sets its picture's reference device).
    void SetDeviceSize(SIZE pixels, SIZE millimetres);
    // GM_COMPATIBLE draws text upright at its mapped position, leaves out the right and bottom
    // edges of rectangles and ellipses, and takes the arc direction as seen on the device;
    // GM_ADVANCED turns and mirrors text with the transform, includes those edges, and takes the
    // arc direction in logical space. The world transform counts in both modes.
    int SetGraphicsMode(int mode);
    int GetGraphicsMode() const { return m_state.graphicsMode; }
    bool SetWorldTransform(const XFORM& xform);
    // MWT_IDENTITY, MWT_LEFTMULTIPLY (xform before the world transform) or MWT_RIGHTMULTIPLY.
    bool ModifyWorldTransform(const XFORM& xform, DWORD mode);
    XFORM GetWorldTransform() const { return m_state.world; }
    // A transform applied after the mapping: a metafile player fits its picture's device into
    // the place it plays to with it.
    void SetPlaybackTransform(const XFORM& xform);
    XFORM GetPlaybackTransform() const { return m_state.playback; }
    // The whole way from logical to device coordinates.
    XFORM GetLogicalToDevice() const { return m_state.toDevice; }
    // The canvas in device coordinates: what regions and paths need to cover at most.
    RECT GetDeviceArea() const;
    POINT LPtoDP(POINT point) const;
    POINT DPtoLP(POINT point) const;

    Pen SelectPen(const Pen& pen);      // return the previous one
    Brush SelectBrush(const Brush& brush);
    LOGFONT SelectFont(const LOGFONT& font);
    // Bounds the fonts drawn until it is set again (null: unbounded); returns the previous bound.
    // A picture's player sets it for the time it plays.
    FontBound* SetFontBound(FontBound* bound) { return std::exchange(m_fontBound, bound); }
    const Pen& GetPen() const { return m_state.pen; }
    const Brush& GetBrush() const { return m_state.brush; }
    // The selected font, or null when none was selected (the default font is then used).
    const LOGFONT* GetFont() const { return m_state.hasFont ? &m_state.font : nullptr; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int GetBkMode() const { return m_state.bkMode; }
    POINT SetBrushOrg(int x, int y);
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return m_state.textAlign; }
    int SetStretchBltMode(int mode);
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const { return m_state.polyFillMode; }
    // The mix of pens and brushes with what they draw over (R2_...); text and pictures keep
    // their own operations.
    int SetROP2(int mix);
    int GetROP2() const { return m_state.rop2; }
    int SetArcDirection(int direction);
    int GetArcDirection() const { return m_state.arcDirection; }
    double SetMiterLimit(double limit);
    // Extra space after every character of TextOut and ExtTextOut without advances (logical).
    int SetTextCharacterExtra(int extra);
    POINT GetCurrentPosition() const { return m_state.current; }
    // The logical palette selected into the surface (null: the default one), kept with the rest
    // of the state. The screen has no palette, so a palette maps no colour: realising one
    // changes no entry of a system palette and returns 0.
    const LogicalPalette* SelectPalette(const LogicalPalette* palette, bool forceBackground);
    UINT RealizePalette() { return 0; }
    const LogicalPalette* GetPalette() const { return m_state.palette; }
    bool IsPaletteBackground() const { return m_state.paletteBackground; }

    // Shapes.
    void FillSolidRect(const RECT& rect, COLORREF color);
    void FillRect(const RECT& rect, const Brush& brush);
    void FrameRect(const RECT& rect, const Brush& brush);
    void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
    // The frame of a push button (DrawFrameControl with DFCS_BUTTONPUSH): face filled, raised
    // edges, or sunken ones when pushed. Colours are the system's button colours.
    void DrawPushButtonFrame(const RECT& rect, bool pushed);
    // The dotted focus frame; drawn by inverting, so drawing it twice takes it away again.
    void DrawFocusRect(const RECT& rect);
    // Text in the disabled, embossed look, laid out as DrawText lays it out (its mnemonic
    // underlined too): a highlight copy one pixel down and right under a shadow-coloured copy.
    // Colours and background mode are left as they were.
    void DrawEmbossedText(const RECT& rect, std::string_view text, UINT format);
    // Combines the current brush with the destination by any ternary raster operation.
    void PatBlt(int x, int y, int width, int height, DWORD rop);
    POINT MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const POINT* points, int count);
    void PolylineTo(const POINT* points, int count);
    void PolyPolyline(const POINT* points, const int* counts, int polylines);
    void Rectangle(int left, int top, int right, int bottom);
    void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    void Ellipse(int left, int top, int right, int bottom);
    void Polygon(const POINT* points, int count);
    void PolyPolygon(const POINT* points, const int* counts, int polygons);
    // Arcs of the ellipse in the box, from where the ray from its centre to the start point
    // meets it to where the ray to the end point does, in the arc direction (the same points
    // give the whole ellipse). ArcTo draws a line to the arc's start and moves the current
    // position to its end; a chord closes the arc with a line, a pie through the centre.
    void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    void ArcTo(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    void Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    // A line from the current position to the circle's point at the start angle (degrees,
    // counterclockwise from the x axis), then the arc over the sweep.
    void AngleArc(int x, int y, DWORD radius, double startAngle, double sweepAngle);
    // Cubic Béziers: the first point, then three points per curve.
    void PolyBezier(const POINT* points, int count);
    void PolyBezierTo(const POINT* points, int count);
    // Points of the kinds PT_MOVETO, PT_LINETO, PT_BEZIERTO (three in a row), each optionally
    // with PT_CLOSEFIGURE; false (nothing drawn) for a malformed sequence.
    bool PolyDraw(const POINT* points, const BYTE* types, int count);
    // Fills from the point with the current brush: FLOODFILLBORDER up to the colour,
    // FLOODFILLSURFACE over the colour. False when the point is not visible or already done.
    bool FloodFill(int x, int y, COLORREF color, UINT type);

    // Paths. Between BeginPath and EndPath the shape and line calls add figures to the path
    // instead of drawing; the path is then filled, stroked, made the clip or a region, and is
    // gone afterwards.
    void BeginPath();
    void EndPath();
    void AbortPath();
    void CloseFigure();
    bool IsPathOpen() const { return m_pathOpen; }
    bool FillPath();
    bool StrokePath();
    bool StrokeAndFillPath();
    bool FlattenPath();
    // Replaces the path by the outline of what StrokePath would draw.
    bool WidenPath();
    // Combines the clip region with the path's region (device coordinates) by the mode.
    bool SelectClipPath(int mode);
    // The path as a region (device coordinates); empty when there is none.
    Region PathToRegion();

    // Regions handed to these are in logical coordinates.
    void FillRgn(const Region& region, const Brush& brush);
    void FrameRgn(const Region& region, const Brush& brush, int width, int height);
    void InvertRgn(const Region& region);
    // Fills with the current brush under the current mix.
    void PaintRgn(const Region& region);
    // Shades a rectangle from one colour to the other, left to right or top to bottom, and a
    // triangle between the colours of its corners.
    void GradientRect(const RECT& rect, COLORREF from, COLORREF to, bool vertical);
    void GradientTriangle(const POINT corners[3], const COLORREF colors[3]);

    // Text. Positions follow the text alignment (top left by default; TA_UPDATECP draws at the
    // current position and moves it on). The font's height is logical and follows the mapping;
    // its escapement (tenths of a degree, counterclockwise) turns the line of text.
    void TextOut(int x, int y, std::string_view text);
    // ETO_OPAQUE fills the rectangle with the background colour first, ETO_CLIPPED draws only
    // inside it; advances (logical units, one per character, two with ETO_PDY) place each
    // character from the one before.
    void ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text, const int* advances = nullptr);
    // The same for UTF-8 text, one advance per character.
    void ExtTextOutUtf8(int x, int y, UINT options, const RECT* rect, std::string_view text,
                        const int* advances = nullptr);
    SIZE GetTextExtent(std::string_view text); // logical units
    TEXTMETRIC GetTextMetrics();
    // Lays out text in the rectangle; returns the text's height. DT_CALCRECT only measures and
    // sets the rectangle's right and bottom. Without DT_NOPREFIX a single "&" is left out and
    // the character after the last one is underlined; "&&" shows one "&".
    int DrawText(std::string_view text, RECT* rect, UINT format);

    // Pictures. Draws the source part of the image stretched over the destination rectangle
    // (nearest pixel, or smoothed with HALFTONE), blending by the image's alpha (times the
    // opacity, 255 for none), or under another raster operation, where pixels of no alpha
    // are left out.
    void DrawImage(const PixelImage& image, int x, int y, int width, int height, int srcX, int srcY,
                   int srcWidth, int srcHeight, DWORD rop = SRCCOPY, int opacity = 255);
    void DrawImage(const PixelImage& image, int x, int y);
    // Copies from another canvas under a raster operation.
    void BitBlt(int x, int y, int width, int height, const Canvas& source, int srcX, int srcY, DWORD rop = SRCCOPY);
    void StretchBlt(int x, int y, int width, int height, const Canvas& source, int srcX, int srcY,
                    int srcWidth, int srcHeight, DWORD rop = SRCCOPY);

    // DIBs (platform/Dib.h). Draws the source rectangle of a DIB (info: its header and colour
    // table; bits: its pixel rows) over the destination rectangle, clipped, under the stretch
    // mode: COLORONCOLOR takes the nearest pixel, HALFTONE smooths, BLACKONWHITE and WHITEONBLACK
    // keep the pixels a shrink drops by AND and OR. As on the system, the source's y counts from
    // the bottom row of a bottom-up DIB, and a negative width or height mirrors. Any ternary
    // raster operation combines it with the brush and the destination. Returns the source rows
    // drawn; 0 when the header cannot be drawn. Only the pixels the destination can show are
    // expanded; a cache keeps them for the next draw.
    int StretchDIBits(int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                      const void* bits, size_t bitsSize, const void* info, size_t infoSize,
                      UINT usage = 0, DWORD rop = SRCCOPY, DibCache* cache = nullptr);
    // A packed DIB (header, colour table and bits in one block), drawn the same way.
    int StretchPackedDib(int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                         int srcHeight, const void* dib, size_t size);

    // Pages.
    void StartPage();
    void EndPage();
    int GetPageCount() const { return m_pages; }

    cairo_t* NativeContext() const { return m_cr; }

private:
    struct State {
        POINT origin{};
        RECT clip{}; // surface coordinates: the box of what may be drawn
        // Surface coordinates; null: no meta region, no clip region, and the clip is the plain
        // rectangle above.
        std::shared_ptr<const Region> metaRegion;
        std::shared_ptr<const Region> clipRegion;
        std::shared_ptr<const Region> visible;
        Pen pen;
        Brush brush;
        LOGFONT font;
        bool hasFont = false;
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        POINT brushOrg{};
        POINT current{};
        UINT textAlign = TA_LEFT | TA_TOP;
        int stretchMode = BLACKONWHITE;
        int polyFillMode = ALTERNATE;
        int rop2 = R2_COPYPEN;
        int arcDirection = AD_COUNTERCLOCKWISE;
        double miterLimit = 10;
        int charExtra = 0;
        int mapMode = MM_TEXT;
        POINT windowOrg{};
        POINT viewportOrg{};
        SIZE windowExt{1, 1};
        SIZE viewportExt{1, 1};
        SIZE devicePixels{9600, 9600};
        SIZE deviceMillimetres{2540, 2540};
        int graphicsMode = GM_COMPATIBLE;
        XFORM world;
        XFORM playback;
        XFORM toDevice;
        bool identity = true;    // logical is device
        bool axisAligned = true; // no rotation or shear
        const LogicalPalette* palette = nullptr;
        bool paletteBackground = false;
    };
    struct TextEngine;
    struct DevicePath;
    class MixLayer;

    Canvas(cairo_surface_t* surface, int width, int height, bool pdf);
    void ApplyClip();
    void ApplyClipTo(cairo_t* cr) const;
    void UpdateClip(std::shared_ptr<const Region> clipRegion);
    bool InClip(int sx, int sy) const; // surface coordinates
    // Calls back for each visible span of the rectangle (surface coordinates).
    template <typename F>
    void ForEachVisibleSpan(RECT surfaceRect, F&& span) const;
    void UpdateTransform();
    void AdjustIsotropic();
    // False, and the source as it was, when the brush's pattern cannot be made: fill nothing then.
    bool SetSourceBrush(const Brush& brush);
    // The 8 x 8 pixels of a hatch or pattern brush under the current colours; 0 where it is see-through.
    void BrushTile(const Brush& brush, uint32_t* tile) const;
    void SetSourceColor(COLORREF color);
    void CairoStroke(bool closed);
    void CairoFillWithBrush();
    bool PenDraws() const { return m_state.pen.Kind() != PS_NULL; }
    double DevicePenWidth() const;
    bool PenIsThin() const;
    void DrawThinLine(POINT from, POINT to, bool lastPoint);
    // A closed ring of one-pixel lines through the points.
    void DrawThinRing(const std::vector<POINT>& points);
    void PlotPenPixel(int x, int y, int step, const std::vector<int>& dashes);
    void InvertRect(RECT rect, uint32_t xorMask);
    TextEngine& Text();
    LOGFONT DeviceFont() const;

    // Device-level forms of the shapes (canvas coordinates, no mapping).
    void DeviceLine(POINT from, POINT to);
    void DeviceRectangle(int left, int top, int right, int bottom);
    void DeviceRoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    void DeviceEllipse(int left, int top, int right, int bottom);
    void DevicePolygon(const POINT* points, int count);
    void FillRectDevice(const RECT& rect, const Brush& brush);
    // Fills rows [top, bottom) with the solid colour from x0 to x1 (pixel centres inside the
    // span of edge coordinates the function gives for the row's centre).
    template <typename F>
    void FillRowsSolid(double top, double bottom, COLORREF color, F&& span);
    // Logical to device.
    void MapPoint(double x, double y, double& dx, double& dy) const;
    POINT MapToDevice(int x, int y) const;
    RECT MapRect(int left, int top, int right, int bottom) const;
    // The device box of a shape: mapped, in order, and in GM_ADVANCED with its right and bottom
    // edges included.
    RECT DeviceBox(int left, int top, int right, int bottom) const;
    double ScaleY() const;
    double ScaleX() const;
    bool Flipped() const;

    // Paths in device coordinates: what shapes draw when they are turned or a path is open.
    void AppendPath(const DevicePath& path);
    void FillDevicePath(const DevicePath& path, const Brush& brush);
    void StrokeDevicePath(const DevicePath& path);
    void DrawDevicePath(const DevicePath& path, bool fill, bool stroke);
    void ArcPathRoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    void ArcPath(DevicePath& path, int kind, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye,
                 bool lineFromCurrent);
    void ToCairoPath(const DevicePath& path, bool flatten);
    RECT DeviceBounds(const DevicePath& path) const;

    // Raster operations over a box of canvas coordinates: the pattern is the current brush, the
    // source the layer's pixels (when used).
    void CombineRaster(const RECT& box, DWORD rop, bool withSource);
    uint32_t BrushPixel(const Brush& brush, int x, int y) const;
    cairo_t* Layer();
    Region ToDeviceRegion(const Region& region) const;
    void ClearLayer(const RECT& surfaceBox);
    void PaintSurface(cairo_t* cr, cairo_surface_t* source, int x, int y, int width, int height, int srcX, int srcY,
                      int srcWidth, int srcHeight, int opacity);
    // The device box (canvas coordinates) of a logical rectangle.
    RECT MappedBox(int x, int y, int width, int height) const;
    void DrawTextRun(double x, double y, UINT options, const RECT* rect, const std::string& utf8,
                     const std::vector<int>& advances, bool pairs);

    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_pdf = false;
    int m_pages = 0;
    State m_state;
    std::vector<State> m_saved;
    std::unique_ptr<TextEngine> m_text;
    FontBound* m_fontBound = nullptr;
    std::unique_ptr<DevicePath> m_path;
    bool m_pathOpen = false;
    cairo_surface_t* m_layer = nullptr; // the canvas's size, ARGB: mixes and raster operations
    int m_pixelWrites = 0;              // nesting of direct pixel writes (PixelBatch)
    uint8_t* m_pixels = nullptr;        // the surface's pixels while a line is set
    int m_stride = 0;
    cairo_surface_t* m_dataSurface = nullptr; // the image surface, whose pixels are these:
    uint8_t* m_data = nullptr;
    int m_dataStride = 0;
    cairo_t* m_layerCr = nullptr;
};

// How many face names the canvases of this program have asked the font system about: each
// name once a run, however often and in how many sizes it is drawn.
uint64_t FaceLookups();

// Affine transforms: a then b.
XFORM CombineTransform(const XFORM& a, const XFORM& b);
bool InvertTransform(const XFORM& m, XFORM& inverse);

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Rectangle helpers used by the window layer and the canvas.
RECT IntersectRects(const RECT& a, const RECT& b);
RECT UnionRects(const RECT& a, const RECT& b);
bool IsRectEmpty(const RECT& r);
RECT OffsetRectBy(const RECT& r, int dx, int dy);
bool PointInRect(const RECT& r, POINT p);

} // namespace platform
