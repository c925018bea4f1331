/*
 * Drives an index dialog through two abstract controls, a keyword list and a topics list. Open
 * publishes the book, loads the stored index and fills the keywords; after that either the user
 * picks a keyword and a page, or the index is exported at once and the dialog ends. The item data
 * of a keyword is its node number in the loaded table, so list and table must come from the same
 * ReadIndex. Results are left in public members, and the end of the dialog is reported through
 * m_endDialog.
 */
#include "services/IndexDialog.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "course/CourseOutputs.h"
#include "course/Edition.h"
#include "course/NavObjBase.h"
#include "platform/DiskPath.h"
#include "services/IndexBuilder.h"
#include "services/IndexTextFile.h"
#include "storage/HtmlOutput.h"
#include "storage/AppFile.h"
#include "storage/MessageBox.h"
#include "storage/TextLine.h"

// An empty table is made at once, so m_table is never null and Open and AddPages can use it
// unchecked.
IndexDialogLogic::IndexDialogLogic(IndexListBox& keywords, IndexListCtrl& topics)
    : m_keywords(keywords), m_topics(topics), m_table(std::make_unique<CIndexTable>(CIndexTable::kLoadNow, 1024, 100))
{
}

IndexDialogLogic::~IndexDialogLogic()
{
    // The index book is shared by the whole program. It is cleared only while it is still this
    // dialog's book, so a book set by someone else in the meantime stays.
    if (GetIndexBook() == m_pBook)
        SetIndexBook(nullptr);
}

void IndexDialogLogic::End(int result)
{
    // Without a callback the result is dropped.
    if (m_endDialog)
        m_endDialog(result);
}

BOOL IndexDialogLogic::Open()
{
    // Set before anything is listed, because the topics take their page titles from the index book
    // and show "Page N" without one.
    SetIndexBook(m_pBook);
    // Replaces whatever path the caller had put into the member.
    m_strExcludePath = ExcludeListPath();
    m_table->SetContainer(m_pContainer);
    if (!ReadIndex())
        return FALSE;
    if (m_bAutoExport) {
        ExportHtml();
        // FALSE means here that the dialog is over, not that the export failed.
        return FALSE;
    }
    return TRUE;
}

void IndexDialogLogic::Close()
{
    SetIndexBook(nullptr);
}

BOOL IndexDialogLogic::ReadIndex()
{
    // A new table drops the nodes of an earlier read. The keyword list is cleared only after a
    // successful load, so a failed one leaves the list as it was and cancels the dialog.
    m_table = std::make_unique<CIndexTable>(CIndexTable::kLoadLater, 1024, 100);
    m_table->SetContainer(m_pContainer);
    if (!m_table->Load(m_strIndexFile)) {
        MLMessageBox(kIndexNotBuiltMessage, "Index has not been built.", MB_ICONSTOP);
        End(IDCANCEL);
        return FALSE;
    }
    m_keywords.ResetContent();
    CListBoxIndexTable view(*m_table);
    view.ListWords(&m_keywords, nullptr);
    return TRUE;
}

void IndexDialogLogic::KeywordTyped(const std::string& text)
{
    if (m_table->GetRoot()) {
        // Starting after item -1 makes the search begin with the first keyword. When nothing
        // matches, the selection is left alone and ListTopics below shows the same pages again.
        const int found = m_keywords.FindString(-1, text);
        if (found >= 0) {
            m_keywords.SetCurSel(found);
            m_keywords.SetTopIndex(found);
        } else if (text.empty() && m_keywords.GetCount() > 0) {
            m_keywords.SetTopIndex(0);
        }
    }
    ListTopics();
}

void IndexDialogLogic::ListPagesOf(int item)
{
    m_topics.DeleteAllItems();
    if (item < 0 || item >= m_keywords.GetCount())
        return;
    const intptr_t data = m_keywords.GetItemData(item);
    // The range is tested before the cast: on 64 bits a value such as 4294967296 would turn into 0
    // and name a wrong node.
    CIndexNode* end = data >= 0 && data <= INT32_MAX ? m_table->NodeAt(int(data)) : nullptr;
    if (!end)
        return;
    CListCtrlIndexTable view(*m_table);
    // The keyword ends at this node and its pages hang from the eq link. The node itself goes
    // along so that the rows can show the word.
    view.ListPages(end->m_nEq, &m_topics, end);
}

void IndexDialogLogic::ListTopics()
{
    int item = m_keywords.GetCurSel();
    // No selection counts as the first keyword, so an index just opened lists pages before
    // anything is picked.
    if (item < 0)
        item = 0;
    if (item >= m_keywords.GetCount()) {
        m_topics.DeleteAllItems();
        return;
    }
    // The chosen keyword is recorded here and not in ListPagesOf, which lets the export list pages
    // without changing it.
    m_strChosenKeyword = m_keywords.GetText(item);
    ListPagesOf(item);
}

void IndexDialogLogic::Display()
{
    int row = m_topics.GetSelectedRow();
    if (row < 0)
        row = 0;
    // The row's data is the page number counted from 1; an empty list gives 0.
    m_nChosenPage = row < m_topics.GetItemCount() ? int(m_topics.GetItemData(row)) : 0;
    End(IDOK);
}

void IndexDialogLogic::OnClose()
{
    // Leaves m_nChosenPage as it is, which is -1 when Display has not run.
    End(IDOK);
}

void IndexDialogLogic::Exclude()
{
    // Excluding words is an authoring command.
    if constexpr (!kEditionFlag)
        return;
    int item = m_keywords.GetCurSel();
    if (item < 0)
        item = 0;
    if (item >= m_keywords.GetCount())
        return;
    const std::string word = m_keywords.GetText(item);
    const std::string text = "The word \"" + word + "\" will be excluded next time the index is built.";
    if (ConfirmMessageBox(text.c_str(), MB_OKCANCEL | MB_ICONEXCLAMATION, "ExcludeList") != IDOK)
        return;
    // Appending keeps the words already listed and creates the file if there is none. The loaded
    // table is not touched: the word goes at the next build.
    std::ofstream out(platform::ToDiskPath(m_strExcludePath), std::ios::binary | std::ios::app);
    out << word << "\n";
}

std::string IndexDialogLogic::ExportFileName() const
{
    // Either separator may come last: "/out\book.htm" is cut at the backslash into "/out" and
    // "book.htm".
    const size_t cut = m_strExportPath.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? m_strExportPath : m_strExportPath.substr(cut + 1);
    if (name.empty() || name == "." || name == "..")
        return {};
    // Find gives no folder, and its path starts at the separator: the page goes into the
    // current folder rather than the root of the file system.
    const std::string folder = cut == std::string::npos ? std::string() : m_strExportPath.substr(0, cut);
    return (platform::ToDiskPath(folder).empty() ? std::string(".") : platform::ResolveDiskPath(folder)) + "/" + name;
}

void IndexDialogLogic::ExportHtml()
{
    const std::string fileName = ExportFileName();
    CAppFile out;
    // With no usable name or no file nothing is written, yet the dialog is still cancelled below.
    if (!fileName.empty() && out.Open(fileName.c_str(), CFile::modeCreate | CFile::modeReadWrite)) {
        CTextLine writer;
        auto line = [&](const std::string& text) { writer.SetText(text).WriteLine(&out); };
        line("<html>");
        line(" <head>");
        WriteScriptBegin(&out);
        // The page may run in a window of its own, where it calls its opener and closes, or in a
        // frame, where it calls the parent.
        for (const char* text : {"   function showIt(page)", "   { if(opener)", "     { self.opener.showPage(page);",
                                 "       self.close();", "     }", "     else", "     { parent.showPage(page); };",
                                 "   };"})
            line(text);
        WriteScriptEnd(&out);
        line(" </head>");
        line(" <body><font face='Arial'><H1>Index</H1><dl>");
        // The words are copied out because the list ignores case while the export sorts by bytes:
        // "Zebra" comes before "apple" here.
        std::vector<std::string> words;
        for (int i = 0; i < m_keywords.GetCount(); ++i)
            words.push_back(m_keywords.GetText(i));
        std::sort(words.begin(), words.end());
        for (const std::string& word : words) {
            // The list's own prefix search, from its second item round to its first.
            const int item = m_keywords.FindString(0, word);
            if (item < 0)
                continue;
            line("   <dt>" + EscapeHtmlText(word) + "</dt>");
            m_keywords.SetCurSel(item);
            // The topics control serves as working storage: it is filled for this keyword and read
            // back row by row.
            ListPagesOf(item);
            line("    <dd><dl>");
            for (int row = 0; row < m_topics.GetItemCount(); ++row) {
                // Back from the stored number to the page index: page 3 is index 2.
                const int page = int(m_topics.GetItemData(row)) - 1;
                // The listed title stays in use when there is no book or the book has no such
                // page.
                std::string title = m_topics.GetItemText(row, 1);
                std::string target;
                if (m_pBook) {
                    if (m_pBook->IsValidPage(page))
                        title = m_pBook->GetPageCaption(page);
                    // The name the page is exported under: a plain name, which the address
                    // below carries as it is ("%" in a script address would be decoded first).
                    target = ExportPageName(*m_pBook, page);
                }
                // The target stands in a script string inside an attribute and the title in
                // element text, so each needs its own escaping.
                line("    <dt><a href=\"javascript:showIt('" + EscapeScriptAttribute(target) + "')\">" +
                     EscapeHtmlText(title) + "</a></dt>");
            }
            line("    </dl></dd><br>");
        }
        line(" </dl></font></body>");
        line("</html>");
        out.Close();
    }
    End(IDCANCEL);
}

void IndexDialogLogic::AddPages()
{
    auto* exclude = new CIndexTable(CIndexTable::kLoadNow, 1024, 100);
    exclude->SetContainer(m_pContainer);
    CIndexTextFile list;
    list.ReadText(m_strExcludePath);
    list.AddToIndex(*exclude, 0);
    // Attached before the texts are added, as the list works on words on their way in.
    m_table->SetExcludeTable(exclude);
    for (int i = 0; i < 5; ++i) {
        CIndexTextFile page;
        // A missing file reads as empty text, so the loop needs no test for it.
        page.ReadText("page" + std::to_string(i + 1) + ".txt");
        page.AddToIndex(*m_table, i);
    }
    m_table->AddWord("a", 0, 1);
    m_table->AddWord(std::string("off line"), 0, 0);
    m_table->Save("DlgTest.ind");
    m_table->SetExcludeTable(nullptr);
}
