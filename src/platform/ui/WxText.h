// Texts where they meet the toolkit. The program keeps its texts as bytes: course texts and the
// program's own messages as the course formats store them (Windows-1252), UTF-8 where a library
// or a file hands UTF-8, disk names as the disk holds them (WxDiskNames.h). The toolkit's own
// conversion from bytes guesses (UTF-8 or the locale) and drops what does not fit, so every text
// crosses here, by a function that names its encoding.
#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

namespace platform {

// A text as a course or the program stores it (Windows-1252).
wxString WxFromCourseText(std::string_view text);
// The Windows-1252 bytes of a text the toolkit gives; a letter Windows-1252 cannot hold
// becomes "?" (fields that must keep every letter refuse such letters before this).
std::string CourseTextFromWx(const wxString& text);
// The same for a field that must keep every letter (a password, a user name): false
// when a letter has no Windows-1252 byte.
bool CourseTextFromWxExactly(const wxString& text, std::string& bytes);

// A text that is UTF-8 (a library's answer, a UTF-8 file, a literal of the program's own).
wxString WxFromUtf8(std::string_view text);
std::string Utf8FromWx(const wxString& text);

} // namespace platform
