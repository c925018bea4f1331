/*
 * Turns a pattern into a byte program and searches subject strings with it. Compile runs the same
 * recursive parse twice, first counting bytes and then writing nodes, and IndexProgram prepares
 * the tables the search looks up. Match resets the state kept per subject, chooses starting places
 * and hands them to TryAt; Run walks the nodes from there and Backtrack resumes a stored choice
 * when a path fails. Compile must succeed before Match can find anything, and BuildReplacement
 * works from what the last Match left. Literals and m_required point into m_program, so its bytes
 * must not move after Compile. FindNoCase stands apart from the matcher.
 */
#include "questions/RegexMatcher.h"

#include <algorithm>
#include <cstring>

namespace {

// A node is one op byte and a two-byte link, with any operand directly behind it. Group n is
// marked by OP_OPEN + n and OP_CLOSE + n, so group 3 uses 23 and 33, and TryAt subtracts the base
// again to get the slot.
enum Op : uint8_t {
    OP_END = 0,
    OP_BOL = 1,
    OP_EOL = 2,
    OP_ANY = 3,
    OP_ANYOF = 4,
    OP_ANYBUT = 5,
    OP_BRANCH = 6,
    OP_BACK = 7,
    OP_EXACTLY = 8,
    OP_NOTHING = 9,
    OP_STAR = 10,
    OP_PLUS = 11,
    OP_OPEN = 20,  // 21..29
    OP_CLOSE = 30, // 31..39
};

// What a parse level reports upward.
enum Flags : int {
    // Set when a match of the part takes at least one character. Star and plus insist on it, so a
    // loop in the program cannot go round without moving forward.
    HAS_WIDTH = 1,
    // The part is one node that takes exactly one character, so OP_STAR or OP_PLUS can step over
    // it in a tight loop instead of through branches.
    SIMPLE = 2,
    // Nothing fixed stands at the front to filter starting places by, so Compile looks for a
    // required literal instead.
    STARTS_WITH_REPEAT = 4,
};

// These characters end a literal run. A "]" is not among them, so outside a bracket list it is an
// ordinary character.
constexpr const char* kMeta = "^$.[()|?+*\\";

// Literal runs up to this long are compared where the search meets them.
constexpr size_t kShortRun = 16;
// The places remembered are kept in one block up to this many words (a few short answers' worth
// of nodes); beyond, only the rows the search reaches are made.
constexpr size_t kOneBlockWords = 4096;

bool IsRepeat(char c) { return c == '*' || c == '+' || c == '?'; }

uint8_t* Operand(uint8_t* node) { return node + 3; }
uint8_t OpOf(const uint8_t* node) { return node[0]; }
// The link is a distance stored low byte first: bytes 44 and 1 give 44 + 256 = 300. Its direction
// comes from the op, not from the sign.
int16_t LinkOf(const uint8_t* node) { return static_cast<int16_t>(node[1] | (node[2] << 8)); }

// Folds only a to z and leaves other bytes as they are, independent of the locale.
char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

const char* FindNoCase(const char* text, const char* part)
{
    if (!text || !part)
        return nullptr;
    const size_t partLength = std::strlen(part);
    if (partLength == 0)
        return text;
    const size_t textLength = std::strlen(text);
    if (partLength > textLength)
        return nullptr;
    // The last start tried is textLength - partLength, so text[i + k] stays inside the text.
    for (size_t i = 0; i + partLength <= textLength; ++i) {
        size_t k = 0;
        while (k < partLength && Upper(text[i + k]) == Upper(part[k]))
            ++k;
        if (k == partLength)
            return text + i;
    }
    return nullptr;
}

CRegexMatcher::CRegexMatcher() = default;
CRegexMatcher::~CRegexMatcher() = default;

// The setting is read while matching and not while compiling, so it can be changed between matches
// without a new Compile.
CRegexMatcher* CRegexMatcher::SetCaseSensitive(int exact)
{
    m_bCaseSensitive = exact;
    return this;
}

// ---- compiling ----

uint8_t* CRegexMatcher::EmitNode(uint8_t op)
{
    // While sizing, callers get the shared m_sizingNode in place of a real node. The link
    // functions do nothing then, so the parser needs no separate code for the two passes.
    if (!m_bEmit) {
        m_programSize += 3;
        return m_sizingNode;
    }
    uint8_t* node = m_emit;
    node[0] = op;
    node[1] = 0;
    node[2] = 0;
    m_emit += 3;
    return node;
}

void CRegexMatcher::EmitByte(uint8_t byte)
{
    if (!m_bEmit) {
        ++m_programSize;
        return;
    }
    *m_emit++ = byte;
}

void CRegexMatcher::InsertNode(uint8_t op, uint8_t* operand)
{
    if (!m_bEmit) {
        m_programSize += 3;
        return;
    }
    // The ranges overlap, hence memmove. Links are relative, so those inside the shifted part stay
    // right; a link from outside to the operand would not, which is why ParseSequence links a
    // piece only after ParsePiece has returned.
    std::memmove(operand + 3, operand, static_cast<size_t>(m_emit - operand));
    m_emit += 3;
    operand[0] = op;
    operand[1] = 0;
    operand[2] = 0;
}

uint8_t* CRegexMatcher::NextNode(uint8_t* node) const
{
    if (!m_bEmit || node == m_sizingNode)
        return nullptr;
    // A link of 0 marks the end of a chain, as a fresh node has it.
    const int link = LinkOf(node);
    if (link == 0)
        return nullptr;
    return OpOf(node) == OP_BACK ? node - link : node + link;
}

void CRegexMatcher::LinkTail(uint8_t* chain, uint8_t* target)
{
    if (!m_bEmit || chain == m_sizingNode)
        return;
    // Only the last node of the chain gets the new link, so repeated calls with the same start
    // lengthen the chain one step at a time.
    uint8_t* last = chain;
    while (uint8_t* next = NextNode(last))
        last = next;
    // OP_BACK stores how far to go backward and the other nodes how far forward, mirroring
    // NextNode.
    const ptrdiff_t distance = OpOf(last) == OP_BACK ? last - target : target - last;
    const auto link = static_cast<uint16_t>(static_cast<int16_t>(distance));
    last[1] = static_cast<uint8_t>(link & 0xFF);
    last[2] = static_cast<uint8_t>(link >> 8);
}

void CRegexMatcher::LinkOperandTail(uint8_t* node, uint8_t* target)
{
    // Only a branch has an inner chain to close. Other nodes are passed over, so callers may hand
    // in a whole chain node by node.
    if (!node || !m_bEmit || node == m_sizingNode || OpOf(node) != OP_BRANCH)
        return;
    LinkTail(Operand(node), target);
}

// Parses alternatives up to the closing parenthesis or the end of the pattern. "(a|b)" becomes
// open 1, branch, "a", branch, "b", close 1: the open node links to the first branch, the branches
// link to each other and then to the close, and both "a" and "b" link to the close too.
uint8_t* CRegexMatcher::ParseAlternatives(bool group, int& flags)
{
    flags = HAS_WIDTH;
    uint8_t* start = nullptr;
    int number = 0;
    if (group) {
        // Slots 1 to 9 are for groups and slot 0 is for the whole match, so a tenth group makes
        // the pattern invalid.
        if (m_nextGroup >= 10)
            return nullptr;
        number = m_nextGroup++;
        start = EmitNode(static_cast<uint8_t>(OP_OPEN + number));
    }
    int branchFlags = 0;
    uint8_t* branch = ParseSequence(branchFlags);
    if (!branch)
        return nullptr;
    if (start)
        LinkTail(start, branch);
    else
        start = branch;
    // One alternative that can be empty is enough to make the whole part possibly empty.
    if (!(branchFlags & HAS_WIDTH))
        flags &= ~HAS_WIDTH;
    flags |= branchFlags & STARTS_WITH_REPEAT;
    while (*m_parse == '|') {
        ++m_parse;
        branch = ParseSequence(branchFlags);
        if (!branch)
            return nullptr;
        LinkTail(start, branch);
        if (!(branchFlags & HAS_WIDTH))
            flags &= ~HAS_WIDTH;
        flags |= branchFlags & STARTS_WITH_REPEAT;
    }
    uint8_t* closing = EmitNode(static_cast<uint8_t>(group ? OP_CLOSE + number : int{OP_END}));
    LinkTail(start, closing);
    // Each alternative's own chain must also lead to the closing node, or a match inside it would
    // end at a null link and fail.
    for (uint8_t* b = start; b; b = NextNode(b))
        LinkOperandTail(b, closing);
    if (group) {
        if (*m_parse++ != ')')
            return nullptr;
    } else if (*m_parse != '\0') {
        return nullptr; // a stray ")" or other junk
    }
    return start;
}

uint8_t* CRegexMatcher::ParseSequence(int& flags)
{
    flags = 0;
    // The branch node is emitted first because its operand is whatever follows it directly in the
    // program.
    uint8_t* branch = EmitNode(OP_BRANCH);
    uint8_t* chain = nullptr;
    while (*m_parse != '\0' && *m_parse != '|' && *m_parse != ')') {
        int pieceFlags = 0;
        uint8_t* latest = ParsePiece(pieceFlags);
        if (!latest)
            return nullptr;
        // One piece that takes a character gives the whole sequence width, while only the first
        // piece decides whether it starts with a repeat.
        flags |= pieceFlags & HAS_WIDTH;
        if (!chain)
            flags |= pieceFlags & STARTS_WITH_REPEAT;
        else
            LinkTail(chain, latest);
        chain = latest;
    }
    // An empty alternative, as in "(a|)", still needs an operand node to carry the link onward.
    if (!chain)
        EmitNode(OP_NOTHING);
    return branch;
}

uint8_t* CRegexMatcher::ParsePiece(int& flags)
{
    int atomFlags = 0;
    uint8_t* atom = ParseAtom(atomFlags);
    if (!atom)
        return nullptr;
    const char op = *m_parse;
    if (!IsRepeat(op)) {
        flags = atomFlags;
        return atom;
    }
    // Repeating something that may be empty, as in "(a*)*", would loop without moving, so the
    // pattern is rejected. A "?" does not loop and is allowed.
    if (!(atomFlags & HAS_WIDTH) && op != '?')
        return nullptr;
    flags = op == '*' ? static_cast<int>(STARTS_WITH_REPEAT) : op == '+' ? (STARTS_WITH_REPEAT | HAS_WIDTH) : 0;
    if (op == '*' && (atomFlags & SIMPLE)) {
        InsertNode(OP_STAR, atom);
    } else if (op == '*') {
        // Layout for a star over a larger part x: branch, x, back, branch, nothing. The end of x
        // goes to the back node, which returns to the first branch for another round; the second
        // branch leaves through the nothing node. Trying the first branch first makes the repeat
        // greedy.
        InsertNode(OP_BRANCH, atom);
        LinkOperandTail(atom, EmitNode(OP_BACK));
        LinkOperandTail(atom, atom);
        LinkTail(atom, EmitNode(OP_BRANCH));
        LinkTail(atom, EmitNode(OP_NOTHING));
    } else if (op == '+' && (atomFlags & SIMPLE)) {
        InsertNode(OP_PLUS, atom);
    } else if (op == '+') {
        // Layout for a plus: x, branch, back, branch, nothing. x is passed once before the first
        // branch is reached, which either goes back to x or gives way to the exit.
        uint8_t* next = EmitNode(OP_BRANCH);
        LinkTail(atom, next);
        LinkTail(EmitNode(OP_BACK), atom);
        LinkTail(next, EmitNode(OP_BRANCH));
        LinkTail(atom, EmitNode(OP_NOTHING));
    } else {
        // Layout for "?": branch, x, branch, nothing. Both ways meet at the nothing node, and
        // taking x is tried first.
        InsertNode(OP_BRANCH, atom);
        LinkTail(atom, EmitNode(OP_BRANCH));
        uint8_t* nothing = EmitNode(OP_NOTHING);
        LinkTail(atom, nothing);
        LinkOperandTail(atom, nothing);
    }
    ++m_parse;
    // A second postfix, as in "a**", makes the pattern invalid.
    if (IsRepeat(*m_parse))
        return nullptr;
    return atom;
}

uint8_t* CRegexMatcher::ParseAtom(int& flags)
{
    flags = 0;
    const char c = *m_parse++;
    switch (c) {
    case '^': return EmitNode(OP_BOL);
    case '$': return EmitNode(OP_EOL);
    case '.':
        flags |= HAS_WIDTH | SIMPLE;
        return EmitNode(OP_ANY);
    case '[': {
        uint8_t* node;
        if (*m_parse == '^') {
            node = EmitNode(OP_ANYBUT);
            ++m_parse;
        } else {
            node = EmitNode(OP_ANYOF);
        }
        // A "]" or "-" in first place is a member of the list, so "[]a]" lists "]" and "a".
        if (*m_parse == ']' || *m_parse == '-')
            EmitByte(static_cast<uint8_t>(*m_parse++));
        while (*m_parse != '\0' && *m_parse != ']') {
            if (*m_parse == '-') {
                ++m_parse;
                if (*m_parse == ']' || *m_parse == '\0') {
                    EmitByte('-');
                } else {
                    // Ranges order the characters as signed bytes.
                    int from = static_cast<signed char>(m_parse[-2]) + 1;
                    const int to = static_cast<signed char>(m_parse[0]);
                    // The character before the "-" was already emitted, so the range starts one
                    // past it: "a-c" adds only b and c. "a-a" gives from == to + 1 and adds
                    // nothing, while a backward range such as "c-a" is rejected.
                    if (from > to + 1)
                        return nullptr;
                    for (; from <= to; ++from) {
                        // The list ends at a 0, which no typed text holds anyway.
                        if (from != 0)
                            EmitByte(static_cast<uint8_t>(from));
                    }
                    ++m_parse;
                }
            } else {
                EmitByte(static_cast<uint8_t>(*m_parse++));
            }
        }
        // The 0 ends the list for the strlen calls in IndexProgram, which also use it to find
        // where the next node begins.
        EmitByte(0);
        if (*m_parse != ']')
            return nullptr;
        ++m_parse;
        flags |= HAS_WIDTH | SIMPLE;
        return node;
    }
    case '(': {
        int groupFlags = 0;
        uint8_t* node = ParseAlternatives(true, groupFlags);
        if (!node)
            return nullptr;
        flags |= groupFlags & (HAS_WIDTH | STARTS_WITH_REPEAT);
        return node;
    }
    case '\0':
    case '|':
    case ')':
    case '?':
    case '+':
    case '*': return nullptr;
    case '\\': {
        if (*m_parse == '\0')
            return nullptr;
        // The character after a backslash becomes a literal of length one, whatever it is, so a
        // postfix can follow it directly.
        uint8_t* node = EmitNode(OP_EXACTLY);
        EmitByte(static_cast<uint8_t>(*m_parse++));
        EmitByte(0);
        flags |= HAS_WIDTH | SIMPLE;
        return node;
    }
    default: {
        --m_parse;
        size_t length = std::strcspn(m_parse, kMeta);
        if (length == 0)
            return nullptr;
        // "abc*" gives the run "ab" now, and the next ParseAtom call reads "c" with its star.
        if (length > 1 && IsRepeat(m_parse[length]))
            --length; // the postfix takes the last character alone
        flags |= HAS_WIDTH;
        if (length == 1)
            flags |= SIMPLE;
        uint8_t* node = EmitNode(OP_EXACTLY);
        for (; length > 0; --length)
            EmitByte(static_cast<uint8_t>(*m_parse++));
        EmitByte(0);
        return node;
    }
    }
}

CRegexMatcher* CRegexMatcher::Compile(const char* pattern)
{
    // Cleared first, so after a failed Compile Match returns -1 instead of running an older
    // program.
    m_bCompiled = 0;
    if (!pattern)
        return nullptr;
    int flags = 0;
    // Sizing pass.
    m_bEmit = 0;
    m_parse = pattern;
    m_nextGroup = 1;
    m_programSize = 0;
    // This pass finds invalid patterns before anything is allocated and limits the size so that
    // links fit in 16 bits.
    if (!ParseAlternatives(false, flags) || m_programSize >= kMaxProgramSize)
        return nullptr;
    // Emitting pass.
    m_program.assign(m_programSize, 0);
    m_bEmit = 1;
    m_parse = pattern;
    m_nextGroup = 1;
    m_emit = m_program.data();
    // Writing is not checked against the end of m_program, so both passes must emit exactly the
    // same number of bytes. Any change to the parser has to count in one pass what it writes in
    // the other.
    if (!ParseAlternatives(false, flags))
        return nullptr;

    m_firstChar = 0;
    m_bAnchored = 0;
    m_required = nullptr;
    m_requiredLength = 0;
    uint8_t* scan = m_program.data();
    // A first branch that links straight to the end node means there is one top-level alternative.
    // Only then does its first node, or a literal in its chain, hold for every match.
    uint8_t* after = NextNode(scan);
    if (after && OpOf(after) == OP_END) {
        scan = Operand(scan);
        if (OpOf(scan) == OP_EXACTLY)
            m_firstChar = static_cast<char>(*Operand(scan));
        else if (OpOf(scan) == OP_BOL)
            m_bAnchored = 1;
        if (flags & STARTS_WITH_REPEAT) {
            const uint8_t* longest = nullptr;
            size_t length = 0;
            // The chain skips what lies inside branches and repeats, so a literal found here is
            // part of every match. For "x*ab.cde" the runs are "ab" and "cde", and "cde" is kept;
            // of equally long runs the later one wins.
            for (; scan; scan = NextNode(scan)) {
                if (OpOf(scan) == OP_EXACTLY) {
                    const size_t runLength = std::strlen(reinterpret_cast<const char*>(Operand(scan)));
                    if (runLength >= length) {
                        longest = Operand(scan);
                        length = runLength;
                    }
                }
            }
            m_required = longest;
            m_requiredLength = static_cast<int>(length);
        }
    }
    IndexProgram();
    m_bCompiled = 1;
    return this;
}

// ---- matching ----

void CRegexMatcher::IndexProgram()
{
    const size_t size = m_program.size();
    // One entry per program byte wastes some space but lets a node's offset serve directly as its
    // index.
    m_aids.assign(size, NodeAids{});
    m_sets.clear();
    m_literals.clear();
    m_memoRows = 0;
    auto aids = [this](const uint8_t* node) -> NodeAids& { return m_aids[static_cast<size_t>(node - m_program.data())]; };
    auto nodeSize = [](const uint8_t* node) {
        const uint8_t op = OpOf(node);
        if (op == OP_EXACTLY || op == OP_ANYOF || op == OP_ANYBUT)
            return 3 + std::strlen(reinterpret_cast<const char*>(node + 3)) + 1;
        return size_t{3};
    };
    // How many ways the search can come to each node, counted in memoRow first: the links it
    // follows (a branch's link only when it leads to the next alternative) and the way into a
    // branch's alternative.
    auto count = [&](uint8_t* node) {
        // The count starts at -1, goes to 0 for the first way and stops at 1 for two or more.
        if (node && aids(node).memoRow < 1)
            ++aids(node).memoRow;
    };
    // Nodes lie end to end, so stepping by node size reaches them all, including repeat operands
    // that no link leads to. In "(a|b)c" only the close node has two ways in, from "a" and from
    // "b", so it alone will get a row.
    for (size_t at = 0; at + 3 <= size; at += nodeSize(m_program.data() + at)) {
        uint8_t* node = m_program.data() + at;
        const uint8_t op = OpOf(node);
        uint8_t* next = NextNode(node);
        if (op == OP_BRANCH) {
            count(Operand(node));
            if (next && OpOf(next) == OP_BRANCH)
                count(next);
        } else {
            count(next);
        }
        const char* text = reinterpret_cast<const char*>(Operand(node));
        if (op == OP_EXACTLY) {
            aids(node).data = static_cast<int32_t>(m_literals.size());
            m_literals.push_back({text, std::strlen(text), 0, {}});
        } else if (op == OP_ANYOF || op == OP_ANYBUT) {
            std::array<uint64_t, 4> set{};
            for (const char* c = text; *c; ++c) {
                const auto b = static_cast<uint8_t>(*c);
                // The top two bits of the byte choose the word and the low six the bit: "a" is 97,
                // which is word 1, bit 33.
                set[b >> 6] |= uint64_t{1} << (b & 63);
            }
            aids(node).data = static_cast<int32_t>(m_sets.size());
            m_sets.push_back(set);
        }
    }
    for (size_t at = 0; at + 3 <= size; at += nodeSize(m_program.data() + at)) {
        NodeAids& node = m_aids[at];
        const uint8_t op = OpOf(m_program.data() + at);
        // Where ways meet, and at a repeat, which is met again at every place its run reaches.
        node.memoRow = node.memoRow >= 1 || op == OP_STAR || op == OP_PLUS ? m_memoRows++ : -1;
    }
}

// Marks the node and place before the outcome is known. That is enough, because a success ends the
// search, and anyone coming a second time could only repeat a failure.
bool CRegexMatcher::FirstVisit(const uint8_t* node, const char* at)
{
    const int32_t row = m_aids[static_cast<size_t>(node - m_program.data())].memoRow;
    if (row < 0)
        return true;
    uint64_t* places;
    if (!m_visitedBlock.empty()) {
        places = m_visitedBlock.data() + static_cast<size_t>(row) * m_placeWords;
    } else {
        std::unique_ptr<uint64_t[]>& owned = m_visitedRows[static_cast<size_t>(row)];
        // make_unique zeroes the array, so a new row starts with no place visited.
        if (!owned)
            owned = std::make_unique<uint64_t[]>(m_placeWords);
        places = owned.get();
    }
    const auto place = static_cast<size_t>(at - m_subjectStart);
    uint64_t& word = places[place / 64];
    const uint64_t bit = uint64_t{1} << (place % 64);
    if (word & bit)
        return false;
    word |= bit;
    return true;
}

bool CRegexMatcher::Listed(const uint8_t* node, char c) const
{
    // The set holds exact bytes, so the case setting has no effect on bracket lists.
    const auto& set = m_sets[static_cast<size_t>(m_aids[static_cast<size_t>(node - m_program.data())].data)];
    const auto b = static_cast<uint8_t>(c);
    return (set[b >> 6] >> (b & 63)) & 1;
}

bool CRegexMatcher::OperandMatches(const uint8_t* node, char c) const
{
    // The terminator matches nothing, not even a negated list, which keeps repeats from running
    // past the end of the subject.
    if (c == '\0')
        return false;
    switch (OpOf(node)) {
    case OP_ANY: return true;
    // Looks at the first byte only; under a repeat the literal is one character long, as SIMPLE
    // requires.
    case OP_EXACTLY: return SameLetter(static_cast<char>(node[3]), c);
    case OP_ANYOF: return Listed(node, c);
    case OP_ANYBUT: return !Listed(node, c);
    default: return false;
    }
}

bool CRegexMatcher::SameLetter(char a, char b) const
{
    return m_bCaseSensitive ? a == b : Upper(a) == Upper(b);
}

std::vector<uint64_t> CRegexMatcher::FindEveryPlace(const char* literal, size_t length) const
{
    std::vector<uint64_t> places(m_subjectLength / 64 + 1, 0);
    if (length == 0 || length > m_subjectLength)
        return places;
    // Knuth, Morris and Pratt: each character of the subject is looked at a bounded number of
    // times however the literal repeats itself.
    std::vector<size_t> border(length + 1, 0);
    for (size_t i = 1, k = 0; i < length; ++i) {
        while (k > 0 && !SameLetter(literal[i], literal[k]))
            k = border[k];
        if (SameLetter(literal[i], literal[k]))
            ++k;
        border[i + 1] = k;
    }
    for (size_t i = 0, k = 0; i < m_subjectLength; ++i) {
        while (k > 0 && !SameLetter(m_subjectStart[i], literal[k]))
            k = border[k];
        if (SameLetter(m_subjectStart[i], literal[k]))
            ++k;
        if (k == length) {
            const size_t place = i + 1 - length;
            places[place / 64] |= uint64_t{1} << (place % 64);
            // Falling back to the border instead of 0 finds overlapping places too: "aa" stands in
            // "aaa" at 0 and at 1.
            k = border[k];
        }
    }
    return places;
}

const char* CRegexMatcher::FindLiteral(const char* subject, const char* literal) const
{
    const std::vector<uint64_t> places = FindEveryPlace(literal, std::strlen(literal));
    for (size_t word = 0; word < places.size(); ++word) {
        // The count of trailing zeros is undefined for 0, so empty words are skipped first.
        if (places[word])
            return subject + word * 64 + static_cast<size_t>(__builtin_ctzll(places[word]));
    }
    return nullptr;
}

bool CRegexMatcher::RunMatchesAt(const uint8_t* node, const char* at)
{
    Literal& literal = m_literals[static_cast<size_t>(m_aids[static_cast<size_t>(node - m_program.data())].data)];
    const auto place = static_cast<size_t>(at - m_subjectStart);
    // A built table has at least one word, so an empty vector can only mean that it has not been
    // built for this subject.
    if (!literal.places.empty())
        return (literal.places[place / 64] >> (place % 64)) & 1;
    size_t k = 0;
    while (k < literal.length && at[k] != '\0' && SameLetter(literal.text[k], at[k]))
        ++k;
    // A short run costs no more to compare than to look up.
    literal.spent += k + 1;
    // For a run of 20 characters in a subject of 1000, the table is built once more than 1020
    // steps have been spent comparing.
    if (literal.length > kShortRun && literal.spent > literal.length + m_subjectLength)
        literal.places = FindEveryPlace(literal.text, literal.length);
    return k == literal.length;
}

bool CRegexMatcher::Run(uint8_t* start)
{
    // Choices and marks belong to one starting place, but the visited places are kept: a node that
    // failed at a place fails there whatever start the search came from.
    m_choices.clear();
    m_trail.clear();
    uint8_t* scan = start;
    for (;;) {
        // A repeat node keeps its own account of the places it was met at, below.
        bool failed = scan == nullptr ||
                      (OpOf(scan) != OP_STAR && OpOf(scan) != OP_PLUS && !FirstVisit(scan, m_input));
        if (!failed) {
            uint8_t* next = NextNode(scan);
            const uint8_t op = OpOf(scan);
            switch (op) {
            case OP_BOL: failed = m_input != m_subjectStart; break;
            case OP_EOL: failed = *m_input != '\0'; break;
            case OP_ANY:
            case OP_ANYOF:
            case OP_ANYBUT:
                failed = !OperandMatches(scan, *m_input);
                if (!failed)
                    ++m_input;
                break;
            case OP_EXACTLY: {
                const size_t length = m_literals[static_cast<size_t>(m_aids[static_cast<size_t>(scan - m_program.data())].data)].length;
                failed = !RunMatchesAt(scan, m_input);
                if (!failed)
                    m_input += length;
                break;
            }
            case OP_NOTHING:
            case OP_BACK: break;
            case OP_BRANCH:
                // Several alternatives: the later ones wait on the stack until this one fails.
                if (next && OpOf(next) == OP_BRANCH)
                    m_choices.push_back({next, m_input, static_cast<uint32_t>(m_trail.size()), 0});
                // A branch's own link leads to the next alternative or past the group, so the walk
                // goes on into the operand instead.
                next = Operand(scan);
                break;
            case OP_STAR:
            case OP_PLUS: {
                // The repeat takes as many as it can, then gives them back one at a time. The
                // node stands for "the rest from here, with the repeat going on" at each place
                // its run passes; a place met before has been searched to its end already, and
                // so has every place behind it, so the run stops there.
                const uint8_t* operand = Operand(scan);
                const char* base = m_input;
                const char* first = base;
                if (op == OP_PLUS) {
                    if (!OperandMatches(operand, *first)) {
                        failed = true;
                        break;
                    }
                    ++first;
                }
                const char* end = first;
                bool metBefore = false;
                for (;;) {
                    if (!FirstVisit(scan, end)) {
                        metBefore = true;
                        break;
                    }
                    if (!OperandMatches(operand, *end))
                        break;
                    ++end;
                }
                // If the run stopped at a place met before, going on from there is known to fail,
                // so the highest count worth trying ends one character earlier. When even the
                // lowest count is ruled out that way, the node fails.
                const char* highest = metBefore ? end - 1 : end;
                if (highest < first) {
                    failed = true;
                    break;
                }
                const auto count = static_cast<int>(highest - base);
                const auto least = static_cast<int>(first - base);
                // For "a*ab" on "aaab" the star takes 3 and stores 2 as the next count. "ab" fails
                // at 3, Backtrack resumes at 2, and "ab" matches there.
                if (count > least)
                    m_choices.push_back({scan, base, static_cast<uint32_t>(m_trail.size()), count - 1});
                m_input = highest;
                break;
            }
            case OP_END: return true;
            default:
                // Group nodes take no input and just record the place; the slots are filled from
                // these marks after a success.
                if ((op > OP_OPEN && op <= OP_OPEN + 9) || (op > OP_CLOSE && op <= OP_CLOSE + 9))
                    m_trail.push_back({op, m_input});
                else
                    failed = true;
                break;
            }
            if (!failed) {
                scan = next;
                continue;
            }
        }
        if (!Backtrack(scan))
            return false;
    }
}

bool CRegexMatcher::Backtrack(uint8_t*& scan)
{
    if (m_choices.empty())
        return false;
    Choice& choice = m_choices.back();
    // Drops the marks made since the choice was stored, so groups passed on the failed path leave
    // no trace.
    m_trail.resize(choice.trail);
    uint8_t* node = choice.node;
    if (OpOf(node) == OP_BRANCH) {
        // The next alternative is run from its own branch node, which puts the one after it on
        // the stack in turn.
        m_input = choice.input;
        scan = node;
        m_choices.pop_back();
        return true;
    }
    // The next smaller count of a repeat: the rest of the program from the place it ends.
    const int least = OpOf(node) == OP_STAR ? 0 : 1;
    // choice refers into m_choices, so the place is worked out before the entry may be popped. The
    // entry stays, with a smaller count, until the least count has been used.
    m_input = choice.input + choice.count;
    if (choice.count == least)
        m_choices.pop_back();
    else
        --choice.count;
    scan = NextNode(node);
    return true;
}

bool CRegexMatcher::TryAt(const char* position)
{
    m_input = position;
    std::fill(std::begin(m_starts), std::end(m_starts), nullptr);
    std::fill(std::begin(m_ends), std::end(m_ends), nullptr);
    if (!Run(m_program.data()))
        return false;
    // A group passed more than once keeps its last pass, the one nearest the match's end.
    for (auto mark = m_trail.rbegin(); mark != m_trail.rend(); ++mark) {
        const bool open = mark->op < OP_CLOSE;
        const char*& slot = open ? m_starts[mark->op - OP_OPEN] : m_ends[mark->op - OP_CLOSE];
        // Walking from the back, the first mark seen for a slot is the latest one. "(a|b)+" on
        // "ab" therefore leaves "b" in slot 1.
        if (!slot)
            slot = mark->input;
    }
    m_starts[0] = position;
    m_ends[0] = m_input;
    return true;
}

int CRegexMatcher::Match(const char* subject)
{
    // A null text stands for no match, whereas an empty match stores an empty string, and
    // BuildReplacement relies on the difference.
    m_matchText.reset();
    std::fill(std::begin(m_starts), std::end(m_starts), nullptr);
    std::fill(std::begin(m_ends), std::end(m_ends), nullptr);
    if (!subject || !m_bCompiled || m_program.empty())
        return -1;
    m_subjectStart = subject;
    // The end of the subject is a place too, so there is one more place than characters: a length
    // of 64 needs 65 bits and so two words.
    m_subjectLength = std::strlen(subject);
    // What was learnt of the last subject's places says nothing of this one's.
    m_placeWords = m_subjectLength / 64 + 1;
    const size_t words = m_placeWords * static_cast<size_t>(m_memoRows);
    // With 3 rows and a subject of 1000 characters this is 3 * 16 = 48 words, held in the one
    // block. Exactly one of the block and the row list is in use, and FirstVisit tells which by
    // whether the block is empty.
    m_visitedBlock.assign(words <= kOneBlockWords ? words : 0, 0);
    m_visitedRows.clear();
    m_visitedRows.resize(words <= kOneBlockWords ? 0 : static_cast<size_t>(m_memoRows));
    for (Literal& literal : m_literals) {
        literal.spent = 0;
        literal.places.clear();
    }
    // When a literal that every match contains is absent, one scan settles the answer without
    // trying any start.
    if (m_required && !FindLiteral(subject, reinterpret_cast<const char*>(m_required)))
        return -1;
    const char* found = nullptr;
    if (m_bAnchored) {
        if (TryAt(subject))
            found = subject;
    } else if (m_firstChar != 0) {
        // The end of the subject is not tried, since the first literal needs a character there.
        for (const char* s = subject; *s; ++s) {
            if (SameLetter(*s, m_firstChar) && TryAt(s)) {
                found = s;
                break;
            }
        }
    } else {
        const char* s = subject;
        // The test comes after the try, so the terminator's place is tried as well. "$" on "abc"
        // matches there and returns 3 with length 0, and an empty subject still gets one try.
        do {
            if (TryAt(s)) {
                found = s;
                break;
            }
        } while (*s++ != '\0');
    }
    if (!found) {
        std::fill(std::begin(m_starts), std::end(m_starts), nullptr);
        std::fill(std::begin(m_ends), std::end(m_ends), nullptr);
        return -1;
    }
    const size_t length = static_cast<size_t>(m_ends[0] - m_starts[0]);
    m_matchText = std::make_unique<char[]>(length + 1);
    std::memcpy(m_matchText.get(), m_starts[0], length);
    m_matchText[length] = '\0';
    return static_cast<int>(found - subject);
}

int CRegexMatcher::GetMatchLength() const
{
    if (!m_starts[0] || !m_ends[0])
        return 0;
    return static_cast<int>(m_ends[0] - m_starts[0]);
}

std::optional<std::string> CRegexMatcher::BuildReplacement(const char* replacementTemplate) const
{
    if (!replacementTemplate || !m_matchText)
        return std::nullopt;
    // Slot texts are read from the stored copy, so the subject may be gone.
    auto slotText = [this](int n) -> std::string {
        const char* start = m_starts[n];
        const char* end = m_ends[n];
        if (!start || !end || start >= end || !m_starts[0])
            return {};
        // Offsets are taken from the start of the match, not of the subject. For "b(c)d" on "abcd"
        // the stored text is "bcd" and slot 1 has offset 1 and length 1, which gives "c".
        const ptrdiff_t offset = start - m_starts[0];
        const ptrdiff_t length = end - start;
        const ptrdiff_t stored = static_cast<ptrdiff_t>(std::strlen(m_matchText.get()));
        if (offset < 0 || offset + length > stored)
            return {};
        return std::string(m_matchText.get() + offset, static_cast<size_t>(length));
    };
    std::string out;
    for (const char* p = replacementTemplate; *p; ++p) {
        // With that match the template "[&|\1]" becomes "[bcd|c]". A group that took no part adds
        // nothing.
        if (*p == '&') {
            out += slotText(0);
        } else if (*p == '\\' && p[1] >= '0' && p[1] <= '9') {
            out += slotText(p[1] - '0');
            ++p;
        } else if (*p == '\\' && (p[1] == '\\' || p[1] == '&')) {
            out += p[1];
            ++p;
        } else {
            // A backslash before any other character, or at the very end, is copied as it stands.
            out += *p;
        }
    }
    return out;
}
