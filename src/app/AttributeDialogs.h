// The names of a book and of a page entry as the Edit Book Attributes and Edit Page Attributes
// dialogs take them: the values, the switches with which callers turn each control on or off,
// the control states that follow from them, and the checks of OK. The dialogs
// (ui/AttributeDlgs.h) show these; the table-of-contents paste renames a chapter through them.
#pragma once

#include <functional>
#include <string>

#include "platform/WinTypes.h"

constexpr UINT kBookNameBackslashMessage = 164001;
constexpr UINT kInvalidChapterNameMessage = 165001;
constexpr UINT kInvalidPageNameMessage = 165002;
constexpr UINT kNameBackslashMessage = 165003;

class CBookAttributes {
public:
    static constexpr int kMaxBookName = 40;

    std::string GetTitle() const { return m_bNewBook == 1 ? "New Book Attributes." : "Edit Book Attributes"; }
    // OK's check: a name with a backslash is refused (after 164001).
    BOOL Validate() const;

    int m_bNewBook = 0;
    std::string m_strBookName;
};

class CPageAttributes {
public:
    static constexpr int kMaxName = 128;

    CPageAttributes();

    std::string GetTitle() const { return m_bNewPage == 1 ? "New Page Attributes" : "Edit Page Attributes"; }
    // The dialog's opening: the Chapter box and the exchanged chapter switch.
    void OnInitDialog();
    BOOL IsChapterBoxEnabled() const { return m_bFirstPage == 0 && m_bChapterBoxEnabled == 1; }
    // Whether the chapter-name edit is enabled with the Chapter box as it is; when it is not,
    // the edit shows the chapter name it started with.
    BOOL IsChapterNameEnabled(BOOL chapterTicked) const;
    // Make First in Chapter ticked ticks the Chapter box too.
    BOOL ChapterTickedAfterMakeFirst(BOOL makeFirstTicked, BOOL chapterTicked) const
    {
        return makeFirstTicked ? TRUE : chapterTicked;
    }
    // OK's checks, in order: empty chapter name, empty page name, a backslash in either; each
    // refusal shows its message and keeps the dialog open.
    BOOL Validate() const;

    // Exchanged values.
    std::string m_strPageName;
    int m_bChapter = 0;
    int m_bHidden = 0;
    std::string m_strChapterName;
    int m_bAutoName = 0;
    int m_bMakeFirst = 0;
    int m_bFinalPage = 0;
    // Options set before the dialog runs.
    int m_bAllowCancel = 1;
    int m_bChapterNameEditable = 0;
    int m_bPageNameEditable = 1;
    int m_bNewPage = 0;
    int m_bFirstPage = 0;
    int m_bMakeFirstEnabled = 0;
    int m_bChapterInitial = 0;
    int m_bChapterBoxEnabled = 1;
    int m_bHiddenEnabled = 1;
    int m_bFinalEnabled = 1;
};

// The Edit Book Attributes dialog of the program; without one the dialog answers Cancel.
using BookAttributesDialog = std::function<int(CBookAttributes& attributes)>;
BookAttributesDialog SetBookAttributesDialog(BookAttributesDialog dialog);
int RunBookAttributesDialog(CBookAttributes& attributes);

// The Edit Page Attributes dialog of the program; without one the dialog answers Cancel.
using PageAttributesDialog = std::function<int(CPageAttributes& attributes)>;
PageAttributesDialog SetPageAttributesDialog(PageAttributesDialog dialog);
int RunPageAttributesDialog(CPageAttributes& attributes);
