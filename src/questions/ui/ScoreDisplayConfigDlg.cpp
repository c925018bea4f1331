/*
 * Lets the user choose what a score display contains, working on a copy of its settings. Control
 * creation and data exchange walk the same tables, so one entry both makes a check box and binds
 * it to its value. RunScoreDisplayConfigDlg copies the settings in, runs the dialog and copies
 * them back only on OK. Delete ends the dialog the same way, with a flag set beside the settings.
 */
#include "questions/ui/ScoreDisplayConfigDlg.h"

#include <wx/button.h>

#include "storage/MessageBox.h"

namespace {

// The check boxes of the settings, by control id, in the two groups.
constexpr int kFieldIds[8] = {2103, 2104, 2105, 2106, 2107, 2108, 2109, 2110};
// Names and ids pair up by index, and index i also selects loginField[i], so the order must stay
// the same in both arrays.
const char* const kFieldNames[8] = {"Field One", "Field Two", "Field Three", "Field Four",
                                    "Field Five", "Field Six", "Field Seven", "Field Eight"};

// The pointer to member lets one loop bind each check box to its own int.
struct GeneratedField {
    int id;
    const char* text;
    int ScoreDisplaySettings::*member;
};
constexpr GeneratedField kGenerated[] = {
    {2111, "File Name", &ScoreDisplaySettings::filename},
    {708, "Title", &ScoreDisplaySettings::title},
    {2113, "Start Time", &ScoreDisplaySettings::startTime},
    {2114, "Elapsed Time", &ScoreDisplaySettings::elapsed},
    {2115, "Time Limit", &ScoreDisplaySettings::timeLimit},
    {2116, "Total Questions", &ScoreDisplaySettings::totalQuestions},
    {2117, "Answered Correctly", &ScoreDisplaySettings::answeredCorrectly},
    {2118, "Points Earned", &ScoreDisplaySettings::pointsEarned},
    {2119, "Questions Seen", &ScoreDisplaySettings::questionsSeen},
    {2120, "Percent Correct", &ScoreDisplaySettings::pctCorect},
    {2121, "Test Time Left", &ScoreDisplaySettings::testCountDown},
    {2279, "LMS User Name (Html only)", &ScoreDisplaySettings::lmsUserName},
    {2280, "LMS User ID (Html only)", &ScoreDisplaySettings::lmsUserID},
};
constexpr int kUseCommasId = 2264;
constexpr int kDeleteId = 872;
constexpr int kFontId = 1114;

} // namespace

CScoreDisplayConfigDlg::CScoreDisplayConfigDlg(wxWindow* parent) : CAppDialog(270, parent) {}

void CScoreDisplayConfigDlg::CreateControls()
{
    SetTitle(L"Score Display Window Configuration");
    SetTemplateSize(300, 190);
    auto t = Template();
    t.Group(-1, "Predefined Fields", 7, 7, 110, 136);
    // Rows are 13 units apart: the eighth starts at 19 + 13 * 7 = 110 and ends at 120, above the
    // Font button at 124.
    for (int i = 0; i < 8; ++i)
        t.Check(kFieldIds[i], kFieldNames[i], 14, 19 + 13 * i, 96, 10);
    t.Button(kFontId, "Font", 14, 124, 50, 14)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFont(); });
    t.Check(kUseCommasId, "Use comma separator", 7, 150, 110, 10);
    t.Group(-1, "Generated Fields", 124, 7, 112, 176);
    int y = 19;
    // Thirteen rows, 12 units apart: the last ends at 163 + 10 = 173, inside the group's bottom
    // edge at 183.
    for (const GeneratedField& field : kGenerated) {
        t.Check(field.id, field.text, 131, y, 102, 10);
        y += 12;
    }
    t.Button(IDOK, "O&K", 243, 7, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 243, 24, 50, 14);
    t.Button(kDeleteId, "Delete", 243, 169, 50, 14)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
}

void CScoreDisplayConfigDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    for (int i = 0; i < 8; ++i)
        DDX_Check(dx, kFieldIds[i], m_settings.loginField[i]);
    for (const GeneratedField& field : kGenerated)
        DDX_Check(dx, field.id, m_settings.*field.member);
    DDX_Check(dx, kUseCommasId, m_settings.useCommas);
}

BOOL CScoreDisplayConfigDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // FALSE moves values from the members to the controls, so m_settings must be filled before
    // DoModal.
    UpdateData(FALSE);
    return TRUE;
}

void CScoreDisplayConfigDlg::OnDelete()
{
    if (MLMessageBox(94001, "Confirm Score Display Control Deletion.", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // The caller sees this flag only when the result is IDOK, which is why deletion ends through
    // OnOK.
    m_bDelete = 1;
    OnOK();
}

int RunScoreDisplayConfigDlg(ScoreDisplaySettings& settings, int* deleteDisplay, wxWindow* parent)
{
    CScoreDisplayConfigDlg dialog(parent);
    dialog.m_settings = settings;
    const int result = dialog.DoModal();
    // On any other result neither settings nor deleteDisplay is written, so the caller must
    // initialize the flag.
    if (result == IDOK) {
        settings = dialog.m_settings;
        if (deleteDisplay)
            *deleteDisplay = dialog.m_bDelete;
    }
    return result;
}
