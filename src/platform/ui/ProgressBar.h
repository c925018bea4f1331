// A progress bar laid over one pane of a status bar, with a message in front of it. It needs a
// status bar: its own, or else the main frame's; the program's frame has none, so creating one
// over the frame's bar fails.
#pragma once

#include <wx/gauge.h>

#include <string>

#include "platform/WinTypes.h"

class wxStatusBar;
typedef struct _GtkCssProvider GtkCssProvider;

namespace platform {

// The colour a progress bar draws in when none was given.
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

class CProgressBar : public wxGauge {
public:
    CProgressBar();
    CProgressBar(const std::string& message, int widthPercent, int maxValue, BOOL smooth, int pane);
    CProgressBar(wxStatusBar* statusBar, const std::string& message, int widthPercent, int maxValue, BOOL smooth,
                 int pane);
    ~CProgressBar() override;

    // FALSE without a status bar.
    BOOL CreateInPane(const std::string& message, int widthPercent, int maxValue, BOOL smooth, int pane);
    wxStatusBar* FindStatusBar() const;
    void RemoveFromPane();
    void SetMessage(const std::string& message);
    void SetWidthPercent(int percent);
    // The bar's colour and its background's; the previous one back, CLR_DEFAULT for the
    // toolkit's own or when there is no window.
    COLORREF SetBarColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    BOOL SetRange(int lower, int upper, int step = 1);
    int SetPos(int position);
    int OffsetPos(int offset);
    int SetStep(int step);
    int StepIt();
    void PlaceInPane();

    int m_nWidthPercent = 100;
    int m_nPaneIndex = 0;
    std::string m_strPaneMessage;
    std::string m_strSavedPaneText;
    RECT m_rectLast{};
    wxStatusBar* m_pOwnStatusBar = nullptr;

private:
    bool Exists() const { return m_bCreated; }
    void ApplyColors();
    void OnStatusBarSize(wxSizeEvent& event);

    bool m_bCreated = false;
    COLORREF m_crBar = CLR_DEFAULT;
    COLORREF m_crBack = CLR_DEFAULT;
    // The style sheet that carries the colours to the toolkit's bar.
    GtkCssProvider* m_pColorStyle = nullptr;
    int m_nLower = 0;
    int m_nStep = 1;
};

} // namespace platform
