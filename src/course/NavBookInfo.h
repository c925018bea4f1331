// A page reference with a minimum score: the certificates and score-dependent jumps of a test
// name their pages with it. The page is named by book id and page GUID; the name is for display.
#pragma once

#include <string>
#include <vector>

#include "storage/Guid.h"

struct CNavBookInfo {
    // A new GUID, no name, book id -1, minimum score 0.
    CNavBookInfo() : m_pageGuid(TRUE) {}
    CNavBookInfo(const CGuid& pageGuid, const std::string& name, int bookId, double minScore)
        : m_pageGuid(pageGuid), m_strName(name), m_nBookId(bookId), m_dMinScore(minScore)
    {
    }

    CGuid m_pageGuid;
    std::string m_strName;
    int m_nBookId = -1;
    double m_dMinScore = 0.0; // percent
};

// The entry with the highest minimum score not above the score; of equal minimums the earliest.
// -1 when every entry asks for more.
int ChooseByMinimumScore(const std::vector<CNavBookInfo>& entries, double score);
