/*
 * Runs the media windows of a course page, one class for video and one for sound, and keeps their
 * rectangle, options and file name in a data chunk. UpdateDataChunk(1) copies members into the
 * chunk and any other direction copies the chunk back; reading does not open the media, so a load
 * call has to follow it. kEditionFlag splits the behaviour: when it is set, a press takes the
 * focus and the menu can change options, otherwise a press starts or stops the clip. Deletion is
 * only requested here, by a command posted to the parent window.
 */
#include "objects/media/VideoWindow.h"

#include "course/CourseView.h"
#include "course/Edition.h"
#include "course/Page.h"
#include "course/PageView.h"
#include "platform/DiskPath.h"
#include "platform/PopupMenu.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/WindowFunctions.h"

namespace {

// Frame styles the page's frame reset takes away from a media window in the player.
constexpr DWORD kCaptionStyle = 0x00C00000;
constexpr DWORD kThickFrameStyle = 0x00040000;
// The view's delete command and the frame-reset data word.
constexpr UINT kDeleteCommand = 32800;

std::vector<platform::PopupMenuItem> PlayerMenu()
{
    return {{ID_VIDEO_PLAY, "&Play"}, {ID_VIDEO_PAUSE, "Pause"}, {ID_VIDEO_STOP, "Stop"}};
}

std::vector<platform::PopupMenuItem> AuthorMenu(BOOL repeat, BOOL autoPlay, BOOL playbar)
{
    return {{ID_VIDEO_SELECT, "Select"},
            {ID_VIDEO_REPEAT, "&Repeat", repeat == 1},
            {ID_VIDEO_AUTOPLAY, "&AutoPlay", autoPlay == 1},
            {ID_VIDEO_PLAYBAR, "View Playbar", playbar == 1},
            {ID_VIDEO_DELETE, "Delete Video"},
            {ID_VIDEO_PLAY, "&Play"},
            {ID_VIDEO_PAUSE, "Pause"},
            {ID_VIDEO_STOP, "Stop"}};
}

// Reads an integer from the first of two variables the chunk holds.
void ReadEither(const CDataChunk& chunk, int first, int second, BOOL& value)
{
    // Works on a copy, so a chunk with neither variable leaves the caller's value as it was. The
    // second id is read only when the first is missing.
    int v = value;
    if (chunk.GetInt(first, v) || chunk.GetInt(second, v))
        value = v;
}

// WM_COPYDATA with the data word 0; wParam is only the sender, and the program's own move
// broadcast, with the word 1, has none.
bool IsFrameResetRequest(LPARAM lParam)
{
    // A null lParam counts as no request, so the data word is read only through a real pointer.
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    return data && data->dwData == 0;
}

// A missing variable leaves the member alone, which is how a default such as the width of 320
// survives a chunk that has no width.
void ReadInt(const CDataChunk& chunk, int id, int& value)
{
    int v = value;
    if (chunk.GetInt(id, v))
        value = v;
}

} // namespace

// ---------------------------------------------------------------- CVideoWindow

CVideoWindow::CVideoWindow()
{
    m_chunk.SetName("VIDEO");
    m_chunk.SetChunkId(kVideoChunkId);
    // Fills the new chunk with the member defaults. The file name is still empty at this point, so
    // no file variable is written.
    UpdateDataChunk(1);
}

// The window goes while this object is still whole: once the base destructors run, virtual calls
// no longer reach the overrides of this class.
CVideoWindow::~CVideoWindow() { DestroyWindow(); }

BOOL CVideoWindow::Create(DWORD style, const RECT& rect, platform::Window* parent, UINT id)
{
    // The no-playbar style is not added here but in OnCreate, which covers the windows that do not
    // come through this method as well.
    return CMCIWnd::Create(style | WS_CHILD | MCIWNDF_NOOPEN | MCIWNDF_NOMENU | MCIWNDF_SHOWPOS | MCIWNDF_SHOWMODE,
                           rect, parent, id);
}

// Also reached by the action executor, which makes its window as a plain window.
int CVideoWindow::OnCreate()
{
    // Kept for the position clamp in OnWindowPosChanging and for the delete command, both of which
    // do nothing without a parent.
    m_pParentWnd = GetParent();
    m_bMasterObject = g_bLoadingMasterPage ? TRUE : FALSE;
    CPageObject::SetMasterObject(m_bMasterObject);
    // Must come before the base OnCreate, so that the style is already in m_dwMciStyles when the
    // base builds the window. An action's player has no play bar, whatever its option says.
    if (!m_bShowPlaybar || m_bActionPlayer)
        m_dwMciStyles |= MCIWNDF_NOPLAYBAR;
    return CMCIWnd::OnCreate();
}

BOOL CVideoWindow::CreateObjectWindow(UINT style, const RECT& rect, platform::Window* parent, UINT id)
{
    return Create(style, rect, parent, id);
}

// The flag is held twice, here and in CPageObject, and both must change together. The copy here is
// normalised to TRUE or FALSE.
void CVideoWindow::SetMasterObject(BOOL master)
{
    m_bMasterObject = master ? TRUE : FALSE;
    CPageObject::SetMasterObject(master);
}

// The name is stored before the load, so it stays set even when the open fails and a later
// ReloadContent tries it again.
LONG CVideoWindow::SetFile(const std::string& name)
{
    m_strFile = name;
    return LoadMedia();
}

// Looks for the media in up to three places. Course media goes through the view's cache, and
// external media is resolved against the document path; if the result is not on disk, the bare
// file name is tried in the course's folder. When nothing is found the last path is still opened,
// so that the caller gets the open error.
LONG CVideoWindow::LoadMedia()
{
    // A page loaded only to be written out neither opens nor plays its media.
    if (m_pView && !m_pView->OpensPageMedia())
        return 0;
    std::string file = m_strFile;
    // If the cache cannot supply the file, the stored name itself is kept as the path.
    if (!m_bExternal) {
        std::string cached;
        if (m_pView && m_pView->CacheMediaFile(m_strFile, &cached))
            file = cached;
    } else {
        file = GetCourseMediaPath(m_pView ? m_pView->GetDocumentPath() : std::string(), m_strFile);
    }
    if (!platform::DiskPathExists(file) && m_pView && !m_pView->GetDocumentPath().empty()) {
        // Last chance: the file's name beside the course file.
        std::string folder = m_pView->GetDocumentPath();
        // With the course at C:\Kurs\demo.dat and the media named D:\clips\intro.avi, the path
        // tried is C:\Kurs\intro.avi.
        GetDirectoryOnly(folder);
        std::string name = m_strFile;
        StripDirectory(name);
        const std::string beside = folder + "\\" + name;
        if (!name.empty() && platform::DiskPathExists(beside))
            file = beside;
    }
    // Zero means opened; it decides on auto-play below and is what SetFile returns.
    const LONG result = Home(file);
    // Puts the window back on its stored rectangle, after a failed open too. An action's window is
    // left out because OnMediaReady sizes it, and WMA and MP3 files are not moved.
    if (!m_bActionPlayer && !ExtensionEndsWith(file, {"WMA", "MP3"}))
        MoveWindow(m_nX, m_nY, m_nWidth, m_nHeight, TRUE);
    // Auto-play needs a successful open, and the flag must be exactly 1.
    if (result == 0 && m_bAutoPlay == 1)
        Play();
    return result;
}

void CVideoWindow::OnMediaReady()
{
    // The executor sizes and centres its window as soon as it has set the file, before the
    // clip is known; it takes the clip's own size here, as it would have had the open waited.
    if (!m_bActionPlayer)
        return;
    // Media that reports no usable size, in either direction, gets 320 by 240.
    SIZE size = GetSourceSize();
    if (size.cx <= 0 || size.cy <= 0)
        size = SIZE{320, 240};
    // The size is set first and the position second. SWP_NOMOVE also makes OnWindowPosChanging
    // skip its clamp for this step.
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (platform::Window* parent = GetParent()) {
        const RECT area = parent->GetClientRect();
        // Centres within the parent: a 320 by 240 clip in a client area of 1024 by 768 goes to x =
        // (1024 - 320) / 2 = 352 and y = (768 - 240) / 2 = 264.
        const int x = area.left + ((area.right - area.left) - size.cx) / 2;
        const int y = area.top + ((area.bottom - area.top) - size.cy) / 2;
        SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Direction 1 saves the members to the chunk; any other value loads them from it and applies them
// to the window.
void CVideoWindow::UpdateDataChunk(int direction)
{
    if (direction == 1) {
        // The live window is the authority on the rectangle, as the user may have moved it.
        // Without a window the members keep their last values and those are saved.
        if (IsWindow() && GetParent()) {
            // Parent coordinates are needed, because the same four numbers go back into MoveWindow
            // for a child window.
            const RECT rect = GetWindowRectInParent();
            m_nX = rect.left;
            m_nY = rect.top;
            m_nWidth = rect.right - rect.left;
            m_nHeight = rect.bottom - rect.top;
        }
        m_chunk.SetInt(VIDEO_KEY_X, m_nX);
        m_chunk.SetInt(VIDEO_KEY_Y, m_nY);
        m_chunk.SetInt(VIDEO_KEY_WIDTH, m_nWidth);
        m_chunk.SetInt(VIDEO_KEY_HEIGHT, m_nHeight);
        m_chunk.SetInt(VIDEO_KEY_REPEAT, m_bRepeat);
        m_chunk.SetInt(VIDEO_KEY_AUTOPLAY, m_bAutoPlay);
        m_chunk.SetInt(VIDEO_KEY_SHOW_PLAYBAR, m_bShowPlaybar);
        m_chunk.SetInt(VIDEO_KEY_EXTERNAL, m_bExternal);
        // An empty name is not written, so the chunk keeps whatever file variable it already had.
        if (!m_strFile.empty())
            m_chunk.SetString(VIDEO_KEY_FILE, m_strFile);
        return;
    }
    ReadInt(m_chunk, VIDEO_KEY_X, m_nX);
    ReadInt(m_chunk, VIDEO_KEY_Y, m_nY);
    ReadInt(m_chunk, VIDEO_KEY_WIDTH, m_nWidth);
    ReadInt(m_chunk, VIDEO_KEY_HEIGHT, m_nHeight);
    // A chunk an audio object wrote carries its own ids for these three: a video takes them
    // when its own are missing.
    BOOL repeat = m_bRepeat;
    // The video's own id wins when both are present. A chunk with 11510 set to 1 and no 11010
    // gives a repeat of 1.
    ReadEither(m_chunk, VIDEO_KEY_REPEAT, AUDIO_KEY_REPEAT, repeat);
    ReadEither(m_chunk, VIDEO_KEY_AUTOPLAY, AUDIO_KEY_AUTOPLAY, m_bAutoPlay);
    ReadEither(m_chunk, VIDEO_KEY_SHOW_PLAYBAR, AUDIO_KEY_SHOW_PLAYBAR, m_bShowPlaybar);
    ReadInt(m_chunk, VIDEO_KEY_EXTERNAL, m_bExternal);
    m_bRepeat = repeat;
    SetRepeat(repeat);
    // The option itself stays as the chunk has it; only the display is suppressed for an action's
    // player.
    ShowPlaybar(m_bShowPlaybar && !m_bActionPlayer);
    // Unlike the numbers, the name is replaced without testing that the variable exists. The media
    // is not opened here; LoadMedia does that.
    m_strFile = m_chunk.GetString(VIDEO_KEY_FILE);
    if (IsWindow()) {
        BringWindowToTop();
        MoveWindow(m_nX, m_nY, m_nWidth, m_nHeight, TRUE);
    }
}

void CVideoWindow::OnLButtonDown(UINT flags, POINT point)
{
    // A press on the play bar is used up here and the parent does not hear of it.
    if (HandlePlaybarPress(point))
        return;
    if (kEditionFlag) {
        SetFocus();
        // With Shift held the present selection stays, so several objects can be selected. The
        // clearing has to come before the press is forwarded below.
        if (!(flags & MK_SHIFT))
            if (auto* view = dynamic_cast<CPageView*>(m_pView))
                view->ClearSelection();
    } else if (GetMode() == platform::MCI_MODE_PLAY) {
        PlayBeepSound();
        Stop();
    } else {
        // Any mode other than playing, a paused clip included, restarts from the beginning.
        Rewind();
        Play();
    }
    ForwardToParent(WM_LBUTTONDOWN, flags, point);
}

void CVideoWindow::OnRButtonDown(UINT flags, POINT point)
{
    // The menu needs screen coordinates while the parent is sent the client point, so a copy is
    // converted.
    POINT screen = point;
    ClientToScreen(&screen);
    const std::vector<platform::PopupMenuItem> items =
        kEditionFlag ? AuthorMenu(m_bRepeat, m_bAutoPlay, m_bShowPlaybar) : PlayerMenu();
    const UINT command = platform::GetPopupMenuService().TrackPopupMenu(items, screen);
    RunMenuCommand(command);
    ForwardToParent(WM_RBUTTONDOWN, flags, point);
}

// Play, pause and stop work in both modes; the commands after the edition test change the object
// and are for authoring only. A dismissed menu matches no case and does nothing.
void CVideoWindow::RunMenuCommand(UINT command)
{
    switch (command) {
    case ID_VIDEO_PLAY: Play(); break;
    case ID_VIDEO_PAUSE: Pause(); break;
    case ID_VIDEO_STOP: Stop(); break;
    default: break;
    }
    if (!kEditionFlag)
        return;
    switch (command) {
    case ID_VIDEO_REPEAT:
        m_bRepeat = !m_bRepeat;
        SetRepeat(m_bRepeat);
        break;
    // Only the flag changes; it takes effect at the next LoadMedia.
    case ID_VIDEO_AUTOPLAY: m_bAutoPlay = !m_bAutoPlay; break;
    case ID_VIDEO_PLAYBAR:
        m_bShowPlaybar = !m_bShowPlaybar;
        ShowPlaybar(m_bShowPlaybar);
        break;
    case ID_VIDEO_DELETE:
        // Any answer except Cancel confirms the deletion.
        if (MLMessageBox(38002, "Confirm Deletion", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDCANCEL) {
            m_bDeleted = 1;
            // Posted, not sent: OnRButtonDown still has to forward its press, so this window must
            // outlive the present handler.
            if (m_pParentWnd)
                m_pParentWnd->PostMessage(WM_COMMAND, kDeleteCommand, reinterpret_cast<LPARAM>(GetSafeHwnd()));
        }
        break;
    default: break;
    }
}

// Keeps the window inside the parent's client area by shifting it, without changing its size. In a
// client 640 wide, a window 320 wide asked to go to x = 400 would end at 720, so it is put at 320.
void CVideoWindow::OnWindowPosChanging(RECT& next, UINT flags)
{
    CMCIWnd::OnWindowPosChanging(next, flags);
    if (!m_pParentWnd || !m_pParentWnd->IsWindow() || (flags & SWP_NOMOVE))
        return;
    const RECT client = m_pParentWnd->GetClientRect();
    const LONG width = next.right - next.left;
    const LONG height = next.bottom - next.top;
    LONG x = next.left;
    LONG y = next.top;
    if (x < client.left)
        x = client.left;
    if (y < client.top)
        y = client.top;
    // The right and bottom tests run last and so win for a window larger than the parent: 800 wide
    // in 640 ends at x = -160.
    if (x + width > client.right)
        x = client.right - width;
    if (y + height > client.bottom)
        y = client.bottom - height;
    next = RECT{x, y, x + width, y + height};
}

void CVideoWindow::ResetFrame()
{
    Stop();
    Rewind();
    // Hidden while the styles change and shown again afterwards, so the window reappears with its
    // new frame.
    ShowWindow(SW_HIDE);
    if (kEditionFlag) {
        // ModifyStyle takes the styles to remove first and those to add second: authoring adds the
        // frame, the player removes it.
        ModifyStyle(0, kCaptionStyle | kThickFrameStyle);
        ChangeStyles(kCaptionStyle | kThickFrameStyle, kCaptionStyle | kThickFrameStyle);
        m_bFrameRemoved = 0;
    } else {
        ModifyStyle(kCaptionStyle | kThickFrameStyle, 0);
        m_bFrameRemoved = 1;
    }
    Invalidate();
    ShowWindow(SW_SHOW);
}

LRESULT CVideoWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        // WM_COPYDATA ends here whatever its data word; one that is not a frame reset is dropped
        // without reaching the base class.
        if (IsFrameResetRequest(lParam))
            ResetFrame();
        return 0;
    }
    return CMCIWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CAudioWindow

CAudioWindow::CAudioWindow()
{
    // Sound shares the video's chunk name and id; only the variables for repeat, auto-play and
    // play bar differ, which is why a video can read this chunk.
    m_chunk.SetName("VIDEO");
    m_chunk.SetChunkId(kVideoChunkId);
    UpdateDataChunk(1);
}

CAudioWindow::~CAudioWindow() { DestroyWindow(); }

BOOL CAudioWindow::Create(DWORD style, const RECT& rect, platform::Window* parent, UINT id)
{
    // This class has no OnCreate of its own, so the parent is noted and the play bar style chosen
    // before the window is made.
    m_pParentWnd = parent;
    DWORD styles = style | WS_CHILD | MCIWNDF_NOMENU | MCIWNDF_SHOWMODE | MCIWNDF_RECORD | MCIWNDF_NOOPEN;
    if (!m_bShowPlaybar)
        styles |= MCIWNDF_NOPLAYBAR;
    return CMCIWnd::Create(styles, rect, parent, id);
}

LONG CAudioWindow::SetFile(const std::string& name)
{
    m_strFile = name;
    return Reload();
}

LONG CAudioWindow::Reload()
{
    // The name is opened as it stands, without the video's cache and folder search.
    const LONG result = Home(m_strFile);
    MoveWindow(m_nX, m_nY, m_nWidth, m_nHeight, TRUE);
    if (m_bAutoPlay == 1)
        Play();
    return result;
}

void CAudioWindow::UpdateDataChunk(int direction)
{
    if (direction == 1) {
        if (IsWindow() && GetParent()) {
            const RECT rect = GetWindowRectInParent();
            m_nX = rect.left;
            m_nY = rect.top;
            m_nWidth = rect.right - rect.left;
            m_nHeight = rect.bottom - rect.top;
        }
        m_chunk.SetInt(VIDEO_KEY_X, m_nX);
        m_chunk.SetInt(VIDEO_KEY_Y, m_nY);
        m_chunk.SetInt(VIDEO_KEY_WIDTH, m_nWidth);
        m_chunk.SetInt(VIDEO_KEY_HEIGHT, m_nHeight);
        m_chunk.SetInt(AUDIO_KEY_REPEAT, m_bRepeat);
        m_chunk.SetInt(AUDIO_KEY_AUTOPLAY, m_bAutoPlay);
        m_chunk.SetInt(AUDIO_KEY_SHOW_PLAYBAR, m_bShowPlaybar);
        // As with the video, an empty name leaves the chunk's file variable untouched.
        if (!m_strFile.empty())
            m_chunk.SetString(VIDEO_KEY_FILE, m_strFile);
        return;
    }
    ReadInt(m_chunk, VIDEO_KEY_X, m_nX);
    ReadInt(m_chunk, VIDEO_KEY_Y, m_nY);
    ReadInt(m_chunk, VIDEO_KEY_WIDTH, m_nWidth);
    ReadInt(m_chunk, VIDEO_KEY_HEIGHT, m_nHeight);
    BOOL repeat = m_bRepeat;
    // Only the audio ids are read; there is no fall back to the video's ids, so a chunk with 11010
    // alone leaves repeat unchanged.
    ReadInt(m_chunk, AUDIO_KEY_REPEAT, repeat);
    ReadInt(m_chunk, AUDIO_KEY_AUTOPLAY, m_bAutoPlay);
    ReadInt(m_chunk, AUDIO_KEY_SHOW_PLAYBAR, m_bShowPlaybar);
    m_bRepeat = repeat;
    SetRepeat(repeat);
    ShowPlaybar(m_bShowPlaybar);
    m_strFile = m_chunk.GetString(VIDEO_KEY_FILE);
    if (IsWindow()) {
        BringWindowToTop();
        MoveWindow(m_nX, m_nY, m_nWidth, m_nHeight, TRUE);
    }
}

void CAudioWindow::OnLButtonDown(UINT flags, POINT point)
{
    if (HandlePlaybarPress(point))
        return;
    if (kEditionFlag) {
        SetFocus();
    } else if (GetMode() == platform::MCI_MODE_PLAY) {
        Stop();
    } else {
        // Starts from the beginning unless the sound is playing, in which case the press only
        // stops it.
        Rewind();
        Play();
    }
    ForwardToParent(WM_LBUTTONDOWN, flags, point);
}

void CAudioWindow::OnRButtonDown(UINT flags, POINT point)
{
    POINT screen = point;
    ClientToScreen(&screen);
    const std::vector<platform::PopupMenuItem> items =
        kEditionFlag ? AuthorMenu(m_bRepeat, m_bAutoPlay, m_bShowPlaybar) : PlayerMenu();
    RunMenuCommand(platform::GetPopupMenuService().TrackPopupMenu(items, screen));
    ForwardToParent(WM_RBUTTONDOWN, flags, point);
}

void CAudioWindow::RunMenuCommand(UINT command)
{
    switch (command) {
    case ID_VIDEO_PLAY: Play(); break;
    case ID_VIDEO_PAUSE: Pause(); break;
    case ID_VIDEO_STOP: Stop(); break;
    default: break;
    }
    if (!kEditionFlag)
        return;
    switch (command) {
    case ID_VIDEO_SELECT:
        // The name changes only when the dialog opened a file. GetFileName is the media window's
        // own here, as this class is no CPageObject.
        if (OpenWithDialog())
            m_strFile = GetFileName();
        break;
    case ID_VIDEO_REPEAT:
        m_bRepeat = !m_bRepeat;
        SetRepeat(m_bRepeat);
        break;
    case ID_VIDEO_AUTOPLAY: m_bAutoPlay = !m_bAutoPlay; break;
    case ID_VIDEO_PLAYBAR:
        m_bShowPlaybar = !m_bShowPlaybar;
        ShowPlaybar(m_bShowPlaybar);
        break;
    case ID_VIDEO_DELETE:
        if (MLMessageBox(60003, "Confirm Deletion", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDCANCEL) {
            m_bDeleted = 1;
            if (m_pParentWnd)
                m_pParentWnd->PostMessage(WM_COMMAND, kDeleteCommand, reinterpret_cast<LPARAM>(GetSafeHwnd()));
        }
        break;
    default: break;
    }
}

void CAudioWindow::OnTimer(UINT_PTR id)
{
    // No stop notification: only the play bar's refresh.
    if (id != 1)
        CMCIWnd::OnTimer(id);
}

LRESULT CAudioWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        if (IsFrameResetRequest(lParam)) {
            Stop();
            Rewind();
            // Only the caption is switched; the thick frame the video also changes is left alone.
            // The hide and show that follow make the window reappear with the new style.
            if (kEditionFlag)
                ModifyStyle(0, kCaptionStyle);
            else
                ModifyStyle(kCaptionStyle, 0);
            ShowWindow(SW_HIDE);
            ShowWindow(SW_SHOW);
        }
        return 0;
    }
    return CMCIWnd::WindowProc(message, wParam, lParam);
}
