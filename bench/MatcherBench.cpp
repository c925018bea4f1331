// The typed-answer pattern matcher against glibc's regcomp/regexec on the answers and typed
// texts of the sample course's kind, compile and match together as a question does for each
// comparison. Goal: ours at least as fast as glibc's.
#include <benchmark/benchmark.h>
#include <regex.h>

#include <string>
#include <utility>
#include <vector>

#include "questions/RegexMatcher.h"

namespace {

const std::vector<std::pair<std::string, std::string>>& Samples()
{
    static const std::vector<std::pair<std::string, std::string>> samples = {
        {"PARIS", "I THINK IT IS PARIS"},
        {"^PARIS$", "PARIS"},
        {"^(THE )?CAPITAL (CITY )?OF FRANCE$", "THE CAPITAL OF FRANCE"},
        {"COLOU?R", "MY FAVOURITE COLOR IS BLUE"},
        {"[0-9]+ (KM|KILOMETRES?)", "ABOUT 450 KILOMETRES"},
        {".*LYON", "IT IS NOT LYON"},
        {"^A|^B|^C", "DEFINITELY NOT"},
    };
    return samples;
}

void OurMatcher(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& [answer, typed] : Samples()) {
            CRegexMatcher matcher;
            matcher.Compile(answer.c_str());
            benchmark::DoNotOptimize(matcher.Match(typed.c_str()));
        }
    }
}
BENCHMARK(OurMatcher);

void GlibcRegex(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& [answer, typed] : Samples()) {
            regex_t compiled;
            if (regcomp(&compiled, answer.c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0)
                continue;
            benchmark::DoNotOptimize(regexec(&compiled, typed.c_str(), 0, nullptr, 0));
            regfree(&compiled);
        }
    }
}
BENCHMARK(GlibcRegex);

} // namespace
