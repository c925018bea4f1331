/*
 * Checks the exact text that CTextLine writes and leaves in m_strLine, then its path, folder and
 * file search helpers. The output tests fill a line, write it to a memory file and compare the
 * result, so one changed blank or line end fails them. A line object carries its options, pairs
 * and joining state from text to text, so the table tests build a fresh one for each case. The
 * line end also hangs on a global setting, which tests that compare line ends fix through a scope
 * guard.
 */
#include "storage/TextLine.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/File.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "storage/ProgramSettings.h"

namespace {

// An output file in memory; its text is what was written.
class CapturedFile : public CMemFile {
public:
    // Bytes() is called twice, so it has to return a reference to one buffer: iterators taken from
    // two copies would not form a range.
    std::string Text() const { return std::string(Bytes().begin(), Bytes().end()); }
};

// The global setting is unbound in tests: assigning it writes nothing.
class LineEndSetting {
public:
    explicit LineEndSetting(int strip) : m_saved(g_DebugStripJSWhiteSpace) { g_DebugStripJSWhiteSpace = strip; }
    // Restoring in the destructor keeps one test's line end from leaking into the next test of the
    // same process.
    ~LineEndSetting() { g_DebugStripJSWhiteSpace = m_saved; }

private:
    int m_saved;
};

// All texts pass through the caller's one line object, so a line held open for joining is
// continued by the next text.
std::string WriteLines(CTextLine& line, std::initializer_list<const char*> texts)
{
    CapturedFile out;
    for (const char* text : texts)
        line.SetText(text).WriteLine(&out);
    return out.Text();
}

} // namespace

// No line end follows "+" or ";", so the next text joins on. "w=1" does get one: a name joined
// directly to it would read as part of the same token.
TEST(TextLineTest, CompactedScriptLinesJoinUntilAStatementEnds)
{
    LineEndSetting strip(1);
    CTextLine line;
    line.SetAllOptions(TRUE);
    EXPECT_EQ(WriteLines(line, {"x = y +", "z;", "w = 1"}), "x=y+z;w=1\n");
}

TEST(TextLineTest, LineEndFollowsTheCompactOutputSetting)
{
    for (int strip : {0, 1}) {
        LineEndSetting setting(strip);
        CTextLine line;
        EXPECT_EQ(WriteLines(line, {"<P>"}), strip ? "<P>\n" : "<P>\r\n");
    }
}

TEST(TextLineTest, BlankLineVanishesWithAllOptionsAndKeepsItsEndWithout)
{
    LineEndSetting strip(0);
    CTextLine compact;
    compact.SetAllOptions(TRUE);
    EXPECT_EQ(WriteLines(compact, {"     "}), "");
    CTextLine plain;
    EXPECT_EQ(WriteLines(plain, {"     "}), "     \r\n");
}

// Without the blank, else and a following x=1 would fuse into elsex=1. The word counts in either
// case, with or without a brace.
TEST(TextLineTest, ElseIsFollowedByASpaceInsteadOfALineEnd)
{
    LineEndSetting strip(1);
    for (const char* text : {"} else", "}ELSE", "else"}) {
        CTextLine line;
        line.SetAllOptions(TRUE);
        CapturedFile out;
        line.SetText(text).WriteLine(&out);
        EXPECT_EQ(out.Text().back(), ' ') << text;
        EXPECT_EQ(out.Text().find('\n'), std::string::npos) << text;
    }
}

TEST(TextLineTest, JoinedOutputLineEndsOncePastTwoHundredCharacters)
{
    LineEndSetting strip(1);
    CTextLine line;
    line.SetAllOptions(TRUE);
    CapturedFile out;
    // Each statement counts twice its 10 characters: the eleventh passes 200.
    for (int i = 0; i < 12; ++i)
        line.SetText("a=b+c+d+e;").WriteLine(&out);
    // Ten statements count 200, which is not yet past the limit; the eleventh brings 220 and the
    // line end. The count then starts again, so the twelfth stands at 20 and gets no end.
    const std::string statement = "a=b+c+d+e;";
    std::string expected;
    for (int i = 0; i < 11; ++i)
        expected += statement;
    expected += "\n" + statement;
    EXPECT_EQ(out.Text(), expected);
}

struct CompactCase {
    const char* input;
    const char* output;
};

class TextLineCompactTest : public ::testing::TestWithParam<CompactCase> {};

TEST_P(TextLineCompactTest, WhiteSpaceIsSqueezedOutsideQuotes)
{
    CTextLine line;
    line.SetCompactScript(TRUE);
    CapturedFile out;
    line.SetText(GetParam().input).Write(&out);
    EXPECT_EQ(out.Text(), GetParam().output);
    EXPECT_EQ(line.m_strLine, GetParam().output);
}

// Blanks beside = or + go, but one stays before a minus sign or a round bracket. An escaped quote
// does not close its string, and an apostrophe inside double quotes opens none. In the last case
// the script holds two backslashes, one escaping the other, so the next quote does close the
// string and the blanks around + go, while the one inside ' b' stays.
INSTANTIATE_TEST_SUITE_P(Examples, TextLineCompactTest,
                         ::testing::Values(CompactCase{"a = b + c;", "a=b+c;"},
                                           CompactCase{"if (x == 1) {", "if (x==1){"},
                                           CompactCase{"a - b", "a -b"},
                                           CompactCase{"  return ( a != b ) ;", " return (a!=b );"},
                                           CompactCase{"s = \"a  =  b\";", "s=\"a  =  b\";"},
                                           CompactCase{"t = 'x  y';", "t='x  y';"},
                                           CompactCase{"a;\r\n", "a;"},
                                           // Blanks inside a string stay, whatever quotes and
                                           // escapes the string holds.
                                           CompactCase{"s = 'It\\'s <true>';", "s='It\\'s <true>';"},
                                           CompactCase{"s = \"It's\"; t = 'a = b';", "s=\"It's\";t='a = b';"},
                                           CompactCase{"s = 'say \"hi  there\"' + x;", "s='say \"hi  there\"'+x;"},
                                           CompactCase{"s = 'a\\\\' + ' b';", "s='a\\\\'+' b';"}));

TEST(TextLineTest, CommentsAreCutOutsideQuotesOnly)
{
    struct Case {
        const char* input;
        const char* output;
    };
    // The cut starts at the two slashes, so the blank before them stays while right trimming is
    // off. A single slash is division and stays.
    const Case cases[] = {
        {"var s = 'a // b'; // note", "var s = 'a // b'; "},
        {"x = \"http://host\"; // c", "x = \"http://host\"; "},
        {"// whole line", ""},
        {"a / b / c", "a / b / c"},
        {"s = \"q\\\"//\"; //x", "s = \"q\\\"//\"; "},
        {"s = 'It\\'s // here'; // c", "s = 'It\\'s // here'; "},
        {"s = \"It's\"; // c", "s = \"It's\"; "},
    };
    for (const Case& c : cases) {
        CTextLine line;
        line.SetStripComments(TRUE);
        CapturedFile out;
        line.SetText(c.input).Write(&out);
        EXPECT_EQ(out.Text(), c.output) << c.input;
    }
}

TEST(TextLineTest, TrimmingLeavesAllBlankLineToTheRightTrim)
{
    CTextLine left;
    left.SetTrimLeft(TRUE);
    CapturedFile out;
    left.SetText("  \t ").Write(&out);
    EXPECT_EQ(out.Text(), "  \t ");
    left.SetText("  x  ").Write(&out);
    EXPECT_EQ(left.m_strLine, "x  ");

    CTextLine both;
    // SetTrimOptions switches the right trim off, so SetTrimRight has to come after it; otherwise
    // the blank and \r behind x would stay.
    both.SetTrimOptions(TRUE).SetTrimRight(TRUE);
    both.SetText(" \t x \r").Write(nullptr);
    EXPECT_EQ(both.m_strLine, "x");

    // An option counts as on only when it is exactly 1.
    CTextLine two;
    two.SetTrimLeft(2);
    two.SetText("  y").Write(nullptr);
    EXPECT_EQ(two.m_strLine, "  y");
}

TEST(TextLineTest, ReplacementPairsApplyToEveryLaterLineInOrder)
{
    LineEndSetting strip(0);
    CTextLine line;
    // The order matters: ScoreMaxTries[0] first becomes arr421[0], which the second pair turns
    // into first. Added the other way round, the pairs would leave arr421[0].
    line.AddReplacement("ScoreMaxTries", "arr421");
    line.AddReplacement("arr421[0]", "first");
    EXPECT_EQ(WriteLines(line, {"ScoreMaxTries[1]=ScoreMaxTries[2];", "x=ScoreMaxTries[0];"}),
              "arr421[1]=arr421[2];\r\nx=first;\r\n");
}

TEST(TextLineTest, ReplacementSearchesAgainFromTheStart)
{
    CTextLine line;
    // The text shrinks as aaaa, aaa, aa, a; a single pass from left to right would stop at aa.
    line.AddReplacement("aa", "a");
    line.SetText("aaaa").Write(nullptr);
    EXPECT_EQ(line.m_strLine, "a");
}

TEST(TextLineTest, ReplacementHoldingItsOwnSearchTextIsAppliedOncePerOccurrence)
{
    CTextLine line;
    // Searching from the front again would find id inside xidx without end, so the search has to
    // go on behind each inserted text.
    line.AddReplacement("id", "xidx");
    line.AddReplacement("", "never");
    line.SetText("id+id").Write(nullptr);
    EXPECT_EQ(line.m_strLine, "xidx+xidx");
}

// Course text appended verbatim goes out as it is, whatever the options and the pairs do to
// the script around it, and the script around it is still cleaned and renamed.
TEST(TextLineTest, VerbatimTextIsWrittenAsItIs)
{
    LineEndSetting strip(1);
    // The outer blanks of "  It's " survive both trims, and " = " keeps its blanks while the
    // script around it is compacted. In the last case Randomizer is half verbatim and half script,
    // so it is not replaced.
    const struct {
        const char* before;
        std::string text;
        const char* after;
        std::string written;
    } cases[] = {
        {"  s = '", "A Randomizer", "'; Randomizer(1);", "s='A Randomizer';_q(1);"},
        {"  s = '", "ScoreIt( x ", "'; // Randomizer", "s='ScoreIt( x ';"},
        {"alert(\"", "http://a  b//c", "\");", "alert(\"http://a  b//c\");"},
        {"", "  It's ", "", "  It's "},
        {"x = ", " = ", " + Randomizer;", "x= = +_q;"},
        {"", "Rand", "omizer;", "Randomizer;"},
    };
    for (const auto& c : cases) {
        CTextLine line;
        line.SetAllOptions(TRUE);
        line.AddReplacement("Randomizer", "_q");
        line.AddReplacement("ScoreIt(", "_f(");
        CapturedFile out;
        line.SetText(c.before).AppendVerbatim(c.text).Append(c.after).Write(&out);
        EXPECT_EQ(out.Text(), c.written) << c.text;
        // The next line is script again.
        CapturedFile next;
        // SetText has to drop the verbatim marks of the line before; left over, they would shield
        // parts of this one from the pair.
        line.SetText("Randomizer;").Write(&next);
        EXPECT_EQ(next.Text(), "_q;");
    }
}

TEST(TextLineTest, ReplaceFirstTouchesOnlyTheFirstOccurrence)
{
    CTextLine line;
    line.SetText("a-b-c");
    EXPECT_TRUE(line.ReplaceFirst("-", "+"));
    EXPECT_EQ(line.m_strLine, "a+b-c");
    EXPECT_FALSE(line.ReplaceFirst("z", "y"));
    EXPECT_EQ(line.m_strLine, "a+b-c");
}

TEST(TextLineTest, PathPartsOfTheLine)
{
    struct Case {
        const char* line;
        const char* extension;
        const char* title;
        const char* parent;
        const char* drive;
    };
    // With two dots the title ends at the first and the extension starts after the last. A file
    // directly under the drive has no separator before its folder, so its parent is plain C:.
    const Case cases[] = {
        {"C:\\Courses\\Safety\\intro.page.htm", "htm", "intro", "\\Safety", "C:"},
        {"C:\\intro.htm", "htm", "intro", "C:", "C:"},
        {"intro", "", "", "", ""},
        {"/srv/pages/index.html", "html", "index", "/pages", ""},
    };
    for (const Case& c : cases) {
        CTextLine line;
        line.SetText(c.line);
        EXPECT_EQ(line.GetExtension(), c.extension) << c.line;
        EXPECT_EQ(line.GetFileTitle(), c.title) << c.line;
        EXPECT_EQ(line.GetParentFolder(), c.parent) << c.line;
        EXPECT_EQ(line.GetDrive(), c.drive) << c.line;
    }
}

TEST(TextLineTest, DirectoryTreeIsMadeLevelByLevelAndAnExistingOneNeedsNoQuestion)
{
    corvanta::testing::TemporaryFolder folder;
    platform::ScopedMessageRecorder messages;
    CTextLine line;
    line.SetText(folder.Path());
    EXPECT_TRUE(line.MakeDirectoryTree(TRUE));
    EXPECT_EQ(messages.Count(), 0u);

    const std::string deep = folder.Path() + "\\html\\media\\pictures";
    line.SetText(deep);
    messages.QueueAnswer(IDNO);
    EXPECT_FALSE(line.MakeDirectoryTree(TRUE));
    EXPECT_EQ(messages.Last().text, "Confirm make this:" + deep);
    EXPECT_EQ(messages.Last().style, MB_YESNOCANCEL);
    EXPECT_FALSE(std::filesystem::exists(folder / "html"));

    // The line is not set again: the refused call has to leave m_strLine as it was.
    messages.QueueAnswer(IDYES);
    EXPECT_TRUE(line.MakeDirectoryTree(TRUE));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "html/media/pictures"));
}

TEST(TextLineTest, FileSearchWalksTheMatchesAndFilesCanBeRemoved)
{
    corvanta::testing::TemporaryFolder folder;
    folder.Write("a.htm", "x");
    folder.Write("b.HTM", "y");
    folder.Write("c.gif", "z");
    CTextLine line;
    line.SetText(folder.Path() + "\\*.htm");
    EXPECT_TRUE(line.Exists());
    EXPECT_EQ(line.StartFind(), folder / "a.htm");
    EXPECT_EQ(line.ContinueFind(), folder / "b.HTM");
    EXPECT_EQ(line.ContinueFind(), "");
    line.EndFind();
    // Once the search is closed, ContinueFind answers the line itself and not an empty text, so a
    // loop waiting for empty must finish before EndFind.
    EXPECT_EQ(line.ContinueFind(), line.m_strLine);

    line.SetText(folder.Path() + "\\C.GIF");
    EXPECT_TRUE(line.RemoveFile());
    EXPECT_FALSE(std::filesystem::exists(folder / "c.gif"));
    EXPECT_FALSE(line.RemoveFile());

    line.SetText(folder / "sub");
    EXPECT_TRUE(line.MakeDirectory());
    EXPECT_TRUE(line.RemoveDirectory());
    EXPECT_FALSE(line.Exists());
}
