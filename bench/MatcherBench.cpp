// The typed-answer pattern matcher against glibc's regcomp/regexec on the answers and typed
// texts of the sample course's kind, compile and match together as a question does for each
// comparison. Goal: ours at least as fast as glibc's. Then the worst cases at the longest answer
// a learner can type (65,535 letters): patterns that backtrack at every place, and a program as
// long as a pattern may make it that fails only at its end, whose cost is its nodes times the
// answer's places.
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

std::string Repeat(const std::string& part, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

void Grade(benchmark::State& state, const std::string& pattern, const std::string& answer)
{
    for (auto _ : state) {
        CRegexMatcher matcher;
        matcher.Compile(pattern.c_str());
        benchmark::DoNotOptimize(matcher.Match(answer.c_str()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(answer.size()));
}

const std::string kLetters(65535, 'A');

void RepeatedGroupBeforeTheAnswer(benchmark::State& state)
{
    Grade(state, "(A|B)*C", Repeat("AB", 32766) + " C");
}
BENCHMARK(RepeatedGroupBeforeTheAnswer)->Unit(benchmark::kMillisecond);

void NestedRepeatsThatFail(benchmark::State& state)
{
    Grade(state, "(A|AA)*(A|AA)*(A|AA)*[B]", kLetters);
}
BENCHMARK(NestedRepeatsThatFail)->Unit(benchmark::kMillisecond);

void OptionalRepeatsThatFail(benchmark::State& state)
{
    Grade(state, "(A*)?(A*)?(A*)?(A*)?(A*)?[B]", kLetters);
}
BENCHMARK(OptionalRepeatsThatFail)->Unit(benchmark::kMillisecond);

void LongRunInARepeat(benchmark::State& state)
{
    Grade(state, "(" + std::string(30000, 'A') + "B|A)*Z|Q", kLetters);
}
BENCHMARK(LongRunInARepeat)->Unit(benchmark::kMillisecond);

// As many optional letters as a program holds: each of them meets every place of the answer
// once, the most a search can cost.
void LongestProgramThatFailsAtItsEnd(benchmark::State& state)
{
    Grade(state, Repeat("A?", 2300) + "[B]", kLetters);
}
BENCHMARK(LongestProgramThatFailsAtItsEnd)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
