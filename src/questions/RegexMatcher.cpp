#include "questions/RegexMatcher.h"

#include <algorithm>
#include <cstring>

namespace {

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
    HAS_WIDTH = 1,
    SIMPLE = 2,
    STARTS_WITH_REPEAT = 4,
};

constexpr const char* kMeta = "^$.[()|?+*\\";

bool IsRepeat(char c) { return c == '*' || c == '+' || c == '?'; }

uint8_t* Operand(uint8_t* node) { return node + 3; }
uint8_t OpOf(const uint8_t* node) { return node[0]; }
int16_t LinkOf(const uint8_t* node) { return static_cast<int16_t>(node[1] | (node[2] << 8)); }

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

CRegexMatcher* CRegexMatcher::SetCaseSensitive(int exact)
{
    m_bCaseSensitive = exact;
    return this;
}

// ---- compiling ----

uint8_t* CRegexMatcher::EmitNode(uint8_t op)
{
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
    const int link = LinkOf(node);
    if (link == 0)
        return nullptr;
    return OpOf(node) == OP_BACK ? node - link : node + link;
}

void CRegexMatcher::LinkTail(uint8_t* chain, uint8_t* target)
{
    if (!m_bEmit || chain == m_sizingNode)
        return;
    uint8_t* last = chain;
    while (uint8_t* next = NextNode(last))
        last = next;
    const ptrdiff_t distance = OpOf(last) == OP_BACK ? last - target : target - last;
    const auto link = static_cast<uint16_t>(static_cast<int16_t>(distance));
    last[1] = static_cast<uint8_t>(link & 0xFF);
    last[2] = static_cast<uint8_t>(link >> 8);
}

void CRegexMatcher::LinkOperandTail(uint8_t* node, uint8_t* target)
{
    if (!node || !m_bEmit || node == m_sizingNode || OpOf(node) != OP_BRANCH)
        return;
    LinkTail(Operand(node), target);
}

uint8_t* CRegexMatcher::ParseAlternatives(bool group, int& flags)
{
    flags = HAS_WIDTH;
    uint8_t* start = nullptr;
    int number = 0;
    if (group) {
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
    uint8_t* branch = EmitNode(OP_BRANCH);
    uint8_t* chain = nullptr;
    while (*m_parse != '\0' && *m_parse != '|' && *m_parse != ')') {
        int pieceFlags = 0;
        uint8_t* latest = ParsePiece(pieceFlags);
        if (!latest)
            return nullptr;
        flags |= pieceFlags & HAS_WIDTH;
        if (!chain)
            flags |= pieceFlags & STARTS_WITH_REPEAT;
        else
            LinkTail(chain, latest);
        chain = latest;
    }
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
    if (!(atomFlags & HAS_WIDTH) && op != '?')
        return nullptr;
    flags = op == '*' ? static_cast<int>(STARTS_WITH_REPEAT) : op == '+' ? (STARTS_WITH_REPEAT | HAS_WIDTH) : 0;
    if (op == '*' && (atomFlags & SIMPLE)) {
        InsertNode(OP_STAR, atom);
    } else if (op == '*') {
        InsertNode(OP_BRANCH, atom);
        LinkOperandTail(atom, EmitNode(OP_BACK));
        LinkOperandTail(atom, atom);
        LinkTail(atom, EmitNode(OP_BRANCH));
        LinkTail(atom, EmitNode(OP_NOTHING));
    } else if (op == '+' && (atomFlags & SIMPLE)) {
        InsertNode(OP_PLUS, atom);
    } else if (op == '+') {
        uint8_t* next = EmitNode(OP_BRANCH);
        LinkTail(atom, next);
        LinkTail(EmitNode(OP_BACK), atom);
        LinkTail(next, EmitNode(OP_BRANCH));
        LinkTail(atom, EmitNode(OP_NOTHING));
    } else {
        InsertNode(OP_BRANCH, atom);
        LinkTail(atom, EmitNode(OP_BRANCH));
        uint8_t* nothing = EmitNode(OP_NOTHING);
        LinkTail(atom, nothing);
        LinkOperandTail(atom, nothing);
    }
    ++m_parse;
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
    m_bCompiled = 0;
    if (!pattern)
        return nullptr;
    int flags = 0;
    // Sizing pass.
    m_bEmit = 0;
    m_parse = pattern;
    m_nextGroup = 1;
    m_programSize = 0;
    if (!ParseAlternatives(false, flags) || m_programSize >= kMaxProgramSize)
        return nullptr;
    // Emitting pass.
    m_program.assign(m_programSize, 0);
    m_bEmit = 1;
    m_parse = pattern;
    m_nextGroup = 1;
    m_emit = m_program.data();
    if (!ParseAlternatives(false, flags))
        return nullptr;

    m_firstChar = 0;
    m_bAnchored = 0;
    m_required = nullptr;
    m_requiredLength = 0;
    uint8_t* scan = m_program.data();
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
    m_bCompiled = 1;
    return this;
}

// ---- matching ----

bool CRegexMatcher::Spend(uint32_t steps)
{
    if (m_bBudgetExceeded)
        return false;
    if (steps > kStepBudget - m_steps) {
        m_bBudgetExceeded = true;
        return false;
    }
    m_steps += steps;
    return true;
}

bool CRegexMatcher::Listed(const char* list, char c)
{
    const char* scan = list;
    while (*scan && *scan != c)
        ++scan;
    const auto looked = static_cast<uint32_t>(scan - list);
    if (looked > 1)
        Spend(looked - 1);
    return *scan != '\0';
}

bool CRegexMatcher::SameLetter(char a, char b) const
{
    return m_bCaseSensitive ? a == b : Upper(a) == Upper(b);
}

const char* CRegexMatcher::FindLiteral(const char* subject, const char* literal)
{
    const size_t literalLength = std::strlen(literal);
    const size_t subjectLength = std::strlen(subject);
    if (!Spend(static_cast<uint32_t>(std::min<size_t>(subjectLength, kStepBudget))))
        return nullptr;
    for (size_t i = 0; i + literalLength <= subjectLength; ++i) {
        size_t k = 0;
        while (k < literalLength && SameLetter(subject[i + k], literal[k]))
            ++k;
        if (!Spend(static_cast<uint32_t>(k)))
            return nullptr;
        if (k == literalLength)
            return subject + i;
    }
    return nullptr;
}

int CRegexMatcher::RepeatCount(uint8_t* node)
{
    const char* scan = m_input;
    const char* operand = reinterpret_cast<const char*>(Operand(node));
    switch (OpOf(node)) {
    case OP_ANY: scan += std::strlen(scan); break;
    case OP_EXACTLY:
        while (*scan && SameLetter(*operand, *scan))
            ++scan;
        break;
    case OP_ANYOF:
    case OP_ANYBUT: {
        // A list is as long as its pattern made it: each look into it is paid for.
        const bool wanted = OpOf(node) == OP_ANYOF;
        while (*scan && Listed(operand, *scan) == wanted && !m_bBudgetExceeded)
            ++scan;
        break;
    }
    default: return 0;
    }
    const int count = static_cast<int>(scan - m_input);
    m_input = scan;
    Spend(static_cast<uint32_t>(count));
    return count;
}

bool CRegexMatcher::Run(uint8_t* start)
{
    m_choices.clear();
    m_trail.clear();
    uint8_t* scan = start;
    for (;;) {
        bool failed = scan == nullptr;
        if (!failed) {
            if (!Spend(1))
                return false;
            uint8_t* next = NextNode(scan);
            const uint8_t op = OpOf(scan);
            switch (op) {
            case OP_BOL: failed = m_input != m_subjectStart; break;
            case OP_EOL: failed = *m_input != '\0'; break;
            case OP_ANY:
                failed = *m_input == '\0';
                if (!failed)
                    ++m_input;
                break;
            case OP_EXACTLY: {
                // A run is as long as its pattern made it: each character compared is a step.
                const char* run = reinterpret_cast<const char*>(Operand(scan));
                for (; *run; ++run, ++m_input)
                    if (*m_input == '\0' || !SameLetter(*run, *m_input)) {
                        failed = true;
                        break;
                    }
                const auto compared = static_cast<uint32_t>(run - reinterpret_cast<const char*>(Operand(scan)));
                if (compared > 1 && !Spend(compared - 1))
                    return false;
                break;
            }
            case OP_ANYOF:
            case OP_ANYBUT: {
                const char* list = reinterpret_cast<const char*>(Operand(scan));
                const bool listed = *m_input != '\0' && Listed(list, *m_input);
                if (m_bBudgetExceeded)
                    return false;
                failed = *m_input == '\0' || listed != (op == OP_ANYOF);
                if (!failed)
                    ++m_input;
                break;
            }
            case OP_NOTHING:
            case OP_BACK: break;
            case OP_BRANCH:
                // Several alternatives: the later ones wait on the stack until this one fails.
                if (next && OpOf(next) == OP_BRANCH)
                    m_choices.push_back({next, m_input, static_cast<uint32_t>(m_trail.size()), 0});
                next = Operand(scan);
                break;
            case OP_STAR:
            case OP_PLUS: {
                const char* save = m_input;
                const int count = RepeatCount(Operand(scan));
                // The counts are tried from the most down, each as a choice to come back to.
                m_choices.push_back({scan, save, static_cast<uint32_t>(m_trail.size()), count});
                failed = true;
                break;
            }
            case OP_END: return true;
            default:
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
    while (!m_choices.empty()) {
        if (m_bBudgetExceeded || !Spend(1))
            return false;
        Choice& choice = m_choices.back();
        m_trail.resize(choice.trail);
        uint8_t* node = choice.node;
        if (OpOf(node) == OP_BRANCH) {
            m_input = choice.input;
            uint8_t* after = NextNode(node);
            if (after && OpOf(after) == OP_BRANCH)
                choice.node = after;
            else
                m_choices.pop_back();
            scan = Operand(node);
            return true;
        }
        uint8_t* next = NextNode(node);
        const char nextChar = next && OpOf(next) == OP_EXACTLY ? static_cast<char>(*Operand(next)) : 0;
        const int least = OpOf(node) == OP_STAR ? 0 : 1;
        const char* base = choice.input;
        int count = choice.count;
        // Counts after which the literal that follows cannot match are passed over.
        while (count >= least && nextChar != 0 && !SameLetter(base[count], nextChar)) {
            --count;
            if (!Spend(1))
                return false;
        }
        if (count < least) {
            m_choices.pop_back();
            continue;
        }
        if (count == least)
            m_choices.pop_back();
        else
            choice.count = count - 1;
        m_input = base + count;
        scan = next;
        return true;
    }
    return false;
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
        if (!slot)
            slot = mark->input;
    }
    m_starts[0] = position;
    m_ends[0] = m_input;
    return true;
}

int CRegexMatcher::Match(const char* subject)
{
    m_matchText.reset();
    m_steps = 0;
    m_bBudgetExceeded = false;
    std::fill(std::begin(m_starts), std::end(m_starts), nullptr);
    std::fill(std::begin(m_ends), std::end(m_ends), nullptr);
    if (!subject || !m_bCompiled || m_program.empty())
        return -1;
    if (m_required && !FindLiteral(subject, reinterpret_cast<const char*>(m_required)))
        return -1;
    m_subjectStart = subject;
    const char* found = nullptr;
    if (m_bAnchored) {
        if (TryAt(subject))
            found = subject;
    } else if (m_firstChar != 0) {
        for (const char* s = subject; *s && !m_bBudgetExceeded; ++s) {
            if (!Spend(1))
                break;
            if (SameLetter(*s, m_firstChar) && TryAt(s)) {
                found = s;
                break;
            }
        }
    } else {
        const char* s = subject;
        do {
            if (TryAt(s)) {
                found = s;
                break;
            }
            if (m_bBudgetExceeded)
                break;
        } while (*s++ != '\0');
    }
    if (!found || m_bBudgetExceeded) {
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
        const ptrdiff_t offset = start - m_starts[0];
        const ptrdiff_t length = end - start;
        const ptrdiff_t stored = static_cast<ptrdiff_t>(std::strlen(m_matchText.get()));
        if (offset < 0 || offset + length > stored)
            return {};
        return std::string(m_matchText.get() + offset, static_cast<size_t>(length));
    };
    std::string out;
    for (const char* p = replacementTemplate; *p; ++p) {
        if (*p == '&') {
            out += slotText(0);
        } else if (*p == '\\' && p[1] >= '0' && p[1] <= '9') {
            out += slotText(p[1] - '0');
            ++p;
        } else if (*p == '\\' && (p[1] == '\\' || p[1] == '&')) {
            out += p[1];
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}
