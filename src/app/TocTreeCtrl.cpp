/*
 * Shows a course's books, chapters and pages as a tree and carries out the edits made on it:
 * deleting, cutting, copying, pasting, dragging, hiding and setting master pages. The books in the
 * view are the real data; Refill rebuilds the tree from them, and a link value stored with a page
 * entry leads from its index back to its tree item. A command takes the selected item, turns its
 * text path into a book with ParseItemPath and its item data into a page index, changes the book,
 * then renumbers or refills. Item data must therefore agree with the book's indices before the
 * next command starts. Fill has to supply a view first, or Refill leaves the tree empty.
 */
#include "app/TocTreeCtrl.h"

#include <algorithm>
#include <unordered_set>

#include "app/AttributeDialogs.h"
#include "app/KestrinDoc.h"
#include "app/KestrinView.h"
#include "course/Edition.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "storage/FileCopyProgressDlg.h"
#include "storage/MessageBox.h"
#include "storage/PmtSubFile.h"

namespace {

// One chooser shared by all tree controls in the process; while it is empty, SetMasterPageForGroup
// does nothing.
CTocTreeCtrl::MasterPageChooser g_masterPageChooser;

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The sizes are compared first because the subtraction is unsigned and would wrap round for a
    // tail longer than the text.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The pieces of one page entry that a copy carries.
struct EntryCopy {
    int pageId = 0;
    CGuid guid;
    std::string pageName;
    std::string chapterName;
    int chapterStart = 0;
    int hidden = 0;
    int flags = 0;
    int autoName = 0;
    // -1 stands for no master page, the value RemoveMasterPageForGroup also writes.
    int masterBookId = -1;
    CGuid masterGuid;
};

EntryCopy ReadEntry(CNavObjBase& book, int i)
{
    EntryCopy copy;
    copy.pageId = book.GetPageId(i);
    copy.guid = book.GetPageGuid(i);
    copy.pageName = book.GetPageCaption(i);
    copy.chapterName = book.GetChapterCaption(i);
    copy.chapterStart = book.IsChapterStart(i);
    copy.hidden = book.IsHidden(i);
    copy.flags = book.GetPageFlags(i);
    copy.autoName = book.IsAutoNamed(i);
    copy.masterBookId = book.GetMasterPageBookId(i);
    copy.masterGuid = book.GetMasterPageGuid(i);
    return copy;
}

// Writes a whole entry, page id and GUID included, where InsertPage in DoPasteItems takes neither.
// Callers here pass shift 0 to fill or overwrite a slot, and 1 to put cut pages back among the
// entries that closed up behind them.
int WriteEntry(CNavObjBase& book, int index, const EntryCopy& copy, int shift)
{
    return book.SetPageEntry(index, copy.pageId, copy.guid, copy.pageName, copy.chapterName, copy.chapterStart,
                             copy.hidden, copy.flags, copy.autoName, shift, copy.masterBookId, copy.masterGuid);
}

} // namespace

CTocTreeCtrl::CTocTreeCtrl() = default;

CTocTreeCtrl::~CTocTreeCtrl() = default;

// Hands back the chooser that was in place, so that a caller can install its own for a while and
// restore the old one afterwards.
CTocTreeCtrl::MasterPageChooser CTocTreeCtrl::SetMasterPageChooser(MasterPageChooser chooser)
{
    MasterPageChooser previous = std::move(g_masterPageChooser);
    g_masterPageChooser = std::move(chooser);
    return previous;
}

std::vector<std::string> CTocTreeCtrl::PathOf(HTREEITEM item) const
{
    std::vector<std::string> path;
    GetItemPathArray(item, path);
    return path;
}

// Gives 0 for no item and for a handle the tree no longer holds, so a caller may pass an old
// handle.
int CTocTreeCtrl::PathLength(HTREEITEM item) const
{
    return item && IsItem(item) ? static_cast<int>(PathOf(item).size()) : 0;
}

// The link value stored in the book can outlive the item it names, for instance after that item
// was deleted, so it is checked against the tree before it is handed out. 0 means the page has no
// item.
HTREEITEM CTocTreeCtrl::PageItemOf(CNavObjBase* book, int index) const
{
    const HTREEITEM item = book ? static_cast<HTREEITEM>(book->GetPageLinkValue(index)) : 0;
    return IsItem(item) ? item : 0;
}

// An empty name or a missing course file is passed over silently, so callers need no test of their
// own.
void CTocTreeCtrl::DeleteInternalFile(const std::string& name)
{
    if (!m_pPmtFile || name.empty())
        return;
    CPmtSubFile file(m_pPmtFile);
    file.Delete(name);
}

void CTocTreeCtrl::MarkModified()
{
    if (m_pView)
        m_pView->SetModifiedFlag(1);
}

// Without a view, the view, course file and document of an earlier call stay in use. A pageIndex
// of -1 asks for the current page of the given book to be selected.
void CTocTreeCtrl::Fill(int editMode, CKestrinView* view, CNavObjBase* book, int pageIndex, int callerValue)
{
    m_nCallerValue = callerValue;
    m_bEditMode = editMode;
    if (view) {
        m_pView = view;
        m_pPmtFile = view->m_pPmtFile;
        m_pDocument = view->GetDocument();
    }
    m_pSelBook = book;
    // Styles and the scroll timer are set up once, from the editMode of the first call; later
    // calls go straight on to the refill.
    if (!m_bInitialised) {
        m_bInitialised = 1;
        ModifyTreeStyle(0, TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_SHOWSELALWAYS);
        // The first argument lists styles to take away and the second those to add, so editable
        // labels and disabled dragging exclude each other.
        if (editMode)
            ModifyTreeStyle(TVS_DISABLEDRAGDROP, TVS_EDITLABELS);
        else
            ModifyTreeStyle(TVS_EDITLABELS, TVS_DISABLEDRAGDROP);
        m_nLeafMode = 0;
        m_nTimerId = kScrollTimer;
        if (IsWindow())
            SetTimer(kScrollTimer, kScrollTimerMs);
    }
    Refill(1, pageIndex);
}

// Adds one book with its chapters and pages and returns the item of pageToSelect, or 0 if that
// page is not listed. A pageToSelect of -1 matches no page.
HTREEITEM CTocTreeCtrl::AddBook(CNavObjBase* book, int pageToSelect)
{
    const std::string title = m_pDocument ? m_pDocument->GetDisplayName() : std::string("Untitled");
    HTREEITEM select = 0;
    // The book gets its own item before its pages, with the book pointer as item data; page items
    // carry a page index instead. Code that reads item data must know which kind of item it has.
    InsertPathItems({title, book->GetName()}, reinterpret_cast<LPARAM>(book), -1, 0, 0);
    std::string chapter;
    for (int i = 0; book->IsValidPage(i); ++i) {
        std::string caption = book->GetPageCaption(i);
        if (book->IsHidden(i))
            caption += " *";
        // The chapter caption carries on until the next chapter start. It has to be read before a
        // hidden page is skipped: if a hidden page opens a chapter, the visible pages after it
        // would otherwise land under the chapter before.
        if (book->IsChapterStart(i))
            chapter = book->GetChapterCaption(i);
        // With kEditionFlag set, hidden pages are listed with " *" after the caption; without it
        // they get no item at all.
        if (book->IsHidden(i) && !kEditionFlag)
            continue;
        const HTREEITEM item = InsertPathItems({title, book->GetName(), chapter, caption}, i, -1, 0, 0);
        m_hLastPageItem = item;
        // This is the way back from page index to tree item that PageItemOf uses.
        book->SetPageLinkValue(i, static_cast<int>(item));
        if (i == pageToSelect)
            select = item;
    }
    return select;
}

// Rebuilds the whole tree and keeps what was expanded. With keep 1 the selection goes to
// m_pSelBook at pageIndex; with keep 0 it returns to the book and index selected before, and
// pageIndex is not used.
void CTocTreeCtrl::Refill(int keep, int pageIndex)
{
    LPARAM selectedData = -1;
    bool hadSelection = false;
    if (keep == 0 && GetSelectedItem()) {
        hadSelection = true;
        selectedData = GetItemData(GetSelectedItem());
        // Sets m_pPathBook for the comparison further down. That member may also hold a book from
        // an earlier command, which is why hadSelection is tested along with it.
        ParseItemPath(PathOf(GetSelectedItem()));
    }
    // Open books and chapters are remembered by path text, since their handles die with
    // DeleteAllItems.
    std::vector<std::string> expanded;
    for (HTREEITEM top = GetRootItem(); top; top = GetNextSiblingItem(top))
        for (HTREEITEM book = GetChildItem(top); book; book = GetNextSiblingItem(book)) {
            if (GetItemState(book, TVIS_EXPANDED) & TVIS_EXPANDED)
                expanded.push_back(GetItemPathText(book));
            for (HTREEITEM chapter = GetChildItem(book); chapter; chapter = GetNextSiblingItem(chapter))
                if (GetItemState(chapter, TVIS_EXPANDED) & TVIS_EXPANDED)
                    expanded.push_back(GetItemPathText(chapter));
        }
    DeleteAllItems();
    if (!m_pView)
        return;

    CNavObjArray& books = m_pView->m_books;
    const bool testRunning = m_pView->IsTestRunning() != 0;
    HTREEITEM select = 0;
    std::vector<HTREEITEM> bookItems;
    // While a test runs, the last book alone is listed: with three books b starts at 2. An empty
    // list then gives -1, which the b >= 0 test catches.
    for (int b = testRunning ? books.GetCount() - 1 : 0; b >= 0 && b < books.GetCount(); ++b) {
        CNavObjBase* book = books.GetBook(b);
        int page = -1;
        // During a running test the book's current page wins over a pageIndex from the caller.
        if (keep == 1 && book == m_pSelBook)
            page = (pageIndex == -1 || testRunning) ? book->GetCurrentPage() : pageIndex;
        else if (keep == 0 && book == m_pPathBook && hadSelection)
            page = static_cast<int>(selectedData);
        const HTREEITEM item = AddBook(book, page);
        if (item)
            select = item;
        std::vector<std::string> path;
        const std::string title = m_pDocument ? m_pDocument->GetDisplayName() : std::string("Untitled");
        // AddBook returns a page item, so the book's own item is looked up here. Pointer and name
        // must both match, and an item already collected is not taken twice.
        for (HTREEITEM top = GetRootItem(); top; top = GetNextSiblingItem(top))
            for (HTREEITEM child = GetChildItem(top); child; child = GetNextSiblingItem(child))
                if (GetItemData(child) == reinterpret_cast<LPARAM>(book) && GetItemText(child) == book->GetName() &&
                    std::find(bookItems.begin(), bookItems.end(), child) == bookItems.end())
                    bookItems.push_back(child);
    }
    for (HTREEITEM book : bookItems) {
        if (expanded.empty())
            break;
        auto found = std::find(expanded.begin(), expanded.end(), GetItemPathText(book));
        // A book that was closed stays closed, and its chapters are not looked at.
        if (found == expanded.end())
            continue;
        // A matched path is struck from the list, so that two items with the same path text do not
        // both open for one remembered entry, and the loops can stop once the list is empty.
        expanded.erase(found);
        Expand(book, TVE_EXPAND);
        for (HTREEITEM chapter = GetChildItem(book); chapter && !expanded.empty(); chapter = GetNextSiblingItem(chapter)) {
            auto chapterFound = std::find(expanded.begin(), expanded.end(), GetItemPathText(chapter));
            if (chapterFound != expanded.end()) {
                expanded.erase(chapterFound);
                Expand(chapter, TVE_EXPAND);
            }
        }
    }
    if (select)
        SelectItem(select);
}

// Splits a path into course title, book, chapter and page by position and looks up the book by
// name. All results are cleared first, so after FALSE m_pPathBook is null rather than left from
// the previous call. Callers that need an earlier result must copy it before parsing again, as
// EndDrag does.
BOOL CTocTreeCtrl::ParseItemPath(std::vector<std::string> path)
{
    m_strPathPage.clear();
    m_strPathChapter.clear();
    m_strPathBook.clear();
    m_strPathRoot.clear();
    m_strBookName.clear();
    m_pPathBook = nullptr;
    m_strPageFile.clear();
    m_strBookFile.clear();
    // A trailing " *" is cut from the course title, so "Biology *" is stored as "Biology". The
    // path is taken by value because of this change.
    if (!path.empty() && EndsWith(path[0], " *"))
        path[0].resize(path[0].size() - 2);
    const size_t n = path.size();
    // The depth decides what is filled: four parts give a page, three end at the chapter and two
    // at the book.
    if (n == 4)
        m_strPathPage = path[3];
    if (n >= 3)
        m_strPathChapter = path[2];
    if (n >= 2)
        m_strPathBook = path[1];
    if (n >= 1)
        m_strPathRoot = path[0];
    m_strBookName = m_strPathBook;
    if (m_strBookName.empty() || !m_pView)
        return FALSE;
    m_pPathBook = m_pView->m_books.FindBookByName(m_strBookName, 0);
    if (!m_pPathBook)
        return FALSE;
    m_strBookFile = m_pPathBook->m_strFileName;
    return TRUE;
}

// Turns the selection into m_pSelBook, m_nSelPage and m_guidSelPage. From the course it steps down
// to the first book, and from a book to its first child, so a chapter stands for the page index in
// its item data. FALSE leaves these three members as they were.
BOOL CTocTreeCtrl::SelectPage()
{
    if (!m_pView)
        return FALSE;
    HTREEITEM item = GetSelectedItem();
    if (item && IsRootItem(item))
        item = GetChildItem(item);
    if (item && IsBookItem(item))
        item = GetChildItem(item);
    if (!item)
        return FALSE;
    if (!ParseItemPath(PathOf(item)))
        return FALSE;
    CNavObjBase* book = m_pPathBook;
    const int data = static_cast<int>(GetItemData(item));
    if (!book->IsValidPage(data))
        return FALSE;
    if (IsPageItem(item) || IsChapterItem(item)) {
        m_pSelBook = book;
        m_nSelPage = data;
        m_guidSelPage = book->GetPageGuid(data);
        return TRUE;
    }
    if (IsBookItem(item)) {
        // The unnamed chapter before a book's first chapter mark: its first page listed (a
        // hidden first page is not listed).
        m_nSelPage = data;
        m_pSelBook = book;
        m_guidSelPage = book->GetPageGuid(data);
        return TRUE;
    }
    m_nSelPage = -1;
    return TRUE;
}

// Brings item data back in line after entries were added or removed: once page 3 is deleted, the
// item of old page 4 must carry 3. Pages without an item are skipped, a chapter item receives the
// index of its start page, and a negative first counts as 0.
void CTocTreeCtrl::RenumberItems(CNavObjBase* book, int first)
{
    if (!book)
        return;
    for (int i = std::max(first, 0); book->IsValidPage(i); ++i) {
        const HTREEITEM item = PageItemOf(book, i);
        if (!item)
            continue;
        SetItemData(item, i);
        if (book->IsChapterStart(i))
            if (const HTREEITEM chapter = GetParentItem(item))
                SetItemData(chapter, i);
    }
}

// Removes one page from tree and book, and the book too if that was its last page; book is then
// set to null, so callers must test it before using it again. deleteFiles governs the page file,
// while the file of an emptied book is deleted either way.
BOOL CTocTreeCtrl::DeletePage(CNavObjBase*& book, int index, int deleteFiles)
{
    if (!book || !m_pView)
        return FALSE;
    // Start mark and caption are read now because RemovePage takes the entry away, and they may
    // have to pass to the next page.
    const int chapterStart = book->IsChapterStart(index);
    const std::string chapterCaption = chapterStart ? book->GetChapterCaption(index) : std::string();
    if (m_pView->m_books.GetCount() == 1 && book->GetPageCount() == 1) {
        MLMessageBox(kTocOnlyPageMessage, "Cannot delete the only page of the only book in a course.", MB_ICONSTOP);
        return FALSE;
    }
    if (book->GetPageCount() < 1 || !book->IsValidPage(index))
        return FALSE;
    // The page's chapter runs from its start to its end.
    int chapterFirst = index;
    // For page 6 of a chapter running from 4 to 7 this steps back 6, 5, 4, and chapterPages
    // becomes 7 - 4 + 1 = 4.
    while (chapterFirst > 0 && !book->IsChapterStart(chapterFirst))
        --chapterFirst;
    const int chapterPages = book->GetChapterEnd(chapterFirst) - chapterFirst + 1;
    const int bookPages = book->GetPageCount();
    // The file name comes from the entry, so it is fetched before the removal. A page without one
    // is refused while tree and book are still unchanged.
    m_strPageFile = book->GetPageFileName(index);
    if (m_strPageFile.empty())
        return FALSE;
    if (const HTREEITEM pageItem = PageItemOf(book, index)) {
        // Both parents are fetched before the page item goes, since its handle cannot be asked for
        // them afterwards.
        const HTREEITEM chapterItem = GetParentItem(pageItem);
        const HTREEITEM bookItem = chapterItem ? GetParentItem(chapterItem) : 0;
        DeleteItem(pageItem);
        if (chapterPages <= 1 && chapterItem && !GetChildItem(chapterItem))
            DeleteItem(chapterItem);
        if (bookPages == 1 && bookItem)
            DeleteItem(bookItem);
    }
    book->RemovePage(index);
    if (deleteFiles == 1)
        DeleteInternalFile(m_strPageFile);
    // The next page has moved up into this index. If the deleted page opened the chapter, that
    // page takes over mark and caption: deleting page 2 of "Intro", pages 2 to 4, leaves "Intro"
    // starting at 2 with old page 3. If it starts a chapter itself, the deleted chapter had no
    // other page.
    if (chapterStart && book->IsValidPage(index) && !book->IsChapterStart(index)) {
        book->SetChapterStart(index, 1);
        book->SetChapterName(index, chapterCaption);
    }
    // This comes after the start mark is passed on, because the chapter item is renumbered through
    // its start page.
    RenumberItems(book, index);
    // bookPages was counted before the removal, so 1 means the book is empty now.
    if (bookPages == 1) {
        // The name is copied and the current-book pointer cleared before the book leaves the list,
        // as neither may depend on the book afterwards.
        const std::string bookFile = book->m_strFileName;
        if (m_pView->m_books.m_pCurrentBook == book)
            m_pView->m_books.m_pCurrentBook = nullptr;
        m_pView->m_books.RemoveBookByName(book->GetName(), 0);
        DeleteInternalFile(bookFile);
        book = nullptr;
    }
    return TRUE;
}

// Deletes a whole chapter; index must be its start page. As in DeletePage, book becomes null when
// nothing is left of it, and the emptied book's file goes whatever deleteFiles says.
BOOL CTocTreeCtrl::DeleteChapter(CNavObjBase*& book, int index, int deleteFiles)
{
    if (!book || !m_pView || !book->IsValidPage(index) || !book->IsChapterStart(index))
        return FALSE;
    const int pages = book->GetChapterEnd(index) - index + 1;
    if (m_pView->m_books.GetCount() == 1 && book->CountChapters() == 1) {
        MLMessageBox(kTocOnlyChapterMessage, "Cannot delete the only chapter of the only book in a course.",
                     MB_ICONSTOP);
        return FALSE;
    }
    // Chapter and book items can be reached only through a page item, so they are looked up before
    // the loop deletes those.
    const HTREEITEM firstItem = PageItemOf(book, index);
    const HTREEITEM chapterItem = firstItem ? GetParentItem(firstItem) : 0;
    const HTREEITEM bookItem = chapterItem ? GetParentItem(chapterItem) : 0;
    // The index stays the same throughout, because after each removal the next page of the chapter
    // moves up into it.
    for (int k = 0; k < pages; ++k) {
        m_strPageFile = book->GetPageFileName(index);
        if (m_strPageFile.empty())
            return FALSE;
        if (const HTREEITEM item = PageItemOf(book, index))
            DeleteItem(item);
        book->RemovePage(index);
        if (deleteFiles == 1)
            DeleteInternalFile(m_strPageFile);
    }
    if (chapterItem && IsItem(chapterItem))
        DeleteItem(chapterItem);
    RenumberItems(book, index);
    if (book->GetPageCount() > 0)
        return TRUE;
    if (bookItem && IsItem(bookItem))
        DeleteItem(bookItem);
    const std::string bookFile = book->m_strFileName;
    if (m_pView->m_books.m_pCurrentBook == book)
        m_pView->m_books.m_pCurrentBook = nullptr;
    m_pView->m_books.RemoveBookByName(book->GetName(), 0);
    DeleteInternalFile(bookFile);
    book = nullptr;
    return TRUE;
}

// Adds the check that a course keeps at least one book, which DeleteBook itself does not make.
BOOL CTocTreeCtrl::DeleteBookByPath(CNavObjBase*& book, const std::vector<std::string>& path, int deleteFiles)
{
    if (!m_pView)
        return FALSE;
    if (m_pView->m_books.GetCount() == 1) {
        MLMessageBox(kTocOnlyBookMessage, "Cannot delete the only book in a course.", MB_ICONSTOP);
        return FALSE;
    }
    ParseItemPath(path);
    return DeleteBook(book, deleteFiles);
}

// Empties the book from the front, then drops it from the list and sets book to null. The selected
// item is taken to be the book's own and is deleted with it, so the book must be selected when
// this is called.
BOOL CTocTreeCtrl::DeleteBook(CNavObjBase*& book, int deleteFiles)
{
    if (!book || !m_pView)
        return FALSE;
    while (book->GetPageCount() > 0) {
        m_strPageFile = book->GetPageFileName(0);
        if (m_strPageFile.empty())
            return FALSE;
        book->RemovePage(0);
        if (deleteFiles == 1)
            DeleteInternalFile(m_strPageFile);
    }
    // Copied here because the book is gone by the time its file is deleted.
    const std::string bookFile = book->m_strFileName;
    if (m_pView->m_books.m_pCurrentBook == book)
        m_pView->m_books.m_pCurrentBook = nullptr;
    m_pView->m_books.RemoveBookByName(book->GetName(), 0);
    book = nullptr;
    if (deleteFiles == 1)
        DeleteInternalFile(bookFile);
    if (GetSelectedItem())
        DeleteItem(GetSelectedItem());
    return TRUE;
}

// The edition check sits in this outer method; DoCutItems calls DoDeleteSelection directly,
// without confirmation and without deleting files.
void CTocTreeCtrl::DeleteSelection(int confirm, int deleteFiles)
{
    if (!kEditionFlag)
        return;
    DoDeleteSelection(confirm, deleteFiles);
}

void CTocTreeCtrl::DoDeleteSelection(int confirm, int deleteFiles)
{
    const HTREEITEM item = GetSelectedItem();
    if (!item)
        return;
    // Index, path and book are all taken from the item before anything is deleted, as the item may
    // not survive the deletion.
    const int data = static_cast<int>(GetItemData(item));
    const std::vector<std::string> path = PathOf(item);
    ParseItemPath(path);
    CNavObjBase* book = m_pPathBook;
    bool bookDeleted = false;
    if (IsPageItem(item)) {
        if (confirm == 1 && MLConfirmBox(171027, "Confirm Page Deletion", MB_OKCANCEL | MB_ICONEXCLAMATION,
                                         "TOCPageDelete") != IDOK)
            return;
        DeletePage(book, data, deleteFiles);
        // DeletePage nulls this local pointer when the book went with its last page, so only a
        // surviving book is saved.
        if (book)
            book->Save(0);
    } else if (IsChapterItem(item)) {
        if (confirm == 1 && MLConfirmBox(171028, "Confirm Chapter Deletion", MB_OKCANCEL | MB_ICONEXCLAMATION,
                                         "TOCChapterDelete") != IDOK)
            return;
        DeleteChapter(book, data, deleteFiles);
        if (book)
            book->Save(0);
    } else if (IsBookItem(item)) {
        if (confirm == 1 && MLConfirmBox(171029, "Confirm Book Deletion", MB_OKCANCEL | MB_ICONEXCLAMATION,
                                         "TOCBookDelete") != IDOK)
            return;
        bookDeleted = DeleteBookByPath(book, path, deleteFiles) != FALSE;
    } else {
        if (confirm == 1)
            MLMessageBox(kTocInvalidSelectionMessage, "Invalid Selection", MB_ICONSTOP);
        return;
    }
    MarkModified();
    // When a book has gone the whole tree is rebuilt; otherwise it is enough to renumber from the
    // deleted position on.
    if (bookDeleted || !book)
        Refill(0, -1);
    else
        RenumberItems(book, data);
}

void CTocTreeCtrl::CutItems()
{
    if (!kEditionFlag)
        return;
    DoCutItems();
}

// Copies first, because the clipboard is filled from the entries the deletion removes. The page
// files are kept, as the later paste still needs them. Books cannot be cut.
void CTocTreeCtrl::DoCutItems()
{
    const HTREEITEM item = GetSelectedItem();
    if (!item || IsBookItem(item))
        return;
    CopyItems();
    DoDeleteSelection(0, 0);
    // 0 tells the next paste that this is a move, so that it tries to keep page ids and GUIDs and
    // leaves question ids alone.
    m_bPasteCopies = 0;
}

void CTocTreeCtrl::CopySelection()
{
    if (!kEditionFlag)
        return;
    CopyItems();
}

// Fills a private clipboard book with the entries of the selected page, chapter or book. Page
// contents are not copied here; DoPasteItems fetches the files later by name, so they must still
// exist then.
void CTocTreeCtrl::CopyItems()
{
    const HTREEITEM item = GetSelectedItem();
    if (!item)
        return;
    const int data = static_cast<int>(GetItemData(item));
    if (!m_pClipboard) {
        m_pClipboard = std::make_unique<CNavObjBase>();
        m_pClipboard->MarkTemporary();
        m_pClipboard->SetName("TocClipBoard");
        m_pClipboard->m_strFileName = "TocClipBoard.NV";
    } else {
        m_pClipboard->RemoveAllPages();
    }
    // Remembers which course file the entries belong to; DoPasteItems reads the page files from it
    // and compares it with its own to recognise another course.
    m_pClipboard->m_pContainer = m_pPmtFile;
    int first = 0;
    int count = 0;
    if (IsPageItem(item)) {
        first = data;
        count = 1;
    } else if (IsChapterItem(item)) {
        first = data;
        // -1 for a chapter and -2 for a book are placeholders, replaced by real counts once
        // ParseItemPath has found the book.
        count = -1;
    } else if (IsBookItem(item)) {
        first = 0;
        count = -2;
    } else {
        return;
    }
    if (!ParseItemPath(PathOf(item)))
        return;
    CNavObjBase* book = m_pPathBook;
    if (count == -1)
        count = book->GetChapterPageCount(first);
    else if (count == -2)
        count = book->GetPageCount();
    for (int k = 0; k < count && book->IsValidPage(first + k); ++k) {
        EntryCopy copy = ReadEntry(*book, first + k);
        // A single entry loses its chapter mark, which makes DoPasteItems put it right after the
        // target page instead of after the target's chapter.
        if (count == 1)
            copy.chapterStart = 0;
        WriteEntry(*m_pClipboard, k, copy, 0);
        m_pClipboard->SetPageCount(k + 1);
    }
}

void CTocTreeCtrl::PasteItems()
{
    if (m_pView && m_pView->GetDocument() && m_pView->GetDocument()->m_strCoursePath.empty()) {
        MLMessageBox(kTocSaveBeforePasteMessage, "Please save this course before pasting.", MB_ICONEXCLAMATION);
        return;
    }
    if (!kEditionFlag) {
        m_bPasteCopies = 1;
        return;
    }
    DoPasteItems();
}

// Inserts the clipboard entries after the selected page or chapter, then copies the files, then
// renews question ids if these are copies. TRUE means all of it succeeded; a failure after the
// first insertion goes through undo, which takes the new entries out again.
BOOL CTocTreeCtrl::DoPasteItems()
{
    // Tested here as well because EndDrag calls this method without going through PasteItems.
    if (m_pView && m_pView->GetDocument() && m_pView->GetDocument()->m_strCoursePath.empty()) {
        MLMessageBox(kTocSaveBeforePasteMessage, "Please save this course before pasting.", MB_ICONEXCLAMATION);
        return FALSE;
    }
    // 1 means the entries are duplicates, 0 that they were cut and are being moved.
    const int copies = m_bPasteCopies;
    // A paste that does not finish leaves the cut entries to be pasted again.
    auto fail = [&] {
        m_bPasteCopies = copies;
        return FALSE;
    };
    if (!m_pClipboard || m_pClipboard->GetPageCount() < 1 || !m_pView)
        return fail();
    const HTREEITEM item = GetSelectedItem();
    if (!item)
        return fail();
    const int target = static_cast<int>(GetItemData(item));
    if (!ParseItemPath(PathOf(item)))
        return fail();
    CNavObjBase* book = m_pPathBook;
    CNavObjBase& clip = *m_pClipboard;
    const int n = clip.GetPageCount();
    if (!IsPageItem(item) && !IsChapterItem(item)) {
        MLMessageBox(kTocBookPasteMessage, "Book pasting is not yet supported.", MB_ICONSTOP);
        m_bPasteCopies = 1;
        MarkModified();
        Refill(0, -1);
        return FALSE;
    }
    // The limit itself may be reached but not passed, and it is checked before anything is
    // inserted.
    if (book->GetPageCount() + n > kMaxPagesPerBook) {
        MLMessageBox(167003, "Cannot add any more pages.", MB_ICONERROR);
        return fail();
    }

    // A chapter whose caption the book uses already is renamed first.
    std::string chapterName = clip.GetChapterCaption(0);
    // Only chapter starts are compared.
    auto chapterInUse = [&](const std::string& caption) {
        for (int i = 0; book->IsValidPage(i); ++i)
            if (book->IsChapterStart(i) && book->GetChapterCaption(i) == caption)
                return true;
        return false;
    };
    if (chapterInUse(chapterName)) {
        CPageAttributes attributes;
        attributes.m_bNewPage = 1;
        attributes.m_strChapterName = chapterName;
        attributes.m_strPageName = clip.GetPageCaption(0);
        // Cancel is switched off during a drag, when the pages have already been cut from their
        // old place.
        attributes.m_bAllowCancel = m_bAllowPasteCancel;
        attributes.m_bChapterNameEditable = 1;
        attributes.m_bPageNameEditable = 0;
        attributes.m_bChapterInitial = 1;
        attributes.m_bChapter = 1;
        attributes.m_bChapterBoxEnabled = 0;
        attributes.m_bMakeFirstEnabled = 0;
        // Asks again until the name is free in this book; any answer but OK gives up the paste
        // before the book is touched.
        for (;;) {
            // Without a Cancel button only a dialog that could not run answers otherwise.
            if (RunPageAttributesDialog(attributes) != IDOK)
                return fail();
            if (!chapterInUse(attributes.m_strChapterName))
                break;
            MLMessageBox(kTocChapterNameInUseMessage, "Chapter name is already in use.", MB_ICONSTOP);
        }
        chapterName = attributes.m_strChapterName;
        m_strPathPage = attributes.m_strPageName;
    }

    // With the target at page 5 of a chapter ending at 8, a chapter goes in at 9 and a single page
    // at 6. Dropped on a chapter item, whose data is its start page, a single page becomes the
    // second page of that chapter.
    int position = clip.IsChapterStart(0) ? book->GetChapterEnd(target) + 1 : target + 1;
    CPmtFile* source = clip.m_pContainer;
    const bool otherCourse = source != m_pPmtFile;
    std::vector<int> inserted;
    std::vector<std::string> createdFiles;
    auto undo = [&] {
        // Removal runs from the last insertion to the first. With 6, 7 and 8 inserted, taking out
        // 6 first would move the others to 6 and 7, and the remembered indices would hit the wrong
        // pages.
        for (auto it = inserted.rbegin(); it != inserted.rend(); ++it)
            book->RemovePage(*it);
        for (const std::string& file : createdFiles)
            DeleteInternalFile(file);
        RenumberItems(book, 0);
        return fail();
    };
    CFileCopyProgressDlg copier;
    copier.m_nSourceMode = 1;
    copier.m_nDestinationMode = 1;
    copier.m_pSourceContainer = source;
    copier.m_pDestinationContainer = m_pPmtFile;
    // Each media file is copied once, however many pages and records name it.
    std::unordered_set<std::string> media;
    for (int k = 0; k < n; ++k) {
        m_strPageFile = clip.GetPageFileName(k);
        m_strPathPage = k == 0 && !m_strPathPage.empty() ? m_strPathPage : clip.GetPageCaption(k);
        EntryCopy entry = ReadEntry(clip, k);
        const std::string entryChapter = k == 0 ? chapterName : std::string();
        m_bNavReshowPending = 1;
        // A negative result means nothing was inserted; the position is recorded only afterwards,
        // so undo removes just the entries that went in.
        if (book->InsertPage(position, entry.pageName, entryChapter, entry.chapterStart, entry.hidden, entry.flags,
                             entry.autoName) < 0)
            return undo();
        inserted.push_back(position);
        book->SetMasterPageGuid(position, entry.masterGuid);
        book->SetMasterPageBookId(position, entry.masterBookId);
        // After a cut, the first entry is overwritten with the original one, id and GUID included.
        // Later entries are treated so only if the id they were given equals their old one; the
        // others keep their new identity.
        if (copies == 0 && (k == 0 || book->GetPageId(position) == entry.pageId)) {
            EntryCopy moved = entry;
            if (k == 0)
                moved.chapterName = chapterName;
            WriteEntry(*book, position, moved, 0);
        }
        const std::string newFile = book->GetPageFileName(position);
        // A moved page can end up with the file name it had. It then needs no copy, and staying
        // out of createdFiles keeps undo from deleting its file.
        if (newFile != m_strPageFile) {
            copier.AddFile(m_strPageFile, newFile);
            createdFiles.push_back(newFile);
        }
        // Within the same course the media files are already in place. For another course they are
        // listed from the page in the source file, since nothing has been copied yet at this
        // point.
        if (otherCourse) {
            CPage page(m_pView, &clip, entry.guid, m_strPageFile, source, entry.pageId);
            if (auto files = page.GetMediaFiles(m_strPageFile))
                for (const std::string& name : *files)
                    if (media.insert(name).second)
                        copier.AddFile(name, name);
        }
        ++position;
    }
    // All files are copied in one run once every entry is in. This has to precede the loop below,
    // which loads the pages from this course's own file.
    if (!copier.m_sourceFiles.empty() && copier.DoModal() != IDOK)
        return undo();
    // Every copied page gets question ids of its own.
    if (copies == 1) {
        for (int index : inserted) {
            CPage page(m_pView, book, book->GetPageGuid(index), book->GetPageFileName(index), m_pPmtFile,
                       book->GetPageId(index));
            page.LoadWithMaster();
            page.RenewQuestionIds(1, 1);
            page.Save(0);
        }
    }
    // The clipboard keeps its entries, so pasting them once more must make duplicates with new
    // question ids instead of a second move.
    m_bPasteCopies = 1;
    MarkModified();
    Refill(0, -1);
    return TRUE;
}

// Gives the first and last page index, both included, of the selected chapter or of the selected
// item's whole book. A last page below the first yields FALSE, so callers get at least one page to
// work on.
BOOL CTocTreeCtrl::GetGroupRange(int chapter, CNavObjBase*& book, int& first, int& last)
{
    const HTREEITEM item = GetSelectedItem();
    if (!item || !ParseItemPath(PathOf(item)))
        return FALSE;
    book = m_pPathBook;
    const int data = static_cast<int>(GetItemData(item));
    if (chapter) {
        if (!book->IsValidPage(data))
            return FALSE;
        first = data;
        last = book->GetChapterEnd(data);
    } else {
        first = 0;
        last = book->FindLastPage(0);
    }
    return first >= 0 && last >= first;
}

// The page is chosen before the question is asked, and nothing changes until the answer is Yes and
// a range is found.
void CTocTreeCtrl::SetMasterPageForGroup(int chapter)
{
    if (!m_pView || !g_masterPageChooser)
        return;
    int masterBookId = -1;
    CGuid masterGuid;
    if (!g_masterPageChooser(*m_pView, masterBookId, masterGuid))
        return;
    const int answer =
        chapter ? MLConfirmBox(3145, "Set as the master page for all the pages in this chapter?",
                               MB_YESNO | MB_ICONQUESTION, "TOCSetMasterPageChapter")
                : MLConfirmBox(3146, "Set as the master page for all the pages in this book?",
                               MB_YESNO | MB_ICONQUESTION, "TOCSetMasterPageBook");
    CNavObjBase* book = nullptr;
    int first = 0;
    int last = -1;
    if (answer != IDYES || !GetGroupRange(chapter, book, first, last))
        return;
    // The chosen page may lie inside the range itself; it is left out so that it does not become
    // its own master.
    for (int i = first; i <= last; ++i)
        if (book->GetPageGuid(i) != masterGuid) {
            book->SetMasterPageBookId(i, masterBookId);
            book->SetMasterPageGuid(i, masterGuid);
        }
    MarkModified();
    book->SetModified(1);
    book->Save(0);
    Refill(0, -1);
    m_bNavContextReshow = 1;
}

void CTocTreeCtrl::RemoveMasterPageForGroup(int chapter)
{
    const int answer =
        chapter ? MLConfirmBox(3147, "Remove the master page from all the pages in this chapter?",
                               MB_YESNO | MB_ICONQUESTION, "TOCRemoveMasterPageChapter")
                : MLConfirmBox(3148, "Remove the master page from all the pages in this book?",
                               MB_YESNO | MB_ICONQUESTION, "TOCRemoveMasterPageBook");
    CNavObjBase* book = nullptr;
    int first = 0;
    int last = -1;
    if (answer != IDYES || !GetGroupRange(chapter, book, first, last))
        return;
    const CGuid none(TRUE);
    for (int i = first; i <= last; ++i) {
        book->SetMasterPageBookId(i, -1);
        book->SetMasterPageGuid(i, none);
    }
    MarkModified();
    book->SetModified(1);
    book->Save(0);
    Refill(0, -1);
    m_bNavContextReshow = 1;
}

void CTocTreeCtrl::SetPagesHidden(int chapter, int hidden)
{
    CNavObjBase* book = nullptr;
    int first = 0;
    int last = -1;
    if (!GetGroupRange(chapter, book, first, last))
        return;
    for (int i = first; i <= last; ++i)
        book->SetHidden(i, hidden);
    // The " *" mark and the skipping of hidden pages are decided in AddBook, so the tree has to be
    // built anew to show the change.
    Reload();
}

// A non-zero chapter means the selected chapter, 0 the whole book; ShowPages takes it the same
// way.
void CTocTreeCtrl::HidePages(int chapter)
{
    const int answer = chapter ? MLConfirmBox(3149, "Hide all the pages in this chapter?", MB_YESNO | MB_ICONQUESTION,
                                              "TOCHidePagesChapter")
                               : MLConfirmBox(3150, "Hide all the pages in this book?", MB_YESNO | MB_ICONQUESTION,
                                              "TOCHidePagesBook");
    if (answer == IDYES)
        SetPagesHidden(chapter, 1);
}

void CTocTreeCtrl::ShowPages(int chapter)
{
    const int answer = chapter ? MLConfirmBox(3151, "Show all the pages in this chapter?", MB_YESNO | MB_ICONQUESTION,
                                              "TOCShowPagesChapter")
                               : MLConfirmBox(3152, "Show all the pages in this book?", MB_YESNO | MB_ICONQUESTION,
                                              "TOCShowPagesBook");
    if (answer == IDYES)
        SetPagesHidden(chapter, 0);
}

// The counterpart of SelectPage: goes from m_pSelBook and m_nSelPage back to a tree item. The book
// is found first by its pointer, because page indices start again at 0 in every book. Returns 0 if
// either is not in the tree.
int CTocTreeCtrl::SelectSelectedPageItem()
{
    const HTREEITEM root = GetRootItem();
    if (!root)
        return 0;
    const HTREEITEM bookItem = FindItemByData(GetChildItem(root), reinterpret_cast<LPARAM>(m_pSelBook), 0);
    if (!bookItem)
        return 0;
    const HTREEITEM start = GetChildItem(bookItem);
    const HTREEITEM page = start ? FindItemByData(start, m_nSelPage, 1) : 0;
    return page ? SelectItem(page) : 0;
}

void CTocTreeCtrl::PrintToc()
{
    if (m_pView && m_pDocument)
        m_pView->m_books.PrintTableOfContents(m_pDocument->GetDisplayName());
}

BOOL CTocTreeCtrl::BeginDrag(HTREEITEM item)
{
    ParseItemPath(PathOf(item));
    // A book item holds a pointer, not a page index, so it is exempt from the page check. The
    // course item names no book and is refused.
    if (!m_pPathBook || (!IsBookItem(item) && !m_pPathBook->IsValidPage(static_cast<int>(GetItemData(item))))) {
        MLMessageBox(kTocInvalidDragMessage, "Invalid Drag Object", MB_ICONINFORMATION);
        return FALSE;
    }
    m_hDragItem = item;
    // Cleared so that a drop without any valid item passed over ends in EndDrag without effect.
    m_hDropTarget = 0;
    m_bDragging = 1;
    return TRUE;
}

void CTocTreeCtrl::DragMove(POINT point)
{
    SetLastCursor(point);
    if (m_bDragging)
        DragOver(HitTest(point));
}

// A dragged book accepts only books as targets. Over anything unsuitable, or over no item, the
// last valid target stays in force.
void CTocTreeCtrl::DragOver(HTREEITEM over)
{
    if (!m_bDragging)
        return;
    if (over && (!IsBookItem(m_hDragItem) || IsBookItem(over))) {
        SelectDropTarget(over);
        m_hDropTarget = over;
    }
}

// Finishes a drag: a book is moved within the book list, while a page or chapter is moved by cut
// and paste through the selection and the clipboard.
void CTocTreeCtrl::EndDrag()
{
    if (!m_bDragging)
        return;
    m_bDragging = 0;
    SelectDropTarget(0);
    const HTREEITEM dragged = m_hDragItem;
    const HTREEITEM target = m_hDropTarget;
    if (!target || target == dragged || !m_pView)
        return;
    // An item cannot be dropped into itself, such as a chapter onto one of its own pages.
    for (HTREEITEM up = GetParentItem(target); up; up = GetParentItem(up))
        if (up == dragged)
            return;
    if (IsBookItem(dragged)) {
        if (!ParseItemPath(PathOf(dragged)))
            return;
        // Copied because parsing the target's path overwrites m_strBookName.
        const std::string draggedName = m_strBookName;
        CNavObjArray& books = m_pView->m_books;
        const int from = books.FindBookIndexByName(draggedName);
        if (from < 0 || !ParseItemPath(PathOf(target)))
            return;
        const std::string targetName = m_strBookName;
        // The unnamed chapter before a book's first chapter mark counts as its book: dropped onto
        // that same book it would otherwise find no target in the shortened list and go first.
        if (targetName == draggedName)
            return;
        auto removed = books.RemoveBooksAt(from, 1, 0);
        if (removed.empty())
            return;
        // Looked up after the removal, which shifts the books behind it. Dragging book 0 onto book
        // 2 finds the target at 1 and inserts at 2, right behind it; dragging 2 onto 0 inserts at
        // 1.
        const int to = books.FindBookIndexByName(targetName) + 1;
        books.InsertBookAt(to, std::move(removed.front()));
        Reload();
        MarkModified();
        return;
    }
    ParseItemPath(PathOf(target));
    // Pages and chapters need a place inside a book, so the target's item data must be a valid
    // page index there.
    if (!m_pPathBook || !m_pPathBook->IsValidPage(static_cast<int>(GetItemData(target)))) {
        MLMessageBox(kTocInvalidDropMessage, "Invalid Drop Target", MB_ICONSTOP);
        return;
    }
    // Cut and paste work on the selection, so the dragged item has to be selected first.
    SelectItem(dragged);
    m_bAllowPasteCancel = 0;
    if (kEditionFlag) {
        // The move as a cut and a paste; one that does not finish puts the cut pages back.
        ParseItemPath(PathOf(dragged));
        CNavObjBase* sourceBook = m_pPathBook;
        // Book name, page index and target path are kept as values because the cut may delete the
        // book and rebuild the tree, after which old pointers and handles cannot be relied on.
        const std::string sourceName = sourceBook ? sourceBook->GetName() : std::string();
        const int sourceIndex = static_cast<int>(GetItemData(dragged));
        const std::string targetPath = GetItemPathText(target);
        DoCutItems();
        HTREEITEM again = 0;
        // Finds the target again by its path text and takes the first match; if there is none, the
        // paste is not tried.
        for (HTREEITEM it = GetRootItem(); it; it = GetNextItemDeep(it))
            if (GetItemPathText(it) == targetPath) {
                again = it;
                break;
            }
        SelectItem(again);
        if (!again || !DoPasteItems()) {
            CNavObjBase* back = m_pView->m_books.FindBookByName(sourceName, 0);
            if (back && m_pClipboard) {
                for (int k = 0; k < m_pClipboard->GetPageCount(); ++k) {
                    // The clipboard still holds the cut entries with their old ids. Two pages cut
                    // from index 4 go back to 4 and 5, with shift 1 to make room for them.
                    EntryCopy entry = ReadEntry(*m_pClipboard, k);
                    WriteEntry(*back, sourceIndex + k, entry, 1);
                }
                // The pages are back in their book, so a later paste of the same clipboard has to
                // make copies.
                m_bPasteCopies = 1;
                Refill(0, -1);
            }
        }
    } else {
        PasteItems();
    }
    m_bAllowPasteCancel = 1;
    SelectItem(target);
    if (const HTREEITEM selected = GetSelectedItem())
        Expand(selected, TVE_EXPAND);
}

void CTocTreeCtrl::CreateToolTip(std::function<void(const std::string&)> sink)
{
    m_tipSink = std::move(sink);
    m_bToolTipReady = 1;
}

// Passes the item's text to the sink when it differs from the last one, and returns TRUE only
// then. Moving between two items with equal text therefore sends nothing, and no item counts as
// empty text.
BOOL CTocTreeCtrl::ShowItemTip(HTREEITEM item)
{
    if (!m_bToolTipReady)
        return FALSE;
    const std::string text = item ? GetItemText(item) : std::string();
    if (text == m_strLastTip)
        return FALSE;
    m_strLastTip = text;
    if (m_tipSink)
        m_tipSink(text);
    return TRUE;
}
