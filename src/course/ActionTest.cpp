/*
 * Pins down the action catalogue and the way CAction stores, copies and counts itself. The
 * catalogue tests walk tables that end at a row with code -1 and check what is looked up from an
 * action code: name, group, timing flags and media kind. The CAction tests pass fields through a
 * CDataChunk with ExchangeChunk, where 1 writes and 0 reads, and look at defaults, identity and
 * copying. The running count is shared by all actions, so its test measures from a baseline.
 */
#include "course/Action.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "course/ActionCatalogue.h"
#include "storage/DataChunk.h"

TEST(ActionCatalogueTest, HoldsThirtyEightActionsInSevenGroups)
{
    int rows = 0;
    std::set<std::string> groups;
    for (const ActionCode* row = g_actionCatalogue; row->nCode != -1; ++row) {
        ++rows;
        groups.insert(row->pszGroup);
        // Strictly less, so that the terminating zero fits in the buffer too.
        EXPECT_LT(std::strlen(row->pszName), static_cast<size_t>(kActionTextBufferSize));
    }
    EXPECT_EQ(rows, 38);
    EXPECT_EQ(groups.size(), 7u);
    // Index 38 is the end row itself: its name is empty, but it still carries a group.
    EXPECT_STREQ(g_actionCatalogue[38].pszName, "");
    EXPECT_STREQ(g_actionCatalogue[38].pszGroup, "General");
    EXPECT_STREQ(GetActionName(21), "Jump to web site or send email");
    EXPECT_STREQ(FindActionCode(516)->pszGroup, "Testing");
}

// EXPECT_EQ on C strings compares addresses, so equal wording is not enough: the shorter lists
// must point at the very texts of the catalogue.
TEST(ActionCatalogueTest, ListsShareTheCatalogueTexts)
{
    int count = 0;
    for (const ActionCode* row = g_navigationActions; row->nCode != -1; ++row, ++count)
        EXPECT_EQ(row->pszName, FindActionCode(row->nCode)->pszName);
    EXPECT_EQ(count, 7);
    count = 0;
    for (const ActionCode* row = g_otherActions; row->nCode != -1; ++row, ++count)
        EXPECT_EQ(row->pszGroup, FindActionCode(row->nCode)->pszGroup);
    EXPECT_EQ(count, 21);
}

TEST(ActionCatalogueTest, CodesOutsideTheCatalogueAreNamedAfterTheFirstRow)
{
    CAction action;
    // The end marker -1 is among these: a lookup must not return the empty name of the end row.
    for (int code : {25, 514, 14, -1, 9999}) {
        action.m_nCode = code;
        EXPECT_EQ(action.GetFunctionName(), "Go to first page") << code;
    }
    action.m_nCode = 10;
    EXPECT_EQ(action.GetFunctionName(), "Display an extended text box");
}

TEST(ActionCatalogueTest, TimingCapabilitiesAndMediaKindsFollowTheCode)
{
    struct Case {
        int code;
        int flags;
        int mediaKind;
    };
    // The flags are bits: 4 allows a reset time and 2 a stop after the duration. Code 10 has 5 (4
    // + 1), so HasResetTime gives 1 and CanStopAfterDuration gives 0.
    const Case cases[] = {
        {2, 7, 0},   {4, 7, 2},   {5, 7, 3},   {8, 7, 1},   {10, 5, 0},  {25, 5, 0},
        {0, 1, 0},   {3, 1, 2},   {12, 1, 5},  {13, 1, 3},  {258, 1, 0}, {514, 1, 0},
        {518, 1, 0}, {-2, 0, 0},  {7, 0, 0},   {14, 0, 0},  {26, 0, 0},  {29, 0, 6},
        {517, 0, 0}, {519, 0, 0},
    };
    CAction action;
    for (const Case& c : cases) {
        action.m_nCode = c.code;
        EXPECT_EQ(action.GetTimingFlags(7), c.flags) << c.code;
        EXPECT_EQ(action.GetMediaKind(), c.mediaKind) << c.code;
        EXPECT_EQ(action.HasResetTime(), (c.flags & 4) ? 1 : 0) << c.code;
        EXPECT_EQ(action.CanStopAfterDuration(), (c.flags & 2) ? 1 : 0) << c.code;
    }
    // The second argument is a mask: code 4 has all three bits, and 7 & 2 leaves 2.
    EXPECT_EQ(GetActionTimingFlags(4, 2), 2);
}

TEST(ActionTest, EveryKeyRoundTripsThroughAChunk)
{
    CAction a;
    a.m_nCode = 4;
    a.m_nStartTime = 3;
    a.m_nDuration = 5;
    a.m_nResetTime = 9;
    a.m_strWidgetShortcut = "ws";
    a.m_strMediaName = "Intro.WAV";
    a.m_strExeName = "C:\\doc.pdf";
    a.m_nJumpBookId = 77;
    a.m_nJumpScope = 2;
    a.m_strJumpPageName = "Summary";
    a.m_jumpPageGuid.Create();
    a.m_strLinkQuestionId = "Q1";
    a.m_strLinkAnswerId = "A2";
    a.m_strScript = "go";
    // Four different numbers, so that two swapped window keys would show up.
    a.m_nWindowHeight = 11;
    a.m_nWindowWidth = 22;
    a.m_nWindowTop = 33;
    a.m_nWindowLeft = 44;
    a.m_bCenterText = 0;
    a.m_bMediaExternal = 1;
    a.m_nReserved1 = 5;
    a.m_strReserved = "r";
    a.m_nReserved2 = 6;
    a.m_nReserved3 = 7;
    a.m_nReserved4 = 8;
    // The zero in the middle proves that the data is stored by length and not cut like a C string.
    const uint8_t bytes[] = {1, 2, 3, 0, 5};
    a.m_data.Assign(bytes, sizeof bytes);

    CDataChunk chunk;
    chunk.SetName("FCNBT");
    a.ExchangeChunk(1, &chunk);
    CAction b;
    b.ExchangeChunk(0, &chunk);
    EXPECT_EQ(b.m_nCode, 4);
    EXPECT_EQ(b.m_nStartTime, 3);
    EXPECT_EQ(b.m_nDuration, 5);
    EXPECT_EQ(b.m_nResetTime, 9);
    EXPECT_EQ(b.m_strWidgetShortcut, "ws");
    EXPECT_EQ(b.m_strMediaName, "Intro.WAV");
    EXPECT_EQ(b.m_strExeName, "C:\\doc.pdf");
    EXPECT_EQ(b.m_nJumpBookId, 77);
    EXPECT_EQ(b.m_nJumpScope, 2);
    EXPECT_EQ(b.m_strJumpPageName, "Summary");
    EXPECT_TRUE(b.m_jumpPageGuid == a.m_jumpPageGuid);
    EXPECT_TRUE(b.m_guid == a.m_guid);
    EXPECT_EQ(b.m_strLinkQuestionId, "Q1");
    EXPECT_EQ(b.m_strLinkAnswerId, "A2");
    EXPECT_EQ(b.m_strScript, "go");
    EXPECT_EQ(b.m_nWindowHeight, 11);
    EXPECT_EQ(b.m_nWindowWidth, 22);
    EXPECT_EQ(b.m_nWindowTop, 33);
    EXPECT_EQ(b.m_nWindowLeft, 44);
    EXPECT_EQ(b.m_bCenterText, 0);
    EXPECT_EQ(b.m_bMediaExternal, 1);
    EXPECT_EQ(b.m_nReserved1, 5);
    EXPECT_EQ(b.m_strReserved, "r");
    EXPECT_EQ(b.m_nReserved2, 6);
    EXPECT_EQ(b.m_nReserved3, 7);
    EXPECT_EQ(b.m_nReserved4, 8);
    EXPECT_TRUE(b.m_data == a.m_data);
}

TEST(ActionTest, KeysAreStoredInTheirOrder)
{
    CAction a;
    // One byte is enough to get key 1401 written; with an empty buffer it would be absent from the
    // list.
    a.m_data.Assign("x", 1);
    CDataChunk chunk;
    chunk.SetName("ACTION");
    a.ExchangeChunk(1, &chunk);
    auto ids = chunk.GetVariableIds();
    ASSERT_TRUE(ids);
    // The order is that of writing, not of number: 14023 comes second and 1401 last. A key added
    // or moved in ExchangeChunk changes this list.
    const std::vector<uint32_t> expected = {
        14000, 14023, 14001, 14002, 14003, 25,    14012, 14004, 14009, 14008, 14010,
        14011, 14020, 14021, 14022, 14025, 14026, 14027, 14024, 14030, 14031, 14032,
        14033, 14034, 14005, 14006, 14013, 14014, 14015, 14016, 14017, 14018, 1401};
    EXPECT_EQ(*ids, expected);
}

TEST(ActionTest, ExtendedTextWithoutWindowKeysGetsTheCentredLargeWindow)
{
    CDataChunk chunk;
    chunk.SetName("ACTION");
    chunk.SetInt(14000, 10);
    CAction extended;
    // Cleared first, so that the 1 expected below can only come from the read.
    extended.m_bCenterText = 0;
    extended.ExchangeChunk(0, &chunk);
    EXPECT_EQ(extended.m_nWindowWidth, 480);
    EXPECT_EQ(extended.m_nWindowHeight, 360);
    EXPECT_EQ(extended.m_nWindowTop, 0);
    EXPECT_EQ(extended.m_nWindowLeft, 0);
    EXPECT_EQ(extended.m_bCenterText, 1);

    // Replaces the code in the same chunk; still no window keys, yet code 2 ends up with the
    // smaller window of 250 x 150.
    chunk.SetInt(14000, 2);
    CAction popup;
    popup.ExchangeChunk(0, &chunk);
    EXPECT_EQ(popup.m_nWindowWidth, 250);
    EXPECT_EQ(popup.m_nWindowHeight, 150);
    EXPECT_EQ(popup.m_bCenterText, 1);

    // A stored 7 must come out as exactly 1, and the flag is cleared again to show that the read
    // sets it.
    chunk.SetInt(14027, 7);
    popup.m_bCenterText = 0;
    popup.ExchangeChunk(0, &chunk);
    EXPECT_EQ(popup.m_bCenterText, 1);
}

// Reading into a used action is therefore no full reset: 12 and "keep" survive an empty chunk,
// while the media name is cleared.
TEST(ActionTest, MissingKeysKeepIntegersAndTheShortcutButEmptyOtherTexts)
{
    CAction a;
    a.m_nJumpBookId = 12;
    a.m_strWidgetShortcut = "keep";
    a.m_strMediaName = "gone";
    CDataChunk chunk;
    chunk.SetName("ACTION");
    a.ExchangeChunk(0, &chunk);
    EXPECT_EQ(a.m_nJumpBookId, 12);
    EXPECT_EQ(a.m_strWidgetShortcut, "keep");
    EXPECT_EQ(a.m_strMediaName, "");
    // A null chunk must be tolerated in both directions; getting past these calls is the whole
    // check.
    a.ExchangeChunk(0, nullptr);
    a.ExchangeChunk(1, nullptr);
}

// The four keys 14015 to 14018 hold the identity. When all are zero, each read makes a new one, so
// two actions read from the same chunk still differ.
TEST(ActionTest, ZeroIdentityWordsGiveFreshDistinctGuids)
{
    CDataChunk chunk;
    chunk.SetName("ACTION");
    for (int key = 14015; key <= 14018; ++key)
        chunk.SetInt(key, 0);
    CAction a, b;
    a.ExchangeChunk(0, &chunk);
    b.ExchangeChunk(0, &chunk);
    EXPECT_FALSE(a.m_guid == CGuid(FALSE));
    EXPECT_FALSE(b.m_guid == CGuid(FALSE));
    EXPECT_FALSE(a.m_guid == b.m_guid);
}

TEST(ActionTest, EmptyDataBufferWritesNoDataKey)
{
    CAction a;
    CDataChunk chunk;
    chunk.SetName("ACTION");
    a.ExchangeChunk(1, &chunk);
    DWORD length = 0;
    const BYTE* bytes = nullptr;
    EXPECT_FALSE(chunk.GetCharArray(1401, length, bytes));
}

// Assignment takes over the identity and the execution count, so both actions then have equal
// guids. The data is a separate copy: b keeps its 3 bytes after a is given 2.
TEST(ActionTest, CopyKeepsIdentityAndOwnsItsData)
{
    CAction a;
    a.m_nCode = 2;
    a.m_data.Assign("abc", 3);
    a.m_nExecCount = 4;
    CAction b;
    b = a;
    EXPECT_TRUE(b.m_guid == a.m_guid);
    EXPECT_EQ(b.m_nExecCount, 4);
    a.m_data.Assign("zz", 2);
    EXPECT_EQ(b.m_data.GetSize(), 3u);
}

// An action counts once however often it is started, and stopping one that never ran takes nothing
// off. From a baseline of 0 the count goes 1, 1, 1 and back to 0.
TEST(ActionTest, RunningCountNeverDropsBelowZero)
{
    const int before = CAction::GetRunningCount();
    {
        CAction a, b;
        a.SetRunning(1);
        a.SetRunning(1);
        EXPECT_EQ(CAction::GetRunningCount(), before + 1);
        b.SetRunning(0);
        EXPECT_EQ(CAction::GetRunningCount(), before + 1);
    }
    // Action a was never stopped, so its destructor must have given the count back.
    EXPECT_EQ(GetRunningActionCount(), before);
}

// The caller's percent must stay as it was on cancel, hence the start value of 40.
TEST(ActionTest, EditorAnswersCancelAndChangesNothing)
{
    CAction a;
    int percent = 40;
    EXPECT_EQ(a.EditSettings(0, 1, 2, &percent), IDCANCEL);
    EXPECT_EQ(percent, 40);
    EXPECT_EQ(a.m_nCode, ACTION_DO_NOTHING);
}

TEST(ActionCatalogueTest, TranslatedTextsAreCutTo51Characters)
{
    LoadActionCatalogue();
    // Cut in the middle of "only": the text ends after its 51st character.
    EXPECT_STREQ(GetActionName(23), "Go back to previous page in browser history (html o");
    EXPECT_STREQ(GetActionName(256), "Go to first page");
    // The media switches take no text id and stay whole.
    EXPECT_STREQ(GetActionName(30), "Launch an external Replicor simulation (html only)");
}
