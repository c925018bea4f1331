// coursetool's HTML export: the pages of a course written into a folder by the writer the
// program's preview commands run, with the page objects the program registers.
#include "HtmlCommands.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#include "export/CourseHtmlExport.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/image/EffectsAndBackgrounds.h"
#include "objects/image/ImageObjects.h"
#include "objects/media/MediaObjects.h"
#include "objects/text/TextObjects.h"
#include "questions/QuestionObjects.h"
#include "storage/ProgramSettings.h"

namespace {

// Links Ctrl+C to the running export: the signal handler only sets this flag, and the export reads
// it through IsCancelled.
std::atomic<bool> g_cancelled{false};

void OnInterrupt(int) { g_cancelled = true; }

class CommandLineProgress : public IExportProgress {
public:
    bool IsCancelled() const override { return g_cancelled.load(); }
    void Step() override {}
};

} // namespace

// Returns 0 on success, 130 (128 + SIGINT's 2) when cancelled and 1 after another failure.
int ExportHtml(const std::string& course, const std::string& folder)
{
    LoadGlobalSettings();
    RegisterImageObjects();
    RegisterTextObjects();
    RegisterQuestionObjects();
    RegisterButtonObjects();
    RegisterMediaObjects();
    RegisterEffectsAndBackgrounds();
    // Must outlive the ExportCourseHtml call, as the options hold only its address.
    CommandLineProgress progress;
    CourseHtmlOptions options;
    options.progress = &progress;
    options.report = [](const std::string& text) { std::fprintf(stderr, "coursetool: %s\n", text.c_str()); };
    // The handler is in place only while the export runs; before and after it, Ctrl+C has its
    // default action and ends the process.
    std::signal(SIGINT, OnInterrupt);
    const CourseHtmlResult result = ExportCourseHtml(course, folder, options);
    std::signal(SIGINT, SIG_DFL);
    if (result.status == kHtmlExportCancelled) {
        std::fprintf(stderr, "coursetool: Export cancelled.\n");
        return 130;
    }
    if (result.status != 0)
        return 1;
    // Only the main page's path goes to standard output; messages go to standard error, so a
    // script can capture the path alone.
    std::printf("%s\n", result.mainPage.c_str());
    return 0;
}
