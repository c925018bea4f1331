// The simple wildcard comparison of typed answers: "*" any run, "?" one character, "~" words
// that may stand in any order. The pattern is split into segments at the wildcards, and the
// segments are walked over a working copy of the typed text in which every character already
// used is blotted out. The walk has a budget like the pattern matcher's, so a long typed text
// cannot keep it busy.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct CWildcardSegment {
    static constexpr char kEdge = static_cast<char>(0xFF); // the start, or the end

    char kind = kEdge;     // the wildcard before the text; kEdge for the first segment
    char follower = kEdge; // the wildcard after the text; kEdge for the last segment
    std::string text;
};

using CWildcardSegmentArray = std::vector<std::unique_ptr<CWildcardSegment>>;

namespace wildcard {

constexpr unsigned kStepBudget = 1000000;

void ParsePattern(const std::string& pattern, CWildcardSegmentArray& segments);
// 1 when the segments match the subject, else 0 (also when the budget ran out).
int MatchSegments(const CWildcardSegmentArray& segments, std::string subject);
int Match(const std::string& pattern, const std::string& subject);
// The authoring check of a pattern: no "~" beside "*", "*" only first or last, no blank at
// either end.
int CheckPattern(const std::string& pattern);

} // namespace wildcard
