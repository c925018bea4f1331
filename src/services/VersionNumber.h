// A four-part version number (major, minor, release, build) such as the program's own file
// version or the version an update offers, or a pattern of installed versions in which a part
// written "X" (-1) stands for any value.
#pragma once

#include <cstdint>
#include <string>

class CVersionNumber {
public:
    CVersionNumber() = default;

    // "8.2.1.5" or "8, 2, 1, 5"; a text without exactly four pieces leaves the number as it was.
    void Parse(const std::string& text);
    // Compared at the first part that differs: older when that part is smaller, so 8.2.0.9 is
    // not older than 8.2.1.5.
    int IsOlderThan(const CVersionNumber& other) const;
    int Equals(const CVersionNumber& other) const;
    // Every part of the pattern is -1 (any) or equal to this number's.
    int Matches(const std::string& pattern) const;

    int32_t m_nMajor = 0;
    int32_t m_nMinor = 0;
    int32_t m_nRelease = 0;
    int32_t m_nBuild = 0;
};
