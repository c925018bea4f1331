#include "objects/text/Ter.h"

#include <gtest/gtest.h>

#include "course/MemoryBuffer.h"
#include "objects/text/TerEdit.h"
#include "objects/text/TerSave.h"
#include "objects/text/TerTestSupport.h"
#include "platform/Canvas.h"
#include "platform/File.h"
#include "platform/MessageSink.h"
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
        ASSERT_TRUE(ter.SetText(bytes.data(), bytes.size()));
    }
    // A point in the middle of the character at a position.
    POINT PointOf(int position)
    {
        const RECT text = ter.GetTextRect();
        const RECT a = ter.GetLayout().CaretRect(position);
        const RECT b = ter.GetLayout().CaretRect(position + 1);
        return POINT{text.left + (a.left + b.left) / 2, text.top + (a.top + a.bottom) / 2};
    }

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
    TerArchive shortRead{damaged, false};
    EXPECT_FALSE(back.Serialize(shortRead));
    EXPECT_EQ(back.GetDocument().GetText(), text);
}

TEST_F(TerWindow, UnavailableCommandSendsNothing)
{
    Load(Lines({"Some text\x15"}));
    ter.SetReadOnly(TRUE);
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
    EXPECT_EQ(ter.GetDocument().GetText(), "abcde\x15" "f");
    EXPECT_TRUE(ter.IsModified());
    ter.SendMessage(WM_CHAR, 26);
    EXPECT_EQ(ter.GetDocument().GetText(), "abcde\x15");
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
