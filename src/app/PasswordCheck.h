// How the password dialogs decide whether a typed password is the expected one: by the text
// itself (a book's password) or by its check value (the course's writer password, which the
// course stores only as that value). The check value is the stored format and stays as it is.
// Nothing here logs or traces a password, a typed text or a check value.
#pragma once

#include <cstdint>
#include <string>

#include "platform/WinTypes.h"

// CRC-32 over the text's characters, started with all bits set, without final inversion; the
// empty text gives 0xFFFFFFFF.
uint32_t PasswordCheckValue(const std::string& text);

struct PasswordExpectation {
    BOOL byCrc = FALSE;         // 1: compare check values; anything else: compare texts
    uint32_t expectedCrc = 0;
    std::string expectedText;

    // Letter case counts.
    bool Matches(const std::string& typed) const;
};

// The outcome of the Change Password dialog's OK.
enum class PasswordChange {
    Accepted,          // the new password is taken
    CurrentIsWrong,    // 116001 "Old Password is incorrect."
    ConfirmDiffers,    // 116002 "New password is different from confirmation password."
};

// Checks the current password and the confirmation. On Accepted, newCrc holds the check value
// of the new password.
PasswordChange CheckPasswordChange(const PasswordExpectation& current, const std::string& typedCurrent,
                                   const std::string& newPassword, const std::string& confirmation,
                                   uint32_t& newCrc);
