// CScoreDisplayConfigDlg, the "Score Display Window Configuration" dialog (270): which items a
// score display shows, its font, the comma separator, and the display's deletion. Reached only
// with the edition flag, through the display's button.
#pragma once

#include "app/ui/AppDialog.h"
#include "questions/ScoreDisplay.h"

class CScoreDisplayConfigDlg : public CAppDialog {
public:
    explicit CScoreDisplayConfigDlg(wxWindow* parent);

    // "Delete": asks first; on OK the delete flag is set and the dialog ends as with OK.
    void OnDelete();
    void OnFont() { m_settings.font.ChooseFont(); }

    ScoreDisplaySettings m_settings;
    int m_bDelete = 0;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
};

// Runs the dialog on a display's settings (the display's editor with the edition flag).
int RunScoreDisplayConfigDlg(ScoreDisplaySettings& settings, int* deleteDisplay, wxWindow* parent);
