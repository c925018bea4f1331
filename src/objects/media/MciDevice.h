// Media devices in the manner of the media control command interface: a CMciDevice opens one
// device (over the media layer), keeps its id and the window its notifications go to, carries
// out commands, remembers the last error and shows it when asked. CMciSequencer is the MIDI
// sequencer; CMciNotifyWnd a small window that owns one, receives its notifications and plays
// ".MID" files for the actions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "course/ActionPlayers.h"
#include "platform/MediaEngine.h"

// Commands and flags of the device interface.
constexpr DWORD MCI_OPEN = 0x0803;
constexpr DWORD MCI_CLOSE = 0x0804;
constexpr DWORD MCI_PLAY = 0x0806;
constexpr DWORD MCI_SEEK = 0x0807;
constexpr DWORD MCI_STOP = 0x0808;
constexpr DWORD MCI_PAUSE = 0x0809;
constexpr DWORD MCI_INFO = 0x080A;
constexpr DWORD MCI_GETDEVCAPS = 0x080B;
constexpr DWORD MCI_SET = 0x080D;
constexpr DWORD MCI_STEP = 0x080E;
constexpr DWORD MCI_RECORD = 0x080F;
constexpr DWORD MCI_SAVE = 0x0813;
constexpr DWORD MCI_STATUS = 0x0814;
constexpr DWORD MCI_RESUME = 0x0855;

constexpr DWORD MCI_NOTIFY = 0x0001;
constexpr DWORD MCI_WAIT = 0x0002;
constexpr DWORD MCI_FROM = 0x0004;
constexpr DWORD MCI_TO = 0x0008;
constexpr DWORD MCI_TRACK = 0x0010;
constexpr DWORD MCI_OPEN_SHAREABLE = 0x0100;
constexpr DWORD MCI_OPEN_ELEMENT = 0x0200;
constexpr DWORD MCI_OPEN_TYPE_ID = 0x1000;
constexpr DWORD MCI_OPEN_TYPE = 0x2000;
constexpr DWORD MCI_SEEK_TO_START = 0x0100;
constexpr DWORD MCI_SEEK_TO_END = 0x0200;
constexpr DWORD MCI_STATUS_ITEM = 0x0100;
constexpr DWORD MCI_STATUS_START = 0x0200;
constexpr DWORD MCI_SET_TIME_FORMAT = 0x0400;
constexpr DWORD MCI_SAVE_FILE = 0x0100;
constexpr DWORD MCI_GETDEVCAPS_ITEM = 0x0100;
constexpr DWORD MCI_SEQ_SET_TEMPO = 0x10000;
constexpr DWORD MCI_SEQ_SET_PORT = 0x20000;
constexpr DWORD MCI_SEQ_SET_SLAVE = 0x40000;
constexpr DWORD MCI_SEQ_SET_MASTER = 0x80000;
constexpr DWORD MCI_SEQ_SET_OFFSET = 0x1000000;

constexpr DWORD MCI_STATUS_LENGTH = 1;
constexpr DWORD MCI_STATUS_POSITION = 2;
constexpr DWORD MCI_STATUS_NUMBER_OF_TRACKS = 3;
constexpr DWORD MCI_STATUS_MODE = 4;
constexpr DWORD MCI_STATUS_TIME_FORMAT = 6;
constexpr DWORD MCI_STATUS_READY = 7;
constexpr DWORD MCI_STATUS_CURRENT_TRACK = 8;
constexpr DWORD MCI_SEQ_STATUS_TEMPO = 0x4002;
constexpr DWORD MCI_SEQ_STATUS_PORT = 0x4003;
constexpr DWORD MCI_SEQ_STATUS_SLAVE = 0x4007;
constexpr DWORD MCI_SEQ_STATUS_MASTER = 0x4008;
constexpr DWORD MCI_SEQ_STATUS_OFFSET = 0x4009;

constexpr UINT MCI_DEVTYPE_SEQUENCER = 523;
constexpr UINT MCI_ALL_DEVICE_ID = 0xFFFFFFFF;

// The one program-wide open device of the MIDI window and of the chooser's sound preview; 0
// when none.
extern uint16_t g_wOpenMciDevice;

// What a device's media posts to its notify window when an open begun without waiting has
// finished (wParam platform::kMediaNoticeOpened, lParam the media's serial).
constexpr UINT kMciDeviceOpenedMessage = WM_APP + 0x3A01;

// Beeps and shows the error's text under the caption "MCI Error".
void ShowMciError(DWORD error);
// Closes every open device (reached by no caller).
void CloseAllMciDevices();

class CMciDevice {
public:
    CMciDevice();
    // Does not close the device (the sequencer's owner closes it); the media layer's player
    // still goes with the object.
    virtual ~CMciDevice();
    CMciDevice(const CMciDevice&) = delete;
    CMciDevice& operator=(const CMciDevice&) = delete;

    // Opens a device by type name: no media until a file is opened on it.
    virtual DWORD Open(const std::string& typeName, BOOL shareable);
    virtual DWORD OpenByTypeId(UINT typeId, BOOL shareable);
    virtual DWORD Close();
    virtual DWORD GetStatus(DWORD item);
    virtual DWORD GetMode();
    virtual DWORD GetInfo(DWORD flags, std::string* text, DWORD size);

    DWORD Play(BOOL notify);
    DWORD PlayFromTo(DWORD from, DWORD to, BOOL notify);
    DWORD Stop();
    DWORD Pause();
    DWORD Resume();
    DWORD Seek(DWORD position, DWORD flags, BOOL notify);
    DWORD SeekTo(DWORD position, BOOL notify) { return Seek(position, MCI_TO, notify); }
    DWORD SeekToStart(BOOL notify) { return Seek(0, MCI_SEEK_TO_START, notify); }
    DWORD SeekToEnd(BOOL notify) { return Seek(0, MCI_SEEK_TO_END, notify); }
    DWORD Save(const std::string& file);
    DWORD Set(DWORD flags);
    DWORD SetTimeFormat(DWORD format);
    DWORD SetTempo(DWORD value) { return SetSequencerValue(MCI_SEQ_SET_TEMPO); }
    DWORD SetPort(DWORD value) { return SetSequencerValue(MCI_SEQ_SET_PORT); }
    DWORD SetSlave(DWORD value) { return SetSequencerValue(MCI_SEQ_SET_SLAVE); }
    DWORD SetMaster(DWORD value) { return SetSequencerValue(MCI_SEQ_SET_MASTER); }
    DWORD SetOffset(DWORD value) { return SetSequencerValue(MCI_SEQ_SET_OFFSET); }
    DWORD GetDevCaps(DWORD item);
    DWORD QueryDevCaps(DWORD value, BOOL isItem);
    DWORD GetTrackLength(DWORD track);
    DWORD GetTrackPosition(DWORD track);
    DWORD GetStart();

    DWORD GetLength() { return GetStatus(MCI_STATUS_LENGTH); }
    DWORD GetPosition() { return GetStatus(MCI_STATUS_POSITION); }
    DWORD GetTrackCount() { return GetStatus(MCI_STATUS_NUMBER_OF_TRACKS); }
    DWORD GetTimeFormat() { return GetStatus(MCI_STATUS_TIME_FORMAT); }
    DWORD IsReady() { return GetStatus(MCI_STATUS_READY); }
    DWORD GetCurrentTrack() { return GetStatus(MCI_STATUS_CURRENT_TRACK); }
    DWORD GetTempo() { return GetStatus(MCI_SEQ_STATUS_TEMPO); }
    DWORD GetPort() { return GetStatus(MCI_SEQ_STATUS_PORT); }
    DWORD GetSlave() { return GetStatus(MCI_SEQ_STATUS_SLAVE); }
    DWORD GetMaster() { return GetStatus(MCI_SEQ_STATUS_MASTER); }
    DWORD GetOffset() { return GetStatus(MCI_SEQ_STATUS_OFFSET); }

    UINT GetDeviceId() const { return m_nDeviceId; }
    DWORD GetLastError() const { return m_dwLastError; }
    HWND GetNotifyWindow() const { return m_hwndNotify; }
    void SetNotifyWindow(platform::Window* window) { m_hwndNotify = window ? window->GetSafeHwnd() : nullptr; }
    void SetNotifyHwnd(HWND window) { m_hwndNotify = window; }
    void EnableErrorBox(BOOL show) { m_bShowErrors = show; }
    // The open media of the device, for tests and the chooser's preview; null when none.
    platform::MediaPlayer* GetPlayer() { return m_pPlayer.get(); }
    // An open begun without waiting has not been taken yet.
    BOOL IsOpening() const { return m_pPlayer && m_pPlayer->IsOpening() ? TRUE : FALSE; }

    UINT m_nDeviceId = 0;
    HWND m_hwndNotify = nullptr;
    DWORD m_dwLastError = 0;
    BOOL m_bShowErrors = 0;

protected:
    // Records a command's result and shows a failure when error boxes are on.
    DWORD Result(DWORD error);
    // The device open with this object's id, or an error when it is closed.
    platform::MediaPlayer* OpenPlayer(DWORD* error);
    // Opens a media file as a device; the new id in m_nDeviceId on success.
    DWORD OpenElement(const std::string& file);
    // The same without waiting for the media: the device is open, with its new id, at once (a
    // missing file is an error at once); its media is made ready on a worker, which posts
    // kMciDeviceOpenedMessage to the notify window when it is done. Without a notify window
    // the open waits, as OpenElement does.
    DWORD BeginOpenElement(const std::string& file);
    // Takes the finished open: 0, MCIERR_DEVICE_NOT_READY while it still runs, or the open's
    // error, after which the device is closed.
    DWORD FinishOpenElement();
    DWORD SetSequencerValue(DWORD flag);

    std::unique_ptr<platform::MediaPlayer> m_pPlayer;
    bool m_bOpen = false;

private:
    // An id for a device that opens: 1 to 0xFFFF, held by no open device; 0 when all are.
    static UINT NewDeviceId();
};

class CMciSequencer : public CMciDevice {
public:
    // Opens a MIDI file on the sequencer (shareable is not honoured: one program, one device).
    DWORD Open(const std::string& file, BOOL shareable) override;
    // The same without waiting for the synthesiser, which reads the whole file and loads its
    // sound font before it is ready: see CMciDevice::BeginOpenElement. The sequencer counts as
    // open from here.
    DWORD BeginOpen(const std::string& file);
    DWORD FinishOpen() { return FinishOpenElement(); }
    DWORD Close() override;
};

class CMciNotifyWnd : public ActionMidiPlayer {
public:
    CMciNotifyWnd();
    ~CMciNotifyWnd() override;

    // Plays a MIDI file as soon as the sequencer has it ready; returns at once: 0 when it
    // cannot be opened at all, 1 otherwise. A file that fails while it opens says so then, and
    // the sequencer closes.
    int PlayFile(const std::string& file) override;
    // Plays the open file; while it still opens, it plays when ready.
    DWORD Play() override;
    static BOOL IsDeviceOpen() { return g_wOpenMciDevice != 0 ? TRUE : FALSE; }
    void StopAndClose() { m_sequencer.Close(); }
    CMciSequencer& GetSequencer() { return m_sequencer; }

protected:
    int OnCreate() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;

private:
    // The sequencer's open has finished: what PlayFile did after the open follows here.
    void OnSequencerOpened();

    CMciSequencer m_sequencer;
    BOOL m_bPlayWhenOpen = 0;
};
