/*
 * Finds which defined answer a typed text matches. FindTypedAnswer cuts and upper-cases the text
 * once, has ComparisonFor choose the comparison, then tries the answers in order through
 * CompareTypedAnswer, which changes no case itself and so needs both sides upper-cased. Nothing is
 * kept between calls.
 */
#include "questions/TypedAnswer.h"

#include "questions/QuestionData.h"
#include "questions/RegexMatcher.h"
#include "questions/WildcardMatcher.h"

std::string UpperCase1252(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        // The distance between cases varies: 0xE9 drops by 0x20 to 0xC9, 0x9A by 0x10 to 0x8A, and
        // 0xFF maps to 0x9F. 0xF7 is the division sign, so it stays.
        if (b >= 'a' && b <= 'z')
            c = static_cast<char>(b - 0x20);
        else if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
            c = static_cast<char>(b - 0x20);
        else if (b == 0x9A || b == 0x9C || b == 0x9E)
            c = static_cast<char>(b - 0x10);
        else if (b == 0xFF)
            c = static_cast<char>(0x9F);
    }
    return out;
}

TypedComparison ComparisonFor(int answerParsing, bool essay)
{
    // Stored courses were graded so: the essay takes parsing 1 as wildcards, the fill-in takes
    // both 1 and 2 as patterns.
    if (answerParsing == 1)
        return essay ? TypedComparison::Wildcard : TypedComparison::Pattern;
    if (answerParsing == 2)
        return TypedComparison::Pattern;
    return TypedComparison::Plain;
}

int CompareTypedAnswer(TypedComparison how, const std::string& answer, const std::string& typed)
{
    switch (how) {
    case TypedComparison::Plain: return answer == typed ? 1 : 0;
    case TypedComparison::Wildcard: return wildcard::Match(answer, typed);
    case TypedComparison::Pattern: {
        CRegexMatcher matcher;
        // A pattern that does not compile accepts nothing, and the search moves on to the next
        // answer.
        if (!matcher.Compile(answer.c_str()))
            return 0;
        return matcher.Match(typed.c_str()) != -1 ? 1 : 0;
    }
    }
    return 0;
}

int FindTypedAnswer(const CFillInQuestionData& data, const std::string& typedText, bool essay)
{
    if (typedText.empty())
        return -1;
    const std::string typed = UpperCase1252(typedText.substr(0, kMaxTypedAnswerLength));
    const TypedComparison how = ComparisonFor(data.answerParsing, essay);
    // Index 0 is passed over: CTypedQuestion::OnOK falls back on it when nothing matched.
    for (int i = 1; i < kMaxTypedAnswers; ++i) {
        const std::string& text = data.answers[static_cast<size_t>(i)].answerText;
        if (text.empty())
            break;
        if (CompareTypedAnswer(how, UpperCase1252(text), typed))
            return i;
    }
    return -1;
}
