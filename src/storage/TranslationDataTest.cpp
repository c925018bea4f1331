/*
 * Tests the translation table through each of its ways in and out: direct edits, the packed and
 * fixed binary images, and delimited text. Most tests build a small table, write or parse it, and
 * compare complete lists of entries and languages, so a wrong order fails as surely as a wrong
 * text. The fixture gives each test a temporary folder, records the message boxes so their wording
 * can be checked, and clears the global modified flag afterwards. The last test needs none of that
 * and checks how formatting sequences are matched.
 */
#include "storage/TranslationData.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/ByteOrder.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestFullDisk.h"

using corvanta::testing::TemporaryFolder;

namespace {

// Turns the entries into tuples that the test library can compare, in table order, so an equal
// result also proves that the sorting is right.
std::vector<std::tuple<int, int, int, std::string>> Keys(const CTranslationData& table)
{
    std::vector<std::tuple<int, int, int, std::string>> keys;
    for (int i = 0; i < table.GetSize(); ++i)
        keys.emplace_back(table.GetAt(i).language, table.GetAt(i).dialog, table.GetAt(i).id, table.GetAt(i).text);
    return keys;
}

std::vector<std::pair<int, std::string>> Languages(const CTranslationData& table)
{
    std::vector<std::pair<int, std::string>> languages;
    // A name that fills its 80 bytes has no NUL, so the length is bounded here as well.
    for (const CTranslationLanguage& l : table.Languages())
        languages.emplace_back(l.code, std::string(l.name, strnlen(l.name, sizeof l.name)));
    return languages;
}

class TranslationDataTest : public ::testing::Test {
protected:
    // The flag is global, and leaving it set would let a later test save a table it expects to be
    // refused.
    void TearDown() override { g_bTranslationModified = 0; }
    TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
};

} // namespace

TEST_F(TranslationDataTest, EntriesStayInKeyOrder)
{
    CTranslationData table;
    table.SetText(2, 354, 10, "a");
    table.SetText(1, 354, 10, "b");
    // Key (2,354,5) sorts between (1,354,10) and (2,354,10) and so lands at index 1. The next call
    // finds its key at index 2 and replaces "a" with "d" without adding an entry.
    EXPECT_EQ(table.SetText(2, 354, 5, "c"), 1);
    EXPECT_EQ(table.SetText(2, 354, 10, "d"), 2);
    EXPECT_EQ(Keys(table), (std::vector<std::tuple<int, int, int, std::string>>{
                               {1, 354, 10, "b"}, {2, 354, 5, "c"}, {2, 354, 10, "d"}}));
    EXPECT_EQ(table.Find(2, 354, 5), 1);
    EXPECT_EQ(table.Find(2, 354, 6), -1);
    // Numbers are compared as signed, so language -1 sorts ahead of English.
    EXPECT_EQ(table.SetText(-1, 0, 0, "first"), 0);

    // Unnamed statics are never found, so each of their texts is one more entry.
    table.SetText(0, 7, 65535, "x");
    table.SetText(0, 7, 65535, "y");
    EXPECT_EQ(table.Find(0, 7, 65535), -1);
    // Three entries from the first part, "first", and the two unnamed texts make six.
    EXPECT_EQ(table.GetSize(), 6);
    EXPECT_EQ(table.GetTextAt(-1), "");
    EXPECT_EQ(table.GetTextAt(table.GetSize()), "");
    EXPECT_EQ(table.GetTextAt(0), "first");

    CTranslationData languages;
    // MLRegisterLanguages works on the global table, so this part starts from an empty one and
    // empties it again at the end for other tests.
    g_translationData = CTranslationData();
    MLRegisterLanguages();
    EXPECT_EQ(g_translationData.AddLanguage(7, "  Spanish \t"), -1);
    // The code 4 is taken but the name is new, so the language is added as the sixth.
    // GetLanguageName still answers with the earlier "Spanish".
    EXPECT_EQ(g_translationData.AddLanguage(4, "Castellano"), 4);
    EXPECT_EQ(g_translationData.FindLanguageByName(" Korean "), 3);
    EXPECT_EQ(g_translationData.GetLanguageName(4), "Spanish");
    EXPECT_EQ(g_translationData.Languages().size(), 6u);
    g_translationData = CTranslationData();
}

TEST_F(TranslationDataTest, SaveWritesThePackedImageThatLoadReads)
{
    CTranslationData table;
    table.SetText(0, 2, 1, "a");
    table.SetText(0, 2, 2, "bc");
    // An empty text is still an entry and must survive the round trip.
    table.SetText(1, 2, 1, "");
    table.AddLanguage(0, "English");
    table.AddLanguage(1, "Traditional Chinese");
    const std::string path = m_folder / "TRANSLATION.DAT";
    EXPECT_FALSE(table.Save(path)); // nothing changed
    g_bTranslationModified = 1;
    ASSERT_TRUE(table.Save(path));
    // 8 bytes of counts, entries of 18, 19 and 17 bytes, and two languages of 84 come to 230.
    EXPECT_EQ(TemporaryFolder::Read(path).size(), 230u);

    CTranslationData loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(Keys(loaded), Keys(table));
    EXPECT_EQ(Languages(loaded), Languages(table));
    EXPECT_TRUE(loaded.IsPacked());
    EXPECT_FALSE(loaded.IsReadOnly());

    // Damaged images leave the table as it was.
    const std::string image = TemporaryFolder::Read(path);
    // In turn: one byte short, so the last text no longer fits; one byte over, which leaves a gap
    // before the languages; an entry count far beyond what the bytes can hold; and the header of
    // the compressed form put in front.
    const std::vector<std::string> damaged = {
        image.substr(0, 229), image + "x", std::string("\xFF\xFF\xFF\x7F", 4) + image.substr(4),
        std::string(CTranslationData::kHeader) + std::string(1, '\0') + image};
    for (const std::string& bytes : damaged) {
        EXPECT_FALSE(loaded.Load(m_folder.Write("bad.dat", bytes)));
        EXPECT_EQ(Keys(loaded), Keys(table));
    }
    // A well-formed image of 136 bytes or fewer is refused as well, without a word.
    CTranslationData small;
    small.SetText(0, 2, 1, "a");
    small.AddLanguage(0, "English");
    const std::string smallPath = m_folder / "SMALL.DAT";
    // The modified flag is still set from the first save, so this one goes through. The image has
    // 8 + 18 + 84 = 110 bytes.
    ASSERT_TRUE(small.Save(smallPath));
    ASSERT_LE(TemporaryFolder::Read(smallPath).size(), 136u);
    EXPECT_FALSE(loaded.Load(smallPath));
    EXPECT_EQ(Keys(loaded), Keys(table));
    // Of all the refusals above, just the compressed header is reported; the others are silent.
    EXPECT_EQ(m_messages.Texts(),
              std::vector<std::string>{"Can't read compressed Translation.dat\nwith compression turned off!"});
}

TEST_F(TranslationDataTest, FixedFormImageLoads)
{
    // Two counts, two entries of 524 bytes and one language, 1140 bytes in all. The zero fill
    // provides the NULs after the texts copied in below.
    std::string image(8 + 2 * 524 + 84, '\0');
    auto put = [&image](size_t at, uint32_t value) { platform::WriteLittleEndian32(reinterpret_cast<uint8_t*>(&image[at]), value); };
    put(0, 2);
    put(4, 1);
    // Out of order in the file; the table keeps key order.
    put(8, 4);
    put(12, 2);
    put(16, 57601);
    // The first entry begins at 8 and its text follows the 12 bytes of key, at 20.
    std::memcpy(&image[20], "&Abrir...", 9);
    put(8 + 524, 0);
    put(8 + 524 + 4, 2);
    put(8 + 524 + 8, 57601);
    std::memcpy(&image[8 + 524 + 12], "&Open...", 8);
    put(8 + 2 * 524, 4);
    std::memcpy(&image[8 + 2 * 524 + 4], "Spanish", 7);
    CTranslationData table;
    // The packed attempt comes first and fails: it reads the characters "&Abr" as a text size,
    // which is far above 1024. The fixed form then fits exactly.
    ASSERT_TRUE(table.Load(m_folder.Write("fixed.dat", image)));
    EXPECT_FALSE(table.IsPacked());
    EXPECT_EQ(Keys(table), (std::vector<std::tuple<int, int, int, std::string>>{{0, 2, 57601, "&Open..."},
                                                                               {4, 2, 57601, "&Abrir..."}}));
    EXPECT_EQ(table.GetLanguageName(4), "Spanish");
}

TEST_F(TranslationDataTest, ExportThenImportGivesTheSameTable)
{
    CTranslationData table;
    table.AddLanguage(0, "English");
    table.AddLanguage(4, "Spanish");
    table.SetText(0, 2, 57601, "&Open...\tCtrl+O");
    table.SetText(4, 2, 57601, "&Abrir...\tCtrl+O");
    // Line breaks and inner quotes are the hard cases for a format with one quoted text to a line.
    table.SetText(0, 0, 5, "Line one\r\nline \"two\"");
    const std::string path = m_folder / "table.txt";
    ASSERT_TRUE(table.ExportDelimited(path));
    // Searching backwards from position 0 can match only at the start, so this checks how the file
    // begins.
    EXPECT_EQ(TemporaryFolder::Read(path).rfind("\"Code\",\"Language\"\r\n0,\"English\"\r\n4,\"Spanish\"\r\n", 0), 0u);

    CTranslationData imported;
    ASSERT_TRUE(imported.ImportDelimited(path));
    EXPECT_EQ(Languages(imported), Languages(table));
    ASSERT_EQ(imported.GetSize(), 3);
    // The key (0,0,5) sorts first. Inner quotes come back unchanged, while control characters come
    // back as the visible backslash sequences that the export wrote.
    EXPECT_EQ(imported.GetAt(0).text, "Line one\\r\\nline \"two\"");
    EXPECT_EQ(imported.GetAt(1).text, "&Open...\\tCtrl+O");
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Operation Complete"});

    imported.SetReadOnly(true);
    // The read-only refusal comes before the file is opened or a line is stored.
    EXPECT_FALSE(imported.ImportDelimited(path));
}

TEST_F(TranslationDataTest, ExportOntoAFullDiskSaysSoAndKeepsTheEarlierFile)
{
    CTranslationData table;
    table.AddLanguage(4, "Spanish");
    // 200 lines of at least 36 bytes each make the export several times larger than the 1024 given
    // to the full disk below.
    for (int id = 1; id <= 200; ++id)
        table.SetText(4, 354, id, "Texto traducido numero " + std::to_string(id));
    const std::string path = m_folder.Write("table.txt", "\"Code\",\"Language\"\r\n4,\"Spanish\"\r\n");
    {
        // The block ends the limit before the file is read back and before the second export,
        // which has to succeed.
        corvanta::testing::ScopedFullDisk full(1024);
        ASSERT_TRUE(full.IsSet());
        EXPECT_FALSE(table.ExportDelimited(path));
    }
    EXPECT_EQ(TemporaryFolder::Read(path), "\"Code\",\"Language\"\r\n4,\"Spanish\"\r\n");
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    // Just the start of the message is compared; the whole text is printed if that fails.
    EXPECT_EQ(m_messages.Texts()[0].rfind("Cannot write ", 0), 0u) << m_messages.Texts()[0];

    ASSERT_TRUE(table.ExportDelimited(path));
    EXPECT_NE(TemporaryFolder::Read(path).find("4,354,200,\"Texto traducido numero 200\"\r\n"), std::string::npos);
}

TEST_F(TranslationDataTest, ImportStopsAtBadLinesAndKeepsWhatItRead)
{
    // The entries field is the table size after the import, including for imports that fail. The
    // fourth case returns FALSE and still has 1 entry, because its first line was stored before
    // the second lacked a comma. In the third, a line without quotes is skipped and isn't an
    // error. The last has 600 characters, to be cut to 510.
    const struct {
        std::string text;
        bool ok;
        const char* message;
        int entries;
    } cases[] = {
        {"\"Code\",\"Lang\"\r\n", false, "Header One is in incorrect format.", 0},
        {"\"Code\",\"Language\"\r\n1,\"Chinese\"\r\n", false, "Section Two Header is in incorrect format.", 0},
        {"\"Code\",\"Language\"\r\n\"Language\",\"Dialog\",\"ID\",\"Text\"\r\n1,2,3,no quotes\r\n1,2,4,\"kept\"\r\n",
         true, "Operation Complete", 1},
        {"\"Code\",\"Language\"\r\n\"Language\",\"Dialog\",\"ID\",\"Text\"\r\n1,2,3,\"a\"\r\n1,2\"x\"\r\n", false,
         "Can't find 2nd comma in string on line 2\n-[1,2\"x\"]-", 1},
        {"\"Code\",\"Language\"\r\n\"Language\",\"Dialog\",\"ID\",\"Text\"\r\n1,2,3,\"" + std::string(600, 'x') +
             "\"\r\n",
         true, "Operation Complete", 1},
    };
    for (const auto& c : cases) {
        CTranslationData table;
        m_messages.Clear();
        EXPECT_EQ(table.ImportDelimited(m_folder.Write("in.txt", c.text)), c.ok ? TRUE : FALSE) << c.message;
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(table.GetSize(), c.entries) << c.message;
        // GetAt doesn't check its index, so an empty table must not be asked for entry 0.
        if (table.GetSize()) {
            EXPECT_LE(table.GetAt(0).text.size(), 510u);
        }
    }
    CTranslationData table;
    // Plain LF line ends are accepted, and a second section without entries is still a complete
    // import.
    ASSERT_TRUE(table.ImportDelimited(m_folder.Write("in.txt", "\"Code\",\"Language\"\n1,\"Chinese\"\n2,\"Japanese\"\n"
                                                                 "\"Language\",\"Dialog\",\"ID\",\"Text\"\n")));
    EXPECT_EQ(table.GetLanguageName(2), "Japanese");
}

TEST(TranslationFormats, TranslationsKeepTheFormattingSequences)
{
    EXPECT_TRUE(FormatSequencesMatch("Page %u of %u", "Seite %u von %u"));
    EXPECT_FALSE(FormatSequencesMatch("Page %u of %u", "Seite %u"));
    EXPECT_FALSE(FormatSequencesMatch("Page %u of %u", "Seite %d von %u"));
    EXPECT_FALSE(FormatSequencesMatch("Plain", "Plain %s"));
    // "%%" prints a percent sign and takes no argument, so a translation may drop it: both
    // signatures are empty.
    EXPECT_TRUE(FormatSequencesMatch("100%% done", "fertig"));
    EXPECT_EQ(FormatSequenceSignature("%s and %i, 50%%"), "%s%i");
}
