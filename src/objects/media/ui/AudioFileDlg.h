// The media file chooser (template 164): a file list with the preview, the option boxes, the
// recent folders and the Play, Stop, Edit, Record and Zoom buttons, over MediaChooserModel; and
// the "Zoom Image" dialog (172) it opens. Installed as the program's media chooser, so every
// caller of platform::ChooserService::ChooseMediaFile gets it.
#pragma once

#include <wx/panel.h>
#include <wx/timer.h>

#include <memory>
#include <string>

#include "app/ui/AppDialog.h"
#include "objects/media/MciDevice.h"
#include "objects/media/MediaChooser.h"
#include "platform/Choosers.h"
#include "platform/MediaEngine.h"

class wxBitmap;
class wxComboBox;
class wxGauge;
class wxGenericFileCtrl;

// The picture or movie frame the chooser and the zoom dialog show, kept to the panel's size
// with its aspect ratio.
class MediaPreviewPanel : public wxPanel {
public:
    MediaPreviewPanel(wxWindow* parent, int id, const wxPoint& position, const wxSize& size);
    // Loads a picture the image layer reads; false when it cannot.
    bool LoadPicture(const std::string& path);
    void ShowImage(const platform::PixelImage& image);
    void Clear();
    bool HasImage() const { return m_image.IsOk(); }

private:
    void OnPaint(wxPaintEvent& event);
    wxImage m_image;
};

class CZoomImageDlg : public CAppDialog {
public:
    explicit CZoomImageDlg(wxWindow* parent);
    std::string m_path;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
};

class CAudioFileDialog : public CAppDialog {
public:
    // kinds: the MediaChooserKind bits; fileName: the name the caller has (see
    // MakeInitialFileName).
    CAudioFileDialog(int kinds, const std::string& fileName, wxWindow* parent);
    ~CAudioFileDialog() override;

    // The path the file list has selected (its folder and the name typed or picked).
    std::string GetSelectedPath() const;
    int GetFilterIndex() const; // 1-based
    MediaChooserModel& Model() { return m_model; }
    bool IsPreviewPlaying() const { return m_bPreviewOpen; }
    // The window the preview device notifies (tests post its notices).
    platform::Window& GetNoticeWindow() { return m_notices; }

    // Button handlers, named after the buttons.
    void OnPlay();
    void OnStop();
    void OnEdit();
    void OnRecord();
    void OnZoom();
    void OnClear();
    void OnGo();
    void OnOkButton();
    void OnCancelButton();

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    // Receives the preview's end and frame notices in the page window layer.
    class NoticeWindow : public platform::Window {
    public:
        explicit NoticeWindow(CAudioFileDialog& owner) : m_owner(owner) {}
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    private:
        CAudioFileDialog& m_owner;
    };

    void SelectPreviewKind(int filterIndex);
    void EnableControls(BOOL enable);
    void PlayWave(const std::string& path);
    void PlayMovie(const std::string& path);
    void OnPreviewEnded();
    void OnMovieFrame();
    void OnTimerTick();
    void OnSelectionChanged();
    void ReadOptions();
    void Leave(int result);
    bool Checked(int id) const;
    void Check(int id, bool on);

    MediaChooserModel m_model;
    std::string m_initialName;
    DWORD m_waveLength = static_cast<DWORD>(-1);
    int m_busy = 0;
    CMciSequencer m_preview;
    bool m_bPreviewOpen = false;
    std::unique_ptr<platform::MediaPlayer> m_movie;
    NoticeWindow m_notices{*this};
    wxTimer m_timer;
    wxGenericFileCtrl* m_pFiles = nullptr;
    wxComboBox* m_pFolders = nullptr;
    wxGauge* m_pProgress = nullptr;
    MediaPreviewPanel* m_pPreview = nullptr;
};

// Runs the chooser for a request (the program's media chooser).
platform::MediaChooserAnswer RunMediaChooser(const platform::MediaChooserRequest& request);
// Installs the chooser as the media chooser of the chooser service; folders stay with the
// service installed before.
void InstallMediaChooser();
