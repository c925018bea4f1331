// The image window's commands (choosing another picture, deleting the image, its markers and
// hotspots, automatic resizing, the developer's chunk view, the end of its action's media) and
// its authoring aids (the context menu, copying settings, saving the picture).
#include <algorithm>
#include <cctype>
#include <cstring>

#include "course/CourseView.h"
#include "course/PageView.h"
#include "objects/image/AviWindow.h"
#include "objects/image/DibHelpers.h"
#include "objects/image/Image.h"
#include "objects/image/Jpeg.h"
#include "platform/Canvas.h"
#include "platform/Choosers.h"
#include "platform/DiskPath.h"
#include "platform/MessageSink.h"
#include "platform/PopupMenu.h"
#include "storage/AppFile.h"
#include "storage/DiagnosticHooks.h"
#include "storage/MessageBox.h"

namespace {

constexpr UINT kMasterPageNotice = 0x7FFF; // the one entry of the master-page popup

// Takes the text by value, so the caller's string keeps its case. The lambda takes an unsigned
// char because toupper is undefined for negative values, which a plain char can hold for letters
// outside ASCII.
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

void ShowPlainText(const std::string& text)
{
    platform::MessageBoxRequest request;
    request.text = text;
    request.style = MB_OK;
    platform::GetMessageSink().Show(request);
}

} // namespace

// Runs the chooser and ends in one of four ways: cancelled with nothing changed, cleared to an
// empty name, stopped because the chosen path was not found, or loaded with the chosen options.
// The picture is freed before a new name is stored, so nothing drawn from the old file outlives
// it.
void CImage::OnSelect()
{
    // The search words are upper case, so the name is raised first: "intro.avi" becomes
    // "INTRO.AVI" and matches "AVI", which opens the chooser on videos. The stored name itself is
    // not altered.
    const std::string upper = Upper(m_strFileName);
    int kind = platform::kMediaFilterPictures;
    for (const char* video : {"AVI", "MPG", "MOV", "FLI", "FLC"})
        if (upper.find(video) != std::string::npos)
            kind = platform::kMediaFilterVideos;

    // The request carries the image's present settings, so the chooser starts from them and a
    // cancelled dialog has nothing to undo.
    platform::MediaChooserRequest request;
    request.parent = this;
    request.filterSets = kind;
    request.initialPath = m_strFileName;
    request.options.maintainAspectRatio = m_bKeepAspect;
    request.options.center = m_bCenter;
    request.options.lineArt = m_nLineArt;
    request.options.stretchToFit = m_bScale;
    request.options.tile = m_bTile;
    request.options.autoDisplay = m_bAutoDisplay;
    request.options.playContinuously = m_bLoop;
    request.options.processAnimation = m_bAnimate;
    const platform::MediaChooserAnswer answer = platform::GetChooserService().ChooseMediaFile(request);

    if (answer.result != IDOK) {
        if (answer.noFileFlag) {
            // The chooser's Clear: the image shows no picture.
            FreePicture();
            m_strFileName.clear();
            Invalidate(TRUE);
        }
        return;
    }
    FreePicture();
    // The old name must be kept before the next line overwrites it, since the fallback below looks
    // it up in the container.
    const std::string previous = m_strFileName;
    m_strFileName = answer.path;
    if (platform::DiskPathExists(answer.path)) {
        CAppFile file;
        // The file is copied into the course container under its disk path. LoadPicture below is
        // then called with that same path.
        file.ImportFile(m_pContainer, answer.path);
        file.Close();
    } else if (m_pContainer && CAppFile::ExistsInContainer(m_pContainer, previous)) {
        // With "gone.png" chosen but not on disk and the old "chosen.png" in the container, the
        // name goes back to "chosen.png". Control then runs on, so the old picture is loaded again
        // and takes the newly chosen options.
        m_strFileName = previous;
    } else {
        ShowPlainText("Unable to find file: " + answer.path);
        // Leaves before the options are taken over, so the settings stay as they were and the
        // image is not marked as modified. The old picture has been freed by now.
        return;
    }
    m_bKeepAspect = answer.options.maintainAspectRatio;
    m_bCenter = answer.options.center;
    m_nLineArt = answer.options.lineArt;
    m_bScale = answer.options.stretchToFit;
    m_bTile = answer.options.tile;
    m_bAutoDisplay = answer.options.autoDisplay;
    m_bLoop = answer.options.playContinuously;
    m_bAnimate = answer.options.processAnimation;
    // Name and options are both in place before the load, and the repaint is requested after it,
    // so the window is drawn from the new state.
    LoadPicture(m_strFileName);
    SetModified();
    Invalidate(TRUE);
}

// Asks for confirmation, marks the image and hands the deletion to the parent window. The parent
// receives the same command id, with this image's window handle as the parameter to tell which
// image was meant.
void CImage::OnDeleteImage()
{
    if (MLConfirmBox(41005, "Confirm Deletion from Book", MB_OKCANCEL | MB_ICONQUESTION, "ImageDeletion") == IDCANCEL)
        return;
    // The mark is set before the message is posted, so it is already there when the parent handles
    // the command.
    m_bSelected = 1;
    // The view deletes the marked image once this command is over: the image is never deleted
    // while its own handler still runs.
    if (m_pParentWnd && m_pParentWnd->IsWindow())
        m_pParentWnd->PostMessage(WM_COMMAND, ID_IMAGE_DELETE, reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CImage::OnMarkers()
{
    // SetImageDialogs returns the set it replaces, so swapping in an empty set and putting the old
    // one straight back is how the current handlers are read. The second call has to come before
    // any return, or the dialogs would stay uninstalled.
    ImageDialogs dialogs = SetImageDialogs({});
    SetImageDialogs(dialogs);
    if (!dialogs.markers)
        return;
    std::optional<std::vector<CMarker>> markers = dialogs.markers(*this);
    // An empty optional means cancelled. An empty list is a real answer and removes the markers.
    if (!markers)
        return;
    SetModified();
    // The old marker windows go before the new ones are created, and the layout runs last because
    // it needs the new set.
    DeleteMarkerWindows();
    CreateMarkerWindows(*markers, TRUE);
    LayoutMarkers();
}

void CImage::OnHotSpots()
{
    ImageDialogs dialogs = SetImageDialogs({});
    SetImageDialogs(dialogs);
    if (dialogs.hotspots) {
        // The handler fills a separate array, so whatever it added is dropped when it returns
        // FALSE and the image keeps its own hotspots.
        CHotspotArray result;
        if (dialogs.hotspots(*this, result)) {
            m_hotspots.Copy(result);
            SetModified();
        }
    }
    Invalidate(TRUE);
}

void CImage::OnAutoResize()
{
    m_bAutoResize = m_bAutoResize ? 0 : 1;
    LayoutMarkers();
    Invalidate(TRUE);
}

void CImage::OnTechSupport()
{
    // The fields are written into m_chunk first. Without this the list would show the chunk as it
    // stood at its last update.
    UpdateDataChunk(1);
    ShowChunkListDialog(m_chunk);
}

// Builds the menu for this image, tracks it at the given screen point and runs the chosen command
// before returning. The master-page test comes before the enabled test, so a master-page image
// shows its notice even when its menu is disabled.
void CImage::RunAuthoringMenu(POINT screenPoint)
{
    platform::PopupMenuService& menus = platform::GetPopupMenuService();
    if (m_bMasterPage) {
        menus.TrackPopupMenu({{kMasterPageNotice, "This is a Master Page Element, and cannot be edited here"}},
                             screenPoint);
        return;
    }
    if (!m_bMenuEnabled)
        return;
    CPageView* view = m_pDocument;
    std::vector<platform::PopupMenuItem> items = {
        {ID_IMAGE_SELECT, "Select"},
        {ID_IMAGE_HOTSPOTS, "Hot Spots"},
        {ID_IMAGE_MARKERS, "Markers"},
        {ID_IMAGE_AUTO_RESIZE, "Automatically Resize", m_bAutoResize != 0},
        {ID_IMAGE_TRANSITION, "Tran&sition"},
        {ID_VIEW_EXACT_POSITION, "Set Exact Position and Size"},
        {0, ""},
        {ID_IMAGE_CUT, "Cu&t"},
        {ID_IMAGE_COPY, "&Copy"},
        // The clipboard is the view's: without an object on it both pastes are disabled.
        {ID_VIEW_PASTE_OBJECT, "Paste Object", false, false},
        {ID_VIEW_PASTE_GLOBALLY, "Paste Object Globally", false, false},
        {0, ""},
        {ID_IMAGE_DELETE, "&Delete Image"},
        // Nothing is ever selected while the view's selection is switched off.
        {ID_VIEW_DELETE_SELECTED, "Delete Selected Objects", false, false},
        {0, ""},
        {ID_IMAGE_TECH_SUPPORT, "Tech Support"},
    };
    // Removes entries by id. It must not be called with 0, because the separators share that id
    // and would all go together.
    auto remove = [&items](UINT id) {
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [id](const platform::PopupMenuItem& item) { return item.id == id; }),
                    items.end());
    };
    // An image that is not a page object loses markers, hotspots and automatic resizing, and also
    // loses deletion unless m_bDeleteAllowed is set.
    if (!m_bPageObject) {
        remove(ID_IMAGE_MARKERS);
        remove(ID_IMAGE_HOTSPOTS);
        remove(ID_IMAGE_AUTO_RESIZE);
        if (!m_bDeleteAllowed)
            remove(ID_IMAGE_DELETE);
    }
    const UINT command = menus.TrackPopupMenu(items, screenPoint);
    // The view is optional: without one this stays null, and the cases that need it either do
    // nothing or, for Select, fall back to the image's own chooser.
    platform::Window* viewWindow = view ? view->GetWindow() : nullptr;
    switch (command) {
    case ID_IMAGE_HOTSPOTS: OnHotSpots(); break;
    case ID_IMAGE_MARKERS: OnMarkers(); break;
    case ID_IMAGE_AUTO_RESIZE: OnAutoResize(); break;
    case ID_IMAGE_DELETE: OnDeleteImage(); break;
    case ID_IMAGE_SELECT:
        // Posted rather than sent, so the view acts after this menu handler has returned.
        if (m_bSelectViaView && viewWindow)
            viewWindow->PostMessage(WM_COMMAND, ID_VIEW_SELECT_BACKGROUND, 0);
        else
            OnSelect();
        break;
    case ID_IMAGE_TRANSITION: EditTransition(); break;
    case ID_IMAGE_TECH_SUPPORT: OnTechSupport(); break;
    case ID_VIEW_EXACT_POSITION:
        if (view && IsWindow()) {
            RECT rect = GetWindowRectInParent();
            // The view edits the rectangle in place, in the parent's coordinates, and the window
            // moves if it returns TRUE. The markers are laid out after the move so that they are
            // placed against the new size.
            if (view->EditObjectPlacement(&rect)) {
                MoveWindow(rect, TRUE);
                LayoutMarkers();
                Invalidate(TRUE);
            }
        }
        break;
    case ID_IMAGE_CUT:
        m_bSelected = 1;
        // Copying goes through the view's object clipboard, which the authoring view provides.
        break;
    case ID_IMAGE_COPY: break;
    case ID_VIEW_PASTE_OBJECT:
    case ID_VIEW_PASTE_GLOBALLY:
    case ID_VIEW_DELETE_SELECTED:
        if (viewWindow)
            viewWindow->SendMessage(WM_COMMAND, command, 0);
        break;
    default: break;
    }
}

// Copies plain settings and the file name. The picture, markers and hotspots are not copied, and
// nothing is loaded or repainted here.
void CImage::CopySettingsFrom(const CImage& other)
{
    m_nBorder = other.m_nBorder;
    m_nLineArt = other.m_nLineArt;
    m_bScale = other.m_bScale;
    m_bCenter = other.m_bCenter;
    m_bKeepAspect = other.m_bKeepAspect;
    m_bTile = other.m_bTile;
    m_bAutoDisplay = other.m_bAutoDisplay;
    m_bAutoResize = other.m_bAutoResize;
    m_bAnimate = other.m_bAnimate;
    m_nPaletteMode = other.m_nPaletteMode;
    m_nPictureWidth = other.m_nPictureWidth;
    m_nPictureHeight = other.m_nPictureHeight;
    m_nX = other.m_nX;
    m_nY = other.m_nY;
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_strFileName = other.m_strFileName;
    m_nWindowId = other.m_nWindowId;
    m_nCaptureKind = other.m_nCaptureKind;
    m_bPageObject = other.m_bPageObject;
    m_bTrackable = other.m_bTrackable;
}

// Writes the loaded picture at its own size, whatever the window shows. It returns FALSE without a
// message when there is no picture or no path.
BOOL CImage::SaveAsJpeg(const std::string& path, int quality)
{
    const uint8_t* dib = GetDib();
    if (!dib || path.empty())
        return FALSE;
    CJpeg writer(m_pContainer);
    return writer.WriteJpegFile(path, std::span<const uint8_t>(dib, GetDibSize()), quality);
}

// Saves what the window paints, including its child windows, rather than the loaded picture. Bad
// arguments, a missing window or an unusable canvas return FALSE silently; a failure after that
// point also shows a message.
BOOL CImage::SaveWindowAsJpeg(const std::string& path, int width, int height)
{
    if (path.empty() || width <= 0 || height <= 0 || !IsWindow())
        return FALSE;
    platform::Canvas canvas(width, height);
    if (!canvas.IsValid())
        return FALSE;
    PaintTree(canvas, RECT{0, 0, width, height});
    // Pending drawing must reach the canvas memory before its rows are read below.
    canvas.Flush();
    platform::PixelImage pixels(width, height);
    for (int y = 0; y < height; ++y) {
        // Rows are copied one at a time because the canvas stride may be larger than the pixels
        // need. At width 40 a row takes 160 bytes, four per pixel, and anything beyond that is
        // left behind.
        const auto* row = reinterpret_cast<const uint32_t*>(canvas.Data() + static_cast<size_t>(y) * canvas.Stride());
        std::memcpy(pixels.Row(y), row, static_cast<size_t>(width) * 4);
    }
    HGLOBAL dib = BitmapToDib(&pixels, nullptr);
    BOOL written = FALSE;
    if (dib) {
        CJpeg writer(m_pContainer);
        written = writer.WriteJpegFile(path, std::span<const uint8_t>(dib->Data(), dib->Size()), 50);
    }
    // One message covers both a DIB that could not be made and a file that could not be written,
    // as written starts out FALSE.
    if (!written)
        MLMessageBox(41002, "Error Writing DIB!", MB_ICONERROR);
    return written;
}

BOOL CImage::SaveDibAsBmp(const std::string& path, std::span<const uint8_t> dib)
{
    return SaveDibToBmpFile(path, dib);
}
