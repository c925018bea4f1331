/*
 * Checks the digest against known values, and that text with a zero byte inside still gives 64
 * digits.
 */
#include "platform/Digest.h"

#include <gtest/gtest.h>

TEST(Digest, Sha256OfKnownTexts)
{
    EXPECT_EQ(platform::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(platform::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(platform::Sha256Hex(std::string("a\0b", 3)).size(), 64u);
}
