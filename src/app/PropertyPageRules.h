// What the authoring side's property pages and small list dialogs decide, without windows: the
// "Name" and "Advanced" pages of a page's properties, the course's "Media" page, the generic list
// page, the hotspot dump and the question selection. The windows (ui/CoursePropertyPages.h,
// ui/SmallDialogs.h) show and read what these rules decide.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "storage/Guid.h"

class CHotspotArray;
class CNavObjArray;
class CPage;
class CPmtFile;

constexpr UINT kInvalidHtmlFileNameMessage = 283001;
constexpr UINT kOnlyWaveFilesMessage = 3142;
constexpr UINT kMediaFileNotFoundMessage = 156002;
constexpr UINT kCannotCopyIntoCourseMessage = 156003;

// ---- "Name": a page's names and switches ----

// Which controls of the "Name" page take input.
struct PageNameControls {
    bool makeFirst = false;
    bool chapter = false;
    bool chapterName = false;
    bool pageName = false;
    bool autoGenerate = false;
    bool finalPage = false;
    bool hidden = false;
};

class CPageNameValues {
public:
    CPageNameValues();

    // The page's opening: "Chapter" is ticked when the page starts its chapter or is a chapter;
    // the answer says which controls take input (the auto-generate rule included).
    PageNameControls Open();
    // The page name edit with "Auto-Generate Page Name " as it is: only an editable name that
    // is not generated can be typed.
    bool IsPageNameEnabled(bool autoGenerate) const;
    // The chapter name edit with "Chapter" as it is; when it is disabled it shows the stored
    // chapter name again.
    bool IsChapterNameEnabled(bool chapterTicked) const;
    // OK's checks in order (empty chapter name, empty page name, a backslash in either); the
    // first refusal shows its message (stop icon) and FALSE is returned.
    BOOL CheckNames() const;

    // Values the page exchanges with its controls.
    int m_bAutoGenerate = 0;
    int m_bChapter = 0;
    int m_bHidden = 0;
    int m_bMakeFirst = 0;
    std::string m_strPageName;
    std::string m_strChapterName;
    int m_bFinalPage = 0;
    // Switches the owner sets before the sheet runs.
    int m_bChapterNameEditable = 0;
    int m_bPageNameEditable = 1;
    int m_bNewPage = 0;
    int m_bStartsChapter = 0;
    int m_bMayBeMadeFirst = 0;
    int m_bIsChapter = 0;
    int m_bChapterAllowed = 1;
    int m_bHiddenLocked = 1;
};

// ---- "Advanced": master page and html file name ----

// An html file name may be empty (the default name) but holds no space: the exported page's
// address is made from it. A refused name shows 283001 (stop icon).
BOOL CheckHtmlFileName(const std::string& name);

// The names shown for a master page: the name of the book with the id and, when that book holds
// the page, the page's caption. FALSE (names unchanged) when there are no books or no such book.
BOOL FindMasterPageNames(CNavObjArray* books, int bookId, const CGuid& pageGuid, std::string& bookName,
                         std::string& pageName);

// ---- "Media": the course's background audio ----

// A name whose extension is "wav" in any letter case.
bool IsWaveFileName(const std::string& name);
// Whether the background audio name can stand: empty is fine; anything but a wave file is
// refused (3142); a name that is no disk file must be a file of the course (else 156002); a disk
// file is copied into the course under its name (a failure says 156003 with the name).
BOOL ValidateBackgroundAudio(CPmtFile* container, const std::string& name);

// ---- Generic list page ----

// One choice of the list; the entry with id -1 ends an array of them.
struct GenericListEntry {
    int id;
    const char* text;
    int unused;
};

// The entries before the end mark (none for a null array).
std::vector<GenericListEntry> ListGenericEntries(const GenericListEntry* entries);
// The row whose entry has the id; -1 when none has.
int FindGenericEntryRow(const std::vector<GenericListEntry>& rows, int id);
// The id of the entry in the row; -1 for no row.
int GenericEntryId(const std::vector<GenericListEntry>& rows, int row);
// The wizard buttons of the page: Back and Finish on the sheet's last page, else Back and Next.
DWORD GenericListWizardButtons(int pageIndex, int pageCount);

// ---- Hotspot dump ----

// One line per hotspot: "%u: " with its id, then its points as "(%u, %u)" joined by ", ". No
// array lists nothing; an empty slot has no hotspot and no line.
std::vector<std::string> DumpHotspotLines(const CHotspotArray* hotspots);

// ---- Question selection ----

struct PageObjectLine {
    std::string text;  // type name, a tab, object name
    int index;         // the host window's place in the page's list
};

// The lines of the page's object host windows that are present, in the page's order; a host
// without type name and name has no line.
std::vector<PageObjectLine> ListPageObjectLines(const CPage& page);
// The id text of the page's host window at the index; empty for no page or no such host.
std::string GetPageObjectIdAt(const CPage* page, int index);
