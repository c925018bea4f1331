// Numbers as texts for captions and progress displays (English number words, digit grouping,
// durations, time left, counted phrases) and the reading of short time and rate texts.
#pragma once

#include <cstdint>
#include <string>

// Truncation toward zero that stays inside the int range (a NaN gives 0): floating-point
// results become integers this way throughout.
int32_t TruncateToInt32(double value);

// English words for n (0 to 10000; empty text above) into out, which must hold 64 characters.
// The tens keep their trailing blank ("Fourty " for 40).
void NumberToWords(uint32_t n, char* out);
std::string NumberToWordsText(int n);
// "1234567" gives "1,234,567"; texts of three characters or fewer come back unchanged.
std::string FormatThousands(const std::string& digits);
// "%H:%M:%S", from a whole day on "%D Days, %H:%M:%S"; "?" for -1 (and any other negative).
std::string FormatDuration(int32_t seconds);
// Seconds left at the rate so far; -1 when total or done is 0 or fewer than 3 seconds passed.
int32_t EstimateTimeLeft(int32_t total, int32_t done, int32_t elapsedSeconds);
// The share of total that done is, 0 to 100: 0 for a total of 0 or less, and 100 for a count
// past its total (a server may misstate a size).
int32_t PercentDone(int32_t done, int32_t total);
// Milliseconds of "[[h:]m:]s[.cc]" (the digits after the point are hundredths); -1 for a bad text.
int32_t ParseTimeText(const char* text);
// The period in microseconds (rounded) of a rate per second given as text; 0 below 0.0001.
int32_t TextToMicroPeriod(const char* text);
// "%.3f" of the rate per second of a period in microseconds ("0.000" for 0) into out, which must
// hold 16 characters; returns out.
char* MicroPeriodToText(char* out, uint32_t period);
// "lead n noun[s] tail", the "s" for two or more.
std::string FormatCountPhrase(const std::string& lead, int32_t n, const std::string& noun,
                              const std::string& tail);
