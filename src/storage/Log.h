// A diagnostic log file that stays bounded: lines are appended with their date and time, and
// once the file has grown beyond the maximum size its older part is cut away, keeping at least
// the last keep-size bytes from a line start on.
#pragma once

#include <string>

class CLog {
public:
    // A maximum below the keep size makes the keep size half the maximum.
    CLog(const std::string& path, unsigned keepSize, unsigned maxSize);
    virtual ~CLog() = default;

    // Appends "<locale date and time> <text>\n", shortening the file first when it is too long.
    // Failures end the call quietly: a log must never disturb the program.
    void Message(const std::string& text);

    std::string m_strPath;
    unsigned m_nMaxSize;
    unsigned m_nKeepSize;
};
