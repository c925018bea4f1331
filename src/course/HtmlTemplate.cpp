/*
 * Turns named sections of a template file into finished text. Load puts the file's lines in
 * m_lines, and GetSection has Expand gather one section with its includes, then FillParameters
 * puts values into the marked blocks and strips the markers. GetSection works from m_lines alone
 * and does not ask whether a load succeeded, so lines set directly in memory serve as well.
 */
#include "course/HtmlTemplate.h"

#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"

#include <algorithm>

namespace {

const std::string kIncludeTag = "<%%IncludeSection ";
const std::string kEndSection = "<%%End Section%%>";
const std::string kBlockStart = "<%'!=";
const std::string kBlockEnd = "%>";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty()) return;
    // The search goes on behind the inserted text, so a value that contains its own name, such as
    // "A" replaced by "AA", cannot loop forever.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

void EraseAll(std::string& text, const std::string& marker)
{
    for (size_t at = 0; (at = text.find(marker, at)) != std::string::npos;) text.erase(at, marker.size());
}

// Only text inside "<%'!=...%>" blocks is replaced, so a name that also occurs in ordinary page
// text stays. A parameter counts only with exactly one "=" and a name before it; others are
// skipped silently.
void FillParameters(std::string& text, const std::vector<std::string>& parameters)
{
    for (const std::string& parameter : parameters) {
        if (std::count(parameter.begin(), parameter.end(), '=') != 1) continue;
        const size_t split = parameter.find('=');
        const std::string name = parameter.substr(0, split);
        const std::string value = parameter.substr(split + 1);
        if (name.empty()) continue;
        size_t scan = 0;
        while ((scan = text.find(kBlockStart, scan)) != std::string::npos) {
            const size_t begin = scan + 3;  // "!=" stays part of the block
            const size_t end = text.find(kBlockEnd, begin);
            // A block without its end runs to the end of the text.
            const size_t stop = end == std::string::npos ? text.size() : end;
            std::string block = text.substr(begin, stop - begin);
            ReplaceAll(block, name, value);
            text.replace(begin, stop - begin, block);
            if (end == std::string::npos) break;
            // Moves past the block by its new length, since the value may be longer or shorter
            // than the name.
            scan = begin + block.size() + kBlockEnd.size();
        }
    }
    // The markers go last, because each parameter has to find the blocks again. Every "%>" in the
    // text goes, not just those that close a block: "100%></x>" becomes "100</x>".
    EraseAll(text, kBlockStart);
    EraseAll(text, kBlockEnd);
}

}  // namespace

CHtmlTemplate& HtmlTemplate()
{
    static CHtmlTemplate instance;
    return instance;
}

CHtmlTemplate::~CHtmlTemplate()
{
    m_bLoaded = false;
    m_lines.clear();
}

void CHtmlTemplate::Load(const std::string& path)
{
    // Every load reads the file again.
    m_lines.clear();
    m_bLoaded = false;
    std::vector<std::string> lines;
    if (!ReadTextFileLines(path, &lines)) {
        MLMessageBoxF(168035, MB_ICONERROR, "Cannot open html template file %s.", QuoteDiskName(path).c_str());
        return;
    }
    m_lines = std::move(lines);
    m_bLoaded = true;
}

// The names in open are the sections now being expanded, not all those seen: each is popped at the
// end, so a section may be included twice side by side but not within itself.
std::string CHtmlTemplate::Expand(const std::string& name, std::vector<std::string>& open,
                                  bool& found) const
{
    const std::string header = "<%%Section " + name + "%%>";
    const auto start = std::find(m_lines.begin(), m_lines.end(), header);
    found = start != m_lines.end();
    if (!found) return "";
    open.push_back(name);
    std::string text;
    for (auto line = start + 1; line != m_lines.end(); ++line) {
        const size_t tag = line->find(kIncludeTag);
        if (tag != std::string::npos) {
            const size_t from = tag + kIncludeTag.size();
            const size_t to = line->find("%%>", from);
            const std::string included = line->substr(from, to == std::string::npos ? std::string::npos : to - from);
            // A section being expanded is never expanded again inside itself: cycles end.
            if (std::find(open.begin(), open.end(), included) == open.end()) {
                bool inner = false;
                std::string part = Expand(included, open, inner);
                if (!inner)
                    MLMessageBox(168036, "Section not found: " + included, MB_OK);
                // With no parameters this only strips the markers, so the caller's values never
                // reach an included section: its "<%'!=TITLE%>" comes out as "TITLE".
                FillParameters(part, {});
                text += part;
            }
            // The included section replaces the whole line; text around the tag is dropped.
            continue;
        }
        if (*line == kEndSection) break;
        text += *line + "\r\n";
    }
    open.pop_back();
    return text;
}

std::string CHtmlTemplate::GetSection(const std::string& name,
                                      const std::vector<std::string>& parameters) const
{
    std::vector<std::string> open;
    bool found = false;
    std::string text = Expand(name, open, found);
    // The flag tells a missing section from one that is there but empty, as both give "".
    if (!found) {
        MLMessageBox(168036, "Section not found: " + name, MB_OK);
        return "";
    }
    FillParameters(text, parameters);
    return text;
}
