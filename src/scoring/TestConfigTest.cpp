/*
 * Checks the reading and writing of test configurations in both forms. The chunk tests fill a
 * configuration, take its file bytes and load them into another one, so that what they compare has
 * passed through the image. The legacy tests build the line form with LegacyText and check the
 * fields each version fills, together with short, overlong and NUL-bearing input. The last test
 * saves to a real course container and loads from it by name.
 */
#include "scoring/TestConfig.h"

#include <gtest/gtest.h>

#include "app/CourseWriting.h"
#include "scoring/ScoringTestSupport.h"
#include "scoring/TestCfgEditors.h"
#include "storage/PmtFile.h"

namespace {

using corvanta::testing::ScoringEnvironment;

// The question total is always 4, and the file name is the name plus ".NAV", which is what
// FindBook has to be asked for.
CTestBook Book(const std::string& name, int include, int toAsk, int order)
{
    CTestBook book;
    book.SetInclude(include);
    book.SetBookFile(name + ".NAV");
    book.SetBookName(name);
    book.SetQuestionTotal(4);
    book.SetToBeAsked(toAsk);
    book.SetOrder(order);
    return book;
}

// Returns the chunk as read back from the bytes, not the writer's own, so the caller sees what the
// file holds. EXPECT does not stop the test; after a failed load the returned chunk is simply a
// new one.
CDataChunk SavedChunk(CTestConfig& config)
{
    const std::string bytes = config.GetChunkFileBytes();
    CTestConfig loaded;
    EXPECT_TRUE(loaded.LoadChunkFromBytes(bytes, "T.TST"));
    return loaded.m_chunk;
}

// m_nCertificates and the single certificate's fields are left at their defaults here, so the
// values found in them after loading must come from the list.
TEST(TestConfig, ChunkFormRoundTripsEveryField)
{
    CTestConfig config;
    config.m_strTitle = "Final";
    config.m_bRestrictToUsers = 1;
    config.m_bShowScoreDialog = 1;
    config.m_bAllowReview = 1;
    config.m_bQuestionsLeftDialog = 1;
    config.m_bTestCompleteDialog = 1;
    config.m_bPlainTextUserList = 1;
    config.m_bLimitTime = 1;
    config.m_nLimitHours = 1;
    config.m_nLimitMinutes = 2;
    config.m_nLimitSeconds = 3;
    config.Add(Book("Alpha", 1, 3, TEST_ORDER_RANDOM));
    config.Add(Book("Beta", 0, 0, TEST_ORDER_USER_DRIVEN));
    config.m_certificates.emplace_back(CGuid(TRUE), "Gold", 4, 90.0);
    config.m_certificates.emplace_back(CGuid(TRUE), "Silver", 5, 70.5);
    config.m_smartJumps.emplace_back(CGuid(TRUE), "Again", 6, 0.0);

    CTestConfig loaded;
    ASSERT_TRUE(loaded.LoadFromBytes(config.GetChunkFileBytes(), "FINAL.TST"));
    EXPECT_EQ(loaded.m_strFileName, "FINAL.TST");
    EXPECT_EQ(loaded.GetTitle(), "Final");
    // Each switch was set to 1, so a single one lost on the way would give 6.
    EXPECT_EQ(loaded.m_bRestrictToUsers + loaded.m_bShowScoreDialog + loaded.m_bAllowReview +
                  loaded.m_bQuestionsLeftDialog + loaded.m_bTestCompleteDialog + loaded.m_bPlainTextUserList +
                  loaded.m_bLimitTime,
              7);
    // 1 hour, 2 minutes and 3 seconds: 3600 + 120 + 3. Swapped fields would give another sum.
    EXPECT_EQ(loaded.m_nLimitHours * 3600 + loaded.m_nLimitMinutes * 60 + loaded.m_nLimitSeconds, 3723);
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_EQ(loaded.GetAt(0).GetBookName(), "Alpha");
    EXPECT_EQ(loaded.GetAt(0).GetToBeAsked(), 3);
    EXPECT_EQ(loaded.GetAt(0).GetOrder(), TEST_ORDER_RANDOM);
    EXPECT_EQ(loaded.GetAt(1).IsIncluded(), 0);
    EXPECT_EQ(loaded.FindBook("Beta.NAV"), 1);
    // The lookup distinguishes letter case, so the same name in lower case is not found.
    EXPECT_EQ(loaded.FindBook("beta.nav"), -1);
    ASSERT_EQ(loaded.m_certificates.size(), 2u);
    EXPECT_TRUE(loaded.m_certificates[1].m_pageGuid == config.m_certificates[1].m_pageGuid);
    EXPECT_EQ(loaded.m_certificates[1].m_dMinScore, 70.5);
    // Entry 0 shares its variables with the single certificate.
    EXPECT_EQ(loaded.m_nCertificates, 2);
    // The writer's own m_dMinScore is 0.0; 90.0 shows that list entry 0 is written after the
    // single certificate.
    EXPECT_EQ(loaded.m_dMinScore, 90.0);
    EXPECT_EQ(loaded.m_nCertBookId, 4);
    EXPECT_EQ(loaded.m_strCertBookName, "Gold");
    ASSERT_EQ(loaded.m_smartJumps.size(), 1u);
    EXPECT_EQ(loaded.m_smartJumps[0].m_strName, "Again");
    EXPECT_EQ(loaded.m_smartJumps[0].m_nBookId, 6);
}

TEST(TestConfig, NewChunkTakesItsVariablesInTheOrderOfTheFormat)
{
    CTestConfig config;
    // One book gives each book band exactly one id, its first. The certificate and jump lists stay
    // empty, so just their counts appear.
    config.Add(Book("A", 1, 0, 0));
    const CDataChunk chunk = SavedChunk(config);
    EXPECT_EQ(chunk.GetName(), "TEST");
    EXPECT_EQ(chunk.GetChunkId(), -1);
    // The order is that of the calls in Exchange(1). 223000, the single certificate's name, stands
    // early because it is set among the switches, and the two counts at the end follow the four
    // GUID words 219000 to 222000.
    const std::vector<uint32_t> expected = {210001, 210002, 210005, 210006, 210004, 210007, 223000, 210015, 210016,
                                            210017, 210018, 210019, 210013, 211000, 212000, 213000, 214000, 215000,
                                            216000, 217000, 218000, 219000, 220000, 221000, 222000, 210003, 210014};
    EXPECT_EQ(*chunk.GetVariableIds(), expected);
}

// The switch is on but the list is empty, and the stored count is the size of the list: it reads
// back as 0. The certificate's own values survive because they are written whatever the count is.
TEST(TestConfig, ShowCertificateSwitchWithoutEntriesKeepsTheSingleCertificate)
{
    CTestConfig config;
    config.m_nCertificates = 1;
    config.m_dMinScore = 55;
    config.m_nCertBookId = 9;
    config.m_strCertBookName = "Cert";
    CTestConfig loaded;
    ASSERT_TRUE(loaded.LoadChunkFromBytes(config.GetChunkFileBytes(), "X.TST"));
    EXPECT_EQ(loaded.m_nCertificates, 0);
    EXPECT_EQ(loaded.m_dMinScore, 55);
    EXPECT_EQ(loaded.m_nCertBookId, 9);
    EXPECT_EQ(loaded.m_strCertBookName, "Cert");
    EXPECT_TRUE(loaded.m_certificates.empty());
}

TEST(TestConfig, RemovedBookStaysInTheFileButIsNotRead)
{
    CTestConfig config;
    config.Add(Book("A", 1, 0, 0));
    config.Add(Book("B", 1, 0, 0));
    // The configuration loads its own bytes, so m_chunk holds the variables of both books before
    // one is removed.
    ASSERT_TRUE(config.LoadChunkFromBytes(config.GetChunkFileBytes(), "X.TST"));
    config.RemoveAt(1);
    const std::string bytes = config.GetChunkFileBytes();
    CTestConfig loaded;
    ASSERT_TRUE(loaded.LoadChunkFromBytes(bytes, "X.TST"));
    // 213001 is the name band plus index 1, the removed book. Saving lowers the count to 1 but
    // leaves this variable in the chunk.
    EXPECT_EQ(loaded.m_chunk.GetString(213001), "B");
    EXPECT_EQ(loaded.GetSize(), 1);
}

// Exchange(0) is called on a chunk filled by hand, without a file, so the counts can be ones that
// saving would not produce.
TEST(TestConfig, CountsAreBoundedByWhatTheChunkHolds)
{
    CTestConfig config;
    config.m_chunk.SetName("TEST");
    // The chunk ends up with three variables, so a count is cut to at most 3: the smallest of
    // 0x40000000, 1000 and 3. The negative count below gives no entries.
    config.m_chunk.SetInt(TST_BOOK_COUNT, 0x40000000);
    config.m_chunk.SetInt(TST_CERTIFICATE_COUNT, -5);
    config.m_chunk.SetInt(TST_SMART_JUMP_COUNT, 0x7FFFFFFF);
    config.Exchange(0);
    EXPECT_LE(config.GetSize(), 3);
    EXPECT_TRUE(config.m_certificates.empty());
    EXPECT_LE(config.m_smartJumps.size(), 3u);
}

TEST(TestConfig, NotATestConfiguration)
{
    // A well-formed chunk with a renewed checksum, so that its name is what makes the loader
    // refuse it.
    CDataChunk other;
    other.SetName("PAGEDATA");
    other.UpdateCrc(TRUE);
    const std::vector<uint8_t> image = other.GetHandle();
    CTestConfig config;
    EXPECT_FALSE(config.LoadChunkFromBytes(std::string(image.begin(), image.end()), "X.TST"));
    EXPECT_FALSE(config.LoadChunkFromBytes("", "X.TST"));
    CTestConfig twice;
    // A configuration with default values is a valid file by itself; two of them joined are not,
    // since the loader wants exactly one chunk.
    const std::string one = twice.GetChunkFileBytes();
    EXPECT_FALSE(config.LoadChunkFromBytes(one + one, "X.TST"));
}

// Ends each line, the last one included, with a line feed, because LegacyLines ignores text after
// the last line feed.
std::string LegacyText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

TEST(TestConfigLegacy, VersionTwoReadsEveryLine)
{
    CTestConfig config;
    // The lines exercise the lenient reading: "x" counts as a set switch, the blanks before 72.5
    // are skipped, "+2" is 2. After the name "Certificates" comes the book count 1, then the six
    // lines of that book.
    ASSERT_TRUE(config.LoadFromBytes(
        LegacyText({"{459FD4D3-B21F-11d4-8AEE-204C4F4F5022}", "Old Test", "0", "x", "  72.5", "0", "1", "12",
                    "4294967295", "-1", "3", "4", "Certificates", "1", "1", "BOOK.NAV", std::string(300, 'n'), "9",
                    "+2", "1"}),
        "OLD.TST"));
    EXPECT_EQ(config.GetTitle(), "Old Test");
    EXPECT_EQ(config.m_bRestrictToUsers, 0);
    EXPECT_EQ(config.m_nCertificates, 1);
    EXPECT_EQ(config.m_dMinScore, 72.5);
    EXPECT_EQ(config.m_bShowScoreDialog, 0);
    EXPECT_EQ(config.m_bAllowReview, 1);
    EXPECT_EQ(config.m_nCertBookId, 12);
    uint32_t words[4] = {};
    config.m_certPageGuid.GetParts(&words[0], &words[1], &words[2], &words[3]);
    // Both spellings, "4294967295" and "-1", end in the same 32 bits.
    EXPECT_EQ(words[0], 0xFFFFFFFFu);
    EXPECT_EQ(words[1], 0xFFFFFFFFu);
    EXPECT_EQ(words[2], 3u);
    EXPECT_EQ(words[3], 4u);
    EXPECT_EQ(config.m_strCertBookName, "Certificates");
    ASSERT_EQ(config.GetSize(), 1);
    // 300 characters fit within the line limit of 510, so the cut to 256 is made by CTestBook and
    // not by the line reader.
    EXPECT_EQ(config.GetAt(0).GetBookName(), std::string(256, 'n'));
    EXPECT_EQ(config.GetAt(0).GetToBeAsked(), 2);
    EXPECT_EQ(config.m_strFileName, "OLD.TST");
}

// Just two GUID lines, "7" and "8", precede the certificate's name. Read as version 2, the name
// would be taken for the third word.
TEST(TestConfigLegacy, VersionOneLeavesTheLastGuidWordsZero)
{
    CTestConfig config;
    ASSERT_TRUE(config.LoadFromBytes(LegacyText({"{459FD4D2-B21F-11d3-8AEE-204C4F4F5021}", "T", "1", "1", "50", "1",
                                                 "1", "3", "7", "8", "Cert Book", "0"}),
                                     "V1.TST"));
    // Filled with ones beforehand, so that the zeros checked below can only come from the GUID.
    uint32_t words[4] = {1, 1, 1, 1};
    config.m_certPageGuid.GetParts(&words[0], &words[1], &words[2], &words[3]);
    EXPECT_EQ(words[0], 7u);
    EXPECT_EQ(words[1], 8u);
    EXPECT_EQ(words[2], 0u);
    EXPECT_EQ(words[3], 0u);
    EXPECT_EQ(config.m_strCertBookName, "Cert Book");
    EXPECT_EQ(config.GetSize(), 0);
}

TEST(TestConfigLegacy, VersionZeroHasNoCertificate)
{
    CTestConfig config;
    // The title is followed by the empty switch line and the book count 2; there are no
    // certificate lines between them. Each book then takes six lines.
    ASSERT_TRUE(config.LoadFromBytes(LegacyText({"{459FD4D1-B21E-11d2-8AED-204C4F4F5020}", "Zero", "", "2", "1", "A.NAV",
                                                 "A", "5", "0", "0", "0", "B.NAV", "B", "1", "1", "2"}),
                                     "V0.TST"));
    EXPECT_EQ(config.m_bRestrictToUsers, 1); // an empty switch line reads as set
    EXPECT_EQ(config.m_nCertificates, 0);
    EXPECT_EQ(config.m_bShowScoreDialog, 1);
    EXPECT_EQ(config.m_bAllowReview, 1);
    EXPECT_EQ(config.m_nCertBookId, -1);
    EXPECT_TRUE(config.m_certPageGuid == CGuid());
    ASSERT_EQ(config.GetSize(), 2);
    // The last line of the second book: it reads as 2 only if all the lines before it were counted
    // correctly.
    EXPECT_EQ(config.GetAt(1).GetOrder(), 2);
}

TEST(TestConfigLegacy, FileThatEndsEarlyKeepsWhatItHas)
{
    CTestConfig config;
    // The count promises a million books, but two lines follow. The loop makes one book from them,
    // its name left empty, and then stops at the end of the text.
    ASSERT_TRUE(config.LoadFromBytes(LegacyText({"{459FD4D1-B21E-11d2-8AED-204C4F4F5020}", "Short", "0", "1000000"}) +
                                         "1\r\nA.NAV\r\n",
                                     "S.TST"));
    ASSERT_EQ(config.GetSize(), 1);
    EXPECT_EQ(config.GetAt(0).GetBookFile(), "A.NAV");
    EXPECT_EQ(config.GetAt(0).GetBookName(), "");
}

TEST(TestConfigLegacy, BookListHoldsNoMoreThanTheChunkFormCarries)
{
    // One book more than the limit of 1000, with all its lines present, so that the limit and not
    // the end of the text stops the reading.
    std::vector<std::string> lines = {"{459FD4D1-B21E-11d2-8AED-204C4F4F5020}", "Long", "0", "1001"};
    for (int i = 0; i < 1001; ++i)
        lines.insert(lines.end(), {"1", "B.NAV", "Book " + std::to_string(i), "1", "0", "0"});
    CTestConfig config;
    ASSERT_TRUE(config.LoadFromBytes(LegacyText(lines), "L.TST"));
    ASSERT_EQ(config.GetSize(), kTestListLimit);
    // Names count from 0, so the thousandth and last book kept is "Book 999"; "Book 1000" is left
    // out.
    EXPECT_EQ(config.GetAt(kTestListLimit - 1).GetBookName(), "Book 999");
}

TEST(TestConfigLegacy, TextsEndAtTheirFirstNulAndReadBackTheSameInTheChunkForm)
{
    ScoringEnvironment env;
    // Built as a string of length 1, because a literal holding a NUL would end there when turned
    // into a std::string.
    const std::string nul(1, '\0');
    CTestConfig config;
    // The NUL stands in the middle of the title and the book file, at the start of the
    // certificate's name and at the end of the book's name, so a text may be shortened, emptied or
    // just lose its last character.
    ASSERT_TRUE(config.LoadFromBytes(LegacyText({"{459FD4D2-B21F-11d3-8AEE-204C4F4F5021}", "Old" + nul + "Test", "1", "1",
                                                 "50", "1", "1", "3", "7", "8", nul + "Cert", "1", "1",
                                                 "A.NAV" + nul + "x", "Book" + nul, "1", "1", "0"}),
                                     "NUL.TST"));
    EXPECT_EQ(config.GetTitle(), "Old");
    EXPECT_EQ(config.m_strCertBookName, "");
    ASSERT_EQ(config.GetSize(), 1);
    EXPECT_EQ(config.GetAt(0).GetBookFile(), "A.NAV");
    EXPECT_EQ(config.GetAt(0).GetBookName(), "Book");
    std::string listed;
    // This reader gets the title without loading a configuration, and has to cut it at the same
    // place, or a list of tests would show another title than the test itself.
    ASSERT_TRUE(ReadTestTitleFromBytes(LegacyText({"{459FD4D2-B21F-11d3-8AEE-204C4F4F5021}", "Old" + nul + "Test"}), listed));
    EXPECT_EQ(listed, "Old");

    // The texts were cut while reading the line form, so writing them as a chunk and loading that
    // must change nothing.
    CTestConfig again;
    ASSERT_TRUE(again.LoadChunkFromBytes(config.GetChunkFileBytes(), "NUL.TST"));
    EXPECT_EQ(again.GetTitle(), config.GetTitle());
    EXPECT_EQ(again.m_strCertBookName, config.m_strCertBookName);
    ASSERT_EQ(again.GetSize(), 1);
    EXPECT_EQ(again.GetAt(0).GetBookFile(), "A.NAV");
    EXPECT_EQ(again.GetAt(0).GetBookName(), "Book");
}

// The format line is compared with letter case, so this text is handed to the chunk loader, which
// refuses it.
TEST(TestConfigLegacy, LowerCaseFormatGuidIsNoLegacyFile)
{
    ScoringEnvironment env;
    CTestConfig config;
    EXPECT_FALSE(config.LoadFromBytes(LegacyText({"{459fd4d1-b21e-11d2-8aed-204c4f4f5020}", "T", "0", "0"}), "L.TST"));
}

TEST(TestConfig, SaveAndLoadThroughTheCourse)
{
    ScoringEnvironment env;
    CoursePlan plan;
    // A course of one book with one page is enough: the test needs its container, not its
    // contents.
    plan.books.push_back({"MAIN.NAV", 1, "Main", {{"One"}}});
    const std::string path = env.Folder() / "c.aqc";
    ASSERT_TRUE(WriteCourseFile(path, plan));
    CPmtFile container;
    // The container must be open and its tables loaded before a configuration can save into it or
    // load from it.
    ASSERT_TRUE(container.Open(path, TRUE));
    ASSERT_TRUE(container.LoadTables());
    CTestConfig config;
    config.m_pmtData = &container;
    config.m_strTitle = "Saved";
    config.m_strFileName = "FIRST.TST";
    // An empty name falls back to m_strFileName; the next call gives a name of its own and must
    // leave that field unchanged.
    ASSERT_TRUE(config.Save(""));
    ASSERT_TRUE(config.Save("SECOND.TST"));
    EXPECT_EQ(config.m_strFileName, "FIRST.TST");
    for (const char* name : {"FIRST.TST", "SECOND.TST"}) {
        CTestConfig loaded;
        // Each configuration needs the container set by hand; Load takes the file from there.
        loaded.m_pmtData = &container;
        ASSERT_TRUE(loaded.Load(name)) << name;
        EXPECT_EQ(loaded.GetTitle(), "Saved");
    }
    // A name the container does not hold gives FALSE, so the caller can tell a missing file from
    // an empty configuration.
    CTestConfig missing;
    missing.m_pmtData = &container;
    EXPECT_FALSE(missing.Load("NONE.TST"));
    container.Close();
}

} // namespace
