// How a typed answer is compared with the answers of an essay or fill-in question: upper-cased
// (Windows-1252 letters), then plainly, by pattern or by wildcard as the answer parsing says.
#pragma once

#include <string>

class CFillInQuestionData;

// The most characters a typed answer holds.
constexpr size_t kMaxTypedAnswerLength = 65535;

// Windows-1252 text with every lower-case letter made upper case.
std::string UpperCase1252(const std::string& text);

// Which comparison an answer parsing value means for each twin.
enum class TypedComparison { Plain, Pattern, Wildcard };
TypedComparison ComparisonFor(int answerParsing, bool essay);

// 1 when the (upper-case) answer text accepts the (upper-case) typed text.
int CompareTypedAnswer(TypedComparison how, const std::string& answer, const std::string& typed);

// The first of answers 1 to 31 that accepts the typed text, up to the first empty answer text;
// -1 when none does or the typed text is empty. The typed text is upper-cased here.
int FindTypedAnswer(const CFillInQuestionData& data, const std::string& typed, bool essay);
