#include "objects/image/ImageWindowSurface.h"

#include <algorithm>
#include <cstdint>

#include "objects/image/Image.h"
#include "storage/MessageBox.h"

RECT LimitToScreen(const RECT& picture, const std::optional<platform::DisplayMetrics>& screen, const RECT& fallback)
{
    if (!screen || screen->width <= 0 || screen->height <= 0)
        return fallback;
    const int width = std::min<int>(picture.right - picture.left, screen->width);
    const int height = std::min<int>(picture.bottom - picture.top, screen->height);
    return RECT{0, 0, std::max(width, 0), std::max(height, 0)};
}

ImageWindowSurface::ImageWindowSurface() = default;

ImageWindowSurface::~ImageWindowSurface()
{
    FreePicture();
    DestroyWindow();
}

BOOL ImageWindowSurface::MakePicture(const std::string& path, CPmtFile* container)
{
    m_pImage = std::make_unique<CImage>(this);
    const RECT own = GetClientRect();
    // The picture is read where it is, from the course or from disk: nothing is copied into the
    // course, which the player only reads.
    m_pImage->m_pContainer = container;
    RECT rect = LimitToScreen(m_pImage->GetPictureRect(), platform::GetDisplayMetrics(), own);
    if (!m_pImage->Create(WS_CHILD | WS_CLIPSIBLINGS, rect, this, kImageWindowPictureId)) {
        m_pImage.reset();
        MLMessageBox(132001, "Cannot create image window.", MB_ICONSTOP);
        return FALSE;
    }
    // A plain still picture at its own size.
    m_pImage->m_bScale = 0;
    m_pImage->m_bCenter = 0;
    m_pImage->m_bTile = 0;
    m_pImage->m_bAutoResize = 0;
    m_pImage->FreePicture();
    m_pImage->LoadPicture(path);
    const RECT loaded = m_pImage->HasPicture() ? m_pImage->GetPictureRect() : RECT{0, 0, 0, 0};
    m_rcPicture = LimitToScreen(loaded, platform::GetDisplayMetrics(), own);
    MoveWindow(m_rcPicture, TRUE);
    m_pImage->MoveWindow(m_rcPicture, TRUE);
    m_pImage->ShowWindow(SW_SHOW);
    m_pImage->Invalidate(TRUE);
    return TRUE;
}

void ImageWindowSurface::StartTimeLimit(int seconds)
{
    if (seconds == -1)
        return;
    // A window timer waits at most this long; a longer limit, or a negative one (which the
    // period's unsigned count makes huge), waits that long rather than wrapping round to a
    // short one. 0 closes the picture at once.
    constexpr int64_t kLongestPeriodMs = 0x7FFFFFFF;
    const int64_t period = seconds < 0 ? kLongestPeriodMs : std::min(int64_t{seconds} * 1000, kLongestPeriodMs);
    SetTimer(kImageWindowTimer, static_cast<UINT>(period));
}

void ImageWindowSurface::FreePicture()
{
    if (m_pImage) {
        m_pImage->FreePicture();
        m_pImage.reset();
    }
}

void ImageWindowSurface::OnLButtonDown(UINT flags, POINT point)
{
    if (onClose)
        onClose();
}

void ImageWindowSurface::OnTimer(UINT_PTR id)
{
    if (id != kImageWindowTimer)
        return;
    KillTimer(kImageWindowTimer);
    if (onClose)
        onClose();
}
