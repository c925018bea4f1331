/*
 * Keeps return positions in a bounded deque and turns them into jump requests to the view. A
 * return takes the newest entry and removes it once accepted, while a jump to the oldest leaves
 * the stack unchanged.
 */
#include "course/PageStack.h"

#include "course/CourseView.h"
#include "storage/MessageBox.h"

namespace {

constexpr int kJumpPlain = 0;
constexpr int kJumpReturn = 14;

int RequestJump(CourseView* view, const CPageStackEntry& entry, int kind, int redraw)
{
    // The view may refuse the jump, and then nothing is posted. An accepted jump is posted at once
    // only when redraw is exactly 1; otherwise it stays pending in the view.
    if (!view->SetPendingJump(kind, entry.pageGuid, entry.strName, entry.nBookId, 0))
        return 0;
    if (redraw == 1)
        view->PostPendingJump();
    return 1;
}

} // namespace

int CPageStack::Push(const CPageStackEntry& entry)
{
    // Room is made before the append, so the count never passes kMostEntries.
    if (m_entries.size() >= static_cast<size_t>(kMostEntries))
        m_entries.pop_front();
    m_entries.push_back(entry);
    return 1;
}

int CPageStack::GetTopTag(int defaultTag) const
{
    return m_entries.empty() ? defaultTag : m_entries.back().nTag;
}

int CPageStack::DoReturn(CourseView* view, int redraw)
{
    if (!view)
        return 0;
    if (m_entries.empty()) {
        MLMessageBox(169001, "DoReturn: Page Stack is Empty.", MB_ICONSTOP);
        return 0;
    }
    // The entry leaves the stack only when the view takes the jump, so a return refused while
    // another jump waits can be asked for again.
    if (!RequestJump(view, m_entries.back(), kJumpReturn, redraw))
        return 0;
    m_entries.pop_back();
    return 1;
}

int CPageStack::JumpToOldest(CourseView* view, int redraw)
{
    if (!view)
        return 0;
    if (m_entries.empty()) {
        MLMessageBox(169002, "DoReturn: Page Stack is Empty.", MB_ICONSTOP);
        return 0;
    }
    return RequestJump(view, m_entries.front(), kJumpPlain, redraw);
}
