/*
 * Keeps an index of words and their pages as a ternary search tree whose nodes link by index, not
 * by pointer. A word is a path of character nodes closed by a zero node, and that end node's eq
 * link leads to a binary tree of page numbers in the same node store. Running text is split,
 * cleaned and checked against the exclude table before insertion; searches and listings then walk
 * the links. Loading replaces the whole store after checking the links, and a view shares the
 * store with its source.
 */
#include "services/IndexTable.h"

#include <climits>
#include <cstring>

#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "platform/DiskPath.h"
#include "storage/AppFile.h"
#include "storage/ProgramSettings.h"


namespace {

// Windows-1252 lower case of every byte, made once.
struct LowerTable {
    LowerTable()
    {
        for (int c = 0; c < 256; ++c) {
            const std::string one(1, static_cast<char>(c));
            map[c] = platform::FoldNameCase(one)[0];
        }
    }
    char map[256];
};

const LowerTable& Lower()
{
    static const LowerTable table;
    return table;
}

} // namespace

void IndexLowerCase(std::string& text)
{
    const LowerTable& lower = Lower();
    for (char& c : text)
        c = lower.map[static_cast<uint8_t>(c)];
}

int IndexLanguage()
{
    return g_SettingsCurrentLanguage.GetValue();
}

// Sizes of zero or less fall back to 1024 nodes and 100 records. blockShift is set only for a
// power of two (10 for 1024); for other sizes LaterNode divides. Unless the mode is kLoadNow,
// there is no block until Load or NewNode makes one.
CIndexTable::CIndexTable(int loadMode, int blockSize, int batchSize)
    : m_nodes(std::make_shared<Nodes>()), m_nLoadMode(loadMode)
{
    m_nodes->blockSize = blockSize > 0 ? blockSize : 1024;
    for (int shift = 0; shift < 31; ++shift) {
        if ((1 << shift) == m_nodes->blockSize)
            m_nodes->blockShift = shift;
    }
    m_nodes->batchSize = batchSize > 0 ? batchSize : 100;
    if (loadMode == kLoadNow)
        MakeFirstBlock();
}

// A view sees words added through its source and the other way round, but only borrows the exclude
// table and does not delete it.
CIndexTable::CIndexTable(CIndexTable& source)
    : m_nodes(source.m_nodes), m_pExclude(source.m_pExclude), m_nLoadMode(source.m_nLoadMode), m_bView(true)
{
}

CIndexTable::~CIndexTable()
{
    if (!m_bView)
        delete m_pExclude;
}

void CIndexTable::MakeFirstBlock()
{
    // The map holds node indexes, so it must go whenever the nodes do.
    m_lastPage.clear();
    Nodes& n = *m_nodes;
    n.blocks.clear();
    n.blocks.push_back(std::make_unique<CIndexNode[]>(size_t(n.blockSize)));
    n.firstBlockSize = n.blockSize;
    n.count = 0;
    n.freeInBlock = n.blockSize;
}

int CIndexTable::GetNodeCount() const
{
    return m_nodes->count;
}

// Serves nodes beyond the first block, whose size differs after a load. With 50 loaded nodes and
// blocks of 1024, node 1100 gives later 1050, so block 2 and offset 26.
CIndexNode* CIndexTable::LaterNode(int index) const
{
    const Nodes& n = *m_nodes;
    const int later = index - n.firstBlockSize;
    // Blocks of a power of two (every caller's 1024) spare a division on every step of a walk.
    const size_t block = size_t(n.blockShift >= 0 ? later >> n.blockShift : later / n.blockSize) + 1;
    if (block >= n.blocks.size())
        return nullptr;
    const int offset = n.blockShift >= 0 ? later & (n.blockSize - 1) : later % n.blockSize;
    return &n.blocks[block][size_t(offset)];
}

// Blocks are not adjacent in memory, so their address ranges are tried in turn. A null or foreign
// node gives -1.
int CIndexTable::IndexOf(const CIndexNode* node) const
{
    if (!node)
        return -1;
    const Nodes& n = *m_nodes;
    int first = 0;
    for (size_t b = 0; b < n.blocks.size(); ++b) {
        const int size = b == 0 ? n.firstBlockSize : n.blockSize;
        const CIndexNode* begin = n.blocks[b].get();
        if (node >= begin && node < begin + size)
            return first + int(node - begin);
        first += size;
    }
    return -1;
}

int CIndexTable::NewNode()
{
    Nodes& n = *m_nodes;
    if (n.count == INT_MAX)
        return -1;
    if (n.freeInBlock <= 0) {
        n.blocks.push_back(std::make_unique<CIndexNode[]>(size_t(n.blockSize)));
        // The first block is made here when the table was set up for later loading or an empty
        // file was loaded; LaterNode's arithmetic needs its size.
        if (n.blocks.size() == 1)
            n.firstBlockSize = n.blockSize;
        n.freeInBlock = n.blockSize;
    }
    --n.freeInBlock;
    const int index = n.count++;
    *NodeAt(index) = CIndexNode{};
    return index;
}

// Unless this is a view, it takes ownership of the new table and deletes the old one. The test
// above that keeps it from deleting a table that is set twice.
void CIndexTable::SetExcludeTable(CIndexTable* table)
{
    if (table == m_pExclude)
        return;
    if (!m_bView)
        delete m_pExclude;
    m_pExclude = table;
}

BOOL CIndexTable::LoadExcludeTable(const std::string& fileName)
{
    auto* table = new CIndexTable(kLoadLater, m_nodes->blockSize, m_nodes->batchSize);
    table->SetContainer(m_pContainer);
    // Installed before it is read, so after a failed load the former exclusions are gone and an
    // empty table, which excludes nothing, is in place.
    SetExcludeTable(table);
    return table->Load(fileName);
}

// With an exclude table set, the caller's own string is lowered; without one it is left as it
// came.
int CIndexTable::IsExcluded(std::string& word) const
{
    if (!m_pExclude)
        return 0;
    IndexLowerCase(word);
    return m_pExclude->IsWord(word);
}

namespace {

bool IsSeparator(char c)
{
    return c == ' ';
}

bool IsTrimmed(char c)
{
    static const char kTrim[] = " \"',<>.:?;{}\\/|!@#$%^&*()_+-=";
    // strchr also finds the set's terminating zero, so a zero byte has to be ruled out first.
    return c != '\0' && std::strchr(kTrim, c) != nullptr;
}

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

void CIndexTable::AddText(std::string text, int page)
{
    // Page nodes hold 16 bits: 70000 would be stored as 4464.
    if (page < 0 || page > 0xFFFF)
        return;
    // A full stop separates words too, so "end.Start" gives two.
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r' || c == '\x15' || c == '.')
            c = ' ';
    }
    const bool english = IndexLanguage() == 0;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsSeparator(text[pos]))
            ++pos;
        size_t end = pos;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        if (end == pos)
            break;
        std::string word = text.substr(pos, end - pos);
        pos = end;
        // Skips tokens shaped like a GUID in braces: 38 characters with a hyphen at index 9. This
        // must come before the trimming, which would strip the braces.
        if (word.size() == 38 && word.front() == '{' && word.back() == '}' && word[9] == '-')
            continue;
        if (english) {
            size_t first = 0;
            size_t last = word.size();
            while (first < last && IsTrimmed(word[first]))
                ++first;
            while (last > first && IsTrimmed(word[last - 1]))
                --last;
            word = word.substr(first, last - first);
            if (!m_nAllowNonLetters) {
                bool accepted = true;
                // Only the part before the first apostrophe must be letters: "don't" passes, "mp3"
                // and "well-known" do not.
                for (char c : word) {
                    if (c == '\'')
                        break;
                    if (!IsAsciiLetter(c)) {
                        accepted = false;
                        break;
                    }
                }
                if (!accepted)
                    continue;
            }
        }
        if (!word.empty())
            AddWord(std::move(word), page, 0);
    }
}

// A force of 1 skips the exclude table. Case is folded here only for language 0, though IsExcluded
// also lowers the word when it has a table to ask.
void CIndexTable::AddWord(std::string word, int page, int force)
{
    if (page < 0 || page > 0xFFFF || word.empty())
        return;
    if (IndexLanguage() == 0)
        IndexLowerCase(word);
    if (force != 1 && IsExcluded(word))
        return;
    InsertWord(word, static_cast<uint16_t>(page));
}

// Unlike the string form, this one folds case whatever the language.
void CIndexTable::AddWord(const char* word, int page, int force)
{
    if (!word)
        return;
    std::string lower(word);
    IndexLowerCase(lower);
    if (page < 0 || page > 0xFFFF || lower.empty())
        return;
    if (force != 1 && IsExcluded(lower))
        return;
    InsertWord(lower, static_cast<uint16_t>(page));
}

// Returns the word's first page node when this call made it, otherwise -1, which therefore also
// covers a further page added and a repeated one. In an empty table "cat" makes nodes 0 to 2 for
// its letters, 3 for the zero and 4 for the page. "car" then matches nodes 0 and 1, leaves node 2
// by lo and adds nodes 5 to 7.
int CIndexTable::InsertWord(const std::string& word, uint16_t page)
{
    // The word with its terminating zero; a zero inside the word ends it there.
    const char* s = word.c_str();
    int index = GetNodeCount() > 0 ? 0 : -1;
    int lastMatched = -1;
    // The node whose link was -1 and which of its links (0 lo, 1 eq, 2 hi) that was.
    int fromIndex = -1;
    int fromSlot = 0;
    int steps = 0;
    const int limit = GetNodeCount();
    while (index != -1) {
        CIndexNode* node = NodeAt(index);
        // A sound tree never needs more steps than it has nodes; more means the links circle.
        if (!node || ++steps > limit)
            return -1;
        // Characters compare as signed bytes, so 0x80 and above sort before the zero and the
        // letters. The searches must compare the same way, and saved tables carry this order.
        const int8_t c = static_cast<int8_t>(*s);
        fromIndex = index;
        if (c < CharOf(*node)) {
            fromSlot = 0;
            index = node->m_nLo;
        } else if (c > CharOf(*node)) {
            fromSlot = 2;
            index = node->m_nHi;
        } else {
            if (c == 0)
                return AddPage(index, page);
            lastMatched = index;
            ++s;
            fromSlot = 1;
            index = node->m_nEq;
        }
    }
    // The rest of the word, its terminating zero included, as a chain of new nodes. Taking a
    // node may start a new block, so links are written through indexes.
    int previous = lastMatched;
    for (;;) {
        const int created = NewNode();
        if (created < 0)
            return -1;
        CIndexNode* node = NodeAt(created);
        node->m_nValue = static_cast<uint8_t>(*s);
        // Up names the node of the preceding character, not the one that links here by lo or hi,
        // and WordOf relies on that. In "car" the r gets up 1, although node 2 links to it.
        node->m_nUp = previous;
        if (fromIndex >= 0) {
            CIndexNode* from = NodeAt(fromIndex);
            (fromSlot == 0 ? from->m_nLo : fromSlot == 1 ? from->m_nEq : from->m_nHi) = created;
        }
        if (*s == '\0')
            return AddPage(created, page);
        previous = created;
        fromIndex = created;
        fromSlot = 1;
        ++s;
    }
}

// Keeps a word's pages ordered and free of duplicates. Pages 3, 7 and 5 make 3 the root, 7 its hi
// and 5 the lo of 7; only the first returns its node, the others -1.
int CIndexTable::AddPage(int endNode, uint16_t page)
{
    CIndexNode* end = NodeAt(endNode);
    if (!end)
        return -1;
    if (end->m_nEq == -1) {
        const int created = NewNode();
        if (created < 0)
            return -1;
        NodeAt(created)->m_nValue = page;
        NodeAt(endNode)->m_nEq = created;
        m_lastPage[endNode] = created;
        return created;
    }
    // Pages come in ascending order while a book is built, so each word's page tree is a chain
    // to the right: its greatest node is remembered, and a page above it is attached there at
    // once, where the walk from the root would have put it.
    int& greatest = m_lastPage[endNode];
    // A missing entry reads as 0, which means not known: node 0 is the root character, never a
    // page.
    CIndexNode* top = greatest > 0 ? NodeAt(greatest) : nullptr;
    // A remembered node that has a hi link is out of date, as can happen when another table
    // sharing the nodes added a page. The walk to the right finds the greatest again.
    if (!top || top->m_nHi != -1) {
        int index = end->m_nEq;
        int steps = 0;
        const int limit = GetNodeCount();
        while (const CIndexNode* node = NodeAt(index)) {
            if (node->m_nHi == -1 || ++steps > limit)
                break;
            index = node->m_nHi;
        }
        greatest = index;
        top = NodeAt(index);
        if (!top)
            return -1;
    }
    if (page == top->m_nValue)
        return -1;
    if (page > top->m_nValue) {
        const int created = NewNode();
        if (created < 0)
            return -1;
        NodeAt(created)->m_nValue = page;
        NodeAt(greatest)->m_nHi = created;
        greatest = created;
        return -1;
    }
    // A page below the greatest takes the ordinary walk from the root, and the remembered node
    // stays right.
    int index = end->m_nEq;
    int steps = 0;
    const int limit = GetNodeCount();
    for (;;) {
        CIndexNode* node = NodeAt(index);
        if (!node || ++steps > limit)
            return -1;
        if (page == node->m_nValue)
            return -1;
        const bool lower = page < node->m_nValue;
        const int next = lower ? node->m_nLo : node->m_nHi;
        if (next == -1) {
            const int created = NewNode();
            if (created < 0)
                return -1;
            NodeAt(created)->m_nValue = page;
            CIndexNode* parent = NodeAt(index);
            (lower ? parent->m_nLo : parent->m_nHi) = created;
            return -1;
        }
        index = next;
    }
}

// Returns the eq link of the last character's node, the root of whatever follows the text, or -1.
// With "cat" and "car" stored as in InsertWord's example, "ca" gives 2 and "cat" gives 3. A hit
// shows only that some word begins with the text; IsWord tests whole words.
int CIndexTable::FindWord(std::string word) const
{
    IndexLowerCase(word);
    if (word.empty())
        return -1;
    const char* s = word.c_str();
    int index = 0;
    int steps = 0;
    const int limit = GetNodeCount();
    while (const CIndexNode* node = NodeAt(index)) {
        if (++steps > limit)
            return -1;
        const int8_t c = static_cast<int8_t>(*s);
        if (c < CharOf(*node)) {
            index = node->m_nLo;
        } else if (c > CharOf(*node)) {
            index = node->m_nHi;
        } else {
            if (s[1] == '\0')
                return node->m_nEq;
            if (c == 0)
                return -1;
            ++s;
            index = node->m_nEq;
        }
    }
    return -1;
}

int CIndexTable::IsWord(std::string word) const
{
    // Empty words are never inserted; an empty table's lone node must not answer for one.
    if (word.empty())
        return 0;
    IndexLowerCase(word);
    const char* s = word.c_str();
    int index = 0;
    int steps = 0;
    const int limit = GetNodeCount();
    while (const CIndexNode* node = NodeAt(index)) {
        if (++steps > limit)
            return 0;
        const int8_t c = static_cast<int8_t>(*s);
        if (c < CharOf(*node)) {
            index = node->m_nLo;
        } else if (c > CharOf(*node)) {
            index = node->m_nHi;
        } else {
            // The terminating zero must match as well, so "ca" is no word when only "cat" is
            // stored.
            if (c == 0)
                return 1;
            ++s;
            index = node->m_nEq;
        }
    }
    return 0;
}

// Compares place by place: a differing character, or one that either word has left over, costs 1
// of the distance. For "cat" at distance 1, "car", "ca" and "cats" match and "at" does not. It
// writes one line per match, without the word.
void CIndexTable::NearSearch(std::string word, int distance, std::ostream& out)
{
    IndexLowerCase(word);
    m_nVisitCount = 0;
    struct Frame {
        int node;
        size_t at;
        int d;
    };
    std::vector<Frame> stack{{0, 0, distance}};
    const char* s = word.c_str();
    const size_t length = word.size();
    while (!stack.empty()) {
        const Frame f = stack.back();
        stack.pop_back();
        const CIndexNode* p = NodeAt(f.node);
        if (!p || f.d < 0)
            continue;
        ++m_nVisitCount;
        const int8_t c = static_cast<int8_t>(s[f.at]);
        const int8_t v = CharOf(*p);
        // Pushed in reverse so lo is searched first.
        if (f.d > 0 || c > v)
            stack.push_back({p->m_nHi, f.at, f.d});
        if (v == 0) {
            if (int(length - f.at) <= f.d)
                out << "NNMatch Found!\n";
        } else {
            // Past the end of the search word the place stays on its terminating zero, so further
            // characters of the stored word cost 1 apiece.
            stack.push_back({p->m_nEq, f.at < length ? f.at + 1 : f.at, c == v ? f.d : f.d - 1});
        }
        // While distance is left, either side may hold a match; once it is spent, only the side
        // the order points to.
        if (f.d > 0 || c < v)
            stack.push_back({p->m_nLo, f.at, f.d});
        if (stack.size() > size_t(GetNodeCount()) * 3 + 3)
            return;
    }
}

// A dot stands for exactly one character: "c.t" finds "cat" but neither "ct" nor "cart".
void CIndexTable::PartialSearch(std::string pattern, std::ostream& out)
{
    IndexLowerCase(pattern);
    m_nVisitCount = 0;
    struct Frame {
        int node;
        size_t at;
    };
    std::vector<Frame> stack{{0, 0}};
    const char* s = pattern.c_str();
    while (!stack.empty()) {
        const Frame f = stack.back();
        stack.pop_back();
        const CIndexNode* p = NodeAt(f.node);
        if (!p)
            continue;
        ++m_nVisitCount;
        const int8_t c = static_cast<int8_t>(s[f.at]);
        const int8_t v = CharOf(*p);
        const bool any = c == '.';
        if (any || c > v)
            stack.push_back({p->m_nHi, f.at});
        if (c == 0 && v == 0)
            out << "Partial Match Found!\n";
        // Both must be nonzero, so a dot does not match an end node and the place cannot run past
        // the pattern's end.
        if ((any || c == v) && c != 0 && v != 0)
            stack.push_back({p->m_nEq, f.at + 1});
        if (any || c < v)
            stack.push_back({p->m_nLo, f.at});
        if (stack.size() > size_t(GetNodeCount()) * 3 + 3)
            return;
    }
}

// Climbs the up links from the end node and turns the letters round. The length limit also ends a
// circle of up links, which LoadBytes checks only for range. A word over the limit loses its
// beginning.
std::string CIndexTable::WordOf(int endNode) const
{
    std::string reversed;
    const CIndexNode* end = NodeAt(endNode);
    int index = end ? end->m_nUp : -1;
    while (int(reversed.size()) < kMaxListedWord) {
        const CIndexNode* node = NodeAt(index);
        if (!node)
            break;
        reversed.push_back(static_cast<char>(node->m_nValue & 0xFF));
        index = node->m_nUp;
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

// Calls ShowEntry for a word, then ShowPage for its pages in ascending order. The zero sorts
// before the letters, so "cat" comes before "cats".
void CIndexTable::ListWords(void* target, void* context)
{
    m_pOutput = target;
    m_pContext = context;
    // In-order over lo, then eq (or the word itself at an end node), then hi, without recursion:
    // a valid tree may be as deep as its longest word.
    struct Frame {
        int node;
        int stage;
    };
    std::vector<Frame> stack;
    if (NodeAt(0))
        stack.push_back({0, 0});
    while (!stack.empty()) {
        // This refers into the vector, which pushing or popping may invalidate: the stage is set
        // before a push, and hi is copied before the pop.
        Frame& f = stack.back();
        CIndexNode* node = NodeAt(f.node);
        if (!node) {
            stack.pop_back();
            continue;
        }
        if (f.stage == 0) {
            f.stage = 1;
            stack.push_back({node->m_nLo, 0});
        } else if (f.stage == 1) {
            f.stage = 2;
            if (CharOf(*node) != 0) {
                stack.push_back({node->m_nEq, 0});
            } else if (node->m_nUp != -1) {
                // An end node without a first character is the empty word, never inserted.
                ShowEntry(WordOf(f.node), node);
                // Canvas layout: pages start 100 to the right of the word, and the next word
                // begins at x 0, 20 lower.
                m_x += 100;
                void* const saved = m_pContext;
                // While pages are shown the context is the word's end node, from which the list
                // control gets the word. The caller's context must be back before the next
                // ShowEntry.
                m_pContext = node;
                WalkPages(node->m_nEq);
                m_pContext = saved;
                m_x = 0;
                m_y += 20;
            }
        } else {
            const int hi = node->m_nHi;
            stack.pop_back();
            stack.push_back({hi, 0});
        }
        if (stack.size() > size_t(GetNodeCount()) + 2)
            break;
    }
    m_pOutput = nullptr;
    m_pContext = nullptr;
}

void CIndexTable::WalkPages(int start)
{
    struct Frame {
        int node;
        int stage;
    };
    std::vector<Frame> stack{{start, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        CIndexNode* node = NodeAt(f.node);
        if (!node) {
            stack.pop_back();
            continue;
        }
        if (f.stage == 0) {
            f.stage = 1;
            stack.push_back({node->m_nLo, 0});
        } else if (f.stage == 1) {
            f.stage = 2;
            ShowPage(node->m_nValue, node);
            stack.push_back({node->m_nEq, 0});
        } else {
            // Pages added in ascending order form one long hi chain; replacing the frame instead
            // of stacking on it keeps the stack short.
            const int hi = node->m_nHi;
            stack.pop_back();
            stack.push_back({hi, 0});
        }
        if (stack.size() > size_t(GetNodeCount()) + 2)
            break;
    }
}

// Start is the root of a page tree, the eq link of a word's end node. The context stays as passed,
// so for the list control it must be that end node.
void CIndexTable::ListPages(int start, void* target, void* context)
{
    m_pOutput = target;
    m_pContext = context;
    WalkPages(start);
    m_pOutput = nullptr;
    m_pContext = nullptr;
}

// A record is a 16-bit value and the 32-bit links up, lo, eq and hi, little-endian. A trailing
// part record is dropped, no records at all count as success, and a failure leaves the table
// empty.
BOOL CIndexTable::LoadBytes(const uint8_t* data, size_t size)
{
    m_lastPage.clear();
    const size_t records = size / kRecordSize;
    Nodes& n = *m_nodes;
    n.blocks.clear();
    n.count = 0;
    // The loaded block is exactly as large as the records, so the next NewNode must open another.
    n.freeInBlock = 0;
    n.firstBlockSize = 0;
    if (records > size_t(INT_MAX)) {
        MakeFirstBlock();
        return FALSE;
    }
    const int count = int(records);
    if (count > 0) {
        n.blocks.push_back(std::make_unique<CIndexNode[]>(size_t(count)));
        n.firstBlockSize = count;
    }
    CIndexNode* nodes = count > 0 ? n.blocks[0].get() : nullptr;
    bool valid = true;
    for (int i = 0; i < count; ++i) {
        const uint8_t* r = data + size_t(i) * kRecordSize;
        CIndexNode& node = nodes[i];
        node.m_nValue = platform::ReadLittleEndian16(r);
        node.m_nUp = static_cast<int32_t>(platform::ReadLittleEndian32(r + 2));
        node.m_nLo = static_cast<int32_t>(platform::ReadLittleEndian32(r + 6));
        node.m_nEq = static_cast<int32_t>(platform::ReadLittleEndian32(r + 10));
        node.m_nHi = static_cast<int32_t>(platform::ReadLittleEndian32(r + 14));
        for (int32_t link : {node.m_nUp, node.m_nLo, node.m_nEq, node.m_nHi}) {
            if (link < -1 || link >= count)
                valid = false;
        }
    }
    // The tree from the root must meet every node at most once, or a walk could circle.
    if (valid && count > 0) {
        // Only lo, eq and hi are followed; nodes the root does not reach are accepted.
        std::vector<bool> seen(size_t(count), false);
        std::vector<int> pending{0};
        while (valid && !pending.empty()) {
            const int i = pending.back();
            pending.pop_back();
            if (seen[size_t(i)]) {
                valid = false;
                break;
            }
            seen[size_t(i)] = true;
            for (int32_t link : {nodes[i].m_nLo, nodes[i].m_nEq, nodes[i].m_nHi}) {
                if (link != -1)
                    pending.push_back(link);
            }
        }
    }
    if (!valid) {
        MakeFirstBlock();
        return FALSE;
    }
    n.count = count;
    return TRUE;
}

// Nodes go out in index order, so their links stay valid as they are. An empty table is written as
// one default record and loads back with a node count of 1.
std::vector<uint8_t> CIndexTable::SaveBytes() const
{
    const int count = GetNodeCount();
    std::vector<uint8_t> bytes(size_t(count > 0 ? count : 1) * kRecordSize);
    for (int i = 0; i < (count > 0 ? count : 1); ++i) {
        const CIndexNode* found = NodeAt(i);
        const CIndexNode node = found ? *found : CIndexNode{};
        uint8_t* r = bytes.data() + size_t(i) * kRecordSize;
        platform::WriteLittleEndian16(r, node.m_nValue);
        platform::WriteLittleEndian32(r + 2, static_cast<uint32_t>(node.m_nUp));
        platform::WriteLittleEndian32(r + 6, static_cast<uint32_t>(node.m_nLo));
        platform::WriteLittleEndian32(r + 10, static_cast<uint32_t>(node.m_nEq));
        platform::WriteLittleEndian32(r + 14, static_cast<uint32_t>(node.m_nHi));
    }
    return bytes;
}

// Replaces the former words even on failure: a file that cannot be opened leaves the table empty.
BOOL CIndexTable::Load(const std::string& fileName)
{
    CAppFile file;
    file.m_nMode = m_pContainer ? CAppFile::modeInternal : CAppFile::modeDisk;
    const BOOL opened = m_pContainer ? file.OpenInContainer(m_pContainer, fileName, CFile::modeRead)
                                     : file.Open(fileName.c_str(), CFile::modeRead);
    if (!opened) {
        MakeFirstBlock();
        return FALSE;
    }
    const uint64_t length = file.GetLength();
    const uint64_t wanted = length - length % kRecordSize;
    if (wanted / kRecordSize > uint64_t(INT_MAX)) {
        MakeFirstBlock();
        return FALSE;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(wanted));
    // Read in batches of records, as the table was written.
    const size_t batch = size_t(m_nodes->batchSize) * kRecordSize;
    size_t done = 0;
    while (done < bytes.size()) {
        const UINT piece = UINT(std::min(batch, bytes.size() - done));
        const UINT got = file.Read(bytes.data() + done, piece);
        if (got == 0)
            break;
        done += got;
    }
    file.Close();
    // After reading ends early, the rest loads only if no link points past the last whole record.
    bytes.resize(done - done % kRecordSize);
    if (!LoadBytes(bytes.data(), bytes.size()))
        return FALSE;
    return opened;
}

BOOL CIndexTable::Save(const std::string& fileName)
{
    CAppFile file;
    file.m_nMode = m_pContainer ? CAppFile::modeInternal : CAppFile::modeDisk;
    const UINT flags = CFile::modeCreate | CFile::modeWrite;
    const BOOL opened = m_pContainer ? file.OpenInContainer(m_pContainer, fileName, flags)
                                     : file.Open(fileName.c_str(), flags);
    if (!opened)
        return FALSE;
    const std::vector<uint8_t> bytes = SaveBytes();
    const size_t batch = size_t(m_nodes->batchSize) * kRecordSize;
    // A short write is remembered rather than returned at once, so the file is still flushed and
    // closed; a failing close also makes the result FALSE.
    bool written = true;
    for (size_t done = 0; done < bytes.size(); done += batch) {
        const UINT piece = UINT(std::min(batch, bytes.size() - done));
        if (file.Write(bytes.data() + done, piece) != piece)
            written = false;
    }
    file.Flush();
    if (!file.CloseChecked())
        written = false;
    return written ? opened : FALSE;
}

void CIndexTable::ShowPage(int page, CIndexNode* /*node*/)
{
    auto* canvas = static_cast<platform::Canvas*>(m_pOutput);
    if (!canvas)
        return;
    // The former colour is put back so that only page numbers are red. With steps of 30, a word's
    // pages stand 100, 130 and 160 to its right.
    const COLORREF previous = canvas->SetTextColor(RGB(255, 0, 0));
    canvas->TextOut(m_x, m_y, std::to_string(page) + ",");
    canvas->SetTextColor(previous);
    m_x += 30;
}

void CIndexTable::ShowWord(const char* word, CIndexNode* /*node*/)
{
    if (auto* canvas = static_cast<platform::Canvas*>(m_pOutput); canvas && word)
        canvas->TextOut(m_x, m_y, word);
}

void CIndexTable::ShowEntry(const std::string& word, CIndexNode* node)
{
    // Recorded even when there is no canvas to draw on.
    m_pLastEntry = node;
    if (auto* canvas = static_cast<platform::Canvas*>(m_pOutput))
        canvas->TextOut(m_x, m_y, word);
}
