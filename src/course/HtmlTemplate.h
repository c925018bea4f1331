#pragma once
// The fixed blocks of HTML and script that exported pages need, kept outside the program in a
// template file of named sections ("Resources.htm"). A section is handed out with the
// sections it includes expanded and its named parameters filled in.

#include <string>
#include <vector>

class CHtmlTemplate {
public:
    CHtmlTemplate() = default;
    ~CHtmlTemplate();

    // Reads the file again; on failure says so and stays empty and not loaded.
    void Load(const std::string& path);
    // The section's lines, each ended by CR LF; parameters are "NAME=value" texts. A missing
    // section is reported and gives "".
    std::string GetSection(const std::string& name,
                           const std::vector<std::string>& parameters = {}) const;
    bool IsLoaded() const { return m_bLoaded; }
    // The lines, for tests and for callers that build a template in memory.
    std::vector<std::string> m_lines;

private:
    std::string Expand(const std::string& name, std::vector<std::string>& open, bool& found) const;
    bool m_bLoaded = false;
};

// The program's one template.
CHtmlTemplate& HtmlTemplate();
