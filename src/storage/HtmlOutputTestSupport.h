// Test support: course texts read back out of exported pages as a browser reads them, from the
// string literals of a script and from the font-family of a style.
#pragma once

#include <cctype>
#include <string>
#include <vector>

namespace corvanta::testing {

// The value of each script string literal in single quotes that follows marker and any of the
// characters between, decoded as a script decodes it; a line end inside one gives a value that
// says so.
inline std::vector<std::string> ScriptStringValues(const std::string& script, const std::string& marker,
                                                   const std::string& between)
{
    std::vector<std::string> values;
    for (size_t at = script.find(marker); at != std::string::npos; at = script.find(marker, at + 1)) {
        size_t i = script.find_first_not_of(between, at + marker.size());
        if (i == std::string::npos || script[i] != '\'')
            continue;
        std::string value;
        for (++i; i < script.size() && script[i] != '\''; ++i) {
            char c = script[i];
            if (c == '\r' || c == '\n')
                return {"(a line end inside a string)"};
            if (c == '\\' && i + 1 < script.size()) {
                c = script[++i];
                if (c == 'r')
                    c = '\r';
                else if (c == 'n')
                    c = '\n';
                else if (c == 'x' && i + 2 < script.size()) {
                    c = static_cast<char>(std::stoi(script.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                }
            }
            value += c;
        }
        values.push_back(value);
    }
    return values;
}

// The font-family string of a style as a style sheet reads it, its escapes decoded (the escapes
// of ASCII characters, which are all the exporter writes); "(none)" without one.
inline std::string StyleFontFamily(const std::string& style)
{
    const std::string start = "font-family:'";
    size_t at = style.find(start);
    if (at == std::string::npos)
        return "(none)";
    std::string out;
    for (at += start.size(); at < style.size() && style[at] != '\''; ++at) {
        if (style[at] != '\\') {
            out += style[at];
            continue;
        }
        size_t end = at + 1;
        while (end < style.size() && end < at + 7 && std::isxdigit(static_cast<unsigned char>(style[end])))
            ++end;
        out += static_cast<char>(std::stoul(style.substr(at + 1, end - at - 1), nullptr, 16));
        at = end < style.size() && style[end] == ' ' ? end : end - 1;
    }
    return out;
}

} // namespace corvanta::testing
