/*
 * Lets a template parser build its pages straight into the view's current book.
 * ImportTemplateIntoView gives the parser a sink and the view's container; the sink supplies the
 * file name of a new page and, once that page is built, loads it, brings the book's entry into
 * line with it and imports the media. A parser result other than kOk is turned into the caller's
 * message.
 */
#include "app/ViewTemplateImport.h"

#include <cstdio>

#include "app/KestrinView.h"
#include "app/ViewPage.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/templates/TemplateBuilder.h"

bool CViewTemplatePageSink::AppendNewPage(std::string& pageFile)
{
    pageFile = m_view.AppendNewPage();
    return !pageFile.empty();
}

void CViewTemplatePageSink::PageBuilt(const std::string& templatePath)
{
    ViewPage* page = m_view.GetPage();
    if (page) {
        page->LoadWithMaster();
        // The page's own id goes into its entry of the book.
        CPage* coursePage = m_view.GetCurrentPage();
        CNavObjBase* book = m_view.GetBookList()->m_pCurrentBook;
        if (coursePage && book && coursePage->m_nPageId >= 0) {
            const int index = book->GetCurrentPage();
            // The index is checked before the entry is read, and an entry that already holds the
            // page's id is left alone. Otherwise the id is replaced and the name, chapter and
            // master fields are handed back from the entry itself.
            if (index >= 0 && index < book->GetPageCount() && book->GetPageId(index) != coursePage->m_nPageId) {
                const CNavPageEntry& entry = book->GetEntry(index);
                book->SetPageEntry(index, coursePage->m_nPageId, entry.m_pageGuid, entry.m_strPageName,
                                   entry.m_strChapterName, entry.m_bChapterStart, entry.m_bHidden,
                                   entry.m_bFinalPage, entry.m_nAutoName, 0, entry.m_nMasterBookId,
                                   entry.m_masterGuid);
            }
        }
    }
    m_view.ImportPageMedia(templatePath, 1);
}

int ImportTemplateIntoView(CKestrinView& view, const std::string& templatePath, std::string& message)
{
    CViewTemplatePageSink sink(view);
    CTemplateImportParser parser;
    int line = 0;
    const int result = parser.LoadFileIntoView(templatePath, line, view.m_pPmtFile, &sink);
    if (result == CTemplateParser::kOk)
        return 1;
    std::string text;
    GetTemplateErrorText(result, text);
    // The longest head is 36 characters, 14 of fixed text and two ints of up to 11 each, so 64
    // bytes never cut it.
    char head[64];
    std::snprintf(head, sizeof head, "Error %d: line %d\n", result, line);
    message = head + text;
    return 0;
}
