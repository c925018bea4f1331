/*
 * Carries media commands out on a player from the media layer and remembers failures as error
 * codes, which are also shown while error boxes are on. A device has to be opened first, which
 * gives it an id; playing and seeking commands then pass one shared check for an open device with
 * ready media. The sequencer adds a program-wide id, set when it opens and cleared when it closes.
 * The notify window drives the sequencer: it begins an open, plays when the opened notice arrives,
 * and closes the sequencer when the end or a failure is posted.
 */
#include "objects/media/MciDevice.h"

#include <set>
#include <utility>

#include "platform/DiskPath.h"
#include "platform/MessageSink.h"
#include "storage/WindowFunctions.h"

uint16_t g_wOpenMciDevice = 0;

namespace {

// Device ids are small numbers that go round, as the system's are: the program keeps one in 16
// bits (g_wOpenMciDevice), where 0 means none, so an id never grows past them and is never one
// an open device still holds.
constexpr UINT kMostDeviceId = 0xFFFF;
// The id handed out last. The next search starts after it, so the number of a device just closed
// is not given out again at once.
UINT g_nLastDeviceId = 0;
// The devices alive, for closing them all.
std::set<CMciDevice*>& LiveDevices()
{
    // Built on first use, so a device constructed during static initialisation of another file
    // still finds the set ready.
    static std::set<CMciDevice*> devices;
    return devices;
}

} // namespace

void ShowMciError(DWORD error)
{
    PlayMessageBeep(MB_ICONEXCLAMATION);
    std::string text = error ? GetMciErrorText(error) : std::string();
    if (text.empty())
        text = "Unknown Error";
    platform::MessageBoxRequest request;
    request.text = text;
    request.style = MB_ICONEXCLAMATION;
    request.caption = "MCI Error";
    platform::GetMessageSink().Show(request);
}

void CloseAllMciDevices()
{
    // Walks a copy, so the loop does not depend on the live set staying unchanged while error
    // boxes are shown.
    const std::set<CMciDevice*> devices = LiveDevices();
    for (CMciDevice* device : devices) {
        // Close is virtual: for a sequencer it also clears g_wOpenMciDevice.
        const DWORD error = device->Close();
        if (error)
            ShowMciError(error);
    }
}

// ---------------------------------------------------------------- CMciDevice

CMciDevice::CMciDevice() { LiveDevices().insert(this); }

UINT CMciDevice::NewDeviceId()
{
    // Only open devices block a number. A closed one keeps its old value in m_nDeviceId without
    // holding it.
    std::set<UINT> held;
    for (const CMciDevice* device : LiveDevices())
        if (device->m_bOpen)
            held.insert(device->m_nDeviceId);
    for (UINT tries = 0; tries < kMostDeviceId; ++tries) {
        // Runs from 1 to 65535 and skips 0: after 65534 comes 65535, and after 65535 comes 65535 %
        // 65535 + 1 = 1. The loop makes as many tries as there are ids, so each is tested once
        // before 0 is returned.
        g_nLastDeviceId = g_nLastDeviceId % kMostDeviceId + 1;
        if (!held.count(g_nLastDeviceId))
            return g_nLastDeviceId;
    }
    return 0;
}

// Leaving the live set keeps the id search and CloseAllMciDevices from reaching a destroyed
// object.
CMciDevice::~CMciDevice() { LiveDevices().erase(this); }

// Success leaves m_dwLastError alone, so it holds the last failure and not the outcome of the last
// command. The code comes back unchanged, which lets callers end with it.
DWORD CMciDevice::Result(DWORD error)
{
    if (error) {
        m_dwLastError = error;
        if (m_bShowErrors)
            ShowMciError(error);
    }
    return error;
}

// Tells two failures apart: a closed device, and an open one whose player is missing or not ready.
// It does not record the error itself; the caller passes it to Result, so a failure is shown once.
platform::MediaPlayer* CMciDevice::OpenPlayer(DWORD* error)
{
    if (!m_bOpen) {
        *error = platform::MCIERR_INVALID_DEVICE_ID;
        return nullptr;
    }
    if (!m_pPlayer || !m_pPlayer->IsOpen()) {
        *error = platform::MCIERR_UNSUPPORTED_FUNCTION;
        return nullptr;
    }
    *error = 0;
    return m_pPlayer.get();
}

DWORD CMciDevice::Open(const std::string& typeName, BOOL shareable)
{
    // The name only has to be non-empty. No player is made, so later play or seek commands fail
    // with MCIERR_UNSUPPORTED_FUNCTION, while GetStatus still answers with "not ready" and zeros.
    if (typeName.empty())
        return Result(platform::MCIERR_CANNOT_LOAD_DRIVER);
    m_pPlayer.reset();
    const UINT id = NewDeviceId();
    if (!id)
        return Result(platform::MCIERR_CANNOT_LOAD_DRIVER);
    m_nDeviceId = id;
    m_bOpen = true;
    return 0;
}

DWORD CMciDevice::OpenByTypeId(UINT typeId, BOOL shareable)
{
    return Open(std::to_string(typeId), shareable);
}

DWORD CMciDevice::OpenElement(const std::string& file)
{
    // Built aside and moved in last: if the file or the id fails, the device keeps the player, id
    // and open state it had.
    auto player = std::make_unique<platform::MediaPlayer>();
    // Names from courses are Windows paths; the path layer finds them, regular files only.
    const DWORD error = player->Open(platform::ResolveDiskPath(file));
    if (error)
        return Result(error);
    // A device that is reopened without a close still holds its old id here, so it gets a
    // different one.
    const UINT id = NewDeviceId();
    if (!id)
        return Result(platform::MCIERR_CANNOT_LOAD_DRIVER);
    m_pPlayer = std::move(player);
    m_nDeviceId = id;
    m_bOpen = true;
    return 0;
}

DWORD CMciDevice::BeginOpenElement(const std::string& file)
{
    // Nobody would hear that the open has finished: it is waited for.
    if (!m_hwndNotify)
        return OpenElement(file);
    auto player = std::make_unique<platform::MediaPlayer>();
    // Set before the open begins, so the notice has its target even if the worker finishes before
    // BeginOpen returns.
    player->SetNoticeWindow(m_hwndNotify, kMciDeviceOpenedMessage);
    const DWORD error = player->BeginOpen(platform::ResolveDiskPath(file));
    if (error)
        return Result(error);
    const UINT id = NewDeviceId();
    if (!id)
        return Result(platform::MCIERR_CANNOT_LOAD_DRIVER);
    m_pPlayer = std::move(player);
    m_nDeviceId = id;
    // The device counts as open while its media still loads; until the player itself reports open,
    // OpenPlayer turns commands away.
    m_bOpen = true;
    return 0;
}

DWORD CMciDevice::FinishOpenElement()
{
    if (!m_bOpen || !m_pPlayer)
        return Result(platform::MCIERR_INVALID_DEVICE_ID);
    const DWORD error = m_pPlayer->FinishOpen();
    // An open still running is not a failure, so its code is returned without being recorded or
    // shown.
    if (!error || m_pPlayer->IsOpening())
        return error;
    // Recorded before the close, while the local copy keeps the open's error as the return value.
    // The virtual Close also gives up a sequencer's program-wide id.
    Result(error);
    Close();
    return error;
}

DWORD CMciDevice::Close()
{
    // Closing twice is an error here, not a no-op. After a close m_nDeviceId keeps its number, and
    // m_bOpen alone tells whether it is in use.
    if (!m_bOpen)
        return Result(platform::MCIERR_INVALID_DEVICE_ID);
    m_pPlayer.reset();
    m_bOpen = false;
    return 0;
}

// Returns the status value, not an error code: a failure gives 0, which can also be a real answer,
// and shows only in m_dwLastError.
DWORD CMciDevice::GetStatus(DWORD item)
{
    if (!m_bOpen) {
        Result(platform::MCIERR_INVALID_DEVICE_ID);
        return 0;
    }
    platform::MediaPlayer* player = m_pPlayer.get();
    const bool media = player && player->IsOpen();
    switch (item) {
    case MCI_STATUS_MODE: return media ? static_cast<DWORD>(player->GetMode()) : platform::MCI_MODE_NOT_READY;
    case MCI_STATUS_LENGTH: return media ? static_cast<DWORD>(player->GetLength()) : 0;
    case MCI_STATUS_POSITION: return media ? static_cast<DWORD>(player->GetPosition()) : 0;
    case MCI_STATUS_NUMBER_OF_TRACKS: return media ? 1 : 0;
    case MCI_STATUS_TIME_FORMAT: return media ? static_cast<DWORD>(player->GetTimeFormat()) : 0;
    // TRUE for an open device even while its media loads; the mode is what tells whether the media
    // is ready.
    case MCI_STATUS_READY: return TRUE;
    case MCI_STATUS_CURRENT_TRACK: return media ? 1 : 0;
    // The sequencer items, such as tempo and port, end here too.
    default: Result(platform::MCIERR_UNSUPPORTED_FUNCTION); return 0;
    }
}

DWORD CMciDevice::GetMode() { return GetStatus(MCI_STATUS_MODE); }

DWORD CMciDevice::GetInfo(DWORD flags, std::string* text, DWORD size)
{
    DWORD error = 0;
    platform::MediaPlayer* player = OpenPlayer(&error);
    if (!player)
        return Result(error);
    if (text) {
        *text = player->GetPath();
        // Keeps size - 1 characters, as if room were left for a terminator: with size 4, "a.mid"
        // becomes "a.m". A size of 0 sets no limit.
        if (size > 0 && text->size() >= size)
            text->resize(size - 1);
    }
    return 0;
}

// The notice target is set anew for each play, so it replaces both an earlier play's choice and
// the opened message that BeginOpenElement set on the player.
DWORD CMciDevice::Play(BOOL notify)
{
    DWORD error = 0;
    platform::MediaPlayer* player = OpenPlayer(&error);
    if (!player)
        return Result(error);
    // The media layer posts the end as MM_MCINOTIFY with the same codes (1 ended, 8 failed).
    player->SetNoticeWindow(notify ? m_hwndNotify : nullptr, platform::MM_MCINOTIFY);
    return Result(player->Play());
}

DWORD CMciDevice::PlayFromTo(DWORD from, DWORD to, BOOL notify)
{
    DWORD error = 0;
    platform::MediaPlayer* player = OpenPlayer(&error);
    if (!player)
        return Result(error);
    // Tested before the seek, so a reversed range such as 500 to 200 leaves the position alone.
    // Equal ends pass.
    if (to < from)
        return Result(platform::MCIERR_OUTOFRANGE);
    if ((error = player->Seek(static_cast<long>(from))) != 0)
        return Result(error);
    // Play records its own result; passing it through Result again would show the same error
    // twice.
    return Play(notify);
}

DWORD CMciDevice::Stop()
{
    DWORD error = 0;
    platform::MediaPlayer* player = OpenPlayer(&error);
    // When there is no player, error already holds the reason, so one Result call covers both
    // cases. Pause and Resume work the same way.
    return Result(player ? player->Stop() : error);
}

DWORD CMciDevice::Pause()
{
    DWORD error = 0;
    platform::MediaPlayer* player = OpenPlayer(&error);
    return Result(player ? player->Pause() : error);
}

DWORD CMciDevice::Resume()
{
    DWORD error = 0;
    platform::MediaPlayer* player = OpenPlayer(&error);
    return Result(player ? player->Resume() : error);
}

DWORD CMciDevice::Seek(DWORD position, DWORD flags, BOOL notify)
{
    DWORD error = 0;
    platform::MediaPlayer* player = OpenPlayer(&error);
    if (!player)
        return Result(error);
    // The start flag wins over the end flag, and both ignore position. SeekTo's MCI_TO matches
    // neither, so it reaches the plain seek.
    if (flags & MCI_SEEK_TO_START)
        error = player->SeekToStart();
    else if (flags & MCI_SEEK_TO_END)
        error = player->SeekToEnd();
    else
        error = player->Seek(static_cast<long>(position));
    // Posted, not sent, so the window handles it after this call has returned. CMciNotifyWnd takes
    // this code as the end of playing.
    if (!error && notify && m_hwndNotify)
        platform::PostMessage(m_hwndNotify, platform::MM_MCINOTIFY, platform::MCI_NOTIFY_SUCCESSFUL,
                              static_cast<LPARAM>(m_nDeviceId));
    return Result(error);
}

DWORD CMciDevice::Save(const std::string& file)
{
    DWORD error = 0;
    if (!OpenPlayer(&error))
        return Result(error);
    // Nothing records here, so there is nothing to save.
    return Result(platform::MCIERR_UNSUPPORTED_FUNCTION);
}

DWORD CMciDevice::Set(DWORD flags)
{
    DWORD error = 0;
    if (!OpenPlayer(&error))
        return Result(error);
    // No flags asks for nothing and succeeds. MCI_SET_TIME_FORMAT is refused as well;
    // SetTimeFormat is the way to change it.
    return Result(flags ? platform::MCIERR_UNSUPPORTED_FUNCTION : 0);
}

DWORD CMciDevice::SetTimeFormat(DWORD format)
{
    DWORD error = 0;
    platform::MediaPlayer* player = OpenPlayer(&error);
    return Result(player ? player->SetTimeFormat(static_cast<int>(format)) : error);
}

DWORD CMciDevice::SetSequencerValue(DWORD flag)
{
    DWORD error = 0;
    if (!OpenPlayer(&error))
        return Result(error);
    // The synthesiser keeps the file's own tempo and port.
    return Result(platform::MCIERR_UNSUPPORTED_FUNCTION);
}

DWORD CMciDevice::GetDevCaps(DWORD item)
{
    if (!m_bOpen) {
        Result(platform::MCIERR_INVALID_DEVICE_ID);
        return 0;
    }
    // Every device here can play and nothing else.
    constexpr DWORD kCanPlay = 8;
    constexpr DWORD kHasAudio = 3;
    constexpr DWORD kHasVideo = 2;
    switch (item) {
    case kCanPlay:
    case kHasAudio: return TRUE;
    case kHasVideo: return m_pPlayer && m_pPlayer->HasVideo() ? TRUE : FALSE;
    // Unknown items are simply FALSE, with no error recorded, unlike in GetStatus.
    default: return FALSE;
    }
}

DWORD CMciDevice::QueryDevCaps(DWORD value, BOOL isItem)
{
    if (isItem)
        return GetDevCaps(value);
    Result(platform::MCIERR_UNSUPPORTED_FUNCTION);
    return 0;
}

DWORD CMciDevice::GetTrackLength(DWORD track) { return track == 1 ? GetLength() : 0; }

DWORD CMciDevice::GetTrackPosition(DWORD track) { return track == 1 ? 0 : 0; }

DWORD CMciDevice::GetStart() { return m_bOpen ? 0 : GetStatus(MCI_STATUS_POSITION); }

// ---------------------------------------------------------------- CMciSequencer

DWORD CMciSequencer::Open(const std::string& file, BOOL shareable)
{
    const DWORD error = OpenElement(file);
    // The cast loses nothing, as ids stop at 0xFFFF. Zero would mean no open device, so 1 takes
    // its place.
    if (!error)
        g_wOpenMciDevice = static_cast<uint16_t>(m_nDeviceId ? m_nDeviceId : 1);
    return error;
}

DWORD CMciSequencer::BeginOpen(const std::string& file)
{
    // On success IsDeviceOpen is TRUE from here, before the media is ready.
    const DWORD error = BeginOpenElement(file);
    if (!error)
        g_wOpenMciDevice = static_cast<uint16_t>(m_nDeviceId ? m_nDeviceId : 1);
    return error;
}

DWORD CMciSequencer::Close()
{
    // An id of 0 means never opened, which closes quietly with success.
    if (m_nDeviceId == 0)
        return 0;
    // Clears the shared id only if it is this device's own, so another sequencer opened later
    // keeps its claim. This must come before the base close, which resets m_bOpen.
    if (m_bOpen && g_wOpenMciDevice == static_cast<uint16_t>(m_nDeviceId))
        g_wOpenMciDevice = 0;
    return CMciDevice::Close();
}

// ---------------------------------------------------------------- CMciNotifyWnd

CMciNotifyWnd::CMciNotifyWnd() = default;

CMciNotifyWnd::~CMciNotifyWnd()
{
    // The device's destructor does not close it; without this call the shared id would stay set
    // and IsDeviceOpen would go on answering TRUE.
    m_sequencer.Close();
    DestroyWindow();
}

int CMciNotifyWnd::OnCreate()
{
    // Until this has run, the sequencer has no window to notify and PlayFile waits for the open.
    m_sequencer.SetNotifyWindow(this);
    return 0;
}

int CMciNotifyWnd::PlayFile(const std::string& file)
{
    // Done while error boxes are off, because closing a sequencer that is already closed returns
    // an error nobody needs to see.
    m_sequencer.Close();
    m_bPlayWhenOpen = 0;
    m_sequencer.EnableErrorBox(TRUE);
    // The interface goes on while the synthesiser gets ready: a long file would otherwise hold
    // it for as long as the synthesiser takes to read it.
    const DWORD error = m_sequencer.BeginOpen(file);
    m_sequencer.EnableErrorBox(FALSE);
    if (error)
        return 0;
    m_bPlayWhenOpen = 1;
    // After an open that was waited for, the follow-up runs here. The wish to play has to be set
    // first, since OnSequencerOpened reads it.
    if (!m_sequencer.IsOpening())
        OnSequencerOpened();
    return 1;
}

void CMciNotifyWnd::OnSequencerOpened()
{
    m_sequencer.EnableErrorBox(TRUE);
    const DWORD error = m_sequencer.FinishOpen();
    if (!error) {
        m_sequencer.SetTimeFormat(platform::MCI_FORMAT_MILLISECONDS);
        m_sequencer.GetCurrentTrack();
        // Taking the wish clears it, so one request starts one play.
        if (std::exchange(m_bPlayWhenOpen, 0))
            m_sequencer.Play(TRUE);
    }
    m_sequencer.EnableErrorBox(FALSE);
}

DWORD CMciNotifyWnd::Play()
{
    // Only the wish is noted, and 0 is returned; a later failure of the open is shown by
    // OnSequencerOpened.
    if (m_sequencer.IsOpening()) {
        m_bPlayWhenOpen = 1;
        return 0;
    }
    return m_sequencer.Play(TRUE);
}

LRESULT CMciNotifyWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMciDeviceOpenedMessage) {
        // The serial ties a notice to its file: if one file's notice is still queued when PlayFile
        // begins another, the numbers differ and the new file is not finished early.
        platform::MediaPlayer* player = m_sequencer.GetPlayer();
        // A notice of a file closed since is dropped.
        if (wParam == platform::kMediaNoticeOpened && player && player->IsOpening() &&
            static_cast<uint64_t>(lParam) == player->GetSerial())
            OnSequencerOpened();
        return 0;
    }
    if (message == platform::MM_MCINOTIFY) {
        if (wParam == platform::MCI_NOTIFY_SUCCESSFUL || wParam == platform::MCI_NOTIFY_FAILURE) {
            if (m_sequencer.Stop() == 0)
                m_sequencer.SeekToStart(FALSE);
            // The sequencer closes at the end, so an action waiting for it ends too.
            m_sequencer.Close();
        }
        return 0;
    }
    return ActionMidiPlayer::WindowProc(message, wParam, lParam);
}

void CMciNotifyWnd::OnClose()
{
    m_sequencer.Close();
    DestroyWindow();
}
