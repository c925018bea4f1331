/*
 * Checks the page stack against a recording view that notes the jumps and posts asked of it and
 * can be told to refuse. The tests cover order, the empty stack, a refused return, the jump to the
 * oldest entry and the size limit.
 */
#include "course/PageStack.h"

#include <gtest/gtest.h>

#include "course/CourseTestSupport.h"
#include "platform/MessageSink.h"

using corvanta::testing::RecordingCourseView;

namespace {

// Derives the name from the book id, so entry 1 is "Book 1" and a recorded jump can be traced to
// its entry.
CPageStackEntry Entry(int bookId, int tag)
{
    CPageStackEntry entry;
    entry.nBookId = bookId;
    entry.strName = "Book " + std::to_string(bookId);
    entry.nTag = tag;
    return entry;
}

} // namespace

TEST(PageStackTest, TopTagFallsBackToTheDefaultWhenEmpty)
{
    RecordingCourseView view;
    CPageStack stack;
    // 9 is a value no entry here carries, so it can only come from the default.
    EXPECT_EQ(stack.GetTopTag(9), 9);
    stack.Push(Entry(1, 2));
    EXPECT_EQ(stack.GetTopTag(9), 2);
    EXPECT_EQ(stack.DoReturn(&view, 0), 1);
    EXPECT_EQ(stack.GetTopTag(9), 9);
    EXPECT_EQ(stack.IsEmpty(), 1);
}

TEST(PageStackTest, ReturnsComeBackLastInFirstOut)
{
    RecordingCourseView view;
    CPageStack stack;
    CPageStackEntry first = Entry(1, 0), second = Entry(2, 0);
    stack.Push(first);
    stack.Push(second);
    EXPECT_EQ(stack.GetCount(), 2);
    EXPECT_EQ(stack.DoReturn(&view, 1), 1);
    EXPECT_EQ(stack.DoReturn(&view, 1), 1);
    ASSERT_EQ(view.jumps.size(), 2u);
    EXPECT_EQ(view.jumps[0].bookId, 2);
    EXPECT_TRUE(view.jumps[0].pageGuid == second.pageGuid);
    EXPECT_EQ(view.jumps[1].bookId, 1);
    EXPECT_EQ(view.jumps[1].name, "Book 1");
    // A return asks with kind 14, which sets it apart from the plain jump's kind 0.
    EXPECT_EQ(view.jumps[1].kind, 14);
    EXPECT_EQ(view.jumps[1].tag, 0);
    EXPECT_EQ(view.posts, 2);
}

TEST(PageStackTest, ReturnOnAnEmptyStackShowsItsMessage)
{
    platform::ScopedMessageRecorder messages;
    RecordingCourseView view;
    CPageStack stack;
    EXPECT_EQ(stack.DoReturn(&view, 1), 0);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, 169001u);
    EXPECT_EQ(messages.Last().text, "DoReturn: Page Stack is Empty.");
    EXPECT_EQ(messages.Last().style & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_TRUE(view.jumps.empty());
    // Without a view the call gives up before it looks at the stack.
    EXPECT_EQ(stack.DoReturn(nullptr, 1), 0);
}

TEST(PageStackTest, RefusedReturnKeepsTheEntry)
{
    RecordingCourseView view;
    CPageStack stack;
    stack.Push(Entry(5, 3));
    // The refused return must leave both the stack and the post count alone, so that the same call
    // succeeds once the view accepts again.
    view.refuseJumps = true;
    EXPECT_EQ(stack.DoReturn(&view, 1), 0);
    EXPECT_EQ(stack.GetCount(), 1);
    EXPECT_EQ(view.posts, 0);
    view.refuseJumps = false;
    EXPECT_EQ(stack.DoReturn(&view, 1), 1);
    EXPECT_EQ(stack.GetCount(), 0);
}

TEST(PageStackTest, JumpToOldestKeepsTheEntryAndAsksForAPlainJump)
{
    platform::ScopedMessageRecorder messages;
    RecordingCourseView view;
    CPageStack stack;
    EXPECT_EQ(stack.JumpToOldest(&view, 0), 0);
    EXPECT_EQ(messages.Last().id, 169002u);
    stack.Push(Entry(1, 0));
    stack.Push(Entry(2, 0));
    EXPECT_EQ(stack.JumpToOldest(&view, 0), 1);
    ASSERT_EQ(view.jumps.size(), 1u);
    EXPECT_EQ(view.jumps[0].kind, 0);
    EXPECT_EQ(view.jumps[0].bookId, 1);
    // Redraw was 0, so the jump is recorded but not posted.
    EXPECT_EQ(view.posts, 0);
    EXPECT_EQ(stack.GetCount(), 2);
    stack.Clear();
    EXPECT_EQ(stack.IsEmpty(), 1);
}

TEST(PageStackTest, FullStackDropsTheOldestEntry)
{
    RecordingCourseView view;
    CPageStack stack;
    for (int i = 0; i < 5000; ++i)
        stack.Push(Entry(i, 0));
    EXPECT_EQ(stack.GetCount(), CPageStack::kMostEntries);
    EXPECT_EQ(stack.JumpToOldest(&view, 0), 1);
    ASSERT_EQ(view.jumps.size(), 1u);
    // After 5000 pushes the last 1024 remain, books 3976 to 4999. The oldest is therefore 5000 -
    // 1024 = 3976, and a return goes to 4999.
    EXPECT_EQ(view.jumps[0].bookId, 5000 - CPageStack::kMostEntries);
    EXPECT_EQ(stack.DoReturn(&view, 0), 1);
    EXPECT_EQ(view.jumps.back().bookId, 4999);
}
