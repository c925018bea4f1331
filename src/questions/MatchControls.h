// The two small controls of the matching question: the strip between its columns that joins
// every paired left button to its right button with a line, and the square beside each left
// button that shows whether the item is unpaired, paired or selected (then it blinks). Both take
// the place of a static of the question's template.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/PaletteBitmap.h"
#include "platform/Window.h"

class CMatchingQuestion;

// Takes the place of the parent's control with the id: the window is made at the control's
// rectangle, with its id, style and text and at its place in the z-order, and the control is
// destroyed. FALSE when the parent has no such control.
BOOL ReplaceDlgItem(platform::Window& window, UINT id, platform::Window* parent, const std::string& className);

class CMatchLines : public platform::Window {
public:
    static constexpr COLORREF kDefaultCorrect = RGB(0, 255, 0);
    static constexpr COLORREF kDefaultIncorrect = RGB(255, 0, 0);

    CMatchLines(const int* leftIds, const int* rightIds, int rowCount);

    BOOL SubclassDlgItem(UINT id, platform::Window* parent);
    void SetColors(COLORREF correct, COLORREF incorrect);
    void SetPenWidth(int width);
    void SetRowCount(int count) { m_nRowCount = count; }
    // Neutral: every line in the neutral pen (still pairing); else correct and incorrect pens.
    void SetNeutral(int neutral);
    int IsNeutral() const { return m_bNeutral; }

    const platform::Pen& GetCorrectPen() const { return m_correctPen; }
    const platform::Pen& GetIncorrectPen() const { return m_incorrectPen; }
    const platform::Pen& GetNeutralPen() const { return m_neutralPen; }
    int GetPenWidth() const { return m_nPenWidth; }

protected:
    void OnPaint(platform::Canvas& canvas) override;

private:
    void MakePens();

    const int* m_pLeftIds;
    const int* m_pRightIds;
    int m_nRowCount;
    COLORREF m_crCorrect = kDefaultCorrect;
    COLORREF m_crIncorrect = kDefaultIncorrect;
    COLORREF m_crNeutral = RGB(0, 0, 0);
    int m_nPenWidth = 3;
    platform::Pen m_correctPen;
    platform::Pen m_incorrectPen;
    platform::Pen m_neutralPen;
    int m_bNeutral = 1;
};

class CBlinkIndicator : public platform::Window {
public:
    // The blink timers of the indicator's own window.
    static constexpr UINT_PTR kOnTimer = 1;
    static constexpr UINT_PTR kPeriodTimer = 2;

    CBlinkIndicator() = default;

    // Takes the place of the parent's static and loads the faces named by its caption plus
    // "T" (normal), "F" (set) and "B" (blink); sized to the normal face. 0 when the static is
    // missing or the normal face did not load (the window then keeps the static's size).
    BOOL Create(UINT id, platform::Window* parent);
    // By resource names; an empty name leaves that face out. 1 when every named face loaded.
    BOOL LoadBitmaps(const std::string& normal, const std::string& set, const std::string& blink);
    BOOL LoadBitmapIds(UINT normal, UINT set, UINT blink);
    BOOL LoadBitmapFiles(const std::string& normal, const std::string& set, const std::string& blink);
    BOOL LoadBitmapsFromMemory(std::span<const uint8_t> normal, std::span<const uint8_t> set,
                               std::span<const uint8_t> blink);

    // 0 normal, 1 set, 2 blinking.
    void SetState(int state);
    int GetState() const { return m_nState; }
    void Blink(BOOL on);
    void SetBlinkTimes(int onMs, int offMs);
    void GetBlinkTimes(int& onMs, int& offMs) const
    {
        onMs = m_nOnTime;
        offMs = m_nOffTime;
    }
    int GetBlinkPhase() const { return m_bBlinkPhase; }
    // The screen keeps no palette: realising answers the entries a repaint would bring; the
    // control repaints when there are any.
    int RealizePalette();
    bool HasPalette() const { return !m_normal.m_palette.empty(); }
    UINT_PTR GetOnTimer() const { return m_nOnTimer; }
    UINT_PTR GetPeriodTimer() const { return m_nPeriodTimer; }

protected:
    void OnPaint(platform::Canvas& canvas) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    void FreeFaces();
    void StartTimer(UINT_PTR& slot, UINT_PTR id, int periodMs);
    void StopTimers();
    void Repaint();

    CPaletteBitmap m_normal;
    CPaletteBitmap m_set;
    CPaletteBitmap m_blink;
    int m_bBlinkPhase = 1;
    int m_nOnTime = 500;
    int m_nOffTime = 1500;
    UINT_PTR m_nPeriodTimer = 0;
    UINT_PTR m_nOnTimer = 0;
    int m_nState = 0;
};
