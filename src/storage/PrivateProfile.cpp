/*
 * Keeps a sectioned key=value text in memory as lines in file order, with folded-name indexes
 * beside them. Parse builds both from text, and Load does the same from a file. Lookups go from
 * folded section name to a position in m_sections, then from folded key to positions in that
 * section's lines. Changes edit or mark lines in place, so those positions stay valid, and Format
 * walks the lines to rebuild the text that Save writes.
 */
#include "storage/PrivateProfile.h"

#include <sys/stat.h>

#include "platform/DiskPath.h"
#include "storage/FileHelpers.h"

namespace {

// Narrows the view without copying, so the result still points into the caller's text and must be
// copied before it is stored. Text made only of blanks and tabs ends up empty.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A break inside a name or value would split one entry in two at the next Parse: the value
// "3\r\nz=4" would come back as 3 plus a new key z.
bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

void CPrivateProfile::Clear()
{
    // All three go together, because m_sectionIndex holds positions in m_sections.
    m_preamble.clear();
    m_sections.clear();
    m_sectionIndex.clear();
}

BOOL CPrivateProfile::Load(const std::string& path)
{
    // Clearing before the existence check is what makes a missing file an empty profile; after a
    // failed read, too, nothing of the earlier content is left.
    Clear();
    if (!platform::DiskPathExists(path))
        return TRUE;
    std::vector<BYTE> bytes;
    if (!ReadFileToBuffer(path, bytes))
        return FALSE;
    Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return TRUE;
}

void CPrivateProfile::Parse(std::string_view text)
{
    Clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // For "a=1\nb=2" the first pass gives end 3 and next 4; the second finds no break, so both
        // become 7, the size, and the loop ends. A final line feed adds no empty line.
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        // Advanced before the line is examined, since the continue statements below would
        // otherwise repeat the same line forever.
        start = next;

        const std::string_view line = Trim(raw);
        if (!line.empty() && line.front() == '[') {
            const size_t close = line.find(']');
            Section section;
            // In "[Main]" the bracket is at 5, so 4 characters from position 1 are taken. Without
            // a closing bracket the name runs to the end of the line.
            section.name = std::string(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            // emplace leaves an existing entry alone, so a later section of the same folded name
            // is stored but lookups stay with the first. The size is taken before push_back and is
            // therefore the new section's position.
            m_sectionIndex.emplace(platform::FoldNameCase(section.name), m_sections.size());
            m_sections.push_back(std::move(section));
            continue;
        }
        Line entry;
        // Only the first equals sign divides: "x=a=b" is key x with value a=b.
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            entry.isKey = true;
            entry.key = std::string(Trim(line.substr(0, equals)));
            entry.value = std::string(Trim(line.substr(equals + 1)));
        } else {
            // Takes raw, not the trimmed line, so that Format gives back the indentation of notes
            // and other text.
            entry.value = std::string(raw);
        }
        // Key lines ahead of the first section land here too; they are written back but no lookup
        // reaches them.
        if (m_sections.empty()) {
            m_preamble.push_back(std::move(entry));
            continue;
        }
        Section& section = m_sections.back();
        // The size before the push below is the index this line is about to get.
        if (entry.isKey)
            section.keys[platform::FoldNameCase(entry.key)].push_back(section.lines.size());
        section.lines.push_back(std::move(entry));
    }
}

const CPrivateProfile::Section* CPrivateProfile::FindSection(std::string_view name) const
{
    const auto found = m_sectionIndex.find(platform::FoldNameCase(name));
    return found == m_sectionIndex.end() ? nullptr : &m_sections[found->second];
}

CPrivateProfile::Section* CPrivateProfile::FindSection(std::string_view name)
{
    const auto found = m_sectionIndex.find(platform::FoldNameCase(name));
    return found == m_sectionIndex.end() ? nullptr : &m_sections[found->second];
}

const CPrivateProfile::Line* CPrivateProfile::FindLine(const Section& section, std::string_view key)
{
    const auto found = section.keys.find(platform::FoldNameCase(key));
    // The list can exist and be empty, once DeleteKey has taken its last line.
    return found == section.keys.end() || found->second.empty() ? nullptr : &section.lines[found->second.front()];
}

std::string CPrivateProfile::GetString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const
{
    const Section* s = FindSection(section);
    const Line* line = s ? FindLine(*s, key) : nullptr;
    return line ? line->value : std::string(Trim(defaultValue));
}

BOOL CPrivateProfile::HasKey(std::string_view section, std::string_view key) const
{
    const Section* s = FindSection(section);
    return s && FindLine(*s, key) ? TRUE : FALSE;
}

int CPrivateProfile::CountKeys(std::string_view section) const
{
    const Section* s = FindSection(section);
    if (!s)
        return 0;
    int count = 0;
    // Counts names, not lines, and passes over names whose lines have all been deleted.
    for (const auto& [name, lines] : s->keys)
        count += lines.empty() ? 0 : 1;
    return count;
}

BOOL CPrivateProfile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // Every check comes before the first change, so a refusal leaves the profile as it was.
    if (HasLineBreak(section) || section.find(']') != std::string_view::npos || HasLineBreak(key) ||
        key.find('=') != std::string_view::npos || Trim(key).empty() || Trim(key).front() == '[' ||
        HasLineBreak(value))
        return FALSE;
    Section* s = FindSection(section);
    if (!s) {
        Section added;
        added.name = std::string(section);
        m_sectionIndex.emplace(platform::FoldNameCase(added.name), m_sections.size());
        m_sections.push_back(std::move(added));
        // Taken after push_back, which may move the sections; a Section pointer obtained earlier
        // must not be used past this point.
        s = &m_sections.back();
    }
    const std::string folded = platform::FoldNameCase(Trim(key));
    std::vector<size_t>& lines = s->keys[folded];
    if (!lines.empty()) {
        // Only the value changes: the key keeps its written letter case, and further lines of the
        // same key stay as they are.
        s->lines[lines.front()].value = std::string(value);
        return TRUE;
    }
    Line entry;
    entry.isKey = true;
    entry.key = std::string(Trim(key));
    entry.value = std::string(value);
    // A key deleted earlier arrives here with an empty list and gets a new line at the section's
    // end; its marked line is not revived.
    lines.push_back(s->lines.size());
    s->lines.push_back(std::move(entry));
    return TRUE;
}

// With KEY=first at index 1 and key=second at index 2, the list goes from {1, 2} to {2}, and
// GetString then returns "second".
void CPrivateProfile::DeleteKey(std::string_view section, std::string_view key)
{
    Section* s = FindSection(section);
    if (!s)
        return;
    const std::string folded = platform::FoldNameCase(Trim(key));
    const auto found = s->keys.find(folded);
    if (found == s->keys.end() || found->second.empty())
        return;
    // The line stays in place, marked, so the other lines keep their indexes; a second line of
    // the same key now counts.
    s->lines[found->second.front()].deleted = true;
    found->second.erase(found->second.begin());
}

std::string CPrivateProfile::Format() const
{
    std::string text;
    auto writeLines = [&text](const std::vector<Line>& lines) {
        for (const Line& line : lines) {
            // Deleted lines are dropped only here; in memory they remain to hold their index.
            if (line.deleted)
                continue;
            if (line.isKey)
                text += line.key + "=" + line.value;
            else
                text += line.value;
            text += "\r\n";
        }
    };
    writeLines(m_preamble);
    for (const Section& section : m_sections) {
        text += "[" + section.name + "]\r\n";
        writeLines(section.lines);
    }
    return text;
}

BOOL CPrivateProfile::Save(const std::string& path, unsigned mode) const
{
    const std::string text = Format();
    if (!WriteBufferToFile(path, text.data(), static_cast<DWORD>(text.size()), mode, TRUE))
        return FALSE;
    // The rewrite makes a new file; an existing one must not keep wider permissions either.
    ::chmod(platform::ResolveDiskPath(path).c_str(), static_cast<mode_t>(mode));
    return TRUE;
}
