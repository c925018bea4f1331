// Feeds arbitrary bytes to the update check's reading of "update.ini": split into lines as the
// file reader splits them, parsed into records, the program's entry looked up, and every
// version text and pattern parsed and compared.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "services/UpdateDescription.h"
#include "services/VersionNumber.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    const std::vector<CUpdateRecord> records = ParseUpdateDescription(lines);
    CVersionNumber installed;
    installed.Parse("8.2.1.5");
    for (const CUpdateRecord& record : records) {
        CVersionNumber offered;
        offered.Parse(record.m_strVersion);
        installed.Matches(record.m_strUpdateFrom);
        installed.IsOlderThan(offered);
        offered.IsOlderThan(installed);
        offered.Equals(installed);
    }
    FindProductEntry(records);
    CVersionNumber whole;
    whole.Parse(text);
    whole.Matches(text);
    return 0;
}
