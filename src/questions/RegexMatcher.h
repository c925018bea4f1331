// The typed-answer pattern matcher: literal characters, ".", bracket lists with ranges, "^",
// "$", groups, alternation and the postfixes "*", "+" and "?". A pattern is compiled into a
// small node program that is searched for the leftmost match, first alternative first and
// repeats greedy. The search keeps the places it may come back to on a stack of its own, so a
// long answer is no deeper than a short one; learner text never makes it run away: a search gives
// up, as no match, after a fixed number of steps.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CRegexMatcher {
public:
    // The most steps one Match may take before it answers no match.
    static constexpr uint32_t kStepBudget = 1000000;
    // Programs are addressed by signed 16-bit links.
    static constexpr size_t kMaxProgramSize = 32767;

    CRegexMatcher();
    ~CRegexMatcher();
    CRegexMatcher(const CRegexMatcher&) = delete;
    CRegexMatcher& operator=(const CRegexMatcher&) = delete;

    // This matcher on success, null when the pattern is invalid.
    CRegexMatcher* Compile(const char* pattern);
    // The offset of the leftmost match in the subject, or -1.
    int Match(const char* subject);
    int GetMatchLength() const;
    CRegexMatcher* SetCaseSensitive(int exact);
    // The template with "&" and "\0".."\9" replaced by the last match's slots; none without a
    // template or a match.
    std::optional<std::string> BuildReplacement(const char* replacementTemplate) const;
    // The text of the last match ("" when none).
    std::string GetMatchText() const { return m_matchText ? std::string(m_matchText.get()) : std::string(); }
    // TRUE when the last Match gave up on its budget.
    bool BudgetExceeded() const { return m_bBudgetExceeded; }
    int IsCompiled() const { return m_bCompiled; }

private:
    // Parsing (both passes).
    uint8_t* ParseAlternatives(bool group, int& flags);
    uint8_t* ParseSequence(int& flags);
    uint8_t* ParsePiece(int& flags);
    uint8_t* ParseAtom(int& flags);
    uint8_t* EmitNode(uint8_t op);
    void EmitByte(uint8_t byte);
    void InsertNode(uint8_t op, uint8_t* operand);
    void LinkTail(uint8_t* chain, uint8_t* target);
    void LinkOperandTail(uint8_t* node, uint8_t* target);
    uint8_t* NextNode(uint8_t* node) const;

    // Matching.
    bool TryAt(const char* position);
    // Runs the program from the node at the input position: true when it reaches its end.
    bool Run(uint8_t* start);
    // Resumes the latest choice that has a way left to try; false when none has.
    bool Backtrack(uint8_t*& scan);
    int RepeatCount(uint8_t* node);
    bool Spend(uint32_t steps);
    bool SameLetter(char a, char b) const;
    // TRUE when c is in the NUL-terminated list; the members looked at are spent as steps.
    bool Listed(const char* list, char c);
    const char* FindLiteral(const char* subject, const char* literal);

    int m_bCaseSensitive = 0;
    int m_bEmit = 0;
    int m_bCompiled = 0;
    std::unique_ptr<char[]> m_matchText;
    const char* m_starts[10] = {};
    const char* m_ends[10] = {};
    char m_firstChar = 0;
    uint8_t m_bAnchored = 0;
    const uint8_t* m_required = nullptr;
    int m_requiredLength = 0;
    std::vector<uint8_t> m_program;
    const char* m_parse = nullptr;
    int m_nextGroup = 1;
    uint8_t* m_emit = nullptr;
    uint8_t m_sizingNode[3] = {9, 0, 0};
    size_t m_programSize = 0;
    const char* m_input = nullptr;
    const char* m_subjectStart = nullptr;
    uint32_t m_steps = 0;
    bool m_bBudgetExceeded = false;

    // A place the search may come back to: the next alternative of a branch, or the next smaller
    // count of a star or plus node, with the input and the group marks as they were there.
    struct Choice {
        uint8_t* node;
        const char* input;
        uint32_t trail;
        int count;
    };
    // Where a group node was passed on the way to the current node.
    struct GroupMark {
        uint8_t op;
        const char* input;
    };
    std::vector<Choice> m_choices;
    std::vector<GroupMark> m_trail;
};

// The first place where part occurs in text, letters compared in upper case; text itself for
// an empty part; null when it does not occur.
const char* FindNoCase(const char* text, const char* part);
