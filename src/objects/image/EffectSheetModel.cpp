/*
 * Carries an object's effect settings through the sheet that edits them and plays a preview.
 * EffectSettings is the shared state: From() fills it from an object, a page loads its group of
 * values when it becomes active and stores them when it is left, and ApplyTo() writes them to an
 * object. The test page reads the sheet and not the other pages, so an edit reaches the preview
 * once the edited page has run OnKillActive().
 */
#include "objects/image/EffectSheetModel.h"

#include <cstdio>

#include "objects/image/FadeWindow.h"
#include "platform/Canvas.h"
#include "storage/Counters.h"

// The ranges include both ends. Every controlId here needs a case in EffectTimingPage::Value(),
// because RangeMessages() reads through the pointer it returns, which is null for other ids.
const EffectTimingField kEffectTimingFields[5] = {
    {IDC_EFFECT_HIDDEN_TIME,
     "Hidden Time before display (ms, -1 = Never Hidden) :\n1000 Milliseconds = 1 Second", -1, 6000000},
    {IDC_EFFECT_DISPLAY_TIME, "Total Display Time (ms, -1 = Always) :", -1, 600000000},
    {IDC_EFFECT_RESET_TIME, "Time before starting over (ms, -1 = Never) :", -1, 6000000},
    {IDC_EFFECT_FLY_PIXELS, "Move distance in pixels (1-320):", 1, 320},
    {IDC_EFFECT_SLIDE_TIME, "Time between slide moves (1-750) :", 1, 750},
};

EffectSettings EffectSettings::From(const CObjectEffect& effect)
{
    EffectSettings s;
    s.hiddenTime = effect.m_nHiddenTime;
    s.displayTime = effect.m_nDisplayTime;
    s.resetTime = effect.m_nResetTime;
    s.inDirection = effect.m_nInDirection;
    s.outDirection = effect.m_nOutDirection;
    s.flyPixels = effect.m_nFlyPixels;
    s.slideTime = effect.m_nSlideTime;
    return s;
}

// Timing and direction are written as separate groups, and one that was not filled leaves the
// object's own values as they are.
void EffectSettings::ApplyTo(CObjectEffect& effect) const
{
    if (TimingFilled()) {
        effect.m_nHiddenTime = hiddenTime;
        effect.m_nDisplayTime = displayTime;
        effect.m_nResetTime = resetTime;
        effect.m_nFlyPixels = flyPixels;
        effect.m_nSlideTime = slideTime;
    }
    if (DirectionFilled()) {
        effect.m_nInDirection = inDirection;
        effect.m_nOutDirection = outDirection;
    }
}

// ---------------------------------------------------------------- timing

int* EffectTimingPage::Value(int controlId)
{
    switch (controlId) {
    case IDC_EFFECT_HIDDEN_TIME: return &m_nHiddenTime;
    case IDC_EFFECT_DISPLAY_TIME: return &m_nDisplayTime;
    case IDC_EFFECT_RESET_TIME: return &m_nResetTime;
    case IDC_EFFECT_FLY_PIXELS: return &m_nFlyPixels;
    case IDC_EFFECT_SLIDE_TIME: return &m_nSlideTime;
    default: return nullptr;
    }
}

// If the sheet's timing is not filled yet, the page's own values seed it; otherwise the sheet wins
// and overwrites the page. Without a sheet the page refuses to become active.
bool EffectTimingPage::OnSetActive()
{
    if (!m_pSheet)
        return false;
    if (!m_pSheet->TimingFilled()) {
        m_pSheet->hiddenTime = m_nHiddenTime;
        m_pSheet->displayTime = m_nDisplayTime;
        m_pSheet->resetTime = m_nResetTime;
        m_pSheet->flyPixels = m_nFlyPixels;
        m_pSheet->slideTime = m_nSlideTime;
    } else {
        m_nHiddenTime = m_pSheet->hiddenTime;
        m_nDisplayTime = m_pSheet->displayTime;
        m_nResetTime = m_pSheet->resetTime;
        m_nFlyPixels = m_pSheet->flyPixels;
        m_nSlideTime = m_pSheet->slideTime;
    }
    return true;
}

// With a hidden time of 2000, a display time of -1 and a reset time of 5000, the reset time
// becomes -1 before it is stored; a display time of 0 does the same. Ranges are not checked here,
// as RangeMessages() reports them.
bool EffectTimingPage::OnKillActive()
{
    // An object hidden for a while that then stays never starts over.
    if (m_nHiddenTime > 0 && m_nDisplayTime < 1)
        m_nResetTime = -1;
    if (m_pSheet) {
        m_pSheet->hiddenTime = m_nHiddenTime;
        m_pSheet->displayTime = m_nDisplayTime;
        m_pSheet->resetTime = m_nResetTime;
        m_pSheet->flyPixels = m_nFlyPixels;
        m_pSheet->slideTime = m_nSlideTime;
    }
    return true;
}

std::vector<std::string> EffectTimingPage::RangeMessages() const
{
    std::vector<std::string> messages;
    for (const EffectTimingField& field : kEffectTimingFields) {
        // Value() is not const because it hands out a pointer to write through; here the value is
        // just read.
        const int value = *const_cast<EffectTimingPage*>(this)->Value(field.controlId);
        if (value < field.minimum || value > field.maximum) {
            char text[96];
            std::snprintf(text, sizeof text, "Please enter an integer between %d and %d.", field.minimum,
                          field.maximum);
            messages.push_back(text);
        }
    }
    return messages;
}

// ---------------------------------------------------------------- direction

std::vector<std::string> EffectDirectionPage::InNames()
{
    // OutNames() replaces entry 0 of this list and keeps the rest, so the disabled choice must
    // stay first.
    return {"Disabled - Show Immediately", "Left", "Right", "Top", "Bottom", "Upper Left", "Lower Right",
            "Lower Left", "Upper Right"};
}

std::vector<std::string> EffectDirectionPage::OutNames()
{
    std::vector<std::string> names = InNames();
    names[0] = "Disabled - Hide Immediately";
    return names;
}

bool EffectDirectionPage::OnSetActive()
{
    if (!m_pSheet)
        return false;
    if (!m_pSheet->DirectionFilled()) {
        m_pSheet->inDirection = m_nInDirection;
        m_pSheet->outDirection = m_nOutDirection;
    } else {
        m_nInDirection = m_pSheet->inDirection;
        m_nOutDirection = m_pSheet->outDirection;
    }
    return true;
}

bool EffectDirectionPage::OnKillActive()
{
    if (m_pSheet) {
        m_pSheet->inDirection = m_nInDirection;
        m_pSheet->outDirection = m_nOutDirection;
    }
    return true;
}

// ---------------------------------------------------------------- test

EffectPreviewImage::EffectPreviewImage() : m_picture(LoadBitmapResource(platform::ResourceKey::Text("TRANSIT1")))
{
}

// The timers stop first, as the effect's owner is this window and a late tick would reach it
// during its destruction.
EffectPreviewImage::~EffectPreviewImage()
{
    m_effect.KillTimers();
    DestroyWindow();
}

void EffectPreviewImage::OnPaint(platform::Canvas& canvas)
{
    const SIZE size = GetPackedDibSize(m_picture);
    if (size.cx <= 0 || size.cy <= 0)
        return;
    const RECT r = GetClientRect();
    canvas.SetStretchBltMode(HALFTONE);
    canvas.StretchPackedDib(0, 0, r.right - r.left, r.bottom - r.top, 0, 0, size.cx, size.cy, m_picture.data(),
                            m_picture.size());
}

// StopPolling() would call the listener, so that is cleared first. It also needs m_pPreview to
// stop the timer, and the image is a child of the preview window, so the preview goes last.
EffectTestPage::~EffectTestPage()
{
    // The page's window may be going too: it hears nothing more.
    m_onTestEnabled = nullptr;
    StopPolling();
    m_pImage.reset();
    m_pPreview.reset();
}

bool EffectTestPage::CreatePreview(platform::Window* parent, const RECT& frame)
{
    // A second call keeps the existing preview and reports success; without a sheet and a preview
    // it reports failure.
    if (m_pPreview || !m_pSheet)
        return m_pPreview != nullptr;
    auto preview = std::make_unique<platform::Window>();
    const RECT inside{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    if (!preview->Create(parent, inside, (parent ? WS_CHILD : 0) | WS_VISIBLE | WS_CLIPSIBLINGS,
                         static_cast<UINT>(NextControlId()), 0, "STATIC"))
        return false;
    // Stored once the window exists, so after a failed Create() the call can be repeated.
    m_pPreview = std::move(preview);
    return true;
}

bool EffectTestPage::Test()
{
    if (!m_pPreview || !m_pSheet)
        return false;
    // Ends an earlier run first, which tells the listener true if that run was still being polled.
    StopPolling();
    m_pImage.reset();
    auto image = std::make_unique<EffectPreviewImage>();
    const RECT client = m_pPreview->GetClientRect();
    // The image keeps a margin of a sixth on each side: a 120 x 90 client area gives 20 and 15, so
    // the image covers (20, 15) to (100, 75).
    const int dx = (client.right - client.left) / 6, dy = (client.bottom - client.top) / 6;
    CObjectEffect& effect = image->m_effect;
    effect.m_nHiddenTime = m_pSheet->hiddenTime;
    effect.m_nDisplayTime = m_pSheet->displayTime;
    effect.m_nResetTime = m_pSheet->resetTime;
    effect.m_nInDirection = m_pSheet->inDirection;
    effect.m_nOutDirection = m_pSheet->outDirection;
    // The test moves quickly whatever the sheet's own pace.
    effect.m_nSlideTime = 4;
    effect.m_nFlyPixels = 10;
    effect.SetOwner(image.get());
    // WS_VISIBLE is left out, so an effect that begins hidden does not flash up; the window is
    // shown below if the effect starts shown.
    if (!image->Create(m_pPreview.get(),
                       RECT{client.left + dx, client.top + dy, client.right - dx, client.bottom - dy}, WS_CHILD,
                       static_cast<UINT>(NextControlId())))
        return false;
    if (effect.IsShownAtStart())
        image->ShowWindow(SW_SHOW);
    // Moving the pointer leaves the image at its address, so the owner set above stays valid.
    // Poll() looks at m_pImage, which is therefore set before the timer.
    m_pImage = std::move(image);
    m_pImage->m_effect.Start();
    if (!m_pImage->m_effect.IsIdle()) {
        // The listener hears false just when the timer was set, since it is the end of polling
        // that tells it true again.
        m_bPolling = m_pPreview->SetTimer(kEffectTestPollTimer, 500, [this] { Poll(); }) != 0;
        if (m_bPolling && m_onTestEnabled)
            m_onTestEnabled(false);
    }
    return true;
}

// Runs every 500 ms until the effect is idle, then frees the picture and stops the timer. The
// image object itself stays until the next Test() or the page's end.
void EffectTestPage::Poll()
{
    if (!m_pImage || !m_pImage->m_effect.IsIdle())
        return;
    m_pImage->FreePicture();
    StopPolling();
}

void EffectTestPage::StopPolling()
{
    if (!m_bPolling)
        return;
    // Cleared before the listener is called, so a call back into this method returns at once and
    // true is sent once per polling run.
    m_bPolling = false;
    if (m_pPreview)
        m_pPreview->KillTimer(kEffectTestPollTimer);
    if (m_onTestEnabled)
        m_onTestEnabled(true);
}

// The effect's timers stop before the polling does; without them the effect could not go on to its
// end and Poll() might wait for it in vain.
void EffectTestPage::OnKillActive()
{
    if (m_pImage)
        m_pImage->m_effect.KillTimers();
    StopPolling();
}
