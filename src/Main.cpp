// The corvanta executable: `corvanta [COURSE.aqc]` plays a course; `corvanta --version` prints
// the version.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <wx/app.h>

#include "app/KestrinApp.h"
#include "app/ui/MainFrameWindow.h"
#include "platform/ui/MessageDialogSink.h"
#include "storage/AFileSection.h"

CORVANTA_DEFINE_AFILE_SECTION()

namespace {

class CorvantaApp : public wxApp {
public:
    bool OnInit() override
    {
        // From here on every message of the program is a dialog.
        platform::InstallMessageDialogSink();
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i].utf8_string());
        if (theApp().InitInstance(args, [] { return std::make_unique<MainFrameWindow>(); }))
            return true;
        // The frame goes while wx still runs.
        theApp().ExitInstance();
        return false;
    }
    int OnExit() override
    {
        theApp().ExitInstance();
        return wxApp::OnExit();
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
    return wxEntry(argc, argv);
}
