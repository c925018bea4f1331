/*
 * Checks the ring's wrap-around, the dropping of undone steps and the limits of Undo, Redo and
 * Reset, by names alone; no file is made.
 */
#include <gtest/gtest.h>

#include "app/UndoFileRing.h"

namespace {

using Names = std::vector<std::string>;

TEST(UndoFileRing, NamesGoRoundTheRingAndTheHistoryKeepsTheLastOnes)
{
    CUndoFileRing ring("ter");
    ring.SetFirst("first.ter", 3);
    Names given;
    for (int i = 0; i < 5; ++i)
        given.push_back(ring.NewName());
    // Largest number 3 means four names, so the fifth call comes round to undo0.
    EXPECT_EQ(given, (Names{"undo0.ter", "undo1.ter", "undo2.ter", "undo3.ter", "undo0.ter"}));
    Names names, created;
    EXPECT_EQ(ring.GetLists(names, created), 3);
    // The history holds four entries too: the first state and the older undo0 have dropped out.
    EXPECT_EQ(names, (Names{"undo1.ter", "undo2.ter", "undo3.ter", "undo0.ter"}));
    EXPECT_EQ(created, (Names{"undo0.ter", "undo1.ter", "undo2.ter", "undo3.ter"}));
    EXPECT_EQ(ring.GetCreatedName(4), "");
}

TEST(UndoFileRing, UndoneStepsAreDroppedAndTheirNumbersReused)
{
    CUndoFileRing ring(".pg");
    ring.SetFirst("start.pg", 5);
    ring.NewName();
    ring.NewName();
    ring.NewName(); // undo2
    EXPECT_EQ(ring.Undo(), "undo1.pg");
    EXPECT_EQ(ring.Undo(), "undo0.pg");
    EXPECT_TRUE(ring.CanRedo());
    // The undone undo2 and undo1 are dropped, and counting goes on from undo0.
    EXPECT_EQ(ring.NewName(), "undo1.pg");
    EXPECT_FALSE(ring.CanRedo());
    Names names, created;
    ring.GetLists(names, created);
    EXPECT_EQ(names, (Names{"start.pg", "undo0.pg", "undo1.pg"}));
    EXPECT_EQ(ring.Redo(), "undo1.pg") << "nothing to redo: stays";
}

TEST(UndoFileRing, UndoAtTheStartStaysThereAndResetNeedsAName)
{
    CUndoFileRing ring(".x");
    ring.SetFirst("first.x", 2);
    EXPECT_FALSE(ring.CanUndo());
    EXPECT_EQ(ring.Undo(), "first.x");
    EXPECT_EQ(ring.Reset(), 0);
    ring.NewName();
    // Ignored, because a name has been handed out.
    ring.SetFirst("ignored.x", 9);
    EXPECT_EQ(ring.Reset(), 1);
    EXPECT_EQ(ring.GetCreatedCount(), 0);
    // Numbering starts over after Reset.
    EXPECT_EQ(ring.NewName(), "undo0.x");
}

} // namespace
