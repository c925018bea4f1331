// Feeds arbitrary pattern and typed text to both answer matchers and to the typed-answer
// comparison of every answer parsing. The first byte chooses where the input splits into the
// pattern and the typed text. No input may crash, read past the texts or run without end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "questions/RegexMatcher.h"
#include "questions/TypedAnswer.h"
#include "questions/WildcardMatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t split = std::min<size_t>(data[0], size - 1);
    const std::string pattern(reinterpret_cast<const char*>(data + 1), split);
    const std::string typed(reinterpret_cast<const char*>(data + 1 + split), size - 1 - split);

    CRegexMatcher matcher;
    if (matcher.Compile(pattern.c_str())) {
        if (matcher.Match(typed.c_str()) >= 0) {
            (void)matcher.GetMatchLength();
            (void)matcher.BuildReplacement("&\\1\\9\\\\x");
        }
    }
    (void)wildcard::Match(pattern, typed);
    (void)wildcard::CheckPattern(pattern);
    for (TypedComparison how : {TypedComparison::Plain, TypedComparison::Pattern, TypedComparison::Wildcard})
        (void)CompareTypedAnswer(how, UpperCase1252(pattern), UpperCase1252(typed));
    return 0;
}
