#include "services/IndexTextFile.h"

#include <vector>

#include "platform/DiskPath.h"
#include "services/IndexTable.h"

void CIndexTextFileBase::AddToIndex(CIndexTable& table, int page)
{
    table.AddText(m_strText, page);
}

BOOL CIndexTextFile::ReadText(const std::string& fileName)
{
    bool openedHere = false;
    if (!IsOpen()) {
        // A missing list is made, empty, where the author will look for it. A list in a folder
        // that may only be read is read all the same.
        const std::string path = platform::ResolveDiskPath(fileName);
        if (!Open(path, modeReadWrite | modeCreate | modeNoTruncate) && !Open(path, modeRead)) {
            m_strText.clear();
            return FALSE;
        }
        openedHere = true;
    } else if (!fileName.empty()) {
        return FALSE;
    }
    m_strText.clear();
    std::string line;
    std::vector<char> buffer(64 * 1024);
    for (UINT count; (count = Read(buffer.data(), static_cast<UINT>(buffer.size()))) > 0;) {
        for (UINT i = 0; i < count; ++i) {
            if (buffer[i] != '\n') {
                line += buffer[i];
                continue;
            }
            // Read as text: a line ends at its line feed, with the carriage return before it.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_strText += line + " ";
            line.clear();
        }
    }
    if (!line.empty())
        m_strText += line + " ";
    if (openedHere)
        Close();
    return TRUE;
}
