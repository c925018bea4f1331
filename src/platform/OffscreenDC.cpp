/*
 * Draws into a private canvas and copies blocks of it to a target canvas that the caller owns.
 * Setting a target drops the old buffer, setting a size makes a new one filled with the target's
 * background colour, and the copy methods all end in CopyToTarget. The target has to come first:
 * sizing or copying without one throws, while copying without a buffer does nothing.
 */
#include "platform/OffscreenDC.h"

#include "platform/Window.h"

namespace platform {

COffscreenDC::COffscreenDC(Canvas* target)
{
    SetTarget(target);
}

COffscreenDC::COffscreenDC(Canvas* target, int width, int height)
{
    SetTarget(target);
    SetSize(width, height);
}

COffscreenDC::COffscreenDC(Canvas* target, const Window& window)
{
    SetTarget(target);
    const RECT client = window.GetClientRect();
    SetSize(client.right - client.left, client.bottom - client.top);
}

COffscreenDC::~COffscreenDC()
{
    // Virtual calls in a destructor reach this class's own versions, so an override in a derived
    // class does not run here.
    RestoreAttributes();
    ReleaseBuffer();
    m_pTarget = nullptr;
}

void COffscreenDC::SetTarget(Canvas* target)
{
    // Cleared before the check, so a null target throws with neither the old target nor its buffer
    // left behind.
    m_pTarget = nullptr;
    RestoreAttributes();
    ReleaseBuffer();
    if (!target)
        throw CResourceException();
    m_pTarget = target;
}

void COffscreenDC::SetSize(int width, int height)
{
    if (!m_pTarget)
        throw CNotSupportedException();
    m_size = SIZE{width, height};
    CreateBuffer();
}

void COffscreenDC::SetBitmapFormat(int planes, int bitsPerPixel)
{
    m_nPlanes = planes;
    m_nBitsPerPixel = bitsPerPixel;
    if (m_buffer)
        CreateBuffer();
}

void COffscreenDC::CreateBuffer()
{
    // The old buffer goes first; if the size or the new canvas is refused, GetBuffer answers null.
    ReleaseBuffer();
    if (m_size.cx <= 0 || m_size.cy <= 0)
        throw CResourceException();
    auto buffer = std::make_unique<Canvas>(m_size.cx, m_size.cy);
    if (!buffer->IsValid())
        throw CResourceException();
    // The member is set before the attributes are taken, since TakeTargetAttributes works on
    // m_buffer; the fill comes last because it uses the background colour just taken.
    m_buffer = std::move(buffer);
    TakeTargetAttributes();
    m_buffer->IntersectClipRect(RECT{0, 0, m_size.cx, m_size.cy});
    m_buffer->FillSolidRect(RECT{0, 0, m_size.cx, m_size.cy}, m_buffer->GetBkColor());
}

void COffscreenDC::ReleaseBuffer()
{
    m_buffer.reset();
}

void COffscreenDC::TakeTargetAttributes()
{
    if (!m_buffer || !m_pTarget)
        return;
    m_buffer->SetBkColor(m_pTarget->GetBkColor());
    m_buffer->SetTextColor(m_pTarget->GetTextColor());
    m_buffer->SelectPen(m_pTarget->GetPen());
    m_buffer->SelectBrush(m_pTarget->GetBrush());
    if (const LOGFONT* font = m_pTarget->GetFont())
        m_buffer->SelectFont(*font);
}

void COffscreenDC::RestoreAttributes()
{
    // The buffer is a canvas of its own, made with the target's attributes; nothing of the
    // target was changed, so nothing needs to go back.
}

BOOL COffscreenDC::CopyBitmap(PixelImage& image) const
{
    if (!m_buffer)
        return FALSE;
    image = PixelImage(m_size.cx, m_size.cy);
    for (int y = 0; y < m_size.cy; ++y)
        for (int x = 0; x < m_size.cx; ++x)
            image.SetPixel(x, y, m_buffer->GetPixel(x, y));
    return TRUE;
}

void COffscreenDC::CopyToTarget(const RECT& rect, POINT source)
{
    if (!m_pTarget)
        throw CNotSupportedException();
    if (!m_buffer)
        return;
    m_pTarget->BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, *m_buffer, source.x,
                      source.y);
}

void COffscreenDC::CopyRectToTarget(const RECT& rect)
{
    // The source is the buffer's top left corner wherever the rectangle lies: 30, 20, 50, 30
    // receives the buffer's first 20 by 10 pixels.
    CopyToTarget(rect, POINT{0, 0});
}

void COffscreenDC::CopyAllToTarget()
{
    CopyToTarget(RECT{0, 0, m_size.cx, m_size.cy}, POINT{0, 0});
}

} // namespace platform
