/*
 * Reads the number out of a file name and backs the folder and server choices of the destination
 * pages.
 */
#include "services/DestinationPages.h"

#include <strings.h>

#include "services/SmtpServerNameDlg.h"
#include "storage/ShellExecute.h"

int32_t GetNumberAfterPrefix(const std::string& path, const std::string& prefix)
{
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return -1;
    // Only the last extension goes: "out/Page12.txt" with the prefix "page" leaves "Page12", then
    // "12".
    name.resize(dot);
    if (name.size() < prefix.size() || strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) != 0)
        return -1;
    const std::string rest = name.substr(prefix.size());
    if (rest.empty())
        return -1;
    int64_t number = 0;
    for (const char c : rest) {
        if (c < '0' || c > '9')
            return -1;
        // A number past the range cannot name a file of ours; it does not wrap into another.
        number = number * 10 + (c - '0');
        // Checking after each digit keeps the value within 2147483647 before the next
        // multiplication, so the 64-bit sum cannot overflow, however many digits follow.
        if (number > INT32_MAX)
            return -1;
    }
    return static_cast<int32_t>(number);
}

BOOL DestFolderValues::Browse(void* owner)
{
    // The chooser works on a copy, so m_strFolder changes only on success.
    std::string folder = m_strFolder;
    if (!BrowseForFolder(owner, folder))
        return FALSE;
    m_strFolder = folder;
    return TRUE;
}

std::vector<std::string> DestEmailValues::ServerList() const
{
    return SmtpServerChoices(m_strSmtpServer);
}
