// Secrets that a course or the learners' bookmark file keeps: never the secret itself, but a
// salted one-way digest in crypt's text form "$id$...", which names the function and carries
// its parameters and salt. The program writes yescrypt digests (libxcrypt); it checks a digest
// of any function libxcrypt knows, whoever made it, as long as checking it costs no more than a
// dialog can wait for.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// The work of checking one digest, in steps of yescrypt's memory mix (N x r x p): about 0.2 µs
// each on a current desktop. A digest at yescrypt's cost 9 is the most one check may take, well
// under a second; one asking for more is refused unchecked (and traced).
constexpr uint64_t kMaxDigestWork = uint64_t{1} << 21;

// A new digest of the secret: with the salt and parameters of the setting when that is a digest
// of the program's own kind (so a list can share one salt), else with a fresh salt. Empty when
// the system cannot make one.
std::string HashSecret(const std::string& secret, const std::string& setting = std::string());
// TRUE when the stored text is a whole digest in crypt's "$id$" form of a function libxcrypt
// has (its setting, then a hash of the length that function gives), whatever cost it names:
// such a text is never compared as a secret kept in the clear. Any other text is one.
bool IsHashedSecret(const std::string& stored);
// TRUE when the stored digest is yescrypt at the program's own cost.
bool IsOwnDigest(const std::string& stored);
// The estimated work of checking the digest (kMaxDigestWork and below are checked); 0 for a
// function or a form this program does not know how to weigh.
uint64_t DigestWork(const std::string& stored);
// TRUE when the secret gives the stored digest; the digests are compared in constant time.
bool CheckHashedSecret(const std::string& secret, const std::string& stored);
// Byte-wise equality whose time depends only on the lengths.
bool EqualInConstantTime(const std::string& a, const std::string& b);

// Checks entered secrets against many stored digests within one bound on the total work: digests
// that share their setting (function, parameters and salt) are computed once for a secret, and
// once the budget is spent every further digest fails unchecked. A hostile list can therefore
// cost a dialog no more than the budget, while a list that shares its salt costs one digest.
class CSecretChecker {
public:
    explicit CSecretChecker(uint64_t budget) : m_nBudgetLeft(budget) {}
    bool Check(const std::string& secret, const std::string& stored);
    // TRUE once a digest went unchecked because the budget was spent.
    bool IsBudgetSpent() const { return m_bBudgetSpent; }
    // How many digests were computed.
    int GetComputedCount() const { return m_nComputed; }

private:
    uint64_t m_nBudgetLeft;
    bool m_bBudgetSpent = false;
    bool m_bRefusalTraced = false;
    int m_nComputed = 0;
    // Setting and secret -> the digest they give (empty when crypt refused the setting).
    std::map<std::string, std::string> m_digests;
};
