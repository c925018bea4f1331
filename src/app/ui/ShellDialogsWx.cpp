/*
 * Gives the application its wx dialogs and passes wx input events to its message filter.
 * InstallShellDialogs puts the local functions into the application's dialog table, the view
 * services and the prompt hooks, and from then on they run when those hooks are called. Both
 * password prompts use the same dialog in two modes and reduce its outcome to IDOK or IDCANCEL.
 * The theme's colours are copied during installation, while FilterAppEvent works per event and
 * keeps no state.
 */
#include "app/ui/ShellDialogsWx.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/utils.h>

#include <wx/settings.h>

#include "app/KestrinApp.h"
#include "app/KestrinView.h"
#include "app/TestBed.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/AppControls.h"
#include "app/ui/DocumentInfoDlg.h"
#include "app/ui/PasswordDialogs.h"
#include "app/ui/AttributeDlgs.h"
#include "app/ui/TocDlg.h"
#include "course/CourseView.h"
#include "platform/SystemColors.h"
#include "platform/WindowTypes.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxText.h"

namespace {

// An empty string means that no file was chosen, whether the dialog was cancelled or gave no path.
std::string ChooseCourseFile(const std::string& folder)
{
    // Both spellings of the extension are listed because file names may be case-sensitive. The
    // second filter uses a plain asterisk so that names without a dot match as well.
    wxFileDialog dialog(nullptr, L"Open", platform::WxFromDiskName(folder), wxEmptyString,
                        L"Course Files (*.aqc)|*.aqc;*.AQC|All Files (*.*)|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return std::string();
    const std::vector<std::string> chosen = platform::ChosenDiskPaths(dialog);
    return chosen.empty() ? std::string() : chosen.front();
}

// The system's About box: its name, the system's description and the caller's extra text.
void ShowSystemAbout(const std::string& title, const std::string& extra)
{
    wxString text = platform::WxFromCourseText(title) + L"\n" + wxGetOsDescription();
    if (!extra.empty())
        text += L"\n" + platform::WxFromCourseText(extra);
    wxMessageDialog(nullptr, text, L"About " + platform::WxFromCourseText(title), wxOK | wxICON_INFORMATION).ShowModal();
}

void ShowPrintSetup()
{
    wxPageSetupDialog(nullptr).ShowModal();
}

// Null before the wx application exists or while it has no top window; the dialogs then open
// without a parent.
wxWindow* DialogParent()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

void ShowAboutBox()
{
    CAboutDlg dialog(DialogParent());
    dialog.DoModal();
}

// The course's writer password, known only by its check value.
int AskWriterPassword(uint32_t checkValue)
{
    // Only the check value is at hand here, not the password itself, so the dialog is switched to
    // comparing by that value.
    CEnterPasswordDlg dialog(DialogParent());
    dialog.m_bByCrc = 1;
    dialog.m_nExpectedCrc = checkValue;
    // A close without a match counts as Cancel.
    return dialog.DoModal() == IDOK && dialog.m_bMatched == 1 ? IDOK : IDCANCEL;
}

// A book's own password, compared as text.
int AskBookPassword(const std::string& expected)
{
    CEnterPasswordDlg dialog(DialogParent());
    dialog.m_bByCrc = 0;
    dialog.m_strExpected = expected;
    // IDOK alone is not enough: the dialog must also report a match, as with the writer password.
    return dialog.DoModal() == IDOK && dialog.m_bMatched == 1 ? IDOK : IDCANCEL;
}

// Only a result of -1 gives FALSE. Closing the dialog in another way, Cancel included, counts as
// having shown it.
BOOL ShowDocumentInformation(const std::vector<std::string>& texts)
{
    CViewDocumentInfo dialog(DialogParent());
    dialog.SetTexts(texts);
    return dialog.DoModal() == -1 ? FALSE : TRUE;
}

// The owner-drawn controls take the theme's colours.
void TakeSystemColours()
{
    const struct {
        int index;
        wxSystemColour colour;
    } colours[] = {{platform::COLOR_WINDOW, wxSYS_COLOUR_WINDOW},
                   {platform::COLOR_WINDOWTEXT, wxSYS_COLOUR_WINDOWTEXT},
                   {platform::COLOR_HIGHLIGHT, wxSYS_COLOUR_HIGHLIGHT},
                   {platform::COLOR_HIGHLIGHTTEXT, wxSYS_COLOUR_HIGHLIGHTTEXT},
                   {platform::COLOR_BTNFACE, wxSYS_COLOUR_BTNFACE},
                   {platform::COLOR_BTNSHADOW, wxSYS_COLOUR_BTNSHADOW},
                   {platform::COLOR_GRAYTEXT, wxSYS_COLOUR_GRAYTEXT},
                   {platform::COLOR_BTNTEXT, wxSYS_COLOUR_BTNTEXT},
                   {platform::COLOR_BTNHIGHLIGHT, wxSYS_COLOUR_BTNHIGHLIGHT},
                   {platform::COLOR_3DDKSHADOW, wxSYS_COLOUR_3DDKSHADOW},
                   {platform::COLOR_3DLIGHT, wxSYS_COLOUR_3DLIGHT}};
    // The colours are read at the moment of the call, so the controls keep these values until the
    // function runs again.
    for (const auto& c : colours)
        platform::SetSysColor(c.index, ColorOf(wxSystemSettings::GetColour(c.colour)));
}

// Translates a wx event into the Windows message number that the application's filter expects,
// with 0 for events it does not handle, such as key releases and mouse moves. A key pressed with
// Alt held becomes WM_SYSKEYDOWN, otherwise WM_KEYDOWN. The cast relies on the type check before
// it, since wxEVT_KEY_DOWN events are wxKeyEvent objects.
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
    app.m_dialogs.showAbout = ShowAboutBox;
    // Starts from the set that SetViewServices returns, replaces three members and installs it
    // again, so its other members are kept. Installing a freshly built set would drop them. The
    // developer dialogs below are handled the same way.
    ViewServices services = SetViewServices({});
    services.writerPassword = AskWriterPassword;
    services.documentInformation = ShowDocumentInformation;
    services.tableOfContents = RunTocDialog;
    SetViewServices(std::move(services));
    DeveloperDialogs developer = SetDeveloperDialogs({});
    developer.navigationObject = [](CNavObjBase* book) {
        CNavObjectDlg dialog(nullptr);
        dialog.m_pBook = book;
        dialog.DoModal();
    };
    SetDeveloperDialogs(std::move(developer));
    SetPasswordPrompt(AskBookPassword);
    SetPageAttributesDialog(RunPageAttributesDlg);
    SetBookAttributesDialog(RunBookAttributesDlg);
    InstallSplashView();
    TakeSystemColours();
}

// An event that translates to 0 is left to wx without asking the application. For the others, a
// nonzero answer from PreTranslateMessage means that the event is used up.
bool FilterAppEvent(CKestrinApp& app, const wxEvent& event)
{
    const UINT message = MessageOfEvent(event);
    return message != 0 && app.PreTranslateMessage(message) != FALSE;
}
