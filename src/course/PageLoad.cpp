// Page loading: the page file's chunks become objects, then the master page's objects join them
// under the master-page mark, the z-order is fixed, and the text boxes of both come last so that
// they lie above everything else.
#include <algorithm>

#include "course/CourseSettings.h"
#include "course/CourseView.h"
#include "course/Edition.h"
#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/PageView.h"
#include "platform/Canvas.h"
#include "platform/WindowTypes.h"
#include "storage/AppFile.h"
#include "storage/ChunkFile.h"
#include "storage/Counters.h"
#include "storage/MessageBox.h"
#include "storage/WindowFunctions.h"

namespace {

// The navigation code a book's auto-advance gives the page action: "Go to next page".
constexpr int kGoToNextPage = 258;

// The page's coordinates reach no further than a canvas does either way.
constexpr int kPageCoordinateLimit = platform::Canvas::kMaxSide;

// Every page object keeps its rectangle under keys 0-3 of its chunk (left, top, width and
// height; a marker its right and bottom). A course may store any number there, so each is held
// within the page's coordinates before the object reads it: placing, moving and drawing the
// object then cannot overflow. Values within the page are left exactly as stored.
void HoldRectangleWithinPage(CDataChunk& chunk)
{
    for (int key = 0; key <= 3; ++key) {
        int value = 0;
        if (chunk.GetInt(key, value) && (value < -kPageCoordinateLimit || value > kPageCoordinateLimit))
            chunk.SetInt(key, std::clamp(value, -kPageCoordinateLimit, kPageCoordinateLimit));
    }
}

// Gives a page object the chunk it was loaded from, its rectangle held within the page.
void TakeChunk(CDataChunk* own, const CDataChunk& chunk)
{
    if (!own)
        return;
    *own = chunk;
    HoldRectangleWithinPage(*own);
    own->SetModified(FALSE);
}

// The same for a host, which keeps the chunk for its object.
void TakeChunk(CPageObjectWindow& host, const CDataChunk& chunk)
{
    host.SetObjectChunk(chunk);
    if (CDataChunk* own = host.GetDataChunk())
        HoldRectangleWithinPage(*own);
}

// The frame a background picture leaves to the course window: the fixed window metrics of the
// course's authoring size.
int BackgroundHeightAllowance()
{
    const DisplayMetrics& metrics = GetDisplayMetrics();
    // caption + 2 x frame + dialog frame + border
    return metrics.captionHeight + 2 * metrics.frameHeight + 3 + 1;
}

constexpr int kBackgroundWidthAllowance = 12;

// Chunk names handled by the object pass.
bool IsObjectPassChunk(const std::string& name)
{
    return name == "PAGEDATA" || name == "IMAGE" || name == "BKGIMG" || name == "GRADIENT" ||
           name == "VIDEO" || name == "FCNBT" || name == "EXPLORER" || name == "WEBMEDIA" ||
           name == "FLASH";
}

// Question chunks in the order the question pass tests them, with their insert types.
struct QuestionKind {
    const char* name;
    int type;
};
constexpr QuestionKind kQuestionKinds[] = {
    {"MC", PAGE_OBJECT_MULTIPLE_CHOICE},
    {"RADIO", PAGE_OBJECT_RADIO},
    {"ESSAY", PAGE_OBJECT_ESSAY},
    {"SCORE", PAGE_OBJECT_SCORE_DISPLAY},
    {"MMC", PAGE_OBJECT_MULTIPLE_MULTIPLE_CHOICE},
    {"ORDER", PAGE_OBJECT_ORDERED},
    {"TF", PAGE_OBJECT_TRUE_FALSE},
    {"FIB", PAGE_OBJECT_FILL_IN},
    {"MATCH", PAGE_OBJECT_MATCHING},
};

// Chunks the question pass makes objects of.
bool IsQuestionPassChunk(const std::string& name)
{
    for (const QuestionKind& kind : kQuestionKinds) {
        if (name == kind.name)
            return true;
    }
    return name == "WEBWIDGET";
}

}  // namespace

void CPage::MarkChunkUsed(int index)
{
    if (m_pChunkUse && index >= 0 && static_cast<size_t>(index) < m_pChunkUse->size())
        (*m_pChunkUse)[static_cast<size_t>(index)] = 1;
}

bool CPage::TakeObjectChunk()
{
    if (m_nObjectChunksTaken < kMaxPageObjects) {
        ++m_nObjectChunksTaken;
        return true;
    }
    // The chunks left over stay with the page's file: an author's save writes them back.
    if (!m_bObjectLimitReported) {
        m_bObjectLimitReported = 1;
        MLMessageBoxF(kTooManyPageObjectsMessage, MB_ICONERROR,
                      "This page holds more objects than a page can show: only the first %d are shown.",
                      kMaxPageObjects);
    }
    return false;
}

bool CPage::LoadWithMaster()
{
    // A page of thousands of bad objects reports each kind of fault once, with a count.
    CMessageBatch batch;
    CDataChunkArray page;
    CDataChunkArray master;
    m_nObjectChunksTaken = 0;

    // A page whose file cannot be read comes up with what could be read; the reader reports
    // damage itself.
    const bool pageWhole = page.LoadFile(m_strFileName, m_pContainer, CAppFile::modeInternalOrDisk) == TRUE;

    // Remember which of the page's own chunks become objects: the rest are kept for the save.
    std::vector<char> use(static_cast<size_t>(page.GetCount()), 0);
    m_pChunkUse = &use;
    CreateObjects(page, 0);
    m_pChunkUse = nullptr;

    g_bLoadingMasterPage = 1;
    const bool masterWhole = ReadMasterPageChunks(master);
    CreateObjects(master, 0);
    g_bLoadingMasterPage = 0;

    FixZOrder();

    m_pChunkUse = &use;
    CreateTextBoxesFrom(page);
    m_pChunkUse = nullptr;
    g_bLoadingMasterPage = 1;
    CreateTextBoxesFrom(master);
    g_bLoadingMasterPage = 0;

    ShowTextBoxes();

    for (int i = 0; i < page.GetCount(); ++i) {
        if (use[static_cast<size_t>(i)])
            continue;
        auto kept = std::make_unique<CDataChunk>();
        if (page.GetChunk(i, *kept) && !kept->IsName("PAGEDATA"))
            m_keptChunks.push_back(std::move(kept));
    }

    page.DeleteAll();
    master.DeleteAll();
    return pageWhole && masterWhole;
}

void CPage::Load(const std::string& fileName, int withTextBoxes)
{
    if (!m_pParent) {
        MLMessageBox(0, "CPage::Load(), m_pParent is NULL!", MB_ICONERROR);
        return;
    }
    CMessageBatch batch;
    CDataChunkArray chunks;
    m_nObjectChunksTaken = 0;
    if (!chunks.LoadFile(fileName, m_pContainer, CAppFile::modeInternalOrDisk))
        MLMessageBox(118015, "Cannot create data chunk array.", MB_ICONERROR);
    CreateObjects(chunks, withTextBoxes);
    chunks.DeleteAll();
}

bool CPage::ReadMasterPageChunks(CDataChunkArray& chunks)
{
    if (!m_pBook || !m_pParent)
        return true;
    const int current = m_pBook->GetCurrentPage();
    if (current == -1)
        return true;
    const int bookId = m_pBook->GetMasterPageBookId(current);
    const CGuid guid = m_pBook->GetMasterPageGuid(current);
    CNavObjArray* books = m_pParent->GetBookList();
    if (!books)
        return true;
    CNavObjBase* masterBook = books->FindBookById(bookId);
    if (!masterBook)
        return true;
    const int index = masterBook->FindPage(bookId, guid);
    if (index == -1)
        return true;
    const std::string name = masterBook->GetPageFileName(index);
    if (CAppFile::ExistsInContainer(m_pContainer, name))
        return chunks.LoadFile(name, m_pContainer, CAppFile::modeInternalOrDisk) == TRUE;
    // The master page is gone: the page forgets it, and the course has changed.
    if (CNavObjBase* currentBook = books->m_pCurrentBook)
        currentBook->SetMasterPageBookId(currentBook->GetCurrentPage(), -1);
    m_pParent->SetModifiedFlag(1);
    return true;
}

void CPage::CreateObjects(CDataChunkArray& chunks, int withTextBoxes)
{
    if (GetDisplayMetrics().bitsPerPixel == 8)
        RunPageTransition();

    for (int i = 0; i < chunks.GetCount(); ++i) {
        CDataChunk chunk;
        if (!chunks.GetChunk(i, chunk))
            continue;
        const std::string name = chunk.GetName();
        if (!IsObjectPassChunk(name))
            continue;
        if (name != "PAGEDATA" && !TakeObjectChunk())
            continue;
        m_nCurrentChunk = i;
        bool made = false;

        if (name == "PAGEDATA") {
            if (g_bLoadingMasterPage != 1) {
                m_pageData = chunk;
                m_pageData.SetModified(FALSE);
                ExchangePageData(0);
            }
            made = true;
        } else if (name == "IMAGE") {
            made = CreateImageFromChunk(chunk, 0) != nullptr;
        } else if (name == "BKGIMG") {
            CPageObject* background =
                InsertBackgroundImage(0, chunk.GetString(CHUNK_KEY_MEDIA_NAME), &chunk);
            if (background) {
                TakeChunk(background->GetDataChunk(), chunk);
                background->UpdateDataChunk(0);
                background->ReloadContent();
                PlaceBackground(*background);
                made = true;
            }
        } else if (name == "GRADIENT") {
            made = CreateGradientFromChunk(chunk, 0) != nullptr;
        } else if (name == "VIDEO") {
            if (FindPageObjectCreator("VIDEO")) {
                CPageObject* video = InsertVideo(0, chunk.GetString(CHUNK_KEY_MEDIA_NAME), 1, 4);
                if (video) {
                    TakeChunk(video->GetDataChunk(), chunk);
                    video->UpdateDataChunk(0);
                    video->ReloadContent();
                    made = true;
                }
            }
        } else if (name == "FCNBT") {
            made = CreateButtonFromChunk(chunk, 0) != nullptr;
        } else {
            CPageObjectWindow* host = nullptr;
            if (name == "EXPLORER")
                host = InsertWebBrowser(0);
            else if (name == "WEBMEDIA")
                host = InsertStreamingMedia(0);
            else
                host = InsertFlash(0);
            if (host) {
                TakeChunk(*host, chunk);
                host->UpdateDataChunk(0);
                host->Invalidate(TRUE);
                host->ShowWindow(SW_SHOW);
                made = true;
            }
        }
        if (made)
            MarkChunkUsed(i);
    }
    m_nCurrentChunk = -1;

    CreateQuestionsFrom(chunks);

    AssignPaletteModes();
    RealizePalettes();
    ShowObjects(SW_SHOW);

    if (withTextBoxes == 1) {
        CreateTextBoxesFrom(chunks);
        ShowTextBoxes();
    }

    if (m_pBook && m_pBook->m_nAutoAdvance == 1) {
        m_action.m_nCode = kGoToNextPage;
        m_action.m_nStartTime = m_pBook->m_nPageLimit;
    }
    // The page owns its action as a button owns its own: it runs with the page's view.
    m_action.m_pView = m_pParent;
    m_action.m_pParentWnd = GetViewWindow();
    m_action.m_pContainer = m_pContainer;
    m_bLoaded = 1;
}

RECT CPage::GetBackgroundRect() const
{
    // The course window less its frame: what a background picture covers.
    SIZE size{0, 0};
    if (CCourseSettings* settings = m_pParent ? m_pParent->GetCourseSettings() : nullptr) {
        // A full-screen course has no window size of its own: the picture covers the view, as a
        // gradient does.
        if (settings->m_nScreenSize == SCREEN_FULL) {
            if (platform::Window* view = GetViewWindow())
                return view->GetClientRect();
        }
        size = settings->GetWindowSize(0, 0, -1);
    }
    return RECT{0, 0, size.cx - kBackgroundWidthAllowance, size.cy - BackgroundHeightAllowance()};
}

void CPage::PlaceBackground(CPageObject& background)
{
    CCourseSettings* settings = m_pParent ? m_pParent->GetCourseSettings() : nullptr;
    platform::Window* window = background.GetWindow();
    if (!settings || !window)
        return;
    window->MoveWindow(GetBackgroundRect(), TRUE);
    window->Invalidate(TRUE);
}

void CPage::CreateQuestionObjects(CDataChunkArray* chunks)
{
    if (chunks) {
        CreateQuestionsFrom(*chunks);
        return;
    }
    CDataChunkArray own;
    if (!own.LoadFile(m_strFileName, m_pContainer, CAppFile::modeInternalOrDisk)) {
        MLMessageBox(118015, "Cannot create data chunk array.", MB_ICONERROR);
        return;
    }
    CreateQuestionsFrom(own);
    own.DeleteAll();
}

void CPage::CreateQuestionsFrom(CDataChunkArray& chunks)
{
    for (int i = 0; i < chunks.GetCount(); ++i) {
        CDataChunk chunk;
        if (!chunks.GetChunk(i, chunk) || !IsQuestionPassChunk(chunk.GetName()) || !TakeObjectChunk())
            continue;
        if (CreateQuestionFromChunk(chunk, 0)) {
            MarkChunkUsed(i);
            continue;
        }
        // The player shows web widgets too: their window stands where the author placed
        // the widget's HTML, and the page keeps their chunks for its HTML writers.
        if (chunk.IsName("WEBWIDGET")) {
            if (CPageObjectWindow* host = InsertWebWidget(0)) {
                TakeChunk(*host, chunk);
                host->UpdateDataChunk(0);
                host->Invalidate(TRUE);
                host->ShowWindow(host->IsHidden() ? SW_HIDE : SW_SHOW);
                MarkChunkUsed(i);
            }
        }
    }
}

void CPage::CreateTextBoxes(CDataChunkArray* chunks)
{
    if (chunks) {
        CreateTextBoxesFrom(*chunks);
        return;
    }
    CDataChunkArray own;
    if (!own.LoadFile(m_strFileName, m_pContainer, CAppFile::modeInternalOrDisk)) {
        MLMessageBox(118015, "Cannot create data chunk array.", MB_ICONERROR);
        return;
    }
    CreateTextBoxesFrom(own);
    own.DeleteAll();
}

void CPage::CreateTextBoxesFrom(CDataChunkArray& chunks)
{
    for (int i = 0; i < chunks.GetCount(); ++i) {
        CDataChunk chunk;
        if (!chunks.GetChunk(i, chunk) || !chunk.IsName("TERTEXT") || !TakeObjectChunk())
            continue;
        if (CreateTextBoxFromChunk(chunk, 0))
            MarkChunkUsed(i);
    }
}

CPageObjectWindow* CPage::CreateTextBoxFromChunk(const CDataChunk& chunk, int check)
{
    CPageObjectWindow* host = InsertTextBox(0);
    if (!host)
        return nullptr;
    TakeChunk(*host, chunk);
    if (CDataChunk* own = host->GetDataChunk())
        own->SetModified(FALSE);
    host->UpdateDataChunk(0);
    return host;
}

CPageObjectWindow* CPage::ShowQuestion(CPageObjectWindow* host, const std::string& name)
{
    CHostedObject* object = host->GetHostedObject();
    const bool hidden = !kEditionFlag && host->IsHidden();
    if (name == "SCORE")
        return host;
    if (name == "MC" || name == "RADIO") {
        if (object)
            object->ShowChildren(SW_HIDE);
        if (!hidden) {
            if (object)
                object->ShowChildren(SW_SHOW);
            host->ShowWindow(SW_SHOW);
            host->Invalidate(TRUE);
        } else {
            host->ShowWindow(SW_HIDE);
        }
        return host;
    }
    // The essay limits its answer box and, like the fill-in question, keeps its OK button in
    // step with the answer.
    if ((name == "ESSAY" || name == "FIB") && object)
        object->UpdateOkButton();
    host->Invalidate(TRUE);
    host->ShowWindow(hidden ? SW_HIDE : SW_SHOW);
    return host;
}

CPageObjectWindow* CPage::CreateQuestionFromChunk(const CDataChunk& chunk, int check)
{
    const std::string name = chunk.GetName();
    const QuestionKind* kind = nullptr;
    for (const QuestionKind& k : kQuestionKinds) {
        if (name == k.name) {
            kind = &k;
            break;
        }
    }
    if (!kind)
        return nullptr;
    CPageObjectWindow* host = InsertObjectWindow(kind->type, 0);
    if (!host)
        return nullptr;
    TakeChunk(*host, chunk);
    host->UpdateDataChunk(0);
    if (kind->type != PAGE_OBJECT_SCORE_DISPLAY && check == 1 && host->CheckMediaSize() == 0) {
        m_hosts.pop_back();
        PlayMessageBeep(MB_ICONERROR);
        return nullptr;
    }
    return ShowQuestion(host, name);
}

CPageObjectWindow* CPage::CreateWebWidgetFromChunk(const CDataChunk& chunk, int check)
{
    if (!chunk.IsName("WEBWIDGET"))
        return nullptr;
    CPageObjectWindow* host = InsertWebWidget(0);
    if (!host)
        return nullptr;
    TakeChunk(*host, chunk);
    host->UpdateDataChunk(0);
    CHostedObject* object = host->GetHostedObject();
    if (object)
        object->ShowChildren(SW_HIDE);
    if (host->IsHidden()) {
        host->ShowWindow(SW_HIDE);
    } else {
        if (object)
            object->ShowChildren(SW_SHOW);
        host->ShowWindow(SW_SHOW);
        host->Invalidate(TRUE);
    }
    return host;
}

CPageObject* CPage::CreateImageFromChunk(const CDataChunk& chunk, int check)
{
    if (!FindPageObjectCreator("IMAGE"))
        return nullptr;
    CPageObject* image = InsertImage(0, chunk.GetString(CHUNK_KEY_MEDIA_NAME), 1, 2);
    if (!image)
        return nullptr;
    TakeChunk(image->GetDataChunk(), chunk);
    image->UpdateDataChunk(0);
    if (check == 1 && CheckMediaSize(image->GetFileName()) != 1) {
        m_images.pop_back();
        PlayMessageBeep(MB_ICONERROR);
        return nullptr;
    }
    image->ReloadContent();
    return image;
}

CPageObject* CPage::CreateButtonFromChunk(const CDataChunk& chunk, int check)
{
    CPageObject* button = InsertFunctionButton(0, 0);
    if (!button)
        return nullptr;
    button->SetMasterObject(g_bLoadingMasterPage == 1);
    TakeChunk(button->GetDataChunk(), chunk);
    button->UpdateDataChunk(0);
    if (check == 1) {
        for (const std::string& file : button->GetMediaFilesToCheck()) {
            if (!file.empty() && CheckMediaSize(file) != 1) {
                m_buttons.pop_back();
                PlayMessageBeep(MB_ICONERROR);
                return nullptr;
            }
        }
    }
    return button;
}

CPageObject* CPage::CreateGradientFromChunk(const CDataChunk& chunk, int check)
{
    if (!chunk.IsName("GRADIENT") || !FindPageObjectCreator("GRADIENT"))
        return nullptr;
    m_pGradient.reset();
    m_pBackground.reset();
    CPageObject* gradient = SetGradientBackground(0);
    if (!gradient)
        return nullptr;
    if (CDataChunk* own = gradient->GetDataChunk()) {
        *own = chunk;
        own->SetModified(FALSE);
    }
    gradient->UpdateDataChunk(0);
    CCourseSettings* settings = m_pParent ? m_pParent->GetCourseSettings() : nullptr;
    platform::Window* window = gradient->GetWindow();
    if (window) {
        // A full-screen course is known by its code: its window size is -1 adjusted like any
        // other, never -1 itself.
        SIZE size{-1, -1};
        if (settings && settings->m_nScreenSize != SCREEN_FULL)
            size = settings->GetWindowSize(0, 0, -1);
        if (size.cx == -1) {
            if (platform::Window* view = GetViewWindow())
                window->MoveWindow(view->GetClientRect(), TRUE);
        } else {
            window->MoveWindow(0, 0, size.cx, size.cy, FALSE);
        }
    }
    return gradient;
}

CPageObject* CPage::CreateBackgroundFromChunk(const CDataChunk& chunk, int check)
{
    m_pBackground.reset();
    m_pGradient.reset();
    std::unique_ptr<CPageObject> background = MakeObject("BKGIMG");
    if (!background) {
        MLMessageBox(168006, "Cannot create image window.", MB_ICONERROR);
        return nullptr;
    }
    if (CDataChunk* own = background->GetDataChunk()) {
        *own = chunk;
        HoldRectangleWithinPage(*own);
    }
    const RECT rect = GetBackgroundRect();
    background->CreateObjectWindow(WS_CHILD | WS_CLIPSIBLINGS, rect, GetViewWindow(),
                                   NextControlId());
    if (platform::Window* window = background->GetWindow())
        window->SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (CDataChunk* own = background->GetDataChunk())
        own->SetName("BKGIMG");
    m_pOldBackground.reset();
    m_pBackground = std::move(background);
    AssignPaletteModes();
    if (platform::Window* window = m_pBackground->GetWindow())
        window->EnableWindow(FALSE);
    m_pBackground->UpdateDataChunk(0);
    if (check == 1 && CheckMediaSize(m_pBackground->GetFileName()) != 1) {
        m_pBackground.reset();
        PlayMessageBeep(MB_ICONERROR);
        return nullptr;
    }
    m_pBackground->ReloadContent();
    if (platform::Window* window = m_pBackground->GetWindow()) {
        window->MoveWindow(rect, TRUE);
        window->Invalidate(TRUE);
    }
    AssignPaletteModes();
    RealizePalettes();
    ShowObjects(SW_SHOW);
    return m_pBackground.get();
}

int CPage::RunPageTransition()
{
    if (!m_pParent)
        return 0;
    // The screen has no palette here, so there is nothing to animate in: the page's colour is
    // painted with the page itself.
    InvalidateView();
    return 1;
}

void CPage::MergeMasterPage()
{
    CNavObjArray* books = m_pParent ? m_pParent->GetBookList() : nullptr;
    CNavObjBase* book = books ? books->m_pCurrentBook : nullptr;
    if (!book)
        return;
    book->SetMasterPageBookId(book->GetCurrentPage(), -1);
    for (auto& image : m_images)
        image->SetMasterObject(FALSE);
    if (m_pBackground)
        m_pBackground->SetMasterObject(FALSE);
    if (m_pGradient)
        m_pGradient->SetMasterObject(FALSE);
    for (auto& video : m_videos)
        video->SetMasterObject(FALSE);
    for (auto& host : m_hosts) {
        host->m_bMasterElement = 0;
        host->m_bEditable = 1;
    }
    for (auto& button : m_buttons)
        button->SetMasterObject(FALSE);
    book->SetModified(1);
    Save(0);
    DeleteAllObjects();
    LoadWithMaster();
}
