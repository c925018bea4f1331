// Password digests made by libxcrypt itself, as another tool would make them, for the tests of
// logins and bookmarks. Kept apart from the other fixtures: a target that also sees minizip's
// include folder would find minizip's own crypt.h under this name.
#pragma once

#include <crypt.h>

#include <memory>
#include <string>

namespace corvanta::testing {

// libxcrypt's own setting for the function and cost, as another tool makes it.
inline std::string CryptSetting(const char* prefix, unsigned long cost)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    return crypt_gensalt_rn(prefix, cost, nullptr, 0, setting, sizeof setting) ? setting : "";
}

// The digest of the secret under a setting, made by libxcrypt itself.
inline std::string CryptDigest(const std::string& secret, const std::string& setting)
{
    auto data = std::make_unique<crypt_data>();
    const char* digest = crypt_rn(secret.c_str(), setting.c_str(), data.get(), sizeof(crypt_data));
    return digest && digest[0] != '*' ? digest : "";
}

} // namespace corvanta::testing
