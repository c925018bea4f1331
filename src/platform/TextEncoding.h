// Texts are kept as the course formats store them, in Windows-1252. These two functions are the
// one place where they are converted, where text meets the window toolkit or a UTF-8 output.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Every byte maps to one character; the five bytes that Windows-1252 leaves undefined map to
// the control characters of the same number, as Windows does.
std::string Cp1252ToUtf8(std::string_view text);

// Characters that Windows-1252 cannot hold become "?"; malformed UTF-8 bytes are taken as
// Windows-1252 bytes, so no input is lost or rejected.
std::string Utf8ToCp1252(std::string_view text);

// The same conversion for a text whose every letter must be kept (a password, a user name):
// false when a character has no place in Windows-1252, where Utf8ToCp1252 would give "?".
bool Utf8ToCp1252Exactly(std::string_view text, std::string& out);

// A name as the disk holds it, for showing: the disk's names are bytes, UTF-8 on this system,
// so every well-formed UTF-8 sequence stays as it is and every other byte is taken as a
// Windows-1252 character (a Latin-1 name written by another system shows its letters). Only
// the shown text: the bytes stay the name wherever the file is opened.
std::string DiskNameToUtf8(std::string_view name);

// Windows-1252 text with its control characters written out ("\n", "\r", "\t", "\x1B"), the
// five undefined bytes that stand for control characters too, so that text from a course can
// neither break a line of a message nor steer a terminal. With keepLineBreaks, line feeds and
// tabs stay as they are: the program's own messages are laid out with them.
std::string EscapeControlCharacters(std::string_view text, bool keepLineBreaks = false);

} // namespace platform
