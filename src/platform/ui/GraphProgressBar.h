// The owner-drawn progress bar as a control of a wx dialog: a host panel whose one window is the
// bar (platform/GraphProgressCtrl.h). The dialogs that show copying, transfers, updates and
// exports create it in place of the system's progress control and only move its position.
#pragma once

#include "platform/GraphProgressCtrl.h"
#include "platform/ui/WindowHostPanel.h"

namespace platform {

class GraphProgressBar : public WindowHostPanel {
public:
    // style: PBS_SMOOTH, PBS_VERTICAL.
    GraphProgressBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, DWORD style = 0);
    ~GraphProgressBar() override;

    CGraphProgressCtrl& Bar() { return m_bar; }
    void SetRange(int lower, int upper) { m_bar.SetRange(lower, upper); }
    void SetBarColor(COLORREF color) { m_bar.SetBarColor(color); }
    void SetTextColor(COLORREF color) { m_bar.SetTextColor(color); }
    int SetPos(int position) { return m_bar.SetPos(position); }
    int GetPos() const { return m_bar.GetPos(); }

private:
    CGraphProgressCtrl m_bar;
};

// The dialogs' default font (the system's GUI font) as the canvas takes it.
LOGFONT LogFontFromWx(const wxFont& font);

} // namespace platform
