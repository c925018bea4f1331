// How the media layer plugs into the course model: the "VIDEO" page objects, the hosted web
// browser (2), streaming media (9) and Flash (13), and the players of the actions.
#pragma once

#include <string>

#include "course/ActionPlayers.h"

class CPmtFile;

// The modal "Audio Playback" dialog for a wave file, installed by the dialog layer; FALSE when
// it cannot be shown.
using AudioPlaybackDialog = BOOL (*)(const std::string& fileName, platform::Window* parent, CPmtFile* container);
AudioPlaybackDialog SetAudioPlaybackDialog(AudioPlaybackDialog dialog);

// The players of the actions: wave files in a CWave, MIDI files in a CMciNotifyWnd, videos and
// other sounds in a hidden CVideoWindow, and wave files with controls in the playback dialog.
class MediaActionPlayerFactory : public ActionPlayerFactory {
public:
    BOOL HasWaveOutDevice() override;
    BOOL IsSequencerOpen() override;
    std::unique_ptr<ActionWavePlayer> MakeWavePlayer(CPmtFile* container) override;
    std::unique_ptr<ActionMidiPlayer> MakeMidiPlayer() override;
    std::unique_ptr<ActionMediaWindow> MakeMediaWindow(const MediaWindowSetup& setup) override;
    BOOL RunAudioPlayback(const std::string& fileName, platform::Window* parent, CPmtFile* container) override;
};

// Registers the media objects' creators with the course model (safe to call again).
void RegisterMediaObjects();
// Takes the creators away again (tests).
void UnregisterMediaObjects();
