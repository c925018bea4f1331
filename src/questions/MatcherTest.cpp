/*
 * Pins down how typed answers are compared: by a regular expression, by a wildcard pattern, or by
 * the comparison chosen from the question's settings. Most tests run tables of a pattern and a
 * subject with the expected result, and the long subjects check that right and wrong answers are
 * still told apart at tens of thousands of characters. A matcher keeps the pattern from Compile
 * and the result of its latest Match, so the match length and the replacement text are asked for
 * after the match.
 */
#include <gtest/gtest.h>

#include <string>

#include "questions/RegexMatcher.h"
#include "questions/TypedAnswer.h"
#include "questions/WildcardMatcher.h"

namespace {

// A pattern that does not compile answers -2, which keeps it apart from -1, the answer of a search
// that found nothing. In that case the length is left untouched.
int Find(const char* pattern, const char* subject, int* length = nullptr)
{
    CRegexMatcher matcher;
    if (!matcher.Compile(pattern))
        return -2;
    const int at = matcher.Match(subject);
    if (length)
        *length = matcher.GetMatchLength();
    return at;
}

TEST(RegexMatcher, SearchesLeftmostFirstAlternativeGreedy)
{
    // The offset counts from 0, and -1 means no match. ".*WORD" on "A WORD HERE" takes the two
    // characters before WORD and the four of it, so the length is 6. "x*", the empty pattern and
    // "A|" match nothing at offset 0, while "$" matches nothing at the end, offset 3. "(A|AB)C"
    // tries A first, meets B instead of C and goes back to AB. In a list, a leading ] and a
    // trailing - stand for themselves, and a negated list still needs a character, so it fails on
    // an empty subject.
    struct Case {
        const char* pattern;
        const char* subject;
        int offset;
        int length;
    } cases[] = {
        {"PARIS", "I LIVE IN PARIS", 10, 5},
        {"^PARIS$", "PARIS", 0, 5},
        {"^PARIS$", "PARIS IS NICE", -1, 0},
        {"PAR", "PARIS", 0, 3},
        {"paris", "PARIS", 0, 5}, // literal letters match either case
        {".*WORD", "A WORD HERE", 0, 6},
        {".*WORD", "NOTHING", -1, 0},
        {"x*", "ABC", 0, 0},
        {"", "ABC", 0, 0},
        {"$", "ABC", 3, 0},
        {"A.*B", "AXBYB", 0, 5},
        {"[]A]", "X]", 1, 1},
        {"[A-]", "X-", 1, 1},
        {"[^A]", "A", -1, 0},
        {"[^A]", "", -1, 0},
        {"\\.", "AB.C", 2, 1},
        {"\\.", "ABC", -1, 0},
        {"\\A", "XA", 1, 1},
        {"A|", "ZZZ", 0, 0},
        {"(A|AB)C", "ABC", 0, 3},
        {"AB?C", "AC", 0, 2},
        {"AB+C", "ABBBC", 0, 5},
        {"(AB)+", "XABAB", 1, 4},
        {"(AB)*C", "ABABC", 0, 5},
        {"[A-C]+", "XXBCA", 2, 3},
        {"", "", 0, 0},
        {"A", "", -1, 0},
        {"(((((((((A)))))))))", "A", 0, 1},
        {"[\x81-\x83]", "\x82", 0, 1},
    };
    for (const Case& c : cases) {
        int length = -1;
        EXPECT_EQ(Find(c.pattern, c.subject, &length), c.offset) << c.pattern << " / " << c.subject;
        // A row without a match states a length of 0 that is not compared here.
        if (c.offset >= 0) {
            EXPECT_EQ(length, c.length) << c.pattern << " / " << c.subject;
        }
    }
}

TEST(RegexMatcher, RejectsInvalidPatterns)
{
    // Refused are a repeat with nothing before it, a repeat of a repeat, open or stray brackets, a
    // trailing backslash, a tenth group, a range that runs backwards, and * or + on a group that
    // can match nothing. As signed bytes 'a' is 97 and \xE9 is -23, so that range runs backwards,
    // while \x81 to \x83 in the table above runs upwards from -127 to -125.
    const char* invalid[] = {"*A", "A**", "A+?", "(A", "A)", "A\\", "((((((((((A))))))))))", "(|)*", "[Z-A]",
                             "[ABC", "(^)*", "($)+", "(A*)*", "|*", "A|?", "a-\xE9"};
    for (const char* pattern : invalid) {
        // The last pattern is fine as plain text; in a list it is a range that ends below its
        // start when characters order as signed bytes.
        const std::string p = std::string(pattern) == "a-\xE9" ? "[a-\xE9]" : pattern;
        CRegexMatcher matcher;
        EXPECT_EQ(matcher.Compile(p.c_str()), nullptr) << p;
        // After a refused pattern the matcher finds nothing in whatever subject it gets.
        EXPECT_EQ(matcher.Match("ANYTHING"), -1) << p;
    }
    CRegexMatcher matcher;
    EXPECT_EQ(matcher.Compile(nullptr), nullptr);
    // Nine groups are the most that compile; the list above holds a pattern with ten.
    EXPECT_NE(matcher.Compile("(A)(B)(C)(D)(E)(F)(G)(H)(I)"), nullptr);
}

TEST(RegexMatcher, LongPatternsAreRefusedPastTheLinkRange)
{
    std::string pattern(40000, 'A');
    CRegexMatcher matcher;
    EXPECT_EQ(matcher.Compile(pattern.c_str()), nullptr);
    // The same matcher is used again, so a refused pattern must not stop it from taking the next
    // one.
    pattern.assign(1000, 'A');
    EXPECT_NE(matcher.Compile(pattern.c_str()), nullptr);
}

// Patterns that backtrack at every place of a long answer are searched to its end and graded
// right: a search that gave up on a budget answered "no match" for a right answer.
TEST(RegexMatcher, PatternsThatBacktrackAreGradedRightUpToTheLongestAnswer)
{
    auto repeat = [](const std::string& part, size_t times) {
        std::string text;
        for (size_t i = 0; i < times; ++i)
            text += part;
        return text;
    };
    // The subjects reach 65535 characters: either that many As, or 65534 and one closing
    // character.
    const std::string as(65535, 'A');
    const std::string asThen = std::string(65534, 'A');
    // In the first row the 1000 letters are followed by a space at offset 1000. No pass of the
    // group can cross it, so the match is the C alone at 1001, with length 1. The second row does
    // the same with 65532 letters and ends at 65533.
    const struct {
        std::string pattern;
        std::string subject;
        int offset;
        size_t length;
    } cases[] = {
        {"(A|B)*C", repeat("AB", 500) + " C", 1001, 1},
        {"(A|B)*C", repeat("AB", 32766) + " C", 65533, 1},
        {"(A|AA)*(A|AA)*B", asThen + "B", 0, 65535},
        {"(A|AA)*(A|AA)*(A|AA)*[B]", as, -1, 0},
        {"(.|A)*(.|A)*[X]", asThen + "X", 0, 65535},
        {"(.|A)*(.|A)*[X]", as, -1, 0},
        {"(A*)?(A*)?(A*)?(A*)?(A*)?B", asThen + "B", 0, 65535},
        {"(A*)?(A*)?(A*)?(A*)?(A*)?B", as, -1, 0},
        {"((A|A)(A|A)?)*[C]", as, -1, 0},
        {"(A|B)*(A|B)*(C|D)", as, -1, 0},
        {"^(A|B)*(A|B)*(C|D)", repeat("AB", 32767) + "D", 0, 65535},
        // Few nodes, each one long: a run or a list of thousands of characters.
        {std::string(20000, 'X') + "|Q", std::string(19999, 'X') + "Y", -1, 0},
        {"[" + std::string(20000, 'B') + "]|Q", std::string(60000, 'A') + "B", 60000, 1},
        {"[^" + std::string(20000, 'B') + "]*Z|Q", std::string(60000, 'A'), -1, 0},
        {"(" + std::string(30000, 'A') + "B|A)*Z|Q", as, -1, 0},
        {"(" + std::string(30000, 'A') + "B|A)*Z|Q", asThen + "Z", 0, 65535},
        {"(" + std::string(300, 'A') + "|A)*B", std::string(65000, 'A') + "B", 0, 65001},
    };
    for (const auto& c : cases) {
        // Patterns run to 30000 characters, so a failure is labelled with the first 24.
        SCOPED_TRACE(c.pattern.substr(0, 24));
        CRegexMatcher matcher;
        ASSERT_NE(matcher.Compile(c.pattern.c_str()), nullptr);
        EXPECT_EQ(matcher.Match(c.subject.c_str()), c.offset);
        // This runs for the failing rows too: after a search without a match the length has to be
        // 0.
        EXPECT_EQ(static_cast<size_t>(matcher.GetMatchLength()), c.length);
    }
}

// Repeats of a group are as deep for a long essay as for a short answer, and the group keeps its
// last pass.
TEST(RegexMatcher, LongEssaysMatchRepeatedGroups)
{
    std::string pairs;
    for (int i = 0; i < 30000; ++i)
        pairs += "AB";
    std::string words;
    // The text ends in a space, so the last pass of the group in "^(A|B| )*D$" holds " ", while
    // the runs of AB end in "B".
    while (words.size() < 60000)
        words += "A B BA ";
    const struct {
        const char* pattern;
        std::string subject;
        int offset;
        size_t length;
        const char* lastGroup;
    } cases[] = {
        {"(A|B)*D", pairs + "D", 0, 60001, "B"},
        {"(A|B)+D", pairs + "D", 0, 60001, "B"},
        {"X(A|B)*D", "QX" + pairs + "D", 1, 60002, "B"},
        {"^(A|B| )*D$", words + "D", 0, words.size() + 1, " "},
        {"(A|B)*D", pairs + "C", -1, 0, ""},
        {"^(A|B)*D$", pairs + "CD", -1, 0, ""},
    };
    for (const auto& c : cases) {
        CRegexMatcher matcher;
        ASSERT_NE(matcher.Compile(c.pattern), nullptr) << c.pattern;
        EXPECT_EQ(matcher.Match(c.subject.c_str()), c.offset) << c.pattern;
        if (c.offset < 0)
            continue;
        EXPECT_EQ(static_cast<size_t>(matcher.GetMatchLength()), c.length) << c.pattern;
        EXPECT_EQ(matcher.BuildReplacement("\\1"), c.lastGroup) << c.pattern;
    }
}

TEST(RegexMatcher, ReplacementUsesTheStoredMatch)
{
    CRegexMatcher matcher;
    ASSERT_NE(matcher.Compile("(B+)(C)"), nullptr);
    // Without a match there is no replacement at all, which differs from an empty one.
    EXPECT_FALSE(matcher.BuildReplacement("&").has_value());
    ASSERT_EQ(matcher.Match("ABBCD"), 1);
    EXPECT_EQ(matcher.GetMatchText(), "BBC");
    // & stands for the whole match and \1 and \2 for the groups. \3, a group the pattern lacks,
    // gives nothing. An escaped backslash or & gives the character itself, and a backslash before
    // another character stays in the text.
    EXPECT_EQ(matcher.BuildReplacement("[&|\\1|\\2|\\3|\\\\|\\&|\\]"), "[BBC|BB|C||\\|&|\\]");
}

TEST(RegexMatcher, FindNoCase)
{
    // The result points into the searched text, so it keeps that text's own case; an empty search
    // text is found at its start.
    EXPECT_STREQ(FindNoCase("Hello World", "WORLD"), "World");
    const char* text = "abc";
    EXPECT_EQ(FindNoCase(text, ""), text);
    EXPECT_EQ(FindNoCase("ab", "abc"), nullptr);
}

TEST(WildcardMatcher, Table)
{
    // A wildcard pattern has to cover the whole text, unlike a regular expression. "*AB" fails on
    // "ABXAB" even though the text ends in AB. Words after ~ may come in either order, but a
    // doubled space or a word too many fails.
    struct Case {
        const char* pattern;
        const char* subject;
        int match;
    } cases[] = {
        {"PARIS", "paris", 1},
        {"PARIS", "PARIS ", 0},
        {"PARIS", "PARI", 0},
        {"PAR*", "PARIS", 1},
        {"PAR*", "PA", 0},
        {"*AB", "XXAB", 1},
        {"*AB", "ABXAB", 0},
        {"A?C", "ABC", 1},
        {"A?C", "AC", 0},
        {"~RED~BLUE", "BLUE RED", 1},
        {"~RED~BLUE", "RED BLUE", 1},
        {"~RED~BLUE", "BLUE  RED", 0},
        {"~RED~BLUE", "RED BLUE GREEN", 0},
        // A used-up typed text matches only when nothing but empty stars is left.
        {"PARIS*FRANCE", "PARIS", 0},
        {"PARIS*", "PARIS", 1},
        {"PARIS*FRANCE", "PARIS, FRANCE", 1},
        {"*", "ANYTHING", 1},
        {"A?", "A", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcard::Match(c.pattern, c.subject), c.match) << c.pattern << " / " << c.subject;
}

TEST(WildcardMatcher, SplitsAtWildcards)
{
    CWildcardSegmentArray segments;
    wildcard::ParsePattern("AB*C?D~E", segments);
    // The pattern is cut into AB, C, D and E. A piece's kind is the wildcard before it and its
    // follower the one after it, with kEdge at the two ends of the pattern.
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_EQ(segments[0]->kind, CWildcardSegment::kEdge);
    EXPECT_EQ(segments[0]->follower, '*');
    EXPECT_EQ(segments[0]->text, "AB");
    EXPECT_EQ(segments[1]->kind, '*');
    EXPECT_EQ(segments[3]->kind, '~');
    EXPECT_EQ(segments[3]->follower, CWildcardSegment::kEdge);
    EXPECT_EQ(segments[3]->text, "E");
    EXPECT_EQ(wildcard::CheckPattern("*ABC*"), 1);
    EXPECT_EQ(wildcard::CheckPattern("A*B"), 0);
    EXPECT_EQ(wildcard::CheckPattern("~A*"), 0);
    EXPECT_EQ(wildcard::CheckPattern(" A"), 0);
}

TEST(WildcardMatcher, LongTextsStayBounded)
{
    // AAB occurs just once, at the very end, so nothing is left for AC.
    std::string text(65535, 'A');
    text += "B";
    EXPECT_EQ(wildcard::Match("*AAB*AC", text), 0);
    std::string words;
    for (int i = 0; i < 20000; ++i)
        words += "A ";
    // B is not among the words, so the match fails however the As are shared out.
    EXPECT_EQ(wildcard::Match("~A~A~A~A~A~A~A~A~A~A~A~B", words), 0);
}

TEST(TypedAnswer, ComparisonsByParsingAndKind)
{
    // In code page 1252 most accented capitals lie 32 below their small letters, as \xC9 and \xE9
    // do, but the capital of \xFF is at \x9F.
    EXPECT_EQ(UpperCase1252("paris \xE9t\xE9 \xFF"), "PARIS \xC9T\xC9 \x9F");
    EXPECT_EQ(ComparisonFor(1, true), TypedComparison::Wildcard);
    EXPECT_EQ(ComparisonFor(1, false), TypedComparison::Pattern);
    EXPECT_EQ(ComparisonFor(2, true), TypedComparison::Pattern);
    EXPECT_EQ(ComparisonFor(7, false), TypedComparison::Plain);
    // A pattern comparison is content with a part of the answer, so "PAR" accepts "PARIS"; the
    // wildcard comparison below does not. A pattern that does not compile matches nothing, not
    // even the same text.
    EXPECT_EQ(CompareTypedAnswer(TypedComparison::Pattern, "PAR", "PARIS"), 1);
    EXPECT_EQ(CompareTypedAnswer(TypedComparison::Pattern, "^PARIS$", "PARIS IS NICE"), 0);
    EXPECT_EQ(CompareTypedAnswer(TypedComparison::Wildcard, "PAR", "PARIS"), 0);
    EXPECT_EQ(CompareTypedAnswer(TypedComparison::Wildcard, "PAR", "PAR"), 1);
    EXPECT_EQ(CompareTypedAnswer(TypedComparison::Pattern, "(", "("), 0);
}

} // namespace
