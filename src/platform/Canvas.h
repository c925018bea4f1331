// platform::Canvas: the drawing surface of the page, in place of the Windows device context. It
// draws on a 32-bit image (cairo) with pango for text, in whole pixels and without smoothing of
// shapes, as the Windows design draws. Coordinates are relative to the canvas origin (a window's
// client origin while it paints); everything is clipped to the clip rectangle.
//
// The current pen, brush and font, the text and background colours, the background mode and the
// brush origin are state, as on a device context; SaveState/RestoreState keep and bring back all
// of it, origin and clip included. Shapes follow the Windows rules: rectangles and ellipses cover
// left..right-1 and top..bottom-1; lines leave out their last point.
//
// The clip is a rectangle and, when one is selected, a region (SelectClipRgn): drawing reaches only
// pixels inside both. Selecting a region never widens the rectangle, so a window's canvas stays
// within the window whatever region its painter selects.
//
// Texts are Windows-1252 bytes. A canvas can be a sequence of pages (StartPage/EndPage) for
// printing, either an image whose pages are counted or a PDF file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GdiTypes.h"
#include "platform/Region.h"
#include "platform/WinTypes.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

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

class Canvas {
public:
    // An image canvas of the size, filled black as a new bitmap is.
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
    // reading them after drawing, and MarkDirty() after writing them directly.
    const uint8_t* Data() const;
    uint8_t* Data();
    int Stride() const;
    void Flush() const;
    void MarkDirty();
    COLORREF GetPixel(int x, int y) const;          // device (surface) coordinates
    COLORREF GetPixelAt(int x, int y) const;        // canvas coordinates, CLR_INVALID outside
    void SetPixel(int x, int y, COLORREF color);    // canvas coordinates, clipped
    // Writes the image canvas as a PNG file.
    bool SavePng(const std::filesystem::path& file) const;

    // State.
    int SaveState();                 // returns the new depth
    void RestoreState(int depth = -1); // -1: the last saved; n: back to the state of depth n
    // The origin in surface coordinates; OffsetOrigin moves it and keeps the clip.
    void SetOrigin(int x, int y);
    void OffsetOrigin(int dx, int dy);
    POINT GetOrigin() const { return m_state.origin; }
    // Narrows the clip to the rectangle (canvas coordinates); the clip never grows but by
    // RestoreState or ResetClip.
    void IntersectClipRect(const RECT& rect);
    void ResetClip();
    RECT GetClipBox() const; // canvas coordinates
    bool IsClipEmpty() const;
    // Selects a copy of the region (canvas coordinates) as the clip region, or none for null.
    // Returns the type of the clip that results (NULLREGION when nothing can be drawn).
    int SelectClipRgn(const Region* region);
    // Combines the clip region with the region by RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY;
    // without a clip region the clip rectangle stands for it. RGN_COPY with null removes it.
    int ExtSelectClipRgn(const Region* region, int mode);
    // The clip region in canvas coordinates; false when none is selected.
    bool GetClipRgn(Region& region) const;
    // Whether the canvas point lies inside the clip.
    bool PtVisible(int x, int y) const;

    Pen SelectPen(const Pen& pen);      // return the previous one
    Brush SelectBrush(const Brush& brush);
    LOGFONT SelectFont(const LOGFONT& font);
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
    int SetStretchBltMode(int mode);
    int SetPolyFillMode(int mode);
    // The mix of the pen with what is drawn over (R2_BLACK ... R2_WHITE); it applies to
    // one-pixel pen lines. Returns the previous mix.
    int SetROP2(int mode);
    int GetROP2() const { return m_state.rop2; }

    // Shapes.
    void FillSolidRect(const RECT& rect, COLORREF color);
    void FillRect(const RECT& rect, const Brush& brush);
    void FrameRect(const RECT& rect, const Brush& brush);
    void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
    // Fills with the current brush: PATCOPY, PATINVERT, DSTINVERT, BLACKNESS or WHITENESS.
    void PatBlt(int x, int y, int width, int height, DWORD rop);
    POINT MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const POINT* points, int count);
    void Rectangle(int left, int top, int right, int bottom);
    void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    void Ellipse(int left, int top, int right, int bottom);
    void Polygon(const POINT* points, int count);

    // Regions (canvas coordinates), cut by the clip. PaintRgn fills with the current brush;
    // FrameRgn draws a border of the given width and height inside the region's edges.
    void FillRgn(const Region& region, const Brush& brush);
    void PaintRgn(const Region& region) { FillRgn(region, m_state.brush); }
    void InvertRgn(const Region& region);
    void FrameRgn(const Region& region, const Brush& brush, int width, int height);

    // Text. Positions follow the text alignment (top left by default).
    void TextOut(int x, int y, std::string_view text);
    SIZE GetTextExtent(std::string_view text);
    TEXTMETRIC GetTextMetrics();
    // Lays out text in the rectangle; returns the text's height. DT_CALCRECT only measures and
    // sets the rectangle's right and bottom.
    int DrawText(std::string_view text, RECT* rect, UINT format);

    // Pictures. Draws the source part of the image stretched over the destination rectangle
    // (nearest pixel, or smoothed with HALFTONE), blending by the image's alpha.
    void DrawImage(const PixelImage& image, int x, int y, int width, int height, int srcX, int srcY,
                   int srcWidth, int srcHeight);
    void DrawImage(const PixelImage& image, int x, int y);
    // Copies from another canvas (SRCCOPY).
    void BitBlt(int x, int y, int width, int height, const Canvas& source, int srcX, int srcY);
    void StretchBlt(int x, int y, int width, int height, const Canvas& source, int srcX, int srcY,
                    int srcWidth, int srcHeight);

    // DIBs (platform/Dib.h). Draws the source rectangle of a DIB (info: its header and colour
    // table; bits: its pixel rows) over the destination rectangle, clipped, under the stretch
    // mode: COLORONCOLOR takes the nearest pixel, HALFTONE smooths, BLACKONWHITE and WHITEONBLACK
    // keep the pixels a shrink drops by AND and OR. As on the system, the source's y counts from
    // the bottom row of a bottom-up DIB, and a negative width or height mirrors. Returns the
    // source rows drawn; 0 when the header cannot be drawn or the operation is not SRCCOPY.
    int StretchDIBits(int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                      const void* bits, size_t bitsSize, const void* info, size_t infoSize,
                      UINT usage = 0, DWORD rop = SRCCOPY);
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
        RECT clip{}; // surface coordinates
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
        std::shared_ptr<const Region> clipRegion; // surface coordinates
    };
    struct TextEngine;

    Canvas(cairo_surface_t* surface, int width, int height, bool pdf);
    void ApplyClip();
    void SetSourceBrush(const Brush& brush);
    void SetSourceColor(COLORREF color);
    void StrokePath(bool closed);
    void FillPathWithBrush();
    bool PenDraws() const { return m_state.pen.style != PS_NULL; }
    void DrawThinLine(POINT from, POINT to, bool lastPoint);
    void PlotPenPixel(int x, int y, int step);
    void InvertRect(RECT rect, uint32_t xorMask);
    bool InClip(int surfaceX, int surfaceY) const;
    // The parts of a surface rectangle inside the clip, as row spans.
    template <typename Visit> void ForEachClipSpan(const RECT& surfaceRect, Visit visit) const;
    TextEngine& Text();

    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_pdf = false;
    int m_pages = 0;
    State m_state;
    std::vector<State> m_saved;
    std::unique_ptr<TextEngine> m_text;
};

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Rectangle helpers used by the window layer and the canvas.
RECT IntersectRects(const RECT& a, const RECT& b);
RECT UnionRects(const RECT& a, const RECT& b);
bool IsRectEmpty(const RECT& r);
RECT OffsetRectBy(const RECT& r, int dx, int dy);
bool PointInRect(const RECT& r, POINT p);

} // namespace platform
