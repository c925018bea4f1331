// The "Audio Playback" dialog (198) of the action that plays a wave file with controls, and the
// "Audio Settings" dialog (200) it opens: thin windows over AudioPlaybackModel.
#pragma once

#include <wx/timer.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/AppDialog.h"
#include "objects/media/AudioPlayback.h"

class wxChoice;
class wxGauge;
class wxSlider;

class CAudioSettingsDlg : public CAppDialog {
public:
    explicit CAudioSettingsDlg(wxWindow* parent);

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    void ShowCapabilities(int index);

    wxChoice* m_pDevices = nullptr;
    std::vector<platform::WaveOutDevice> m_devices;
};

class CAudioPlaybackDlg : public CAppDialog {
public:
    CAudioPlaybackDlg(const std::string& fileName, CPmtFile* container, wxWindow* parent);
    ~CAudioPlaybackDlg() override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnUpdate();
    void ShowButtons();

    AudioPlaybackModel m_model;
    // The wave player's own window lives in the page window layer, which carries its messages.
    platform::Window m_playerParent;
    wxTimer m_timer;
    wxChoice* m_pFormat = nullptr;
    wxGauge* m_pProgress = nullptr;
    wxSlider* m_pLeft = nullptr;
    wxSlider* m_pRight = nullptr;
};

// Runs the playback dialog (installed as the media layer's playback dialog).
BOOL RunAudioPlaybackDialog(const std::string& fileName, platform::Window* parent, CPmtFile* container);
