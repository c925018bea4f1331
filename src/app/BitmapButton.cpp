#include "app/BitmapButton.h"

#include <algorithm>
#include <cstdio>

#include "platform/Canvas.h"
#include "platform/SystemColors.h"
#include "platform/Window.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"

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

// The caption without its mnemonic marks: a single ampersand goes, a doubled one stays as one.
std::string WithoutMnemonics(const std::string& caption)
{
    std::string text;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                text += '&';
                ++i;
            }
            continue;
        }
        text += caption[i];
    }
    return text;
}

} // namespace

COXBitmapButton::COXBitmapButton()
{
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

std::string COXBitmapButton::GetTipPart(const std::string& windowText)
{
    const size_t start = windowText.find('\n');
    if (start == std::string::npos)
        return {};
    const size_t end = windowText.find('\n', start + 1);
    return windowText.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

void COXBitmapButton::SetCaptionPart(const std::string& caption)
{
    const std::string tip = GetTipPart(m_strWindowText);
    m_strWindowText = tip.empty() ? caption : caption + "\n" + tip;
}

void COXBitmapButton::SetTipPart(const std::string& tip)
{
    const std::string caption = GetCaptionPart(m_strWindowText);
    m_strWindowText = tip.empty() ? caption : caption + "\n" + tip;
}

BOOL COXBitmapButton::LoadCaptionFromProfile(UINT controlId)
{
    char key[96];
    std::snprintf(key, sizeof key, "%s-%u", g_szLanguage.c_str(), controlId);
    const std::string caption = GetProfileString("ButtonText", key, "");
    if (caption.empty())
        return FALSE;
    SetCaptionPart(caption);
    m_bCaptionFromProfile = TRUE;
    return TRUE;
}

// ---- enabled state

BOOL COXBitmapButton::IsEnabled() const
{
    return m_bOwnEnabledState ? m_bEnabled : m_bWindowEnabled;
}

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
    return previous;
}

void COXBitmapButton::SetOwnEnabledState(BOOL own)
{
    own = own ? TRUE : FALSE;
    if (own == m_bOwnEnabledState)
        return;
    if (own) {
        const BOOL current = IsEnabled();
        m_bHadTabStop = (m_dwWindowStyle & WS_TABSTOP) ? TRUE : FALSE;
        m_bOwnEnabledState = TRUE;
        m_bWindowEnabled = TRUE;
        m_bEnabled = !current; // so that SetEnabled applies the state
        SetEnabled(current);
    } else {
        m_bOwnEnabledState = FALSE;
        if (m_bHadTabStop)
            m_dwWindowStyle |= WS_TABSTOP;
        m_bWindowEnabled = m_bEnabled;
    }
}

// ---- look

BOOL COXBitmapButton::SetFlatLook(BOOL flat)
{
    m_bFlat = flat ? TRUE : FALSE;
    return TRUE;
}

BOOL COXBitmapButton::SetFrameWhenFlat(BOOL frame)
{
    m_bFrameWhenFlat = frame ? TRUE : FALSE;
    return TRUE;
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
    canvas.DrawText(caption, &r, DT_SINGLELINE | DT_CALCRECT);
    canvas.RestoreState(depth);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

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
    SIZE image = m_sizeImage;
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
    int dx = 0;
    if (state & ODS_SELECTED)
        dx = 1;
    else if (!(state & ODS_DISABLED) && m_bBackgroundMode && m_bMouseOver)
        dx = -1;
    if (dx) {
        for (RECT* r : {&layout.image, &layout.caption}) {
            if (r->right > r->left || r->bottom > r->top)
                *r = RECT{r->left + dx, r->top + dx, r->right + dx, r->bottom + dx};
        }
    }
    return layout;
}

SIZE COXBitmapButton::CalcFitSize(platform::Canvas& canvas) const
{
    const SIZE text = CaptionSize(canvas);
    SIZE size{m_sizeImage.cx + kImageArea.cx, m_sizeImage.cy + kImageArea.cy};
    if (text.cx > 0 || text.cy > 0) {
        size.cx = std::max(size.cx, text.cx + kCaptionArea.cx);
        size.cy += text.cy + kCaptionArea.cy;
    }
    return size;
}

void COXBitmapButton::DrawFrame(platform::Canvas& canvas, UINT state, const RECT& rect) const
{
    const bool pushed = (state & ODS_SELECTED) != 0;
    const bool disabled = (state & ODS_DISABLED) != 0;
    if (!m_bFlat || (m_bMouseOver && !disabled) || pushed || m_bFrameWhenFlat) {
        canvas.DrawPushButtonFrame(rect, pushed);
        return;
    }
    canvas.FillSolidRect(rect, GetSysColor(platform::COLOR_BTNFACE));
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
        canvas.DrawEmbossedText(rect.left, rect.top, WithoutMnemonics(caption));
    } else {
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
    if (IsEnabled())
        state &= ~ODS_DISABLED;
    else
        state |= ODS_DISABLED;
    const Layout layout = CalcLayout(canvas, item, state);
    DrawFrame(canvas, state, layout.button);
    DrawCaption(canvas, state, layout.caption, GetCaptionPart(m_strWindowText));
    if (state & ODS_FOCUS)
        DrawFocus(canvas, state, layout.button, layout.image);
}

void COXBitmapButton::BroadcastMove(platform::Window* root, HWND sender)
{
    if (!root)
        return;
    COPYDATASTRUCT data;
    data.dwData = 1;
    root->SendMessageToDescendants(WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&data),
                                   TRUE);
}
