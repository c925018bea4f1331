// Small conversions of texts: edits in place, escaping for script text, translation files and
// comma-separated output, hexadecimal and base-32 forms, yes/no and numbers, splitting, and a few
// operations on lists of strings. Comparisons are byte-wise and case-sensitive unless a function
// says otherwise; case changes follow the C library's single-byte rules. Texts are of any length.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

// --- Edits of one text --------------------------------------------------------------------------

// Puts src in front of dst; FALSE (dst unchanged) when src is null or empty.
BOOL PrependString(std::string& dst, const char* src);
// Appends ch to a non-empty text that does not already end with it.
void AppendCharIfMissing(std::string& text, char ch);
// Removes one trailing ch.
void StripTrailingChar(std::string& text, char ch);
// The first occurrence of pattern in text, letter case ignored; null when either is null or
// there is none.
const char* FindTextNoCase(const char* text, const char* pattern);
// Whether text ends with tail, letter case ignored (the names of a course's files and programs
// are compared so).
bool EndsWithNoCase(const std::string& text, const std::string& tail);
// Writes exactly n bytes into dst by repeating pattern (no terminator); nothing for an empty
// pattern.
void FillPattern(char* dst, const char* pattern, int n);
// Every ch replaced by text.
std::string& ReplaceCharWithText(std::string& buffer, char ch, const char* text);
// Pairs of hexadecimal digits become bytes, in place. Only 1-9 and upper-case A-F have values;
// every other character counts as 0. A lone last digit is a high half.
void HexTextToBytes(std::string& text);

// --- Escaping and quoting -------------------------------------------------------------------------

// Tab, line feed and carriage return become \t, \n and \r.
std::string EscapeControlChars(const std::string& text);
// \n, \r and \t become the characters; a backslash before any other character gives that
// character; a backslash at the very end is dropped.
std::string UnescapeControlChars(const std::string& text);
// Each double quote becomes two (comma-separated output).
std::string& DoubleQuoteChars(std::string& text);
// Each double quote, then each single quote, gets a backslash in front (script literals).
std::string& EscapeQuotesInPlace(std::string& text);
std::string EscapeQuotesForScript(const std::string& text);
// "<" and ">" become "_", then quotes are escaped as by EscapeQuotesInPlace (single first).
std::string& MakeJsSafeText(std::string& text);
// Each double quote becomes "&quot;".
std::string& QuoteToEntity(std::string& text);
std::string RemoveDoubleQuotes(const std::string& text);
// "&#" with one to three decimal digits and ";" becomes the character of that code (as a byte);
// longer, hexadecimal and named references stay.
std::string& DecodeNumericEntities(std::string& text);
std::string RemoveTrailingBackslash(const std::string& text);
std::string AddTrailingBackslash(const char* text);
// Removes every carriage return and line feed at the end.
std::string& TrimLineEnd(std::string& text);
int CountChar(const std::string& text, char ch);

// --- Encoded forms --------------------------------------------------------------------------------

// Each byte as two upper-case hexadecimal digits, "\x" before each when cStyle, a blank after each
// when spaced. Quoted: a double quote opens the text (when len > 0) and closes it, and after every
// 41 bytes the piece is closed and a new one opened on the next line ("\"\r\n\"").
std::string ToHexText(const char* data, int len, BOOL quoted, BOOL cStyle, BOOL spaced);
// A double-quoted literal: letters, digits and  !(),.<>?{} copied, a double quote escaped, every
// other byte as \x and its lower-case hexadecimal code. With wrap the literal is closed and
// reopened ("\"\n\"") after the 41st byte and then after every further 40.
std::string ToCStringLiteral(const char* data, int len, BOOL wrap);
// The value's low digits in base 32 (0-9 then the 22 letters without I, L, O and U), most
// significant first. With 1 to 7 digits exactly that many; any other count gives "0" and all
// seven (8 characters). out must hold 9 bytes; it is returned.
char* EncodeBase32(int32_t value, int digits, char* out);
std::string EncodeBase32(int32_t value, int digits);
// "0x" and four hexadecimal digits of either case give their value; any other text 0.
int HexIdToInt(const std::string& text);

// --- Yes/no and numbers ---------------------------------------------------------------------------

std::string BoolToText(bool value);
// "1", "t", "true" and "yes" in any case are true; everything else false.
bool TextToBool(const std::string& text);
std::string IntToText(int value);
// Leading blanks and a sign accepted, digits up to the first other character; 0 for none. Values
// beyond the int range stop at its ends.
int TextToInt(const std::string& text);
// The pieces between delimiters, the piece after the last one always included ("a.b." gives "a",
// "b", ""; "" gives one empty piece).
std::vector<std::string> SplitText(std::string text, char delimiter);

// --- Lists of strings -----------------------------------------------------------------------------

// Index of the first equal element; -1 when none or no list.
int FindStringInArray(const std::vector<std::string>* array, const std::string& text);
// Appends each element of src that dst does not hold yet, in src's order.
void MergeStringArrays(std::vector<std::string>* dst, const std::vector<std::string>* src);
// A new list of base's elements, from which one equal element per element of remove is taken
// out; null without a base.
std::unique_ptr<std::vector<std::string>> SubtractStringArrays(const std::vector<std::string>* base,
                                                               const std::vector<std::string>* remove);
// The list names extensions separated by ";" in any case; a file's extension is the text after
// its last point, or the whole name when it has none. The first keeps only files with a listed
// extension, the second removes them; order is kept.
void KeepFilesWithExtensions(std::vector<std::string>* files, const std::string& list);
void RemoveFilesWithExtensions(std::vector<std::string>* files, const std::string& list);
// Byte-wise sort (as strcmp), ascending or descending.
void SortStringArray(std::vector<std::string>* array, BOOL descending);
// The same operation under the name the full-text index uses.
inline void SortIntArray(std::vector<std::string>* array, BOOL descending)
{
    SortStringArray(array, descending);
}
