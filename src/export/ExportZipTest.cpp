/*
 * Packs small files from a temporary folder with ZipFiles, then checks the entry names through
 * minizip's reader or, after a refusal, that the older archive is unchanged.
 */
#include "export/ExportZip.h"

#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <unzip.h>

#include <fstream>

namespace {

using corvanta::testing::TemporaryFolder;

std::vector<std::string> Entries(const std::string& path)
{
    std::vector<std::string> names;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return names;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[512] = {};
        // One byte is held back so that the zeroed buffer still ends a name that fills it.
        unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name - 1, nullptr, 0, nullptr, 0);
        names.push_back(name);
    }
    unzClose(zip);
    return names;
}

TEST(ExportZipTest, FilesArePackedUnderTheirPathsBelowTheBase)
{
    TemporaryFolder folder;
    const std::string a = folder.Write("Out/a/b.txt", "b");
    const std::string c = folder.Write("Out/c.htm", "c");
    const std::string archive = folder / "pack.zip";
    // The base is given with a trailing slash, which must not show in the entry names.
    EXPECT_TRUE(ZipFiles(archive, folder / "Out/", {a, c}));
    EXPECT_EQ(Entries(archive), (std::vector<std::string>{"a/b.txt", "c.htm"}));
}

TEST(ExportZipTest, AFileThatCannotBePackedLeavesTheOlderArchive)
{
    TemporaryFolder folder;
    const std::string archive = folder / "pack.zip";
    std::ofstream(archive) << "older";
    // Three refusals follow: a missing file after a good one, a file outside the base, and a path
    // that begins with the base but climbs out through "..".
    const std::string inside = folder.Write("Out/x.txt", "x");
    for (const std::vector<std::string>& files :
         {std::vector<std::string>{inside, folder / "Out/missing.txt"},
          std::vector<std::string>{folder / "elsewhere.txt"},
          std::vector<std::string>{folder / "Out/../pack.zip"}}) {
        std::vector<std::string> messages;
        EXPECT_FALSE(ZipFiles(archive, folder / "Out", files,
                              [&](const std::string& m) { messages.push_back(m); }));
        EXPECT_EQ(messages.size(), 1u);
        std::ifstream in(archive);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "older");
    }
}

}  // namespace
