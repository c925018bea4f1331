// The view's one selection of page objects: tracked-object records, the one selected last first
// (the primary, which the align commands take as their reference). It resizes one selected
// object, drags all of them as a group, moves and resizes them with the arrow keys and aligns
// them. The selection writes each object's tracker style: 0 not selected, 8 selected (handles
// inside), 10 primary (dotted line and handles inside); the owners draw their frame from it.
#pragma once

#include <memory>
#include <vector>

#include "course/ObjectTracker.h"

class CTrackedObject;

// The align and same-size commands.
constexpr UINT ID_ALIGN_LEFT = 34072;
constexpr UINT ID_ALIGN_RIGHT = 34073;
constexpr UINT ID_ALIGN_BOTTOM = 34074;
constexpr UINT ID_ALIGN_TOP = 34075;
constexpr UINT ID_RESIZE_WIDTH = 34076;
constexpr UINT ID_RESIZE_BOTH = 34077;
constexpr UINT ID_RESIZE_HEIGHT = 34078;

class CSelectionTracker : public CObjectTracker {
public:
    static constexpr UINT kStyleNone = 0;
    static constexpr UINT kStyleSelected = 8;
    static constexpr UINT kStylePrimary = 10;

    CSelectionTracker();
    ~CSelectionTracker() override;

    void Add(CTrackedObject* object);
    void Remove(CTrackedObject* object);
    void Select(CTrackedObject* object);
    void Toggle(CTrackedObject* object);
    void ClearSelection();
    int IndexOf(const CTrackedObject* object) const;
    int GetSelectedCount() const { return static_cast<int>(m_selected.size()); }
    CTrackedObject* GetSelected(int index) const
    {
        return index >= 0 && index < GetSelectedCount() ? m_selected[static_cast<size_t>(index)] : nullptr;
    }

    BOOL OnSetCursor(CTrackedObject* object, platform::Window* window, UINT hitTest);
    BOOL OnLButtonDown(CTrackedObject* object, POINT point, BOOL allowInvert, platform::Window* clipWindow);
    BOOL TrackGroup(platform::Window* window, POINT point, platform::Window* clipWindow);
    // The point is in the client coordinates of the window given (the object's); each selected
    // object tests it in its own.
    int HitTestSelected(POINT point, platform::Window* pointWindow);
    void BuildGroupRects(platform::Window* window);
    void ApplyGroupRects(platform::Window* window);
    void ResizeSelection(int left, int top, int right, int bottom);
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    void OnKeyUp(UINT key, UINT repeatCount, UINT flags);
    void Align(UINT command);
    // Whether the align commands are enabled: more than one object selected.
    BOOL UpdateAlignUI() const { return GetSelectedCount() > 1 ? TRUE : FALSE; }
    void AlignLeft() { Align(ID_ALIGN_LEFT); }
    void AlignRight() { Align(ID_ALIGN_RIGHT); }
    void AlignBottom() { Align(ID_ALIGN_BOTTOM); }
    void AlignTop() { Align(ID_ALIGN_TOP); }
    void ResizeWidth() { Align(ID_RESIZE_WIDTH); }
    void ResizeHeight() { Align(ID_RESIZE_HEIGHT); }
    void ResizeBoth() { Align(ID_RESIZE_BOTH); }

    void AdjustRect(int handle, RECT* rect) override;

    std::vector<CTrackedObject*> m_selected;
    RECT m_rectGroup{};
    std::vector<std::unique_ptr<RECT>> m_groupRects;
    platform::Cursor m_hCursorOther = platform::Cursor::Hand;
    BOOL m_bResizeMode = FALSE;
    int m_nDragMessages = 0;

private:
    void TakeGridFromSettings();
    int StepX() const { return m_nGridX; }
    int StepY() const { return m_nGridY; }
    // The parent's client rectangle of the object's window, right and bottom cut down to whole
    // steps, in the window's own client coordinates.
    RECT StepClipRect(platform::Window* window) const;
    // Moves the group rectangle onto the nearest grid position and rounds its size; the offset
    // it moved by.
    POINT AlignGroupStart(const RECT& clip);
    void ClampStep(const RECT& clip, int* dx, int* dy) const;
    void SetStyle(CTrackedObject* object, UINT style);
};
