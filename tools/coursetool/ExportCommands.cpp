// coursetool's export commands: the content package, the cv document and a rewritten course
// file, each through the export model the program itself uses. Ctrl+C cancels an export.
#include "ExportCommands.h"
#include "ToolOutput.h"

#include "export/ExportContext.h"
#include "export/ExportHelpers.h"
#include "export/ExportSetup.h"
#include "export/PackageExport.h"
#include "platform/ReplacementFile.h"
#include "storage/PmtFile.h"
#include "storage/ProgramSettings.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) { g_interrupted = true; }

class CommandLineProgress : public IExportProgress {
public:
    bool IsCancelled() const override { return g_interrupted.load(); }
    void Step() override {}
};

// Ctrl+C during a command: the command stops at its next step and leaves its older output as
// it was (the default action would end it with its new file half written beside the old).
struct InterruptScope {
    InterruptScope()
    {
        g_interrupted = false;
        std::signal(SIGINT, OnInterrupt);
    }
    ~InterruptScope() { std::signal(SIGINT, SIG_DFL); }
};

int Cancelled()
{
    std::fprintf(stderr, "coursetool: Export cancelled.\n");
    return 130;
}

bool OpenCourse(CPmtFile& container, const std::string& path)
{
    if (container.Open(path, FALSE) && container.LoadTables()) return true;
    container.Close();
    std::fprintf(stderr, "coursetool: Cannot open %s.\n", path.c_str());
    return false;
}

// Reads the course into a model; false with the message printed.
bool ReadModel(CCmsExportContext& context, CPmtFile& container, const std::string& path)
{
    if (!OpenCourse(container, path)) return false;
    context.m_report = PrintMessage;
    const int status = context.LoadFromCourseFile(&container);
    if (status != kExportOk) {
        std::fprintf(stderr, "coursetool: Unable to load course: %d\n", status);
        return false;
    }
    return true;
}

}  // namespace

int ExportPackage(const std::string& course, const std::string& archive)
{
    if (RefuseOutputOverInput(archive, {course})) return 1;
    CPmtFile container;
    if (!OpenCourse(container, course)) return 1;
    LoadGlobalSettings();
    PackageExportOptions options = PackageOptionsFromSettings();
    CommandLineProgress progress;
    options.progress = &progress;
    options.report = PrintMessage;
    std::signal(SIGINT, OnInterrupt);
    const int status = ExportContentPackage(&container, archive, options);
    std::signal(SIGINT, SIG_DFL);
    container.Close();
    if (status == kExportCancelled) {
        std::fprintf(stderr, "coursetool: Export cancelled.\n");
        return 130;
    }
    return status == kExportOk ? 0 : 1;
}

int ExportCv(const std::string& course, const std::string& out)
{
    if (RefuseOutputOverInput(out, {course})) return 1;
    InterruptScope interrupt;
    CExportSetup setup;
    CPmtFile container;
    CCmsExportContext context;
    if (!ReadModel(context, container, course)) return 1;
    if (g_interrupted) return Cancelled();
    // The document is written beside its place and takes it only when whole.
    platform::ReplacementFile replacement(out);
    CExportFileOutput file;
    if (!replacement.IsCreated() || !replacement.Close() || !file.Open(replacement.Path())) {
        std::fprintf(stderr, "coursetool: Cannot create %s.\n", out.c_str());
        return 1;
    }
    int status = context.WriteCvXml(file);
    const int closed = file.Close();
    if (status == kExportOk) status = closed;
    if (g_interrupted) return Cancelled();
    if (status != kExportOk || !replacement.Commit()) {
        std::fprintf(stderr, "coursetool: Cannot write %s.\n", out.c_str());
        return 1;
    }
    return 0;
}

int RewriteCourse(const std::string& course, const std::string& out, const std::string& mediaFolder)
{
    InterruptScope interrupt;
    CExportSetup setup;
    CPmtFile container;
    CCmsExportContext context;
    if (!ReadModel(context, container, course)) return 1;
    if (g_interrupted) return Cancelled();
    CommandLineProgress progress;
    context.m_pDialog = &progress;
    // Without a media folder the course's own media are taken, straight from the course.
    const int status = context.SaveAsCourseFile(out, mediaFolder);
    if (status == kExportCancelled || g_interrupted) return Cancelled();
    if (status != kExportOk) {
        std::fprintf(stderr, "coursetool: Cannot write %s (%d).\n", out.c_str(), status);
        return 1;
    }
    return 0;
}
