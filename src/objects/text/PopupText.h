// The pop-up texts of the actions, and the text layer's part of the action players. Code 2's
// pop-up is a read-only text window on the view (CTerPopupText, with border 1); code 10's is the
// modal CPopupTextDlg, whose placement rules are PopupTextLayout here and whose window lives in
// ui/ (installed with SetPopupTextDialogRunner).
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "course/ActionPlayers.h"
#include "objects/text/Ter.h"

// The pop-up text window of code 2: a read-only CTer filling a child window of the view.
class CTerPopupText : public ActionPopupText {
public:
    CTerPopupText() = default;
    ~CTerPopupText() override;
    void LoadText(const CMemoryBuffer& document) override;
    CTer& GetTer() { return m_ter; }

protected:
    int OnCreate() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    CTer m_ter;
};

// Where CPopupTextDlg puts itself and its parts (OnInitDialog's steps 2 to 8).
struct PopupTextLayout {
    int cx = 0;           // the text area's width and height after the screen's limits
    int cy = 0;
    RECT textArea{};      // in the dialog's client coordinates
    SIZE dialog{};        // the dialog's size
    POINT okButton{};     // the OK button's top left
    POINT position{};     // the dialog's top left on the screen
};
// The text area asked for (cx, cy), the centre flag and place (x, y), the screen's size when
// known and the rectangle of the window to centre on (screen coordinates) when there is one.
PopupTextLayout LayOutPopupText(int cx, int cy, int centered, int x, int y, std::optional<SIZE> screen,
                                std::optional<RECT> centerOn);

// CPopupTextDlg's settings as the executor gives them (the dialog keeps them in its members).
struct PopupTextRequest {
    const CMemoryBuffer* document = nullptr;
    int cx = 0;
    int cy = 0;
    int centered = 1;
    int x = 0;
    int y = 0;
    platform::Window* centerWindow = nullptr;
};
// Shows the modal dialog; FALSE when it cannot be shown. Installed by the text layer's windows.
using PopupTextDialogRunner = std::function<BOOL(const PopupTextRequest& request, platform::Window* parent)>;
PopupTextDialogRunner SetPopupTextDialogRunner(PopupTextDialogRunner runner);

// The action players of the text layer: the pop-up texts. Everything else goes to the players
// it is given (the media layer's), so the program installs one factory for all.
class TextActionPlayerFactory : public ActionPlayerFactory {
public:
    explicit TextActionPlayerFactory(ActionPlayerFactory* media = nullptr) : m_media(media) {}

    BOOL HasWaveOutDevice() override { return m_media ? m_media->HasWaveOutDevice() : TRUE; }
    BOOL IsSequencerOpen() override { return m_media ? m_media->IsSequencerOpen() : FALSE; }
    std::unique_ptr<ActionWavePlayer> MakeWavePlayer(CPmtFile* container) override
    {
        return m_media ? m_media->MakeWavePlayer(container) : nullptr;
    }
    std::unique_ptr<ActionMidiPlayer> MakeMidiPlayer() override { return m_media ? m_media->MakeMidiPlayer() : nullptr; }
    std::unique_ptr<ActionMediaWindow> MakeMediaWindow(const MediaWindowSetup& setup) override
    {
        return m_media ? m_media->MakeMediaWindow(setup) : nullptr;
    }
    BOOL RunAudioPlayback(const std::string& fileName, platform::Window* parent, CPmtFile* container) override
    {
        return m_media ? m_media->RunAudioPlayback(fileName, parent, container) : FALSE;
    }
    std::unique_ptr<ActionPopupText> MakePopupText() override;
    BOOL RunExtendedText(const ExtendedTextSetup& setup, platform::Window* parent) override;

private:
    ActionPlayerFactory* m_media;
};
