#include "app/ui/ShellDialogsWx.h"

#include <wx/event.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/utils.h>

#include "app/KestrinApp.h"
#include "platform/WindowTypes.h"

namespace {

std::string ChooseCourseFile(const std::string& folder)
{
    wxFileDialog dialog(nullptr, "Open", wxString::FromUTF8(folder), wxEmptyString,
                        "Course Files (*.aqc)|*.aqc;*.AQC|All Files (*.*)|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return std::string();
    return dialog.GetPath().utf8_string();
}

// The system's About box: its name, the system's description and the caller's extra text.
void ShowSystemAbout(const std::string& title, const std::string& extra)
{
    wxString text = wxString::FromUTF8(title) + "\n" + wxGetOsDescription();
    if (!extra.empty())
        text += "\n" + wxString::FromUTF8(extra);
    wxMessageDialog(nullptr, text, "About " + wxString::FromUTF8(title), wxOK | wxICON_INFORMATION).ShowModal();
}

void ShowPrintSetup()
{
    wxPageSetupDialog(nullptr).ShowModal();
}

UINT MessageOfEvent(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN)
        return static_cast<const wxKeyEvent&>(event).AltDown() ? WM_SYSKEYDOWN : WM_KEYDOWN;
    if (type == wxEVT_LEFT_DOWN)
        return WM_LBUTTONDOWN;
    if (type == wxEVT_RIGHT_DOWN)
        return WM_RBUTTONDOWN;
    if (type == wxEVT_MIDDLE_DOWN)
        return WM_MBUTTONDOWN;
    return 0;
}

} // namespace

void InstallShellDialogs(CKestrinApp& app)
{
    app.m_dialogs.chooseCourse = ChooseCourseFile;
    app.m_dialogs.showShellAbout = ShowSystemAbout;
    app.m_dialogs.showPrintSetup = ShowPrintSetup;
    // The About box arrives with the program's dialogs; until then the command shows nothing.
}

bool FilterAppEvent(CKestrinApp& app, const wxEvent& event)
{
    const UINT message = MessageOfEvent(event);
    return message != 0 && app.PreTranslateMessage(message) != FALSE;
}
