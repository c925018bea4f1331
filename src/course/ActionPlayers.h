// The players and text windows a running action makes and holds: the wave and MIDI players and
// the hidden media window of the media objects, and the pop-up text window and the modal text
// and playback dialogs of the rich-text and media layers. Those layers live above the course
// model; they install a factory here, and the executor reaches them only through it. Without a
// factory nothing can be made, and a media action reports that it cannot be performed.
#pragma once

#include <memory>
#include <string>

#include "platform/Window.h"
#include "platform/WinTypes.h"

class CMemoryBuffer;
class CPmtFile;
class CourseView;

// The wave-sound player (the media layer's CWave), made as a hidden child window.
class ActionWavePlayer : public platform::Window {
public:
    // Opens the file (read from the course container); 0 on success.
    virtual int OpenFile(const std::string& name) = 0;
    // 0 when playback started.
    virtual int Play() = 0;
    virtual BOOL IsOpen() const = 0;
};

// The MIDI and sequencer player (CMciNotifyWnd).
class ActionMidiPlayer : public platform::Window {
public:
    // 0 when the file did not open.
    virtual int PlayFile(const std::string& name) = 0;
    virtual DWORD Play() = 0;
};

// The media window of an action: a video, or a sound the wave player cannot play, played by a
// hidden window without its play bar (CVideoWindow with its action-player flag set).
class ActionMediaWindow : public platform::Window {
public:
    // Results are the media layer's error numbers (0 success, -1 without a media window).
    virtual LONG SetFile(const std::string& name) = 0;
    // The media's own size; 320 x 240 when the media does not tell.
    virtual SIZE GetSourceSize() = 0;
    virtual LONG Play() = 0;
    virtual LONG Stop() = 0;
    virtual LONG Close() = 0;
    // MCI_MODE_STOP (525) once playback has ended.
    virtual LONG GetMode() = 0;
    virtual BOOL IsPlaying() = 0;
};

// The media window's mode once playback has stopped.
constexpr int kMediaModeStopped = 525;

// The pop-up text box (the editor kit's CTer window). The window is created by the executor;
// the text is the kit's native document.
class ActionPopupText : public platform::Window {
public:
    // Readies the kit before the window is made (its option flags) and, once made, loads the
    // document in the kit's native format with the pop-up's border.
    virtual void LoadText(const CMemoryBuffer& document) = 0;
};

// What a media window is made with.
struct MediaWindowSetup {
    int external = 0;            // the file lies outside the course
    platform::Window* owner = nullptr;
    CourseView* view = nullptr;
    CPmtFile* container = nullptr;
};

// What the extended text box dialog shows.
struct ExtendedTextSetup {
    const CMemoryBuffer* document = nullptr;
    int height = 0;
    int width = 0;
    int center = 0;
    int top = 0;
    int left = 0;
    CourseView* view = nullptr;
};

class ActionPlayerFactory {
public:
    virtual ~ActionPlayerFactory() = default;

    // FALSE when the computer has no wave-output device.
    virtual BOOL HasWaveOutDevice() { return TRUE; }
    // TRUE while any sequencer device of the program is open.
    virtual BOOL IsSequencerOpen() { return FALSE; }

    // Each gives a new object without a window, or none when it cannot be made.
    virtual std::unique_ptr<ActionWavePlayer> MakeWavePlayer(CPmtFile* container) { return nullptr; }
    virtual std::unique_ptr<ActionMidiPlayer> MakeMidiPlayer() { return nullptr; }
    virtual std::unique_ptr<ActionMediaWindow> MakeMediaWindow(const MediaWindowSetup& setup)
    {
        return nullptr;
    }
    virtual std::unique_ptr<ActionPopupText> MakePopupText() { return nullptr; }

    // The modal "Audio Playback" dialog for a wave file; FALSE when it cannot be shown.
    virtual BOOL RunAudioPlayback(const std::string& fileName, platform::Window* parent,
                                  CPmtFile* container)
    {
        return FALSE;
    }
    // The modal extended text box; FALSE when it cannot be shown.
    virtual BOOL RunExtendedText(const ExtendedTextSetup& setup, platform::Window* parent)
    {
        return FALSE;
    }
};

// The installed factory, or one that makes nothing.
ActionPlayerFactory& GetActionPlayerFactory();
// Installs a factory (not owned) and returns the previous one; nullptr restores the empty one.
ActionPlayerFactory* SetActionPlayerFactory(ActionPlayerFactory* factory);

// What a running action holds. Each belongs to its one action: a copy of an action holds none.
struct ActionPlayers {
    std::unique_ptr<ActionMediaWindow> videoWnd;
    std::unique_ptr<ActionWavePlayer> wave;
    std::unique_ptr<ActionMidiPlayer> midiWnd;
    std::unique_ptr<ActionPopupText> popupText;
};

class ActionPlayerSlot {
public:
    ActionPlayerSlot();
    ~ActionPlayerSlot();
    ActionPlayerSlot(const ActionPlayerSlot&);
    // The target keeps what it holds.
    ActionPlayerSlot& operator=(const ActionPlayerSlot&) { return *this; }

    ActionPlayers* Get() { return m_players.get(); }
    const ActionPlayers* Get() const { return m_players.get(); }

private:
    std::unique_ptr<ActionPlayers> m_players;
};
