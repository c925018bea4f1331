// The one place where the program makes cairo surfaces, contexts on them and patterns of them.
//
// cairo never answers "no": a surface it cannot make (a side over 32,767 pixels, a size there is
// no memory for, a file it cannot open) comes back as an object in an error state that has no
// pixels, and a context or pattern made from it is in error too. Pixels read or written through
// such a surface are read or written through a null pointer; such a pattern set as a context's
// source puts the context in error, and every later drawing on it, the page's included, is lost.
// These functions hand back null instead, so that a caller cannot take a failed surface for a
// made one. The build refuses cairo's own constructors anywhere else (cmake/CairoSurfaceRule.cmake).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace platform {

struct CairoRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoRelease>;
using CairoContext = std::unique_ptr<cairo_t, CairoRelease>;
using CairoPattern = std::unique_ptr<cairo_pattern_t, CairoRelease>;

// An image surface with pixels of its own, or null.
CairoSurface MakeImageSurface(cairo_format_t format, int width, int height);
// An image surface over pixels the caller keeps (stride bytes a row), or null.
CairoSurface MakeImageSurfaceOver(uint8_t* pixels, cairo_format_t format, int width, int height, int stride);
// A surface writing a PDF file, or null when the file cannot be written.
CairoSurface MakePdfSurface(const std::filesystem::path& file, double width, double height);

// A context drawing on the surface. For no surface, or when cairo cannot make the context, an
// inert one: every call on it is ignored, so that a canvas whose surface failed can be handed to
// any drawing code and draws nothing. ContextDraws tells the two apart.
CairoContext MakeContext(cairo_surface_t* target);
bool ContextDraws(cairo_t* cr);

// A pattern repeating or stretching the surface, or null for no surface.
CairoPattern MakeSurfacePattern(cairo_surface_t* source);
// Sets the surface as the context's source with its top left at (x, y); false, and the source
// left as it was, for no surface.
bool SetSourceSurface(cairo_t* cr, cairo_surface_t* source, double x, double y);

// The pixels of an image surface made above (flushed, for reading and writing; mark the surface
// dirty after writing): null for no surface.
struct SurfacePixels {
    uint8_t* data = nullptr;
    int stride = 0;
    explicit operator bool() const { return data != nullptr; }
};
SurfacePixels PixelsOf(cairo_surface_t* surface);

// For tests: while one lives, every image surface asked for above fails as cairo's do when
// memory is out, so that each caller's way with a failed surface can be seen.
class ScopedFailingSurfaces {
public:
    ScopedFailingSurfaces();
    ~ScopedFailingSurfaces();
    ScopedFailingSurfaces(const ScopedFailingSurfaces&) = delete;
    ScopedFailingSurfaces& operator=(const ScopedFailingSurfaces&) = delete;
};

} // namespace platform
