/*
 * Holds the checks and control states behind the two attribute dialogs, and the replaceable
 * functions that show them. Callers fill an attributes object and pass it to a Run function, which
 * hands it by reference to the installed dialog. The installed functions are globals of this file,
 * shared by all callers.
 */
#include "app/AttributeDialogs.h"

#include <utility>

#include "storage/MessageBox.h"

namespace {

PageAttributesDialog g_pageAttributesDialog;
BookAttributesDialog g_bookAttributesDialog;

} // namespace

BOOL CBookAttributes::Validate() const
{
    if (m_strBookName.find('\\') != std::string::npos) {
        MLMessageBox(kBookNameBackslashMessage, "Book names can not use the '\\' character.", MB_ICONSTOP);
        return FALSE;
    }
    return TRUE;
}

CPageAttributes::CPageAttributes()
    : m_strPageName(MLGetString(3008, "Page Name")), m_strChapterName(MLGetString(284001, "Chapter Name"))
{
}

void CPageAttributes::OnInitDialog()
{
    // Either switch ticks the Chapter box; this overwrites an earlier m_bChapter, so callers set
    // the switches, not the result.
    m_bChapter = (m_bFirstPage == 1 || m_bChapterInitial == 1) ? 1 : 0;
}

BOOL CPageAttributes::IsChapterNameEnabled(BOOL chapterTicked) const
{
    // This refusal comes before the tick is looked at: a first page with Make First enabled keeps
    // its chapter name fixed even when ticked.
    if (m_bMakeFirstEnabled == 1 && m_bFirstPage == 1)
        return FALSE;
    return chapterTicked ? TRUE : FALSE;
}

BOOL CPageAttributes::Validate() const
{
    if (m_strChapterName.empty()) {
        MLMessageBox(kInvalidChapterNameMessage, "Invalid Chapter Name", MB_ICONSTOP);
        return FALSE;
    }
    if (m_strPageName.empty()) {
        MLMessageBox(kInvalidPageNameMessage, "Invalid Page Name", MB_ICONSTOP);
        return FALSE;
    }
    if (m_strChapterName.find('\\') != std::string::npos || m_strPageName.find('\\') != std::string::npos) {
        MLMessageBox(kNameBackslashMessage, "Names can not use the '\\' character.", MB_ICONSTOP);
        return FALSE;
    }
    return TRUE;
}

PageAttributesDialog SetPageAttributesDialog(PageAttributesDialog dialog)
{
    // The previous dialog goes back to the caller, who can reinstall it later. An empty function
    // uninstalls, after which running answers IDCANCEL.
    PageAttributesDialog previous = std::move(g_pageAttributesDialog);
    g_pageAttributesDialog = std::move(dialog);
    return previous;
}

int RunPageAttributesDialog(CPageAttributes& attributes)
{
    return g_pageAttributesDialog ? g_pageAttributesDialog(attributes) : IDCANCEL;
}

BookAttributesDialog SetBookAttributesDialog(BookAttributesDialog dialog)
{
    BookAttributesDialog previous = std::move(g_bookAttributesDialog);
    g_bookAttributesDialog = std::move(dialog);
    return previous;
}

int RunBookAttributesDialog(CBookAttributes& attributes)
{
    return g_bookAttributesDialog ? g_bookAttributesDialog(attributes) : IDCANCEL;
}
