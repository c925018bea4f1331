/*
 * Checks the key numbering, profile lookups, help-id table, row texts, bar rectangles and the
 * class report against worked values. Tests that touch the profile or the language run in a
 * fixture with a temporary registry, and write the entries they then look up. The others build
 * their own objects and need no set-up.
 */
#include "app/DialogSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/DataChunk.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"

namespace {

// Saves the language when the test object is made and restores it in the destructor, so a test may
// change g_szLanguage freely, even if one of its checks fails.
class DialogSupportTest : public ::testing::Test {
protected:
    corvanta::testing::TemporaryRegistry m_registry;
    std::string m_language = g_szLanguage;
    ~DialogSupportTest() override { g_szLanguage = m_language; }
};

} // namespace

TEST_F(DialogSupportTest, StandardButtonsShareTheirTipOnlyInDialogs)
{
    // The rows sit on the edges of the rule: 6 is the last shared id and 7 the first with a
    // template key, while 0 and -1 get none. With dialog false even control 1 gets 346 x 10000 +
    // 1.
    struct Case {
        UINT templateId;
        int controlId;
        bool dialog;
        UINT key;
    } cases[] = {
        {346, 1, true, 1},           {346, 2, true, 2},         {346, 6, true, 6},
        {346, 7, true, 3460007},     {346, 1020, true, 3461020}, {346, 1, false, 3460001},
        {346, 1020, false, 3461020}, {346, 0, true, 0},         {346, -1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controlId);
        EXPECT_EQ(ToolTipKeyId(c.templateId, c.controlId, c.dialog), c.key);
    }
    EXPECT_EQ(LanguageProfileKey(1), "English-1");
    EXPECT_EQ(LanguageProfileKey(3461020), "English-3461020");
    g_szLanguage = "German";
    EXPECT_EQ(LanguageProfileKey(1), "German-1");
}

TEST_F(DialogSupportTest, TipTextComesFromTheProfileCutTo79Characters)
{
    WriteProfileString("ToolTips", "English-1", "Takes the changes");
    // One hundred characters are stored so that the cut to 79 shows. The key is 346 x 10000 +
    // 1020.
    WriteProfileString("ToolTips", "English-3461020", std::string(100, 'x'));
    EXPECT_EQ(LookUpToolTip(346, 1, true), "Takes the changes");
    // Every dialog's OK button shares the one text; a page's OK has its own key.
    EXPECT_EQ(LookUpToolTip(207, 1, true), "Takes the changes");
    // Key 2070001 was never written, so the shared "English-1" text must not leak into a page.
    EXPECT_EQ(LookUpToolTip(207, 1, false), "");
    EXPECT_EQ(LookUpToolTip(346, 1020, true), std::string(79, 'x'));
    // No text, no tip.
    EXPECT_EQ(LookUpToolTip(346, 1021, true), "");
}

TEST_F(DialogSupportTest, StaticTextReplacementAndTipSetting)
{
    EXPECT_EQ(LookUpStaticText(914), "");
    WriteProfileString("StaticText", "English-914", "Corvanta Player");
    EXPECT_EQ(LookUpStaticText(914), "Corvanta Player");
    // Nothing is stored yet, so this pins the default: tips are off until the setting is written.
    EXPECT_FALSE(ToolTipsWanted());
    WriteProfileInt("View", "ToolTips", 1);
    EXPECT_TRUE(ToolTipsWanted());
}

TEST(HelpIdTable, PairsCarryTemplateTimesTenThousandPlusControlAndEndWithZero)
{
    HelpIdTable table;
    table.Build(346, {1020, 1, 0xFFFF});
    EXPECT_EQ(HelpContextId(346, 1020), 3461020u);
    EXPECT_EQ(table.Count(), 3u);
    EXPECT_EQ(table.Data()[0], 1020u);
    EXPECT_EQ(table.Data()[1], 3461020u);
    // Three pairs fill entries 0 to 5, so 6 and 7 are the ending pair.
    EXPECT_EQ(table.Data()[6], 0u);
    EXPECT_EQ(table.Data()[7], 0u);
    EXPECT_EQ(table.GetHelpContext(1), 3460001u);
    EXPECT_EQ(table.GetHelpContext(77), 0u);
}

TEST(HelpIdTable, ManyControlsKeepTheEndingPair)
{
    std::vector<int> ids;
    // Ids run from 1001 to 1300, so position i holds 1001 + i. The table keeps positions 0 to 254,
    // ending with 1255, and drops the other 45.
    for (int i = 1; i <= 300; ++i)
        ids.push_back(1000 + i);
    HelpIdTable table;
    table.Build(10, ids);
    EXPECT_EQ(table.Count(), 255u);
    EXPECT_EQ(table.Data()[255 * 2], 0u);
    EXPECT_EQ(table.Data()[255 * 2 + 1], 0u);
    // The lookup only searches the first 128 pairs.
    EXPECT_EQ(table.GetHelpContext(1128), 10u * 10000 + 1128);
    // 1128 sits at position 127, the last one searched. 1129 is at 128: kept in the table, yet not
    // found.
    EXPECT_EQ(table.GetHelpContext(1129), 0u);
}

TEST(RowFields, SplitAndJoin)
{
    struct Case {
        const char* text;
        std::vector<std::string> fields;
    } cases[] = {
        {"a|b|c", {"a", "b", "c"}}, {"a||c", {"a", "", "c"}}, {"a|b|", {"a", "b"}},
        {"|a", {"", "a"}},          {"", {}},                 {"single", {"single"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitRowFields(c.text, '|'), c.fields);
    }
    // The literal is in two parts because c is a hex digit and would otherwise be read as part of
    // the escape before it.
    EXPECT_EQ(JoinRowFields({"a", "", "c"}, '\x7F'), "a\x7F\x7F" "c");
}

TEST(DialogBarRect, KeptAsTheFourFirstIntegers)
{
    CDataChunk chunk;
    const RECT fallback{10, 10, 100, 100};
    // The chunk is still empty, so all sides come from the fallback.
    RECT empty = LoadBarRect(chunk, fallback);
    EXPECT_EQ(empty.left, 10);
    EXPECT_EQ(empty.bottom, 100);
    StoreBarRect(chunk, RECT{5, 6, 205, 106});
    int value = 0;
    // Reads variable 2 directly to fix the stored order: a store and load that both swapped sides
    // would still pass the round trip below.
    ASSERT_TRUE(chunk.GetInt(2, value));
    EXPECT_EQ(value, 205);
    RECT back = LoadBarRect(chunk, fallback);
    EXPECT_EQ(back.left, 5);
    EXPECT_EQ(back.top, 6);
    EXPECT_EQ(back.right, 205);
    EXPECT_EQ(back.bottom, 106);
}

TEST_F(DialogSupportTest, ControlSourceNeedsTheResourceHeader)
{
    corvanta::testing::TemporaryFolder folder;
    const auto previous = std::filesystem::current_path();
    // ShowControlSource opens "Resource.h" by its bare name, so the working folder decides which
    // header it finds. At first the folder has none, and the only message is the failure.
    std::filesystem::current_path(folder.Path());
    platform::ScopedMessageRecorder messages;
    ShowControlSource(346, false);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "Could not Open Resource.h");

    // Each unnamed stream closes at the end of its statement, so the text is on disk before it is
    // read. The first define has another number and must be passed over; the extra spaces in the
    // second must not matter.
    std::ofstream("Resource.h") << "#define IDD_OTHER 100\n#define IDD_ABOUTBOX   346\n";
    std::ofstream("wizard.clw") << "[DLG:IDD_ABOUTBOX]\nClass=CAboutDlg\n[CLS:CAboutDlg]\nHeaderFile=AboutDlg.h\n";
    EXPECT_EQ(ReadIniValue("wizard.clw", "CLS:CAboutDlg", "HeaderFile"), "AboutDlg.h");
    EXPECT_EQ(ReadIniValue("wizard.clw", "CLS:CAboutDlg", "BaseClass"), "");
    // Any answer but IDOK keeps the launcher from being asked to open a source file.
    messages.QueueAnswer(IDCANCEL);
    ShowControlSource(346, true);
    // "ID:" has 3 characters and the symbol 12; the line break and the C make 17.
    EXPECT_EQ(messages.Last().text.substr(0, 17), "ID:IDD_ABOUTBOX\nC");
    // Leaves the temporary folder before its object goes out of scope, and gives later tests their
    // working folder back.
    std::filesystem::current_path(previous);
}
