/*
 * Converts between the program's bytes and wxString, with UTF-8 as the one form that meets wx: the
 * course functions add a Windows-1252 step before or after it.
 */
#include "platform/ui/WxText.h"

#include "platform/TextEncoding.h"

namespace platform {

wxString WxFromCourseText(std::string_view text)
{
    return WxFromUtf8(Cp1252ToUtf8(text));
}

std::string CourseTextFromWx(const wxString& text)
{
    return Utf8ToCp1252(Utf8FromWx(text));
}

bool CourseTextFromWxExactly(const wxString& text, std::string& bytes)
{
    return Utf8ToCp1252Exactly(Utf8FromWx(text), bytes);
}

wxString WxFromUtf8(std::string_view text)
{
    // wx gives an empty string when the bytes are not valid UTF-8.
    return wxString::FromUTF8(text.data(), text.size());
}

std::string Utf8FromWx(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

} // namespace platform
