// "update.ini", the update description the update check fetches: sections "[NAME]" of key=value
// lines. Keys are compared without regard to case, values kept exactly; the program's own entry
// is the first section named "CORVANTA_8".
#pragma once

#include <string>
#include <vector>

struct CUpdateRecord {
    std::string m_strSection;
    std::string m_strVersion;
    std::string m_strUpdateFrom;
    std::string m_strUpdateUrl;
    std::string m_strUpdateDetails;
};

// The sections of the lines; none when no line starts a section.
std::vector<CUpdateRecord> ParseUpdateDescription(const std::vector<std::string>& lines);
// The first record named exactly so, or nullptr.
const CUpdateRecord* FindProductEntry(const std::vector<CUpdateRecord>& records, const std::string& name = "CORVANTA_8");
