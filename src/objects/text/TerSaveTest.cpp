/*
 * Saves documents in memory and on disk and holds the result to exact bytes, to exact text or to
 * what TerRead makes of it. The native-format tests mostly close a circle: a document is saved,
 * read into a fresh one and compared, and some save it once more and compare the bytes too. The
 * disk tests work in temporary folders and also look at what lies beside the saved file. Many
 * tests start from MakeRichDocument and use fixed positions in its font table and paragraphs, so a
 * change there moves what they test.
 */
#include "objects/text/TerSave.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "objects/text/TerDump.h"
#include "objects/text/TerTestSupport.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"

using corvanta::testing::MakeRichDocument;
using corvanta::testing::TemporaryFolder;
using corvanta::testing::TerFixture;

namespace {

// Used wherever a message is not the point of the test. The file tests that count messages leave
// these options out, since a suppressed message would make their counts meaningless.
TerOptions Quiet()
{
    TerOptions options;
    options.suppressMessages = true;
    return options;
}

// A failed save is reported but does not end the test: the caller still gets whatever bytes were
// written, and its own checks go on from there.
std::vector<uint8_t> Save(const CTerDocument& doc, int selector = SAVE_TER)
{
    std::vector<uint8_t> out;
    EXPECT_TRUE(TerSave(doc, selector, out, Quiet()));
    return out;
}

// One char for each byte, zeros included, so positions found in the string are also positions in
// the saved bytes.
std::string AsText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(TerSaveTest, RichDocumentReadsBackEqualAndWritesTheSameBytes)
{
    const CTerDocument doc = MakeRichDocument();
    const std::vector<uint8_t> bytes = Save(doc);
    CTerDocument read;
    std::vector<TerMessage> messages;
    EXPECT_TRUE(TerRead(read, bytes, Quiet(), &messages)) << (messages.empty() ? "" : messages[0].text);
    // The parts are compared one by one before the whole, so that a failure names the table that
    // differs; the comparison of whole documents then catches what has no line of its own here.
    EXPECT_EQ(read.paragraphs, doc.paragraphs);
    EXPECT_EQ(read.fonts, doc.fonts);
    EXPECT_EQ(read.sections, doc.sections);
    EXPECT_EQ(read.tagTable, doc.tagTable);
    EXPECT_EQ(read.lists, doc.lists);
    EXPECT_EQ(read.listOverrides, doc.listOverrides);
    EXPECT_TRUE(read == doc);
    // Saving what was read must give the same bytes again, which shows that the writer adds
    // nothing that depends on how the document came to be.
    EXPECT_EQ(Save(read), bytes);
}

TEST(TerSaveTest, EmptyDocumentHasTheFormatsLayout)
{
    const CTerDocument doc;
    const std::vector<uint8_t> bytes = Save(doc);
    const std::string text = AsText(bytes);
    // The text of an empty document is one empty line, hence the first CR LF; the separator line
    // after it ends the text, and the binary sections start right behind.
    const std::string head = std::string("\r\n") + kTerSeparator + "\r\n";
    ASSERT_EQ(text.compare(0, head.size(), head), 0);
    size_t at = head.size();
    auto int32At = [&](size_t offset) { return static_cast<int32_t>(platform::ReadLittleEndian32(&bytes[offset])); };
    EXPECT_EQ(int32At(at), 0); // section 1: the one empty line has count 0
    at += 4;
    // Each of these sections takes 9 bytes here: the marker, a 32-bit value and a 32-bit count of
    // the lines it holds for.
    for (int run = 0; run < 2; ++run) { // sections 2 and 3: one run of one line
        EXPECT_EQ(bytes[at], TER_SECTION_MARKER);
        EXPECT_EQ(int32At(at + 1), 0);
        EXPECT_EQ(int32At(at + 5), 1);
        at += 9;
    }
    EXPECT_EQ(bytes[at], TER_SECTION_MARKER); // section 4: one 219-byte record
    EXPECT_EQ(platform::ReadLittleEndian16(&bytes[at + 1]), 1);
    // The count in this section has 16 bits, unlike the 32-bit counts of the tables further on, so
    // its head is 3 bytes and the section 222.
    at += 3 + 219;
    EXPECT_EQ(bytes[at], TER_SECTION_MARKER); // section 5: ids 0, 0, 0
    at += 1 + 12;
    // Record sizes of the six tables that follow, in file order. Each holds one record behind a
    // 5-byte head of marker and 32-bit count, so the first takes 5 + 72 = 77 bytes. A wrong size
    // here puts every later position off.
    const size_t sizes[] = {72, 184, 150, 104, 132, 108};
    for (size_t size : sizes) {
        EXPECT_EQ(bytes[at], TER_SECTION_MARKER);
        EXPECT_EQ(int32At(at + 1), 1);
        at += 5 + size;
    }
    EXPECT_EQ(int32At(at + 1), 2); // two styles
    at += 5 + 2 * 224;
    EXPECT_EQ(int32At(at + 1), 0); // no bullets, no tags
    at += 5;
    EXPECT_EQ(int32At(at + 1), 0);
    at += 5;
    at += 1 + 10 * 8; // ten empty information strings
    at += 5 + 5;      // no lists, no overrides
    EXPECT_EQ(bytes[at], TER_END_BYTE);
    // Stops the test if the length is wrong, because the checks below index into the info block.
    // The block starts one byte after the end byte and opens with an end byte of its own, so that
    // value stands twice in a row.
    ASSERT_EQ(bytes.size(), at + 1 + TER_INFO_SIZE);
    const uint8_t* info = &bytes[at + 1];
    EXPECT_EQ(info[0], TER_END_BYTE);
    EXPECT_EQ(info[1], TER_INFO_SIGNATURE);
    EXPECT_EQ(info[2], 52);
    EXPECT_EQ(platform::ReadLittleEndian32(info + 3), 15840u);
    EXPECT_EQ(platform::ReadLittleEndian32(info + 7), 12240u);
    EXPECT_EQ(platform::ReadLittleEndian32(info + 11), 1u);
    EXPECT_EQ(platform::ReadLittleEndian32(info + 15), 1u);
    // Three single bytes and four 32-bit numbers fill the first 3 + 4 * 4 = 19 bytes; the rest of
    // the block must be zero.
    for (size_t i = 19; i < TER_INFO_SIZE; ++i)
        ASSERT_EQ(info[i], 0) << i;
}

TEST(TerSaveTest, LineEndsFollowTheDocument)
{
    TerFixture fixture;
    fixture.crLf = false;
    fixture.lines.resize(2);
    fixture.lines[0].text = "one\x15";
    fixture.lines[1].text = "two";
    CTerDocument doc;
    EXPECT_TRUE(TerRead(doc, fixture.Write(), Quiet()));
    EXPECT_FALSE(doc.crLf);
    const std::string text = AsText(Save(doc));
    // Four characters and CR, then three characters and CR, make the 9 bytes compared. The last
    // line gets its line end although its paragraph has no closing \x15.
    EXPECT_EQ(text.substr(0, 9), "one\x15\rtwo\r");
    // This searches the binary sections as well as the text, so a document whose tables hold a
    // byte of value 10 could not be used here.
    EXPECT_EQ(text.find('\n'), std::string::npos);

    // A line that begins with LF after a bare CR would be read as a pair: such a document is
    // written with pairs, and reads back the same.
    doc.paragraphs[1].text = "\ntwo";
    // formats holds one font id for each character, so it has to grow with the text: "\ntwo" has 4
    // characters.
    doc.paragraphs[1].formats.assign(4, 0);
    const std::vector<uint8_t> bytes = Save(doc);
    EXPECT_EQ(AsText(bytes).substr(0, 12), "one\x15\r\n\ntwo\r\n");
    CTerDocument again;
    EXPECT_TRUE(TerRead(again, bytes, Quiet()));
    // The leading LF has to come back as part of the second paragraph and not as part of a line
    // end.
    EXPECT_EQ(again.paragraphs, doc.paragraphs);
    EXPECT_EQ(Save(again), bytes);
}

TEST(TerSaveTest, LongParagraphsAreCutAndSeparatorLinesSplit)
{
    CTerDocument doc;
    // With its closing mark the paragraph has 601 characters, which the writer cuts into 298 + 298
    // + 5.
    doc.paragraphs[0].Append(std::string(600, 'a') + "\x15", 0);
    TerParagraph separatorLike;
    separatorLike.Append(kTerSeparator, 0);
    doc.paragraphs.push_back(separatorLike);
    const std::vector<TerLinePiece> lines = CutIntoLines(doc);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].length, 298u);
    EXPECT_EQ(lines[1].length, 298u);
    EXPECT_EQ(lines[2].length, 5u);
    // The paragraph equal to the separator is cut after 22 characters, and the rest goes on a
    // fifth line. Neither piece equals the separator, so the reader does not end the text there.
    EXPECT_EQ(lines[3].length, 22u);
    const std::vector<uint8_t> bytes = Save(doc);
    CTerDocument read;
    EXPECT_TRUE(TerRead(read, bytes, Quiet()));
    // The cuts must leave no trace: the pieces are joined again into the same two paragraphs.
    EXPECT_EQ(read.paragraphs, doc.paragraphs);
    EXPECT_EQ(Save(read), bytes);
}

TEST(TerSaveTest, PictureRulesOfTheWriter)
{
    CTerDocument doc = MakeRichDocument();
    // An object of kind 6 is written as a plain format, kind 3 without its object; a linked GIF
    // and the frames of its animation without their pixels and without the animation.
    TerFontEntry control = doc.fonts[5];
    control.format.SetObjectKind(6);
    control.objectData = {1, 2, 3};
    // Entries changed by hand pass through NormalizeFontEntry before the save, here and for the
    // linked frame below.
    NormalizeFontEntry(control);
    doc.fonts[5] = control;
    const size_t frame1 = 9;
    // Guards the fixed index: if the rich document's fonts are rearranged, the test stops here
    // instead of checking the wrong entry.
    ASSERT_TRUE(doc.fonts[frame1].animated);
    doc.fonts[frame1].linkName = "anim.gif";
    NormalizeFontEntry(doc.fonts[frame1]);
    CTerDocument read;
    TerOptions options = Quiet();
    // Answers for any name with the same three bytes, so the linked picture needs no file on disk.
    // The entry is still expected to come back with its link name and no image data.
    options.linkLoader = [](const std::string&, std::vector<uint8_t>& data) {
        data = {'G', 'I', 'F'};
        return true;
    };
    EXPECT_TRUE(TerRead(read, Save(doc), options));
    EXPECT_FALSE(read.fonts[5].IsPicture());
    EXPECT_EQ(read.fonts[5].format.ObjectKind(), 0);
    EXPECT_TRUE(read.fonts[frame1].IsPicture());
    EXPECT_TRUE(read.fonts[frame1].imageData.empty());
    EXPECT_FALSE(read.fonts[frame1].animated);
    EXPECT_EQ(read.fonts[frame1].linkName, "anim.gif");
    EXPECT_FALSE(read.fonts[frame1 + 1].IsPicture()); // the second frame had nothing left
    // Entries that no text shows lose their data.
    CTerDocument unused = MakeRichDocument();
    // Puts the whole paragraph on font 0, which leaves the picture in font 4 without any text that
    // shows it. The new list has the length of the text because each character needs an id.
    unused.paragraphs[2].formats.assign(unused.paragraphs[2].text.size(), 0);
    EXPECT_TRUE(TerRead(read, Save(unused), Quiet()));
    EXPECT_FALSE(read.fonts[4].IsPicture());
    EXPECT_TRUE(read.fonts[4].imageData.empty());
}

TEST(TerSaveTest, TextFormsOfTheDocument)
{
    const CTerDocument doc = MakeRichDocument();
    const std::string plain = AsText(Save(doc, SAVE_TEXT));
    // The accented letters stay single bytes in plain text, so the first line has 9 characters and
    // a CR LF, 11 bytes in all.
    EXPECT_EQ(plain.substr(0, 11), "Title\t\xE9t\xE9\r\n");
    // Each cell ends its own line, and the end of the row adds an empty one, which is why two line
    // ends stand between B1 and A2.
    EXPECT_NE(plain.find("A1\r\nB1\r\n\r\nA2\r\n"), std::string::npos);
    const std::string lines = AsText(Save(doc, SAVE_TEXT_LINES));
    // In this form a line end also follows each cut inside a paragraph, so a full piece of 298
    // characters is followed by CR LF.
    EXPECT_NE(lines.find(std::string(298, 'x') + "\r\n"), std::string::npos);
    // RTF: a table row is one line of its cells apart by tabs; pictures are left out.
    const std::string rtf = AsText(Save(doc, SAVE_RTF));
    EXPECT_EQ(rtf.substr(0, 6), "{\\rtf1");
    EXPECT_NE(rtf.find("A1}\\tab"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\pict"), std::string::npos);
    CTerDocument text;
    TerRead(text, std::vector<uint8_t>{'h', 'i', '\r', '\n'}, Quiet());
    // The document was read from plain text, so the default form is plain text too and the four
    // bytes come back unchanged.
    EXPECT_EQ(AsText(Save(text, SAVE_DEFAULT)), "hi\r\n");
}

TEST(TerSaveTest, RtfReadsBackWithItsTextFontsStylesAndParagraphs)
{
    CTerDocument doc("Arial", 240);
    // Sizes are in twips, 20 to the point, and RTF gives sizes in half points: 280 twips are 14
    // points or 28 half points. A size that is no multiple of 10 twips could not come back
    // exactly.
    TerFontEntry title = MakeTextFont("Times New Roman", 280);
    title.format.SetStyle(TER_BOLD | TER_ULINE);
    title.format.SetTextColor(0x0000FF);
    const uint16_t fTitle = doc.AddFont(title);
    TerFontEntry marked = MakeTextFont("Arial", 240);
    // The two colours have their bits at opposite ends of the value, so a writer and a reader that
    // disagree on the order of red and blue are found out.
    marked.format.SetBackColor(0x800000);
    const uint16_t fMarked = doc.AddFont(marked);
    TerParaFormat centred = MakeDefaultParaFormat();
    centred.SetFlags(TER_PARA_CENTER);
    centred.SetLeftIndent(360);
    doc.paraFormats.push_back(centred);
    doc.paragraphs.clear();
    TerParagraph first;
    first.Append("Title\x15", fTitle);
    first.paraId = static_cast<int32_t>(doc.paraFormats.size() - 1);
    TerParagraph second;
    // Braces and the backslash are RTF's own syntax and must be escaped, the byte E9 lies outside
    // ASCII, and the tab and the \x0F below are control characters. All have to come back as the
    // same single characters.
    second.Append("Caf\xE9 {x} \\ a\tb", 0);
    second.Append("\x0F", 0);
    second.Append("word", fMarked);
    doc.paragraphs = {first, second};

    const std::string rtf = AsText(Save(doc, SAVE_RTF));
    CTerDocument read;
    ASSERT_TRUE(TerRead(read, std::vector<uint8_t>(rtf.begin(), rtf.end()), Quiet())) << rtf;
    EXPECT_EQ(read.inputFormat, SAVE_RTF);
    // Stops here on a wrong count, since the checks below index both paragraphs.
    ASSERT_EQ(read.paragraphs.size(), 2u) << rtf;
    EXPECT_EQ(read.paragraphs[0].text, "Title\x15");
    EXPECT_EQ(read.paragraphs[1].text, "Caf\xE9 {x} \\ a\tb\x0Fword");
    const TerCharFormat& t = read.Font(read.paragraphs[0].formats[0]).format;
    EXPECT_EQ(t.FaceName(), "Times New Roman");
    EXPECT_EQ(t.TwipsSize(), 280);
    EXPECT_EQ(t.Style() & (TER_BOLD | TER_ULINE), TER_BOLD | TER_ULINE);
    EXPECT_EQ(t.TextColor(), 0x0000FF);
    EXPECT_EQ(read.Font(read.paragraphs[1].formats.back()).format.BackColor(), 0x800000);
    // In RTF, character and paragraph settings stay in force until they are reset. This check and
    // the last one of the test make sure that the title's bold and centring do not run on into the
    // second paragraph.
    EXPECT_EQ(read.Font(read.paragraphs[1].formats[0]).format.Style() & TER_BOLD, 0);
    const TerParaFormat& para = read.ParaFormat(read.paragraphs[0].paraId);
    EXPECT_NE(para.Flags() & TER_PARA_CENTER, 0);
    EXPECT_EQ(para.LeftIndent(), 360);
    EXPECT_EQ(read.ParaFormat(read.paragraphs[1].paraId).Flags() & TER_PARA_CENTER, 0);
}

TEST(TerSaveTest, FileSaveKeepsABackupAndRefusesReadOnlyFiles)
{
    TemporaryFolder folder;
    const std::string path = folder.Write("text.ter", "old contents");
    CTerDocument doc = MakeRichDocument();
    doc.crLf = false; // a file's lines always end with CR LF
    EXPECT_TRUE(TerSaveFile(doc, SAVE_TER, path, Quiet()));
    EXPECT_EQ(TemporaryFolder::Read(folder / "text.BU"), "old contents");
    CTerDocument read;
    EXPECT_TRUE(TerReadFile(read, path, Quiet()));
    EXPECT_TRUE(read.crLf);
    EXPECT_EQ(read.paragraphs, doc.paragraphs);
    // Counting the entries shows that the file written beside the target is gone after the rename.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 2u); // the file and its backup, nothing left over

    const std::string locked = folder.Write("locked.ter", "keep me");
    ::chmod(locked.c_str(), 0444);
    platform::ScopedMessageRecorder messages;
    // Saved without Quiet so that the refusal reaches the recorder. Exactly one message is
    // expected, and its caption is "TerRead" although this is a save.
    EXPECT_FALSE(TerSaveFile(doc, SAVE_TER, locked));
    EXPECT_EQ(TemporaryFolder::Read(locked), "keep me");
    EXPECT_FALSE(std::filesystem::exists(folder / "locked.BU"));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "Read only file. Can not save.");
    EXPECT_EQ(messages.Last().caption, "TerRead");
    // Comes after the message count, so that nothing this call reports can change it.
    EXPECT_FALSE(TerSaveFile(doc, SAVE_TER, ""));
}

TEST(TerSaveTest, FileSavedThroughALinkIsBackedUpBesideItselfAndTheLinkStays)
{
    CTerDocument doc;
    TerRead(doc, std::vector<uint8_t>{'n', 'e', 'w', '\r', '\n'}, Quiet());
    TemporaryFolder folder;
    folder.Write("store/text.ter", "old contents");
    // A relative link target counts from the folder of the link, so this one leads to
    // store/text.ter. A rename over the link's own name would replace the link by a plain file and
    // leave the old contents in the store, so the save has to work on the target.
    std::filesystem::create_symlink("store/text.ter", folder / "link.ter");
    EXPECT_TRUE(TerSaveFile(doc, SAVE_TEXT, folder / "link.ter", Quiet()));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ter"));
    EXPECT_EQ(TemporaryFolder::Read(folder / "store/text.ter"), "new\r\n");
    EXPECT_EQ(TemporaryFolder::Read(folder / "store/text.BU"), "old contents");
    // Neither a backup nor a leftover may stand beside the link; both belong to the folder of the
    // real file.
    EXPECT_EQ(folder.Names(), std::vector<std::string>({"link.ter", "store"}));
}

TEST(TerSaveTest, FileWhoseBackupIsItselfIsReplacedWithoutABackup)
{
    CTerDocument doc;
    TerRead(doc, std::vector<uint8_t>{'n', 'e', 'w', '\r', '\n'}, Quiet());
    // The backup name of notes.BU is notes.BU itself. For NOTES.bu it is NOTES.BU, which differs
    // only in case and must count as the same name, or a second file would appear.
    for (const char* name : {"notes.BU", "NOTES.bu"}) {
        SCOPED_TRACE(name);
        TemporaryFolder folder;
        const std::string path = folder.Write(name, "old notes");
        platform::ScopedMessageRecorder messages;
        EXPECT_TRUE(TerSaveFile(doc, SAVE_TEXT, path));
        EXPECT_EQ(TemporaryFolder::Read(path), "new\r\n");
        // Going without a backup is no error: the save succeeds and reports nothing.
        EXPECT_EQ(messages.Count(), 0u);
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            ++files;
        EXPECT_EQ(files, 1u) << "no backup beside it, nothing left over";
    }
    // A backup name that is another name of the same file is no backup either.
    TemporaryFolder folder;
    const std::string path = folder.Write("text.ter", "old");
    // Two directory entries for one file: the names differ, so comparing them as text would not
    // show that the backup is the file itself.
    std::filesystem::create_hard_link(path, folder / "text.BU");
    EXPECT_TRUE(TerSaveFile(doc, SAVE_TEXT, path, Quiet()));
    EXPECT_EQ(TemporaryFolder::Read(path), "new\r\n");
}

// Any name the file system allows can be saved, the longest too: what is written beside the
// file has a short name of its own. A name with no room left for its backup's gives way.
TEST(TerSaveTest, LongestNamesAreSavedAndLeaveNothingBeside)
{
    CTerDocument doc;
    TerRead(doc, std::vector<uint8_t>{'n', 'e', 'w', '\r', '\n'}, Quiet());
    // The cases lie around the usual limit of 255 bytes for a name. 252 characters and ".BU" just
    // fit, while 255 would need 258. ".TER" is replaced, so that backup is shorter than its file;
    // ".html" has four characters after the dot, so ".BU" would be appended to a name that is
    // already full.
    const struct {
        std::string name;
        std::string backup; // empty when there is no room for one
    } cases[] = {
        {std::string(247, 'n'), std::string(247, 'n') + ".BU"},
        {std::string(251, 'n') + ".TER", std::string(251, 'n') + ".BU"},
        {std::string(252, 'n'), std::string(252, 'n') + ".BU"},
        {std::string(255, 'n'), ""},
        {std::string(250, 'n') + ".html", ""},
    };
    for (const auto& [name, backup] : cases) {
        SCOPED_TRACE(name.size());
        TemporaryFolder folder;
        const std::string path = folder.Write(name, "old");
        platform::ScopedMessageRecorder messages;
        EXPECT_TRUE(TerSaveFile(doc, SAVE_TEXT, path));
        EXPECT_EQ(messages.Count(), 0u);
        EXPECT_EQ(TemporaryFolder::Read(path), "new\r\n");
        std::vector<std::string> expected{name};
        if (!backup.empty())
            expected.push_back(backup);
        // The order of the two names depends on the case, so the expected list is sorted before it
        // is compared with the folder's.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder.Names(), expected);
        if (!backup.empty()) {
            EXPECT_EQ(TemporaryFolder::Read(folder / backup), "old");
        }
        // A new file of that length too.
        std::filesystem::remove(path);
        // With the target gone there is nothing to back up, so this takes the path of a first save
        // under the same long name.
        EXPECT_TRUE(TerSaveFile(doc, SAVE_TEXT, path, Quiet()));
        EXPECT_EQ(TemporaryFolder::Read(path), "new\r\n");
    }
}

// An extension of one to three characters is replaced. With four, as in ".html", ".BU" is
// appended, and a dot in a folder name, as in "b.d", does not count as the start of an extension.
TEST(TerSaveTest, BackupNames)
{
    EXPECT_EQ(TerBackupName("/a/b/text.ter"), "/a/b/text.BU");
    EXPECT_EQ(TerBackupName("/a/b.d/text"), "/a/b.d/text.BU");
    EXPECT_EQ(TerBackupName("/a/text.html"), "/a/text.html.BU");
    EXPECT_EQ(TerBackupName("text.t"), "text.BU");
}

TEST(TerSaveTest, AnOldVersionConvertedDumpsAlikeButForTheVersion)
{
    CTerDocument plain;
    plain.paragraphs.clear();
    // A table row of one cell stands between ordinary paragraphs: \x13 ends the cell and \x12 the
    // row.
    const char* const texts[] = {"First paragraph\x15", "Second\x15", "Cell\x13", "\x12", "end"};
    for (const char* text : texts) {
        TerParagraph para;
        para.Append(text, 0);
        plain.paragraphs.push_back(para);
    }
    TerFontEntry courier = MakeTextFont("Courier New", 200);
    courier.format.SetStyle(TER_BOLD);
    plain.fonts.push_back(courier);
    // Id 1 is the Courier font just added behind the document's default font; the indented
    // paragraph format gets id 1 in the same way.
    plain.paragraphs[1].formats.assign(plain.paragraphs[1].text.size(), 1);
    TerParaFormat indented = MakeDefaultParaFormat();
    indented.SetLeftIndent(720);
    plain.paraFormats.push_back(indented);
    plain.paragraphs[0].paraId = 1;

    TerFixture fixture = TerFixture::FromDocument(plain, 4);
    // 10 points are the 200 twips of the font above. Left at 200, the size would be taken for
    // points.
    fixture.fonts[1].format.SetTwipsSize(10); // points in version 4
    CTerDocument old;
    EXPECT_TRUE(TerRead(old, fixture.Write(), Quiet()));
    EXPECT_EQ(old.version, 4);
    std::vector<uint8_t> converted;
    EXPECT_TRUE(TerSave(old, SAVE_TER, converted));
    CTerDocument current;
    EXPECT_TRUE(TerRead(current, converted, Quiet()));
    EXPECT_EQ(current.version, 52);

    std::string before = TerDumpText(old);
    const std::string after = TerDumpText(current);
    // Makes sure that the nine characters replaced next are really "version 4"; after that the two
    // dumps must agree to the last character.
    ASSERT_EQ(before.rfind("version 4\n", 0), 0u);
    before.replace(0, 9, "version 52");
    EXPECT_EQ(before, after);
}

TEST(TerSaveTest, TextThatLooksLikeAnotherFormatReadsBackAsWritten)
{
    // One text opens like an RTF file, the other with the byte order mark of little-endian UTF-16.
    // Both are native documents, so the reader must not settle the format by the first bytes
    // alone.
    for (const char* start : {"{\\rtf1 not RTF at all", "\xFF\xFE not UTF-16"}) {
        CTerDocument doc;
        doc.paragraphs[0].Append(start, 0);
        const std::vector<uint8_t> bytes = Save(doc);
        CTerDocument read;
        EXPECT_TRUE(TerRead(read, bytes, Quiet())) << start;
        EXPECT_EQ(read.inputFormat, SAVE_TER);
        EXPECT_EQ(read.paragraphs, doc.paragraphs);
    }
}
