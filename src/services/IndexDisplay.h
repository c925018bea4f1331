// The index's listings shown in controls: the keyword list box, the topics list control and a
// tree. The controls are reached through small interfaces that the dialog's windows and the
// tests' fakes implement.
#pragma once

#include <cstdint>
#include <string>

#include "services/IndexTable.h"

class CNavObjBase;

// A list box that keeps its strings sorted without regard to case.
class IndexListBox {
public:
    virtual ~IndexListBox() = default;
    virtual void ResetContent() = 0;
    virtual int GetCount() const = 0;
    virtual std::string GetText(int item) const = 0;
    virtual intptr_t GetItemData(int item) const = 0;
    virtual void SetItemData(int item, intptr_t data) = 0;
    // Inserts at the place, returns it.
    virtual int InsertString(int item, const std::string& text) = 0;
    virtual int GetCurSel() const = 0;
    virtual void SetCurSel(int item) = 0;
    virtual void SetTopIndex(int item) = 0;

    // Sorted insertion (case ignored, after equal texts); the new item's place.
    int AddString(const std::string& text);
    // The first item after start (from the top when start is -1), wrapping around, whose text
    // begins with the prefix, case ignored; -1 when none.
    int FindString(int start, const std::string& prefix) const;
};

// A report-view list control of two columns.
class IndexListCtrl {
public:
    virtual ~IndexListCtrl() = default;
    virtual void DeleteAllItems() = 0;
    virtual int GetItemCount() const = 0;
    virtual int InsertItem(int row, const std::string& text, int image) = 0;
    virtual void SetItemData(int row, intptr_t data) = 0;
    virtual intptr_t GetItemData(int row) const = 0;
    virtual void SetItemText(int row, int column, const std::string& text, int image) = 0;
    virtual std::string GetItemText(int row, int column) const = 0;
    // The selected row, -1 for none.
    virtual int GetSelectedRow() const = 0;
};

// A tree that takes items by path.
class IndexTreeCtrl {
public:
    virtual ~IndexTreeCtrl() = default;
    virtual void InsertPath(const std::string& path, char separator, intptr_t data) = 0;
};

// The book whose index the open Index dialog shows; none while no dialog is open.
CNavObjBase* GetIndexBook();
void SetIndexBook(CNavObjBase* book);

// Words into a list box, each with its end node's index as item data.
class CListBoxIndexTable : public CIndexTable {
public:
    using CIndexTable::CIndexTable;
    explicit CListBoxIndexTable(CIndexTable& source) : CIndexTable(source) {}
    void ShowPage(int page, CIndexNode* node) override {}
    void ShowWord(const char* word, CIndexNode* node) override;
    void ShowEntry(const std::string& word, CIndexNode* node) override { ShowWord(word.c_str(), node); }

    std::string m_strPath;
    std::string m_strItem;
    int m_nRow = 0;
};

// A word's pages into a list control, one row each: the word (image 1) with the page number as
// item data, and the page's caption (image 0). The context is the word's end node.
class CListCtrlIndexTable : public CIndexTable {
public:
    using CIndexTable::CIndexTable;
    explicit CListCtrlIndexTable(CIndexTable& source) : CIndexTable(source) {}
    void ShowPage(int page, CIndexNode* node) override;
    void ShowWord(const char* word, CIndexNode* node) override {}
    void ShowEntry(const std::string& word, CIndexNode* node) override { ShowWord(word.c_str(), node); }

    std::string m_strPath;
    std::string m_strItem;
    int m_nRow = 0;
};

// Every page as the tree path "word\Page N". The context is the path prefix.
class CTreeIndexTable : public CIndexTable {
public:
    using CIndexTable::CIndexTable;
    explicit CTreeIndexTable(CIndexTable& source) : CIndexTable(source) {}
    void ShowPage(int page, CIndexNode* node) override;
    void ShowWord(const char* word, CIndexNode* node) override;
    void ShowEntry(const std::string& word, CIndexNode* node) override;

    std::string m_strPath;
    std::string m_strItem;
};
