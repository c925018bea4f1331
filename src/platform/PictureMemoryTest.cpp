/*
 * Checks the held total through copies, moves and assignments, then the bound, always relative to
 * what was held before the test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/PictureMemory.h"

TEST(PictureMemoryTest, HeldBytesCountForEveryCopyAndGoWithTheLast)
{
    const uint64_t before = platform::GetHeldPictureBytes();
    {
        platform::HeldPictureBytes held;
        held.Set(100);
        platform::HeldPictureBytes copy = held;
        EXPECT_EQ(platform::GetHeldPictureBytes() - before, 200u);
        std::vector<platform::HeldPictureBytes> moved;
        moved.push_back(std::move(copy));
        moved.push_back(held);
        moved.reserve(10); // the counts move with their holders
        // Moving copy into the vector adds nothing; pushing held adds a third 100.
        EXPECT_EQ(platform::GetHeldPictureBytes() - before, 300u);
        held.Add(50);
        moved[0] = held;
        // held and moved[0] have 150 each, moved[1] still 100.
        EXPECT_EQ(platform::GetHeldPictureBytes() - before, 400u);
        held = std::move(moved[1]);
        // held gives up its 150 and takes over the 100 of moved[1].
        EXPECT_EQ(platform::GetHeldPictureBytes() - before, 250u);
    }
    EXPECT_EQ(platform::GetHeldPictureBytes(), before);

    const uint64_t previous = platform::SetMostHeldPictureBytes(before + 10);
    platform::HeldPictureBytes held;
    EXPECT_TRUE(platform::MayHoldAnotherPicture());
    held.Set(10);
    EXPECT_FALSE(platform::MayHoldAnotherPicture());
    held.Set(0);
    // The bound is global, so the previous one is put back for later tests.
    platform::SetMostHeldPictureBytes(previous);
}
