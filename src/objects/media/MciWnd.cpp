/*
 * Plays one media file at a time in a window, with the file opened on a worker and the rest done
 * on the window's side. Home starts the open, the player's notice comes back through WindowProc,
 * and OnMediaOpened sizes, rewinds and, if asked, plays. Requests made in between are held in
 * m_bPlayWhenOpen and m_bPlacedWhileOpening until then. m_hwndMCI is the switch for the media
 * calls: OnCreate sets it, DetachMciWindow clears it, and the methods that test it then do
 * nothing. One timer looks for the end of playback, another repaints the play bar, whose drawing
 * and hit test repeat the same measures and must change together.
 */
#include "objects/media/MciWnd.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/Canvas.h"
#include "platform/Choosers.h"
#include "platform/DiskPath.h"
#include "storage/MessageBox.h"

namespace {

// The media layer's notices reach the window under this message.
constexpr UINT kMediaNoticeMessage = WM_APP + 0x3A00;
constexpr UINT_PTR kStopTimer = 1;
// Keeps the drawn play bar's position up to date while media plays.
constexpr UINT_PTR kPlaybarTimer = 2;
// Shared by both timers, so the thumb of the play bar moves about four times a second.
constexpr UINT kStopTimerMs = 250;

constexpr COLORREF kBarFace = RGB(212, 208, 200);
constexpr COLORREF kBarShadow = RGB(128, 128, 128);
constexpr COLORREF kBarLight = RGB(255, 255, 255);

// Gives at most the last three characters: "clip.mpeg" yields "PEG" and "a.wav" yields "WAV",
// while a shorter extension stays whole.
std::string UpperExtensionEnd(const std::string& name)
{
    const size_t slash = name.find_last_of("\\/");
    const size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a folder: "v1.2\clip" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = name.substr(dot + 1);
    if (extension.size() > 3)
        extension = extension.substr(extension.size() - 3);
    // The cast matters: toupper is undefined for the negative values a plain char can hold for
    // accented letters.
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

} // namespace

BOOL ExtensionEndsWith(const std::string& name, std::initializer_list<const char*> endings)
{
    const std::string end = UpperExtensionEnd(name);
    if (end.empty())
        return FALSE;
    // The comparison is exact, so the endings must be given in upper case and with three
    // characters at most; "MPEG" could not match, as "x.mpeg" arrives here as "PEG".
    for (const char* e : endings)
        if (end == e)
            return TRUE;
    return FALSE;
}

CMCIWnd::CMCIWnd() = default;

CMCIWnd::~CMCIWnd()
{
    // The player is closed and the handle cleared before the window goes, so a handler that runs
    // during DestroyWindow finds no media to work on.
    m_player.Close();
    m_hwndMCI = nullptr;
    DestroyWindow();
}

// A derived class that returns FALSE here leaves m_hwndMCI null: the window still exists, but the
// media calls refuse and Create reports FALSE.
BOOL CMCIWnd::CreateMciWindow() { return TRUE; }

BOOL CMCIWnd::Create(DWORD style, const RECT& rect, platform::Window* parent, UINT id)
{
    m_pParent = parent;
    // The style is split: the low word stays here, the rest goes to the window. A style of
    // 0x40000002 adds 0x1F02 to m_dwMciStyles, with the notify bits, and creates the window with
    // 0x40000000.
    m_dwMciStyles |= (style & kMciWindowStyleMask) | MCIWNDF_NOTIFYALL;
    if (!platform::Window::Create(parent, rect, style & ~kMciWindowStyleMask, id))
        return FALSE;
    // Relies on OnCreate having run inside the base Create. FALSE at this point means that the
    // window was made without its media part.
    return m_hwndMCI != nullptr;
}

int CMCIWnd::OnCreate()
{
    if (!m_pParent)
        m_pParent = GetParent();
    if (CreateMciWindow()) {
        m_hwndMCI = GetSafeHwnd();
        m_player.SetNoticeWindow(GetSafeHwnd(), kMediaNoticeMessage);
    }
    // The stop check runs whether or not the media part could be made.
    SetTimer(kStopTimer, kStopTimerMs);
    return 0;
}

LONG CMCIWnd::Home(const std::string& file)
{
    if (!m_hwndMCI)
        return -1;
    // Course and external names are Windows paths: the path layer finds them on disk.
    const std::string path = platform::ResolveDiskPath(file);
    // Both requests belong to the open that is about to begin; leftovers of an earlier one would
    // start or place the new media unasked.
    m_bPlayWhenOpen = 0;
    m_bPlacedWhileOpening = 0;
    // The media is made ready on a worker: the page shows at once, the media follows.
    LONG result = static_cast<LONG>(m_player.BeginOpen(path));
    // The name is kept as it was given, not as the resolved path, and before the error test,
    // because the failure message and the extension checks in OnMediaOpened read it.
    m_strFileName = file;
    if (ExtensionEndsWith(file, {"MPG", "MOV", "MP3"}))
        m_bCloseMediaFirst = 1;
    if (result != 0) {
        MLMessageBoxF(kMciOpenFailedMessage, MB_ICONERROR, "MCIWndOpen(%s) Failed",
                      QuoteDiskName(m_strFileName).c_str());
        return result;
    }
    Invalidate();
    return 0;
}

BOOL CMCIWnd::IsMediaReady() { return m_hwndMCI && m_player.IsOpen() ? TRUE : FALSE; }

void CMCIWnd::OnMediaOpened()
{
    // Ignores a notice that comes when no open is pending, so the steps below run once per open.
    if (!m_player.IsOpening())
        return;
    const LONG result = static_cast<LONG>(m_player.FinishOpen());
    if (m_player.IsOpening())
        return; // not finished after all
    // Taken and cleared before the result is looked at, so a failed open leaves no request behind
    // for the next file.
    const BOOL play = std::exchange(m_bPlayWhenOpen, 0);
    const BOOL placed = std::exchange(m_bPlacedWhileOpening, 0);
    if (result != 0) {
        MLMessageBoxF(kMciOpenFailedMessage, MB_ICONERROR, "MCIWndOpen(%s) Failed",
                      QuoteDiskName(m_strFileName).c_str());
        // Nothing plays: whoever waits for the playback hears so now.
        CheckStopped();
        Invalidate();
        return;
    }
    // SetRepeat may have been called before there was media; m_bRepeat kept the wish and is
    // applied to the player now.
    m_player.SetRepeat(m_bRepeat != 0);
    Realize();
    // GetLengthInFrames fills m_nLengthFrames, which Seek, Step and IsAtEnd rely on. For the types
    // listed here the field keeps its earlier value.
    if (!ExtensionEndsWith(m_strFileName, {"WAV", "ASF", "WMV", "WMA", "MP3"}))
        GetLengthInFrames();
    // A place the owner gave the window while the media opened stands, as it would have stood
    // had it been given after an open that waited.
    if (!placed)
        SizeToMedia();
    // A failed rewind is reported but ends nothing: the hook and a requested playback still
    // follow.
    if (Rewind() != 0)
        MLMessageBox(kMciHomeFailedMessage, "CMCIWnd::Home() failed.", MB_ICONEXCLAMATION);
    // Comes before Play, so a derived class can prepare itself while the media still stands at its
    // start.
    OnMediaReady();
    if (play)
        Play();
    Invalidate();
}

void CMCIWnd::OnWindowPosChanging(RECT& next, UINT flags)
{
    // Counts only while the open is pending. The resize that OnMediaOpened makes itself comes
    // after that and is not mistaken for the owner's.
    if (m_player.IsOpening())
        m_bPlacedWhileOpening = 1;
}

// The window takes the media's size (and the play bar's), as a media window does on open.
void CMCIWnd::SizeToMedia()
{
    if (m_dwMciStyles & MCIWNDF_NOAUTOSIZEWINDOW)
        return;
    const RECT rect = GetWindowRectInParent();
    // The present width with height 0 is the fallback for media without a picture: a sound in a
    // window 300 wide becomes 300 by 26 with the play bar.
    SIZE size{rect.right - rect.left, 0};
    SIZE natural{};
    if (m_player.GetNaturalSize(&natural)) {
        // At zoom 150 a 320 by 240 picture gives 480 by 360, and the bar makes the height 386. The
        // bar itself is not zoomed.
        size.cx = natural.cx * m_nZoom / 100;
        size.cy = natural.cy * m_nZoom / 100;
    }
    if (IsPlaybarShown())
        size.cy += kPlaybarHeight;
    // With neither picture nor bar the height is still 0, and the window keeps its size rather
    // than vanishing.
    if (size.cy > 0)
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CMCIWnd::GetTimeFormat()
{
    if (!m_hwndMCI)
        return -1;
    return m_player.GetTimeFormat();
}

LONG CMCIWnd::SetTimeFormat(BOOL frames)
{
    if (!m_hwndMCI)
        return -1;
    return static_cast<LONG>(
        m_player.SetTimeFormat(frames ? platform::MCI_FORMAT_FRAMES : platform::MCI_FORMAT_MILLISECONDS));
}

LONG CMCIWnd::GetLengthInFrames()
{
    if (!m_hwndMCI)
        return -1;
    // The length is wanted in frames whatever the caller's unit, so the format is switched and put
    // back afterwards. A nonzero format is restored as frames, zero as milliseconds.
    const int previous = GetTimeFormat();
    SetTimeFormat(TRUE);
    m_nLengthFrames = m_player.GetLength();
    SetTimeFormat(previous != 0 ? TRUE : FALSE);
    return m_nLengthFrames;
}

RECT CMCIWnd::GetSourceRect()
{
    SIZE size{};
    // Without a picture size the callers get 320 by 240, so they never have to lay out an empty
    // rectangle for this reason.
    if (!m_hwndMCI || !m_player.GetNaturalSize(&size))
        return RECT{0, 0, 320, 240};
    return RECT{0, 0, size.cx, size.cy};
}

SIZE CMCIWnd::GetSourceSize()
{
    const RECT rect = GetSourceRect();
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

LONG CMCIWnd::GetPosition()
{
    if (!m_hwndMCI)
        return -1;
    return m_player.GetPosition();
}

BOOL CMCIWnd::IsAtStart() { return GetPosition() == 0; }

// Frames count from 0, so 100 frames end at position 99. The test holds while the player reports
// positions in frames, as m_nLengthFrames is a frame count.
BOOL CMCIWnd::IsAtEnd() { return GetPosition() == m_nLengthFrames - 1; }

LONG CMCIWnd::GetMode()
{
    if (!m_hwndMCI)
        return -1;
    return m_player.GetMode();
}

BOOL CMCIWnd::IsPlaying() { return m_hwndMCI && GetMode() == platform::MCI_MODE_PLAY; }

LONG CMCIWnd::Play()
{
    if (!m_hwndMCI)
        return -1;
    // Arms the notification again; without this CheckStopped would stay silent for a second
    // playback.
    m_bStopNotified = 0;
    // Every playback is watched for its end, and tells the notify window once.
    SetTimer(kStopTimer, kStopTimerMs);
    if (m_player.IsOpening()) {
        // Played as soon as the media is ready.
        m_bPlayWhenOpen = 1;
        return 0;
    }
    // Reached only when no open is pending. The bar's timer starts just for a playback that began,
    // and OnTimer ends it once playing is over.
    const LONG result = static_cast<LONG>(m_player.Play());
    if (result == 0 && IsPlaybarShown())
        SetTimer(kPlaybarTimer, kStopTimerMs);
    Invalidate();
    return result;
}

LONG CMCIWnd::PlayReverse()
{
    if (!m_hwndMCI)
        return -1;
    return static_cast<LONG>(platform::MCIERR_UNSUPPORTED_FUNCTION);
}

LONG CMCIWnd::Record()
{
    if (!m_hwndMCI)
        return -1;
    return static_cast<LONG>(platform::MCIERR_UNSUPPORTED_FUNCTION);
}

LONG CMCIWnd::Stop()
{
    if (!m_hwndMCI)
        return -1;
    // Withdraws a Play asked for during the open, which would otherwise start the media after it
    // had been stopped.
    m_bPlayWhenOpen = 0;
    const LONG result = m_player.IsOpen() ? static_cast<LONG>(m_player.Stop()) : 0;
    // The media goes back to its start, unlike with Pause. The result returned is that of the
    // stop, not of this rewind.
    Rewind();
    Invalidate();
    return result;
}

LONG CMCIWnd::Pause()
{
    if (!m_hwndMCI)
        return -1;
    m_bPlayWhenOpen = 0;
    return m_player.IsOpen() ? static_cast<LONG>(m_player.Pause()) : 0;
}

LONG CMCIWnd::Resume()
{
    if (!m_hwndMCI)
        return -1;
    return m_player.IsOpen() ? static_cast<LONG>(m_player.Resume()) : 0;
}

LONG CMCIWnd::Rewind()
{
    if (!m_hwndMCI)
        return -1;
    return m_player.IsOpen() ? static_cast<LONG>(m_player.SeekToStart()) : 0;
}

LONG CMCIWnd::SeekToEnd()
{
    if (!m_hwndMCI)
        return -1;
    return m_player.IsOpen() ? static_cast<LONG>(m_player.SeekToEnd()) : 0;
}

LONG CMCIWnd::Seek(LONG position)
{
    // Valid positions run from 0 to m_nLengthFrames - 1, so while the length is 0 every position
    // is refused.
    if (!m_hwndMCI || position >= m_nLengthFrames || position < 0)
        return -1;
    return static_cast<LONG>(m_player.Seek(position));
}

LONG CMCIWnd::Step(LONG count)
{
    if (!m_hwndMCI)
        return -1;
    const LONG position = GetPosition();
    if (count < 0) {
        // A step that would pass the start lands on it: from 10, a step of -15 seeks to 0.
        if (position + count < 0)
            return static_cast<LONG>(m_player.Seek(0));
        return static_cast<LONG>(m_player.Step(count));
    }
    // A step beyond the length lands on the last frame: with 100 frames, 95 plus 10 seeks to 99.
    // The lower bound of 0 keeps the target from becoming -1 when the length is 0.
    if (position + count > m_nLengthFrames)
        return static_cast<LONG>(m_player.Seek(std::max<LONG>(m_nLengthFrames - 1, 0)));
    return static_cast<LONG>(m_player.Step(count));
}

LONG CMCIWnd::Realize()
{
    // The screen has no palette: there is nothing to realise.
    if (!m_hwndMCI)
        return -1;
    return 0;
}

LONG CMCIWnd::GetZoom()
{
    if (!m_hwndMCI)
        return -1;
    return m_nZoom;
}

void CMCIWnd::SetZoom(int percent)
{
    if (!m_hwndMCI || percent <= 0)
        return;
    m_nZoom = percent;
    // Resizes at once from the media's natural size, so repeated zooms do not build on each other.
    SizeToMedia();
}

void CMCIWnd::SetRepeat(BOOL repeat)
{
    if (!m_hwndMCI)
        return;
    m_bRepeat = repeat;
    m_player.SetRepeat(repeat != 0);
}

BOOL CMCIWnd::GetRepeat()
{
    if (!m_hwndMCI)
        return 0;
    return m_player.GetRepeat() ? TRUE : FALSE;
}

DWORD CMCIWnd::GetStyles()
{
    if (!m_hwndMCI)
        return 0;
    return m_dwMciStyles;
}

LONG CMCIWnd::ChangeStyles(DWORD mask, DWORD value)
{
    if (!m_hwndMCI)
        return 0;
    // Window styles above the low word go to the window itself.
    const DWORD windowMask = mask & ~kMciWindowStyleMask;
    // ModifyStyle takes the bits to remove, then those to add; bits outside the mask stay as they
    // are.
    if (windowMask)
        ModifyStyle(windowMask & ~value, windowMask & value);
    // Only masked bits change: styles 0x1F01 with mask 0x0003 and value 0x0002 become 0x1F02.
    m_dwMciStyles = (m_dwMciStyles & ~(mask & kMciWindowStyleMask)) | (value & mask & kMciWindowStyleMask);
    Invalidate();
    return 0;
}

void CMCIWnd::ShowPlaybar(BOOL show)
{
    // The style bit means "no bar", so showing the bar clears it. The window keeps its size, and
    // the picture gives up or gains the bar's 26 pixels.
    if (show)
        ChangeStyles(MCIWNDF_NOPLAYBAR, 0);
    else
        ChangeStyles(MCIWNDF_NOPLAYBAR, MCIWNDF_NOPLAYBAR);
}

std::string CMCIWnd::GetFileName()
{
    // The single 0xFF character marks a window without its media part; an empty string means that
    // no file is open.
    if (!m_hwndMCI)
        return std::string(1, '\xFF');
    return m_player.IsOpen() || m_player.IsOpening() ? m_strFileName : std::string();
}

LONG CMCIWnd::CloseMedia()
{
    if (!m_hwndMCI)
        return -1;
    // The window and m_strFileName stay, so Home can open another file in the same window.
    m_player.Close();
    m_bPlayWhenOpen = 0;
    KillTimer(kPlaybarTimer);
    Invalidate();
    return 0;
}

int CMCIWnd::OpenWithDialog()
{
    platform::MediaChooserRequest request;
    request.parent = this;
    request.filterSets = platform::kMediaFilterVideos;
    const platform::MediaChooserAnswer answer = platform::GetChooserService().ChooseMediaFile(request);
    if (answer.result != IDOK)
        return 0;
    // The present media is closed only after a choice, so cancelling leaves it alone. The 1
    // returned tells of the choice, not of a successful open.
    CloseMedia();
    Home(answer.path);
    return 1;
}

HWND CMCIWnd::DetachMciWindow()
{
    HWND handle = m_hwndMCI;
    m_hwndMCI = nullptr;
    return handle;
}

LONG CMCIWnd::Close()
{
    if (!m_hwndMCI)
        return 0;
    // Must come before the detach, because CloseMedia does nothing once m_hwndMCI is null.
    if (m_bCloseMediaFirst == 1)
        CloseMedia();
    DetachMciWindow();
    m_player.Close();
    // The media window and this window are one: closing it ends the window.
    DestroyWindow();
    return 0;
}

void CMCIWnd::CheckStopped()
{
    // The depth count lets only the outermost call act, so a check entered again from within this
    // one cannot notify twice.
    ++m_nTimerDepth;
    if (m_nTimerDepth == 1 && m_hwndMCI && GetMode() == platform::MCI_MODE_STOP && m_pNotifyWnd &&
        !m_bStopNotified) {
        // From here on this playback counts as reported, and the timer rests until the next Play.
        // Without a notify window neither happens and the timer keeps running.
        m_bStopNotified = 1;
        KillTimer(kStopTimer);
        // Posted rather than sent: the receiver handles it after this method has returned, so it
        // may close this window in response. The handle tells it which window stopped.
        m_pNotifyWnd->PostMessage(platform::MM_MCINOTIFY, platform::MCI_NOTIFY_SUCCESSFUL,
                                  reinterpret_cast<LPARAM>(GetSafeHwnd()));
    }
    --m_nTimerDepth;
}

void CMCIWnd::OnTimer(UINT_PTR id)
{
    if (id == kStopTimer) {
        CheckStopped();
    } else if (id == kPlaybarTimer) {
        // The repaint below still follows the last tick, so the thumb and the button show the
        // final state.
        if (!IsPlaying())
            KillTimer(kPlaybarTimer);
        InvalidateRect(nullptr, FALSE);
    }
}

LRESULT CMCIWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMediaNoticeMessage) {
        // A posted notice can arrive after its media was closed or replaced; its serial then
        // differs from the player's and it is dropped.
        if (static_cast<uint64_t>(lParam) != m_player.GetSerial())
            return 0; // a notice of media closed since
        if (wParam == platform::kMediaNoticeOpened) {
            OnMediaOpened();
        } else if (wParam == platform::kMediaNoticeFrame) {
            m_player.FrameNoticeHandled();
            InvalidateRect(nullptr, FALSE);
        } else {
            // Other notices trigger the stop check at once instead of leaving it to the next timer
            // tick.
            CheckStopped();
            Invalidate();
        }
        return 0;
    }
    if (message == platform::MM_MCINOTIFY) {
        // Ends of playback are found by the stop check; nothing is shown here.
        return 0;
    }
    return ActionMediaWindow::WindowProc(message, wParam, lParam);
}

BOOL CMCIWnd::IsPlaybarShown() const { return (m_dwMciStyles & MCIWNDF_NOPLAYBAR) == 0; }

RECT CMCIWnd::GetPlaybarRect() const
{
    RECT client = GetClientRect();
    // A hidden bar is an empty rectangle on the bottom edge, so OnPaint can take bar.top as the
    // picture's lower limit in both cases.
    if (!IsPlaybarShown())
        return RECT{0, client.bottom, client.right, client.bottom};
    // A client area 266 high puts the bar at 240. One lower than 26 is all bar, with its top held
    // at 0.
    return RECT{0, std::max<LONG>(0, client.bottom - kPlaybarHeight), client.right, client.bottom};
}

void CMCIWnd::OnPaint(platform::Canvas& canvas)
{
    const RECT client = GetClientRect();
    const RECT bar = GetPlaybarRect();
    const RECT picture{0, 0, client.right, bar.top};
    if (picture.bottom > 0) {
        // The shared pointer keeps this frame alive until it is drawn, even if the player moves on
        // to another.
        std::shared_ptr<const platform::PixelImage> frame = m_player.GetFrame();
        if (frame && m_player.HasVideo()) {
            // The frame is stretched over the whole picture area, without regard to its
            // proportions.
            canvas.DrawImage(*frame, 0, 0, picture.right, picture.bottom, 0, 0, frame->Width(), frame->Height());
        } else {
            canvas.FillSolidRect(picture, RGB(0, 0, 0));
        }
    }
    if (!IsPlaybarShown() || bar.bottom <= bar.top)
        return;
    canvas.FillSolidRect(bar, kBarFace);
    canvas.Draw3dRect(bar, kBarLight, kBarShadow);
    // The play button: a triangle while stopped, a square while playing.
    const int size = kPlaybarHeight - 8;
    const RECT button{4, bar.top + 4, 4 + size, bar.top + 4 + size};
    canvas.Draw3dRect(button, kBarLight, kBarShadow);
    canvas.SelectPen(platform::Pen{PS_SOLID, 1, RGB(0, 0, 0)});
    canvas.SelectBrush(platform::Brush::Solid(RGB(0, 0, 0)));
    if (IsPlaying()) {
        canvas.FillSolidRect(RECT{button.left + 5, button.top + 5, button.right - 5, button.bottom - 5},
                             RGB(0, 0, 0));
    } else {
        const POINT triangle[] = {{button.left + 6, button.top + 4},
                                  {button.right - 5, (button.top + button.bottom) / 2},
                                  {button.left + 6, button.bottom - 4}};
        canvas.Polygon(triangle, 3);
    }
    // The track with the position's thumb.
    const int trackLeft = button.right + 8;
    const int trackRight = bar.right - 8;
    if (trackRight > trackLeft) {
        const int y = (bar.top + bar.bottom) / 2;
        canvas.Draw3dRect(RECT{trackLeft, y - 2, trackRight, y + 2}, kBarShadow, kBarLight);
        const long length = m_player.GetLength();
        const long position = m_player.GetPosition();
        // On a track from 30 to 312, position 50 of 100 puts the thumb at 30 + 282 * 50 / 100 =
        // 171. The product is taken in 64 bits because width times position can exceed 32, and a
        // length of 0 leaves the thumb at the left.
        const int x = length > 0 ? trackLeft + static_cast<int>(static_cast<int64_t>(trackRight - trackLeft) *
                                                                std::clamp(position, 0L, length) / length)
                                 : trackLeft;
        const RECT thumb{x - 3, bar.top + 5, x + 3, bar.bottom - 5};
        canvas.FillSolidRect(thumb, kBarFace);
        canvas.Draw3dRect(thumb, kBarLight, kBarShadow);
    }
}

BOOL CMCIWnd::HandlePlaybarPress(POINT point)
{
    if (!IsPlaybarShown())
        return FALSE;
    const RECT bar = GetPlaybarRect();
    if (point.y < bar.top || point.y >= bar.bottom || bar.bottom <= bar.top)
        return FALSE;
    const int buttonRight = 4 + kPlaybarHeight - 8;
    // The button also takes the 4 pixels to its right, so presses left of 26 belong to it.
    if (point.x < buttonRight + 4) {
        if (IsPlaying())
            m_player.Stop();
        else
            Play();
        Invalidate();
        return TRUE;
    }
    const int trackLeft = buttonRight + 8;
    const int trackRight = bar.right - 8;
    const long length = m_player.GetLength();
    if (trackRight > trackLeft && length > 0) {
        // The reverse of the thumb's formula: a press at 171 on a track from 30 to 312 gives 141 *
        // 100 / 282 = 50. A press beside the track counts as its nearer end.
        const long target = static_cast<long>(static_cast<int64_t>(std::clamp<int>(point.x, trackLeft, trackRight) -
                                                                   trackLeft) *
                                              length / (trackRight - trackLeft));
        m_player.Seek(std::min(target, length));
        Invalidate();
    }
    // A press on the bar is used up even when there is nothing to seek, so it does not reach the
    // parent.
    return TRUE;
}

void CMCIWnd::ForwardToParent(UINT message, UINT flags, POINT point)
{
    if (m_pParent && m_pParent->IsWindow())
        m_pParent->SendMessage(message, flags, MAKELPARAM(point.x, point.y));
}

void CMCIWnd::OnLButtonDown(UINT flags, POINT point)
{
    if (HandlePlaybarPress(point))
        return;
    ForwardToParent(WM_LBUTTONDOWN, flags, point);
}

void CMCIWnd::OnLButtonUp(UINT flags, POINT point)
{
    if (m_pParent && m_pParent->IsWindow()) {
        // A button under the media window receives its own click.
        m_pParent->SendMessage(WM_COMMAND, MAKEWPARAM(m_pParent->GetDlgCtrlID(), 0),
                               reinterpret_cast<LPARAM>(m_pParent->GetSafeHwnd()));
        // ForwardToParent tests the parent again, since handling the command may have destroyed
        // its window.
        ForwardToParent(WM_LBUTTONUP, flags, point);
    }
}

void CMCIWnd::OnRButtonDown(UINT flags, POINT point) { ForwardToParent(WM_RBUTTONDOWN, flags, point); }

void CMCIWnd::OnRButtonUp(UINT flags, POINT point) { ForwardToParent(WM_RBUTTONUP, flags, point); }

void CMCIWnd::OnMouseMove(UINT flags, POINT point) { ForwardToParent(WM_MOUSEMOVE, flags, point); }
