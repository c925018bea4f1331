/*
 * Takes a whole HTML page apart into the five texts a web widget keeps: what stands above <HTML>,
 * the head, the body and the two body handlers. Input from a file or a byte string is first cut
 * into lines, and both ways meet in SplitWidgetHtmlLines. That function looks for tags in an
 * upper-case copy and cuts the parts from the original at the same positions. Problems are
 * reported in message boxes, and the parts found up to then are still returned.
 */
#include "objects/buttons/WidgetHtml.h"

#include "platform/MessageSink.h"
#include "storage/FileHelpers.h"

namespace {

constexpr size_t npos = std::string::npos;

void ShowPlain(const char* text)
{
    platform::MessageBoxRequest request;
    request.text = text;
    request.style = MB_OK;
    platform::GetMessageSink().Show(request);
}

// A fixed list, so the result does not depend on the locale, and bytes above 127 are no problem as
// they would be for isspace with a signed char.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& text)
{
    size_t first = 0;
    while (first < text.size() && IsSpace(text[first]))
        ++first;
    size_t last = text.size();
    // Stops at first, so a text of nothing but spaces ends with last equal to first and gives an
    // empty string.
    while (last > first && IsSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Only ASCII letters change, so every position found in the copy is the same in the page.
std::string UpperCopy(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The text between two positions; nothing when they are the wrong way round.
std::string Cut(const std::string& text, size_t from, size_t to)
{
    // With from past to, the unsigned difference would wrap to a huge length, and a start beyond
    // the end would make substr throw.
    if (from >= to || from >= text.size())
        return {};
    return text.substr(from, to - from);
}

// One text for each step at which ReadHandler can give up, in the order of the steps.
struct HandlerMessages {
    const char* noEquals;
    const char* noString;
    const char* noEnd;
};

// One handler attribute of the body tag, which spans (g, t). Its "=" must come before the
// other handler's name when that follows it, so an "=" of the other handler is never taken.
std::string ReadHandler(const std::string& text, size_t own, size_t other, size_t t, const HandlerMessages& messages)
{
    // In <BODY onLoad onUnload="b()"> the first "=" after onLoad belongs to onUnload. It lies
    // behind that name, so it is dropped and the missing "=" is reported.
    size_t equals = text.find('=', own);
    if (equals != npos && other != npos && other > own && equals > other)
        equals = npos;
    if (equals == npos || equals >= t) {
        ShowPlain(messages.noEquals);
        return {};
    }
    const size_t open = text.find('"', equals);
    if (open == npos || open >= t) {
        ShowPlain(messages.noString);
        return {};
    }
    // A quote after a backslash does not end the string: in "say(\"hi\")" the search passes both
    // inner quotes and stops at the last one. The backslashes stay in the result.
    size_t close = open + 1;
    for (;;) {
        close = text.find('"', close);
        if (close == npos || text[close - 1] != '\\')
            break;
        ++close;
    }
    if (close == npos || close >= t) {
        ShowPlain(messages.noEnd);
        return {};
    }
    // Both quotes are left out: with open at 10 and close at 17, the six characters from 11 to 16
    // are returned.
    return text.substr(open + 1, close - open - 1);
}

} // namespace

// A broken <HTML> or <BODY> frame ends the split early, while an error in the head is only
// reported and the body is still read. Text with neither <HTML> nor </HTML> gives empty parts
// without a message.
WidgetHtmlParts SplitWidgetHtmlLines(const std::vector<std::string>& lines)
{
    WidgetHtmlParts parts;
    std::string joined;
    for (const std::string& line : lines) {
        joined += line;
        joined += "\r\n";
    }
    // Trimmed first, so that blank lines ahead of <HTML> do not count as text for the top part.
    const std::string text = Trim(joined);
    const std::string upper = UpperCopy(text);

    // The frame.
    const size_t htmlEnd = upper.find("</HTML>");
    const size_t htmlStart = upper.find("<HTML>");
    if (htmlEnd == npos) {
        if (htmlStart != npos)
            ShowPlain("Error in <HTML>!\nFound the start of the section but\ncan't find end of the section");
        return parts;
    }
    if (htmlStart == npos) {
        ShowPlain("Error in <HTML>!\nFound the end of the section but\ncan't find start of the section");
        return parts;
    }

    // Whatever stands before <HTML> (an ASP directive, say) goes above it in the page.
    if (htmlStart > 0)
        parts.top = text.substr(0, htmlStart);

    // The 6 below is the length of "<HEAD>". With the start at 8 and the end at 30, the head is
    // the 16 characters from 14 on. An empty head passes quietly and leaves the part empty.
    const size_t headEnd = upper.find("</HEAD>");
    const size_t headStart = upper.find("<HEAD>");
    if (headEnd == npos) {
        if (headStart != npos)
            ShowPlain("Error in <HEAD>!\nFound the start of the section but\ncannot find end of the section");
    } else if (headStart == npos) {
        ShowPlain("Error in <HEAD>!\nFound the end of the section but\ncannot find start of the section");
    } else if (headStart + 6 < headEnd) {
        parts.head = text.substr(headStart + 6, headEnd - headStart - 6);
    }

    const size_t bodyEnd = upper.find("</BODY>");
    // Searched without the ">" so that a tag with attributes is found as well.
    const size_t bodyTag = upper.find("<BODY");
    if (bodyEnd == npos) {
        if (upper.find("<BODY>") != npos)
            ShowPlain("Error in <BODY>!\nFound the start of the section but\ncan't find end of the section");
        if (bodyTag != npos)
            ShowPlain("Error in <BODY>!\nFound the start of the section but\ncan't find end of the section");
        return parts;
    }
    if (bodyTag == npos) {
        ShowPlain("Error in <Body>!\nFound the end of the section but\ncan't find start of the section");
        return parts;
    }
    // The plain tag has no attributes, so there are no handlers to read and the body starts 6
    // characters on. The size check keeps the index inside the text.
    if (bodyTag + 5 < upper.size() && upper[bodyTag + 5] == '>') {
        parts.body = Cut(text, bodyTag + 6, bodyEnd);
        return parts;
    }
    const size_t tagEnd = upper.find('>', bodyTag);
    if (tagEnd == npos || tagEnd >= bodyEnd) {
        ShowPlain("Error in <Body ... >!\nBody tag is open but\ncannot find end '>'");
        return parts;
    }
    parts.body = Cut(text, tagEnd + 1, bodyEnd);

    // "ONLOAD" does not occur inside "ONUNLOAD", so the two searches can't mix up the names. A hit
    // beyond tagEnd, in a script of the body for instance, is ignored.
    const size_t onLoad = upper.find("ONLOAD", bodyTag);
    const size_t onUnload = upper.find("ONUNLOAD", bodyTag);
    if (onLoad != npos && onLoad < tagEnd)
        parts.onLoad = ReadHandler(text, onLoad, onUnload, tagEnd,
                                   {"Error in OnLoad\nCan't find '='", "Error in OnLoad\nCan't find the string",
                                    "Error in OnLoad string\nCan't find end double quote"});
    // Each handler gets the other's position too, so they may stand in either order in the tag.
    if (onUnload != npos && onUnload < tagEnd)
        parts.onUnload = ReadHandler(text, onUnload, onLoad, tagEnd,
                                     {"Error in OnUnLoad\nCan't find '='", "Error in OnUnLoad\nCan't find the string",
                                      "Error in OnUnLoad string\ncannot find end double quote"});
    return parts;
}

// Accepts "\n" and "\r\n" ends alike, as the lines are joined again with "\r\n" later. A line end
// at the very end of the text adds no empty line: "a\r\nb\n" gives "a" and "b".
WidgetHtmlParts SplitWidgetHtmlText(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const size_t next = end == npos ? bytes.size() : end + 1;
        if (end == npos)
            end = bytes.size();
        else if (end > start && bytes[end - 1] == '\r')
            --end;
        lines.push_back(bytes.substr(start, end - start));
        start = next;
    }
    return SplitWidgetHtmlLines(lines);
}

// TRUE only means that the file could be read; faulty HTML still gives TRUE, with the missing
// parts empty. When reading fails the five outputs keep their values, otherwise all of them are
// replaced.
BOOL SplitWidgetHtml(const std::string& path, std::string& top, std::string& head, std::string& onLoad,
                     std::string& onUnload, std::string& body)
{
    std::vector<std::string> lines;
    if (!ReadTextFileLines(path, &lines))
        return FALSE;
    WidgetHtmlParts parts = SplitWidgetHtmlLines(lines);
    top = std::move(parts.top);
    head = std::move(parts.head);
    onLoad = std::move(parts.onLoad);
    onUnload = std::move(parts.onUnload);
    body = std::move(parts.body);
    return TRUE;
}
