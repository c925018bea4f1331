/*
 * These tests drive the models behind the pages of a function button sheet without showing a
 * window. The sheet holds the current function code, and each page registered with it reads that
 * code to decide which controls are enabled, which profile entries it uses and whether its tab is
 * lit. A typical test sets the code, fills in page fields, calls OnSetActive, StoreValues,
 * Validate or ImportMedia, and then checks the fields, the profile, the course container or the
 * last message. The order matters, because a page works out its state from the code when it is
 * activated. Process-wide hooks and settings that a test changes are put back by hand at its end.
 */
#include "objects/buttons/FunctBtnPages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "course/Action.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/ContainerTestSupport.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"
#include "storage/AppFile.h"
#include "storage/Crc.h"
#include "storage/TranslationData.h"

using namespace corvanta::testing;

namespace {

// Every page but the Function page, registered in the sheet in registry order, each on its own
// tab (tab 0 is the Function page).
struct AllPages {
    // The pages are members, so they all exist before this body takes their addresses. The sheet
    // is declared first and is therefore destroyed after the pages.
    AllPages()
    {
        // The position in this array is the slot number, so the order must match FunctBtnPageSlot.
        // With an entry too few the last pointer would be null and the loop below would
        // dereference it.
        CFunctBtnPageModel* pages[FBP_SLOT_COUNT] = {&jump, &face, &media, &timing, &answer,
                                                     &text, &popup, &test, &external, &script};
        for (int slot = 0; slot < FBP_SLOT_COUNT; ++slot) {
            sheet.Register(static_cast<FunctBtnPageSlot>(slot), pages[slot]);
            // Slot 0 goes to tab 1, slot 9 to tab 10, which leaves tab 0 free.
            pages[slot]->m_nPageIndex = slot + 1;
        }
    }
    CFunctBtnSheetModel sheet;
    CFunctBtnTocModel jump;
    CFunctBtnSizeModel face;
    CFunctBtnSelMediaModel media;
    CFunctBtnTimingModel timing;
    CFunctBtnMCLinkModel answer;
    CFunctBtnTextModel text;
    CFunctBtnPositionModel popup;
    CFunctBtnTestModel test;
    CFunctBtnExeModel external;
    CFunctBtnScriptModel script;
};

// Creates missing parent folders first, so callers can name a file in a folder that does not exist
// yet. Binary mode keeps the bytes as given, and the temporary stream is closed at the end of its
// statement, so the file is complete when the function returns.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// GoogleTest builds a new fixture for each test, so profile entries and recorded messages start
// afresh. Globals such as g_SettingsFunctionButtonMemory and g_translationData are not members
// here, so a test that changes them has to reset them.
class FunctBtnPagesTest : public ::testing::Test {
protected:
    TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
};

} // namespace

// Letters by registry order: J Jump, F Face, M Media, T Timing, A Answer, X Text, P Popup,
// S Test (score), E External, C Script (code).
TEST_F(FunctBtnPagesTest, EachFunctionLightsTheTabsOfItsPages)
{
    // The key lists the pages expected to be lit, the value the codes that light exactly those.
    // Code 20 belongs to the row with T although its Timing page is switched off when activated: a
    // lit tab does not promise usable controls.
    const std::map<std::string, std::vector<int>> pagesByCodes = {
        {"FTJ", {0, 1}},
        {"FTXP", {2, 10}},
        {"FTM", {3, 4, 5, 8, 12, 13}},
        {"FTE", {6, 21, 20}},
        {"FT", {16, 25, 256, 257, 258, 259, 512, 514}},
        {"FTC", {22}},
        {"FM", {29}},
        {"FPE", {30}},
        {"FTS", {260}},
        {"FTA", {516}},
        {"F", {7, 9, 513, 515, -2}},
    };
    // Indexed by slot, so this string has to change together with the page order in AllPages.
    const std::string letters = "JFMTAXPSEC";
    for (const auto& [expected, codes] : pagesByCodes)
        for (int code : codes) {
            // New pages for each code, so nothing left over from the code before can light a tab.
            AllPages pages;
            const std::vector<int> images = pages.sheet.UpdateTabImages(code, FBP_SLOT_COUNT + 1);
            // The asserted size guards the indexing below, which reaches up to FBP_SLOT_COUNT.
            ASSERT_EQ(images.size(), size_t{FBP_SLOT_COUNT + 1});
            // Tab 0 has no slot in the registry and keeps image 0 whatever the code.
            EXPECT_EQ(images[0], 0);
            std::string lit;
            for (int slot = 0; slot < FBP_SLOT_COUNT; ++slot)
                if (images[static_cast<size_t>(slot + 1)])
                    lit += letters[static_cast<size_t>(slot)];
            // Both strings are sorted because the table does not follow slot order everywhere. For
            // code 6 the table and the tabs both give "FTE", which sorts to "EFT"; a missing or
            // extra tab still shows up as a different string.
            std::string want = expected;
            std::string got = lit;
            std::sort(want.begin(), want.end());
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, want) << "code " << code;
            EXPECT_EQ(pages.sheet.m_nFunction, code);
        }
}

TEST_F(FunctBtnPagesTest, TabImagesNeedTwoPagesAndUnregisteredTabsShowApplies)
{
    CFunctBtnSheetModel sheet;
    // With a single tab there are no images to return, yet the call still stores the code in the
    // sheet, as the next check shows.
    EXPECT_TRUE(sheet.UpdateTabImages(30, 1).empty());
    EXPECT_EQ(sheet.m_nFunction, 30);

    CFunctBtnTimingModel timing;
    sheet.Register(FBP_TIMING, &timing);
    timing.m_nPageIndex = 2;
    // Tab 1 has no registered page; tab 2's Timing page does not apply to code 30.
    EXPECT_EQ(sheet.UpdateTabImages(30, 3), (std::vector<int>{0, 1, 0}));
    // The page was never given the code itself; it reads it through the sheet it was registered
    // with.
    EXPECT_EQ(timing.Code(), 30);
}

TEST_F(FunctBtnPagesTest, StoredValuesComeBackOnlyWithFunctionButtonMemory)
{
    AllPages pages;
    pages.sheet.m_nFunction = 4;
    pages.media.m_strFile = "BELL.WAV";
    pages.timing.m_nStart = 5;
    pages.timing.m_nDuration = 7;
    pages.timing.m_nReset = 9;
    pages.media.StoreValues();
    pages.timing.StoreValues();
    // Entry names are the function code, a dash and the number of the value, so each function
    // remembers its own settings: file 25 of code 4 is "4-25", and the timing start is "4-14001".
    EXPECT_EQ(GetProfileString("Persistent", "4-25", ""), "BELL.WAV");
    EXPECT_EQ(GetProfileInt("Persistent", "4-14001", 0), 5);

    // The fields are changed after storing, so a value that was really loaded can be told from one
    // that was merely left alone.
    pages.media.m_strFile = "other";
    pages.timing.m_nStart = -1;
    // The casts are needed because a braced list in a range-based for must have elements of one
    // type.
    for (CFunctBtnPageModel* page : {static_cast<CFunctBtnPageModel*>(&pages.media), static_cast<CFunctBtnPageModel*>(&pages.timing)})
        page->m_bLoadStored = 1;

    // With the setting off, the load flags alone are not enough. They also survive the refused
    // call: the second ApplyStoredValues loads without their being set again.
    g_SettingsFunctionButtonMemory = 0;
    pages.sheet.ApplyStoredValues();
    EXPECT_EQ(pages.media.m_strFile, "other");
    EXPECT_EQ(pages.timing.m_nStart, -1);

    g_SettingsFunctionButtonMemory = 1;
    pages.sheet.ApplyStoredValues();
    EXPECT_EQ(pages.media.m_strFile, "BELL.WAV");
    EXPECT_EQ(pages.timing.m_nStart, 5);
    // The setting is global and outlives the fixture, so it is switched off again for the tests
    // that follow.
    g_SettingsFunctionButtonMemory = 0;

    // A page without its load flag keeps its values.
    CFunctBtnScriptModel script;
    script.m_strScript = "mine";
    // Called on the page directly, without the sheet, so it is the page itself that honours the
    // flag.
    script.LoadStoredValues();
    EXPECT_EQ(script.m_strScript, "mine");
}

TEST_F(FunctBtnPagesTest, EntriesOfEachPage)
{
    AllPages pages;
    pages.sheet.m_nFunction = 22;
    pages.script.m_strScript = "DoIt";
    pages.script.StoreValues();
    EXPECT_EQ(GetProfileString("Persistent", "22-14020", ""), "DoIt");

    // The Jump Page writes the book entry twice: the shown book caption stays.
    pages.sheet.m_nFunction = 1;
    pages.jump.m_strBookName = "Internal";
    pages.jump.m_strBookCaption = "Shown";
    pages.jump.m_nBookId = 3;
    pages.jump.m_guidPage.SetParts(1, 2, 3, 4);
    pages.jump.m_nScope = 2;
    pages.jump.StoreValues();
    // Name and caption share entry 14008 and the caption is written last. "Internal" is therefore
    // lost, and on loading both fields come back as "Shown".
    EXPECT_EQ(GetProfileString("Persistent", "1-14008", ""), "Shown");
    CFunctBtnTocModel back;
    // Linked by hand instead of registered: the page needs the sheet for its code, which forms the
    // entry name, while the Jump slot stays with the first page.
    back.m_pSheet = &pages.sheet;
    back.m_bLoadStored = 1;
    back.LoadStoredValues();
    uint32_t w[4];
    back.m_guidPage.GetParts(&w[0], &w[1], &w[2], &w[3]);
    // The vectors stand in parentheses because the preprocessor would otherwise take the commas
    // inside the braces as separators between macro arguments.
    EXPECT_EQ((std::vector<uint32_t>{w[0], w[1], w[2], w[3]}), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(back.m_nBookId, 3);
    EXPECT_EQ(back.m_strBookName, "Shown");
    EXPECT_EQ(back.m_strBookCaption, "Shown");
    EXPECT_EQ(back.m_nScope, 2);

    // Button face entries under the code's number.
    pages.sheet.m_nFunction = 8;
    pages.face.m_nWidth = 120;
    pages.face.m_strText = "Look";
    pages.face.m_nBorder = 3;
    pages.face.StoreValues();
    EXPECT_EQ(GetProfileInt("Persistent", "8-2", 0), 120);
    EXPECT_EQ(GetProfileString("Persistent", "8-116", ""), "Look");
    EXPECT_EQ(GetProfileInt("Persistent", "8-115", 0), 3);

    // The popup window: written for the text functions only, read back for code 30 too.
    pages.sheet.m_nFunction = 30;
    pages.popup.m_nWidth = 640;
    pages.popup.StoreValues();
    // The default of -5 differs from the width of 640, so getting it back proves that no entry was
    // written for code 30.
    EXPECT_EQ(GetProfileInt("Persistent", "30-14022", -5), -5);
    pages.sheet.m_nFunction = 2;
    pages.popup.m_bCenter = 0;
    pages.popup.StoreValues();
    EXPECT_EQ(GetProfileInt("Persistent", "2-14022", 0), 640);
    // Written directly, since StoreValues skips this code; only then is there something for the
    // load to find.
    WriteProfileInt("Persistent", "30-14022", 800);
    pages.sheet.m_nFunction = 30;
    pages.popup.m_bLoadStored = 1;
    pages.popup.LoadStoredValues();
    EXPECT_EQ(pages.popup.m_nWidth, 800u);
}

// OnSetActive returns which controls are enabled, derived from the sheet's code and the fixed
// start flag, so both are set before the call. A fixed start also takes away the reset: code 4
// goes from all three controls to the duration alone.
TEST_F(FunctBtnPagesTest, TimingControlsFollowTheFunction)
{
    struct Case {
        int code, fixedStart;
        bool page, start, duration, reset;
    };
    const Case cases[] = {
        {4, 0, true, true, true, true},      // audio: all three
        {16, 0, true, true, false, false},   // print: start only
        {10, 0, true, true, false, true},    // extended text: no duration
        {20, 0, false, false, false, false}, // another course: tab lit, page off
        {29, 0, false, false, false, false},
        {4, 1, true, false, true, false},    // a fixed start
    };
    for (const Case& c : cases) {
        CFunctBtnSheetModel sheet;
        CFunctBtnTimingModel timing;
        sheet.Register(FBP_TIMING, &timing);
        sheet.m_nFunction = c.code;
        timing.m_bFixedStart = c.fixedStart;
        const auto e = timing.OnSetActive();
        EXPECT_EQ(e.page, c.page) << c.code;
        EXPECT_EQ(e.start, c.start) << c.code;
        EXPECT_EQ(e.duration, c.duration) << c.code;
        EXPECT_EQ(e.reset, c.reset) << c.code;
    }

    // The stored duration of an extended text box is never read.
    CFunctBtnSheetModel sheet;
    CFunctBtnTimingModel timing;
    sheet.Register(FBP_TIMING, &timing);
    sheet.m_nFunction = 10;
    WriteProfileInt("Persistent", "10-14002", 30);
    WriteProfileInt("Persistent", "10-14003", 12);
    // Neither this 5 nor the stored 30 remains: loading sets the duration to -1 for code 10, while
    // the reset entry is read as usual.
    timing.m_nDuration = 5;
    timing.m_bLoadStored = 1;
    timing.LoadStoredValues();
    EXPECT_EQ(timing.m_nDuration, -1);
    EXPECT_EQ(timing.m_nReset, 12);
}

// Centering discards the coordinates rather than hiding them. Switching it off enables the
// position fields again, but they start from 0 and not from the former 40 and 50.
TEST_F(FunctBtnPagesTest, CenterEmptiesThePosition)
{
    CFunctBtnSheetModel sheet;
    CFunctBtnPositionModel popup;
    sheet.Register(FBP_POPUP, &popup);
    sheet.m_nFunction = 2;
    popup.m_nLeft = 40;
    popup.m_nTop = 50;
    popup.m_bCenter = 1;
    popup.OnCenter();
    EXPECT_EQ(popup.m_nLeft, 0u);
    EXPECT_EQ(popup.m_nTop, 0u);
    EXPECT_FALSE(popup.OnSetActive().position);
    popup.m_bCenter = 0;
    popup.OnCenter();
    EXPECT_TRUE(popup.OnSetActive().position);
    EXPECT_EQ(popup.m_nLeft, 0u);
    // Code 7 has no popup page, so the whole page is disabled regardless of the center flag.
    sheet.m_nFunction = 7;
    EXPECT_FALSE(popup.OnSetActive().page);
}

// OnKeyDown returns whether the combination deserves a warning and also updates the stored key.
// The table checks the return value with a new field each time; the part after it uses one field
// throughout, so each step there builds on the key left by the one before.
TEST_F(FunctBtnPagesTest, HotKeyWarningsAndRules)
{
    struct Case {
        WORD key, modifiers;
        BOOL warns;
    };
    // The warning depends on key and modifiers together: Ctrl + A warns while Ctrl + G does not,
    // and A alone or with Shift is accepted quietly.
    const Case cases[] = {
        {'A', HOTKEYF_CONTROL, TRUE},
        {112, 0, TRUE},                  // F1
        {'A', 0, FALSE},
        {'A', HOTKEYF_SHIFT, FALSE},
        {'7', 0, FALSE},
        {'G', HOTKEYF_CONTROL, FALSE},
        {'6', HOTKEYF_CONTROL | HOTKEYF_SHIFT, FALSE},
        {'A', HOTKEYF_ALT, TRUE},
        {8, 0, FALSE},                   // Backspace
        {46, 0, FALSE},                  // Delete
        {46, HOTKEYF_CONTROL, FALSE},
        {16, 0, FALSE},
    };
    for (const Case& c : cases) {
        CHotKeyModel field;
        EXPECT_EQ(field.OnKeyDown(c.key, c.modifiers), c.warns) << c.key << "/" << c.modifiers;
    }

    CHotKeyModel field;
    field.OnKeyDown('A', HOTKEYF_CONTROL);
    EXPECT_EQ(field.GetText(), "Ctrl + A");
    // The key is in the low byte and the modifiers in the next one. For Ctrl + A that is 0x41 with
    // 0x02 above it, 0x0241 or 577.
    EXPECT_EQ(field.GetHotKey(), DWORD{'A' | (HOTKEYF_CONTROL << 8)});
    // Alt combinations fall back to the plain key.
    field.OnKeyDown('B', HOTKEYF_ALT | HOTKEYF_CONTROL);
    EXPECT_EQ(field.m_wKey, 'B');
    EXPECT_EQ(field.m_wModifiers, 0);
    // 17 is the Ctrl key itself. Pressing a modifier alone does not replace the key already held,
    // so B stays.
    field.OnKeyDown(17, HOTKEYF_CONTROL);
    EXPECT_EQ(field.m_wKey, 'B');
    // Backspace empties the field instead of becoming a hot key.
    field.OnKeyDown(8, 0);
    EXPECT_EQ(field.GetText(), "None");
}

TEST_F(FunctBtnPagesTest, FunctionTreeGroupsTheCatalogueAndSelectsTheCode)
{
    AllPages pages;
    CFunctBtnFunctionModel function;
    // The Function page has no registry slot, so it gets the sheet by assignment. FillTree selects
    // the row for the page's own code, and ReadSelection carries the selected code over to the
    // sheet.
    function.m_pSheet = &pages.sheet;
    function.m_pFunctions = g_actionCatalogue;
    function.m_nFunction = 30;
    function.FillTree();
    EXPECT_EQ(function.m_bFunctionSelected, 1);
    const HTREEITEM selected = function.m_tree.GetSelectedItem();
    ASSERT_NE(selected, 0);
    EXPECT_EQ(function.m_tree.GetItemPath(selected, '\\'),
              std::string(FindActionCode(30)->pszGroup) + "\\" + FindActionCode(30)->pszName);
    EXPECT_EQ(function.m_tree.GetVisibleRow(selected) >= 0, true);
    function.ReadSelection();
    EXPECT_EQ(pages.sheet.m_nFunction, 30);
    // Every catalogue row is a leaf under one of the groups.
    int leaves = 0;
    // Counts the items two levels deep; a zero handle ends each level. A catalogue row that was
    // dropped or added twice would change the total.
    for (HTREEITEM group = function.m_tree.GetRootItem(); group; group = function.m_tree.GetNextSiblingItem(group))
        for (HTREEITEM item = function.m_tree.GetChildItem(group); item; item = function.m_tree.GetNextSiblingItem(item))
            ++leaves;
    EXPECT_EQ(leaves, kActionCatalogueSize);

    // Names and groups come in the current language where the translation table has them.
    const std::string name = FindActionCode(30)->pszName;
    const std::string group = FindActionCode(30)->pszGroup;
    // Translations are looked up by the CRC of the source text, so the keys are computed from the
    // same catalogue strings that FillTree shows.
    g_translationData.SetText(0, 3, static_cast<int>(Crc32String(name)), "Simulation externe");
    g_translationData.SetText(0, 3, static_cast<int>(Crc32String(group)), "Toile");
    CFunctBtnFunctionModel translated;
    translated.m_pFunctions = g_actionCatalogue;
    translated.m_nFunction = 30;
    translated.FillTree();
    EXPECT_EQ(translated.m_tree.GetItemPath(translated.m_tree.GetSelectedItem(), '\\'), "Toile\\Simulation externe");
    // The table is shared by the whole process; leaving the entries in would translate this name
    // and group in later tests too.
    g_translationData.RemoveAll();

    CFunctBtnFunctionModel none;
    none.m_pFunctions = g_actionCatalogue;
    // No code was set, so nothing matches: the selected flag becomes -1 rather than 0, and
    // ReadSelection leaves the page's code at -2 and manages without a sheet.
    none.FillTree();
    EXPECT_EQ(none.m_bFunctionSelected, -1);
    none.ReadSelection();
    EXPECT_EQ(none.m_nFunction, -2);
}

TEST_F(FunctBtnPagesTest, TocScopeAndMissingView)
{
    CFunctBtnSheetModel sheet;
    CFunctBtnTocModel jump;
    sheet.Register(FBP_JUMP, &jump);
    sheet.m_nFunction = 1;
    const auto e = jump.OnSetActive();
    EXPECT_TRUE(e.all && e.scopeGroup && !e.unlimited);
    EXPECT_EQ(jump.m_nScope, 3);
    sheet.m_nFunction = 0;
    // Set to 0 by hand to show that activation under code 0 leaves the scope alone, whereas under
    // code 1 it had come out as 3.
    jump.m_nScope = 0;
    const auto e0 = jump.OnSetActive();
    EXPECT_TRUE(e0.all && !e0.scopeGroup);
    EXPECT_EQ(jump.m_nScope, 0);

    // No view was attached to the page, so the request fails with a message instead of opening
    // anything.
    EXPECT_FALSE(jump.OnTableOfContents());
    EXPECT_EQ(m_messages.Last().id, 161001u);
}

TEST_F(FunctBtnPagesTest, TestPageListsUpperCaseTestsNewestFirst)
{
    TemporaryFolder folder;
    // Declared after the folder, so the container is destroyed before the folder that its file
    // lies in.
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, (std::filesystem::path(folder.Path()) / "c.aqc").string()));
    // Listing goes by name, not content: none of these holds a real test, yet A.TST and B.TST are
    // listed. c.tst is left out for its lower case extension and NOTE.TXT for its different one.
    for (const char* name : {"A.TST", "B.TST", "c.tst", "NOTE.TXT"})
        ASSERT_TRUE(AddInternalFile(container, name, BytesOf("not a test")));
    CFunctBtnTestModel test;
    test.m_pmtData = &container;
    test.m_strTest = "A.TST";
    test.m_strFolder = "";
    EXPECT_EQ(test.FillTests(), 2);
    ASSERT_EQ(test.m_rows.size(), 2u);
    EXPECT_EQ(test.m_rows[0].fileName, "B.TST");
    EXPECT_EQ(test.m_rows[1].fileName, "A.TST");
    // The rows run B, A, so the page's current test A.TST is found at index 1.
    EXPECT_EQ(test.m_nSelected, 1);
    test.m_strFolder = "dir\\";
    // Leaving the page joins folder and selected test as they are; the backslash must already be
    // part of the folder.
    test.OnKillActive();
    EXPECT_EQ(test.m_strTest, "dir\\A.TST");

    CFunctBtnTestModel none;
    EXPECT_EQ(none.FillTests(), 0);
    EXPECT_EQ(m_messages.Last().id, 158001u);
}

TEST_F(FunctBtnPagesTest, FaceFilesMustBeOnDiskOrInTheCourse)
{
    TemporaryFolder folder;
    const std::filesystem::path root(folder.Path());
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, (root / "c.aqc").string()));
    ASSERT_TRUE(AddInternalFile(container, "INSIDE.BMP", BytesOf("BM")));

    CFunctBtnSizeModel face;
    face.m_pmtData = &container;
    // This name is in the container but not on disk, which is enough to pass without any message.
    face.m_strFaceImage = "INSIDE.BMP";
    EXPECT_TRUE(face.Validate());
    EXPECT_EQ(m_messages.Count(), 0u);

    const std::string onDisk = (root / "FACE.BMP").string();
    WriteFile(onDisk, "BM face");
    face.m_strFaceImage = onDisk;
    EXPECT_TRUE(face.Validate());
    // Validate does more than check: a picture found on disk is copied into the course under its
    // full path.
    EXPECT_TRUE(CAppFile::ExistsInContainer(&container, onDisk));

    face.m_strFaceImage = "MISSING.BMP";
    EXPECT_FALSE(face.Validate());
    EXPECT_EQ(m_messages.Last().id, 157002u);
    // The refused name is cleared, so the next Validate call is not stopped by the face image and
    // gets as far as the focus image.
    EXPECT_TRUE(face.m_strFaceImage.empty());

    face.m_strFocusImage = "GONE.BMP";
    EXPECT_FALSE(face.Validate());
    EXPECT_EQ(m_messages.Last().id, 157003u);
    EXPECT_TRUE(face.m_strFocusImage.empty());

    // A face on disk that cannot be copied keeps the page open and says so.
    CPmtFile readOnly;
    // Open has to succeed before the tables are loaded, which the short-circuit ensures. The
    // container is opened without write access, so the copy attempted below must fail.
    ASSERT_TRUE(readOnly.Open((root / "c.aqc").string(), FALSE) && readOnly.LoadTables());
    face.m_pmtData = &readOnly;
    face.m_strFocusImage.clear();
    // A new file name, because FACE.BMP was already copied into this course.
    face.m_strFaceImage = (root / "FACE2.BMP").string();
    WriteFile(face.m_strFaceImage, "BM");
    EXPECT_FALSE(face.Validate());
    EXPECT_EQ(m_messages.Last().text, "Cannot copy " + face.m_strFaceImage + " into course.");

    face.m_bSystemColor = 1;
    face.m_crBkgColor = 0x123456;
    face.OnUseSystemColor();
    // All bits set stands for "no colour of its own"; the colour chosen before is overwritten.
    EXPECT_EQ(face.m_crBkgColor, static_cast<COLORREF>(-1));
}

TEST_F(FunctBtnPagesTest, MediaFilesAndSimulationsGoIntoTheCourse)
{
    TemporaryFolder folder;
    const std::filesystem::path root(folder.Path());
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, (root / "c.aqc").string()));
    CFunctBtnSheetModel sheet;
    CFunctBtnSelMediaModel media;
    sheet.Register(FBP_MEDIA, &media);
    media.m_pmtData = &container;

    // Code 13: a video the chooser marks external stays outside.
    sheet.m_nFunction = 13;
    media.OnSetActive();
    EXPECT_EQ(media.m_nMediaKind, 3);
    const std::string video = (root / "clip.avi").string();
    WriteFile(video, "RIFF");
    // OnChosen takes whether the dialog was accepted, whether to clear the field, the path, and
    // whether the file stays external.
    media.OnChosen(TRUE, FALSE, video, 1);
    EXPECT_TRUE(media.ImportMedia());
    EXPECT_FALSE(CAppFile::ExistsInContainer(&container, video));

    // Only a video stays outside: a picture, sound or document chosen after an external video
    // goes into the course, whether chosen or typed.
    for (int code : {8, 4, 12}) {
        SCOPED_TRACE(code);
        // A different name for each code, so that finding it in the container proves this pass
        // made the copy.
        const std::string picture = (root / ("file" + std::to_string(code))).string();
        WriteFile(picture, "BM");
        sheet.m_nFunction = 13;
        media.OnSetActive();
        // Choosing the external video again sets the external flag, which the following choice
        // must not inherit.
        media.OnChosen(TRUE, FALSE, video, 1);
        sheet.m_nFunction = code;
        media.OnSetActive();
        if (code == 12) {
            media.m_strFile = picture; // typed into the field
            // Typing bypasses OnChosen, so the test marks the field as changed itself.
            media.m_bChanged = 1;
        } else {
            media.OnChosen(TRUE, FALSE, picture, 0);
        }
        EXPECT_TRUE(media.ImportMedia());
        EXPECT_EQ(media.m_bExternal, 0);
        EXPECT_TRUE(CAppFile::ExistsInContainer(&container, picture));
    }

    // A file only in the course is taken without a copy; one nowhere is refused.
    sheet.m_nFunction = 4;
    media.OnSetActive();
    ASSERT_TRUE(AddInternalFile(container, "BELL.WAV", BytesOf("RIFF")));
    media.OnChosen(TRUE, FALSE, "BELL.WAV", 0);
    EXPECT_TRUE(media.ImportMedia());
    media.OnChosen(TRUE, FALSE, "NONE.WAV", 0);
    EXPECT_FALSE(media.ImportMedia());
    EXPECT_EQ(m_messages.Last().id, 156002u);
    // Cancelled with a clear request.
    media.OnChosen(FALSE, TRUE, "", 0);
    EXPECT_TRUE(media.m_strFile.empty());

    // Code 29: the folder is packed, the archive copied in under the folder's name and removed.
    sheet.m_nFunction = 29;
    media.OnSetActive();
    EXPECT_EQ(media.GetPrompt(),
              "Please select the directory containing the Replicor simulation you wish to launch.");
    const std::filesystem::path sim = root / "sim";
    WriteFile(sim / "index.htm", "<html>");
    std::string packedFolder;
    SetSimulationImporter([&](const std::string& from, const std::string& archiveName, std::string& archive,
                              std::string& guid) {
        packedFolder = from;
        archive = (root / archiveName).string();
        WriteFile(archive, "PK zip");
        guid = "{GUID}";
        return TRUE;
    });
    media.OnChosen(TRUE, FALSE, sim.string() + "\\", 0);
    EXPECT_TRUE(media.ImportMedia());
    SetSimulationImporter(nullptr);
    EXPECT_EQ(packedFolder, sim.string());
    EXPECT_EQ(media.m_strSimulationGuid, "{GUID}");
    EXPECT_TRUE(CAppFile::ExistsInContainer(&container, sim.string() + "\\replicor.zip"));
    EXPECT_FALSE(std::filesystem::exists(root / "replicor.zip"));

    // Without a stand-in the program's simulation import packs a real simulation folder.
    const std::filesystem::path real = root / "real";
    WriteFile(real / "index.htm", "<html>");
    WriteFile(real / "system.cfg", "cfg");
    // The GUID the page ends up with is taken from this file.
    WriteFile(real / "system.rcf", "<rcf><GUID>{REAL-GUID}</GUID></rcf>");
    media.OnChosen(TRUE, FALSE, real.string(), 0);
    EXPECT_TRUE(media.ImportMedia());
    EXPECT_EQ(media.m_strSimulationGuid, "{REAL-GUID}");
    EXPECT_TRUE(CAppFile::ExistsInContainer(&container, real.string() + "\\replicor.zip"));
    EXPECT_FALSE(std::filesystem::exists(real / "replicor.zip"));

    // A simulation whose name the course cannot hold is refused, and its archive is not left in
    // the author's folder.
    const std::filesystem::path deep = root / std::string(250, 'd');
    WriteFile(deep / "index.htm", "<html>");
    WriteFile(deep / "system.cfg", "cfg");
    WriteFile(deep / "system.rcf", "<rcf><GUID>{DEEP}</GUID></rcf>");
    media.OnChosen(TRUE, FALSE, deep.string(), 0);
    EXPECT_FALSE(media.ImportMedia());
    EXPECT_EQ(m_messages.Last().id, 156003u);
    EXPECT_FALSE(std::filesystem::exists(deep / "replicor.zip"));

    media.OnChosen(TRUE, FALSE, (root / "nowhere").string(), 0);
    EXPECT_FALSE(media.ImportMedia());
    EXPECT_EQ(m_messages.Last().text, "Invalid Replicor directory: " + (root / "nowhere").string());

    // A page that does not apply, or a file left alone, imports nothing.
    sheet.m_nFunction = 7;
    media.OnSetActive();
    EXPECT_TRUE(media.ImportMedia());
}

TEST_F(FunctBtnPagesTest, ExternalPageModes)
{
    CFunctBtnSheetModel sheet;
    CFunctBtnExeModel external;
    sheet.Register(FBP_EXTERNAL, &external);
    sheet.m_nFunction = 20;
    external.OnSetActive();
    EXPECT_EQ(external.m_nMode, 2);
    // The filter is a list of description and pattern pairs separated by bars, with a double bar
    // at the end.
    EXPECT_EQ(external.GetBrowse().filter, "AQC Files (*.aqc)|*.aqc|All Files (*.*)|*.*||");
    EXPECT_EQ(external.GetBrowse().initialName, "*.aqc");
    sheet.m_nFunction = 30;
    external.OnSetActive();
    EXPECT_EQ(external.GetBrowse().initialName, "index.htm");
    // A path already entered takes precedence over the default name that the code suggests.
    external.m_strPath = "/x/index.htm";
    EXPECT_EQ(external.GetBrowse().initialName, "/x/index.htm");
    sheet.m_nFunction = 7;
    external.OnSetActive();
    EXPECT_EQ(external.m_bEnabled, 0);
}

TEST_F(FunctBtnPagesTest, TextPageKeepsItsTextWithoutAnEditor)
{
    CFunctBtnTextModel text;
    CMemoryBuffer mine;
    mine.Assign("keep", 4);
    // Without an editor there is nothing to fetch, so the caller's buffer keeps its 4 bytes;
    // SetText still stores the given text in the page.
    text.GetText(mine);
    EXPECT_EQ(mine.GetSize(), 4u);
    CMemoryBuffer given;
    given.Assign("abc", 3);
    text.SetText(given);
    EXPECT_EQ(text.m_text.GetSize(), 3u);
}

TEST_F(FunctBtnPagesTest, ThePlayerNeverReachesTheSettingsEditor)
{
    // Static, so the lambda can count without capturing anything.
    static int calls = 0;
    SetActionSettingsEditor([](CAction&, ActionEditRequest&) {
        ++calls;
        return IDOK;
    });
    CAction action;
    CFontSpec font;
    COLORREF color = 0;
    WORD key = 0, flags = 0;
    // The registered editor would answer IDOK, so IDCANCEL together with a count of 0 shows that
    // it was not consulted.
    EXPECT_EQ(action.EditSettings(0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, &font, &color, &key, &flags, 0), IDCANCEL);
    EXPECT_EQ(calls, 0);
    SetActionSettingsEditor(nullptr);
}
