#include "scoring/PasswordHash.h"

#include <crypt.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "storage/TraceClient.h"

namespace {

constexpr const char kYescryptPrefix[] = "$y$";
constexpr uint64_t kTooCostly = UINT64_MAX;

uint64_t Times(uint64_t a, uint64_t b)
{
    uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? kTooCostly : product;
}

// crypt's 64 digits "./0-9A-Za-z"; -1 for any other character.
int Digit64(char c)
{
    if (c == '.' || c == '/')
        return c == '.' ? 0 : 1;
    if (c >= '0' && c <= '9')
        return c - '0' + 2;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 12;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 38;
    return -1;
}

// A parameter of yescrypt's setting: the first digit tells by its range how many digits follow
// (none for 0-47, one for 48-55, two for 56-59, ...), most significant first.
bool ReadYescryptNumber(std::string_view& text, uint64_t least, uint64_t& value)
{
    const int lead = text.empty() ? -1 : Digit64(text.front());
    if (lead < 0)
        return false;
    text.remove_prefix(1);
    uint64_t base = least;
    int first = 0;
    int last = 47;
    int following = 0;
    while (lead > last) {
        base += static_cast<uint64_t>(last + 1 - first) << (6 * following);
        first = last + 1;
        last = first + (62 - last) / 2;
        ++following;
    }
    uint64_t rest = 0;
    for (int i = 0; i < following; ++i) {
        const int digit = text.empty() ? -1 : Digit64(text.front());
        if (digit < 0)
            return false;
        text.remove_prefix(1);
        rest = rest << 6 | static_cast<uint64_t>(digit);
    }
    value = base + (static_cast<uint64_t>(lead - first) << (6 * following)) + rest;
    return true;
}

// yescrypt ("$y$", and "$gy$" over the same core): N x r x p for each pass over the memory,
// a pass more for each step of the time parameter, twice as much for each upgrade.
uint64_t YescryptWork(std::string_view text)
{
    uint64_t flavour = 0, nLog2 = 0, r = 0, have = 0, parallel = 1, time = 0, upgrades = 0;
    if (!ReadYescryptNumber(text, 0, flavour) || !ReadYescryptNumber(text, 1, nLog2) ||
        !ReadYescryptNumber(text, 1, r))
        return 0;
    if (!text.empty() && text.front() != '$') {
        if (!ReadYescryptNumber(text, 1, have) || (have & ~uint64_t{7}) != 0)
            return 0; // a ROM is not something a stored digest can bring along
        if ((have & 1) && !ReadYescryptNumber(text, 2, parallel))
            return 0;
        if ((have & 2) && !ReadYescryptNumber(text, 1, time))
            return 0;
        if ((have & 4) && !ReadYescryptNumber(text, 1, upgrades))
            return 0;
    }
    if (text.empty() || text.front() != '$')
        return 0;
    if (nLog2 > 63 || upgrades > 63)
        return kTooCostly;
    const uint64_t pass = Times(Times(uint64_t{1} << nLog2, r), parallel);
    return Times(Times(pass, time + 1), uint64_t{1} << upgrades);
}

// scrypt ("$7$"): N as a power of two in one digit, then r and p in five digits each, lowest
// first; a little slower per step than yescrypt.
uint64_t ScryptWork(std::string_view text)
{
    if (text.size() < 11)
        return 0;
    const int nLog2 = Digit64(text[0]);
    if (nLog2 < 1)
        return 0;
    uint64_t values[2] = {};
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 5; ++i) {
            const int digit = Digit64(text[static_cast<size_t>(1 + 5 * v + i)]);
            if (digit < 0)
                return 0;
            values[v] |= static_cast<uint64_t>(digit) << (6 * i);
        }
    return Times(Times(Times(uint64_t{1} << nLog2, values[0]), values[1]), 2);
}

// A decimal count up to the next '$' (or the end); false when there is none.
bool ReadRounds(std::string_view text, uint64_t& rounds)
{
    rounds = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        rounds = rounds > UINT32_MAX ? rounds : rounds * 10 + static_cast<uint64_t>(text[i] - '0');
    return i > 0 && (i == text.size() || text[i] == '$');
}

// The function's name of a "$id$" digest: the letters and digits after the first '$'.
std::string_view DigestId(std::string_view stored)
{
    if (stored.size() < 3 || stored.front() != '$')
        return {};
    auto isIdCharacter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    size_t end = 1;
    while (end < stored.size() && isIdCharacter(stored[end]))
        ++end;
    const std::string_view id = stored.substr(1, end - 1);
    // Sun's MD5 alone names its rounds after a comma.
    if (id.empty() || end == stored.size() || (stored[end] != '$' && !(stored[end] == ',' && id == "md5")))
        return {};
    return id;
}

// The length of the hash that ends a whole digest of the function, in crypt's 64 digits; 0 for a
// function libxcrypt does not have. Only a text of that shape is taken for a digest: a password
// that merely starts like one ("$1$salt$mine") was written in the clear.
size_t HashLength(std::string_view id)
{
    static constexpr struct {
        std::string_view id;
        size_t length;
    } kFunctions[] = {
        {"y", 43},    {"gy", 43}, {"7", 43},  {"5", 43},  {"6", 86},  {"1", 22},  {"md5", 22},
        {"sha1", 28}, {"3", 32},  {"2a", 53}, {"2b", 53}, {"2x", 53}, {"2y", 53},
    };
    for (const auto& function : kFunctions)
        if (function.id == id)
            return function.length;
    return 0;
}

// What a digest is computed from, its own hash left out: everything up to its last '$', or for
// bcrypt, whose hash follows its salt directly, the cost and the 22 characters of salt.
std::string DigestSetting(const std::string& stored)
{
    const std::string_view id = DigestId(stored);
    if (id.size() == 2 && id[0] == '2')
        return stored.substr(0, 4 + 3 + 22);
    const size_t last = stored.rfind('$');
    return stored.substr(0, last);
}

// The parameters of the digests the program writes ("$y$j9T$"), from libxcrypt's own default.
const std::string& OwnParameters()
{
    static const std::string parameters = [] {
        char setting[CRYPT_GENSALT_OUTPUT_SIZE] = {};
        if (!crypt_gensalt_rn(kYescryptPrefix, 0, nullptr, 0, setting, sizeof setting))
            return std::string();
        const std::string text = setting;
        const size_t end = text.find('$', sizeof kYescryptPrefix - 1);
        return end == std::string::npos ? std::string() : text.substr(0, end + 1);
    }();
    return parameters;
}

std::string Crypt(const std::string& secret, const std::string& setting)
{
    auto data = std::make_unique<crypt_data>();
    const char* digest = crypt_rn(secret.c_str(), setting.c_str(), data.get(), sizeof(crypt_data));
    if (!digest || digest[0] == '*')
        return std::string();
    return digest;
}

} // namespace

std::string HashSecret(const std::string& secret, const std::string& setting)
{
    if (IsOwnDigest(setting))
        return Crypt(secret, setting);
    char fresh[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    // No random bytes of our own: libxcrypt takes them from the system's source.
    if (!crypt_gensalt_rn(kYescryptPrefix, 0, nullptr, 0, fresh, sizeof fresh))
        return std::string();
    return Crypt(secret, fresh);
}

bool IsHashedSecret(const std::string& stored)
{
    const std::string_view id = DigestId(stored);
    const size_t length = HashLength(id);
    if (length == 0)
        return false;
    // The hash follows the last '$', which closes the function's setting (bcrypt's cost); the
    // NT hash alone has an empty setting.
    const size_t hash = stored.rfind('$') + 1;
    if (hash <= id.size() + 2 || stored.size() - hash != length || (id == "3" && hash != 4))
        return false;
    return std::all_of(stored.begin() + static_cast<std::ptrdiff_t>(hash), stored.end(),
                       [](char c) { return Digit64(c) >= 0; });
}

bool IsOwnDigest(const std::string& stored)
{
    const std::string& own = OwnParameters();
    if (own.empty() || stored.compare(0, own.size(), own) != 0)
        return false;
    // A salt, then the hash.
    const size_t hash = stored.find('$', own.size());
    return hash != std::string::npos && hash > own.size() && hash + 1 < stored.size();
}

uint64_t DigestWork(const std::string& stored)
{
    const std::string_view id = DigestId(stored);
    const std::string_view rest = std::string_view(stored).substr(std::min(stored.size(), id.size() + 2));
    if (id == "y" || id == "gy")
        return YescryptWork(rest);
    if (id == "7")
        return ScryptWork(rest);
    if (id == "2a" || id == "2b" || id == "2x" || id == "2y") {
        if (rest.size() < 3 || rest[0] < '0' || rest[0] > '9' || rest[1] < '0' || rest[1] > '9' || rest[2] != '$')
            return 0;
        const int cost = (rest[0] - '0') * 10 + (rest[1] - '0');
        return cost > 40 ? kTooCostly : uint64_t{1} << (cost + 8);
    }
    if (id == "5" || id == "6") {
        // SHA-crypt: 5,000 rounds unless the setting names others.
        constexpr std::string_view kRounds = "rounds=";
        uint64_t rounds = 5000;
        if (rest.substr(0, kRounds.size()) == kRounds && !ReadRounds(rest.substr(kRounds.size()), rounds))
            return 0;
        return Times(rounds, 2);
    }
    if (id == "sha1") {
        uint64_t rounds = 0;
        return ReadRounds(rest, rounds) ? Times(rounds, 4) : 0;
    }
    if (id == "md5") {
        // Sun's MD5: 4,096 rounds and those the setting adds.
        constexpr std::string_view kRounds = "rounds=";
        uint64_t rounds = 0;
        const bool named = stored[4] == ',';
        if (named && (rest.substr(0, kRounds.size()) != kRounds || !ReadRounds(rest.substr(kRounds.size()), rounds)))
            return 0;
        return Times(rounds + 4096, 8);
    }
    if (id == "1")
        return 1024;
    if (id == "3")
        return 1;
    return 0;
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
    CSecretChecker checker(kMaxDigestWork);
    return checker.Check(secret, stored);
}

bool CSecretChecker::Check(const std::string& secret, const std::string& stored)
{
    if (!IsHashedSecret(stored))
        return false;
    std::string key = DigestSetting(stored);
    key += '\0';
    key += secret;
    auto found = m_digests.find(key);
    if (found == m_digests.end()) {
        const uint64_t work = DigestWork(stored);
        if (work == 0 || work > kMaxDigestWork) {
            // Once per checker: a list of such records must not become a flood of lines.
            if (!m_bRefusalTraced)
                g_trace.Printf("Password digest not checked: %s", work == 0 ? "a function or form this program does not weigh"
                                                                            : "it costs too much to check");
            m_bRefusalTraced = true;
            return false;
        }
        if (work > m_nBudgetLeft) {
            if (!m_bBudgetSpent)
                g_trace.Printf("Password digests not checked: the work one check may take is spent");
            m_bBudgetSpent = true;
            return false;
        }
        m_nBudgetLeft -= work;
        ++m_nComputed;
        found = m_digests.emplace(std::move(key), Crypt(secret, stored)).first;
    }
    return !found->second.empty() && EqualInConstantTime(found->second, stored);
}
