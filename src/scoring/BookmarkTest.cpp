/*
 * Tests both forms of bookmarks: the login dialog over an ini file, and the binary list file with
 * its dialog model. The login tests share a fixture that points the dialog at a file in a test
 * folder and queues the answers to message boxes. They check results by loading the written file
 * again, or write the file by hand to try contents the dialog would not produce. The binary tests
 * work mostly on byte vectors, and the last one takes the model through a real file.
 */
#include "scoring/BookmarkLogin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scoring/BookMark.h"
#include "scoring/PasswordHash.h"
#include "scoring/CryptTestSupport.h"
#include "scoring/ScoringTestSupport.h"
#include "storage/PrivateProfile.h"

namespace {

using corvanta::testing::ScoringEnvironment;
using corvanta::testing::TemporaryFolder;

class BookmarkTest : public ::testing::Test {
protected:
    BookmarkTest()
    {
        // Replaces the path that the dialog's constructor took from GetBookmarkFilePath.
        m_path = m_env.Folder() / "KestrinBookMark.ini";
        m_dialog.m_strPath = m_path;
        // The page name contains a bar, the character that separates the fields in the file, so
        // every saved bookmark exercises the escaping.
        m_dialog.m_current = CBookmarkEntry("/courses/a.aqc", "Tour", "Page | One", "1:0123abcd-4567-89ef-0123-456789abcdef");
    }
    // Logs in as a new user (answering Yes) or an existing one.
    void LogIn(const std::string& name, const std::string& password, int newUserAnswer = IDYES)
    {
        // Reopens the tree at each login, so a test sees only what earlier steps really wrote to
        // the file.
        m_dialog.OnInitDialog();
        m_dialog.m_strUserName = name;
        m_dialog.m_strPassword = password;
        // Queued only for an unknown name, the case in which OnLogin may ask whether the user is
        // new.
        if (m_dialog.m_pTree->FindUser(name) < 0)
            m_env.m_messages.QueueAnswer(newUserAnswer);
        m_dialog.OnLogin();
    }
    // Loads the file afresh at each call; a profile taken earlier does not show later writes.
    CPrivateProfile File() const
    {
        CPrivateProfile profile;
        EXPECT_TRUE(profile.Load(m_path));
        return profile;
    }

    // Members are built in this order, so the environment is in place before the dialog's
    // constructor asks for the bookmark path.
    ScoringEnvironment m_env;
    std::string m_path;
    CBookmarkLogin m_dialog;
};

TEST_F(BookmarkTest, FirstUseRegistersTheLearnerInANewPrivateFile)
{
    LogIn("Ada", "tulip");
    ASSERT_TRUE(m_dialog.m_bLoggedIn);
    // Comparing the whole list also shows that no other message came up.
    EXPECT_EQ(m_env.m_messages.Texts(), std::vector<std::string>{"Are you a new user?"});
    const CPrivateProfile file = File();
    EXPECT_EQ(file.GetString("Main", "Count", ""), "1");
    EXPECT_EQ(file.GetString("Main", "User0", ""), "Ada");
    // The section is spelled "Main" above and "MAIN" here, so the lookup has to ignore case.
    EXPECT_EQ(file.GetString("MAIN", "children", ""), "Yes");
    EXPECT_EQ(file.GetString("Ada", "Count", ""), "0");
    EXPECT_EQ(file.GetString("Ada", "Type", ""), "BookMark");
    EXPECT_TRUE(IsHashedSecret(file.GetString("Ada", "Password", "")));
    // Searches the raw text, so the clear password may not appear under any key at all.
    EXPECT_EQ(TemporaryFolder::Read(m_path).find("tulip"), std::string::npos);
    // Masking with all permission bits makes this an exact match: read and write for the owner,
    // nothing for anyone else.
    EXPECT_EQ(std::filesystem::status(m_path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_FALSE(m_dialog.m_bDeleteEnabled);
    EXPECT_TRUE(m_dialog.m_bAddEnabled);
    EXPECT_FALSE(m_dialog.m_bLoginEnabled);
}

TEST_F(BookmarkTest, RefusedNewUserAndWrongPasswordLeaveTheLoginOpen)
{
    LogIn("Ada", "tulip", IDNO);
    EXPECT_FALSE(m_dialog.m_bLoggedIn);
    // Answering No must not leave even an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(m_path));
    LogIn("Ada", "tulip");
    // The name is registered by now and the password differs only in the case of its first letter.
    LogIn("Ada", "Tulip");
    EXPECT_FALSE(m_dialog.m_bLoggedIn);
    EXPECT_TRUE(m_dialog.m_bLoginEnabled);
    EXPECT_EQ(m_env.m_messages.Last().text, "Wrong Password");
    // The dialog is not reopened here, so OnLogin runs again on the same tree and stops at the
    // empty name.
    m_dialog.m_strUserName.clear();
    m_dialog.OnLogin();
    EXPECT_EQ(m_env.m_messages.Last().id, kUserNameEmptyMessage);
}

TEST_F(BookmarkTest, BookmarksRoundTripWithBarsInTheirFields)
{
    LogIn("Ada", "tulip");
    m_dialog.OnAdd();
    // Adding the same page twice gives two entries; duplicates are not merged.
    m_dialog.OnAdd();
    ASSERT_EQ(m_dialog.m_rows.size(), 2u);
    const CPrivateProfile file = File();
    EXPECT_EQ(file.GetString("Ada", "Count", ""), "2");
    // Keys count from zero, so this is the second bookmark. The bar inside the page name is
    // written as %7C, and the three plain bars separate the four fields.
    EXPECT_EQ(file.GetString("Ada", "BookMark1", ""),
              "/courses/a.aqc|Tour|Page %7C One|1:0123abcd-4567-89ef-0123-456789abcdef");
    // Logging in again fills the rows from the file, so the page name checked below has been
    // through decoding.
    LogIn("Ada", "tulip");
    ASSERT_EQ(m_dialog.m_rows.size(), 2u);
    EXPECT_EQ(m_dialog.m_rows[1].page, "Page | One");
    ASSERT_EQ(m_dialog.OnGoTo(1), IDOK);
    EXPECT_EQ(m_dialog.m_chosen.m_strTarget, "1:0123abcd-4567-89ef-0123-456789abcdef");
    EXPECT_EQ(m_dialog.OnGoTo(-1), IDCANCEL);
}

TEST_F(BookmarkTest, DeletingTheLastBookmarkWritesCountZero)
{
    LogIn("Ada", "tulip");
    m_dialog.OnAdd();
    EXPECT_TRUE(File().HasKey("Ada", "BookMark0"));
    // OnDelete logs in again by itself, which refills the rows and turns Delete off for a user
    // without bookmarks.
    m_dialog.OnDelete(0);
    EXPECT_TRUE(m_dialog.m_rows.empty());
    EXPECT_FALSE(m_dialog.m_bDeleteEnabled);
    const CPrivateProfile file = File();
    EXPECT_EQ(file.GetString("Ada", "Count", ""), "0");
    // The bookmark's key must disappear too; a lower count alone would leave its text in the file.
    EXPECT_FALSE(file.HasKey("Ada", "BookMark0"));
}

TEST_F(BookmarkTest, BookmarksOfOtherCoursesAreNotListedButCanStillBeDeleted)
{
    LogIn("Ada", "tulip");
    m_dialog.OnAdd();
    // The saved bookmark keeps the first course, so the next login filters it out of the rows.
    m_dialog.m_current.m_strCourse = "/elsewhere/a.aqc";
    LogIn("Ada", "tulip");
    EXPECT_TRUE(m_dialog.m_rows.empty());
    // Delete follows the user's whole list, which still holds the one entry.
    EXPECT_TRUE(m_dialog.m_bDeleteEnabled);
}

TEST_F(BookmarkTest, PasswordKeptInTheClearStillOpensAndIsHashedAtTheNextWrite)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the login reads it.
    std::ofstream(m_path) << "[Main]\r\nCount=1\r\nType=User\r\nChildren=Yes\r\nUser0=Bob\r\n"
                             "[Bob]\r\nCount=1\r\nType=BookMark\r\nPassword=Old Secret\r\nChildren=No\r\n"
                             "BookMark0=/courses/a.aqc|Tour|Old page|1:x\r\n";
    // Differs only in case: a password kept in the clear must match exactly as well.
    LogIn("Bob", "old secret");
    EXPECT_FALSE(m_dialog.m_bLoggedIn);
    LogIn("Bob", "Old Secret");
    ASSERT_TRUE(m_dialog.m_bLoggedIn);
    ASSERT_EQ(m_dialog.m_rows.size(), 1u);
    EXPECT_EQ(m_dialog.m_rows[0].page, "Old page");
    // Any save will do here: writing the tree is what turns the clear password into a digest.
    m_dialog.OnAdd();
    const std::string stored = File().GetString("Bob", "Password", "");
    EXPECT_TRUE(IsHashedSecret(stored));
    EXPECT_TRUE(CheckHashedSecret("Old Secret", stored));
    // This login checks against the digest instead of the clear text.
    LogIn("Bob", "Old Secret");
    EXPECT_TRUE(m_dialog.m_bLoggedIn);
}

// What a learner types on registering is hashed whatever it looks like: a password shaped like a
// digest, even a whole digest's text, opens at once and at every later login.
TEST_F(BookmarkTest, NewUsersPasswordShapedLikeADigestIsHashedAndOpens)
{
    const std::string shapes[] = {
        "$abc$def", "$1$salt$mine", "$y$", "$y$j9T$",
        corvanta::testing::CryptDigest("Tulip", corvanta::testing::CryptSetting("$1$", 0)),
    };
    int index = 0;
    for (const std::string& password : shapes) {
        SCOPED_TRACE(password);
        // Each shape gets a user of its own, Learner0 onwards, so all of them gather in one file
        // and each is new when it registers.
        const std::string name = "Learner" + std::to_string(index++);
        LogIn(name, password);
        ASSERT_TRUE(m_dialog.m_bLoggedIn);
        EXPECT_NE(m_env.m_messages.Last().text, "Wrong Password");
        const std::string stored = File().GetString(name, "Password", "");
        EXPECT_TRUE(IsOwnDigest(stored)) << stored;
        EXPECT_TRUE(CheckHashedSecret(password, stored));
        LogIn(name, password);
        EXPECT_TRUE(m_dialog.m_bLoggedIn);
        // One character more must fail, which shows that the check does not accept whatever is
        // typed.
        LogIn(name, password + "x");
        EXPECT_FALSE(m_dialog.m_bLoggedIn);
    }
}

// Passwords earlier versions kept in the clear that only start like a digest still open, and
// are hashed at the next write.
TEST_F(BookmarkTest, ClearPasswordShapedLikeADigestStillOpensAndIsHashed)
{
    const std::string shapes[] = {
        "$abc$def", "$1$salt$mine", "$y$", "$zz$salt$" + std::string(43, 'A'), "$6$salt$" + std::string(43, 'A'),
    };
    for (const std::string& password : shapes) {
        SCOPED_TRACE(password);
        // Opening the stream truncates the file, so each round starts with Bob alone and with a
        // password in the clear.
        std::ofstream(m_path) << "[Main]\r\nCount=1\r\nType=User\r\nChildren=Yes\r\nUser0=Bob\r\n"
                                 "[Bob]\r\nCount=0\r\nType=BookMark\r\nPassword="
                              << password << "\r\nChildren=No\r\n";
        LogIn("Bob", password);
        // Asserted, because OnAdd does nothing without a login and the checks after it would then
        // look at an unchanged file.
        ASSERT_TRUE(m_dialog.m_bLoggedIn);
        m_dialog.OnAdd();
        const std::string stored = File().GetString("Bob", "Password", "");
        EXPECT_TRUE(IsOwnDigest(stored)) << stored;
        EXPECT_TRUE(CheckHashedSecret(password, stored));
        LogIn("Bob", password);
        EXPECT_TRUE(m_dialog.m_bLoggedIn);
    }
}

// A digest another tool wrote at a cost the program never uses: the real password opens, the
// digest's own text does not, and a save keeps it as it is instead of hashing it again.
TEST_F(BookmarkTest, ForeignDigestIsKeptAndChecked)
{
    const std::string digest = corvanta::testing::CryptDigest("Tulip", corvanta::testing::CryptSetting("$y$", 7));
    std::ofstream(m_path) << "[Main]\r\nCount=1\r\nType=User\r\nChildren=Yes\r\nUser0=Cy\r\n"
                             "[Cy]\r\nCount=0\r\nType=BookMark\r\nPassword="
                          << digest << "\r\nChildren=No\r\n";
    LogIn("Cy", digest);
    EXPECT_FALSE(m_dialog.m_bLoggedIn);
    LogIn("Cy", "Tulip");
    ASSERT_TRUE(m_dialog.m_bLoggedIn);
    m_dialog.OnAdd();
    // Equal text is the proof here; a successful login alone could not tell a kept digest from a
    // newly made one.
    EXPECT_EQ(File().GetString("Cy", "Password", ""), digest);
    LogIn("Cy", "Tulip");
    EXPECT_TRUE(m_dialog.m_bLoggedIn);
}

TEST_F(BookmarkTest, NamesThatWouldShareOrBreakASectionAreRefused)
{
    LogIn("Ada", "x");
    // "Main" is the section that lists the users and "ada" differs from the registered "Ada" only
    // in case. Brackets and the equals sign are ini syntax, and the others have a blank at an end
    // or a control character inside.
    for (const char* name : {"Main", "MAIN", "ada", "a[b", "a]b", "a=b", " Ada2", "Ada2 ", "a\tb", "new\nline"}) {
        // Cleared so that the last message can only come from this name.
        m_env.m_messages.Clear();
        LogIn(name, "x");
        EXPECT_FALSE(m_dialog.m_bLoggedIn) << name;
        EXPECT_EQ(m_env.m_messages.Last().id, kUnusableUserNameMessage) << name;
    }
    // Still only Ada: no refused name was counted as a user.
    EXPECT_EQ(File().GetString("Main", "Count", ""), "1");
}

TEST_F(BookmarkTest, FailedWriteIsReportedAndChangesNothing)
{
    LogIn("Ada", "x");
    std::filesystem::remove(m_path);
    std::filesystem::create_directory(m_path); // the file's place is taken
    // The tree was read before the file was replaced, so the login still stands and only the save
    // fails.
    m_dialog.OnAdd();
    EXPECT_EQ(m_env.m_messages.Last().id, kCannotSaveBookmarksMessage);
    EXPECT_TRUE(m_dialog.m_rows.empty());
    // OnAdd appends the entry before saving, so an empty list shows that it was taken back.
    EXPECT_TRUE(m_dialog.m_pTree->m_users[0]->m_entries.empty());
}

TEST_F(BookmarkTest, CountLargerThanTheFileHoldsIsCut)
{
    // Both counts promise far more than the single user and single bookmark that follow, so
    // loading must not rely on them.
    std::ofstream(m_path) << "[Main]\r\nCount=2000000000\r\nUser0=Ada\r\n[Ada]\r\nCount=99999\r\nBookMark0=a|b|c|d\r\n";
    CBookmarkTree tree(m_path);
    // The bound asks only that the count be cut close to what the file holds, not for an exact
    // number.
    ASSERT_LE(tree.m_users.size(), 2u);
    EXPECT_EQ(tree.m_users[0]->m_strName, "Ada");
    EXPECT_LE(tree.m_users[0]->m_entries.size(), 2u);
}

TEST(BookmarkEntry, TextSplitsAtTheFirstThreeBars)
{
    CBookmarkEntry entry;
    entry.Parse("course|book|page|1:guid|extra");
    EXPECT_EQ(entry.m_strTarget, "1:guid|extra");
    // Parsing into the same object must also empty the fields a shorter text lacks: "page" from
    // the first call may not survive.
    entry.Parse("course|book");
    EXPECT_EQ(entry.m_strBook, "book");
    EXPECT_EQ(entry.m_strPage, "");
    // Only a percent sign with two hex digits is decoded: %7C is a bar and %0A a line feed, while
    // the one ending "100%" and the one in "%ZZ" stay as they are.
    entry.Parse("100%|50%7C|a%0Ab|%ZZ");
    EXPECT_EQ(entry.m_strCourse, "100%");
    EXPECT_EQ(entry.m_strBook, "50|");
    EXPECT_EQ(entry.m_strPage, "a\nb");
    EXPECT_EQ(entry.m_strTarget, "%ZZ");
    // Takes a backslash, a percent sign, a bar and a line break through Format and Parse.
    const CBookmarkEntry written("C:\\a%b.aqc", "x|y", "line\r\nbreak", "2:g");
    CBookmarkEntry read;
    read.Parse(written.Format());
    EXPECT_EQ(read.m_strCourse, written.m_strCourse);
    EXPECT_EQ(read.m_strBook, written.m_strBook);
    EXPECT_EQ(read.m_strPage, written.m_strPage);
    EXPECT_EQ(read.m_strTarget, written.m_strTarget);
}

// ---- ".bmk" files ----

struct ArchiveCase {
    // A text length and the exact prefix bytes expected for it.
    size_t length;
    std::vector<uint8_t> prefix;
};

class ArchiveStringTest : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(ArchiveStringTest, LengthPrefixTakesItsForm)
{
    const std::string text(GetParam().length, 'x');
    std::vector<uint8_t> bytes;
    WriteArchiveString(bytes, text);
    // Asserted first because std::equal below reads as many bytes from the output as the prefix
    // has.
    ASSERT_EQ(bytes.size(), GetParam().prefix.size() + text.size());
    EXPECT_TRUE(std::equal(GetParam().prefix.begin(), GetParam().prefix.end(), bytes.begin()));
    size_t at = 0;
    std::string read;
    ASSERT_TRUE(ReadArchiveString(bytes, at, read));
    EXPECT_EQ(read, text);
    EXPECT_EQ(at, bytes.size());
    // Without its last byte the data is one character shorter than the prefix says; for the empty
    // string the prefix itself is gone.
    bytes.pop_back();
    at = 0;
    EXPECT_FALSE(ReadArchiveString(bytes, at, read));
}

// The lengths lie on both sides of each change of form: 254 and 255, then 0xFFFD and 0xFFFE. 70000
// is 0x11170, so its low half is 70 11 and its high half 01 00.
INSTANTIATE_TEST_SUITE_P(Lengths, ArchiveStringTest,
                         ::testing::Values(ArchiveCase{0, {0x00}}, ArchiveCase{254, {0xFE}},
                                           ArchiveCase{255, {0xFF, 0xFF, 0x00}},
                                           ArchiveCase{0xFFFD, {0xFF, 0xFD, 0xFF}},
                                           ArchiveCase{0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
                                           ArchiveCase{70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}));

TEST(BookmarkFile, WideStringMarkerAndHugeLengthsAreNotRead)
{
    size_t at = 0;
    std::string text;
    // After the FF byte, FE FF reads as 0xFFFE, the marker for wide characters.
    EXPECT_FALSE(ReadArchiveString({0xFF, 0xFE, 0xFF, 0x01}, at, text));
    at = 0;
    // The prefix claims 0x7FFFFFFF characters but one follows, so it is refused before any text is
    // copied.
    EXPECT_FALSE(ReadArchiveString({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, at, text));
}

TEST(BookmarkFile, FileRoundTripsAndAPartialFileKeepsWhatItHas)
{
    std::vector<std::unique_ptr<CBookMark>> list;
    for (int i = 0; i < 3; ++i) {
        auto bookmark = std::make_unique<CBookMark>();
        bookmark->m_strBookName = "Book" + std::to_string(i);
        // 300 characters need the three-byte prefix, while the short book name takes a single
        // byte.
        bookmark->m_strPageName = std::string(300, 'p');
        // Negative numbers check that the sign survives being stored as an unsigned word.
        bookmark->m_nValue = -i;
        list.push_back(std::move(bookmark));
    }
    std::vector<uint8_t> image = MakeBookmarkFile(list);
    EXPECT_EQ(image[0], 3);
    EXPECT_EQ(image[1], 0);
    std::vector<std::unique_ptr<CBookMark>> read;
    ASSERT_TRUE(ReadBookmarkFile(image, read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2]->m_nValue, -2);
    EXPECT_TRUE(read[1]->m_pageGuid == list[1]->m_pageGuid);
    // The missing byte belongs to the third bookmark's GUID, so the two before it are complete and
    // stay.
    image.resize(image.size() - 1);
    read.clear();
    EXPECT_FALSE(ReadBookmarkFile(image, read));
    EXPECT_EQ(read.size(), 2u);
    read.clear();
    // A count of zero is a valid file, not a failure.
    EXPECT_TRUE(ReadBookmarkFile({0, 0}, read));
    EXPECT_TRUE(read.empty());
}

TEST(BookmarkFile, DialogSavesOnCloseAndRefusesMoreThanTheFileCounts)
{
    ScoringEnvironment env;
    CBookmarkFileModel dialog;
    dialog.m_strFileName = env.Folder() / "marks.bmk";
    dialog.m_current.m_strBookName = "Tour";
    dialog.m_current.m_strPageName = std::string(300, 'q');
    // The file does not exist yet, and the failed load passes without a message.
    dialog.OnInitDialog();
    // A page name longer than its field's limit shows whole and Add refuses it.
    EXPECT_EQ(dialog.m_strNewPage.size(), 300u);
    dialog.OnAdd();
    EXPECT_TRUE(dialog.m_bookmarks.empty());
    EXPECT_EQ(env.m_messages.Texts(), std::vector<std::string>{"Enter no more than 256 characters."});
    env.m_messages.Clear();
    // Exactly 256 characters, the longest name that is accepted.
    dialog.m_strNewPage.resize(CBookmarkFileModel::kMaxPageName);
    dialog.OnAdd();
    dialog.OnAdd(); // one new bookmark per opening
    ASSERT_EQ(dialog.m_bookmarks.size(), 1u);
    // Auto-save is on by default, so closing writes the file; the absence of messages shows that
    // it worked.
    dialog.OnClose();
    EXPECT_EQ(env.m_messages.Count(), 0u);
    CBookmarkFileModel again;
    again.m_strFileName = dialog.m_strFileName;
    again.OnInitDialog();
    ASSERT_EQ(again.m_bookmarks.size(), 1u);
    EXPECT_EQ(again.m_bookmarks[0]->m_strBookName, "Tour");
    EXPECT_EQ(again.OnGoto(0), IDOK);
    // The GUID has passed from the first model through the file into the second model's current
    // bookmark.
    EXPECT_TRUE(again.m_current.m_pageGuid == dialog.m_current.m_pageGuid);

    // With the one already loaded this makes 65536, one more than the count can hold, so closing
    // reports an error instead of writing.
    for (size_t i = 0; i < kMaxBookmarksInFile; ++i)
        again.AddBookmark(std::make_unique<CBookMark>());
    again.OnClose();
    EXPECT_EQ(env.m_messages.Last().id, kBookmarkFileSaveMessage);
    again.m_bookmarks.resize(1);
    // The repeated row counts once, and removing the only bookmark leaves nothing to delete.
    again.OnDelete({0, 0});
    EXPECT_FALSE(again.CanDelete());
}

} // namespace
