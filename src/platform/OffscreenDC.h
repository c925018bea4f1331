// Drawing without flicker: everything is drawn into a buffer canvas of its own, which is then
// copied to the target canvas in one block. While it lives the buffer draws with the target's
// colours, pen, font and brush.
#pragma once

#include <memory>
#include <stdexcept>

#include "platform/Canvas.h"

namespace platform {

class Window;

// A buffer or drawing context that could not be made.
class CResourceException : public std::runtime_error {
public:
    CResourceException() : std::runtime_error("resource could not be created") {}
};
// Sizing or copying without a target.
class CNotSupportedException : public std::logic_error {
public:
    CNotSupportedException() : std::logic_error("no target") {}
};

class COffscreenDC {
public:
    COffscreenDC() = default;
    explicit COffscreenDC(Canvas* target);
    COffscreenDC(Canvas* target, int width, int height);
    // Sized to the window's client area.
    COffscreenDC(Canvas* target, const Window& window);
    virtual ~COffscreenDC();
    COffscreenDC(const COffscreenDC&) = delete;
    COffscreenDC& operator=(const COffscreenDC&) = delete;

    // A new target releases the buffer; the caller sets the size again before drawing.
    void SetTarget(Canvas* target);
    Canvas* GetTarget() const { return m_pTarget; }
    void SetSize(int width, int height);
    void SetSize(SIZE size) { SetSize(size.cx, size.cy); }
    SIZE GetSize() const { return m_size; }
    // Bits per pixel of the buffer; 0 keeps it like the target. Our buffers are always 32-bit
    // colour, so this only rebuilds an existing buffer.
    void SetBitmapFormat(int planes, int bitsPerPixel);
    // The buffer to draw on; null until a size is set.
    Canvas* GetBuffer() const { return m_buffer.get(); }
    // A copy of the buffer's picture; FALSE when there is none.
    BOOL CopyBitmap(PixelImage& image) const;

    virtual void CopyToTarget(const RECT& rect, POINT source);
    virtual void CopyRectToTarget(const RECT& rect);
    virtual void CopyAllToTarget();

protected:
    virtual void CreateBuffer();
    virtual void ReleaseBuffer();
    virtual void TakeTargetAttributes();
    virtual void RestoreAttributes();

private:
    Canvas* m_pTarget = nullptr;
    int m_nPlanes = 0;
    int m_nBitsPerPixel = 0;
    SIZE m_size{};
    std::unique_ptr<Canvas> m_buffer;
};

} // namespace platform
