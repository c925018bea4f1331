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
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i].utf8_string());
        if (theApp().InitInstance(args, [] { return std::make_unique<MainFrameWindow>(); }))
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
    RouteWxAssertionsToTrace();
    const int result = wxEntry(argc, argv);
    return g_bStartRefused ? EXIT_FAILURE : result;
}
