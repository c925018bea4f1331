// The code pages of the kit's character sets. Text is held as single bytes in the code page of
// each character's font (with a lead byte for double-byte sets); these functions take it to and
// from Unicode where a form needs it (UTF-16 text, RTF's \u, HTML).
#pragma once

#include <cstdint>
#include <string>

// Windows character sets.
constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t SYMBOL_CHARSET = 2;
constexpr uint8_t SHIFTJIS_CHARSET = 128;
constexpr uint8_t HANGUL_CHARSET = 129;
constexpr uint8_t GB2312_CHARSET = 134;
constexpr uint8_t CHINESEBIG5_CHARSET = 136;
constexpr uint8_t GREEK_CHARSET = 161;
constexpr uint8_t TURKISH_CHARSET = 162;
constexpr uint8_t VIETNAMESE_CHARSET = 163;
constexpr uint8_t HEBREW_CHARSET = 177;
constexpr uint8_t ARABIC_CHARSET = 178;
constexpr uint8_t BALTIC_CHARSET = 186;
constexpr uint8_t RUSSIAN_CHARSET = 204;
constexpr uint8_t THAI_CHARSET = 222;
constexpr uint8_t EASTEUROPE_CHARSET = 238;
constexpr uint8_t OEM_CHARSET = 255;

// The code page of a character set (1252 for the default, symbol and unknown sets).
int CharSetToCodePage(uint8_t charSet);
// The character set of a Windows code page; ANSI_CHARSET for one the kit has no set for.
uint8_t CodePageToCharSet(int codePage);

// The Unicode character of a byte in a single-byte code page, or of a byte that stands alone in
// a double-byte one; a byte the page leaves undefined gives the control character of the same
// number, as Windows does.
uint32_t CodePageByteToUnicode(uint8_t byte, int codePage);
// The byte of a character in a single-byte code page; false when the page does not hold it.
bool UnicodeToCodePageByte(uint32_t character, int codePage, uint8_t& byte);
// A double-byte character (lead and trail byte) of code page 932, 936, 949 or 950; 0 when the
// pair is not a character there.
uint32_t DoubleByteToUnicode(uint8_t lead, uint8_t trail, int codePage);
bool IsDoubleByteCodePage(int codePage);

// A character outside Windows-1252 takes a byte of the first code page from 1250 to 1258 that
// holds it; false when none does.
bool FindWindowsCodePageByte(uint32_t character, int& codePage, uint8_t& byte);

// Appends a character as UTF-8.
void AppendUtf8(std::string& out, uint32_t character);
