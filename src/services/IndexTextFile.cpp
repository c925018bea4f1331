#include "services/IndexTextFile.h"

#include <fstream>

#include "platform/DiskPath.h"
#include "services/IndexTable.h"

void CIndexTextFileBase::AddToIndex(CIndexTable& table, int page)
{
    table.AddText(m_strText, page);
}

BOOL CIndexTextFile::ReadText(const std::string& fileName)
{
    m_strText.clear();
    std::ifstream in(platform::ToDiskPath(fileName), std::ios::binary);
    if (!in)
        return FALSE;
    std::string line;
    while (std::getline(in, line))
        m_strText += line + " ";
    return TRUE;
}
