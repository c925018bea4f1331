#include "scoring/PasswordHash.h"

#include <gtest/gtest.h>

#include "platform/TestFolder.h"
#include "platform/TraceSocket.h"
#include "scoring/CryptTestSupport.h"
#include "scoring/ScoringTestSupport.h"
#include "storage/TraceClient.h"

namespace {

using corvanta::testing::CryptDigest;
using corvanta::testing::CryptSetting;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

// Digests other tools write, at costs the program itself never uses: each is a digest, checked
// through libxcrypt, and its own text typed as a password never passes.
TEST(PasswordHash, DigestsOfOtherMakersAreCheckedNeverTakenForClearText)
{
    const struct {
        const char* prefix;
        unsigned long cost;
    } kinds[] = {{"$y$", 7}, {"$y$", 1}, {"$gy$", 0}, {"$7$", 0},    {"$2b$", 4}, {"$2y$", 4}, {"$6$", 0},
                 {"$5$", 0}, {"$1$", 0}, {"$md5", 0}, {"$sha1", 0}, {"$3$", 0}};
    for (const auto& kind : kinds) {
        const std::string setting = CryptSetting(kind.prefix, kind.cost);
        ASSERT_FALSE(setting.empty()) << kind.prefix;
        const std::string digest = CryptDigest("TULIP", setting);
        ASSERT_FALSE(digest.empty()) << setting;
        EXPECT_TRUE(IsHashedSecret(digest)) << digest;
        EXPECT_GT(DigestWork(digest), 0u) << digest;
        EXPECT_TRUE(CheckHashedSecret("TULIP", digest)) << digest;
        EXPECT_FALSE(CheckHashedSecret("TULIPS", digest)) << digest;
        EXPECT_FALSE(CheckHashedSecret(digest, digest)) << digest;
    }
    EXPECT_TRUE(IsOwnDigest(HashSecret("TULIP")));
    EXPECT_FALSE(IsOwnDigest(CryptDigest("TULIP", CryptSetting("$y$", 7))));
}

// Passwords kept in the clear that only start like a digest: a function libxcrypt does not have,
// a setting without its hash, a hash of the wrong length or with characters crypt never writes.
TEST(PasswordHash, TextsShapedLikeDigestsAreNoDigests)
{
    const std::string hash43(43, 'A');
    const std::string clear[] = {
        "Tulip", "$", "$y", "y$j9T$", "$Y$j9T$abc", "$y,j9T$", "", "$abc$def", "$1$salt$mine", "$y$",
        "$y$" + hash43,                              // a hash without the setting before it
        "$y$j9T$salt$" + hash43.substr(1),           // one digit short
        "$y$j9T$salt$" + hash43 + "A",               // one digit over
        "$y$j9T$salt$" + hash43.substr(1) + "!",     // a character crypt never writes
        "$6$saltsalt$" + hash43,                     // SHA-256's length under SHA-512's name
        "$2b$05$" + std::string(52, 'a'),            // bcrypt's salt and hash one short
        "$3$salt$" + std::string(32, 'a'),           // the NT hash carries no salt
        "$zz$salt$" + hash43,                        // no function libxcrypt has
    };
    for (const std::string& text : clear) {
        EXPECT_FALSE(IsHashedSecret(text)) << text;
        CSecretChecker checker(kMaxDigestWork);
        EXPECT_FALSE(checker.Check(text, text)) << text;
    }
}

// Digests that would keep a dialog waiting are refused before any work, and say so in the trace;
// so are settings the program cannot weigh.
TEST(PasswordHash, DigestsTooCostlyToCheckFailUnchecked)
{
    TemporaryFolder folder;
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Path());
    platform::TraceReceiver monitor;
    ASSERT_TRUE(monitor.Bind(platform::TraceMonitorSocketPath()));
    g_trace.ResetConnection();
    const std::string fakeHash = "$" + std::string(43, 'A');
    const std::string refused[] = {
        CryptSetting("$y$", 11) + fakeHash,                        // yescrypt at twice a second
        "$y$j9T/V$" + std::string(22, 'a') + fakeHash,             // cost 5 passed 35 times over
        "$2b$31$" + std::string(53, 'a'),                           // bcrypt at its highest cost
        "$6$rounds=999999999$saltsalt" + fakeHash + std::string(43, 'A'), // SHA-512 at its most rounds
        "$7$" + std::string("u") + "U...." + "/...." + "salt" + fakeHash, // scrypt with N = 2^58
        "$y$!!!$salt" + fakeHash,                                   // parameters yescrypt cannot read
    };
    for (const std::string& stored : refused) {
        ASSERT_TRUE(IsHashedSecret(stored)) << stored;
        const uint64_t work = DigestWork(stored);
        EXPECT_TRUE(work == 0 || work > kMaxDigestWork) << stored;
        EXPECT_FALSE(CheckHashedSecret("TULIP", stored)) << stored;
        std::string line;
        ASSERT_TRUE(monitor.Receive(line, 5000)) << stored;
        EXPECT_NE(line.find("Password digest not checked"), std::string::npos) << stored;
    }
    // The program's own cost and the costs up to 9 are weighed within the bound.
    for (unsigned long cost = 1; cost <= 9; ++cost)
        EXPECT_LE(DigestWork(CryptSetting("$y$", cost) + fakeHash), kMaxDigestWork) << cost;
    EXPECT_EQ(DigestWork(CryptSetting("$y$", 5) + fakeHash), uint64_t{4096} * 32);
    g_trace.ResetConnection();
}

TEST(PasswordHash, OneBoundServesAListAndASharedSaltIsComputedOnce)
{
    const std::string shared = CryptSetting("$y$", 1);
    CSecretChecker sharing(DigestWork(shared + "$x"));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(sharing.Check("CODE7", CryptDigest("CODE" + std::to_string(i % 10), shared)), i % 10 == 7) << i;
    EXPECT_EQ(sharing.GetComputedCount(), 1);
    EXPECT_FALSE(sharing.IsBudgetSpent());

    // Salts of their own: three digests fit the bound, the fourth and later are not computed.
    std::vector<std::string> own;
    for (int i = 0; i < 5; ++i)
        own.push_back(CryptDigest("CODE" + std::to_string(i), CryptSetting("$y$", 1)));
    CSecretChecker bounded(3 * DigestWork(own[0]));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(bounded.Check("CODE4", own[static_cast<size_t>(i)]));
    EXPECT_FALSE(bounded.IsBudgetSpent());
    EXPECT_FALSE(bounded.Check("CODE4", own[4]));
    EXPECT_TRUE(bounded.IsBudgetSpent());
    EXPECT_EQ(bounded.GetComputedCount(), 3);
}

} // namespace
