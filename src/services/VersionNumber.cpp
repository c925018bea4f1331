/*
 * Reads four-part version numbers and compares them part by part, from major to build. Matches
 * parses its pattern with the same Parse, so patterns and versions share one notation. The results
 * are 1 or 0.
 */
#include "services/VersionNumber.h"

#include <cctype>
#include <vector>

#include "storage/TextConversions.h"

void CVersionNumber::Parse(const std::string& input)
{
    std::string text = input;
    for (char& c : text) {
        if (c == ',')
            c = '.';
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::vector<std::string> pieces = SplitText(text, '.');
    // Returning before the first assignment keeps the old value whole.
    if (pieces.size() != 4)
        return;
    int32_t* parts[] = {&m_nMajor, &m_nMinor, &m_nRelease, &m_nBuild};
    for (size_t i = 0; i < 4; ++i)
        *parts[i] = pieces[i] == "X" ? -1 : TextToInt(pieces[i]);
}

int CVersionNumber::IsOlderThan(const CVersionNumber& other) const
{
    const int32_t mine[] = {m_nMajor, m_nMinor, m_nRelease, m_nBuild};
    const int32_t theirs[] = {other.m_nMajor, other.m_nMinor, other.m_nRelease, other.m_nBuild};
    for (size_t i = 0; i < 4; ++i)
        if (mine[i] != theirs[i])
            return mine[i] < theirs[i] ? 1 : 0;
    return 0;
}

int CVersionNumber::Equals(const CVersionNumber& other) const
{
    return m_nMajor == other.m_nMajor && m_nMinor == other.m_nMinor && m_nRelease == other.m_nRelease &&
                   m_nBuild == other.m_nBuild
               ? 1
               : 0;
}

int CVersionNumber::Matches(const std::string& patternText) const
{
    CVersionNumber pattern;
    pattern.Parse(patternText);
    const int32_t mine[] = {m_nMajor, m_nMinor, m_nRelease, m_nBuild};
    const int32_t wanted[] = {pattern.m_nMajor, pattern.m_nMinor, pattern.m_nRelease, pattern.m_nBuild};
    for (size_t i = 0; i < 4; ++i)
        if (wanted[i] != -1 && wanted[i] != mine[i])
            return 0;
    return 1;
}
