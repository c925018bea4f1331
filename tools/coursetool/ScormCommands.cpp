// coursetool's browsable HTML pages, SCORM package and AICC files: the HTML export the
// program's preview commands run, then the SCORM templates or the AICC record of the course
// settings, through the code the program uses. Ctrl+C cancels; the archive appears only when
// it is complete.
#include "ScormCommands.h"
#include "ToolOutput.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include <stdlib.h>

#include "course/CourseSettings.h"
#include "course/HtmlSupport.h"
#include "course/ScormPackage.h"
#include "export/CourseHtmlExport.h"
#include "export/ExportZip.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/image/EffectsAndBackgrounds.h"
#include "objects/image/ImageObjects.h"
#include "objects/media/MediaObjects.h"
#include "objects/text/TextObjects.h"
#include "platform/TextEncoding.h"
#include "questions/QuestionObjects.h"
#include "services/AiccCourse.h"
#include "storage/HtmlOutput.h"
#include "storage/PathHelpers.h"
#include "storage/PmtFile.h"
#include "storage/ProgramSettings.h"

namespace {

std::atomic<bool> g_cancelled{false};

void OnInterrupt(int) { g_cancelled = true; }

class CommandLineProgress : public IExportProgress {
public:
    bool IsCancelled() const override { return g_cancelled.load(); }
    void Step() override {}
};

// A private folder for the pages, removed with everything in it.
class WorkFolder {
public:
    WorkFolder()
    {
        // A temporary folder the environment names but that is not there leaves no work folder.
        std::error_code error;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        if (error) return;
        std::string pattern = (temporary / "corvanta-scorm-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~WorkFolder()
    {
        std::error_code error;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

void RegisterPageObjects()
{
    RegisterImageObjects();
    RegisterTextObjects();
    RegisterQuestionObjects();
    RegisterButtonObjects();
    RegisterMediaObjects();
    RegisterEffectsAndBackgrounds();
}

// The course file's name without folder and extension, as the file system spells it.
std::string FileTitle(const std::string& course)
{
    std::string title = course;
    return GetFileTitleOnly(title);
}

// The course title as the program shows it: the file's title in the course's code page, like
// every course text.
std::string CourseTitle(const std::string& course) { return platform::Utf8ToCp1252(FileTitle(course)); }

// The HTML export into the folder; 0, 130 when cancelled, 1 after a failure (reported).
int WriteHtml(const std::string& course, const std::string& folder, CourseHtmlResult& result)
{
    CommandLineProgress progress;
    CourseHtmlOptions options;
    options.progress = &progress;
    options.report = PrintMessage;
    result = ExportCourseHtml(course, folder, options);
    if (result.status == kHtmlExportCancelled || g_cancelled) {
        std::fprintf(stderr, "coursetool: Export cancelled.\n");
        return 130;
    }
    return result.status == 0 ? 0 : 1;
}

struct InterruptScope {
    InterruptScope()
    {
        g_cancelled = false;
        std::signal(SIGINT, OnInterrupt);
    }
    ~InterruptScope() { std::signal(SIGINT, SIG_DFL); }
};

}  // namespace

int ExportHtml(const std::string& course, const std::string& folder)
{
    LoadGlobalSettings();
    RegisterPageObjects();
    InterruptScope interrupt;
    CourseHtmlResult result;
    if (const int status = WriteHtml(course, folder, result)) return status;
    std::printf("%s\n", result.mainPage.c_str());
    return 0;
}

int ExportScorm(const std::string& course, const std::string& archive)
{
    if (RefuseOutputOverInput(archive, {course})) return 1;
    LoadGlobalSettings();
    RegisterPageObjects();
    WorkFolder work;
    if (work.Path().empty()) {
        PrintMessage("Cannot create a temporary folder.");
        return 1;
    }
    InterruptScope interrupt;
    CourseHtmlResult result;
    if (const int status = WriteHtml(course, work.Path(), result)) return status;
    std::vector<std::string> files = result.files;
    if (!ExportScormPackage(CourseTitle(course), work.Path(), result.mainPage, files, HtmlResourceFolder(),
                            PrintMessage))
        return 1;
    // Everything the export left in the folder goes into the package, in a steady order.
    std::vector<std::string> packed;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(work.Path(), error))
        if (entry.is_regular_file()) packed.push_back(entry.path().string());
    std::sort(packed.begin(), packed.end());
    if (g_cancelled) {
        std::fprintf(stderr, "coursetool: Export cancelled.\n");
        return 130;
    }
    return ZipFiles(archive, work.Path(), packed, PrintMessage) ? 0 : 1;
}

int ExportHtmlWithAicc(const std::string& course, const std::string& folder)
{
    LoadGlobalSettings();
    RegisterPageObjects();
    InterruptScope interrupt;
    CourseHtmlResult result;
    if (const int status = WriteHtml(course, folder, result)) return status;
    CPmtFile container;
    if (!container.Open(course, FALSE) || !container.LoadTables()) {
        container.Close();
        std::fprintf(stderr, "coursetool: Cannot open %s.\n", course.c_str());
        return 1;
    }
    CCourseSettings settings;
    settings.m_pContainer = &container;
    settings.Load();
    settings.ExchangeChunk(0);
    settings.m_pContainer = nullptr;
    container.Close();
    // The AICC files are named after the course file.
    std::string name = FileTitle(course);
    MakeHtmlName(name);
    CAiccCourse aicc = AiccCourseFromSettings(settings, name, result.mainPage, folder);
    // The settings mirror themselves into the profile when they go: the course's values must
    // not become the user's.
    settings.SetDefaults();
    const std::vector<std::string> failures = aicc.WriteAiccFiles();
    for (const std::string& failure : failures) PrintMessage(failure);
    if (!failures.empty()) return 1;
    std::printf("%s\n", result.mainPage.c_str());
    return 0;
}
