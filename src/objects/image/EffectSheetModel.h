// What the effect settings sheet and its three pages ("Timing" 389, "Direction" 390, "Test" 392)
// hold and do, apart from their windows: the seven settings the pages share, the timing page's
// ranges and its one rule, the two direction groups, and the test run of the settings on a
// sample picture. The wx sheet (ui/SheetEffects.h) is a thin view over them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/image/ObjectEffect.h"
#include "platform/Window.h"

// Dialog templates and control ids of the pages.
constexpr UINT IDD_EFFECT_TIMING = 389;
constexpr UINT IDD_EFFECT_DIRECTION = 390;
constexpr UINT IDD_EFFECT_TEST = 392;
enum : int {
    IDC_EFFECT_HIDDEN_TIME = 2141,
    IDC_EFFECT_DISPLAY_TIME = 2142,
    IDC_EFFECT_RESET_TIME = 2143,
    IDC_EFFECT_FLY_PIXELS = 946,
    IDC_EFFECT_SLIDE_TIME = 2153,
    IDC_EFFECT_OPTIONS = 1141,
    IDC_EFFECT_IN_GROUP = 1142,
    IDC_EFFECT_IN_FIRST = 2144,   // "Disabled - Show Immediately", then 2145-2152
    IDC_EFFECT_OUT_GROUP = 1175,
    IDC_EFFECT_OUT_FIRST = 2162,  // "Disabled - Hide Immediately", then 2163-2170
    IDC_EFFECT_TEST = 875,
    IDC_EFFECT_TEST_FRAME = 34080,
};
constexpr UINT_PTR kEffectTestPollTimer = 898;

// The settings the pages share, in the sheet's order; "not yet filled" until a page wrote them.
struct EffectSettings {
    int hiddenTime = -2;
    int displayTime = -1;
    int resetTime = -1;
    int inDirection = -1;
    int outDirection = 0;
    int flyPixels = 50;
    int slideTime = 20;

    bool TimingFilled() const { return hiddenTime != -2; }
    bool DirectionFilled() const { return inDirection != -1; }
    // From and into an effect.
    static EffectSettings From(const CObjectEffect& effect);
    void ApplyTo(CObjectEffect& effect) const;
};

// One edit field of the timing page with its range.
struct EffectTimingField {
    int controlId;
    const char* label;
    int minimum;
    int maximum;
};
extern const EffectTimingField kEffectTimingFields[5];

class EffectTimingPage {
public:
    explicit EffectTimingPage(EffectSettings* sheet = nullptr) : m_pSheet(sheet) {}
    // Becoming active: false without a sheet (the page refuses); the sheet's values come in,
    // or go out to a sheet not yet filled.
    bool OnSetActive();
    // Being left: the rule (hidden time above 0 with display time below 1 never starts over),
    // then the values go to the sheet. The page always lets the user leave.
    bool OnKillActive();
    // The range messages of the values out of range, as the range check shows them.
    std::vector<std::string> RangeMessages() const;
    int* Value(int controlId);

    EffectSettings* m_pSheet;
    int m_nHiddenTime = -1;
    int m_nDisplayTime = -1;
    int m_nResetTime = -1;
    int m_nFlyPixels = 50;
    int m_nSlideTime = 20;
};

class EffectDirectionPage {
public:
    explicit EffectDirectionPage(EffectSettings* sheet = nullptr) : m_pSheet(sheet) {}
    bool OnSetActive();
    bool OnKillActive();
    // The buttons of a group in order: the position (0-8) is the direction number.
    static std::vector<std::string> InNames();
    static std::vector<std::string> OutNames();

    EffectSettings* m_pSheet;
    int m_nInDirection = 0;
    int m_nOutDirection = 0;
};

// The sample picture of the test: a window with an entrance and exit effect of its own that
// paints "TRANSIT1" stretched over itself.
class EffectPreviewImage : public platform::Window {
public:
    EffectPreviewImage();
    ~EffectPreviewImage() override;
    void FreePicture() { m_picture.clear(); Invalidate(); }
    bool HasPicture() const { return !m_picture.empty(); }

    CObjectEffect m_effect;

protected:
    void OnPaint(platform::Canvas& canvas) override;
    void OnTimer(UINT_PTR id) override { m_effect.OnTimer(static_cast<UINT>(id)); }

private:
    std::vector<uint8_t> m_picture;
};

// The "Test" page: a preview window over the frame, and the test run of the sheet's settings
// in it.
class EffectTestPage {
public:
    explicit EffectTestPage(EffectSettings* sheet = nullptr) : m_pSheet(sheet) {}
    ~EffectTestPage();
    // Makes the preview window once (over the frame's rectangle shrunk by a pixel); without a
    // sheet there is none. `parent` null makes it a root window for a host of its own.
    bool CreatePreview(platform::Window* parent, const RECT& frame);
    platform::Window* GetPreview() const { return m_pPreview.get(); }
    EffectPreviewImage* GetImage() const { return m_pImage.get(); }
    // Runs the test: a new sample in the middle two thirds of the preview, the sheet's times and
    // directions, 10 pixels every 4 ms; Test stays off while the effect runs.
    bool Test();
    bool IsTestEnabled() const { return !m_bPolling; }
    // Becoming active: whether Test is on. Being left: a running test stops.
    bool OnSetActive() const { return IsTestEnabled(); }
    void OnKillActive();

    EffectSettings* m_pSheet;
    // Told when Test goes on or off.
    std::function<void(bool enabled)> m_onTestEnabled;

private:
    void Poll();
    void StopPolling();

    std::unique_ptr<platform::Window> m_pPreview;
    std::unique_ptr<EffectPreviewImage> m_pImage;
    bool m_bPolling = false;
};
