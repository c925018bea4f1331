/*
 * Turns the lines of an update description into records and finds one by name. A bracketed line
 * opens a record, and the key lines after it fill the latest one. Unknown keys and lines without
 * an equals sign are skipped.
 */
#include "services/UpdateDescription.h"

#include <cctype>

namespace {

std::string Lower(std::string text)
{
    // std::tolower needs a value in the range of unsigned char, hence the cast.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::vector<CUpdateRecord> ParseUpdateDescription(const std::vector<std::string>& lines)
{
    std::vector<CUpdateRecord> records;
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '[') {
            CUpdateRecord record;
            // The name is the line without its first and last characters.
            record.m_strSection = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
            records.push_back(record);
            continue;
        }
        if (records.empty())
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = Lower(line.substr(0, equals));
        const std::string value = line.substr(equals + 1);
        CUpdateRecord& record = records.back();
        // A key repeated within a section overwrites the earlier value.
        if (key == "version")
            record.m_strVersion = value;
        else if (key == "updatefrom")
            record.m_strUpdateFrom = value;
        else if (key == "updateurl")
            record.m_strUpdateUrl = value;
        else if (key == "updatedetails")
            record.m_strUpdateDetails = value;
    }
    return records;
}

const CUpdateRecord* FindProductEntry(const std::vector<CUpdateRecord>& records, const std::string& name)
{
    for (const CUpdateRecord& record : records)
        if (record.m_strSection == name)
            return &record;
    return nullptr;
}
