/*
 * Sends the words and pages of an index table's walk to a list box, a two-column list or a tree.
 * The base walk calls ShowEntry for a word, then ShowPage for its pages; m_pOutput and m_pContext
 * carry the control and its context only while the walk runs. Page rows take their captions from
 * the book set through SetIndexBook.
 */
#include "services/IndexDisplay.h"

#include "course/NavObjBase.h"
#include "platform/DiskPath.h"

namespace {

// Borrowed, not owned: nothing here deletes it, so it must be reset before the book goes away.
CNavObjBase* g_pIndexBook = nullptr;

} // namespace

CNavObjBase* GetIndexBook()
{
    return g_pIndexBook;
}

void SetIndexBook(CNavObjBase* book)
{
    g_pIndexBook = book;
}

int IndexListBox::AddString(const std::string& text)
{
    const std::string key = platform::FoldNameCase(text);
    int lo = 0;
    int hi = GetCount();
    // Stepping past equal keys puts a new "Cat" after an existing "cat".
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (platform::FoldNameCase(GetText(mid)) <= key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return InsertString(lo, text);
}

int IndexListBox::FindString(int start, const std::string& prefix) const
{
    const int count = GetCount();
    if (count <= 0)
        return -1;
    const std::string key = platform::FoldNameCase(prefix);
    // The start item itself is tried last; with 5 items and start 4, first is 5 and wraps to 0.
    const int first = start < 0 || start >= count ? 0 : start + 1;
    for (int step = 0; step < count; ++step) {
        const int item = (first + step) % count;
        if (platform::FoldNameCase(GetText(item)).compare(0, key.size(), key) == 0)
            return item;
    }
    return -1;
}

void CListBoxIndexTable::ShowWord(const char* word, CIndexNode* node)
{
    auto* list = static_cast<IndexListBox*>(m_pOutput);
    if (!list || !word)
        return;
    const int item = list->AddString(word);
    list->SetItemData(item, IndexOf(node));
}

void CListCtrlIndexTable::ShowPage(int page, CIndexNode* node)
{
    auto* list = static_cast<IndexListCtrl*>(m_pOutput);
    auto* end = static_cast<CIndexNode*>(m_pContext);
    if (!list)
        return;
    const std::string word = WordOf(IndexOf(end));
    const int row = list->InsertItem(m_nRow, word, 1);
    list->SetItemData(row, page);
    std::string caption;
    if (CNavObjBase* book = GetIndexBook())
        caption = book->GetPageCaption(page - 1);
    else
        caption = "Page " + std::to_string(page);
    list->SetItemText(row, 1, caption, 0);
    ++m_nRow;
}

void CTreeIndexTable::ShowPage(int page, CIndexNode* node)
{
    if (auto* tree = static_cast<IndexTreeCtrl*>(m_pOutput))
        tree->InsertPath(m_strPath + "\\Page " + std::to_string(page), '\\', page);
}

void CTreeIndexTable::ShowWord(const char* word, CIndexNode* node)
{
    // ListWords swaps m_pContext for the end node before the pages, so the prefix is read here and
    // kept in m_strPath.
    const char* prefix = static_cast<const char*>(m_pContext);
    m_strPath = std::string(prefix ? prefix : "") + (word ? word : "");
}

void CTreeIndexTable::ShowEntry(const std::string& word, CIndexNode* node)
{
    // As the base table does (it draws nothing here); the path is the word itself.
    m_pLastEntry = node;
    ShowWord(word.c_str(), node);
}
