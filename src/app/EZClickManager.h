// Makes a dialog usable with imprecise pointing: the push button, check box, radio button or
// edit field nearest to the mouse is framed, and a click anywhere in the dialog becomes a click
// on it. The dialog is reached through a small interface, so the manager runs without a display.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

// What the manager needs of a dialog and its controls. Rectangles are in screen coordinates.
class EZClickDialog {
public:
    virtual ~EZClickDialog() = default;
    // The child controls' ids in z-order.
    virtual std::vector<int> GetChildIds() const = 0;
    virtual bool HasControl(int id) const = 0;
    // The control's window class ("Button", "Edit"...) and style.
    virtual std::string GetClassName(int id) const = 0;
    virtual DWORD GetStyle(int id) const = 0;
    virtual RECT GetWindowRect(int id) const = 0;
    virtual bool IsVisible(int id) const = 0;
    virtual bool IsEnabled(int id) const = 0;
    virtual POINT ClientToScreen(POINT point) const = 0;
    virtual POINT ScreenToClient(POINT point) const = 0;
    virtual bool HasFocus(int id) const = 0;
    virtual void SetFocus(int id) = 0;
    // Takes the focus from every window.
    virtual void ClearFocus() = 0;
    // Sends a mouse message to the control at the client point with the keys.
    virtual void SendMouse(int id, UINT message, UINT keys, POINT point) = 0;
    // Draws the frame lines in the colour on the dialog (client coordinates) and updates it.
    virtual void DrawLines(const std::vector<POINT>& points, COLORREF color) = 0;
    virtual void Invalidate(const RECT& clientRect) = 0;
};

constexpr UINT kEZMouseMove = 0x0200;
constexpr UINT kEZLButtonDown = 0x0201;
constexpr UINT kEZLButtonUp = 0x0202;
constexpr UINT kEZLButtonDblClk = 0x0203;
constexpr UINT kEZPaint = 0x000F;
constexpr UINT kEZSetCursor = 0x0020;
constexpr int kEZHitClient = 1;

class CEZClickManager {
public:
    CEZClickManager() = default;
    CEZClickManager(EZClickDialog* dialog, COLORREF frame) : m_pDialog(dialog), m_crFrame(frame) {}

    void CollectControls();
    void AddControl(int id) { m_ids.push_back(id); }
    BOOL RemoveControl(int id);
    void SetDialog(EZClickDialog* dialog) { m_pDialog = dialog; }
    void SetFrameColor(COLORREF color) { m_crFrame = color; }
    // A message of the dialog: mouse buttons click, moves (and cursor requests over the
    // client area, hitTest kEZHitClient) frame, paint redraws. point is in client coordinates.
    void HandleMessage(UINT message, POINT point, UINT keys = 0, int hitTest = kEZHitClient);

    // The nearest counted control's id, or -1.
    int FindNearest(POINT point);
    int FindNearestByCentre(POINT point);
    void FindNearestIdByCentre(POINT point, int& id);
    void ClickNearest(POINT point, UINT keys, UINT message);
    void FrameControl(int id);
    void EraseFrame();
    void RedrawFrame();

    std::vector<int> m_ids;
    EZClickDialog* m_pDialog = nullptr;
    int m_nCurrent = -1;
    int m_nPrevious = -1;
    COLORREF m_crFrame = RGB(65, 73, 241);

private:
    bool Counts(int id) const;
    bool IsEdit(int id) const;
    RECT ClientRectOf(int id) const;
    void DrawFrame(int id);
};
