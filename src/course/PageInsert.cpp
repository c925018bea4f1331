// Creating page objects. Every object comes into being through one of these operations, either
// for the load (interactive 0: a default place, the settings follow from the chunk) or for the
// author's insert (interactive 1: a file and a size chosen by the author).
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "course/CourseSettings.h"
#include "course/Edition.h"
#include "course/Page.h"
#include "course/PageView.h"
#include "platform/WindowTypes.h"
#include "storage/Counters.h"
#include "storage/MessageBox.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"
#include "storage/ProgramSettings.h"
#include "storage/TraceClient.h"

namespace {

// The picture formats an image accepts, by extension.
constexpr const char* kImageExtensions = ".jpg;.gif;.png;.bmp;.pcx;.wmf;.emf;.plt;.tif";
// Room kept free in the course file beside a copied-in file.
constexpr int64_t kCopyReserve = 1024;

// Gives the extension with its dot, in lower case, or an empty string when there is none. A dot
// that lies before the last slash belongs to a folder: in "C:\a.b\pic" the dot is at 4 and the
// slash at 6, so the result is empty, while "Photo.JPG" gives ".jpg".
std::string LowerExtension(const std::string& name)
{
    size_t slash = name.find_last_of("\\/");
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = name.substr(dot);
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which a plain char can hold for letters outside ASCII.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The whole extension must be one of the list's entries: a leading part of one (".jp") or a
// name without an extension is no picture.
bool IsImageExtension(const std::string& name)
{
    const std::string extension = LowerExtension(name);
    if (extension.empty())
        return false;
    std::string_view list = kImageExtensions;
    // Takes the list apart from the front, one entry a round. For ".gif" the first round compares
    // ".jpg", drops five characters with the semicolon, and the second round matches. At the last
    // entry find gives npos, so substr takes the rest and the loop ends after that comparison.
    while (!list.empty()) {
        size_t end = list.find(';');
        if (list.substr(0, end) == extension)
            return true;
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace

// Hosted objects.

CPageObjectWindow* CPage::InsertObjectWindow(int type, int interactive)
{
    // While the master page loads, a question type is refused before anything is created. The
    // message needs the edition flag and appears once for this page object; later refusals return
    // null silently, so callers must accept null as a normal answer.
    if (g_bLoadingMasterPage == 1 && IsQuestionType(type)) {
        if (kEditionFlag && !m_bMasterQuestionWarned) {
            MLConfirmBox(168032,
                         "This page uses a master page that has questions on it.\n"
                         "Questions cannot be imported from a master page, since doing\n"
                         "so would prevent the question from being properly tracked.",
                         MB_ICONERROR, "MasterPageQuestionWarning");
            m_bMasterQuestionWarned = 1;
        }
        return nullptr;
    }

    // Until it is moved into m_hosts, the host belongs to this local pointer, so an early return
    // below destroys it and leaves the page's list untouched.
    auto host = std::make_unique<CPageObjectWindow>();
    host->m_nType = type;
    host->m_pView = m_pParent;
    host->m_pContainer = m_pContainer;
    host->m_bEditable = 1;
    host->m_nPageId = m_nPageId;
    host->m_pageGuid = m_pageGuid;

    // The default size for the type is the starting rectangle at 0,0. The author's insert lets it
    // be changed by tracking, and giving up there cancels the whole insert.
    const SIZE size = GetPageObjectDefaultSize(type);
    RECT rect{0, 0, size.cx, size.cy};
    if (interactive != 0) {
        if (!m_pParent || !m_pParent->TrackObjectSize(&rect))
            return nullptr;
    }
    if (host->Create(WS_CHILD, rect, GetViewWindow(), NextControlId()) != 1)
        return nullptr;

    // The plain pointer is taken before the move, which empties host. It stays valid while the
    // entry is in m_hosts, even when the vector grows, because the vector holds pointers.
    // CreateQuestionFromChunk relies on the new host being the last entry when it removes a
    // rejected one with pop_back.
    CPageObjectWindow* result = host.get();
    m_hosts.push_back(std::move(host));
    if (interactive == 1) {
        // A new score display counts in the course's score from the start.
        if (type == PAGE_OBJECT_SCORE_DISPLAY && result->GetDataChunk())
            result->GetDataChunk()->SetInt(202022, 1);
        // The first call fills the chunk from the new object and the second applies the chunk to
        // the object. The load skips both here: it first gives the host its stored chunk and then
        // calls UpdateDataChunk(0) itself.
        result->UpdateDataChunk(1);
        result->UpdateDataChunk(0);
        result->ShowWindow(SW_SHOW);
    }
    // Brings the newest object to the front without moving or activating it, so that a load does
    // not pull the activation from window to window.
    result->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    result->MoveWindow(rect, TRUE);
    return result;
}

// Fixes the type and leaves the rest to InsertObjectWindow, so null comes back when a master page
// is loading, when the author cancels the sizing or when the window cannot be created.
CPageObjectWindow* CPage::InsertMultipleChoiceQuestion(int interactive)
{
    return InsertObjectWindow(PAGE_OBJECT_MULTIPLE_CHOICE, interactive);
}

CPageObjectWindow* CPage::InsertFillInTheBlankQuestion(int interactive)
{
    return InsertObjectWindow(PAGE_OBJECT_FILL_IN, interactive);
}

CPageObjectWindow* CPage::InsertWebBrowser(int interactive)
{
    return InsertObjectWindow(PAGE_OBJECT_WEB_BROWSER, interactive);
}

CPageObjectWindow* CPage::InsertListQuestion(int interactive)
{
    return InsertObjectWindow(PAGE_OBJECT_LIST_QUESTION, interactive);
}

CPageObjectWindow* CPage::InsertOrderedQuestion(int interactive)
{
    return InsertObjectWindow(PAGE_OBJECT_ORDERED, interactive);
}

CPageObjectWindow* CPage::InsertTrueFalseQuestion(int interactive)
{
    return InsertObjectWindow(PAGE_OBJECT_TRUE_FALSE, interactive);
}

CPageObjectWindow* CPage::InsertMultipleMultipleChoiceQuestion(int interactive)
{
    return InsertObjectWindow(PAGE_OBJECT_MULTIPLE_MULTIPLE_CHOICE, interactive);
}

CPageObjectWindow* CPage::InsertScoreDisplay(int interactive)
{
    return InsertObjectWindow(PAGE_OBJECT_SCORE_DISPLAY, interactive);
}

CPageObjectWindow* CPage::InsertMatchingQuestion(int interactive)
{
    return InsertObjectWindow(PAGE_OBJECT_MATCHING, interactive);
}

CPageObjectWindow* CPage::InsertStreamingMedia(int interactive)
{
    return InsertObjectWindow(PAGE_OBJECT_STREAMING_MEDIA, interactive);
}

CPageObjectWindow* CPage::InsertWebWidget(int interactive)
{
    return InsertObjectWindow(PAGE_OBJECT_WEB_WIDGET, interactive);
}

CPageObjectWindow* CPage::InsertType11Object(int interactive)
{
    return InsertObjectWindow(PAGE_OBJECT_TYPE_11, interactive);
}

CPageObjectWindow* CPage::InsertTextBox(int interactive)
{
    CPageObjectWindow* host = InsertObjectWindow(PAGE_OBJECT_TEXT_BOX, interactive);
    // The author can type at once after an insert. The load passes 0 and leaves the focus where it
    // is.
    if (host && interactive == 1)
        host->SetFocus();
    return host;
}

CPageObjectWindow* CPage::InsertFlash(int interactive)
{
    return InsertObjectWindow(PAGE_OBJECT_FLASH, interactive);
}

CPageObjectWindow* CPage::InsertEssayQuestion(int interactive)
{
    return InsertObjectWindow(PAGE_OBJECT_ESSAY, interactive);
}

CPageObjectWindow* CPage::InsertRadioButtonQuestion(int interactive)
{
    return InsertObjectWindow(PAGE_OBJECT_RADIO, interactive);
}

// Objects that are not hosted.

std::unique_ptr<CPageObject> CPage::MakeObject(const char* chunkName)
{
    // The chunk name selects the creator. A name without a creator gives null, which the callers
    // treat as a failed insert, most of them with a message of their own.
    const PageObjectCreator* creator = FindPageObjectCreator(chunkName);
    if (!creator)
        return nullptr;
    std::unique_ptr<CPageObject> object = (*creator)(*this);
    // Objects made while the master page loads carry the master mark from birth. MergeMasterPage
    // later clears that mark to make them the page's own.
    if (object && g_bLoadingMasterPage == 1)
        object->SetMasterObject(TRUE);
    return object;
}

CPageObject* CPage::InsertImage(int interactive, const std::string& fileName, int addToList,
                                int dialogKind)
{
    std::string name = fileName;
    if (!name.empty())
        g_trace.PrintfLevel(2, "Insert: %s", name.c_str());
    // The dialog and the copy into the course run when the author has not yet named a file. A name
    // handed in by the caller goes straight to the extension test, and on the load an empty name
    // fails that test and brings up the message.
    if (interactive != 0 && name.empty()) {
        if (!m_pParent || !m_pParent->ChooseMediaFile(dialogKind, &name))
            return nullptr;
        // The answer 1 means the course has the file, either already or by a copy just made. Any
        // other answer ends the insert before an object exists.
        if (CheckMediaSize(name) != 1)
            return nullptr;
    }
    if (!IsImageExtension(name)) {
        MLMessageBox(168009, "Invalid Media Type", MB_ICONERROR);
        return nullptr;
    }
    std::unique_ptr<CPageObject> image = MakeObject("IMAGE");
    if (!image) {
        MLMessageBox(168010, "Cannot create image window.", MB_ICONERROR);
        return nullptr;
    }
    image->CreateObjectWindow(WS_CHILD | WS_CLIPSIBLINGS, RECT{100, 100, 300, 300},
                              GetViewWindow(), NextControlId());

    // Picks the colour the image treats as transparent. The course's background colour is the
    // start; a gradient replaces it with its solid colour, or with white if it has none; a
    // background picture overrides both with white.
    COLORREF transparent = GetCourseBackgroundColor();
    if (m_pGradient) {
        COLORREF solid = 0;
        transparent = m_pGradient->GetSolidColor(&solid) ? solid : RGB(255, 255, 255);
    }
    if (m_pBackground)
        transparent = RGB(255, 255, 255);
    image->SetTransparentColor(transparent);

    // The pointer is taken first because the move below empties image. In the branch that does not
    // keep the image, the local pointer destroys the object and its window on return.
    CPageObject* result = image.get();
    if (addToList == 1) {
        image->SetPaletteMode(1);
        m_images.push_back(std::move(image));
    } else {
        // An image nobody keeps is of no use; the caller gets none.
        return nullptr;
    }
    result->FreePicture();
    // This just records the name. The author's insert loads the picture below, while
    // CreateImageFromChunk loads it after the stored chunk has been applied, so the picture is not
    // read with the default settings first.
    result->SetFileName(name);

    if (interactive == 1) {
        result->ReloadContent();
        AssignPaletteModes();
        RealizePalettes();
        if (platform::Window* window = result->GetWindow()) {
            window->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
            // The author places the picture at its own size (a metafile or plot at the size
            // it is drawn in); a kind without a picture keeps the window's first size.
            RECT rect = result->GetPictureRect();
            if (rect.right <= rect.left || rect.bottom <= rect.top)
                rect = window->GetWindowRectInParent();
            // Cancelling the sizing here does not cancel the insert: the image is already in
            // m_images, keeps its first rectangle and is still shown. InsertObjectWindow differs,
            // since it tracks the size before creating anything.
            if (m_pParent && m_pParent->TrackObjectSize(&rect))
                window->MoveWindow(rect, TRUE);
            result->ShowObject(SW_SHOW);
            window->SetFocus();
        }
    }
    return result;
}

CPageObject* CPage::InsertVideo(int interactive, const std::string& fileName, int addToList,
                                int dialogKind)
{
    // This test comes before the look at interactive, so it holds for the load as well: without a
    // document path no video object is made. LoadWithMaster then finds the chunk unused and keeps
    // it for the save.
    if (!m_pParent || m_pParent->GetDocumentPath().empty()) {
        MLMessageBox(168013, "Please save this course before adding video.", MB_ICONWARNING);
        return nullptr;
    }
    std::string name = fileName;
    if (interactive != 0) {
        if (!m_pParent->ChooseMediaFile(dialogKind, &name))
            return nullptr;
        // The answer 2 stops the insert: the file was refused, or the course must first be
        // expanded and reopened.
        if (CheckMediaSize(name) == 2)
            return nullptr;
    }
    std::unique_ptr<CPageObject> video = MakeObject("VIDEO");
    if (!video) {
        MLMessageBox(168015, "Cannot create Video window.", MB_ICONERROR);
        return nullptr;
    }
    CPageObject* result = video.get();
    if (addToList == 1) {
        video->SetPaletteMode(1);
        // The video joins the list before its window exists, so from here on the page owns it
        // whatever CreateObjectWindow does. That is why each later use of GetWindow is tested for
        // null.
        m_videos.push_back(std::move(video));
        AssignPaletteModes();
    } else {
        return nullptr;
    }
    result->CreateObjectWindow(WS_CHILD | WS_CLIPSIBLINGS, RECT{20, 20, 300, 300}, GetViewWindow(),
                               NextControlId());
    // On the load fileName is not used at all. The name arrives with the stored chunk, after which
    // CreateObjects calls UpdateDataChunk(0) and ReloadContent.
    if (interactive != 0) {
        result->SetFileName(name);
        result->ReloadContent();
        if (platform::Window* window = result->GetWindow()) {
            RECT rect = window->GetWindowRectInParent();
            if (m_pParent->TrackObjectSize(&rect))
                window->MoveWindow(rect, FALSE);
        }
        result->ShowObject(SW_SHOW);
    }
    if (platform::Window* window = result->GetWindow())
        window->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Puts the object's present state into its chunk. On the load TakeChunk overwrites that chunk
    // straight afterwards, so the defaults written here do not outlive it.
    result->UpdateDataChunk(1);
    return result;
}

CPageObject* CPage::InsertFunctionButton(int edit, int show)
{
    std::unique_ptr<CPageObject> button = MakeObject("FCNBT");
    if (!button)
        return nullptr;
    RECT rect{0, 0, 20, 20};
    if (edit == 1) {
        // The button's property sheet runs the action editor, which always cancels here.
        return nullptr;
    }
    // The button enters m_buttons after its window exists, so a failure here drops it and leaves
    // the list as it was.
    if (!button->CreateObjectWindow(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect,
                                    GetViewWindow(), NextControlId()))
        return nullptr;
    CPageObject* result = button.get();
    result->UpdateToolTip();
    if (platform::Window* window = result->GetWindow())
        window->SetWindowText(result->GetCaption());
    result->SetNavCaption();
    result->SetCheck(0);
    // The button must go in at the end: CreateButtonFromChunk removes a button whose media fail
    // the check with pop_back.
    m_buttons.push_back(std::move(button));
    if (platform::Window* window = result->GetWindow())
        window->SetWindowPos(HWND_TOP, rect.left, rect.top, 0, 0, SWP_NOSIZE);
    // The load passes 0, and the buttons become visible together with the other objects when
    // CreateObjects calls ShowObjects.
    if (show == 1)
        result->ShowObject(SW_SHOW);
    result->UpdateDataChunk(1);
    return result;
}

CPageObject* CPage::InsertBackgroundImage(int interactive, const std::string& fileName,
                                          const CDataChunk* sourceChunk)
{
    std::string name = fileName;
    if (interactive != 0) {
        // With a background present and neither a name nor a chunk given, the existing object is
        // reloaded in place. If it has no file name afterwards, the page loses its background.
        // Null is returned in both cases, so here null does not mean failure.
        if (m_pBackground && name.empty() && !sourceChunk) {
            // The author picks another picture for the present background.
            m_pBackground->ReloadContent();
            if (m_pBackground->GetFileName().empty())
                m_pBackground.reset();
            return nullptr;
        }
        if (!m_pParent || !m_pParent->ChooseMediaFile(2, &name))
            return nullptr;
        if (m_pParent->CopyFileIntoCourse(name) != 1)
            return nullptr;
    }
    std::unique_ptr<CPageObject> background = MakeObject("BKGIMG");
    if (!background) {
        MLMessageBox(168006, "Cannot create image window.", MB_ICONERROR);
        return nullptr;
    }
    platform::Window* view = GetViewWindow();
    // Without a view the rectangle is empty and the object is still made. On the load
    // PlaceBackground later gives the window its real rectangle.
    RECT client = view ? view->GetClientRect() : RECT{0, 0, 0, 0};
    background->CreateObjectWindow(WS_CHILD | WS_CLIPSIBLINGS, client, view, NextControlId());
    if (platform::Window* window = background->GetWindow())
        window->SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
    if (CDataChunk* chunk = background->GetDataChunk())
        chunk->SetName("BKGIMG");
    background->SetPaletteMode(1);
    background->SetGridDisplay(TRUE);

    // The previous backgrounds go once the new one exists, so a cancelled dialog or a missing
    // creator leaves the page as it was. The gradient goes too, because a page shows either a
    // picture or a gradient behind its objects.
    m_pOldBackground.reset();
    m_pBackground = std::move(background);
    m_pGradient.reset();
    AssignPaletteModes();

    // On the load the name is left unset here; CreateObjects hands over the stored chunk and then
    // reloads the content.
    if (interactive != 0) {
        m_pBackground->SetFileName(name);
        m_pBackground->ReloadContent();
        m_pBackground->ShowObject(SW_SHOW);
    }
    // The background lets mouse input through to the view.
    if (platform::Window* window = m_pBackground->GetWindow())
        window->EnableWindow(FALSE);
    // The page keeps ownership. The pointer is good until the background is replaced or reset, for
    // instance by the next InsertBackgroundImage.
    return m_pBackground.get();
}

CPageObject* CPage::CreateBackgroundImageWindow(const std::string& fileName)
{
    // There is room for one such window. A second call returns null until m_pOldBackground is
    // cleared, which InsertBackgroundImage and CreateBackgroundFromChunk do.
    if (m_pOldBackground)
        return nullptr;
    std::unique_ptr<CPageObject> background = MakeObject("BKGIMG");
    if (!background) {
        MLMessageBox(168007, "Cannot create background image window.", MB_ICONERROR);
        return nullptr;
    }
    if (CDataChunk* chunk = background->GetDataChunk())
        chunk->SetName("BKGIMG");
    background->CreateObjectWindow(WS_CHILD, RECT{0, 0, 200, 200}, GetViewWindow(),
                                   NextControlId());
    background->SetFileName(fileName);
    if (platform::Window* window = background->GetWindow()) {
        // The flags make the call ignore both position and size, so 1024 by 768 has no effect and
        // the window stays 200 by 200. What changes is the z-order: the window goes to the bottom.
        window->SetWindowPos(HWND_BOTTOM, 0, 0, 1024, 768, SWP_NOMOVE | SWP_NOSIZE);
        // This window accepts mouse input, in contrast to the one from InsertBackgroundImage,
        // which is disabled so that clicks reach the view.
        window->EnableWindow(TRUE);
        window->ShowWindow(SW_SHOW);
    }
    background->UpdateDataChunk(1);
    if (platform::Window* window = background->GetWindow())
        window->Invalidate(TRUE);
    // The page takes the object before the z-order and palette modes are worked out, since both
    // calls work on what the page holds.
    m_pOldBackground = std::move(background);
    FixZOrder();
    AssignPaletteModes();
    return m_pOldBackground.get();
}

CPageObject* CPage::SetGradientBackground(int interactive)
{
    // With a gradient present this call returns null, even after a successful edit; a pointer
    // means that a new gradient was made. CreateGradientFromChunk therefore resets m_pGradient
    // before it calls here.
    if (m_pGradient) {
        // The present gradient is edited through its own dialog.
        if (interactive != 0 && m_pGradient->EditBackground() == 1) {
            // The author can remove the gradient from within its dialog. The mark is acted on
            // here, after EditBackground has returned, so the object is not destroyed while its
            // own method is running.
            if (m_pGradient->IsMarkedForDeletion()) {
                m_pGradient.reset();
                AssignPaletteModes();
            } else {
                AssignPaletteModes();
                if (platform::Window* window = m_pGradient->GetWindow())
                    window->Invalidate(TRUE);
            }
        }
        return nullptr;
    }
    std::unique_ptr<CPageObject> gradient = MakeObject("GRADIENT");
    if (!gradient)
        return nullptr;
    gradient->SetGridDisplay(static_cast<int>(g_GridWriterShowGrid) != 0 ? TRUE : FALSE);
    if (CDataChunk* chunk = gradient->GetDataChunk())
        chunk->SetName("GRADIENT");
    platform::Window* view = GetViewWindow();
    RECT client = view ? view->GetClientRect() : RECT{0, 0, 0, 0};
    gradient->CreateObjectWindow(WS_CHILD | WS_CLIPSIBLINGS, client, view, NextControlId());
    if (interactive != 0) {
        // No background chosen: the new gradient goes again.
        if (gradient->EditBackground() != 1 || gradient->IsMarkedForDeletion()) {
            // The gradient's window must be gone before the view is repainted, or it would still
            // cover it. The page's background picture has not been touched at this point, so
            // cancelling restores the earlier look.
            gradient.reset();
            AssignPaletteModes();
            InvalidateView();
            return nullptr;
        }
        // The picture gives way once the author has accepted the gradient. On the load
        // CreateGradientFromChunk has already removed it.
        m_pBackground.reset();
    }
    if (platform::Window* window = gradient->GetWindow())
        window->SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_pGradient = std::move(gradient);
    // The load does none of this: CreateGradientFromChunk applies the stored chunk and sizes the
    // window, and CreateObjects assigns the palettes and shows the objects at the end of its pass.
    if (interactive != 0) {
        AssignPaletteModes();
        m_pGradient->CreatePalette(0);
        if (platform::Window* window = m_pGradient->GetWindow())
            window->MoveWindow(client, TRUE);
        FixZOrder();
        m_pGradient->ShowObject(SW_SHOW);
        InvalidateView();
    }
    return m_pGradient.get();
}

// Answers 1 or 0 instead of giving out a pointer. Zero means that the author cancelled, the file
// did not get into the course or no audio object could be made.
int CPage::InsertAudioWindow(int interactive, const std::string& fileName, int addToList,
                             int dialogKind)
{
    std::string name = fileName;
    if (interactive != 0) {
        if (!m_pParent || !m_pParent->ChooseMediaFile(dialogKind, &name))
            return 0;
        if (CheckMediaSize(name) != 1)
            return 0;
    }
    std::unique_ptr<CPageObject> audio = MakeObject("AUDIO");
    if (!audio) {
        MLMessageBox(168012, "Cannot create Audio window.", MB_ICONERROR);
        return 0;
    }
    audio->CreateObjectWindow(WS_CHILD | WS_CLIPSIBLINGS, RECT{20, 20, 300, 300}, GetViewWindow(),
                              NextControlId());
    if (platform::Window* window = audio->GetWindow()) {
        window->SetWindowPos(HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        window->ShowWindow(SW_SHOW);
    }
    audio->UpdateDataChunk(1);
    if (interactive != 0) {
        audio->SetFileName(name);
        if (platform::Window* window = audio->GetWindow()) {
            // These are position, width and height, not corners. The window was created from 20,20
            // to 300,300, which is 280 by 280, and becomes 320 by 250 at the same corner.
            window->MoveWindow(20, 20, 320, 250, TRUE);
            window->Invalidate(TRUE);
        }
    }
    if (addToList == 1) {
        m_audioWindows.push_back(std::move(audio));
        FixZOrder();
    }
    return 1;
}

// Makes sure the course has the file and answers 1 when it does. The answer 2 covers refusal by
// the view, a container without room and a missing view; otherwise the answer is that of
// CopyFileIntoCourse. It may copy the file, save the page and show messages, so it is more than a
// test.
int CPage::CheckMediaSize(const std::string& fileName)
{
    std::error_code error;
    const std::filesystem::path path(fileName);
    // A size of -1 stands for a file that is not on disk; an empty file has size 0 and is a
    // different case.
    int64_t size = -1;
    int64_t time = 0;
    if (std::filesystem::is_regular_file(path, error)) {
        size = static_cast<int64_t>(std::filesystem::file_size(path, error));
        auto written = std::filesystem::last_write_time(path, error);
        // The file clock's epoch is implementation-defined, so the time is converted to the system
        // clock and cut to whole seconds before it is compared with the time of the course's copy.
        time = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::file_clock::to_sys(written).time_since_epoch())
                   .count();
    }

    if (m_pParent && m_pParent->MayAddPage(size) < 1)
        return 2;

    if (m_pContainer) {
        CPmtSubFile internal(m_pContainer);
        if (internal.Open(fileName)) {
            const int64_t length = internal.GetSize();
            const int64_t internalTime = internal.GetTime();
            internal.Close();
            // The file is in the course but not on disk, so there is nothing newer to copy and the
            // course's copy is used.
            if (size < 0)
                return 1;
            // Equal size and equal time count as the same file, and the copy is skipped. If either
            // differs, the disk file goes on to the space test and is copied again.
            if (length == size && internalTime == time)
                return 1;
        }
        // The reserve is added before the comparison: a file of 10,000 bytes needs 11,024 free,
        // and exactly 11,024 is enough.
        if (static_cast<double>(size + kCopyReserve) > m_pContainer->GetFreeSpace()) {
            if (MLMessageBox(168018,
                             "This Media is too large to fit into AQC.\n"
                             "Press OK to mark it for expansion.",
                             MB_OKCANCEL | MB_ICONERROR) == IDCANCEL)
                return 2;
            m_pContainer->ComputeExpansion(static_cast<double>(size));
            // The page is saved before the author is told to close and reopen the course, so that
            // the work on it is not lost.
            if (m_pParent)
                m_pParent->SaveCurrentPage();
            MLMessageBox(168019,
                         "The AQC has been marked for expansion.\n"
                         "You must now close and reopen this course.",
                         MB_OK);
            // Agreeing to the expansion also answers 2: the file has not been copied yet, so the
            // caller must drop the insert and the author repeats it after reopening.
            return 2;
        }
    }
    // Copying goes through the view, so without one the file cannot enter the course.
    return m_pParent ? m_pParent->CopyFileIntoCourse(fileName) : 2;
}

namespace Editor {

// The caller owns the editor. It is not entered in any of the page's lists, so it ends, window
// included, when the returned pointer is dropped.
std::unique_ptr<CPageObject> InsertEditor(CPage& page, int show, int x, int y, int width,
                                          int height, int value)
{
    g_trace.Trace("Editor::InsertEditor(): Entered");
    // The destructor writes the exit line on every return path. Being declared before editor, it
    // is destroyed after it, so on a failure the editor's own clean-up comes before that line in
    // the trace.
    struct ExitTrace {
        ~ExitTrace() { g_trace.Trace("Editor::InsertEditor(): Exited"); }
    } exitTrace;

    const PageObjectCreator* creator = FindPageObjectCreator("TERTEXT");
    // The creator is called directly and not through MakeObject, so an editor gets no master mark
    // from here, even while a master page is loading.
    std::unique_ptr<CPageObject> editor = creator ? (*creator)(page) : nullptr;
    platform::Window* view = page.m_pParent ? page.m_pParent->GetWindow() : nullptr;
    if (editor) {
        editor->SetTransparentFlag(value);
        if (CDataChunk* chunk = editor->GetDataChunk())
            chunk->SetName("TERTEXT");
    }
    // A missing creator and a failed window share one message; the test for null comes first, so
    // the window call is not reached without an object. The size is turned into corners: x 10 with
    // width 200 gives a right edge of 210.
    if (!editor || !editor->CreateObjectWindow(0, RECT{x, y, x + width, y + height}, view,
                                               NextControlId())) {
        MLMessageBox(168003, "Editor Creation Failed.", MB_ICONERROR);
        return nullptr;
    }
    editor->UpdateDataChunk(1);
    if (show == 1) {
        editor->UpdateDataChunk(0);
        editor->ShowObject(SW_SHOW);
    }
    return editor;
}

} // namespace Editor
