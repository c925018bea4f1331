// The code pages of the kit's character sets. Text is held as single bytes in the code page of
// each character's font (with a lead byte for double-byte sets); these functions take it to and
// from Unicode where a form needs it (UTF-16 text, RTF's \u, HTML).
#pragma once

#include <cstdint>
#include <string>

#include "platform/GdiTypes.h"

// The Windows character sets (ANSI_CHARSET ...) are the platform's.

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
