#include "scoring/PasswordHash.h"

#include <crypt.h>

#include <memory>

namespace {

constexpr const char kYescryptPrefix[] = "$y$";
// The parameter sets of yescrypt's costs 1 to 6 (the default is 5). A digest asking for more
// work is not taken for one: a course or a profile file from elsewhere could otherwise make a
// single check take as much memory and time as it liked.
constexpr const char* kAcceptedParameters[] = {"j75", "j85", "j7T", "j8T", "j9T", "jAT"};

} // namespace

std::string HashSecret(const std::string& secret)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    // No random bytes of our own: libxcrypt takes them from the system's source.
    if (!crypt_gensalt_rn(kYescryptPrefix, 0, nullptr, 0, setting, sizeof setting))
        return std::string();
    auto data = std::make_unique<crypt_data>();
    const char* digest = crypt_rn(secret.c_str(), setting, data.get(), sizeof(crypt_data));
    if (!digest || digest[0] == '*')
        return std::string();
    return digest;
}

bool IsHashedSecret(const std::string& stored)
{
    const size_t prefix = sizeof kYescryptPrefix - 1;
    if (stored.compare(0, prefix, kYescryptPrefix) != 0)
        return false;
    for (const char* parameters : kAcceptedParameters) {
        const std::string expected = std::string(parameters) + "$";
        if (stored.compare(prefix, expected.size(), expected) == 0)
            return stored.size() > prefix + expected.size();
    }
    return false;
}

bool EqualInConstantTime(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

bool CheckHashedSecret(const std::string& secret, const std::string& stored)
{
    if (!IsHashedSecret(stored))
        return false;
    auto data = std::make_unique<crypt_data>();
    const char* digest = crypt_rn(secret.c_str(), stored.c_str(), data.get(), sizeof(crypt_data));
    if (!digest || digest[0] == '*')
        return false;
    return EqualInConstantTime(digest, stored);
}
