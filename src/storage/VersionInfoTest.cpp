/*
 * Checks the version facts in both states of CVersionInfo: loaded from the test's own executable,
 * and empty after a load that was refused. The expected text comes from the same build constant as
 * the table, so a new version number needs no change here.
 */
#include "storage/VersionInfo.h"

#include <gtest/gtest.h>

#include "platform/SystemFolders.h"
#include "platform/TestFolder.h"
#include "storage/TextConversions.h"

namespace {

// The version the build gives the program, in the resource compiler's four-part forms.
std::string ExpectedVersion(const char* separator)
{
    std::vector<std::string> parts = SplitText(CORVANTA_VERSION_TEXT, '.');
    // Fills or cuts to four parts as the table does: "8.2" becomes 8, 2, 0, 0.
    parts.resize(4, "0");
    return parts[0] + separator + parts[1] + separator + parts[2] + separator + parts[3];
}

TEST(VersionInfo, RunningProgramCarriesItsVersion)
{
    CVersionInfo info;
    ASSERT_TRUE(info.Load(platform::ExecutablePath().c_str()));
    EXPECT_EQ(info.GetTranslation(), 0x040904E4u);
    EXPECT_EQ(info.GetString("ProductName"), "Corvanta");
    EXPECT_EQ(info.GetFileVersion(), ExpectedVersion(", "));
    EXPECT_EQ(info.GetString("FileVersion", 0x040904E4), ExpectedVersion(", "));
    // Same code page but another language, so nothing matches.
    EXPECT_EQ(info.GetString("FileVersion", 0x040704E4), "");
    EXPECT_EQ(info.GetString("NoSuchName"), "");
    EXPECT_EQ(info.GetFileVersionText(), ExpectedVersion(","));
    EXPECT_EQ(info.GetProductVersionText(), ExpectedVersion(","));
    VS_FIXEDFILEINFO fixed{};
    ASSERT_TRUE(info.GetFixedInfo(&fixed));
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
}

TEST(VersionInfo, FileWithoutResourceGivesEmptyTexts)
{
    corvanta::testing::TemporaryFolder folder;
    CVersionInfo info;
    // Refused because it is not the running executable, whatever it contains.
    EXPECT_FALSE(info.Load(folder.Write("plain.exe", "MZ").c_str()));
    EXPECT_FALSE(info.Load(nullptr));
    EXPECT_EQ(info.GetString("FileVersion"), "");
    EXPECT_EQ(info.GetFileVersionText(), "");
    VS_FIXEDFILEINFO fixed{};
    EXPECT_FALSE(info.GetFixedInfo(&fixed));
}

} // namespace
