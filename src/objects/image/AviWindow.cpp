/*
 * Plays a movie in a host window through m_player, and keeps the open and playing flags, the last
 * error and the place of the picture on this side. Open comes first: it names the host as receiver
 * of the player's notices and works out the destination. Playing, seeking and stepping then drive
 * the player, whose frame notices come back through OnNotice and cause a repaint, and DrawFrame
 * paints the current frame. A failed player command leaves its code in m_dwLastError for
 * GetErrorText.
 */
#include "objects/image/AviWindow.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/MessageSink.h"
#include "platform/Window.h"

namespace {

constexpr const char* kOpenErrorCaption = "AVI Window: Error Opening Device!";
constexpr const char* kPositionErrorText = "Could not set the position for the video in the window.";
constexpr const char* kNoErrorText = "There is no error or the error is undefined.";

void ShowPlainBox(const std::string& text, const std::string& caption)
{
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.style = MB_OK;
    platform::GetMessageSink().Show(request);
}

} // namespace

// Any code without a case of its own gets the no-error text, so an unlisted failure reads the same
// as 0.
std::string MciErrorText(DWORD code)
{
    switch (code) {
    case platform::MCIERR_INVALID_DEVICE_ID:
        return "Invalid device ID. Use the ID given to the device when the device was opened.";
    case platform::MCIERR_HARDWARE:
        return "The specified device has a hardware error.";
    case platform::MCIERR_CANNOT_LOAD_DRIVER:
        return "The specified device cannot be loaded.";
    case platform::MCIERR_UNSUPPORTED_FUNCTION:
        return "The specified device cannot carry out the requested function.";
    case platform::MCIERR_FILE_NOT_FOUND:
        return "Cannot find the specified file. Make sure the path and filename are correct.";
    case platform::MCIERR_DEVICE_NOT_READY:
        return "The device is not ready.";
    case platform::MCIERR_OUTOFRANGE:
        return "The specified parameter is out of range for the specified command.";
    case platform::MCIERR_INVALID_FILE:
        return "The specified file cannot be played on the specified device.";
    default:
        return kNoErrorText;
    }
}

CAviWindow::CAviWindow(CPmtFile* container) : m_pContainer(container)
{
    // Lengths and positions are to be counted in frames; the arithmetic in StepForward depends on
    // that.
    m_player.SetTimeFormat(platform::MCI_FORMAT_FRAMES);
}

CAviWindow::CAviWindow() : CAviWindow(nullptr) {}

CAviWindow::~CAviWindow()
{
    Reset();
}

// Records the code and returns FALSE, so that a caller can return the call itself. Close leaves
// m_dwLastError alone, so the reason can still be read after the movie is gone. Close also clears
// m_bOpen, so clearOpen makes a difference only without closeDevice.
BOOL CAviWindow::Fail(DWORD code, bool closeDevice, bool clearOpen)
{
    m_dwLastError = code;
    if (closeDevice)
        Close();
    if (clearOpen)
        m_bOpen = 0;
    return FALSE;
}

BOOL CAviWindow::Open(platform::Window* host, const std::string& path)
{
    if (m_nDeviceId != 0)
        Close();
    m_hHost = host ? host->GetSafeHwnd() : nullptr;
    // Set before the player opens the file, so that the new movie's notices have a receiver from
    // the start. Without a host the handle is null.
    m_player.SetNoticeWindow(m_hHost, kAviNoticeMessage);
    const DWORD result = m_player.Open(path);
    if (result != 0) {
        m_dwLastError = result;
        // The player's own text is preferred, and the table is used only when there is none.
        std::string text = m_player.GetErrorText();
        if (text.empty())
            text = MciErrorText(result);
        ShowPlainBox(text, kOpenErrorCaption);
        return FALSE;
    }
    m_player.SetTimeFormat(platform::MCI_FORMAT_FRAMES);
    // Zero means "no device" throughout this class. Narrowing a 64-bit serial can produce it:
    // 0x100000000 keeps only its low 32 bits, which are 0, so 1 is used instead. OnNotice compares
    // the full serial and not this id.
    m_nDeviceId = static_cast<UINT>(m_player.GetSerial());
    if (m_nDeviceId == 0)
        m_nDeviceId = 1;
    PlaceDisplay(host);
    m_bOpen = 1;
    return TRUE;
}

void CAviWindow::PlaceDisplay(platform::Window* host)
{
    // The engine can always stretch, so the placement of a stretching device applies.
    SIZE movie{};
    // A movie of unknown size is treated as 0 by 0, which gives an empty destination.
    if (!m_player.GetNaturalSize(&movie))
        movie = SIZE{0, 0};
    RECT frame = m_rcFrame;
    // A left edge of -1 marks that no frame was set; the host's client area is used then, or an
    // empty one without a host.
    if (frame.left == -1) {
        frame = host ? host->GetClientRect() : RECT{0, 0, 0, 0};
    }
    const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
    m_rcDestination = RECT{0, 0, movie.cx, movie.cy};
    // A movie that fits is centred at its own size: 320 by 240 in a frame of 400 by 300 gives dx
    // 40 and dy 30, so the rectangle is 40, 30, 360, 270. A larger movie keeps the rectangle from
    // 0, 0 set above.
    if (movie.cx <= frameWidth && movie.cy <= frameHeight && !m_bStretch) {
        const int dx = (frameWidth - movie.cx) / 2, dy = (frameHeight - movie.cy) / 2;
        m_rcDestination = RECT{dx, dy, dx + movie.cx, dy + movie.cy};
    }
    // With the stretch flag the destination rectangle is not given: the movie fills the host.
    m_bFillHost = m_bStretch;
}

void CAviWindow::Close()
{
    // The id keeps its value here and only Reset clears it. A nonzero id therefore says that a
    // movie was opened at some time, not that one is open now, which is why GetLength and
    // GetPosition ask the player as well.
    if (m_nDeviceId != 0) {
        m_player.Stop();
        m_player.Close();
    }
    m_bOpen = 0;
    m_bPlaying = 0;
}

void CAviWindow::Reset()
{
    // Must come before the id is cleared, since Close stops the player only while the id is
    // nonzero. The host handle, the frame rectangle and the palette mode survive a reset, while
    // stretching goes back to on.
    Close();
    m_nDeviceId = 0;
    m_bOpen = 0;
    m_bPlaying = 0;
    m_bPositionError = 0;
    m_dwLastError = 0;
    m_bStretch = 1;
}

BOOL CAviWindow::Play(BOOL loop, int paletteMode)
{
    m_nPaletteMode = paletteMode;
    Realize();
    m_player.SetRepeat(loop != 0);
    const DWORD result = m_player.Play();
    // A failed start closes the movie, so it has to be opened again before another try.
    if (result != 0)
        return Fail(result, true, true);
    m_bPlaying = 1;
    return TRUE;
}

void CAviWindow::Realize()
{
    // The screen has no palette: realising the movie's palette in the background or normally
    // changes nothing that is drawn.
}

BOOL CAviWindow::Pause()
{
    const DWORD result = m_player.Pause();
    if (result != 0) {
        // Unlike a failed Play, this only records the code: the movie stays open and m_bPlaying is
        // unchanged.
        m_dwLastError = result;
        return FALSE;
    }
    m_bPlaying = 0;
    return TRUE;
}

BOOL CAviWindow::SeekToStart(int paletteMode)
{
    // A pause that fails ends the call here, and Pause has already recorded the code. SeekToEnd
    // and the two step methods carry on regardless.
    if (m_bPlaying && !Pause())
        return FALSE;
    m_nPaletteMode = paletteMode;
    Realize();
    const DWORD result = m_player.SeekToStart();
    if (result != 0) {
        m_dwLastError = result;
        return FALSE;
    }
    return TRUE;
}

BOOL CAviWindow::SeekToEnd()
{
    if (m_bPlaying)
        Pause();
    const DWORD result = m_player.SeekToEnd();
    if (result != 0)
        return Fail(result, true, true);
    return TRUE;
}

BOOL CAviWindow::StepForward()
{
    if (m_bPlaying)
        Pause();
    // Close is requested although the player is not open, because it also clears the open and
    // playing flags, which may still be set.
    if (!m_player.IsOpen())
        return Fail(platform::MCIERR_INVALID_DEVICE_ID, true, false);
    // Frames count from 0, so the last one is length - 1. With a length of 100, position 98 steps
    // to 99, while at 99 the test 99 + 1 >= 100 returns TRUE without moving. A length of 0 also
    // returns TRUE without a step.
    const long length = m_player.GetLength();
    const long position = m_player.GetPosition();
    // At the last frame there is nothing to step to.
    if (position >= length || position + 1 >= length)
        return TRUE;
    const DWORD result = m_player.Step(1);
    if (result != 0)
        return Fail(result, true, true);
    return TRUE;
}

BOOL CAviWindow::StepBack()
{
    if (m_bPlaying)
        Pause();
    // There is no test for the first frame as there is for the last one in StepForward; the
    // player's result decides.
    const DWORD result = m_player.Step(-1);
    if (result != 0)
        return Fail(result, true, true);
    return TRUE;
}

RECT CAviWindow::SetFrameRect(const RECT& rect)
{
    // The old rectangle is returned so that a caller can put it back. The new one takes effect
    // only when PlaceDisplay next runs, from Open or CentreDisplay.
    const RECT previous = m_rcFrame;
    m_rcFrame = rect;
    return previous;
}

long CAviWindow::GetLength()
{
    // Before any movie was opened the answer is 0 and no error is recorded. If one was opened but
    // the player no longer has it, the answer is also 0, but the invalid-device code is recorded.
    if (m_nDeviceId == 0)
        return 0;
    if (!m_player.IsOpen()) {
        Fail(platform::MCIERR_INVALID_DEVICE_ID, true, false);
        return 0;
    }
    return m_player.GetLength();
}

long CAviWindow::GetPosition()
{
    if (m_nDeviceId == 0)
        return 0;
    if (!m_player.IsOpen()) {
        Fail(platform::MCIERR_INVALID_DEVICE_ID, true, false);
        return 0;
    }
    return m_player.GetPosition();
}

BOOL CAviWindow::GetSourceSize(SIZE* size)
{
    return m_player.GetNaturalSize(size);
}

BOOL CAviWindow::GetSourceRect(RECT* rect)
{
    SIZE size{};
    // On failure the caller's rectangle is left untouched.
    if (!rect || !m_player.GetNaturalSize(&size))
        return FALSE;
    *rect = RECT{0, 0, size.cx, size.cy};
    return TRUE;
}

std::string CAviWindow::GetErrorText() const
{
    // A position error hides every other one until Reset clears the flag. After it comes the
    // player's own text, and last the text for the recorded code.
    if (m_bPositionError)
        return kPositionErrorText;
    const std::string engine = m_player.GetErrorText();
    if (!engine.empty())
        return engine;
    return MciErrorText(m_dwLastError);
}

void CAviWindow::ShowError(DWORD code) const
{
    ShowPlainBox(MciErrorText(code), std::string());
}

void CAviWindow::ShowError(const std::string& prefix, DWORD code) const
{
    ShowPlainBox(prefix + ": " + MciErrorText(code), std::string());
}

void CAviWindow::Repaint()
{
    // The host is looked up by handle each time, and nothing happens if it is not found. FALSE
    // asks for no background erase, which would flicker between frames.
    if (platform::Window* host = platform::Window::FromHandle(m_hHost))
        host->InvalidateRect(nullptr, FALSE);
}

void CAviWindow::CentreDisplay()
{
    m_bFillHost = 0;
    PlaceDisplay(platform::Window::FromHandle(m_hHost));
    // PlaceDisplay has just copied m_bStretch into this flag. It is cleared again so that
    // DrawFrame uses m_rcDestination and not the whole client area.
    m_bFillHost = 0;
    SIZE movie{};
    if (!m_player.GetNaturalSize(&movie))
        m_bPositionError = 1;
    Repaint();
}

RECT CAviWindow::GetDestination() const
{
    // When the movie fills the host, its current client area is asked for, so the answer follows a
    // resize. If the host is not found, the stored rectangle is returned.
    if (m_bFillHost) {
        if (const platform::Window* host = platform::Window::FromHandle(m_hHost))
            return host->GetClientRect();
    }
    return m_rcDestination;
}

BOOL CAviWindow::DrawFrame(platform::Canvas& canvas, const RECT& client)
{
    // FALSE means that nothing was drawn, so the caller knows the area is still unpainted. The
    // same holds below when the player has no frame yet or an empty one.
    if (!m_bOpen)
        return FALSE;
    std::shared_ptr<const platform::PixelImage> frame = m_player.GetFrame();
    if (!frame || frame->Width() <= 0 || frame->Height() <= 0)
        return FALSE;
    // The whole frame is scaled into this rectangle; when the host is filled, the proportions
    // follow the client area and not the movie.
    const RECT d = m_bFillHost ? client : m_rcDestination;
    canvas.DrawImage(*frame, d.left, d.top, d.right - d.left, d.bottom - d.top, 0, 0, frame->Width(),
                     frame->Height());
    return TRUE;
}

void CAviWindow::OnNotice(WPARAM wParam, LPARAM lParam)
{
    if (static_cast<uint64_t>(lParam) != m_player.GetSerial())
        return; // a notice of a movie closed since
    if (wParam == platform::kMediaNoticeFrame) {
        m_player.FrameNoticeHandled();
        Repaint();
    } else if (wParam == platform::kMediaNoticeEnded) {
        // A repeating movie starts over after its end, so it still counts as playing.
        if (!m_player.GetRepeat())
            m_bPlaying = 0;
    } else if (wParam == platform::kMediaNoticeFailed) {
        // No box is shown from here; GetErrorText uses the code if the player has no text of its
        // own.
        m_dwLastError = platform::MCIERR_HARDWARE;
    }
}
