/*
 * Holds the decisions behind the property pages and list dialogs, so that windows need only show
 * the result. The name rules work on the switches in CPageNameValues, which the owner must set
 * before Open. The other functions keep no state: they look up, check or list what they are given,
 * and those that refuse input show a message and return FALSE. Checking background audio can also
 * change the course, because a disk file that passes is imported into it.
 */
#include "app/PropertyPageRules.h"

#include <filesystem>

#include "app/AttributeDialogs.h"
#include "app/WizardSheet.h"
#include "course/HotspotArray.h"
#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "storage/AppFile.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"

// ---- "Name" ----

CPageNameValues::CPageNameValues()
    : m_strPageName(MLGetString(3008, "Page Name")), m_strChapterName(MLGetString(284001, "Chapter Name"))
{
}

// Call it after the owner's switches are set. It changes the object too: m_bChapter may be set to
// 1 here but is not cleared, so a tick already present stays.
PageNameControls CPageNameValues::Open()
{
    if (m_bStartsChapter || m_bIsChapter)
        m_bChapter = 1;
    PageNameControls controls;
    controls.makeFirst = m_bMayBeMadeFirst != 0;
    // A page that starts its chapter keeps the box ticked and locked, while one that merely is a
    // chapter gets the tick but can still change it.
    controls.chapter = !m_bStartsChapter && m_bChapterAllowed;
    controls.chapterName = m_bChapterNameEditable != 0;
    controls.pageName = IsPageNameEnabled(m_bAutoGenerate != 0);
    controls.autoGenerate = m_bPageNameEditable != 0;
    controls.finalPage = m_bPageNameEditable != 0;
    controls.hidden = !m_bHiddenLocked;
    return controls;
}

bool CPageNameValues::IsPageNameEnabled(bool autoGenerate) const
{
    return m_bPageNameEditable && !autoGenerate;
}

bool CPageNameValues::IsChapterNameEnabled(bool chapterTicked) const
{
    // Both switches must be set to lock the name; with only one of them the tick decides.
    if (m_bMayBeMadeFirst && m_bStartsChapter)
        return false;
    return chapterTicked;
}

BOOL CPageNameValues::CheckNames() const
{
    if (m_strChapterName.empty()) {
        MLMessageBox(kInvalidChapterNameMessage, "Invalid Chapter Name", MB_ICONSTOP);
        return FALSE;
    }
    if (m_strPageName.empty()) {
        MLMessageBox(kInvalidPageNameMessage, "Invalid Page Name", MB_ICONSTOP);
        return FALSE;
    }
    // Checked last, so an empty name is reported before a backslash in the other one.
    if (m_strChapterName.find('\\') != std::string::npos || m_strPageName.find('\\') != std::string::npos) {
        MLMessageBox(kNameBackslashMessage, "Names can not use the '\\' character.", MB_ICONSTOP);
        return FALSE;
    }
    return TRUE;
}

// ---- "Advanced" ----

BOOL CheckHtmlFileName(const std::string& name)
{
    if (name.find(' ') == std::string::npos)
        return TRUE;
    MLMessageBox(kInvalidHtmlFileNameMessage, "Invalid html file name.", MB_ICONSTOP);
    return FALSE;
}

BOOL FindMasterPageNames(CNavObjArray* books, int bookId, const CGuid& pageGuid, std::string& bookName,
                         std::string& pageName)
{
    CNavObjBase* book = books ? books->FindBookById(bookId) : nullptr;
    if (!book)
        return FALSE;
    bookName = book->GetName();
    // The book name is already set here. A book without the page still gives TRUE and leaves
    // pageName as the caller had it, so the caller should initialise it.
    const int page = book->FindPage(bookId, pageGuid);
    if (page >= 0)
        pageName = book->GetPageCaption(page);
    return TRUE;
}

// ---- "Media" ----

bool IsWaveFileName(const std::string& name)
{
    // The extension comes back in upper case with its dot, so "loop.Wav" compares as ".WAV".
    return GetUpperExtension(name) == ".WAV";
}

BOOL ValidateBackgroundAudio(CPmtFile* container, const std::string& name)
{
    if (name.empty())
        return TRUE;
    if (!IsWaveFileName(name)) {
        MLMessageBox(kOnlyWaveFilesMessage, "Only wave files can be used for Background Audio.", MB_ICONSTOP);
        return FALSE;
    }
    std::error_code error;
    // The error_code form does not throw; a path that cannot be examined counts as no disk file
    // and goes on to the course lookup.
    if (!std::filesystem::is_regular_file(name, error)) {
        // A sound already in the course is accepted as it is, with nothing copied.
        if (container && CAppFile::ExistsInContainer(container, name))
            return TRUE;
        MLMessageBox(kMediaFileNotFoundMessage, "Media file not found.", MB_ICONSTOP);
        return FALSE;
    }
    // Without an open course there is nowhere to copy the sound to.
    CAppFile copy;
    // The null test must come first, so that ImportFile is not called without a container; both
    // cases give the same message.
    if (!container || !copy.ImportFile(container, name)) {
        MLMessageBoxF(kCannotCopyIntoCourseMessage, MB_ICONSTOP, "Cannot copy %s into course.",
                      QuoteDiskName(name).c_str());
        return FALSE;
    }
    copy.Close();
    return TRUE;
}

// ---- Generic list ----

std::vector<GenericListEntry> ListGenericEntries(const GenericListEntry* entries)
{
    std::vector<GenericListEntry> rows;
    // Apart from a null array, only an entry with id -1 stops the loop, so the caller's array must
    // end with one.
    for (const GenericListEntry* entry = entries; entry && entry->id != -1; ++entry)
        rows.push_back(*entry);
    return rows;
}

int FindGenericEntryRow(const std::vector<GenericListEntry>& rows, int id)
{
    // With duplicate ids the first row wins.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id)
            return static_cast<int>(i);
    return -1;
}

int GenericEntryId(const std::vector<GenericListEntry>& rows, int row)
{
    // The sign is tested before the cast, since a negative row would turn into a huge size_t. The
    // -1 returned cannot clash with a listed entry, because that id marks the end.
    if (row < 0 || static_cast<size_t>(row) >= rows.size())
        return -1;
    return rows[static_cast<size_t>(row)].id;
}

DWORD GenericListWizardButtons(int pageIndex, int pageCount)
{
    // pageIndex counts from 0: page 2 of 3 is the last and gets Finish, as does the only page of a
    // one-page sheet.
    return pageIndex == pageCount - 1 ? (PSWIZB_BACK | PSWIZB_FINISH) : (PSWIZB_BACK | PSWIZB_NEXT);
}

// ---- Hotspot dump ----

std::vector<std::string> DumpHotspotLines(const CHotspotArray* hotspots)
{
    std::vector<std::string> lines;
    if (!hotspots)
        return lines;
    for (int i = 0; i < hotspots->GetSize(); ++i) {
        const CPointArray* hotspot = hotspots->GetAt(i);
        if (!hotspot)
            continue;
        // A hotspot with id 5 and points (1, 2) and (30, 40) gives "5: (1, 2), (30, 40)"; one
        // without points gives just "5: ".
        std::string line = FormatText("%u: ", static_cast<unsigned>(hotspot->m_nId));
        for (int p = 0; p < hotspot->GetSize(); ++p) {
            const POINT point = hotspot->GetAt(p);
            if (p > 0)
                line += ", ";
            line += FormatText("(%u, %u)", static_cast<unsigned>(point.x), static_cast<unsigned>(point.y));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// ---- Question selection ----

std::vector<PageObjectLine> ListPageObjectLines(const CPage& page)
{
    std::vector<PageObjectLine> lines;
    for (size_t i = 0; i < page.m_hosts.size(); ++i) {
        const CPageObjectWindow* host = page.m_hosts[i].get();
        if (!host)
            continue;
        const std::string type = host->GetTypeName();
        const std::string name = host->GetObjectName();
        if (type.empty() && name.empty())
            continue;
        // i counts skipped hosts as well, so the stored index, not the line's row, is what
        // GetPageObjectIdAt expects.
        lines.push_back({type + "\t" + name, static_cast<int>(i)});
    }
    return lines;
}

std::string GetPageObjectIdAt(const CPage* page, int index)
{
    if (!page || index < 0 || static_cast<size_t>(index) >= page->m_hosts.size())
        return {};
    // A slot may hold no host, which gives the same empty text as an index out of range.
    const CPageObjectWindow* host = page->m_hosts[static_cast<size_t>(index)].get();
    return host ? host->GetObjectId() : std::string();
}
