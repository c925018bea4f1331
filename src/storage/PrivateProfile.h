// Private profile files of the Windows design ("KESTRIN.INI", the learners' bookmark file):
// sections of "key=value" lines. The file is read whole into memory, changed there and written
// back whole, so a failed write leaves the earlier file as it was. Section and key names are
// compared without regard to letter case, as the system's profile functions compare them; the
// first section and the first key of a name count. Lines that are neither a section nor a key
// are kept as they stand.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/WinTypes.h"

class CPrivateProfile {
public:
    // Reads the file; a missing file is an empty profile. FALSE when it exists and cannot be read.
    BOOL Load(const std::string& path);
    void Parse(std::string_view text);
    void Clear();

    // The value, blanks around it removed; the default when the section or key is missing.
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    BOOL HasKey(std::string_view section, std::string_view key) const;
    // The number of keys of the section (each name counted once).
    int CountKeys(std::string_view section) const;
    // Sets a value, adding the section and the key at their ends when missing. FALSE, with
    // nothing changed, for a name or value that the file's layout cannot hold (a line break; a
    // "]" in a section name; an "=" in a key or a key beginning with "[").
    BOOL WriteString(std::string_view section, std::string_view key, std::string_view value);
    void DeleteKey(std::string_view section, std::string_view key);

    // The whole file, lines ended by CR LF.
    std::string Format() const;
    // Writes the file whole through the safe rewrite, without a message; FALSE on failure.
    BOOL Save(const std::string& path, unsigned mode) const;

private:
    struct Line {
        bool isKey = false;
        bool deleted = false;
        std::string key;   // as written
        std::string value; // a key's value, or the whole line of a line that is no key
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
        // folded key -> the lines of that key, in file order; the first one counts
        std::unordered_map<std::string, std::vector<size_t>> keys;
    };

    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    static const Line* FindLine(const Section& section, std::string_view key);

    std::vector<Line> m_preamble; // lines before the first section
    std::vector<Section> m_sections;
    std::unordered_map<std::string, size_t> m_sectionIndex; // folded name -> first section
};
