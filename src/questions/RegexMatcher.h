// The typed-answer pattern matcher: literal characters, ".", bracket lists with ranges, "^",
// "$", groups, alternation and the postfixes "*", "+" and "?". A pattern is compiled into a
// small node program that is searched for the leftmost match, first alternative first and
// repeats greedy. The search keeps the places it may come back to on a stack of its own, so a
// long answer is no deeper than a short one. Where ways through the program meet, it remembers
// each place of the answer it has been at: whether the rest of the program matches from a node
// at a place does not depend on how the search came there, so a place that failed once is never
// searched again, and no answer costs more than the program's nodes times the answer's places.
// Every answer is searched to its end: there is no budget that could answer "no match" early.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CRegexMatcher {
public:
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
    // The search aids of a compiled program: which nodes are remembered, the bracket lists as
    // sets, the literal runs.
    void IndexProgram();
    bool TryAt(const char* position);
    // Runs the program from the node at the input position: true when it reaches its end.
    bool Run(uint8_t* start);
    // Resumes the latest choice that has a way left to try; false when none has.
    bool Backtrack(uint8_t*& scan);
    // True the first time the node is met at the place; false once it has been (a node where
    // ways do not meet is never looked up).
    bool FirstVisit(const uint8_t* node, const char* at);
    bool OperandMatches(const uint8_t* node, char c) const;
    bool Listed(const uint8_t* node, char c) const;
    // Whether the literal run of the node stands at the place.
    bool RunMatchesAt(const uint8_t* node, const char* at);
    bool SameLetter(char a, char b) const;
    // The first place of the literal in the subject, or null.
    const char* FindLiteral(const char* subject, const char* literal) const;
    // Every place of the subject where the literal stands, one bit each, by one scan.
    std::vector<uint64_t> FindEveryPlace(const char* literal, size_t length) const;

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
    size_t m_subjectLength = 0;

    // Per byte of the program, for the node that starts there: the row of places remembered
    // (-1: none), and the set of a bracket list or the literal run of an exactly node.
    struct NodeAids {
        int32_t memoRow = -1;
        int32_t data = -1;
    };
    std::vector<NodeAids> m_aids;
    std::vector<std::array<uint64_t, 4>> m_sets;
    // A literal run is compared where the search meets it until that has cost as much as one
    // scan for all of its places; from then on the places are looked up.
    struct Literal {
        const char* text = nullptr;
        size_t length = 0;
        uint64_t spent = 0;
        std::vector<uint64_t> places;
    };
    std::vector<Literal> m_literals;
    int32_t m_memoRows = 0;
    // The places each remembered node was met at in this Match, one bit per place: in one block
    // while that is small, else a row for each node as the search first meets it.
    size_t m_placeWords = 0;
    std::vector<uint64_t> m_visitedBlock;
    std::vector<std::unique_ptr<uint64_t[]>> m_visitedRows;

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
