/*
 * Decides whether a typed text matches a simple wildcard pattern. ParsePattern cuts the pattern at
 * its wildcards, and MatchSegments works through the segments against one Walk, which holds the
 * working copy, the position j and the steps spent. Searches start at the front of the copy, so
 * matched characters are overwritten to keep them from being found twice. Match joins the two
 * steps, while CheckPattern tests a pattern on its own and is not called by them.
 */
#include "questions/WildcardMatcher.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace wildcard {

namespace {

constexpr char kUsed = '\r';

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

struct Walk {
    std::string work;
    size_t j = 0;
    unsigned steps = 0;
    bool exhausted = false;

    bool Spend(size_t n)
    {
        // steps never exceeds the budget, so the subtraction cannot wrap, whereas steps + n could.
        // One refusal sets exhausted, and from then on even a small charge fails.
        if (exhausted || n > kStepBudget - steps) {
            exhausted = true;
            return false;
        }
        steps += static_cast<unsigned>(n);
        return true;
    }
    size_t Find(char c)
    {
        const size_t at = work.find(c);
        // The position is returned even when this charge fails, so callers check exhausted as
        // well.
        Spend(at == std::string::npos ? work.size() : at + 1);
        return at;
    }
    size_t Find(const std::string& text)
    {
        const size_t at = work.find(text);
        Spend(at == std::string::npos ? work.size() : at + text.size());
        return at;
    }
    // The text must follow at j, compared in lower case; each compared character is used.
    bool Follow(const std::string& text)
    {
        for (char c : text) {
            if (!Spend(1) || j >= work.size() || Lower(work[j]) != Lower(c))
                return false;
            work[j++] = kUsed;
        }
        return true;
    }
};

bool OnlyEmptyStarsLeft(const CWildcardSegmentArray& segments, size_t from)
{
    for (size_t k = from; k < segments.size(); ++k) {
        const CWildcardSegment& s = *segments[k];
        // An empty first segment is the start of a pattern such as "*", which matches an empty
        // text: its segments are kEdge and '*', both without text.
        if (!s.text.empty() || (s.kind != '*' && !(k == 0 && s.kind == CWildcardSegment::kEdge)))
            return false;
    }
    return true;
}

} // namespace

void ParsePattern(const std::string& pattern, CWildcardSegmentArray& segments)
{
    auto current = std::make_unique<CWildcardSegment>();
    std::string collected;
    for (char c : pattern) {
        if (c == '*' || c == '?' || c == '~') {
            current->follower = c;
            current->text = collected;
            segments.push_back(std::move(current));
            current = std::make_unique<CWildcardSegment>();
            current->kind = c;
            collected.clear();
        } else {
            collected += c;
        }
    }
    // n wildcards give n + 1 segments, some perhaps empty: "a*b" becomes "a" with follower '*',
    // then kind '*' with text "b" and follower kEdge.
    current->text = collected;
    segments.push_back(std::move(current));
}

int MatchSegments(const CWildcardSegmentArray& segments, std::string subject)
{
    Walk walk;
    walk.work = std::move(subject);
    const size_t n = walk.work.size();
    size_t k = 0;
    for (;;) {
        if (!walk.Spend(1))
            return 0;
        // A used-up text matches only when what is left of the pattern could match nothing.
        if (walk.j >= n)
            return OnlyEmptyStarsLeft(segments, k) ? 1 : 0;
        if (k >= segments.size())
            return 0;
        const CWildcardSegment& segment = *segments[k++];
        if (segment.kind == CWildcardSegment::kEdge && segment.text.empty())
            continue;
        switch (segment.kind) {
        case '?':
            // The check at the top of the loop keeps j below n, so there is a character for '?' to
            // take. The text after it must follow directly.
            walk.work[walk.j++] = kUsed;
            [[fallthrough]];
        case CWildcardSegment::kEdge:
            if (!walk.Follow(segment.text))
                return 0;
            if (segment.follower == CWildcardSegment::kEdge && walk.j != n)
                return 0;
            break;
        case '*': {
            if (segment.text.empty())
                return 1;
            bool done = false;
            // Looks for the text's first character, skips up to it and compares the rest: "*ab" on
            // "xxab" finds 'a' at 2, blots 0 to 2 and matches 'b' at 3.
            while (walk.j < n && !done) {
                size_t at = walk.Find(segment.text[0]);
                if (at == std::string::npos)
                    at = walk.Find(Lower(segment.text[0]));
                if (at == std::string::npos || walk.exhausted)
                    return 0;
                for (size_t p = walk.j; p <= at; ++p)
                    walk.work[p] = kUsed;
                // When j lies past the hit, as it can after a '~' group, the loop above does
                // nothing; without this line the next search would stop at the same character.
                walk.work[at] = kUsed;
                if (!walk.Spend(at >= walk.j ? at - walk.j + 1 : 1))
                    return 0;
                walk.j = at + 1;
                size_t matched = 1;
                while (matched < segment.text.size()) {
                    if (walk.j >= n)
                        return 0;
                    if (!walk.Spend(1))
                        return 0;
                    if (Lower(walk.work[walk.j]) != Lower(segment.text[matched]))
                        break;
                    walk.work[walk.j++] = kUsed;
                    ++matched;
                }
                if (matched == segment.text.size())
                    done = true;
                else if (segment.follower == CWildcardSegment::kEdge && walk.j != n)
                    return 0;
            }
            break;
        }
        case '~': {
            // A run of '~' words is handled as one group. A word is blotted where it is found, so
            // one listed twice must occur twice.
            std::vector<const CWildcardSegment*> words{&segment};
            while (k < segments.size() && segments[k]->kind == '~')
                words.push_back(segments[k++].get());
            size_t count = 0;
            size_t smallest = SIZE_MAX;
            for (const CWildcardSegment* word : words) {
                if (word->text.empty())
                    return 0;
                const size_t at = walk.Find(word->text);
                if (at == std::string::npos || walk.exhausted)
                    return 0;
                smallest = std::min(smallest, at);
                std::fill(walk.work.begin() + static_cast<ptrdiff_t>(at),
                          walk.work.begin() + static_cast<ptrdiff_t>(at + word->text.size()), kUsed);
                count += word->text.size();
                // Here j counts consumed characters rather than marking a position, since the
                // words may be found in any order. With "a~b" on "ab" count ends at 1 but j at 2,
                // and the top of the loop reports the match.
                walk.j += word->text.size();
            }
            if (count == n)
                return 1;
            // Allows one blank between neighbouring words, inside the stretch the words span.
            // "~red~blue" on "blue red": the words give count 7 and smallest 0, the blank at 4 is
            // below 8, and count reaches n = 8.
            for (size_t w = 1; w < words.size(); ++w) {
                const size_t space = walk.Find(' ');
                if (walk.exhausted)
                    return 0;
                if (space != std::string::npos && space >= smallest &&
                    space < std::min(n, smallest + words.size() - 1 + count)) {
                    walk.work[space] = kUsed;
                    ++count;
                    ++walk.j;
                }
            }
            if (count == n)
                return 1;
            break;
        }
        default: return 0;
        }
    }
}

int Match(const std::string& pattern, const std::string& subject)
{
    CWildcardSegmentArray segments;
    ParsePattern(pattern, segments);
    return MatchSegments(segments, subject);
}

int CheckPattern(const std::string& pattern)
{
    if (pattern.find('~') != std::string::npos && pattern.find('*') != std::string::npos)
        return 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '*' && i != 0 && i + 1 != pattern.size())
            return 0;
    }
    if (!pattern.empty() && (pattern.front() == ' ' || pattern.back() == ' '))
        return 0;
    return 1;
}

} // namespace wildcard
