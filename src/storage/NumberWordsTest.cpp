/*
 * Checks the number texts against tables of inputs and expected results, then the counters, random
 * numbers, shuffles, index pool and array removal of the Counters header. Each table has a case
 * struct, an empty fixture that carries the case type, one TEST_P body and an instantiation
 * listing the values, so a new case needs just one more entry. The index pool is compared step by
 * step with a plain vector that serves as its model, and its cost is checked by counting steps
 * instead of measuring time.
 */
#include "storage/NumberWords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <tuple>
#include <vector>

#include "storage/Counters.h"

namespace {

struct WordsCase {
    uint32_t n;
    const char* words;
    // GoogleTest prints a parameter through this operator, so a failure names the number instead
    // of dumping the struct's bytes.
    friend std::ostream& operator<<(std::ostream& out, const WordsCase& c) { return out << c.n; }
};

class NumberWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(NumberWords, SpellsEnglishWords)
{
    // Starts with other text so that the cases expecting an empty result fail if nothing is
    // written. 64 is the size NumberToWords requires.
    char out[64] = "garbage";
    NumberToWords(GetParam().n, out);
    EXPECT_STREQ(out, GetParam().words);
    // For 4000000000 the cast gives a negative int, which NumberToWordsText turns back into the
    // same unsigned value, so both functions must agree there too.
    EXPECT_EQ(NumberToWordsText(static_cast<int>(GetParam().n)), GetParam().words);
}

// 10000 is the last number spelled out and 10001 the first that gives empty text. The blanks after
// "Fourty" and "Thousand" are part of the expected result.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberWords,
    ::testing::Values(WordsCase{0, "Zero"}, WordsCase{13, "Thirteen"}, WordsCase{18, "Eighteen"},
                      WordsCase{21, "Twenty One"}, WordsCase{40, "Fourty "},
                      WordsCase{105, "One Hundred Five"},
                      WordsCase{1999, "One Thousand Nine Hundred Ninety Nine"},
                      WordsCase{7777, "Seven Thousand Seven Hundred Seventy Seven"},
                      WordsCase{10000, "Ten Thousand "}, WordsCase{10001, ""},
                      WordsCase{4000000000u, ""}));

// Holds std::string rather than pointers because the longest case is built at run time.
struct TextCase {
    std::string input;
    std::string expected;
    friend std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << c.input; }
};

class Thousands : public ::testing::TestWithParam<TextCase> {};

TEST_P(Thousands, GroupsDigitsByThree)
{
    EXPECT_EQ(FormatThousands(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Numbers, Thousands,
                         ::testing::Values(TextCase{"1234567", "1,234,567"}, TextCase{"123456", "123,456"},
                                           TextCase{"999", "999"}, TextCase{"1000", "1,000"},
                                           TextCase{"", ""},
                                           TextCase{std::string(200, '1'), [] {
                                                        // 200 digits are 2 + 66 * 3, hence two leading
                                                        // digits and 66 groups, each with its comma.
                                                        std::string s = "11";
                                                        for (int i = 0; i < 66; ++i)
                                                            s += ",111";
                                                        return s;
                                                    }()}));

struct DurationCase {
    int32_t seconds;
    const char* text;
    friend std::ostream& operator<<(std::ostream& out, const DurationCase& c) { return out << c.seconds; }
};

class Durations : public ::testing::TestWithParam<DurationCase> {};

TEST_P(Durations, FormatsAsTimeSpan)
{
    EXPECT_EQ(FormatDuration(GetParam().seconds), GetParam().text);
}

// 86399 is the last second without a day part and 86400 the first with one. 90061 is 86400 + 3600
// + 60 + 1, which puts a one in every field, so a mixed-up divisor would show.
INSTANTIATE_TEST_SUITE_P(Seconds, Durations,
                         ::testing::Values(DurationCase{59, "00:00:59"}, DurationCase{86399, "23:59:59"},
                                           DurationCase{86400, "1 Days, 00:00:00"},
                                           DurationCase{90061, "1 Days, 01:01:01"},
                                           DurationCase{-1, "?"}, DurationCase{0, "00:00:00"}));

struct TimeCase {
    const char* text;
    int32_t milliseconds;
    friend std::ostream& operator<<(std::ostream& out, const TimeCase& c) { return out << c.text; }
};

class TimeTexts : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeTexts, ParsesHoursMinutesSecondsHundredths)
{
    EXPECT_EQ(ParseTimeText(GetParam().text), GetParam().milliseconds);
}

// "1:02:03.5" is 3723 seconds plus 5 hundredths, so 3723050. "0.125" loses its third decimal and
// gives 120. The twelve nines pass the character check and fail on range, while the long tail
// fails on the blank, which lies within the first 12 characters.
INSTANTIATE_TEST_SUITE_P(Texts, TimeTexts,
                         ::testing::Values(TimeCase{"1:02:03.5", 3723050}, TimeCase{"12a", -1},
                                           TimeCase{"1.2.3", -1}, TimeCase{"", -1}, TimeCase{"45", 45000},
                                           TimeCase{"2:05", 125000}, TimeCase{"0.125", 120},
                                           TimeCase{"1:00:00:00", 3600000},
                                           TimeCase{"999999999999", -1},
                                           TimeCase{"1.5 and then a long tail", -1}));

TEST(NumberTexts, TimeLeftAndRates)
{
    // A quarter done in 10 seconds means 40 in total, so 30 are left. The next line has the same
    // progress but stays under the three-second minimum.
    EXPECT_EQ(EstimateTimeLeft(1000, 250, 10), 30);
    EXPECT_EQ(EstimateTimeLeft(1000, 250, 2), -1);
    EXPECT_EQ(EstimateTimeLeft(0, 250, 10), -1);
    EXPECT_EQ(EstimateTimeLeft(1000, 0, 10), -1);

    // The transfer dialogs' bars: a count past a misstated total shows a full bar.
    for (const auto& [done, total, percent] : std::vector<std::tuple<int32_t, int32_t, int32_t>>{
             {250, 1000, 25}, {0, 0, 0}, {5, -3, 0}, {1000, 1000, 100}, {2000, 1000, 100},
             {INT32_MAX, 1, 100}, {-5, 100, 0}, {INT32_MAX - 1, INT32_MAX, 99}})
        EXPECT_EQ(PercentDone(done, total), percent) << done << " of " << total;

    EXPECT_EQ(TextToMicroPeriod("25"), 40000);
    // 1000000 / 3 + 0.5 is 333333.83, which truncates to 333333. The two cases after it give 0 for
    // different reasons: a rate below the limit, and a text without a number.
    EXPECT_EQ(TextToMicroPeriod("3"), 333333);
    EXPECT_EQ(TextToMicroPeriod("0.00001"), 0);
    EXPECT_EQ(TextToMicroPeriod("abc"), 0);
    char out[16];
    EXPECT_STREQ(MicroPeriodToText(out, 40000), "25.000");
    EXPECT_STREQ(MicroPeriodToText(out, 0), "0.000");
    // A period of 1 gives the largest rate possible; its 11 characters and the terminator fit the
    // 16 required.
    EXPECT_STREQ(MicroPeriodToText(out, 1), "1000000.000");
}

TEST(NumberTexts, CountPhrasePluralFromTwo)
{
    EXPECT_EQ(FormatCountPhrase("Delete", 1, "object", "?"), "Delete 1 object ?");
    EXPECT_EQ(FormatCountPhrase("Delete", 3, "object", "?"), "Delete 3 objects ?");
    // Zero takes the singular, since the "s" starts at two.
    EXPECT_EQ(FormatCountPhrase("Delete", 0, "object", "?"), "Delete 0 object ?");
}

TEST(Counters, ControlIdsRestartAtSixThousand)
{
    // Resetting first makes the expected numbers independent of any ids handed out before this
    // test.
    ResetControlIds();
    EXPECT_EQ(NextControlId(), 6000);
    EXPECT_EQ(NextControlId(), 6001);
    EXPECT_EQ(NextControlId(), 6002);
}

TEST(Counters, RandomNumbersStayInRange)
{
    SeedRandom();
    for (int i = 0; i < 1000; ++i) {
        // An argument of -1 asks for the full range, 0 to 32767 inclusive, whereas a positive
        // argument is an exclusive upper bound.
        int32_t raw = RandomNumber(-1);
        EXPECT_GE(raw, 0);
        EXPECT_LE(raw, 32767);
        int32_t bounded = RandomNumber(7);
        EXPECT_GE(bounded, 0);
        EXPECT_LT(bounded, 7);
    }
    // Bounds of 0 and 1 both leave 0 as the sole result, so no random draw can make these two
    // checks flicker.
    EXPECT_EQ(RandomNumber(0), 0);
    EXPECT_EQ(RandomNumber(1), 0);
}

TEST(Counters, ShuffleHoldsEveryIndexOnce)
{
    // The argument is the highest index, not the count: 9 gives ten entries, 0 gives one and -1
    // none.
    std::vector<int32_t> order = ShuffledIndexes(9);
    // ASSERT rather than EXPECT, because the loop below reads ten entries and must not run on a
    // shorter vector.
    ASSERT_EQ(order.size(), 10u);
    // Ten entries that sort to exactly 0 to 9 can hold no duplicate and no gap.
    std::vector<int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
    EXPECT_EQ(ShuffledIndexes(0), (std::vector<int32_t>{0}));
    EXPECT_TRUE(ShuffledIndexes(-1).empty());
}

TEST(Counters, PoolTakesWhatAListClosingUpOverEachTakenNumberWouldGive)
{
    // The draws of a shuffle: the n-th of the numbers left, as a list of them would give.
    std::minstd_rand draws(7);
    // The fixed seed repeats the same draws on each run. The counts include powers of two and
    // 1025, one past 1024, where a structure built on halving tends to go wrong.
    for (const int32_t count : {1, 2, 3, 8, 1000, 1025}) {
        std::vector<int32_t> list(static_cast<size_t>(count));
        std::iota(list.begin(), list.end(), 0);
        IndexPool pool(count);
        while (!list.empty()) {
            // The loop condition keeps the list non-empty, so the modulo never divides by zero and
            // n is always a valid position.
            const auto n = static_cast<int32_t>(draws() % list.size());
            EXPECT_EQ(pool.TakeNth(n), list[static_cast<size_t>(n)]) << count;
            // Erasing moves later numbers down one place: after taking position 1 of 0, 1, 2,
            // position 1 holds 2. The pool must give the same answer on its next draw.
            list.erase(list.begin() + n);
            EXPECT_EQ(pool.GetRemaining(), static_cast<int32_t>(list.size()));
        }
        EXPECT_EQ(pool.TakeNth(0), -1);
    }
    IndexPool pool(3);
    // Positions run from 0 to 2 here, so 3 and -1 are refused. The valid draw after them shows
    // that a refused one takes nothing out.
    EXPECT_EQ(pool.TakeNth(3), -1);
    EXPECT_EQ(pool.TakeNth(-1), -1);
    EXPECT_EQ(pool.TakeNth(2), 2);
    EXPECT_EQ(IndexPool(0).GetRemaining(), 0);
}

TEST(Counters, ShufflingAHundredThousandQuestionsTakesLogarithmicSteps)
{
    // A random test over one book of 100 pages of 1,000 questions each.
    constexpr int32_t kCount = 100000;
    IndexPool pool(kCount);
    // k + 1 is the count of numbers still in the pool, so each draw stays within the positions
    // left, and kCount rounds empty it.
    for (int32_t k = kCount - 1; k >= 0; --k)
        pool.TakeNth(RandomNumber(k + 1));
    // Two walks of at most 17 nodes for each number (2^17 > 100,000).
    EXPECT_LE(pool.GetStepsTaken(), static_cast<uint64_t>(kCount) * 2 * 17);
    EXPECT_EQ(pool.GetRemaining(), 0);
    EXPECT_EQ(ShuffledIndexes(kCount - 1).size(), static_cast<size_t>(kCount));
}

TEST(Counters, RemoveIntShiftsAndMarksTheEnd)
{
    int32_t values[] = {4, 7, 9};
    // The second argument is the value to remove and the third the number of entries. The later
    // entries move down and -1 fills the freed last place.
    RemoveIntFromArray(values, 7, 3);
    EXPECT_EQ(std::vector<int32_t>(values, values + 3), (std::vector<int32_t>{4, 9, -1}));
    // 5 is not in the array, so nothing may change, including the -1 left by the first removal.
    RemoveIntFromArray(values, 5, 3);
    EXPECT_EQ(std::vector<int32_t>(values, values + 3), (std::vector<int32_t>{4, 9, -1}));
    int32_t more[] = {1, 2, 3, 4};
    // With a count of 2 the -1 lands at index 1, and the entries beyond the count stay as they
    // were.
    RemoveIntFromArray(more, 1, 2);
    EXPECT_EQ(std::vector<int32_t>(more, more + 4), (std::vector<int32_t>{2, -1, 3, 4}));
    EXPECT_EQ(RemoveIntFromArray(nullptr, 1, 3), nullptr);
}

} // namespace
