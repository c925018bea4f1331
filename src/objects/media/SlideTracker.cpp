/*
 * Keeps an ordered array of slide objects and shows the one at m_nCurrent as a child window. The
 * moving methods, the timer and the paint handler share that index: a move frees the old slide's
 * picture and window, changes the index, then loads and creates the new one. Painting supplies a
 * picture or window that is absent, so several methods just release and invalidate. Menu picks
 * travel as WM_COMMAND through OnCommand to RunCommand. The base window handles focus and dragging
 * through virtual prepare and restore steps, which must use the same margins as the tracker
 * rectangle.
 */
#include "objects/media/SlideTracker.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <new>

#include "platform/Canvas.h"
#include "platform/FileDialogs.h"
#include "platform/PopupMenu.h"
#include "storage/MessageBox.h"

namespace {

SlideDialogRunner& RemoveSlidesRunner()
{
    // A function-local static is built on first use, so a setter called during another file's
    // static initialisation still finds a live object. It starts empty, and callers test it before
    // the call.
    static SlideDialogRunner runner;
    return runner;
}

SlideDialogRunner& JumpTestRunner()
{
    static SlideDialogRunner runner;
    return runner;
}

// As a list box searches: an entry that begins with the text, case-insensitively.
bool BeginsWithNoCase(const std::string& entry, const std::string& text)
{
    if (entry.size() < text.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(entry[i])) != std::tolower(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// The sunken client edge of the system's windows; the frame here is painted by the window.
constexpr DWORD kClientEdgeStyle = 0x00000200;

constexpr COLORREF kPaleYellow = RGB(255, 255, 192);
constexpr COLORREF kSlideGrey = RGB(128, 128, 128);

} // namespace

void SetRemoveSlidesDialog(SlideDialogRunner runner)
{
    RemoveSlidesRunner() = std::move(runner);
}

void SetSlideJumpTestDialog(SlideDialogRunner runner)
{
    JumpTestRunner() = std::move(runner);
}

// ---------------------------------------------------------------- the movable window

CMovableWnd::CMovableWnd(BOOL editable) : m_bEditable(editable) {}

// The virtual FrameInset adds a derived window's border to the four margins. For a CSlideTracker
// with margins 1, 1, 1, 29 and border 1, a client area of 200 by 100 gives left 2, top 2, right
// 198 and bottom 70.
void CMovableWnd::ResetTrackRect()
{
    RECT client = GetClientRect();
    const int inset = FrameInset();
    client.left += m_nLeftMargin + inset;
    client.top += m_nTopMargin + inset;
    client.right -= m_nRightMargin + inset;
    client.bottom -= m_nBottomMargin + inset;
    // Dotted frame, handles inside.
    m_tracker.SetRect(client, SIZE{50, 50}, 25, 25, 10, 5);
}

int CMovableWnd::OnCreate()
{
    ResetTrackRect();
    return 0;
}

void CMovableWnd::PrepareMove()
{
    m_tracker.InflateRect(m_nLeftMargin, m_nTopMargin, m_nRightMargin, m_nBottomMargin);
}

void CMovableWnd::PrepareResize()
{
    PrepareMove();
}

// Keeps the size but drops the position of the rectangle as PrepareMove left it. With margins of
// 1, an inflated 30..130 is 100 wide and comes back as 1..99. Run on a rectangle that was not
// inflated, it would shrink it.
void CMovableWnd::RestoreTrackRect()
{
    RECT& rect = m_tracker.m_rect;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    rect = RECT{m_nLeftMargin, m_nTopMargin, width - m_nRightMargin, height - m_nBottomMargin};
}

void CMovableWnd::OnPaint(platform::Canvas& canvas)
{
    canvas.FillSolidRect(GetClientRect(), kPaleYellow);
    if (m_bEditable && GetFocus() == this)
        m_tracker.Draw(canvas);
}

BOOL CMovableWnd::OnSetCursor(platform::Window* window, UINT hitTest, UINT message)
{
    if (m_bEditable && GetFocus() == this && m_tracker.OnSetCursor(this, hitTest))
        return TRUE;
    return platform::Window::OnSetCursor(window, hitTest, message);
}

// Hit test, drag, growth to the window's outer bounds, then a move of the window or a restore of
// the rectangle. The dragged rectangle is read right after m_tracker.OnLButtonDown, so that call
// has to finish the drag before it returns.
void CMovableWnd::OnLButtonDown(UINT flags, POINT point)
{
    // The first click only focuses.
    if (GetFocus() != this) {
        SetFocus();
        return;
    }
    if (!m_bEditable)
        return;
    const int hit = m_tracker.HitTestHandle(point);
    if (hit < 0)
        return;
    const RECT before = m_tracker.m_rect;
    m_tracker.OnLButtonDown(this, point, FALSE, GetParent());
    if (hit == 8)
        PrepareMove();
    else
        PrepareResize();
    const RECT after = m_tracker.m_rect;
    // Whole-number halves: a grid step of 25 gives 12, so an edge must differ by 13 to count. One
    // edge is enough, which covers a resize with the opposite edge fixed.
    const int halfX = m_tracker.m_nGridX / 2;
    const int halfY = m_tracker.m_nGridY / 2;
    const bool moved = std::abs(after.left - before.left) > halfX || std::abs(after.right - before.right) > halfX ||
                       std::abs(after.top - before.top) > halfY || std::abs(after.bottom - before.bottom) > halfY;
    if (moved && GetParent()) {
        // The rectangle is in this window's client coordinates, but a child is placed in its
        // parent's, so the window's own origin is added. With the window at 40,10, a left edge of
        // 25 becomes 65.
        RECT inParent = after;
        const RECT mine = GetWindowRectInParent();
        inParent.left += mine.left;
        inParent.right += mine.left;
        inParent.top += mine.top;
        inParent.bottom += mine.top;
        MoveWindow(inParent, TRUE);
        ResetTrackRect();
    } else {
        RestoreTrackRect();
    }
}

// ---------------------------------------------------------------- the tracker

CSlideTracker::CSlideTracker(BOOL editable) : CMovableWnd(editable)
{
    m_nLeftMargin = 1;
    m_nTopMargin = 1;
    m_nRightMargin = 1;
    m_nBottomMargin = 29;
}

CSlideTracker::~CSlideTracker()
{
    // The slides' windows are children of this one: they go before it.
    for (CImage* slide : m_arrSlides)
        DeleteSlide(slide);
    // Cleared before DestroyWindow, so a handler that asks for the current slide during teardown
    // gets null and not a deleted object.
    m_arrSlides.clear();
    DestroyWindow();
}

CImage* CSlideTracker::GetSlide(int index) const
{
    return IsInRange(index) ? m_arrSlides[static_cast<size_t>(index)] : nullptr;
}

// Splits the full name at its first backslash: "Intro\Start\A" gives group "Intro" and slide
// "Start\A". Without a backslash, or with an index out of range, it returns FALSE and leaves both
// outputs as they were.
BOOL CSlideTracker::GetSlideNames(int index, std::string* group, std::string* slide) const
{
    const CImage* image = GetSlide(index);
    if (!image)
        return FALSE;
    const size_t slash = image->m_strFullName.find('\\');
    if (slash == std::string::npos)
        return FALSE;
    if (group)
        *group = image->m_strFullName.substr(0, slash);
    if (slide)
        *slide = image->m_strFullName.substr(slash + 1);
    return TRUE;
}

void CSlideTracker::GetSlideInfo(int index, std::string* file, std::string* slideName, std::string* group,
                                 uint32_t* time) const
{
    const CImage* image = GetSlide(index);
    if (!image)
        return;
    if (file)
        *file = image->m_strFileName;
    if (slideName || group)
        GetSlideNames(index, group, slideName);
    if (time)
        *time = image->m_dwDisplayTime;
}

// An index out of range gives 0, which OnTimer takes as a reason to end the show.
uint32_t CSlideTracker::GetSlideTime(int index) const
{
    const CImage* image = GetSlide(index);
    return image ? image->m_dwDisplayTime : 0;
}

int CSlideTracker::FindSlide(const std::string& fullName) const
{
    for (int i = 0; i < GetSlideCount(); ++i)
        if (m_arrSlides[static_cast<size_t>(i)]->m_strFullName == fullName)
            return i;
    return -1;
}

int CSlideTracker::FindGroupStart(const std::string& groupName) const
{
    for (int i = 0; i < GetSlideCount(); ++i) {
        std::string group;
        if (m_arrSlides[static_cast<size_t>(i)]->m_bGroupStart && GetSlideNames(i, &group, nullptr) &&
            group == groupName)
            return i;
    }
    return -1;
}

// Walks back to the nearest group start at or before the index. With starts at 0 and 4, index 6
// yields the group name of slide 4; with no start on the way the result is empty.
std::string CSlideTracker::GetGroupNameOf(int index) const
{
    if (!IsInRange(index))
        return {};
    for (int i = index; i >= 0; --i) {
        if (m_arrSlides[static_cast<size_t>(i)]->m_bGroupStart) {
            std::string group;
            GetSlideNames(i, &group, nullptr);
            return group;
        }
    }
    return {};
}

// A group has no stored end: it ends where the next slide starts another or the series stops. With
// starts at 0 and 3 in five slides, indexes 2 and 4 are last. The default -1 means the current
// slide.
BOOL CSlideTracker::IsLastInGroup(int index) const
{
    if (index == -1)
        index = m_nCurrent;
    const CImage* next = GetSlide(index + 1);
    return !next || next->m_bGroupStart;
}

BOOL CSlideTracker::FillGroupList(std::vector<std::string>& list, int index) const
{
    const CImage* first = GetSlide(index);
    if (!first || !first->m_bGroupStart)
        return FALSE;
    for (int i = index; i < GetSlideCount(); ++i) {
        if (i > index && m_arrSlides[static_cast<size_t>(i)]->m_bGroupStart)
            break;
        // Fresh for each slide, so a name without a backslash adds an empty entry and not the
        // previous name; the list gets one entry per slide.
        std::string slide;
        GetSlideNames(i, nullptr, &slide);
        list.push_back(slide);
    }
    return TRUE;
}

// The new slide is in no array yet: the caller must insert it in m_arrSlides or hand it to
// DeleteSlide. Names and the group flag are not set here.
CImage* CSlideTracker::MakeSlide(const std::string& file, uint32_t displayTime) const
{
    auto* slide = new CImage(const_cast<CSlideTracker*>(this));
    slide->m_strFileName = file;
    slide->m_dwDisplayTime = displayTime;
    slide->m_bScale = 1;
    slide->m_bCenter = 1;
    slide->m_bKeepAspect = 1;
    slide->m_nLineArt = 0;
    slide->m_bTile = 0;
    slide->m_bAutoDisplay = 0;
    slide->m_bAnimate = 0;
    slide->m_nImageRole = 3;
    slide->m_bCreated = 0;
    return slide;
}

// A groupName with text starts a new group at this slide. An empty one continues the group before
// it and receives that group's name, so the argument is also an output. With insert FALSE the
// slide at the index is replaced. On success the new slide becomes the current one.
BOOL CSlideTracker::AddSlide(int index, const std::string& file, const std::string* slideName,
                             std::string* groupName, uint32_t displayTime, BOOL insert)
{
    // A gap in the series would hold no slide: an index past the end adds at the end.
    if (index < 0 || index > GetSlideCount())
        index = GetSlideCount();
    ReleaseSlide(index);
    // The current slide's window goes too: after an insert before it, it would stay up under
    // the new slide's.
    ReleaseSlide(m_nCurrent);
    CImage* slide = MakeSlide(file, displayTime);

    std::string group;
    if (!groupName || groupName->empty()) {
        slide->m_bGroupStart = 0;
        if (groupName && index > 0)
            *groupName = GetGroupNameOf(index - 1);
        if (groupName)
            group = *groupName;
    } else {
        slide->m_bGroupStart = 1;
        group = *groupName;
    }
    if (slideName && !slideName->empty())
        slide->m_strFullName = group + "\\" + *slideName;

    try {
        if (insert || index == GetSlideCount()) {
            m_arrSlides.insert(m_arrSlides.begin() + index, slide);
        } else {
            // A slide replaced in place goes with its place.
            DeleteSlide(m_arrSlides[static_cast<size_t>(index)]);
            m_arrSlides[static_cast<size_t>(index)] = slide;
        }
    } catch (const std::bad_alloc&) {
        // The slide did not get into the array, so nothing else would free it.
        DeleteSlide(slide);
        MLMessageBox(198001, "Could not add slide to array", MB_OK);
        return FALSE;
    }
    ShowSlide(index);
    return TRUE;
}

BOOL CSlideTracker::AppendSlide(const std::string& file, const std::string& slideName, const std::string& groupName)
{
    // AddSlide may write to the group name, so it gets a copy. A name with text makes the new
    // slide a group start; ClearGroupStart takes that back for a slide that continues a group.
    std::string group = groupName;
    return AddSlide(-1, file, &slideName, &group, 1000, TRUE);
}

void CSlideTracker::ClearGroupStart(int index)
{
    if (CImage* slide = GetSlide(index))
        slide->m_bGroupStart = 0;
}

// Null arguments leave their field alone. A group name counts only together with a slide name; a
// slide name given alone is stored as the whole full name.
void CSlideTracker::SetSlideInfo(int index, const std::string* file, const std::string* slideName,
                                 const std::string* groupName, const uint32_t* time)
{
    CImage* slide = GetSlide(index);
    if (!slide)
        return;
    if (file && *file != slide->m_strFileName) {
        slide->m_strFileName = *file;
        // The next paint loads the new picture.
        slide->FreePicture();
        slide->DestroyImageWindow();
    }
    if (slideName)
        slide->m_strFullName = groupName ? *groupName + "\\" + *slideName : *slideName;
    if (time)
        slide->m_dwDisplayTime = *time;
}

void CSlideTracker::SetSlideTime(int index, uint32_t time)
{
    if (CImage* slide = GetSlide(index))
        slide->m_dwDisplayTime = time;
}

// Frees the object but leaves its pointer in m_arrSlides, so the caller must erase, overwrite or
// clear the entry before it is read again.
void CSlideTracker::DeleteSlide(CImage* slide)
{
    if (!slide)
        return;
    slide->FreePicture();
    slide->DestroyImageWindow();
    delete slide;
}

void CSlideTracker::DeleteSlideAt(int index)
{
    if (!IsInRange(index))
        return;
    DeleteSlide(m_arrSlides[static_cast<size_t>(index)]);
    m_arrSlides.erase(m_arrSlides.begin() + index);
}

void CSlideTracker::DuplicateSlide(int index)
{
    const CImage* slide = GetSlide(index);
    if (!slide)
        return;
    CImage* copy = MakeSlide(slide->m_strFileName, slide->m_dwDisplayTime);
    copy->m_strFullName = slide->m_strFullName;
    copy->m_bGroupStart = slide->m_bGroupStart;
    m_arrSlides.insert(m_arrSlides.begin() + index + 1, copy);
}

BOOL CSlideTracker::RemoveSlide(int index)
{
    CImage* slide = GetSlide(index);
    if (!slide)
        return FALSE;
    // The group flag sits on the group's first slide and is handed on when that slide goes. With
    // A1 (start), A2, B1 (start), removing A1 makes A2 the start; otherwise A2 would fall to the
    // group before. If the next slide is already a start, the removed one was alone in its group.
    CImage* next = GetSlide(index + 1);
    if (slide->m_bGroupStart && next && !next->m_bGroupStart)
        next->m_bGroupStart = 1;
    DeleteSlide(slide);
    m_arrSlides.erase(m_arrSlides.begin() + index);
    if (index <= m_nCurrent)
        Invalidate();
    m_arrSlides.shrink_to_fit();
    return TRUE;
}

BOOL CSlideTracker::RemoveGroup(std::vector<std::string>& list, int index)
{
    if (!GetSlide(index))
        return FALSE;
    bool first = true;
    // The index stays put while the series shrinks: each erase brings the following slide to the
    // same place. The first slide passes despite its own start flag; the next start ends the loop.
    while (CImage* slide = GetSlide(index)) {
        if (!first && slide->m_bGroupStart)
            break;
        first = false;
        std::string name;
        GetSlideNames(index, nullptr, &name);
        const auto entry = std::find_if(list.begin(), list.end(),
                                        [&name](const std::string& e) { return BeginsWithNoCase(e, name); });
        if (entry != list.end())
            list.erase(entry);
        DeleteSlide(slide);
        m_arrSlides.erase(m_arrSlides.begin() + index);
    }
    m_arrSlides.shrink_to_fit();
    // The stack holds indexes, which may name other slides after the erases.
    ClearCallStack();
    return TRUE;
}

void CSlideTracker::RemoveSlides(std::vector<int> indexes)
{
    // Deleting from the highest index down keeps the lower ones valid. Duplicates must go first:
    // with 3 listed twice, the second deletion would hit the slide that had moved into place 3.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    bool beforeCurrent = false;
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        if (!IsInRange(*it))
            continue;
        if (*it <= m_nCurrent)
            beforeCurrent = true;
        DeleteSlideAt(*it);
    }
    m_arrSlides.shrink_to_fit();
    // DeleteSlideAt does not touch m_nCurrent, so it is clamped here. Five slides with 4 current,
    // less 3 and 4, leave 2 as last and current. An emptied series gives -1, raised to 0, and
    // GetCurrentSlide then returns null.
    if (m_nCurrent > GetLastIndex())
        m_nCurrent = GetLastIndex();
    if (m_nCurrent < 0)
        m_nCurrent = 0;
    if (beforeCurrent)
        Invalidate();
}

// ---------------------------------------------------------------- moving

void CSlideTracker::ReleaseSlide(int index)
{
    if (CImage* slide = GetSlide(index)) {
        slide->FreePicture();
        slide->DestroyImageWindow();
    }
}

// Call it after m_nCurrent has changed. While the tracker has no window the picture is still
// loaded, but CreateSlideWindow declines and OnPaint makes the window later.
void CSlideTracker::PresentCurrent()
{
    CImage* slide = GetCurrentSlide();
    if (!slide)
        return;
    slide->FreePicture();
    slide->ReloadPicture();
    CreateSlideWindow(slide);
}

// SendMessage returns after the parent has handled the message, so callers notify once the index
// and the slide are up to date.
void CSlideTracker::NotifyParent(int index)
{
    if (platform::Window* parent = GetParent())
        parent->SendMessage(kSlideChangedMessage, static_cast<WPARAM>(index), 0);
}

BOOL CSlideTracker::ShowSlide(int index)
{
    CImage* slide = GetSlide(index);
    if (!slide)
        return FALSE;
    // Already fully shown: no reload and no message. A current slide without window or picture
    // takes the full path, which AddSlide relies on when its new slide lands on the current index.
    if (index == m_nCurrent && slide->IsWindow() && slide->HasPicture())
        return TRUE;
    ReleaseSlide(m_nCurrent);
    m_nCurrent = index;
    PresentCurrent();
    NotifyParent(index);
    return TRUE;
}

BOOL CSlideTracker::JumpToSlide(const std::string& fullName, BOOL clear)
{
    // Looked up first, so an unknown name leaves the call stack and the current slide as they are.
    const int index = FindSlide(fullName);
    if (index < 0)
        return FALSE;
    if (clear)
        ClearCallStack();
    return ShowSlide(index);
}

BOOL CSlideTracker::CallSlide(const std::string& fullName)
{
    PushCall(m_nCurrent);
    JumpToSlide(fullName, FALSE);
    return TRUE;
}

BOOL CSlideTracker::ReturnFromCall(int count)
{
    if (count < 0 || count > GetCallDepth())
        return FALSE;
    PopCalls(count);
    ShowSlide(TopCall());
    return TRUE;
}

BOOL CSlideTracker::PopAndJump(int count, const std::string& fullName)
{
    PopCalls(count);
    return JumpToSlide(fullName, FALSE);
}

BOOL CSlideTracker::SkipSlides(int count)
{
    // The count is typed by the user: a target past either end of the int range is out of range.
    const int64_t wide = int64_t{m_nCurrent} + count + 1;
    // A count of 0 means the next slide: from slide 2 the target is 3, and a count of -2 gives 1.
    // The sum is narrowed to int only after this check.
    if (wide < 0 || wide > GetLastIndex())
        return FALSE;
    const int target = static_cast<int>(wide);
    const CImage* slide = GetSlide(target);
    // A group start is refused as target, so JumpToNext, a skip of 0, stops at the group's end.
    if (!slide || slide->m_bGroupStart)
        return FALSE;
    return ShowSlide(target);
}

BOOL CSlideTracker::JumpToPrev()
{
    const CImage* current = GetCurrentSlide();
    // A current slide that starts its group blocks the step back, unlike in ShowPrevious, which
    // crosses groups.
    if (!current || !IsInRange(m_nCurrent - 1) || current->m_bGroupStart)
        return FALSE;
    return ShowSlide(m_nCurrent - 1);
}

void CSlideTracker::FirstInGroup()
{
    const CImage* current = GetCurrentSlide();
    if (!current || current->m_bGroupStart)
        return;
    for (int i = m_nCurrent - 1; i >= 0; --i)
        if (m_arrSlides[static_cast<size_t>(i)]->m_bGroupStart) {
            ShowSlide(i);
            return;
        }
}

void CSlideTracker::LastInGroup()
{
    if (!GetCurrentSlide() || IsLastInGroup(m_nCurrent))
        return;
    // The current slide is known not to be last, so the search begins one after it. With starts at
    // 0 and 4 and slide 1 current, i stops at 3.
    int i = m_nCurrent + 1;
    while (i < GetLastIndex() && !IsLastInGroup(i))
        ++i;
    ShowSlide(i);
}

void CSlideTracker::PushCall(int index)
{
    // At 1023 entries a further call is not recorded, which bounds the stack when slides call each
    // other in a loop.
    if (GetCallDepth() >= kMaxCallEntries)
        return;
    m_callStack.push_back(index);
}

void CSlideTracker::PopCalls(int count)
{
    // A negative count would wrap in the size_t arithmetic below and make the resize grow the
    // stack.
    if (count < 0)
        return;
    if (count >= GetCallDepth()) {
        m_callStack.clear();
        return;
    }
    m_callStack.resize(m_callStack.size() - static_cast<size_t>(count));
}

// ---------------------------------------------------------------- the window

RECT CSlideTracker::GetSlideRect() const
{
    RECT rect = GetClientRect();
    rect.left += m_nBorder;
    rect.top += m_nBorder;
    // Keeps a tiny client area from giving an inverted rectangle. With width 1 and border 1, left
    // is 1 and right would be 0; the maximum makes it 1, an empty width.
    rect.right = std::max(rect.left, rect.right - m_nBorder);
    rect.bottom = std::max(rect.top, rect.bottom - m_nBorder);
    return rect;
}

BOOL CSlideTracker::CreateSlideWindow(CImage* slide)
{
    // A child window needs its parent, so the tracker's own window must exist. An existing slide
    // window is kept at its old size; a caller that wants a new size destroys it first.
    if (!slide || !IsWindow())
        return FALSE;
    if (slide->IsWindow())
        return TRUE;
    const BOOL made = slide->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, GetSlideRect(), this, kSlideWindowId);
    // Slides run no frame or blink timers.
    slide->m_bCreated = 0;
    return made;
}

int CSlideTracker::OnCreate()
{
    if (CMovableWnd::OnCreate() == -1)
        return -1;
    ModifyStyleEx(0, kClientEdgeStyle);
    return 0;
}

void CSlideTracker::OnPaint(platform::Canvas& canvas)
{
    // The frame is black, the area the slide covers grey until the picture paints over it.
    canvas.FillSolidRect(GetClientRect(), RGB(0, 0, 0));
    canvas.FillSolidRect(GetSlideRect(), kSlideGrey);
    if (CImage* slide = GetCurrentSlide()) {
        if (!slide->HasPicture())
            slide->ReloadPicture();
        if (!slide->IsWindow())
            CreateSlideWindow(slide);
    }
    if (GetFocus() == this && m_bEditable)
        m_tracker.Draw(canvas);
}

void CSlideTracker::ResetLayout()
{
    m_nBottomMargin = 1;
    m_tracker.m_rect.bottom = GetClientRect().bottom - 1;
}

void CSlideTracker::SetButtonsShown(BOOL shown)
{
    // Released so that the next paint builds the slide again; an existing window would be left as
    // it is.
    ReleaseSlide(m_nCurrent);
    ResetLayout();
    m_bButtonsShown = shown;
    Invalidate();
}

// The base class goes first because its drag may resize the window. The slide's window is then
// destroyed, since CreateSlideWindow would keep the old size; the picture stays loaded.
void CSlideTracker::OnLButtonDown(UINT flags, POINT point)
{
    CMovableWnd::OnLButtonDown(flags, point);
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    ResetLayout();
    // The next paint makes the slide's window again at the client size.
    if (CImage* slide = GetCurrentSlide())
        slide->DestroyImageWindow();
    Invalidate();
}

void CSlideTracker::OnLButtonDblClk(UINT flags, POINT point)
{
    ResetLayout();
    CMovableWnd::OnLButtonDblClk(flags, point);
}

// Adds the border because ResetTrackRect took it off through FrameInset. With border 1 and side
// margins 1, a client 100 wide has the rectangle at 2..98; this makes it 0..100, and
// RestoreTrackRect returns it to 2..98.
void CSlideTracker::PrepareMove()
{
    m_tracker.InflateRect(m_nLeftMargin + m_nBorder, m_nTopMargin + m_nBorder, m_nRightMargin + m_nBorder,
                          m_nBottomMargin + m_nBorder);
}

void CSlideTracker::PrepareResize()
{
    PrepareMove();
}

void CSlideTracker::RestoreTrackRect()
{
    RECT& rect = m_tracker.m_rect;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    rect = RECT{m_nLeftMargin + m_nBorder, m_nTopMargin + m_nBorder, width - m_nRightMargin - m_nBorder,
                height - m_nBottomMargin - m_nBorder};
}

void CSlideTracker::ShowFirst()
{
    if (m_arrSlides.empty())
        return;
    ReleaseSlide(m_nCurrent);
    m_nCurrent = 0;
    PresentCurrent();
}

void CSlideTracker::ShowLast()
{
    if (m_arrSlides.empty())
        return;
    ReleaseSlide(m_nCurrent);
    m_nCurrent = GetLastIndex();
    PresentCurrent();
}

void CSlideTracker::ShowNext()
{
    if (m_arrSlides.empty())
        return;
    ReleaseSlide(m_nCurrent);
    ++m_nCurrent;
    // A step past the last slide falls back to it. Its picture and window are already released, so
    // the Invalidate below is what brings them back.
    if (IsInRange(m_nCurrent))
        PresentCurrent();
    else
        m_nCurrent = GetLastIndex(); // the next paint shows it again
    NotifyParent(m_nCurrent);
    Invalidate();
}

void CSlideTracker::ShowPrevious()
{
    if (m_arrSlides.empty())
        return;
    ReleaseSlide(m_nCurrent);
    --m_nCurrent;
    // The first slide has been released by now, so the repaint has to show it again.
    if (m_nCurrent < 0) {
        m_nCurrent = 0;
        Invalidate();
        return;
    }
    PresentCurrent();
}

void CSlideTracker::StartShow()
{
    if (!IsInRange(m_nCurrent) || !IsWindow())
        return;
    SetTimer(kSlideShowTimer, GetSlideTime(m_nCurrent));
    m_bRunning = 1;
}

void CSlideTracker::StopShow()
{
    KillTimer(kSlideShowTimer);
    m_bRunning = 0;
}

void CSlideTracker::EndShow()
{
    StopShow();
}

void CSlideTracker::OnTimer(UINT_PTR id)
{
    if (id != kSlideShowTimer)
        return;
    // Three things end the show before a step: no current slide, the last slide of a group while
    // m_bStopAtGroupEnd is set, or a display time of 0.
    if (IsInRange(m_nCurrent) && (!m_bStopAtGroupEnd || !IsLastInGroup(m_nCurrent)) &&
        GetSlideTime(m_nCurrent) != 0) {
        ShowNext();
        KillTimer(kSlideShowTimer);
        // Slides have their own times, so the timer is set anew for the one now shown. With three
        // slides in one group, the second step reaches index 2, the last, and the show ends there
        // without waiting out its time.
        SetTimer(kSlideShowTimer, GetSlideTime(m_nCurrent));
        if (m_nCurrent != GetLastIndex())
            return;
    }
    EndShow();
}

std::vector<platform::PopupMenuItem> CSlideTracker::BuildContextMenu() const
{
    // Editing counts as being at both ends, which switches the four moves off. So does an empty
    // series, with current 0 and last index -1.
    const bool atStart = m_nCurrent == 0 || m_bEditable;
    const bool atEnd = m_nCurrent >= GetLastIndex() || m_bEditable;
    // Removing needs slides, not a later one: the first slide may go too.
    const bool cannotRemove = m_arrSlides.empty() || m_bEditable;
    return {
        {ID_SLIDE_FIRST, "First", false, !atStart},
        {ID_SLIDE_PREV, "Prev", false, !atStart},
        {ID_SLIDE_NEXT, "Next", false, !atEnd},
        {ID_SLIDE_LAST, "Last", false, !atEnd},
        {0, ""},
        {ID_SLIDE_START, "Start Slideshow", false, !(atEnd || m_bRunning)},
        {ID_SLIDE_STOP, "Stop Slideshow", false, !(atEnd || !m_bRunning)},
        {0, ""},
        {ID_SLIDE_ADD_IMAGES, "Add Image...", false, !m_bEditable},
        {ID_SLIDE_REMOVE_IMAGES, "Remove Image...", false, !cannotRemove},
        {0, ""},
        {ID_SLIDE_TOGGLE_BUTTONS, m_bButtonsShown == 1 ? "Hide Buttons" : "Show Buttons"},
    };
}

BOOL CSlideTracker::IsCommandEnabled(UINT id) const
{
    if (m_bEditable)
        return FALSE;
    const bool beforeLast = m_nCurrent < GetLastIndex();
    switch (id) {
    case IDC_SLIDE_FIRST:
    case IDC_SLIDE_PREV: return m_nCurrent != 0;
    case IDC_SLIDE_NEXT:
    case IDC_SLIDE_LAST: return beforeLast;
    case IDC_SLIDE_START: return beforeLast && !m_bRunning;
    case IDC_SLIDE_STOP: return beforeLast && m_bRunning;
    case IDC_SLIDE_ADD_IMAGES: return FALSE;
    case IDC_SLIDE_REMOVE_IMAGES: return !m_arrSlides.empty();
    default: return TRUE;
    }
}

void CSlideTracker::OnRButtonDown(UINT flags, POINT point)
{
    std::vector<platform::PopupMenuItem> items = BuildContextMenu();
    POINT screen = point;
    ClientToScreen(&screen);
    const UINT chosen = platform::GetPopupMenuService().TrackPopupMenu(items, screen);
    if (chosen != 0)
        SendMessage(WM_COMMAND, chosen, 0);
}

// Accepts the menu ids and the second ids alike. Enable rules are not applied here; they live in
// BuildContextMenu and IsCommandEnabled.
BOOL CSlideTracker::RunCommand(UINT id)
{
    switch (id) {
    case ID_SLIDE_FIRST:
    case IDC_SLIDE_FIRST: ShowFirst(); return TRUE;
    case ID_SLIDE_PREV:
    case IDC_SLIDE_PREV: ShowPrevious(); return TRUE;
    case ID_SLIDE_NEXT:
    case IDC_SLIDE_NEXT: ShowNext(); return TRUE;
    case ID_SLIDE_LAST:
    case IDC_SLIDE_LAST: ShowLast(); return TRUE;
    case ID_SLIDE_START:
    case IDC_SLIDE_START: StartShow(); return TRUE;
    case ID_SLIDE_STOP:
    case IDC_SLIDE_STOP: StopShow(); return TRUE;
    case ID_SLIDE_ADD_IMAGES:
    case IDC_SLIDE_ADD_IMAGES: AddImages(); return TRUE;
    case ID_SLIDE_REMOVE_IMAGES:
    case IDC_SLIDE_REMOVE_IMAGES: RemoveImages(); return TRUE;
    case ID_SLIDE_TOGGLE_BUTTONS: ToggleButtons(); return TRUE;
    case IDC_SLIDE_JUMP_TEST: OpenJumpTest(); return TRUE;
    default: return FALSE;
    }
}

BOOL CSlideTracker::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // By Win32 convention the low word of wParam is the command id; the high word tells its source
    // and is ignored.
    return RunCommand(LOWORD(wParam));
}

void CSlideTracker::AddImages()
{
    platform::FileDialogRequest request;
    request.multiSelect = true;
    request.filter = MLGetString(3092, "JPEG Files (*.jpg)|*.jpg|GIF Files (*.gif)|*.gif|Bitmap Files (*.bmp)|*.bmp|"
                                       "Ping Files (*.png)|*.png|Windows Meta Files (*.wmf, *.emf)|*.wmf;*.emf|"
                                       "Plot Files (*.plt)|*.plt|Picture File (*.pcx)|*.pcx|RLE Files (*.rle)|*.rle||");
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    if (answer.result != IDOK)
        return;
    std::vector<std::string> paths = answer.paths;
    if (paths.empty() && !answer.path.empty())
        paths.push_back(answer.path);
    for (const std::string& path : paths) {
        m_arrSlides.push_back(MakeSlide(path, 1000));
        // True for the first slide of an empty series, which is shown at once; later ones load
        // when they become current.
        if (m_arrSlides.size() == 1)
            ShowFirst();
    }
    Invalidate();
}

void CSlideTracker::RemoveImages()
{
    // Calling an empty std::function throws, so without an installed dialog the command does
    // nothing.
    if (RemoveSlidesRunner())
        RemoveSlidesRunner()(this, *this);
}

void CSlideTracker::OpenJumpTest()
{
    if (JumpTestRunner())
        JumpTestRunner()(this, *this);
}
