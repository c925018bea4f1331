/*
 * Builds the content package step by step and stops at the first status that is not kExportOk. The
 * course is loaded into a CCmsExportContext, whose writers fill one in-memory XML document after
 * another; the documents go into the zip, and the names of the entries gather in one shared list.
 * The order matters: the manifest needs the curriculum id from content.xml and the finished list,
 * and Commit comes last. Returning early skips Commit, and the work folder cleans up after itself
 * on each way out.
 */
#include "export/PackageExport.h"

#include "export/ExportSetup.h"
#include "export/ExportHelpers.h"
#include "export/ExportZip.h"
#include "storage/PathHelpers.h"
#include "storage/ProgramSettings.h"

#include <filesystem>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace {

// A private folder for the export's temporary files, removed with everything in it.
class CWorkFolder {
public:
    CWorkFolder()
    {
        // A temporary folder the environment names but that is not there leaves no work folder.
        std::error_code error;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        if (error) return;
        // mkdtemp replaces the six X characters in place and creates the folder, so pattern holds
        // the real name only after the call succeeds; on failure m_path stays empty, which is what
        // ExportContentPackage tests.
        std::string pattern = (temporary / "corvanta-export-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~CWorkFolder()
    {
        std::error_code error;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace

PackageExportOptions PackageOptionsFromSettings()
{
    PackageExportOptions options;
    options.mappingType = g_DistribWizTessalineMappingType;
    // The setting says "remove formatting" and the option says "keep HTML", so the value is turned
    // round: 0 gives 1, anything else gives 0.
    options.textAsHtml = g_DistribWizTessalineRemoveHTMLFormatting == 0 ? 1 : 0;
    return options;
}

// Folder "out" and course file "Tour.aqc" give "out/Tour.zip"; an empty folder means the current
// one, and an empty title becomes "course".
std::string PackageArchivePath(const std::string& folder, const std::string& courseFile)
{
    std::string title = courseFile;
    GetFileTitleOnly(title);
    if (title.empty()) title = "course";
    std::filesystem::path path = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    return (path / (title + ".zip")).string();
}

int ExportContentPackage(CPmtFile* course, const std::string& archivePath,
                         const PackageExportOptions& options)
{
    auto report = [&options](const std::string& text) {
        if (options.report) options.report(text);
    };
    CExportSetup setup(options.textAsHtml);
    CCmsExportContext context;
    context.m_report = options.report;
    int status = context.LoadFromCourseFile(course);
    if (status != kExportOk) {
        if (status != kExportCancelled) report(ExportFormat("Unable to load course: %d", status));
        return status;
    }
    // The range comes from the item count, so this has to follow the load.
    context.m_pDialog = options.progress;
    if (options.progress) options.progress->SetRange(context.m_nItemCount);

    // Declared before the zip, so it is destroyed after it: the temporary files outlast the zip
    // object that was handed them.
    CWorkFolder work;
    if (work.Path().empty()) {
        report("Unable to create a temporary folder for the export.");
        return kExportWriteFailed;
    }
    CExportZip zip;
    if (!zip.Create(archivePath)) {
        report("Error creating zip file: " + archivePath);
        return kExportWriteFailed;
    }
    std::vector<std::string> files;
    // Each XML file is built in memory and stored as its entry.
    auto store = [&](const std::string& name, const CExportStringOutput& xml) {
        const std::string error = zip.AddBytes(name, xml.Text().data(), xml.Text().size());
        if (!error.empty()) {
            report(error);
            return kExportWriteFailed;
        }
        files.push_back(name);
        return kExportOk;
    };

    std::string curriculumId;
    {
        CExportStringOutput xml;
        // The limit must be set before the first write to bound the memory used.
        xml.FailAfter(options.maxXmlBytes);
        status = context.WriteContentXml(xml, curriculumId, options.mappingType);
        if (status == kExportOk) status = context.StepProgress();
        if (status != kExportOk) {
            // Failed() is asked before the status, so an overrun gets its own message. Shifting by
            // 20 turns bytes into MB: the default 256 << 20 is shown as 256.
            if (xml.Failed())
                report(ExportFormat("The course is too large to export: its content.xml would be "
                                    "larger than %u MB.",
                                    static_cast<unsigned>(options.maxXmlBytes >> 20)));
            else if (status != kExportCancelled)
                report("Error exporting course to xml");
            return status;
        }
        status = store("content.xml", xml);
        if (status != kExportOk) return status;
    }
    {
        CExportStringOutput xml;
        // The writer receives the zip and the name list as well, because media entries go in
        // before media.xml itself.
        status = context.WriteMediaXml(xml, work.Path(), zip, files);
        if (status == kExportOk) status = context.StepProgress();
        if (status == kExportOk) status = store("media.xml", xml);
        if (status != kExportOk) return status;
    }
    {
        CExportStringOutput xml;
        status = context.WriteExternalContentXml(xml, work.Path(), zip, files);
        if (status == kExportOk) status = context.StepProgress();
        if (status == kExportOk) status = store("externalcontent.xml", xml);
        if (status != kExportOk) return status;
    }
    {
        CExportStringOutput xml;
        status = CCmsExportContext::WriteManifest(xml, curriculumId, files);
        if (status != kExportOk) return status;
        // Added directly instead of through store, so the manifest does not appear in the list of
        // files it was written from.
        const std::string error = zip.AddBytes("manifest.mf", xml.Text().data(), xml.Text().size());
        if (!error.empty()) {
            report(error);
            return kExportWriteFailed;
        }
    }
    if (!zip.Commit()) {
        report("Error closing zip file: " + archivePath);
        return kExportWriteFailed;
    }
    return kExportOk;
}
