/*
 * Turns numbers into display text and reads short time and rate texts back into integers. Both
 * word functions share one builder that peels thousands and hundreds off the number before
 * spelling the rest. Calculations that could leave the int32 range run in double or 64-bit and are
 * capped or rejected before narrowing. No state survives a call, so calls may come in any order,
 * and bad input shows up in the result, as -1, 0, "?" or empty text.
 */
#include "storage/NumberWords.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Indexed by the value itself, so the order must not change; entry 10 also serves as the thousands
// count for 10000.
const char* const kUnits[] = {"Zero",    "One",     "Two",       "Three",    "Four",
                              "Five",    "Six",     "Seven",     "Eight",    "Nine",
                              "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                              "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
// Indexed by the tens digit. The first two entries are never read, since values below 20 come from
// kUnits; the trailing blank separates a following unit.
const char* const kTens[] = {"",        "",       "Twenty ",  "Thirty ", "Fourty ",
                             "Fifty ",  "Sixty ", "Seventy ", "Eighty ", "Ninety "};

std::string Words(uint32_t n)
{
    if (n < 20)
        return kUnits[n];
    std::string words;
    // A number above 10000 matches none of the three ranges and leaves the text empty. 1999 adds
    // "One Thousand " and goes on as 999.
    if (n >= 1000 && n <= 10000) {
        words += kUnits[n / 1000];
        words += " Thousand ";
        n %= 1000;
    }
    if (n >= 100 && n <= 999) {
        words += kUnits[n / 100];
        words += " Hundred ";
        n %= 100;
    }
    if (n < 100) {
        if (n >= 20) {
            words += kTens[n / 10];
            if (n % 10)
                words += kUnits[n % 10];
        } else if (n >= 1) {
            // A remainder of 0 adds nothing, so 10000 stays "Ten Thousand " with its blank.
            words += kUnits[n];
        }
    }
    return words;
}

long LeadingNumber(const std::string& text)
{
    // strtol gives 0 when no digits lead the text, so an empty piece, as before the colon in
    // ":05", counts as 0.
    long value = std::strtol(text.c_str(), nullptr, 10);
    return value < 0 ? 0 : value;
}

} // namespace

int32_t TruncateToInt32(double value)
{
    // Only a NaN differs from itself. It would pass both range checks below and reach a cast that
    // is undefined for it.
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void NumberToWords(uint32_t n, char* out)
{
    if (!out)
        return;
    std::string words = Words(n);
    std::snprintf(out, 64, "%s", words.c_str());
}

std::string NumberToWordsText(int n)
{
    // A negative n wraps to a value far above 10000 and so gives empty text.
    return Words(static_cast<uint32_t>(n));
}

std::string FormatThousands(const std::string& digits)
{
    if (digits.size() <= 3)
        return digits;
    std::string grouped;
    // Length of the short first group: seven digits give 1, so commas go before indexes 1 and 4.
    // With 0, the test on i keeps a comma off the front.
    const size_t lead = digits.size() % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && i >= lead && (i - lead) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string FormatDuration(int32_t seconds)
{
    if (seconds < 0)
        return "?";
    const int32_t days = seconds / 86400;
    const int32_t hours = seconds / 3600 % 24;
    const int32_t minutes = seconds / 60 % 60;
    char text[48];
    if (days > 0)
        std::snprintf(text, sizeof text, "%d Days, %02d:%02d:%02d", days, hours, minutes, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds % 60);
    return text;
}

int32_t EstimateTimeLeft(int32_t total, int32_t done, int32_t elapsedSeconds)
{
    // Also keeps the divisions below away from zero.
    if (total == 0 || done == 0 || elapsedSeconds < 3)
        return -1;
    const double fraction = static_cast<double>(done) / total;
    return TruncateToInt32(elapsedSeconds / fraction - elapsedSeconds);
}

int32_t PercentDone(int32_t done, int32_t total)
{
    if (total <= 0)
        return 0;
    // The product needs 64 bits: done * 100 passes the int32 range from about 21.5 million on.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{done} * 100 / total, 0, 100));
}

int32_t ParseTimeText(const char* text)
{
    if (!text)
        return -1;
    // Only the first 12 characters count; anything after them is neither checked nor read.
    std::string copy(text, strnlen(text, 12));
    if (copy.empty())
        return -1;
    int points = 0;
    for (char c : copy) {
        if (c == '.')
            ++points;
        else if (c != ':' && (c < '0' || c > '9'))
            return -1;
    }
    if (points > 1)
        return -1;

    long hundredths = 0;
    if (size_t point = copy.find('.'); point != std::string::npos) {
        // At most two digits are taken, as a whole number: "5" means 5 hundredths, or 50 ms. The
        // fraction is then cut off so that the colon split sees whole fields only.
        hundredths = LeadingNumber(copy.substr(point + 1, 2));
        copy.resize(point);
    }
    long hours = 0, minutes = 0, seconds = 0;
    size_t colon = copy.rfind(':');
    if (colon == std::string::npos) {
        seconds = LeadingNumber(copy);
    } else {
        seconds = LeadingNumber(copy.substr(colon + 1));
        copy.resize(colon);
        // Fields are split from the right, so a lone number is seconds. With a third colon the
        // hours piece is "1:00", of which LeadingNumber reads just the 1.
        colon = copy.rfind(':');
        if (colon == std::string::npos) {
            minutes = LeadingNumber(copy);
        } else {
            minutes = LeadingNumber(copy.substr(colon + 1));
            hours = LeadingNumber(copy.substr(0, colon));
        }
    }
    const double total = (static_cast<double>(hours) * 3600 + static_cast<double>(minutes) * 60 +
                          static_cast<double>(seconds)) * 1000 + static_cast<double>(hundredths) * 10;
    // Checked while still a double, because the cast below is undefined outside the int32 range.
    if (total > std::numeric_limits<int32_t>::max())
        return -1;
    return static_cast<int32_t>(total);
}

int32_t TextToMicroPeriod(const char* text)
{
    const double rate = text ? std::atof(text) : 0.0;
    // Rates just above this limit still give periods beyond int32, which TruncateToInt32 caps at
    // the maximum.
    if (rate >= 0.0001)
        return TruncateToInt32(1000000.0 / rate + 0.5);
    return 0;
}

char* MicroPeriodToText(char* out, uint32_t period)
{
    if (!out)
        return out;
    std::snprintf(out, 16, "%.3f", period ? 1000000.0 / period : 0.0);
    return out;
}

std::string FormatCountPhrase(const std::string& lead, int32_t n, const std::string& noun,
                              const std::string& tail)
{
    return lead + " " + std::to_string(n) + " " + noun + (n >= 2 ? "s" : "") + " " + tail;
}
