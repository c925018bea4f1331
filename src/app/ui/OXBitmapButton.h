// The dialogs' owner-drawn push button on the screen: a wx control that draws COXBitmapButton
// through the page canvas and turns the mouse and the keyboard into its clicks.
#pragma once

#include <wx/control.h>

#include "app/BitmapButton.h"

class wxButton;

class COXBitmapButtonWnd : public wxControl, private COXBitmapButton::Host {
public:
    // controlId: the program's id of the button (the profile key uses it).
    COXBitmapButtonWnd(wxWindow* parent, wxWindowID id, UINT controlId, const wxString& label, const wxPoint& pos,
                       const wxSize& size);

    COXBitmapButton& Model() { return m_model; }
    // The button's own enabled state, or the window's without it.
    BOOL IsButtonEnabled() const { return m_model.IsEnabled(); }
    BOOL SetButtonEnabled(BOOL enabled);
    bool Enable(bool enable = true) override;
    // Positions the button; without a place in the Z order the view's windows are told (the
    // function buttons there start their action clocks).
    void MoveTo(int x, int y, int width, int height, bool keepZOrder);
    // The button pressed, as a click or the space key does it.
    void Click();

protected:
    wxSize DoGetBestSize() const override;

private:
    // COXBitmapButton::Host
    void Repaint() override { Refresh(); }
    RECT GetRectInParent() const override;
    void Resize(SIZE size) override;
    void InvalidateParent(const RECT& rect) override;
    bool ReadParentPixels(const RECT& rect, platform::PixelImage& pixels) override;
    void Reshow() override;
    void SetToolTipText(const std::string& text) override;
    bool HoldsMouse() const override { return HasCapture(); }
    void TakeMouse() override;
    void ReleaseMouseHold() override;
    void TakeFocus() override { SetFocus(); }
    RECT GetRectOnScreen() const override;
    POINT GetCursorOnScreen() const override;
    void PostHoverCheck() override;
    void RefreshCursor() override { UpdateCursor(); }

    void OnPaint(wxPaintEvent& event);
    void OnMoved(wxEvent& event);
    void UpdateCursor();
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    UINT ItemState() const;

    COXBitmapButton m_model;
    bool m_bPushed = false;
};

// Replaces a dialog button by the owner-drawn one, at its place and with its id and caption (or
// the caption the profile gives); returns the new control. The old button is destroyed.
COXBitmapButtonWnd* SubclassBitmapButton(wxButton* button, UINT controlId);
