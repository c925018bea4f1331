// The host of a window tree: owns the canvas the tree is painted on, keeps what is invalid, and
// routes mouse and keys into the tree (capture, enter and leave, hover, cursor, focus). It has no
// display of its own: the wx panel (ui/WindowHostPanel.h) forwards native events to it and puts
// the canvas on the screen; tests drive it directly and read the canvas.
#pragma once

#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "platform/Window.h"

namespace platform {

class WindowHost {
public:
    WindowHost();
    virtual ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // The root window shown (not owned); its rectangle is kept at (0, 0, width, height).
    void SetRoot(Window* root);
    Window* GetRoot() const { return m_root; }
    // Gives the canvas (and the root window) a new size; everything becomes invalid.
    void Resize(int width, int height);
    Canvas& GetCanvas() { return *m_canvas; }

    // Invalid part, in host coordinates.
    void InvalidateRect(const RECT& rect);
    bool HasInvalid() const { return m_hasInvalid; }
    RECT GetInvalid() const { return m_invalid; }
    // Paints the invalid part of the tree onto the canvas and returns it (empty when nothing was
    // invalid).
    RECT PaintInvalid();
    void PaintAll();

    // Mouse input in host coordinates. message is WM_LBUTTONDOWN ... WM_MBUTTONDBLCLK; flags
    // are MK_ bits.
    void MouseButton(UINT message, UINT flags, POINT point);
    void MouseMove(UINT flags, POINT point);
    void MouseWheel(UINT flags, short delta, POINT point);
    // The mouse left the host.
    void MouseLeft();
    // Keys: WM_KEYDOWN, WM_KEYUP or WM_CHAR with a virtual key or character; they go to the
    // focus window when it is in this tree, else to the root.
    void Key(UINT message, UINT key, UINT repeatCount = 1, UINT flags = 0);

    // Where the mouse was last seen, in host coordinates (the cursor position).
    POINT GetLastMousePoint() const { return m_lastPoint; }
    // The window the mouse is over now (null outside).
    Window* GetHoverWindow() const { return Window::FromHandle(m_hover); }
    Cursor GetCursor() const { return m_cursor; }
    const std::string& GetToolTip() const { return m_toolTip; }

    // Paints what is invalid and shows it at once (UpdateWindow).
    void UpdateNow();

    // Called by windows of the tree.
    void RootGone(Window* root);
    void ArmHover(Window* window, DWORD hoverMs);
    void CancelHover(Window* window);
    void ToolTipChanged(Window* window);
    // A window of the tree is destroyed: when the mouse was over it, nothing is hovered (and
    // its tip goes) until the mouse moves again.
    void WindowGone(Window* window);
    // A WindowDC drew on the canvas: show that part.
    void DrawnOutsidePaint(const RECT& rect) { OnPresent(rect); }
    // The host's place on the screen (host coordinates + origin = screen coordinates).
    virtual POINT GetScreenOrigin() const { return POINT{}; }

protected:
    // Hooks for the native side.
    virtual void OnInvalidate() {}                    // a repaint is wanted
    virtual void OnPresent(const RECT& rect) {}        // canvas changed outside painting
    virtual void OnCursorChanged(Cursor cursor) {}
    virtual void OnCaptureChanged(bool captured) {}
    virtual void OnToolTipChanged(const std::string& text) {}

private:
    Window* TargetAt(POINT point);
    // While a capture loop runs, input goes to its queue; true when it went there.
    bool QueueForCaptureLoop(UINT message, UINT flags, POINT point);
    void UpdateHover(Window* window, UINT flags, POINT point);
    void UpdateCursor(Window* target, UINT message);
    void StartHoverCall(POINT point);

    Window* m_root = nullptr;
    std::unique_ptr<Canvas> m_canvas;
    RECT m_invalid{};
    bool m_hasInvalid = false;
    HWND m_hover = nullptr;
    HWND m_hoverArmed = nullptr;
    DWORD m_hoverMs = 0;
    uint64_t m_hoverCall = 0;
    POINT m_lastPoint{};
    UINT m_lastFlags = 0;
    bool m_hadCapture = false;
    Cursor m_cursor = Cursor::Arrow;
    std::string m_toolTip;
};

} // namespace platform
