// The owner-drawn progress bar of the copy, transfer, update and export dialogs: a background,
// the filled part in blocks (or one smooth bar), the percentage in the middle, a peak marker
// that holds the highest position for a while after the position falls, and up to three colour
// steps. It is a window of our own drawn on the canvas; ui/GraphProgressBar.h puts it in a
// dialog.
#pragma once

#include <string>

#include "platform/Canvas.h"
#include "platform/Window.h"

namespace platform {

// Progress bar styles.
constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;

// The font progress texts are drawn in unless the dialog gives another: the dialogs' default font.
LOGFONT DefaultGuiFont();

class CGraphProgressCtrl : public Window {
public:
    static constexpr UINT_PTR kPeakTimer = 1;

    CGraphProgressCtrl();
    ~CGraphProgressCtrl() override;

    void SetRange(int lower, int upper);
    // The kept upper bound in the first, the lower in the second (as the dialogs read it).
    void GetRange(int& upper, int& lower) const;
    void GetControlRange(int& lower, int& upper) const;
    void SetBarColor(COLORREF color);
    void SetBkColor(COLORREF color);
    void SetTextColor(COLORREF color) { m_crText = color; }
    // The font of the percentage text (the dialog's font, as WM_SETFONT gives it).
    void SetFont(const LOGFONT& font) { m_font = font; }
    // Returns the previous position; paints at once.
    int SetPos(int position);
    int GetPos() const { return m_nPos; }
    void SetStep(int step) { m_nStepSize = step; }
    int StepIt();
    void SetColorSteps(int limit1, COLORREF color1, int limit2, COLORREF color2, int limit3, COLORREF color3);
    // null selects "%u". Only %u, %d and %% are filled in; any other "%" stays as it is.
    void SetTextFormat(const char* format);
    void ShowText(BYTE show) { m_bShowText = show; }
    void SetPeakHoldTime(int ms) { m_nPeakHoldTime = ms; }
    void SetPeakWidth(int pixels) { m_nPeakWidth = pixels; }
    void SetGradient(int gradient);
    int GetGradient() const { return m_bGradient; }
    COLORREF GetStepColor(int value, COLORREF defaultColor) const;
    // Paints the bar into a canvas whose origin is the control's client area.
    void Draw(Canvas& canvas, BOOL update = TRUE);

    // What the last painting saw (the dialogs' tests read them).
    int GetPercent() const { return m_nPercent; }
    int GetPeak() const { return m_nPeak; }
    int GetLastExtent() const { return m_nLastExtent; }
    std::string GetText() const;

protected:
    void OnPaint(Canvas& canvas) override { Draw(canvas, TRUE); }
    void OnTimer(UINT_PTR id) override;

private:
    void RemovePeak();

    int m_nStepCount = 0;
    COLORREF m_crStep[3] = {};
    int m_nStepLimit[3] = {};
    COLORREF m_crBar = RGB(0, 0, 128);
    COLORREF m_crBack = 0x808080;
    COLORREF m_crText = 0;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    int m_nLastExtent = -1;
    SIZE m_sizeLastText{};
    int m_nStep = 0;
    UINT_PTR m_nPeakTimer = 0;
    std::string m_strFormat = "%u%%";
    BYTE m_bShowText = 1;
    int m_nPercent = 0;
    COLORREF m_crLastBar = CLR_INVALID;
    int m_nPeakHoldTime = 6000;
    int m_nPeakWidth = -1;
    int m_nPeak = -1;
    int m_nPrevPeak = -1;
    BYTE m_bRising = 0;
    int m_bGradient = 0;
    // What the system's progress control would hold: its own position and step.
    int m_nControlPos = 0;
    int m_nStepSize = 10;
    LOGFONT m_font;
};

} // namespace platform
