/*
 * Shows media folders on disk as trees, previews the chosen file as an animation, picture, sound
 * or video, and hands its path back on OK. The page base keeps the root path and the tree, and
 * reads one folder level from disk each time a folder opens; the derived pages add the preview and
 * react to selection and activation. The library model owns four pages in a fixed tab order, loads
 * and saves their roots in the settings, and passes button presses to the active page as messages.
 * A page has to be created before its tree or preview can be used.
 */
#include "objects/media/MediaLibrary.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unordered_set>

#include "objects/image/Image.h"
#include "objects/media/MciWnd.h"
#include "platform/Choosers.h"
#include "platform/Sound.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"

namespace {

// The cast to unsigned char matters: toupper is undefined for negative values, which bytes above
// 127 become where char is signed.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The child of the parent (0: the top level) with the text; 0 when none.
HTREEITEM FindChild(const CAppTreeCtrl& tree, HTREEITEM parent, const std::string& text)
{
    // Texts are compared exactly, including case, and the first match wins.
    for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
         item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item) == text)
            return item;
    return 0;
}

// Turns the preview's placeholder area into a window of the page.
constexpr DWORD kPreviewStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
constexpr DWORD kClientEdgeStyle = 0x00000200;

} // namespace

// ---------------------------------------------------------------- the page base

CBrowsePageBase::CBrowsePageBase(UINT templateId, std::string caption, const std::string& defaultRoot,
                                 std::vector<std::string> extensions)
    : m_arrExtensions(std::move(extensions)), m_nTemplateId(templateId), m_strCaption(std::move(caption))
{
    SetRootPath(defaultRoot);
}

// The tree goes before the window that holds it. Derived destructors have already run by now, so a
// preview placed in m_root is released before m_root is destroyed.
CBrowsePageBase::~CBrowsePageBase()
{
    m_tree.DestroyWindow();
    m_treeRoot.DestroyWindow();
    m_root.DestroyWindow();
}

// Splits the path after its first character and makes sure it ends in a slash, because relative
// paths are appended to the root directly. "C:/media" becomes "C" and ":/media/". An empty path
// clears both parts, and FillTree then lists nothing.
void CBrowsePageBase::SetRootPath(const std::string& path)
{
    if (path.empty()) {
        m_strDrive.clear();
        m_strDir.clear();
        return;
    }
    m_strDrive = path.substr(0, 1);
    m_strDir = path.substr(1);
    if (path.back() != '/')
        m_strDir += '/';
}

std::string CBrowsePageBase::ItemPath(HTREEITEM item) const
{
    return item ? m_tree.GetItemPath(item, '/') : std::string();
}

// With nothing selected this is the bare root, not an empty text, so a caller who wants a file
// must check the item first, as OnOK does.
std::string CBrowsePageBase::GetSelectedPath() const
{
    return GetRootPath() + ItemPath(m_tree.GetSelectedItem());
}

// A second call changes nothing and reports success. The preview's result is not passed on: a
// picture or video page whose preview fails has already shown a message and still works as a file
// list, which is why its handlers test m_pPreview.
BOOL CBrowsePageBase::CreatePage(platform::Window* parent, const RECT& treeRect, const RECT& previewRect)
{
    if (IsCreated())
        return TRUE;
    if (!m_root.Create(parent, previewRect, parent ? WS_CHILD | WS_VISIBLE : WS_VISIBLE))
        return FALSE;
    // The tree is a light window of its own; a toolkit tree shows it.
    const RECT treeArea{0, 0, treeRect.right - treeRect.left, treeRect.bottom - treeRect.top};
    m_treeRoot.Create(nullptr, treeArea, WS_VISIBLE);
    m_tree.Create(&m_treeRoot, treeArea, WS_CHILD | WS_VISIBLE, IDC_LIBRARY_TREE);
    FillTree(std::string());
    CreatePreview(RECT{0, 0, previewRect.right - previewRect.left, previewRect.bottom - previewRect.top});
    return TRUE;
}

void CBrowsePageBase::RefillTree()
{
    if (!IsCreated())
        return;
    // Deleting items can report selection changes. While the flag is set OnSelChanged ignores
    // them, so no preview is loaded for an item that is about to vanish.
    m_bRefilling = 1;
    m_tree.DeleteAllItems();
    m_bRefilling = 0;
    FillTree(std::string());
}

// The extension is compared with its dot and in capitals, ".jpg" as ".JPG", so the entries a page
// passes to the constructor must be in capitals too.
BOOL CBrowsePageBase::IsWantedExtension(const std::string& extension) const
{
    const std::string upper = Upper(extension);
    return std::find(m_arrExtensions.begin(), m_arrExtensions.end(), upper) != m_arrExtensions.end() ? 1 : 0;
}

// Adds one folder level to the tree. The relative folder is empty for the root, otherwise it ends
// in a slash, as in "a/b/". Returns 0 when there is no root or the folder cannot be opened, and 1
// otherwise, even if nothing was added.
int CBrowsePageBase::FillTree(const std::string& relativeFolder)
{
    const std::string root = GetRootPath();
    if (root.empty())
        return 0;
    std::error_code error;
    std::filesystem::directory_iterator it(root + relativeFolder, error);
    if (error)
        return 0;
    struct Found {
        std::string name;
        bool folder;
    };
    std::vector<Found> found;
    // If reading fails midway the loop ends, and the entries gathered so far are still shown.
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        const std::string name = it->path().filename().string();
        // Hidden entries (and "." and "..") never show.
        if (name.empty() || name[0] == '.')
            continue;
        // A separate error variable keeps an entry whose type cannot be read from ending the
        // listing; that entry is merely left out.
        std::error_code kindError;
        if (it->is_directory(kindError))
            found.push_back({name, true});
        else if (it->is_regular_file(kindError) && IsWantedExtension(it->path().extension().string()))
            found.push_back({name, false});
    }
    // The order is by byte value with folders and files mixed, so "Zebra" comes before "apple".
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });

    HTREEITEM parent = 0;
    if (!relativeFolder.empty()) {
        // The final slash is dropped first, or the split would yield an empty last part: "a/b/"
        // becomes "a/b" and then the parts "a" and "b".
        std::string folder = relativeFolder.substr(0, relativeFolder.size() - 1);
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t slash; (slash = folder.find('/', start)) != std::string::npos; start = slash + 1)
            parts.push_back(folder.substr(start, slash - start));
        parts.push_back(folder.substr(start));
        // Walks down from the top level and adds each folder the tree does not have yet, so parent
        // ends as the item of the requested folder.
        for (const std::string& part : parts) {
            HTREEITEM next = FindChild(m_tree, parent, part);
            if (!next)
                next = m_tree.InsertItem(part, 0, 0, parent ? parent : TVI_ROOT, TVI_LAST, kLibraryFolderItem, 0, 1);
            parent = next;
        }
    }
    // A folder opened again lists what it already shows once. Its children are gathered once:
    // a look through them for every entry made a folder of thousands take seconds.
    std::unordered_set<std::string> listed;
    for (HTREEITEM item = parent ? m_tree.GetChildItem(parent) : m_tree.GetRootItem(); item;
         item = m_tree.GetNextSiblingItem(item))
        listed.insert(m_tree.GetItemText(item));
    for (const Found& entry : found) {
        // The insert both tests and records the name. Entries that are new on disk since the last
        // opening go to the end, behind those already shown.
        if (!listed.insert(entry.name).second)
            continue;
        // The item data tells the two sorts apart later: files carry 0, which OnOK tests. Files
        // use image 2; folders start with the closed image 0.
        m_tree.InsertItem(entry.name, entry.folder ? 0 : 2, entry.folder ? 0 : 2, parent ? parent : TVI_ROOT,
                          TVI_LAST, entry.folder ? kLibraryFolderItem : 0, 0, entry.folder ? 1 : 0);
    }
    return 1;
}

void CBrowsePageBase::OnItemExpanding(HTREEITEM item)
{
    if (!item)
        return;
    // The children are read just before the folder opens, so deep trees cost nothing until someone
    // looks into them. The slash is added because FillTree cuts off the last character.
    FillTree(ItemPath(item) + "/");
    m_tree.SelectItem(item);
}

void CBrowsePageBase::OnItemExpanded(HTREEITEM item, BOOL expanded)
{
    // Image 1 is the open folder and 0 the closed one, set for the normal and the selected state
    // alike.
    m_tree.SetItemImage(item, expanded ? 1 : 0, expanded ? 1 : 0);
}

void CBrowsePageBase::OnSelChanged(HTREEITEM item)
{
    if (m_bRefilling || !item)
        return;
    OnSelectItem(item);
}

// Nothing to stop by default; pages that hold a picture or play something override this.
void CBrowsePageBase::ClosePage() {}

// ---------------------------------------------------------------- pictures and animations

CPreviewImagePage::~CPreviewImagePage()
{
    // The picture is freed while its window still exists, and the window goes before the base
    // class destroys m_root, its parent.
    if (m_pPreview)
        m_pPreview->FreePicture();
    m_pPreview.reset();
}

// Frees the picture but keeps the preview window, so a later selection can load into it again.
void CPreviewImagePage::ClosePage()
{
    if (m_pPreview)
        m_pPreview->FreePicture();
}

// Creates the preview with an empty rectangle and moves it into place once the edge style is set.
// On failure the pointer is reset to null, which ShowSelected takes as having no preview.
BOOL CPreviewImagePage::CreateImagePreview(const RECT& rect, UINT id, BOOL animate, UINT messageId, const char* text)
{
    m_pPreview = std::make_unique<CImage>(&m_root);
    const BOOL made = m_pPreview->Create(kPreviewStyle, RECT{}, &m_root, id);
    if (!made) {
        MLMessageBoxF(messageId, MB_ICONWARNING, text, made);
        m_pPreview.reset();
        return FALSE;
    }
    m_pPreview->ModifyStyleEx(0, kClientEdgeStyle);
    m_pPreview->MoveWindow(rect, TRUE);
    m_pPreview->m_nLineArt = 0;
    m_pPreview->m_bScale = 1;
    m_pPreview->m_bCenter = 1;
    m_pPreview->m_bKeepAspect = 1;
    m_pPreview->m_bTile = 0;
    m_pPreview->m_bAutoDisplay = 0;
    m_pPreview->m_bAnimate = animate;
    if (!animate)
        m_pPreview->m_bCreated = 0;
    m_pPreview->m_nImageRole = 3;
    return TRUE;
}

void CPreviewImagePage::ShowSelected(HTREEITEM item, BOOL restart)
{
    // Selecting a folder leaves the previous picture on show.
    if (!IsFileItem(item) || !m_pPreview)
        return;
    m_pPreview->FreePicture();
    m_pPreview->LoadPicture(GetRootPath() + ItemPath(item));
    m_pPreview->Invalidate(TRUE);
    if (restart)
        m_pPreview->RestartAnimation(0, 1);
}

// The root given here is a default; MediaLibraryModel replaces it with the stored setting. GIF
// files are listed on the picture page as well, where the preview is created with animation off.
CAnimationPage::CAnimationPage() : CPreviewImagePage(299, "Animation", "/GIFS/", {".GIF"}) {}

BOOL CAnimationPage::CreatePreview(const RECT& rect)
{
    return CreateImagePreview(rect, 5000, TRUE, 193001, "Failed to create the animation window. rc = %d");
}

CPicturePage::CPicturePage()
    : CPreviewImagePage(298, "Pictures", "/tesis/",
                        {".JPG", ".BMP", ".RLE", ".PCX", ".GIF", ".PNG", ".WMF", ".PLT", ".EMF"})
{
}

BOOL CPicturePage::CreatePreview(const RECT& rect)
{
    return CreateImagePreview(rect, 5001, FALSE, 193002, "Failed to create the picture window. rc = %d");
}

// ---------------------------------------------------------------- sounds

CSoundPage::CSoundPage() : CBrowsePageBase(297, "Sounds", "/sounds/", {".WAV", ".MID"})
{
    // Playing and stopping go through two replaceable functions, so the page's logic does not
    // depend on the sound device. SND_ASYNC lets the call return while the sound is still playing.
    m_playSound = [](const std::string& path) { platform::SoundOutput::Instance().PlayWaveFile(path, SND_ASYNC); };
    m_stopSound = [] { platform::SoundOutput::Instance().Stop(); };
}

// Selecting only remembers the path; playing waits for activation or the Play button. A folder
// leaves the earlier path in place.
void CSoundPage::OnSelectItem(HTREEITEM item)
{
    if (IsFileItem(item))
        m_strSoundPath = GetRootPath() + ItemPath(item);
}

void CSoundPage::OnActivateItem()
{
    m_stopSound();
    // The selection is tested again because m_strSoundPath may still name a file chosen before a
    // folder was selected. Activating a folder therefore just stops the current sound.
    if (IsFileItem(m_tree.GetSelectedItem()))
        m_playSound(m_strSoundPath);
}

// Messages for pausing and stepping are ignored here, and the result is 1 either way.
LRESULT CSoundPage::OnLibraryMessage(UINT message)
{
    if (message == kLibraryPlay)
        OnActivateItem();
    else if (message == kLibraryStop)
        m_stopSound();
    return 1;
}

void CSoundPage::ClosePage()
{
    m_stopSound();
}

// ---------------------------------------------------------------- videos

CVideoPage::CVideoPage() : CBrowsePageBase(296, "Videos", "/AVIS/", {".AVI", ".MPG", ".FLC", ".FLI", ".MOV"}) {}

// A virtual call in a destructor reaches this class's own ClosePage, so the clip is stopped and
// closed before the window is released.
CVideoPage::~CVideoPage()
{
    ClosePage();
    m_pPreview.reset();
}

BOOL CVideoPage::CreatePreview(const RECT& rect)
{
    m_pPreview = std::make_unique<CMCIWnd>();
    const BOOL made = m_pPreview->Create(kPreviewStyle | MCIWNDF_NOMENU | MCIWNDF_NOPLAYBAR, RECT{}, &m_root, 5003);
    if (!made) {
        MLMessageBoxF(193003, MB_ICONWARNING, "Failed to create the video window. rc = %d", made);
        m_pPreview.reset();
        return FALSE;
    }
    m_pPreview->ModifyStyleEx(0, kClientEdgeStyle);
    m_pPreview->MoveWindow(rect, TRUE);
    // A clip plays through once instead of looping.
    m_pPreview->SetRepeat(FALSE);
    return TRUE;
}

void CVideoPage::OnSelectItem(HTREEITEM item)
{
    if (!IsFileItem(item) || !m_pPreview)
        return;
    // The old clip is stopped and closed before the new path is passed on. The rectangle has to be
    // read before that, since it is what puts the window back afterwards. Nothing starts playing
    // until Play is called.
    m_pPreview->Stop();
    const RECT rect = m_pPreview->GetWindowRectInParent();
    m_pPreview->CloseMedia();
    m_pPreview->Home(GetRootPath() + ItemPath(item));
    // Opening may size the window to the clip.
    m_pPreview->MoveWindow(rect, TRUE);
}

void CVideoPage::OnActivateItem()
{
    if (m_pPreview)
        m_pPreview->Play();
}

LRESULT CVideoPage::OnLibraryMessage(UINT message)
{
    // Without a preview the message still counts as handled.
    if (!m_pPreview)
        return 1;
    switch (message) {
    case kLibraryPlay: m_pPreview->Play(); break;
    case kLibraryStop: m_pPreview->Stop(); break;
    case kLibraryPause: m_pPreview->Pause(); break;
    case kLibraryStepForward: m_pPreview->Step(1); break;
    case kLibraryStepBack: m_pPreview->Step(-1); break;
    default: break;
    }
    return 1;
}

void CVideoPage::ClosePage()
{
    if (m_pPreview) {
        m_pPreview->Stop();
        m_pPreview->Close();
    }
}

// ---------------------------------------------------------------- the directories dialog

std::string* MediaDirectoriesModel::MemberOf(int buttonId)
{
    // The pointer leads into this model, so writing through it changes the member directly; an id
    // that is not a browse button gives null.
    switch (buttonId) {
    case IDC_DIRS_BROWSE_ANIMATION: return &m_strAnimationDir;
    case IDC_DIRS_BROWSE_PICTURE: return &m_strPictureDir;
    case IDC_DIRS_BROWSE_SOUND: return &m_strSoundDir;
    case IDC_DIRS_BROWSE_VIDEO: return &m_strVideoDir;
    default: return nullptr;
    }
}

void MediaDirectoriesModel::BrowseForDirectory(int buttonId)
{
    std::string* member = MemberOf(buttonId);
    if (!member)
        return;
    platform::FolderChooserRequest request;
    request.title = "Choose Directory";
    request.initialPath = *member;
    const std::string chosen = platform::GetChooserService().ChooseFolder(request);
    // An empty result means no folder was chosen, and the old one stays.
    if (!chosen.empty())
        *member = chosen;
}

// ---------------------------------------------------------------- the library dialog

MediaLibraryModel::MediaLibraryModel()
{
    // The position in this list is the tab number: 0 animations, 1 pictures, 2 sounds, 3 videos.
    // IsButtonEnabled, the root settings and ChooseDirectories all rely on this order.
    m_pages.push_back(std::make_unique<CAnimationPage>());
    m_pages.push_back(std::make_unique<CPicturePage>());
    m_pages.push_back(std::make_unique<CSoundPage>());
    m_pages.push_back(std::make_unique<CVideoPage>());
    m_pages[0]->SetRootPath(g_CDBrowserAnimationPath.GetValue());
    m_pages[1]->SetRootPath(g_CDBrowserPicturePath.GetValue());
    m_pages[2]->SetRootPath(g_CDBrowserSoundPath.GetValue());
    m_pages[3]->SetRootPath(g_CDBrowserVideoPath.GetValue());
    m_bAskDirectories = 0;
}

MediaLibraryModel::~MediaLibraryModel()
{
    // Pages are closed while they are still whole objects, so each derived ClosePage runs. Pages
    // that were never created are passed over.
    for (auto& page : m_pages)
        if (page->IsCreated())
            page->ClosePage();
}

// The sound tab (2) can play and stop, the video tab (3) can also pause and step, and the first
// two tabs have none of these. Other controls are always enabled.
bool MediaLibraryModel::IsButtonEnabled(int controlId) const
{
    switch (controlId) {
    case IDC_LIBRARY_PLAY:
    case IDC_LIBRARY_STOP: return m_nActiveTab == 2 || m_nActiveTab == 3;
    case IDC_LIBRARY_PAUSE:
    case IDC_LIBRARY_SEEK_FORWARD:
    case IDC_LIBRARY_SEEK_BACK: return m_nActiveTab == 3;
    default: return true;
    }
}

// Translates the control id into a page message; ids outside the five playback buttons are
// dropped. The enabled state is not checked here, so a page has to ignore messages it has no use
// for.
void MediaLibraryModel::PressButton(int controlId)
{
    UINT message = 0;
    switch (controlId) {
    case IDC_LIBRARY_PLAY: message = kLibraryPlay; break;
    case IDC_LIBRARY_STOP: message = kLibraryStop; break;
    case IDC_LIBRARY_PAUSE: message = kLibraryPause; break;
    case IDC_LIBRARY_SEEK_FORWARD: message = kLibraryStepForward; break;
    case IDC_LIBRARY_SEEK_BACK: message = kLibraryStepBack; break;
    default: return;
    }
    ActivePage().OnLibraryMessage(message);
}

// The dialog edits copies of the roots, so anything but IDOK, or no dialog at all, leaves pages
// and settings as they were.
void MediaLibraryModel::ChooseDirectories(const std::function<int(MediaDirectoriesModel&)>& dialog)
{
    MediaDirectoriesModel folders;
    folders.m_strAnimationDir = m_pages[0]->GetRootPath();
    folders.m_strPictureDir = m_pages[1]->GetRootPath();
    folders.m_strSoundDir = m_pages[2]->GetRootPath();
    folders.m_strVideoDir = m_pages[3]->GetRootPath();
    if (!dialog || dialog(folders) != IDOK)
        return;
    const std::string* chosen[] = {&folders.m_strAnimationDir, &folders.m_strPictureDir, &folders.m_strSoundDir,
                                   &folders.m_strVideoDir};
    // The chosen list must follow the tab order. RefillTree does nothing for a page not yet
    // created; that page reads the new root when it is.
    for (size_t i = 0; i < 4; ++i) {
        m_pages[i]->SetRootPath(*chosen[i]);
        m_pages[i]->RefillTree();
    }
    // The roots are read back from the pages rather than from the dialog, so the stored paths have
    // the closing slash: "D:/clips" is saved as "D:/clips/".
    g_CDBrowserAnimationPath = m_pages[0]->GetRootPath();
    g_CDBrowserPicturePath = m_pages[1]->GetRootPath();
    g_CDBrowserSoundPath = m_pages[2]->GetRootPath();
    g_CDBrowserVideoPath = m_pages[3]->GetRootPath();
}

void MediaLibraryModel::OnOK()
{
    // Clearing first keeps a path from an earlier OK from being returned when this one finds no
    // file.
    m_strSelectedPath.clear();
    CBrowsePageBase& page = ActivePage();
    if (!page.IsCreated())
        return;
    // Only a chosen file is handed back: a folder or nothing gives no path.
    const HTREEITEM item = page.Tree().GetSelectedItem();
    if (item && page.Tree().GetItemData(item) == 0)
        m_strSelectedPath = page.GetSelectedPath();
}
