// The corvanta executable: `corvanta [COURSE.aqc]` plays a course; `corvanta --version` prints
// the version.
#include <cstdio>
#include <cstring>

#include <wx/app.h>
#include <wx/frame.h>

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
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Corvanta");
        frame->Show();
        return true;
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
