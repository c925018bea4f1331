/*
 * Pins down the check value, the choice between comparing texts and comparing check values, and
 * the order in which a password change is refused. The stored format depends on the exact CRC
 * values, so they are compared with fixed numbers.
 */
#include "app/PasswordCheck.h"

#include <gtest/gtest.h>

TEST(PasswordCheck, EmptyEntryHasAllBitsSetAndCaseCounts)
{
    EXPECT_EQ(PasswordCheckValue(""), 0xFFFFFFFFu);
    // The common CRC-32 of "123456789" is 0xCBF43926; without the final inversion its complement.
    EXPECT_EQ(PasswordCheckValue("123456789"), ~0xCBF43926u);

    struct Case {
        BOOL byCrc;
        const char* expected;
        const char* typed;
        bool matches;
    } cases[] = {
        {0, "Secret", "Secret", true}, {0, "Secret", "secret", false}, {0, "", "", true},
        {0, "", "x", false},           {1, "Secret", "Secret", true},  {1, "Secret", "SECRET", false},
        {1, "", "", true},             {2, "Secret", "Secret", true}, // anything but 1 compares texts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PasswordExpectation expectation;
        expectation.byCrc = c.byCrc;
        // With byCrc 1 the text stays empty, so "Secret" can match only through its check value.
        expectation.expectedText = c.byCrc == 1 ? std::string() : c.expected;
        expectation.expectedCrc = PasswordCheckValue(c.expected);
        EXPECT_EQ(expectation.Matches(c.typed), c.matches);
    }
}

TEST(PasswordCheck, ChangeChecksTheCurrentPasswordThenTheConfirmation)
{
    PasswordExpectation byText;
    byText.expectedText = "Old";
    uint32_t crc = 0;
    // "old" fails against "Old" because of its case, before the confirmation is looked at.
    EXPECT_EQ(CheckPasswordChange(byText, "old", "New", "New", crc), PasswordChange::CurrentIsWrong);
    EXPECT_EQ(CheckPasswordChange(byText, "Old", "New", "new", crc), PasswordChange::ConfirmDiffers);
    EXPECT_EQ(CheckPasswordChange(byText, "Old", "New", "New", crc), PasswordChange::Accepted);
    // crc began as 0 and both refusals left it alone, so this value comes from the accepted call.
    EXPECT_EQ(crc, PasswordCheckValue("New"));

    PasswordExpectation byCrc;
    byCrc.byCrc = 1;
    byCrc.expectedCrc = PasswordCheckValue("Old");
    // An empty new password confirmed empty is taken; its check value has every bit set.
    EXPECT_EQ(CheckPasswordChange(byCrc, "Old", "", "", crc), PasswordChange::Accepted);
    EXPECT_EQ(crc, 0xFFFFFFFFu);
}
