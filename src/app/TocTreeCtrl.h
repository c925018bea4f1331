// The table of contents as a tree: the open course, its books, their chapters and pages, with
// the editing operations of the table of contents (delete, cut, copy, paste, drag and drop,
// master pages, hiding). The tree is the program's headless tree (app/AppTreeCtrl.h); the
// Table of Contents dialog and the navigation bar mirror it on the screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTreeCtrl.h"
#include "storage/Guid.h"

class CKestrinDoc;
class CKestrinView;
class CNavObjBase;
class CPmtFile;

constexpr UINT kTocInvalidSelectionMessage = 171012;
constexpr UINT kTocOnlyPageMessage = 171013;
constexpr UINT kTocOnlyChapterMessage = 171014;
constexpr UINT kTocOnlyBookMessage = 171015;
constexpr UINT kTocChapterNameInUseMessage = 171021;
constexpr UINT kTocBookPasteMessage = 171022;
constexpr UINT kTocInvalidDragMessage = 171023;
constexpr UINT kTocInvalidDropMessage = 171024;
constexpr UINT kTocSaveBeforePasteMessage = 73078;

class CTocTreeCtrl : public CAppTreeCtrl {
public:
    // The images of the levels.
    enum Image { kCourseImage = 0, kBookImage = 1, kChapterImage = 2, kPageImage = 3 };
    // The bitmaps of the four images, in image order.
    static constexpr UINT kImageBitmaps[4] = {222, 225, 224, 223};
    static constexpr UINT_PTR kScrollTimer = 1;
    static constexpr UINT kScrollTimerMs = 100;

    CTocTreeCtrl();
    ~CTocTreeCtrl() override;

    // Fills the tree for the view's course, the book's page (the book's current page for -1)
    // selected.
    void Fill(int editMode, CKestrinView* view, CNavObjBase* book, int pageIndex, int callerValue);
    // Resolves the selection into m_pSelBook, m_nSelPage and m_guidSelPage.
    BOOL SelectPage();
    void Refill(int keep, int pageIndex);
    void Reload() { Refill(1, -1); }
    void ExpandEverything() { ExpandAll(TVI_ROOT); }

    // The editing operations; the edition flag turns them off.
    void DeleteSelection(int confirm, int deleteFiles);
    void CutItems();
    void CopySelection();
    void PasteItems();

    BOOL DeletePage(CNavObjBase*& book, int index, int deleteFiles);
    BOOL DeleteChapter(CNavObjBase*& book, int index, int deleteFiles);
    BOOL DeleteBookByPath(CNavObjBase*& book, const std::vector<std::string>& path, int deleteFiles);
    BOOL DeleteBook(CNavObjBase*& book, int deleteFiles);
    void RenumberItems(CNavObjBase* book, int first);
    void CopyItems();
    BOOL ParseItemPath(std::vector<std::string> path);
    HTREEITEM AddBook(CNavObjBase* book, int pageToSelect);

    // The kind of an item follows from the number of non-empty texts on its path.
    BOOL IsRootItem(HTREEITEM item) const { return PathLength(item) == 1; }
    BOOL IsBookItem(HTREEITEM item) const { return PathLength(item) == 2; }
    BOOL IsChapterItem(HTREEITEM item) const { return PathLength(item) == 3; }
    BOOL IsPageItem(HTREEITEM item) const { return PathLength(item) == 4; }

    // Master pages and hiding over the selected item's chapter (1) or book (0).
    void SetMasterPageForGroup(int chapter);
    void RemoveMasterPageForGroup(int chapter);
    void HidePages(int chapter);
    void ShowPages(int chapter);
    int SelectSelectedPageItem();
    void PrintToc();

    // Drag and drop (edit mode): FALSE when the item cannot be dragged (after 171023).
    BOOL BeginDrag(HTREEITEM item);
    // The cursor moved to the client point while dragging.
    void DragMove(POINT point);
    // The item under the cursor while dragging (0: none).
    void DragOver(HTREEITEM over);
    // The button went up: the drop.
    void EndDrag();
    // Label editing never starts.
    int OnBeginLabelEdit() const { return 1; }

    // Tool tips of the navigation bar: the sink shows a text over the tree.
    void CreateToolTip(std::function<void(const std::string&)> sink);
    // The item under the mouse (0: none); TRUE when the tip's text changed.
    BOOL ShowItemTip(HTREEITEM item);

    // The Select Master Page dialog; without one no master page is chosen.
    using MasterPageChooser = std::function<BOOL(CKestrinView& view, int& bookId, CGuid& pageGuid)>;
    static MasterPageChooser SetMasterPageChooser(MasterPageChooser chooser);

    CPmtFile* m_pPmtFile = nullptr;
    CKestrinDoc* m_pDocument = nullptr;
    CKestrinView* m_pView = nullptr;
    int m_bEditMode = 0;
    HTREEITEM m_hLastPageItem = 0;
    std::string m_strLastTip;
    int m_bToolTipReady = 0;
    int m_bNavReshowPending = 0;
    int m_bNavContextReshow = 0;
    int m_bAllowPasteCancel = 1;
    int m_nSelPage = 0;
    CNavObjBase* m_pSelBook = nullptr;
    CGuid m_guidSelPage{TRUE};
    std::unique_ptr<CNavObjBase> m_pClipboard;
    std::string m_strPathPage;
    std::string m_strPathChapter;
    std::string m_strPathBook;
    std::string m_strPathRoot;
    std::string m_strBookName;
    CNavObjBase* m_pPathBook = nullptr;
    std::string m_strPageFile;
    std::string m_strBookFile;
    int m_bInitialised = 0;
    int m_bPasteCopies = 1;
    int m_nCallerValue = 0;

protected:
    // The operations behind the edition flag.
    void DoDeleteSelection(int confirm, int deleteFiles);
    void DoCutItems();
    // TRUE when the paste finished; one that did not leaves the book as it was.
    BOOL DoPasteItems();
    // Hiding or showing a range, after the question.
    void SetPagesHidden(int chapter, int hidden);
    // The range of the selected item: its chapter or its book; FALSE without one.
    BOOL GetGroupRange(int chapter, CNavObjBase*& book, int& first, int& last);

private:
    int PathLength(HTREEITEM item) const;
    std::vector<std::string> PathOf(HTREEITEM item) const;
    HTREEITEM PageItemOf(CNavObjBase* book, int index) const;
    void DeleteInternalFile(const std::string& name);
    void MarkModified();

    std::function<void(const std::string&)> m_tipSink;
};
