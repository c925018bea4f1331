/*
 * Tests the login from the quoted line format up to the form and the two authoring pages. The
 * fixture writes a small course file holding the wanted login files, opens it as a container and
 * hands that to the form, so loading and saving go through real course files. Message boxes are
 * answered and recorded by the scoring environment; an answer has to be queued before the call
 * that asks. The list tests without a fixture work on lists in memory.
 */
#include "scoring/LoginForm.h"

#include <gtest/gtest.h>

#include "scoring/LoginPages.h"
#include "scoring/PasswordHash.h"
#include "scoring/CryptTestSupport.h"
#include "scoring/ScoringTestSupport.h"
#include "storage/PmtFile.h"

namespace {

using corvanta::testing::CryptDigest;
using corvanta::testing::CryptSetting;
using corvanta::testing::ScoringEnvironment;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Ends every line with CR LF, the last one too. No lines give an empty text, which Open takes as a
// file to leave out.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

const std::string kNames = R"("First Name", "Last Name", "Department", "ID Number", "Field Five", "Field Six", "Field Seven", "Field Eight")";
// As a flag line this sets no flag; as a record it is eight empty values.
const std::string kNone = R"("", "", "", "", "", "", "", "")";

// The order of the members matters: they are destroyed from last to first, so the form goes before
// the container it points to, and the environment whose folder holds the course goes last.
class LoginTest : public ::testing::Test {
protected:
    // A course holding the two login files; an empty text leaves a file out.
    void Open(const std::string& config, const std::string& users, bool writable = false)
    {
        CoursePlan plan;
        plan.books.push_back({"MAIN.NAV", 1, "Main", {{"Only"}}});
        if (!config.empty())
            plan.media.push_back({kLoginConfigFile, Bytes(config)});
        if (!users.empty())
            plan.media.push_back({kLoginUsersFile, Bytes(users)});
        const std::string path = m_env.Folder() / "login.aqc";
        // ASSERT can be used here because Open returns void; a failure ends Open, not the test
        // that called it.
        ASSERT_TRUE(WriteCourseFile(path, plan));
        // Read-only is the default, so a test that expects something to be written has to ask for
        // a writable course.
        ASSERT_TRUE(m_container.Open(path, writable ? TRUE : FALSE));
        ASSERT_TRUE(m_container.LoadTables());
        m_form.m_pPmtFile = &m_container;
    }
    static std::string Config(const std::string& required, const std::string& show, const std::string& password)
    {
        return Lines({kNames, required, show, password});
    }
    // Setting the value alone does not move the OK state; OnChangeField evaluates it, as an edit
    // in the window would.
    void Type(int field, const std::string& value)
    {
        m_form.m_values[static_cast<size_t>(field)] = value;
        m_form.OnChangeField();
    }

    ScoringEnvironment m_env;
    CPmtFile m_container;
    CLoginForm m_form;
};

struct FieldCase {
    std::string line;
    int field;
    std::string value;
};

class LoginFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(LoginFieldTest, FieldIsReadAsTheFilesWriteIt)
{
    EXPECT_EQ(CLoginList::GetField(GetParam().line, GetParam().field), GetParam().value) << GetParam().line;
}

// The case with inner quotes shows that a quote followed by a letter or a blank does not end a
// field: say "x" now comes back whole. The unquoted line comes back whole for field 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, LoginFieldTest,
    ::testing::Values(FieldCase{R"("Ada", "Lovelace", "", "7")", 1, "Lovelace"},
                      FieldCase{R"("Ada", "Lovelace", "", "7")", 3, "7"},
                      FieldCase{R"("Ada", "Lovelace", "", "7")", 2, ""},
                      FieldCase{R"(" Ada", "B")", 0, " Ada"},          // a blank inside quotes stays
                      FieldCase{R"("A, B", "C")", 0, "A, B"},          // a comma inside quotes stays
                      FieldCase{R"("say "x" now", "C")", 0, R"(say "x" now)"},
                      FieldCase{R"("Ada", "B")", 5, ""},               // past the last field
                      FieldCase{R"("Ada", "B")", 8, ""},               // no ninth field
                      FieldCase{"plain line", 0, "plain line"},        // an imported line is one value
                      FieldCase{"", 0, ""}));

// The exact text pins the comma and blank between fields. Reading it back then shows that an empty
// second value keeps its place and does not shift the later ones.
TEST(LoginList, RecordFormatReadsBack)
{
    LoginValues values = {"Ada", "", "R&D", "a b", "5", "6", "7", "8"};
    const std::string line = CLoginList::FormatRecord(values);
    EXPECT_EQ(line, R"("Ada", "", "R&D", "a b", "5", "6", "7", "8")");
    for (int i = 0; i < kLoginFieldCount; ++i)
        EXPECT_EQ(CLoginList::GetField(line, i), values[static_cast<size_t>(i)]);
}

// With no field shown there is nothing to ask, so the form ends with IDOK and hands over no
// values. A form restricted to listed users has nobody to check in that case and must refuse, with
// a single message.
TEST_F(LoginTest, ConfigurationWithoutShownFieldsAcceptsAtOnceUnlessRestricted)
{
    Open(Config(kNone, kNone, kNone), "");
    EXPECT_EQ(RunLoginForm(m_form, nullptr), IDOK);
    EXPECT_TRUE(m_form.m_resultValues.empty());
    EXPECT_EQ(m_env.m_messages.Count(), 0u);

    CLoginForm restricted;
    restricted.m_pPmtFile = &m_container;
    restricted.m_bRestrictToUsers = TRUE;
    EXPECT_EQ(RunLoginForm(restricted, nullptr), IDCANCEL);
    ASSERT_EQ(m_env.m_messages.Count(), 1u);
    EXPECT_EQ(m_env.m_messages.Last().text, "Access Denied.");
}

// Without a file the restricted form falls back on the dialog's defaults, which begin with "First
// Name" and hide four fields. The pages' own defaults begin with "Field One", so the caption tells
// which set was used.
TEST_F(LoginTest, MissingConfigurationAsksNothingUnlessRestricted)
{
    Open("", "");
    EXPECT_EQ(m_form.Open(), CLoginForm::kAcceptAtOnce);
    CLoginForm restricted;
    restricted.m_pPmtFile = &m_container;
    restricted.m_bRestrictToUsers = TRUE;
    ASSERT_EQ(restricted.Open(), CLoginForm::kShowForm);
    EXPECT_EQ(restricted.m_captions[0], "First Name");
    EXPECT_EQ(restricted.GetHiddenCount(), 4);
}

// Rows close up over a hidden field: with field 2 hidden, fields 3 to 7 stand in rows 2 to 6, and
// the hidden one has row -1. Captions stay indexed by field, not by row, so caption 3 is still "ID
// Number".
TEST_F(LoginTest, HiddenThirdFieldMovesTheLaterFieldsUp)
{
    const std::string show = R"("1", "1", "", "1", "1", "1", "1", "1")";
    Open(Config(kNone, show, kNone), "");
    ASSERT_EQ(m_form.Open(), CLoginForm::kShowForm);
    EXPECT_EQ(m_form.GetRow(2), -1);
    for (int field = 3; field < 8; ++field)
        EXPECT_EQ(m_form.GetRow(field), field - 1);
    EXPECT_EQ(m_form.GetRow(1), 1);
    EXPECT_EQ(m_form.GetHiddenCount(), 1);
    EXPECT_EQ(m_form.m_captions[3], "ID Number");
}

// No field follows the eighth, so hiding it must leave rows 0 to 6 equal to their fields.
TEST_F(LoginTest, HiddenEighthFieldMovesNothingElse)
{
    Open(Config(kNone, R"("1", "1", "1", "1", "1", "1", "1", "")", kNone), "");
    ASSERT_EQ(m_form.Open(), CLoginForm::kShowForm);
    for (int field = 0; field < 7; ++field)
        EXPECT_EQ(m_form.GetRow(field), field);
    EXPECT_EQ(m_form.GetRow(7), -1);
}

// Field 2 is required but not shown, so the learner cannot fill it. OK stays disabled even after
// field 0, the only visible required field, has a value.
TEST_F(LoginTest, RequiredHiddenFieldKeepsOkDisabled)
{
    Open(Config(R"("1", "", "1", "", "", "", "", "")", R"("1", "", "", "", "", "", "", "")", kNone), "");
    ASSERT_EQ(m_form.Open(), CLoginForm::kShowForm);
    EXPECT_FALSE(m_form.m_bOkState);
    Type(0, "Ada");
    EXPECT_FALSE(m_form.m_bOkState);
}

TEST_F(LoginTest, OkStartsDisabledAndFollowsTheRequiredFields)
{
    Open(Config(R"("1", "1", "", "", "", "", "", "")", R"("1", "1", "1", "", "", "", "", "")", kNone), "");
    ASSERT_EQ(m_form.Open(), CLoginForm::kShowForm);
    EXPECT_FALSE(m_form.m_bOkState);
    // OnChangeField tells whether the OK state changed, not what it is: nothing was typed, so the
    // state stays disabled and the answer is false.
    EXPECT_FALSE(m_form.OnChangeField());
    Type(0, "Ada");
    EXPECT_FALSE(m_form.m_bOkState);
    Type(1, "Lovelace");
    EXPECT_TRUE(m_form.m_bOkState);
    // The value is cleared directly instead of through Type because the answer of OnChangeField is
    // wanted: it is true here, since OK goes from enabled back to disabled.
    m_form.m_values[0].clear();
    EXPECT_TRUE(m_form.OnChangeField());
    EXPECT_FALSE(m_form.m_bOkState);
}

// With no required field nothing is missing, yet Open still starts with OK disabled. The first
// change enables it, even though the field is still empty.
TEST_F(LoginTest, WithoutRequiredFieldsOkComesWithTheFirstChange)
{
    Open(Config(kNone, R"("1", "", "", "", "", "", "", "")", kNone), "");
    ASSERT_EQ(m_form.Open(), CLoginForm::kShowForm);
    EXPECT_FALSE(m_form.m_bOkState);
    EXPECT_TRUE(m_form.OnChangeField());
    EXPECT_TRUE(m_form.m_bOkState);
}

// Three non-empty flags, "0", "1" and "yes", separate the exact test for "1" from the not-empty
// test that Required and Show use.
TEST_F(LoginTest, PasswordFlagOfOneMasksTheField)
{
    Open(Config(kNone, R"("1", "1", "1", "", "", "", "", "")", R"("0", "1", "yes", "", "", "", "", "")"), "");
    ASSERT_EQ(m_form.Open(), CLoginForm::kShowForm);
    EXPECT_FALSE(m_form.IsMasked(0));
    EXPECT_TRUE(m_form.IsMasked(1));
    EXPECT_FALSE(m_form.IsMasked(2));
}

TEST_F(LoginTest, ListedNamesMatchWithoutCaseButBlanksCount)
{
    const std::string required = R"("1", "1", "", "", "", "", "", "")";
    // The first record differs from the entry only by its leading blank. The second matches in
    // both required fields, and its "X" in the third must not count because that field is neither
    // required nor a password.
    Open(Config(required, required, kNone),
         Lines({R"(" ADA", "LOVELACE", "", "", "", "", "", "")", R"("ADA", "LOVELACE", "X", "", "", "", "", "")"}));
    m_form.m_bRestrictToUsers = TRUE;
    ASSERT_EQ(m_form.Open(), CLoginForm::kShowForm);
    Type(0, "ada");
    Type(1, "Lovelace");
    EXPECT_EQ(m_form.OnOK(), CLoginForm::kAccepted);
    // The result holds the text as typed, "ada" and not the list's "ADA", and all eight fields
    // including the hidden ones.
    EXPECT_EQ(m_form.m_resultValues,
              (std::vector<std::string>{"ada", "Lovelace", "", "", "", "", "", ""}));
    EXPECT_EQ(m_form.m_resultCaptions[1], "Last Name");

    // The accepted login above could have come from either record. A list with only the " ADA"
    // record proves that the blank makes the difference.
    CLoginList users;
    users.push_back(R"(" ADA", "LOVELACE", "", "", "", "", "", "")");
    CLoginList config;
    ASSERT_TRUE(config.Load(&m_container, kLoginConfigFile));
    EXPECT_FALSE(IsUserListedIn(users, config, m_form.m_values));
}

TEST_F(LoginTest, PasswordFieldIsComparedRequiredOrNotAndThroughItsDigest)
{
    // Only the first field is required. The second is shown and flagged as a password, so a wrong
    // value there must fail although the field is optional.
    const std::string flags = R"("1", "", "", "", "", "", "", "")";
    const std::string show = R"("1", "1", "", "", "", "", "", "")";
    const std::string password = R"("", "1", "", "", "", "", "", "")";
    // The digest is made from the value in upper case, which is why both "tulip" and "TULIP" match
    // it below.
    const std::string digest = DigestLoginPassword("Tulip", CLoginList());
    ASSERT_TRUE(IsHashedSecret(digest));
    Open(Config(flags, show, password),
         Lines({CLoginList::FormatRecord({"Ada", digest, "", "", "", "", "", ""}),
                CLoginList::FormatRecord({"Bob", "plain", "", "", "", "", "", ""}),
                // Older files' passwords in the clear that only start like a digest.
                CLoginList::FormatRecord({"Cy", "$1$salt$mine", "", "", "", "", "", ""}),
                CLoginList::FormatRecord({"Di", "$abc$def", "", "", "", "", "", ""})}));
    CLoginList config;
    ASSERT_TRUE(config.Load(&m_container, kLoginConfigFile));
    // Fields not named in a case are empty. An empty password for Ada fails, so a blank entry does
    // not skip the comparison. The texts that only begin like a digest are compared as plain text
    // without regard to case: "$1$SALT$MINE" passes for "$1$salt$mine", and "$1$salt$mind" does
    // not.
    const std::pair<LoginValues, bool> cases[] = {
        {{"ada", "tulip"}, true},  {{"Ada", "TULIP"}, true}, {{"Ada", "Tulips"}, false},
        {{"Ada", ""}, false},      {{"bob", "PLAIN"}, true}, {{"Bob", "plan"}, false},
        {{"Eve", "Tulip"}, false}, {{"cy", "$1$SALT$MINE"}, true}, {{"Cy", "$1$salt$mind"}, false},
        {{"Di", "$abc$def"}, true},
    };
    for (const auto& [entered, listed] : cases)
        EXPECT_EQ(IsUserListed(&m_container, config, entered) != FALSE, listed) << entered[0] << "/" << entered[1];
}

// An access-code list: only the password field is compared, so every record is a candidate and
// only its digest tells them apart. All thousand learners log in, the last as the first.
TEST(LoginList, AThousandHashedAccessCodesAllLogIn)
{
    // One field is shown, required and a password at once; the other seven are empty and take no
    // part in the comparison.
    CLoginList config;
    config.assign({R"("Access Code", "", "", "", "", "", "", "")", R"("1", "", "", "", "", "", "", "")",
                   R"("1", "", "", "", "", "", "", "")", R"("1", "", "", "", "", "", "", "")"});
    // One salt for the list, as the users page writes it (at libxcrypt's cheapest cost, to
    // make the list quickly).
    const std::string setting = CryptSetting("$y$", 1);
    CLoginList users;
    // The codes are digested in upper case because the check digests the entered value in upper
    // case. All records use the same setting, so one digest of the entry can be compared with the
    // whole list, and the last record stays within kLoginDigestBudget.
    for (int i = 0; i < 1000; ++i)
        users.AddRecord({CryptDigest("CODE" + std::to_string(i), setting)});
    for (int i : {0, 15, 16, 17, 500, 998, 999}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(IsUserListedIn(users, config, {"code" + std::to_string(i)}));
    }
    // The list ends at CODE999, so code1000 is the first code that is not in it.
    EXPECT_FALSE(IsUserListedIn(users, config, {"code1000"}));
    // Entering the stored digest itself must fail: the entry is digested before it is compared, so
    // the text in the file does not work as a password.
    EXPECT_FALSE(IsUserListedIn(users, config, {users.GetField(999, 0)}));
}

// A digest another tool made at a cost the program never writes is still a digest.
TEST_F(LoginTest, ForeignYescryptDigestIsCheckedAndItsTextIsNoPassword)
{
    const std::string required = R"("1", "1", "", "", "", "", "", "")";
    const std::string digest = CryptDigest("TULIP", CryptSetting("$y$", 7));
    // Confirms what the test rests on, that the digest really carries the other cost; otherwise
    // the checks below would pass without trying it.
    ASSERT_EQ(digest.compare(0, 7, "$y$jBT$"), 0);
    Open(Config(required, required, R"("", "1", "", "", "", "", "", "")"),
         Lines({CLoginList::FormatRecord({"Ada", digest})}));
    CLoginList config;
    ASSERT_TRUE(config.Load(&m_container, kLoginConfigFile));
    EXPECT_TRUE(IsUserListed(&m_container, config, {"ada", "tulip"}));
    // The name matches here, so the refusal comes from the password alone.
    EXPECT_FALSE(IsUserListed(&m_container, config, {"ada", digest}));
}

TEST_F(LoginTest, RefusedLearnerMayTryAgainUntilTheFifthRefusal)
{
    const std::string required = R"("1", "", "", "", "", "", "", "")";
    Open(Config(required, required, kNone), Lines({CLoginList::FormatRecord({"Ada"})}));
    m_form.m_bRestrictToUsers = TRUE;
    ASSERT_EQ(m_form.Open(), CLoginForm::kShowForm);
    Type(0, "Eve");
    // Each refusal shows a message, and IDCANCEL as its answer keeps the form open for another
    // try. The fifth refusal ends the form with the same answer, so the limit decides there and
    // not the button.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        m_env.m_messages.QueueAnswer(IDCANCEL);
        EXPECT_EQ(m_form.OnOK(), CLoginForm::kStayOpen) << attempt;
    }
    m_env.m_messages.QueueAnswer(IDCANCEL);
    EXPECT_EQ(m_form.OnOK(), CLoginForm::kCancelled);
    EXPECT_EQ(m_env.m_messages.Count(), 5u);
    EXPECT_EQ(m_env.m_messages.Last().id, kAccessDeniedMessage);
    // A refused login hands no values to the caller.
    EXPECT_TRUE(m_form.m_resultValues.empty());
}

TEST_F(LoginTest, OkOfAccessDeniedEndsTheDialog)
{
    const std::string required = R"("1", "", "", "", "", "", "", "")";
    Open(Config(required, required, kNone), "");
    m_form.m_bRestrictToUsers = TRUE;
    ASSERT_EQ(m_form.Open(), CLoginForm::kShowForm);
    // No answer is queued in this test, and the first refusal already ends the dialog, where a
    // queued IDCANCEL would have kept it open.
    Type(0, "Ada");
    EXPECT_EQ(m_form.OnOK(), CLoginForm::kCancelled); // no user list: nobody is listed
}

// Starts from a writable course without a configuration, so loading the page already writes the
// defaults. The list "written" is read from the course again after each save, which checks the
// file and not the page's own state.
TEST_F(LoginTest, ConfigurationPageLinksRequiredAndShow)
{
    Open("", "", true);
    CLoginConfigPageModel page;
    page.m_pPmtFile = &m_container;
    page.LoadFromConfig();
    // A course without a configuration gets the pages' defaults at once.
    CLoginList written;
    ASSERT_TRUE(written.Load(&m_container, kLoginConfigFile));
    EXPECT_EQ(written.GetField(LOGIN_NAMES, 0), "Field One");
    EXPECT_EQ(page.m_names[2], "Field Three");
    EXPECT_TRUE(page.m_password[0]); // "0" reads as set on the page
    page.OnShowClicked(0, false);
    EXPECT_FALSE(page.m_required[0]);
    page.OnRequiredClicked(6, true);
    EXPECT_TRUE(page.m_show[6]);
    page.OnNameChanged(1, "Surname");
    ASSERT_TRUE(page.SaveToConfig());
    ASSERT_TRUE(written.Load(&m_container, kLoginConfigFile));
    EXPECT_EQ(written.GetField(LOGIN_NAMES, 1), "Surname");
    // The default "0" was loaded as a set flag, and SaveToConfig writes set flags as "1", so the
    // text of the flag changes although nobody clicked it.
    EXPECT_EQ(written.GetField(LOGIN_PASSWORD, 0), "1");
    EXPECT_EQ(written.GetField(LOGIN_REQUIRED, 6), "1");
    page.OnNameChanged(1, "Sur\"name");
    // Names are checked before anything is replaced, so the refused save leaves "Surname" from the
    // previous one in the file.
    EXPECT_FALSE(page.SaveToConfig());
    ASSERT_TRUE(written.Load(&m_container, kLoginConfigFile));
    EXPECT_EQ(written.GetField(LOGIN_NAMES, 1), "Surname");
}

TEST_F(LoginTest, ReadOnlyCourseKeepsItsMissingConfiguration)
{
    Open("", "");
    // The four shown fields come from the defaults in g_loginConfig; the Load below shows that
    // they were not written into the course.
    EXPECT_EQ(CountShownLoginFields(&m_container), 4);
    CLoginList written;
    EXPECT_FALSE(written.Load(&m_container, kLoginConfigFile));
}

// Follows one list through the page and back into the login form: three records, one deleted, two
// given passwords, then saved and used to log in.
TEST_F(LoginTest, UsersPageBrowsesEditsAndHashesPasswords)
{
    const std::string show = R"("1", "1", "", "", "", "", "", "")";
    Open(Config(show, show, R"("", "1", "", "", "", "", "", "")"),
         Lines({CLoginList::FormatRecord({"A"}), CLoginList::FormatRecord({"B"}), CLoginList::FormatRecord({"C"})}),
         true);
    CLoginUsersPageModel page;
    page.m_pPmtFile = &m_container;
    page.OnInitDialog();
    EXPECT_EQ(page.m_strRecordText, "1 of 3");
    EXPECT_FALSE(page.CanMoveBack());
    // An index past the end is held to the last record, so the delete that follows removes "C" and
    // the page moves back to "B".
    EXPECT_EQ(page.ShowRecord(99), 2);
    EXPECT_FALSE(page.CanMoveOn());
    m_env.m_messages.QueueAnswer(IDYES);
    EXPECT_TRUE(page.OnDelete());
    EXPECT_EQ(page.m_strRecordText, "2 of 2");
    EXPECT_EQ(page.m_values[0], "B");
    page.OnEdit();
    page.m_values[1] = "secret";
    ASSERT_TRUE(page.OnSaveRecord());
    const std::string stored = page.m_users.GetField(1, 1);
    EXPECT_TRUE(IsHashedSecret(stored));
    // The second edit changes only the name. The password still equals the value shown, which is
    // its digest, so it must be stored as it is.
    page.OnEdit();
    page.m_values[0] = "Bea";
    ASSERT_TRUE(page.OnSaveRecord());
    EXPECT_EQ(page.m_users.GetField(1, 1), stored); // unchanged: not hashed twice
    // A second password takes the salt the list's first one has.
    page.ShowRecord(0);
    page.OnEdit();
    page.m_values[1] = "other";
    ASSERT_TRUE(page.OnSaveRecord());
    const std::string second = page.m_users.GetField(0, 1);
    EXPECT_TRUE(IsOwnDigest(second));
    EXPECT_NE(second, stored);
    // The text before the last '$' holds the method, cost and salt. It has to be equal in both
    // digests so that checking a login costs one digest for the whole list.
    EXPECT_EQ(second.substr(0, second.rfind('$')), stored.substr(0, stored.rfind('$')));
    ASSERT_TRUE(page.OnOK());
    // The form reads the list from the course, so this login passes only if OnOK wrote the
    // records. "BEA" and "Secret" differ in case from what was typed on the page.
    CLoginForm form;
    form.m_pPmtFile = &m_container;
    form.m_bRestrictToUsers = TRUE;
    ASSERT_EQ(form.Open(), CLoginForm::kShowForm);
    form.m_values[0] = "BEA";
    form.m_values[1] = "Secret";
    EXPECT_EQ(form.OnOK(), CLoginForm::kAccepted);
}

TEST_F(LoginTest, UsersPageAddThenCancelLeavesNoRecord)
{
    Open(Config(kNone, kNone, kNone), "", true);
    CLoginUsersPageModel page;
    page.m_pPmtFile = &m_container;
    page.OnInitDialog();
    EXPECT_EQ(page.m_strRecordText, "No Records");
    page.OnAdd();
    EXPECT_TRUE(page.IsEditing());
    // OnAdd puts a blank record into the list at once, so cancelling has to take it out again and
    // not merely leave the edit state.
    EXPECT_EQ(page.m_users.size(), 1u);
    page.OnCancelEdit();
    EXPECT_TRUE(page.m_users.empty());
    EXPECT_EQ(page.m_strRecordText, "No Records");
}

} // namespace
