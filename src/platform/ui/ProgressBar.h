// A progress bar laid over one pane of a status bar, with a message in front of it. It needs a
// status bar: its own, or else the main frame's; the program's frame has none, so creating one
// over the frame's bar fails.
#pragma once

#include <wx/gauge.h>

#include <string>

#include "platform/WinTypes.h"

class wxStatusBar;

namespace platform {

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

    bool m_bCreated = false;
    int m_nLower = 0;
    int m_nStep = 1;
};

} // namespace platform
