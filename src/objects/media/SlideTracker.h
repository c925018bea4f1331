// A slide show: an ordered series of pictures (slides) divided into named groups, shown one at a
// time in a framed window. The tracker owns the slides, knows the current one and moves between
// them in order, within a group, by name and by call and return; its window paints the current
// slide, steps from a context menu and runs a timed show. Nothing of a show is stored.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "course/ObjectTracker.h"
#include "objects/image/Image.h"
#include "platform/PopupMenu.h"
#include "platform/Window.h"

// A window the user may move and resize with the mouse when it is editable. The slide show
// creates it with that switched off, so only the bookkeeping of the tracker rectangle runs.
class CMovableWnd : public platform::Window {
public:
    explicit CMovableWnd(BOOL editable);
    ~CMovableWnd() override = default;

    // Grows the tracker rectangle outward by the margins before a move or a resize.
    virtual void PrepareMove();
    // Puts the tracker rectangle back at 0,0 inside the margins.
    virtual void RestoreTrackRect();
    virtual void PrepareResize();

    BOOL m_bEditable;
    CWindowTracker m_tracker;
    int m_nTopMargin = 0;
    int m_nBottomMargin = 0;
    int m_nLeftMargin = 0;
    int m_nRightMargin = 0;

protected:
    int OnCreate() override;
    void OnSetFocus(platform::Window* oldWindow) override { Invalidate(); }
    void OnKillFocus(platform::Window* newWindow) override { Invalidate(); }
    void OnLButtonDblClk(UINT flags, POINT point) override { Invalidate(); }
    void OnPaint(platform::Canvas& canvas) override;
    BOOL OnSetCursor(platform::Window* window, UINT hitTest, UINT message) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    // The tracker rectangle: the client area inside the margins.
    void ResetTrackRect();
    // Extra inset the derived window adds to every margin.
    virtual int FrameInset() const { return 0; }
};

// Message the tracker sends its parent when a slide became current (wParam: its index).
constexpr UINT kSlideChangedMessage = WM_USER + 1;

// Commands of the slide show window: the menu ids of context menu 148 and their second ids.
enum SlideShowCommand : UINT {
    ID_SLIDE_FIRST = 32778,
    ID_SLIDE_PREV = 32781,
    ID_SLIDE_NEXT = 32783,
    ID_SLIDE_LAST = 32785,
    ID_SLIDE_TOGGLE_BUTTONS = 32787,
    ID_SLIDE_START = 32789,
    ID_SLIDE_STOP = 32791,
    ID_SLIDE_ADD_IMAGES = 32793,
    ID_SLIDE_REMOVE_IMAGES = 32795,
    IDC_SLIDE_FIRST = 1,
    IDC_SLIDE_PREV = 2,
    IDC_SLIDE_NEXT = 3,
    IDC_SLIDE_LAST = 4,
    IDC_SLIDE_START = 5,
    IDC_SLIDE_STOP = 6,
    IDC_SLIDE_ADD_IMAGES = 7,
    IDC_SLIDE_REMOVE_IMAGES = 8,
    IDC_SLIDE_JUMP_TEST = 9,
};

constexpr UINT kSlideWindowId = 5000;
constexpr UINT_PTR kSlideShowTimer = 1;
constexpr int kMaxCallEntries = 1023;

class CSlideTracker;

// The dialogs the slide show window opens, filled by the dialog layer; without one nothing opens.
using SlideDialogRunner = std::function<void(platform::Window* owner, CSlideTracker& tracker)>;
void SetRemoveSlidesDialog(SlideDialogRunner runner);
void SetSlideJumpTestDialog(SlideDialogRunner runner);

class CSlideTracker : public CMovableWnd {
public:
    explicit CSlideTracker(BOOL editable);
    ~CSlideTracker() override;

    // Reading.
    int GetSlideCount() const { return static_cast<int>(m_arrSlides.size()); }
    int GetLastIndex() const { return GetSlideCount() - 1; }
    bool IsInRange(int index) const { return index >= 0 && index < GetSlideCount(); }
    CImage* GetSlide(int index) const;
    CImage* GetCurrentSlide() const { return GetSlide(m_nCurrent); }
    BOOL GetSlideNames(int index, std::string* group, std::string* slide) const;
    void GetSlideInfo(int index, std::string* file, std::string* slideName, std::string* group,
                      uint32_t* time) const;
    uint32_t GetSlideTime(int index) const;
    int FindSlide(const std::string& fullName) const;
    int FindGroupStart(const std::string& groupName) const;
    std::string GetGroupNameOf(int index) const;
    BOOL IsLastInGroup(int index = -1) const;
    // The slide names of the group that begins at the index, appended to the list; FALSE when no
    // group begins there.
    BOOL FillGroupList(std::vector<std::string>& list, int index) const;

    // Changing the series. Null strings stand for arguments not given.
    BOOL AddSlide(int index, const std::string& file, const std::string* slideName, std::string* groupName,
                  uint32_t displayTime, BOOL insert);
    BOOL AppendSlide(const std::string& file, const std::string& slideName, const std::string& groupName);
    void ClearGroupStart(int index);
    void SetSlideInfo(int index, const std::string* file, const std::string* slideName,
                      const std::string* groupName, const uint32_t* time);
    void SetSlideTime(int index, uint32_t time);
    BOOL RemoveSlide(int index);
    // Removes the group that begins at the index; each slide's entry leaves the list too.
    BOOL RemoveGroup(std::vector<std::string>& list, int index);
    void DeleteSlide(CImage* slide);
    void DeleteSlideAt(int index);
    void DuplicateSlide(int index);
    // Removes the slides at the indexes (the selection of the remove dialog), last first, and
    // keeps the current index within the series.
    void RemoveSlides(std::vector<int> indexes);

    // Moving.
    BOOL ShowSlide(int index);
    BOOL JumpToSlide(const std::string& fullName, BOOL clear);
    BOOL CallSlide(const std::string& fullName);
    BOOL ReturnFromCall(int count);
    BOOL PopAndJump(int count, const std::string& fullName);
    BOOL JumpToNext() { return SkipSlides(0); }
    BOOL JumpToPrev();
    BOOL SkipSlides(int count);
    void FirstInGroup();
    void LastInGroup();

    // Call stack.
    void PushCall(int index);
    void PopCalls(int count);
    void ClearCallStack() { PopCalls(kMaxCallEntries + 2); }
    int TopCall() const { return m_callStack.empty() ? -1 : m_callStack.back(); }
    int GetCallDepth() const { return static_cast<int>(m_callStack.size()); }

    // The window.
    void ShowFirst();
    void ShowPrevious();
    void ShowNext();
    void ShowLast();
    void StartShow();
    void StopShow();
    void EndShow();
    void ToggleButtons() { SetButtonsShown(!m_bButtonsShown); }
    void AddImages();
    void RemoveImages();
    void OpenJumpTest();
    BOOL CreateSlideWindow(CImage* slide);
    void SetButtonsShown(BOOL shown);
    void ResetLayout();
    // The context menu's items with their texts and enable states.
    std::vector<platform::PopupMenuItem> BuildContextMenu() const;
    // The enable rule of the second ids 1 to 8.
    BOOL IsCommandEnabled(UINT id) const;
    // Runs a command by its menu id or second id; FALSE for an id the window does not know.
    BOOL RunCommand(UINT id);
    // The area the slide covers: the client area inside the frame.
    RECT GetSlideRect() const;

    void PrepareMove() override;
    void RestoreTrackRect() override;
    void PrepareResize() override;
    virtual int GetMarkerCount() { return -1; }
    virtual int GetHotspotCount() { return -1; }

    int m_nCurrent = 0;
    int m_nBorder = 1;
    BOOL m_bVideoAutoPlay = 0;
    std::vector<CImage*> m_arrSlides;
    BOOL m_bButtonsShown = 1;
    BOOL m_bRunning = 0;
    BOOL m_bStopAtGroupEnd = 1;

protected:
    int OnCreate() override;
    void OnPaint(platform::Canvas& canvas) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    int FrameInset() const override { return m_nBorder; }

private:
    CImage* MakeSlide(const std::string& file, uint32_t displayTime) const;
    // Frees the picture of the slide at the index and ends its window (when in range).
    void ReleaseSlide(int index);
    // Loads the slide at m_nCurrent again and makes its window.
    void PresentCurrent();
    void NotifyParent(int index);

    // Each entry is the index of the slide that made the call, the newest last.
    std::vector<int> m_callStack;
};
