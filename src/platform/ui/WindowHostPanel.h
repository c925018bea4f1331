// The wx side of a window host: a panel whose client area shows the canvas of a window tree, and
// which hands mouse, wheel and keys to the tree. The view of the course uses it; native controls
// that some page objects need are placed over it as its children.
#pragma once

#include <wx/panel.h>

#include "platform/WindowHost.h"

namespace platform {

class WindowHostPanel : public wxPanel, public WindowHost {
public:
    WindowHostPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
    ~WindowHostPanel() override;

    POINT GetScreenOrigin() const override;

    // The wx key code of a key event as a virtual key code (0 when it has none).
    static UINT VirtualKeyFromWx(int keyCode);

    // The page stays able to take the keys while native controls stand over it: wx would make a
    // panel with focusable children unfocusable itself, and a click on the page could then
    // never take the keys back from an answer box.
    void SetCanFocus(bool canFocus) override;

protected:
    void OnInvalidate() override;
    void OnPresent(const RECT& rect) override;
    void OnCursorChanged(Cursor cursor) override;
    void OnCaptureChanged(bool captured) override;
    void OnToolTipChanged(const std::string& text) override;

private:
    void OnPaintEvent(wxPaintEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void OnMouseEvent(wxMouseEvent& event);
    void OnKeyEvent(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
};

} // namespace platform
