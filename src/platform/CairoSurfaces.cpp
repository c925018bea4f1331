/*
 * Wraps the making of cairo surfaces, contexts and patterns in owning handles, so that most
 * failures reach the caller as null and not as a cairo object in an error state. Contexts are the
 * exception: MakeContext hands them out as they are, and ContextDraws tells whether one is usable.
 * A shared counter lets ScopedFailingSurfaces make both image surface functions fail on demand.
 */
#include "platform/CairoSurfaces.h"

#include <cairo-pdf.h>

#include <atomic>

namespace platform {

namespace {

// A count and not a flag, so that scopes may nest; image surfaces fail while it is above zero.
std::atomic<int> g_failing{0};

// Null for a surface cairo made in an error state; the error object is let go.
CairoSurface Checked(cairo_surface_t* surface)
{
    // cairo reports failure through an object's status, not a null pointer, and even an error
    // object has to be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return CairoSurface(surface);
}

} // namespace

CairoSurface MakeImageSurface(cairo_format_t format, int width, int height)
{
    if (g_failing > 0 || width <= 0 || height <= 0)
        return nullptr;
    CairoSurface surface = Checked(cairo_image_surface_create(format, width, height));
    // An image surface without pixels is no use to any caller, whatever its status says.
    if (surface && !cairo_image_surface_get_data(surface.get()))
        return nullptr;
    return surface;
}

CairoSurface MakeImageSurfaceOver(uint8_t* pixels, cairo_format_t format, int width, int height, int stride)
{
    if (g_failing > 0 || !pixels || width <= 0 || height <= 0)
        return nullptr;
    return Checked(cairo_image_surface_create_for_data(pixels, format, width, height, stride));
}

CairoSurface MakePdfSurface(const std::filesystem::path& file, double width, double height)
{
    return Checked(cairo_pdf_surface_create(file.c_str(), width, height));
}

CairoContext MakeContext(cairo_surface_t* target)
{
    // cairo's context for no surface is its inert one, which every call leaves as it is.
    return CairoContext(cairo_create(target));
}

bool ContextDraws(cairo_t* cr) { return cr && cairo_status(cr) == CAIRO_STATUS_SUCCESS; }

CairoPattern MakeSurfacePattern(cairo_surface_t* source)
{
    if (!source || cairo_surface_status(source) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(pattern);
        return nullptr;
    }
    return CairoPattern(pattern);
}

bool SetSourceSurface(cairo_t* cr, cairo_surface_t* source, double x, double y)
{
    CairoPattern pattern = MakeSurfacePattern(source);
    if (!pattern)
        return false;
    cairo_matrix_t at;
    // A pattern's matrix maps user space to the pattern, hence the minus signs: for x = 10, y = 5
    // the user point (10, 5) reads the source's (0, 0).
    cairo_matrix_init_translate(&at, -x, -y);
    cairo_pattern_set_matrix(pattern.get(), &at);
    // The context takes its own reference, so the local handle may let go.
    cairo_set_source(cr, pattern.get());
    return true;
}

SurfacePixels PixelsOf(cairo_surface_t* surface)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return {};
    // Finishes pending drawing, so that the memory holds the final pixels before it is read
    // directly.
    cairo_surface_flush(surface);
    return SurfacePixels{cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface)};
}

ScopedFailingSurfaces::ScopedFailingSurfaces() { ++g_failing; }
ScopedFailingSurfaces::~ScopedFailingSurfaces() { --g_failing; }

} // namespace platform
