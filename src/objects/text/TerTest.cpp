/*
 * Drives the text control through its public calls and Win32 messages, then checks the document,
 * selection, dialog requests and written bytes that result. The fixture gives each test its own
 * window and a recorder for message boxes; clipboard and file dialog recorders live in the tests
 * that need them. Load turns a built document into native bytes and hands them to SetText, so
 * writer and reader both take part in that setup. Answers for dialogs and message boxes must be
 * queued before the call that asks.
 */
#include "objects/text/Ter.h"

#include <gtest/gtest.h>

#include "course/MemoryBuffer.h"
#include "objects/text/TerEdit.h"
#include "objects/text/TerSave.h"
#include "objects/text/TerTestSupport.h"
#include "platform/Canvas.h"
#include "platform/File.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TextClipboard.h"

using namespace corvanta::testing;

namespace {

// A file that keeps the size of every write.
class RecordingFile : public CMemFile {
public:
    UINT Write(const void* buffer, UINT count) override
    {
        writes.push_back(count);
        return CMemFile::Write(buffer, count);
    }
    std::vector<UINT> writes;
};

std::vector<uint8_t> Native(const CTerDocument& doc)
{
    std::vector<uint8_t> bytes;
    TerSave(doc, SAVE_TER, bytes);
    return bytes;
}

CTerDocument Lines(std::initializer_list<std::string_view> paragraphs)
{
    CTerDocument doc("Arial", 240);
    doc.paragraphs.clear();
    for (std::string_view text : paragraphs) {
        TerParagraph para;
        // The text goes in unchanged, so a caller writes the 0x15 paragraph mark itself; a last
        // paragraph without one stays unended.
        para.Append(text, 0);
        doc.paragraphs.push_back(para);
    }
    return doc;
}

class TerWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ter.Create(0, RECT{0, 0, 300, 200}, nullptr, 1)); }
    void Load(const CTerDocument& doc)
    {
        const std::vector<uint8_t> bytes = Native(doc);
        // A failed ASSERT returns from Load alone: the test counts as failed, but its body goes
        // on.
        ASSERT_TRUE(ter.SetText(bytes.data(), bytes.size()));
    }
    // A point in the middle of the character at a position.
    POINT PointOf(int position)
    {
        // Layout rectangles are relative to the text area, so its origin is added. The x is
        // halfway between the carets before and after the character, which works only while both
        // carets are on the same line.
        const RECT text = ter.GetTextRect();
        const RECT a = ter.GetLayout().CaretRect(position);
        const RECT b = ter.GetLayout().CaretRect(position + 1);
        return POINT{text.left + (a.left + b.left) / 2, text.top + (a.top + a.bottom) / 2};
    }

    // Declared before the window, so it is constructed first, destroyed last, and also covers
    // messages shown while the window goes away.
    platform::ScopedMessageRecorder messages;
    CTer ter;
};

} // namespace

TEST_F(TerWindow, ClearLeavesOneEmptyParagraph)
{
    Load(Lines({"One\x15", "Two\x15", "Three"}));
    ter.Clear();
    ASSERT_EQ(ter.GetDocument().paragraphs.size(), 1u);
    EXPECT_EQ(ter.GetLineLength(0), 0);
    EXPECT_EQ(ter.GetLineCount(), 1);
}

TEST_F(TerWindow, SerialisingCutsTheDocumentIntoSlices)
{
    // Plain text without a final mark is written byte for byte.
    ter.SetSaveFormat(SAVE_TEXT);
    const std::string text(16385, 'a');
    ter.SetText(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    RecordingFile file;
    TerArchive store{file, true};
    ASSERT_TRUE(ter.Serialize(store));
    // Four bytes of length come first. The 16385 bytes of text are one more than a slice holds, so
    // they go out as 16384 and 1.
    EXPECT_EQ(file.writes, (std::vector<UINT>{4, 16384, 1}));
    EXPECT_EQ(ter.GetDocumentLength(), 0); // the buffer goes once written

    CTer back;
    ASSERT_TRUE(back.Create(0, RECT{0, 0, 100, 100}, nullptr, 2));
    file.SeekToBeginning();
    TerArchive load{file, false};
    ASSERT_TRUE(back.Serialize(load));
    EXPECT_EQ(back.GetDocument().GetText(), text);

    // A length word beyond the archive is a short read and loads nothing.
    CMemFile damaged(std::vector<uint8_t>{0xFF, 0xFF, 0, 0, 'x'});
    // The four length bytes, read little-endian, ask for 65535 bytes where one follows. The text
    // check below shows that a failed load leaves the earlier document in place.
    TerArchive shortRead{damaged, false};
    EXPECT_FALSE(back.Serialize(shortRead));
    EXPECT_EQ(back.GetDocument().GetText(), text);
}

TEST_F(TerWindow, UnavailableCommandSendsNothing)
{
    Load(Lines({"Some text\x15"}));
    ter.SetReadOnly(TRUE);
    // With text selected, cut is refused because of the read-only state and not for want of a
    // selection; copy stays enabled on the same range.
    ter.Select(0, 3, TRUE);
    const std::string before = ter.GetDocument().GetText();
    // The tables dialog is authoring's, and cutting read-only text is not allowed.
    for (UINT command : std::initializer_list<UINT>{TER_CMD_INSERT_TABLE, TER_CMD_CUT, TER_CMD_BOLD, TER_CMD_REPLACE,
                                                    TER_CMD_EDIT_STYLE, 9999u}) {
        EXPECT_FALSE(ter.IsCommandEnabled(command)) << command;
        EXPECT_EQ(ter.SendCommand(command), 0) << command;
    }
    EXPECT_EQ(ter.GetDocument().GetText(), before);
    EXPECT_TRUE(ter.IsCommandEnabled(TER_CMD_COPY));
    // A window that does not exist has nothing available.
    CTer none;
    EXPECT_FALSE(none.IsCommandEnabled(TER_CMD_SELECT_ALL));
    EXPECT_FALSE(none.IsCommandChecked(TER_CMD_SHOW_GRIDLINES));
}

TEST_F(TerWindow, BackwardSelectionComesBackOrdered)
{
    Load(Lines({"Hello world\x15"}));
    const POINT from = PointOf(9);
    const POINT to = PointOf(2);
    // PointOf gives the middle of a character, and two pixels less falls in its left half. The
    // caret then goes before character 9 and not after it, so the drag runs from exactly 9 to 2.
    ter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x - 2, from.y));
    ter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x - 2, to.y));
    ter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x - 2, to.y));
    int start = -1, end = -1;
    ter.GetSelection(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 9);
    TerField field;
    ASSERT_TRUE(ter.GetField(field));
    EXPECT_EQ(field.selectionKind, 2);
    EXPECT_EQ(field.selectionBeginColumn, 2);
    EXPECT_EQ(field.selectionEndColumn, 9);
    // No selection reads as 0 and 0.
    ter.Select(-1, -1, TRUE);
    ter.GetSelection(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
}

TEST_F(TerWindow, ReadOnlyTextIsCopiedYetNotChanged)
{
    platform::ScopedTextClipboardRecorder clipboard;
    Load(Lines({"First line\x15", "second"}));
    ter.SetReadOnly(TRUE);
    ter.SendMessage(WM_CHAR, 'x');
    ter.SendMessage(WM_CHAR, 8);
    EXPECT_EQ(ter.GetDocument().GetText(), "First line\x15second");
    ter.SendMessage(WM_CHAR, 1);  // Ctrl+A
    ter.SendMessage(WM_CHAR, 3);  // Ctrl+C
    EXPECT_EQ(clipboard.Text(), "First line\nsecond");
    ter.SendMessage(WM_CHAR, 24); // Ctrl+X does nothing here
    // Still the one write from Ctrl+C: a refused cut must leave the clipboard alone too.
    EXPECT_EQ(clipboard.Writes(), 1);
    EXPECT_EQ(ter.GetDocument().GetText(), "First line\x15second");
}

TEST_F(TerWindow, TypingUndoAndRedo)
{
    platform::ScopedTextClipboardRecorder clipboard;
    Load(Lines({"abc"}));
    ter.SetCaret(0, 3, TRUE);
    for (char c : std::string("de"))
        ter.SendMessage(WM_CHAR, static_cast<WPARAM>(c));
    ter.SendMessage(WM_CHAR, 13);
    ter.SendMessage(WM_CHAR, 'f');
    // The literal is split because \x15f would be read as a single hexadecimal escape.
    EXPECT_EQ(ter.GetDocument().GetText(), "abcde\x15" "f");
    EXPECT_TRUE(ter.IsModified());
    // Control characters carry the letter's place in the alphabet: 26 is Ctrl+Z (undo), 25 Ctrl+Y
    // (redo), 24 Ctrl+X and 22 Ctrl+V.
    ter.SendMessage(WM_CHAR, 26);
    EXPECT_EQ(ter.GetDocument().GetText(), "abcde\x15");
    // Undo goes back one typed character at a time. The first removed f; these two remove the
    // paragraph mark and then e, which one redo brings back.
    ter.SendMessage(WM_CHAR, 26);
    ter.SendMessage(WM_CHAR, 26);
    EXPECT_EQ(ter.GetDocument().GetText(), "abcd");
    ter.SendMessage(WM_CHAR, 25);
    EXPECT_EQ(ter.GetDocument().GetText(), "abcde");
    // Cut and paste move text through the clipboard.
    ter.Select(1, 2, TRUE);
    ter.SendMessage(WM_CHAR, 24);
    EXPECT_EQ(clipboard.Text(), "bc");
    EXPECT_EQ(ter.GetDocument().GetText(), "ade");
    ter.SendMessage(WM_CHAR, 22);
    EXPECT_EQ(ter.GetDocument().GetText(), "abcde");
}

TEST_F(TerWindow, SearchForwardAndBackward)
{
    Load(Lines({"one two one two one\x15"}));
    std::vector<std::string> asked;
    SetTerPrompt([&](const std::string& caption, const std::string&, std::string& value) {
        asked.push_back(caption);
        value = "ONE";
        return true;
    });
    EXPECT_TRUE(ter.SendCommand(TER_CMD_SEARCH));
    int start = 0, end = 0;
    ter.GetSelection(start, end);
    EXPECT_EQ(start, 0);
    // The word begins at 0, 8 and 16. A repeat has to step past the present selection, or it would
    // find the same place again.
    ter.SendCommand(TER_CMD_SEARCH_FORWARD);
    ter.GetSelection(start, end);
    EXPECT_EQ(start, 8);
    ter.SendCommand(TER_CMD_SEARCH_FORWARD);
    ter.GetSelection(start, end);
    EXPECT_EQ(start, 16);
    ter.SendCommand(TER_CMD_SEARCH_BACKWARD);
    ter.GetSelection(start, end);
    EXPECT_EQ(start, 8);
    EXPECT_EQ(end, 11);
    EXPECT_EQ(asked.size(), 1u);
    // The prompt is not part of the window and holds a reference to the local list, so it must be
    // cleared before the test returns. The checks above are EXPECT, so a failed one does not skip
    // this line.
    SetTerPrompt(nullptr);
}

TEST_F(TerWindow, FieldRecordCarriesWhatTheKitKeeps)
{
    Load(Lines({"ab\x15", "cdef\x15", "g"}));
    TerField field;
    ASSERT_TRUE(ter.GetField(field));
    EXPECT_EQ(field.lineCount, 3);
    field.linkStyle = 0x4203;
    field.linkColor = 0x00FF00;
    field.backgroundColor = RGB(1, 2, 3);
    field.showGridlines = 0;
    ASSERT_TRUE(ter.SetField(field));
    TerField again;
    ASSERT_TRUE(ter.GetField(again));
    EXPECT_EQ(again.linkStyle, 0x4203);
    EXPECT_EQ(again.linkColor, 0x00FF00u);
    EXPECT_EQ(again.backgroundColor, RGB(1, 2, 3));
    EXPECT_EQ(again.showGridlines, 0);
    EXPECT_FALSE(ter.IsCommandChecked(TER_CMD_SHOW_GRIDLINES));
    // A record whose size word is not the record's is refused.
    TerField wrong;
    wrong.size = 100;
    EXPECT_FALSE(ter.GetField(wrong));
    ter.SetCaret(1, 2, TRUE);
    ASSERT_TRUE(ter.GetField(field));
    EXPECT_EQ(field.caretLine, 1);
    EXPECT_EQ(field.caretColumn, 2);
    EXPECT_EQ(field.caretLineLength, 4);
}

TEST_F(TerWindow, SaveAsFilterChoosesTheFormatAndAnEmptyNameAsksForOne)
{
    TemporaryFolder folder;
    platform::ScopedFileDialogRecorder dialogs;
    Load(Lines({"First line\x15", "Second"}));
    // Without a name the kit asks; cancelled, nothing is written.
    EXPECT_FALSE(ter.SaveFile(""));
    // With no answer queued the recorder acts as a cancelled dialog, yet the request is still kept
    // for inspection.
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_TRUE(dialogs.Requests()[0].save);
    EXPECT_EQ(dialogs.Requests()[0].filter,
              "SSE Format(*.SSE)|*.SSE|Text Format(*.TXT)|*.TXT|Text with Line Breaks|*.TXT|Rich Text "
              "Format(*.RTF)|*.RTF|Unicode Text Format(*.TXT)|*.TXT|HTML Format(*.HTM)|*.HTM|");

    const struct {
        int filter;
        int format;
        const char* starts; // the file's first bytes
    } cases[] = {
        {1, SAVE_TER, "First line\x15\r\nSecond\r\n~`!@#$%^&*()-+|=-TeCfMt"},
        {2, SAVE_TEXT, "First line\r\nSecond"},
        {3, SAVE_TEXT_LINES, "First line\r\nSecond"},
        {4, SAVE_RTF, "{\\rtf1"},
        {5, SAVE_UTF16, "\xFF\xFE" "F\0i\0r\0"},
        {6, SAVE_HTML, "<"},
    };
    for (const auto& c : cases) {
        const std::string path = folder / ("doc" + std::to_string(c.filter));
        dialogs.QueueAnswer(path, c.filter);
        ASSERT_TRUE(ter.SaveFile("")) << c.filter;
        EXPECT_EQ(ter.GetSaveFormat(), c.format);
        EXPECT_EQ(ter.GetTitle(), path);
        const std::string bytes = TemporaryFolder::Read(path);
        // The length call stops at the first zero byte. For UTF-16 that is after FF, FE and F, so
        // 3; adding 3 gives 6 bytes, which take in F and i as whole two-byte characters.
        const std::string starts(c.starts, std::char_traits<char>::length(c.starts) + (c.format == SAVE_UTF16 ? 3 : 0));
        EXPECT_EQ(bytes.substr(0, starts.size()), starts) << c.filter;
    }
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(TerWindow, OpenStartsAtTheInputFormatAndAsksBeforeAModifiedDocumentGoes)
{
    TemporaryFolder folder;
    platform::ScopedFileDialogRecorder dialogs;
    const std::string other = folder.Write("other.txt", "Other text");
    const std::string own = folder / "own.ter";
    Load(Lines({"Own text"}));
    ASSERT_TRUE(ter.SaveFile(own));

    // The dialog starts at the filter of the input format: native 1, RTF 3, UTF-16 4, else 2.
    const struct {
        const char* bytes;
        size_t length;
        int filter;
    } formats[] = {{"plain", 5, 2}, {"{\\rtf1 x}", 9, 3}, {"\xFF\xFEx\0", 4, 4}};
    for (const auto& f : formats) {
        ter.SetText(reinterpret_cast<const uint8_t*>(f.bytes), f.length);
        // No answer is queued, so Open fails as it does on Cancel, while the request still shows
        // the filter the dialog started at.
        EXPECT_FALSE(ter.Open());
        EXPECT_EQ(dialogs.Requests().back().filterIndex, f.filter) << f.bytes;
    }
    ASSERT_TRUE(ter.ReadFile(own));
    EXPECT_FALSE(ter.ReadFile(""));
    EXPECT_EQ(dialogs.Requests().back().filterIndex, 1);
    EXPECT_EQ(dialogs.Requests().back().filter,
              "SSE Format(*.SSE)|*.SSE|Text Format(*.TXT)|*.TXT|Rich Text Format(*.RTF)|*.RTF|Unicode Text "
              "File(*.TXT)|*.TXT|");

    // The window's own file is not read again.
    ter.SetModified(TRUE);
    // The document is marked as modified, yet picking the file it came from ends Open before the
    // question about changes, so no message is counted.
    dialogs.QueueAnswer(own);
    EXPECT_FALSE(ter.Open());
    EXPECT_EQ(messages.Count(), 0u);

    // A modified document: Cancel keeps it, No lets it go.
    messages.QueueAnswer(IDCANCEL);
    dialogs.QueueAnswer(other);
    // The file is picked before the question is put, so both answers are queued. Cancel leaves the
    // document modified, which is why the next Open asks again.
    EXPECT_FALSE(ter.Open());
    EXPECT_EQ(ter.GetTitle(), own);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Requests()[0].id, kTerSaveChangesMessage);
    messages.QueueAnswer(IDNO);
    dialogs.QueueAnswer(other);
    EXPECT_TRUE(ter.Open());
    EXPECT_EQ(ter.GetTitle(), other);
    EXPECT_EQ(ter.GetDocument().GetText(), "Other text");
    EXPECT_EQ(TemporaryFolder::Read(own).substr(0, 8), "Own text") << "not saved";

    // Yes saves it first, where it came from.
    ter.SetText(reinterpret_cast<const uint8_t*>("Changed"), 7);
    ter.SetSaveFormat(SAVE_TEXT);
    ter.SetModified(TRUE);
    messages.QueueAnswer(IDYES);
    dialogs.QueueAnswer(own);
    EXPECT_TRUE(ter.Open());
    // The changes went to the file the document was opened from, before the newly picked one was
    // read in.
    EXPECT_EQ(TemporaryFolder::Read(other), "Changed");
    EXPECT_EQ(ter.GetTitle(), own);
}
