// Page objects on the clipboard: copying one object or the selection in the private formats,
// and pasting them (or a picture from another program) onto the current page or onto every
// page of the course. Besides the clipboard the view holds the last copy of each kind, so that
// a paste still works after another program took the clipboard.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/ClipboardBlock.h"
#include "app/KestrinApp.h"
#include "app/KestrinView.h"
#include "app/ScopeTrace.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/SelectionTracker.h"
#include "course/TrackedObject.h"
#include "platform/Clipboard.h"
#include "platform/SystemFolders.h"
#include "storage/MessageBox.h"

namespace {

constexpr UINT kPasteNoBookMessage = 73051;
constexpr UINT kGlobalPasteMessage = 73091;
constexpr UINT kPasteTooManyObjectsMessage = 73095;

// ChoosePasteKind picks one of these and PasteObject hands it down to PasteOnPage. The background,
// multiple and bitmap kinds have no entry in KindChunkName or HeldObjectOfKind, so PasteOnPage
// gives each of them a branch of its own.
constexpr int kPasteImage = 0;
constexpr int kPasteButton = 1;
constexpr int kPasteQuestion = 2;
constexpr int kPasteTextBox = 3;
constexpr int kPasteBackground = 4;
constexpr int kPasteWidget = 5;
constexpr int kPasteMultiple = 6;
constexpr int kPasteBitmap = 7;

// The clipboard opened for the life of the object; nothing when it cannot be opened.
class OpenClipboard {
public:
    OpenClipboard() : m_pClipboard(platform::GetObjectClipboard())
    {
        // A clipboard that refuses to open is forgotten at once, so the destructor closes only
        // what this object opened, and one bool test covers both a missing and a busy clipboard.
        if (m_pClipboard && !m_pClipboard->Open())
            m_pClipboard = nullptr;
    }
    ~OpenClipboard()
    {
        if (m_pClipboard)
            m_pClipboard->Close();
    }
    // A copy would close the same clipboard a second time.
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;
    // Null when the opening failed, so callers test the object before they use the arrow.
    platform::ObjectClipboard* operator->() const { return m_pClipboard; }
    explicit operator bool() const { return m_pClipboard != nullptr; }

private:
    platform::ObjectClipboard* m_pClipboard;
};

bool PutOnClipboard(UINT format, const std::vector<uint8_t>& block)
{
    // Refused before the clipboard is emptied, so that a block that could not be made does not
    // cost the user what was there.
    if (block.empty())
        return false;
    OpenClipboard clipboard;
    // Emptying comes before SetData because a paste goes by the first known format it finds: an
    // image left beside a newly copied text box would be pasted in place of the box.
    if (!clipboard || !clipboard->Empty())
        return false;
    return clipboard->SetData(format, block);
}

void BringToTop(platform::Window* window)
{
    // With SWP_NOMOVE and SWP_NOSIZE the four zeros are ignored; only the stacking order and the
    // visibility change.
    if (window)
        window->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void SendToBottom(platform::Window* window)
{
    // Unlike BringToTop this does not show the window; it only changes the stacking order.
    if (window)
        window->SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The chunk name each single-object kind takes. A block from outside may carry any chunk under
// our format names; only a chunk of the kind's own name makes an object.
const char* KindChunkName(int kind)
{
    switch (kind) {
    case kPasteImage:
        return "IMAGE";
    case kPasteButton:
        return "FCNBT";
    case kPasteTextBox:
        return "TERTEXT";
    case kPasteWidget:
        return "WEBWIDGET";
    default:
        return nullptr; // questions: the page decides by the chunk's name
    }
}

// The number of pages of the course: a bound on a walk over every page.
int CountPages(CNavObjArray& books)
{
    int pages = 0;
    for (int i = 0; i < books.GetCount(); ++i)
        if (CNavObjBase* book = books.GetBook(i))
            pages += book->GetPageCount();
    return pages;
}

} // namespace

// ---------------------------------------------------------------- copying

void CKestrinView::CopyObjectToClipboard(UINT format, const CGuid& pageGuid, const CDataChunk& chunk)
{
    PutOnClipboard(format, MakeObjectBlock(pageGuid, chunk));
}

void CKestrinView::CopyObjectToClipboard(UINT format, const CDataChunk& chunk)
{
    CPage* page = GetCurrentPage();
    // With no page shown the block carries a default CGuid as its source.
    CopyObjectToClipboard(format, page ? page->m_pageGuid : CGuid(), chunk);
}

void CKestrinView::CopyObjectToClipboardFrom(UINT format, const CDataChunk& chunk, const CGuid& pageGuid)
{
    CopyObjectToClipboard(format, pageGuid, chunk);
}

// The chunks are gathered in the order of the selection. The vector only borrows them from the
// selected objects, so the block has to be built before the selection can change. Objects without
// a valid chunk are left out without a word.
void CKestrinView::CopySelectionToClipboard(const CGuid& pageGuid)
{
    std::vector<const CDataChunk*> chunks;
    if (m_pSelection)
        for (int i = 0; i < m_pSelection->GetSelectedCount(); ++i)
            if (CTrackedObject* object = m_pSelection->GetSelected(i))
                if (CDataChunk* chunk = object->GetObjectChunk(); chunk && chunk->IsValid())
                    chunks.push_back(chunk);
    PutOnClipboard(g_cfKestrinMultipleObjects, MakeObjectsBlock(pageGuid, chunks));
}

void CKestrinView::CopySelectionToClipboard()
{
    CPage* page = GetCurrentPage();
    CopySelectionToClipboard(page ? page->m_pageGuid : CGuid());
}

int CKestrinView::GetSelectedObjectCount()
{
    return m_pSelection ? m_pSelection->GetSelectedCount() : 0;
}

// Files the chunk under its kind, replacing the earlier copy of that kind, and notes the page
// shown now as its source, which a global paste later compares with each page. The clipboard is
// not touched; that is the work of CopyObjectToClipboard.
void CKestrinView::SetPasteChunk(const CDataChunk& chunk)
{
    CPage* page = GetCurrentPage();
    const CGuid pageGuid = page ? page->m_pageGuid : CGuid();
    CHeldObject* held = nullptr;
    if (chunk.IsName("GRADIENT")) {
        held = &m_heldGradient;
        // Background image and gradient push each other out, so that the later copy counts.
        // PasteOnPage looks at the held background first, and one left in use would hide a
        // gradient copied after it.
        m_heldBackground.m_bInUse = 0;
    } else if (chunk.IsName("BKGIMG")) {
        held = &m_heldBackground;
        m_heldGradient.m_bInUse = 0;
    } else if (chunk.IsName("IMAGE")) {
        held = &m_heldImage;
    } else if (chunk.IsName("TERTEXT")) {
        held = &m_heldTextBox;
    } else if (chunk.IsName("FCNBT")) {
        held = &m_heldButton;
    } else if (chunk.IsName("WEBWIDGET")) {
        held = &m_heldWidget;
    } else {
        // Any name not listed above is held as a question; whether it is one is decided when the
        // page tries to make it.
        held = &m_heldQuestion;
    }
    held->m_chunk = chunk;
    held->m_pageGuid = pageGuid;
    held->m_bInUse = 1;
}

// ---------------------------------------------------------------- reading

BOOL CKestrinView::ReadClipboardObject(UINT format, CGuid* pageGuid, CDataChunk* chunk)
{
    // Closed again by the destructor on every return, so that the next read, perhaps for the next
    // page of a global paste, can open it.
    OpenClipboard clipboard;
    std::vector<uint8_t> block;
    if (!clipboard || !clipboard->IsFormatAvailable(format) || !clipboard->GetData(format, block))
        return FALSE;
    return ReadObjectBlock(block, pageGuid, chunk);
}

// The room is the number of objects the page can still take. FALSE means that the caller must
// paste nothing, whether the block was absent, too large or unreadable.
BOOL CKestrinView::ReadClipboardObjects(CGuid* pageGuid, std::vector<std::unique_ptr<CDataChunk>>* chunks, int room)
{
    OpenClipboard clipboard;
    std::vector<uint8_t> block;
    if (!clipboard || !clipboard->IsFormatAvailable(g_cfKestrinMultipleObjects) ||
        !clipboard->GetData(g_cfKestrinMultipleObjects, block))
        return FALSE;
    // Counted before anything is read or made: a block of a few megabytes may hold tens of
    // thousands of objects, each of which the page would make and place.
    const uint32_t count = ObjectsBlockCount(block);
    // A negative room is raised to 0 first; cast as it stands, -1 would become 4294967295 and let
    // every block through. With a room of 2000 a block of 2001 is refused and one of 2000 goes on;
    // with a room of 0 even a single object is refused.
    if (count > static_cast<uint32_t>(std::max(room, 0))) {
        MLMessageBoxF(kPasteTooManyObjectsMessage, MB_ICONERROR,
                      "The clipboard holds %s objects, more than this page can take (a page shows at most %d "
                      "objects): nothing is pasted.",
                      FormatCount(count).c_str(), kMaxPageObjects);
        return FALSE;
    }
    return ReadObjectsBlock(block, pageGuid, chunks);
}

BOOL CKestrinView::ReadClipboardBitmap()
{
    // Only whether a picture is offered: the picture itself is read, and decoded, once, by the
    // writing of the file the page inserts.
    OpenClipboard clipboard;
    return clipboard && clipboard->IsFormatAvailable(platform::CF_DIB);
}

int CKestrinView::FirstClipboardKind()
{
    platform::ObjectClipboard* clipboard = platform::GetObjectClipboard();
    if (!clipboard)
        return -1;
    // The order decides when several formats are offered: with an image and a text box present the
    // image wins. Both background formats give the same kind, and PasteOnPage looks again to see
    // which of them is there.
    const std::pair<UINT, int> order[] = {
        {g_cfKestrinImage, kPasteImage},         {g_cfKestrinQuestion, kPasteQuestion},
        {g_cfKestrinFunctBtn, kPasteButton},     {g_cfKestrinEditor, kPasteTextBox},
        {g_cfKestrinBkgImage, kPasteBackground}, {g_cfKestrinGradientBkg, kPasteBackground},
        {g_cfKestrinWebWidget, kPasteWidget},    {g_cfKestrinMultipleObjects, kPasteMultiple},
        {platform::CF_DIB, kPasteBitmap},
    };
    for (const auto& [format, kind] : order)
        if (clipboard->IsFormatAvailable(format))
            return kind;
    return -1;
}

BOOL CKestrinView::GetPasteText(std::string* text)
{
    struct PasteText {
        UINT format;
        UINT id;
        const char* text;
    };
    // The same order as in FirstClipboardKind, so that the command names what the paste will take.
    // A change to one list has to be made in the other.
    const PasteText order[] = {
        {g_cfKestrinImage, 73081, "Paste Image"},
        {g_cfKestrinQuestion, 73082, "Paste Question"},
        {g_cfKestrinFunctBtn, 73083, "Paste Function Button"},
        {g_cfKestrinEditor, 73084, "Paste Text Box"},
        {g_cfKestrinBkgImage, 73085, "Paste Background Image"},
        {g_cfKestrinGradientBkg, 73086, "Paste Gradient Background"},
        {g_cfKestrinWebWidget, 73087, "Paste Web Widget"},
        {g_cfKestrinMultipleObjects, 73090, "Paste Multiple Objects"},
        {platform::CF_DIB, 73092, "Paste Bitmap"},
    };
    if (platform::ObjectClipboard* clipboard = platform::GetObjectClipboard())
        for (const PasteText& entry : order)
            if (clipboard->IsFormatAvailable(entry.format)) {
                if (text)
                    *text = MLGetString(entry.id, entry.text);
                return TRUE;
            }
    // Nothing known is offered: the caller gets a general text, and FALSE tells it that there is
    // nothing to paste. Held copies are not considered here.
    if (text)
        *text = MLGetString(73088, "Paste Object");
    return FALSE;
}

BOOL CKestrinView::PasteClipboardObject(std::string* description)
{
    return GetPasteText(description);
}

// Gives -1 only when the clipboard cannot be opened. It is closed again on return, before
// PasteObject opens it anew to read.
int CKestrinView::ChoosePasteKind()
{
    OpenClipboard clipboard;
    if (!clipboard)
        return -1;
    const int kind = FirstClipboardKind();
    // With no known format the image kind is taken. After text was copied in another program, the
    // image read fails in PasteOnPage and the held image, if there is one, is pasted.
    return kind < 0 ? kPasteImage : kind;
}

// ---------------------------------------------------------------- pasting

void CKestrinView::OnEditPaste()
{
    // With a clipboard that cannot be opened nothing is pasted, not even a held copy.
    const int kind = ChoosePasteKind();
    if (kind >= 0)
        PasteObject(0, kind);
}

void CKestrinView::OnPasteGlobally()
{
    const int kind = ChoosePasteKind();
    if (kind >= 0)
        PasteObject(1, kind);
}

// Makes one object from a chunk, whether it came from the clipboard or from a held copy. FALSE on
// the clipboard's chunk lets PasteOnPage try the held one.
BOOL CKestrinView::CreatePastedObject(CPage& page, int kind, const CDataChunk& chunk)
{
    // Questions have no single name here, so for them the test is passed over and
    // CreateQuestionFromChunk has the say.
    if (const char* name = KindChunkName(kind); name && !chunk.IsName(name))
        return FALSE;
    switch (kind) {
    case kPasteImage:
        if (CPageObject* image = page.CreateImageFromChunk(chunk, 1)) {
            BringToTop(image->GetWindow());
            return TRUE;
        }
        return FALSE;
    case kPasteButton:
        if (CPageObject* button = page.CreateButtonFromChunk(chunk, 1)) {
            BringToTop(button->GetWindow());
            return TRUE;
        }
        return FALSE;
    case kPasteQuestion:
        if (CPageObjectWindow* host = page.CreateQuestionFromChunk(chunk, 1)) {
            // The ids are renewed on the new question and not in the chunk, which is const and may
            // be pasted again on the next page.
            host->RenewQuestionIds(1, 1);
            BringToTop(host);
            return TRUE;
        }
        return FALSE;
    case kPasteTextBox:
        if (CPageObjectWindow* host = page.CreateTextBoxFromChunk(chunk, 1)) {
            BringToTop(host);
            return TRUE;
        }
        return FALSE;
    case kPasteWidget:
        if (CPageObjectWindow* host = page.CreateWebWidgetFromChunk(chunk, 1)) {
            BringToTop(host);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// Goes by the chunk's name and not by the clipboard format, so it also serves the held copies and
// PasteChunkObject. A chunk of any other name makes nothing.
BOOL CKestrinView::CreatePastedBackground(CPage& page, const CDataChunk& chunk)
{
    CPageObject* created = nullptr;
    if (chunk.IsName("BKGIMG"))
        created = page.CreateBackgroundFromChunk(chunk, 1);
    else if (chunk.IsName("GRADIENT"))
        created = page.CreateGradientFromChunk(chunk, 1);
    if (!created)
        return FALSE;
    // A background goes below the other objects of the page, where the other kinds are brought to
    // the top.
    SendToBottom(created->GetWindow());
    return TRUE;
}

CHeldObject* CKestrinView::HeldObjectOfKind(int kind)
{
    switch (kind) {
    case kPasteImage:
        return &m_heldImage;
    case kPasteButton:
        return &m_heldButton;
    case kPasteQuestion:
        return &m_heldQuestion;
    case kPasteTextBox:
        return &m_heldTextBox;
    case kPasteWidget:
        return &m_heldWidget;
    default:
        // Backgrounds are held in two members, so no single one can be returned; PasteOnPage
        // chooses between them itself.
        return nullptr;
    }
}

UINT CKestrinView::FormatOfKind(int kind)
{
    switch (kind) {
    case kPasteImage:
        return g_cfKestrinImage;
    case kPasteButton:
        return g_cfKestrinFunctBtn;
    case kPasteQuestion:
        return g_cfKestrinQuestion;
    case kPasteTextBox:
        return g_cfKestrinEditor;
    case kPasteWidget:
        return g_cfKestrinWebWidget;
    case kPasteMultiple:
        return g_cfKestrinMultipleObjects;
    case kPasteBitmap:
        return platform::CF_DIB;
    // The background kind also ends here, as it has two formats and PasteOnPage has to pick one.
    default:
        return 0;
    }
}

void CKestrinView::PasteOnPage(CPage& page, int global, int kind)
{
    // A global paste leaves out the page the object came from.
    auto applies = [&](const CGuid& source) { return !global || page.m_pageGuid != source; };
    CGuid source;
    CDataChunk chunk;
    switch (kind) {
    case kPasteImage:
    case kPasteButton:
    case kPasteQuestion:
    case kPasteTextBox:
    case kPasteWidget: {
        BOOL created = FALSE;
        // The clipboard comes first. The held copy below steps in when the read fails, when this
        // page is the clipboard object's source, or when the page could not make the object.
        if (ReadClipboardObject(FormatOfKind(kind), &source, &chunk) && applies(source))
            created = CreatePastedObject(page, kind, chunk);
        CHeldObject* held = HeldObjectOfKind(kind);
        // The held copy is tested against its own source page. For an image copied on A3 both
        // tests fail on A3 in a global paste, so nothing is made there; a held copy from another
        // page could still be pasted.
        if (!created && held && held->m_bInUse && applies(held->m_pageGuid))
            CreatePastedObject(page, kind, held->m_chunk);
        break;
    }
    case kPasteBackground: {
        BOOL created = FALSE;
        platform::ObjectClipboard* clipboard = platform::GetObjectClipboard();
        // The background image goes before the gradient. If neither is offered, the read of the
        // gradient format fails and the held copies take over.
        const UINT format = clipboard && clipboard->IsFormatAvailable(g_cfKestrinBkgImage) ? g_cfKestrinBkgImage
                                                                                          : g_cfKestrinGradientBkg;
        if (ReadClipboardObject(format, &source, &chunk) && applies(source))
            created = CreatePastedBackground(page, chunk);
        // The held background and gradient apply to every page: they carry no page.
        if (!created) {
            if (m_heldBackground.m_bInUse)
                CreatePastedBackground(page, m_heldBackground.m_chunk);
            else if (m_heldGradient.m_bInUse)
                CreatePastedBackground(page, m_heldGradient.m_chunk);
        }
        // Done whether or not a background was made.
        ClearSelection();
        page.InvalidateView();
        break;
    }
    case kPasteMultiple: {
        std::vector<std::unique_ptr<CDataChunk>> chunks;
        // The room is worked out afresh for each page: a page with 1990 objects takes a block of
        // 10 and refuses one of 11. This kind has no held copy to fall back on.
        if (ReadClipboardObjects(&source, &chunks, kMaxPageObjects - page.CountObjects()) && applies(source))
            for (const auto& each : chunks)
                PasteChunkObject(*each, 1);
        break;
    }
    case kPasteBitmap:
        PasteBitmap(page);
        break;
    default:
        break;
    }
}

void CKestrinView::PasteBitmap(CPage& page)
{
    const ViewServices& services = GetViewServices();
    // Checked before the folder is made, so a paste without a picture or without a writer leaves
    // nothing on the disk.
    if (!services.saveClipboardBitmap || !ReadClipboardBitmap())
        return;
    // The picture is written where no one else can swap the file before the page reads it.
    std::string pattern = platform::TempDirectory() + "paste-XXXXXX";
    std::error_code ignored;
    std::filesystem::create_directories(platform::TempDirectory(), ignored);
    // mkdtemp replaces the six X in place and creates the folder for this user alone; on failure
    // nothing is pasted.
    if (!::mkdtemp(pattern.data()))
        return;
    const std::string folder = pattern;
    // The file takes the folder's six random characters: a folder ending in paste-Ab3dE9 gives
    // tmpAb3dE9.bmp.
    const std::string file = folder + "/tmp" + folder.substr(folder.size() - 6) + ".bmp";
    if (m_pPage && services.saveClipboardBitmap(file))
        page.DropMediaFile(10, 10, file);
    // Removes the folder with its contents, also when the saving failed. The error code keeps a
    // failed removal from throwing.
    std::filesystem::remove_all(folder, ignored);
}

// Pastes once on the current page, or walks the course from its first page and pastes on each page
// it shows. The walk turns the pages of the view itself, so after a global paste the view stays on
// the last page reached.
void CKestrinView::PasteObject(int global, int kind)
{
    CScopeTrace trace("CKestrinView::PasteObject()");
    if (global && MLConfirmBox(kGlobalPasteMessage, "Are you sure you want to do a global paste?",
                               MB_YESNO | MB_ICONQUESTION, "ConfirmGlobalPaste") != IDYES)
        return;
    if (!m_pPage)
        return;
    if (global) {
        CNavObjBase* first = FirstBook();
        if (!first) {
            MLMessageBox(kPasteNoBookMessage, "No Nav Object", MB_ICONSTOP);
            return;
        }
        // The walk only moves forward, so it has to begin at the first page of the first book;
        // begun elsewhere it would miss the pages before.
        m_books.m_pCurrentBook = first;
        OnGoFirst();
    }
    // A refusal met on every page of a global paste is said once.
    std::optional<CMessageBatch> batch;
    if (global)
        batch.emplace();
    // A walk that kept answering "go on" could never end: no course has more pages than this.
    int pagesLeft = CountPages(m_books) + 1;
    // For five pages this allows at most six rounds. The added one also lets a single paste run
    // when no page is counted.
    while (pagesLeft-- > 0) {
        // Asked for again in each round, because GoNextPage has changed the page since.
        if (CPage* page = GetCurrentPage())
            PasteOnPage(*page, global, kind);
        if (!global || GoNextPage(0, 1, 1, -1) != 1)
            break;
    }
    SetModifiedFlag(1);
}

// Makes an object of whatever kind the chunk turns out to be, for blocks that mix kinds. It works
// on the current page, which during PasteObject is the page being pasted on. Each attempt returns
// only on success; a failed one falls through to the next.
void CKestrinView::PasteChunkObject(const CDataChunk& chunk, int pasteFlag)
{
    CPage* page = GetCurrentPage();
    if (!page)
        return;
    if (chunk.IsName("FCNBT")) {
        if (CPageObject* button = page->CreateButtonFromChunk(chunk, pasteFlag)) {
            BringToTop(button->GetWindow());
            return;
        }
    }
    // No name is tested here, nor for the web widget below, so CreateQuestionFromChunk has to
    // return null for chunks that are not questions; otherwise the image and background branches
    // would not be reached.
    if (CPageObjectWindow* host = page->CreateQuestionFromChunk(chunk, pasteFlag)) {
        host->RenewQuestionIds(1, 1);
        BringToTop(host);
        return;
    }
    if (chunk.IsName("IMAGE")) {
        if (CPageObject* image = page->CreateImageFromChunk(chunk, pasteFlag)) {
            BringToTop(image->GetWindow());
            return;
        }
    }
    // CreatePastedBackground takes no paste flag and passes 1 itself, whatever pasteFlag says.
    if (chunk.IsName("BKGIMG") || chunk.IsName("GRADIENT")) {
        if (CreatePastedBackground(*page, chunk)) {
            ClearSelection();
            page->InvalidateView();
            return;
        }
    }
    if (CPageObjectWindow* host = page->CreateWebWidgetFromChunk(chunk, pasteFlag)) {
        BringToTop(host);
        return;
    }
    // Only a text box's own chunk makes a text box: any other chunk would become a box that
    // holds no text.
    if (chunk.IsName("TERTEXT"))
        if (CPageObjectWindow* host = page->CreateTextBoxFromChunk(chunk, pasteFlag))
            BringToTop(host);
}
