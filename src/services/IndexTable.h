// The full-text index of one book: a ternary search tree of its words whose nodes live in blocks
// and name each other by index, so the whole tree is stored by writing the nodes in order. Under
// the end node of every word hangs a binary tree of the pages the word occurs on. Filled from a
// word list, the same class is the table of words never indexed.
#pragma once

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/WinTypes.h"

class CPmtFile;
namespace platform {
class Canvas;
}

// value: a character node's byte (low 8 bits), 0 for a word's end node, the page number for a
// page node. Links are node indexes, -1 for none.
struct CIndexNode {
    uint16_t m_nValue = 0;
    int32_t m_nUp = -1;
    int32_t m_nLo = -1;
    int32_t m_nEq = -1;
    int32_t m_nHi = -1;
};

class CIndexTable {
public:
    static constexpr int kRecordSize = 18;
    static constexpr int kLoadNow = 0;
    static constexpr int kLoadLater = 1;
    // Words rebuilt for a listing keep at most this many characters (their end).
    static constexpr int kMaxListedWord = 511;

    // loadMode 0: the first block is made at once and the table takes insertions; 1: the table
    // waits for Load.
    CIndexTable(int loadMode = kLoadNow, int blockSize = 1024, int batchSize = 100);
    // A view over another table's nodes for one listing: it owns nothing and must not outlive
    // the table.
    explicit CIndexTable(CIndexTable& source);
    virtual ~CIndexTable();
    CIndexTable(const CIndexTable&) = delete;
    CIndexTable& operator=(const CIndexTable&) = delete;

    // Where Load and Save open the index; none opens a disk file of that name.
    void SetContainer(CPmtFile* container) { m_pContainer = container; }
    CPmtFile* GetContainer() const { return m_pContainer; }
    // 1: in English mode words holding non-letters (before an apostrophe) are indexed too.
    int m_nAllowNonLetters = 0;

    // Takes ownership of the table (none clears it).
    void SetExcludeTable(CIndexTable* table);
    CIndexTable* GetExcludeTable() const { return m_pExclude; }
    // A new exclusion table loaded from the file; its Load result.
    BOOL LoadExcludeTable(const std::string& fileName);
    // 1 when the exclusion table holds the word; lower-cases it in place.
    int IsExcluded(std::string& word) const;

    // Cuts the text into words and adds each accepted one under the page. Pages outside
    // 0..65535 are not indexed.
    void AddText(std::string text, int page);
    // The string form: lower-cases in English mode only; unless force is 1 an excluded word is
    // not added.
    void AddWord(std::string word, int page, int force);
    // The plain-text form lower-cases in every language.
    void AddWord(const char* word, int page, int force);
    // Inserts the word (without lower-casing) and adds the page to it; the page node's index
    // when it was the word's first page, else -1.
    int InsertWord(const std::string& word, uint16_t page);
    // Adds the page to the end node's page tree: the new root's index, or -1 (the page was
    // there already or went below the root).
    int AddPage(int endNode, uint16_t page);

    // Queries lower-case the word first.
    int IsWord(std::string word) const;
    // The eq link of the node of the word's last character (the end node when the word is
    // stored, the next character's node when it only begins stored words), -1 when the walk
    // leaves the tree.
    int FindWord(std::string word) const;
    // Each match writes one line to the stream.
    void NearSearch(std::string word, int distance, std::ostream& out = std::cout);
    void PartialSearch(std::string pattern, std::ostream& out = std::cout);
    int GetVisitCount() const { return m_nVisitCount; }

    CIndexNode* GetRoot() const { return NodeAt(0); }
    CIndexNode* NodeAt(int index) const
    {
        const Nodes& n = *m_nodes;
        if (index < 0 || index >= n.count)
            return nullptr;
        if (index < n.firstBlockSize)
            return &n.blocks[0][size_t(index)];
        return LaterNode(index);
    }
    int IndexOf(const CIndexNode* node) const;
    int GetNodeCount() const;

    // Calls ShowEntry for every word, in ascending order of its bytes taken as signed values,
    // and lists each word's pages after it.
    void ListWords(void* target, void* context);
    // Calls ShowPage for every page of the page tree at start, in ascending order.
    void ListPages(int start, void* target, void* context);

    // Storage: 18-byte little-endian records of the nodes in index order. A file whose links
    // leave the file or whose tree meets a node twice is refused and leaves an empty table.
    BOOL Load(const std::string& fileName);
    BOOL Save(const std::string& fileName);
    BOOL LoadBytes(const uint8_t* data, size_t size);
    std::vector<uint8_t> SaveBytes() const;

    // The display operations; the base draws on a platform::Canvas given as the target.
    virtual void ShowPage(int page, CIndexNode* node);
    virtual void ShowWord(const char* word, CIndexNode* node);
    virtual void ShowEntry(const std::string& word, CIndexNode* node);

    // The word of an end node, rebuilt from its up links (at most its last 511 characters).
    std::string WordOf(int endNode) const;

protected:
    void* m_pOutput = nullptr;
    void* m_pContext = nullptr;
    void* m_pLastEntry = nullptr;
    int m_x = 0;
    int m_y = 0;

private:
    // Node storage, shared by a table and the views over it.
    struct Nodes {
        std::vector<std::unique_ptr<CIndexNode[]>> blocks;
        int firstBlockSize = 0;
        int count = 0;
        int blockSize = 1024;
        int batchSize = 100;
        int freeInBlock = 0;
        int blockShift = -1; // log2 of the block size when it is a power of two
    };
    CIndexNode* LaterNode(int index) const;
    int NewNode();
    void MakeFirstBlock();
    void WalkPages(int start);
    static int8_t CharOf(const CIndexNode& node) { return static_cast<int8_t>(node.m_nValue & 0xFF); }

    CPmtFile* m_pContainer = nullptr;
    std::shared_ptr<Nodes> m_nodes;
    CIndexTable* m_pExclude = nullptr;
    int m_nLoadMode = kLoadNow;
    bool m_bView = false;
    int m_nVisitCount = 0;
    // Each word's greatest page node (by end node), for the build's ascending pages.
    std::unordered_map<int, int> m_lastPage;
};

// Windows-1252 lower case (A-Z, À-Þ but ×, and Š Œ Ž Ÿ), whatever the locale.
void IndexLowerCase(std::string& text);
// 0 English; 1 Chinese, 2 Japanese, 3 Korean, 4 Spanish: the program's "Current Language".
int IndexLanguage();
