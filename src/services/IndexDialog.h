// What the Index dialog does, free of any window: it loads the stored index of a book, lists
// its keywords, finds the typed keyword, lists the pages of the chosen one, and gives back the
// page to display. The dialog's window forwards its controls' events here.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/WinTypes.h"
#include "services/IndexDisplay.h"

class CNavObjBase;
class CPmtFile;

constexpr UINT kIndexNotBuiltMessage = 190001;
constexpr UINT kExcludeWordMessage = 190002;

class IndexDialogLogic {
public:
    IndexDialogLogic(IndexListBox& keywords, IndexListCtrl& topics);
    ~IndexDialogLogic();

    // Set by the caller before Open.
    CPmtFile* m_pContainer = nullptr;
    std::string m_strIndexFile = "DlgTest.ind";
    std::string m_strExcludePath = "ExcludeList.txt";
    // Where Export Html writes: the command's folder (empty: the current folder), a backslash
    // and the book's page name.
    std::string m_strExportPath = "index.htm";
    CNavObjBase* m_pBook = nullptr;
    int m_bAutoExport = 0;

    // Results.
    int m_nChosenPage = -1;
    std::string m_strChosenKeyword;

    // Ends the dialog with the result (IDOK, IDCANCEL).
    std::function<void(int result)> m_endDialog;

    // The dialog opens: the index book is set, the index read; FALSE when the dialog ended.
    BOOL Open();
    // The dialog's window goes.
    void Close();

    // Read Index: FALSE (after the message, the dialog cancelled) when there is no index.
    BOOL ReadIndex();
    void KeywordTyped(const std::string& text);
    void ListTopics();
    void Display();
    void OnClose();
    void Exclude();
    // Writes the index as a web page and cancels the dialog.
    void ExportHtml();
    // The developers' test index from "page1.txt" to "page5.txt" in the current folder.
    void AddPages();

    CIndexTable& GetTable() { return *m_table; }
    // The file Export Html writes, or empty when the path ends in no plain file name.
    std::string ExportFileName() const;

private:
    void End(int result);
    void ListPagesOf(int item);

    IndexListBox& m_keywords;
    IndexListCtrl& m_topics;
    std::unique_ptr<CIndexTable> m_table;
};
