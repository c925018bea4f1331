// The corvanta executable: `corvanta [COURSE.aqc]` plays a course; `corvanta --version` prints
// the version. With CORVANTA_MESSAGES=stderr in the environment the program's messages go to
// standard error and are answered with their default button instead of showing dialogs, so
// scripts can run it unattended.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <wx/app.h>

#include "ProgramServices.h"
#include "app/KestrinApp.h"
#include "app/ui/AssertionTrace.h"
#include "app/ui/ConfirmDlg.h"
#include "app/ui/MainFrameWindow.h"
#include "app/ui/ShellDialogsWx.h"
#include "platform/ui/MessageDialogSink.h"
#include "storage/AFileSection.h"

CORVANTA_DEFINE_AFILE_SECTION()

namespace {

bool g_bStartRefused = false;
// The arguments as the shell gave them, before wx turned them into text of the locale.
std::vector<std::string> g_rawArguments;

bool MessagesToStandardError()
{
    const char* messages = std::getenv("CORVANTA_MESSAGES");
    return messages && std::strcmp(messages, "stderr") == 0;
}

class CorvantaApp : public wxApp {
public:
    bool OnInit() override
    {
        if (!MessagesToStandardError()) {
            platform::InstallMessageDialogSink();
            InstallConfirmDialogSink();
        }
        InstallProgramServices();
        Bind(wxEVT_IDLE, &CorvantaApp::OnIdleEvent, this);
        if (theApp().InitInstance(ProgramArguments(), [] { return std::make_unique<MainFrameWindow>(); }))
            return true;
        // The frame goes while wx still runs.
        theApp().ExitInstance();
        g_bStartRefused = true;
        return false;
    }
    int OnExit() override
    {
        theApp().ExitInstance();
        return wxApp::OnExit();
    }
    int FilterEvent(wxEvent& event) override
    {
        return FilterAppEvent(theApp(), event) ? Event_Processed : Event_Skip;
    }

private:
    // A course's name is the bytes of its file, whatever the locale makes of them: wx leaves out
    // an argument the locale can't read (a Latin-1 name under UTF-8) and reads every byte above
    // 127 as a letter of its own when no locale is set. The shell's bytes are taken for each
    // argument wx kept or left out; the options GTK took for itself stay out.
    std::vector<std::string> ProgramArguments() const
    {
        std::vector<std::string> args;
        int next = 1;
        for (const std::string& raw : g_rawArguments) {
            const wxWCharBuffer wide = wxConvLocal.cMB2WC(raw.c_str(), wxNO_LEN, nullptr);
            if (!wide) {
                args.push_back(raw);
            } else if (next < argc && argv[next] == wxString(wide.data())) {
                args.push_back(raw);
                ++next;
            }
        }
        return args;
    }

    void OnIdleEvent(wxIdleEvent& event)
    {
        if (theApp().OnIdle(0))
            event.RequestMore();
        event.Skip();
    }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(CorvantaApp);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("corvanta %s\n", CORVANTA_VERSION_TEXT);
            return 0;
        }
    }
    g_rawArguments.assign(argv + 1, argv + argc);
    RouteWxAssertionsToTrace();
    const int result = wxEntry(argc, argv);
    return g_bStartRefused ? EXIT_FAILURE : result;
}
