/*
 * Checks how dialog templates are found, named and listed. Headers are written to a temporary
 * folder and templates put into local resource tables, so most checks do not depend on the
 * program's own resources. The last test is the exception: it reads the header that belongs to the
 * built program. A message recorder shows whether the missing-header message was raised, and it
 * must exist before the symbols are loaded.
 */
#include "storage/DialogBrowser.h"

#include <gtest/gtest.h>

#include "platform/MessageSink.h"
#include "platform/Resources.h"
#include "platform/TestFolder.h"

namespace {

// The enumeration looks only at whether an entry exists, so one layout serves for all of them. Its
// sizeof includes the closing zero.
const uint8_t kLayout[] = "DIALOG 1 0 0 10 10 \"\"\n";

// Joins text and item data as "text=data", so a failed comparison shows both.
std::vector<std::string> Texts(const std::vector<DialogBrowserRow>& rows)
{
    std::vector<std::string> texts;
    for (const DialogBrowserRow& row : rows)
        texts.push_back(row.text + "=" + std::to_string(row.data));
    return texts;
}

} // namespace

TEST(DialogBrowser, SymbolsFromResourceHeader)
{
    corvanta::testing::TemporaryFolder folder;
    // The lines cover a repeated value, a value that is no dialog, an indented hexadecimal define,
    // a value that returns after another one, and a zero.
    const std::string header = folder.Write("bin/Resource.h",
                                            "// generated\r\n"
                                            "#define IDD_MATCHING                    184\r\n"
                                            "#define IDD_MATCHING_ALIAS              184\r\n"
                                            "#define IDC_BUTTON                      1002\r\n"
                                            "  #define   IDD_SCORE   0x0147  \r\n"
                                            "#define IDD_MATCHING_AGAIN              184\r\n"
                                            "#define IDD_BROWSER                     375\r\n"
                                            "#define _APS_NEXT_RESOURCE_VALUE        0\r\n");
    // 0x0147 is 327; 500 has no define and must later show as a number.
    const std::vector<UINT> numbers{184, 327, 375, 500};
    ResourceSymbols symbols;
    ASSERT_TRUE(ReadResourceHeader(header, numbers, symbols));
    // IDD_MATCHING_ALIAS directly repeats 184 and is dropped; IDD_MATCHING_AGAIN follows 327, so
    // it starts a new run and stays.
    EXPECT_EQ(symbols.names, (std::vector<std::string>{"IDD_MATCHING", "IDD_SCORE", "IDD_MATCHING_AGAIN", "IDD_BROWSER"}));
    EXPECT_EQ(symbols.values, (std::vector<UINT>{184, 327, 184, 375}));

    // The browser and the other tool dialogs are left out; a number without a symbol shows
    // as its decimal text.
    DialogTemplates templates;
    templates.numbers = {184, 327, 354, 370, 375, 500};
    templates.names = {"CUSTOM"};
    // 184 takes the first of its two symbols. The tool dialogs hold positions 2 to 4, so 500 keeps
    // its position 5.
    EXPECT_EQ(Texts(BuildDialogBrowserRows(templates, symbols)),
              (std::vector<std::string>{"IDD_MATCHING=0", "IDD_SCORE=1", "500=5", "CUSTOM=-2"}));

    // Beside the executable first, then one folder up.
    platform::ScopedMessageRecorder messages;
    EXPECT_EQ(ResourceHeaderCandidates(folder / "bin/corvanta"),
              (std::vector<std::string>{folder / "bin/Resource.h", folder / "Resource.h"}));
    EXPECT_EQ(LoadResourceSymbols(folder / "bin/corvanta", numbers).names.size(), 4u);
    // The first candidate, bin/deeper/Resource.h, does not exist, so the header in bin is reached
    // as the second one.
    EXPECT_EQ(LoadResourceSymbols(folder / "bin/deeper/corvanta", numbers).names.size(), 4u);
    EXPECT_EQ(messages.Count(), 0u);
}

TEST(DialogBrowser, WithoutResourceHeaderDialogsShowAsNumbers)
{
    corvanta::testing::TemporaryFolder folder;
    platform::ScopedMessageRecorder messages;
    DialogTemplates templates;
    templates.numbers = {184, 327};
    // No header was written to either place, so both candidates fail and the message appears once.
    const ResourceSymbols symbols = LoadResourceSymbols(folder / "a/b/corvanta", templates.numbers);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Could not Open Resource.h"});
    EXPECT_EQ(Texts(BuildDialogBrowserRows(templates, symbols)), (std::vector<std::string>{"184=0", "327=1"}));
}

TEST(DialogBrowser, EnumerationStopsAtFiveHundredTwelve)
{
    platform::ResourceTable table;
    // Eight more than the limit: 1 to 512 are kept, and meeting 513 marks the list as full, which
    // also drops "NAMED".
    for (UINT id = 1; id <= 520; ++id)
        table.Add(platform::ResourceKey::Text("DIALOG"), platform::ResourceKey::Number(id), kLayout, sizeof kLayout);
    table.Add(platform::ResourceKey::Text("DIALOG"), platform::ResourceKey::Text("NAMED"), kLayout, sizeof kLayout);
    table.Add(platform::ResourceKey::Text("BITMAP"), platform::ResourceKey::Number(600), kLayout, sizeof kLayout);
    DialogTemplates full = EnumerateDialogTemplates(table, {"NAMED"});
    ASSERT_EQ(full.numbers.size(), kMaxBrowsedDialogs);
    EXPECT_EQ(full.numbers.front(), 1u);
    EXPECT_EQ(full.numbers.back(), 512u);
    EXPECT_TRUE(full.names.empty());

    platform::ResourceTable small;
    // Added out of order on purpose: the result must be ascending whatever the order of adding.
    small.Add(platform::ResourceKey::Text("DIALOG"), platform::ResourceKey::Number(327), kLayout, sizeof kLayout);
    small.Add(platform::ResourceKey::Text("DIALOG"), platform::ResourceKey::Number(184), kLayout, sizeof kLayout);
    small.Add(platform::ResourceKey::Text("DIALOG"), platform::ResourceKey::Text("NAMED"), kLayout, sizeof kLayout);
    // "ABSENT" is not in the table, so a known name alone is not enough to be listed.
    const DialogTemplates some = EnumerateDialogTemplates(small, {"NAMED", "ABSENT"});
    EXPECT_EQ(some.numbers, (std::vector<UINT>{184, 327}));
    EXPECT_EQ(some.names, std::vector<std::string>{"NAMED"});

    // The top four bits are fixed at 3; the rest depends on the name.
    const UINT named = NamedDialogTemplateNumber("NAMED");
    EXPECT_EQ(named & 0xF0000000u, 0x30000000u);
    EXPECT_NE(named, NamedDialogTemplateNumber("OTHER"));
}

TEST(DialogBrowser, TheBuildNamesTheProgramsDialogs)
{
    platform::ScopedMessageRecorder messages;
    // CORVANTA_EXECUTABLE comes from the build. The test needs a Resource.h in that file's folder
    // or the one above it, with these two symbols first for 184 and 327.
    const ResourceSymbols symbols = LoadResourceSymbols(CORVANTA_EXECUTABLE, {184, 327});
    EXPECT_EQ(symbols.names, (std::vector<std::string>{"IDD_MATCHING_QUESTION", "IDD_SCORE_DISPLAY"}));
    EXPECT_EQ(messages.Count(), 0u);
}
