/*
 * Compares a typed password with an expected text or CRC, and accepts a new password only after
 * the current one matches and the confirmation is identical.
 */
#include "app/PasswordCheck.h"

#include "storage/Crc.h"

uint32_t PasswordCheckValue(const std::string& text)
{
    return Crc32String(text);
}

bool PasswordExpectation::Matches(const std::string& typed) const
{
    if (byCrc == 1)
        return PasswordCheckValue(typed) == expectedCrc;
    return typed == expectedText;
}

PasswordChange CheckPasswordChange(const PasswordExpectation& current, const std::string& typedCurrent,
                                   const std::string& newPassword, const std::string& confirmation,
                                   uint32_t& newCrc)
{
    // A wrong current password is reported even when the confirmation differs too.
    if (!current.Matches(typedCurrent))
        return PasswordChange::CurrentIsWrong;
    if (newPassword != confirmation)
        return PasswordChange::ConfirmDiffers;
    // Reached only on acceptance; a refusal leaves the caller's newCrc as it was.
    newCrc = PasswordCheckValue(newPassword);
    return PasswordChange::Accepted;
}
