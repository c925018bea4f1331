/*
 * Finds the folder with the files that exported pages need, lists those files as pairs of source
 * path and target name, and copies such a list into an export folder. IsUserFunctionsFileName
 * decides for both HtmlSupportFiles and RefusedUserFunctionsMessage: a name it rejects is left out
 * of the list and gets a message instead, so the conditions in those two must stay in step.
 * Copying reports a failure through the caller's callback and stops there.
 */
#include "course/HtmlSupport.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/ReplacementFile.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/ProgramSettings.h"

namespace fs = std::filesystem;

#ifndef CORVANTA_HTML_RESOURCES
// The guard leaves a folder defined by the build in force.
#define CORVANTA_HTML_RESOURCES ""
#endif

namespace {

// A folder counts as a resource folder when it holds Resources.htm. The error_code form makes a
// path that cannot be examined count as false instead of throwing.
bool HasTemplate(const std::string& folder)
{
    std::error_code error;
    return !folder.empty() && fs::is_regular_file(fs::path(folder) / "Resources.htm", error);
}

} // namespace

// Tries the user's setting first, then the folder beside the program, then the one built in. The
// last is returned without a test, so a missing file there only shows when CopyHtmlSupportFiles
// checks its sources.
std::string HtmlResourceFolder()
{
    const std::string setting = g_SettingsResourceDirectory.GetValue();
    if (HasTemplate(setting))
        return setting;
    // Joined without a separator, so the program directory has to end with one.
    const std::string beside = GetProgramDirectory() + "Resources";
    if (HasTemplate(beside))
        return beside;
    return CORVANTA_HTML_RESOURCES;
}

// The extension is compared in upper case with its dot, so menu.js is accepted as .JS. A name
// without one of these extensions is refused.
bool IsUserFunctionsFileName(const std::string& path)
{
    const std::string extension = GetUpperExtension(path);
    for (const char* web : {".HTM", ".HTML", ".ASP", ".CGI", ".JS"})
        if (extension == web)
            return true;
    return false;
}

// An empty result means there is nothing to report: no file was chosen, the source is not 0, or
// the name is accepted.
std::string RefusedUserFunctionsMessage(const std::string& userFunctionsFile, int userFunctionsSource)
{
    if (userFunctionsFile.empty() || userFunctionsSource != 0 || IsUserFunctionsFileName(userFunctionsFile))
        return {};
    return FormatText("The user functions file %s is not a web page or a script: it is not copied.",
                      QuoteDiskName(userFunctionsFile).c_str());
}

// The first half of each pair is the path to read, the second the bare name that the file gets in
// the export folder.
std::vector<std::pair<std::string, std::string>> HtmlSupportFiles(const std::string& resourceFolder,
                                                                  const std::string& userFunctionsFile,
                                                                  int userFunctionsSource, int aiccPages)
{
    std::vector<std::pair<std::string, std::string>> list;
    const auto add = [&](const std::string& name) {
        list.emplace_back((fs::path(resourceFolder) / name).string(), name);
    };
    // With no file of the user's own the standard one is listed. A chosen file is listed only for
    // source 0 and an accepted name; in the remaining cases neither is.
    if (userFunctionsFile.empty()) {
        add("userfunctions.htm");
    } else if (userFunctionsSource == 0 && IsUserFunctionsFileName(userFunctionsFile)) {
        // Only the last part of the path is kept, so site/my.js is copied as my.js.
        list.emplace_back(userFunctionsFile, fs::path(userFunctionsFile).filename().string());
    }
    for (const char* name : {"info.htm", "info.asp", "extclose.htm", "QuestionsLeft.htm"})
        add(name);
    static const char* const kColours[] = {"red", "cyan", "gray", "green", "purple", "blue", "yellow"};
    static const char* const kDirections[] = {"btt", "ltr", "rtl", "ttb"};
    // Seven colours times four directions give 28 pictures, from red_btt_grad.jpg to
    // yellow_ttb_grad.jpg.
    for (const char* colour : kColours)
        for (const char* direction : kDirections)
            add(std::string(colour) + "_" + direction + "_grad.jpg");
    for (const char* name : {"ftv2doc.gif", "ftv2link.gif", "ftv2blank.gif", "ftv2folderclosed.gif",
                             "ftv2folderopen.gif", "ftv2lastnode.gif", "ftv2mlastnode.gif", "ftv2mnode.gif",
                             "ftv2node.gif", "ftv2plastnode.gif", "ftv2pnode.gif", "ftv2vertline.gif",
                             "transparent.gif", "corvanta_logo7.gif", "kestrin.css"})
        add(name);
    for (int i = 0; i <= 9; ++i)
        add(FormatText("m%d.gif", i));
    for (const char* name : {"me.gif", "mn.gif", "mne.gif", "mnw.gif", "ms.gif", "mse.gif", "msw.gif", "mw.gif",
                             "linefwd.gif", "lineback.gif", "crhollow.gif", "BookmarkLogin.htm",
                             "BookmarkDisplay.htm", "timer.jar", "matching.jar"})
        add(name);
    // Adds seven pages, lmsaicc0.htm to lmsaicc6.htm, and only when the value is exactly 1.
    if (aiccPages == 1)
        for (int i = 0; i <= 6; ++i)
            add(FormatText("lmsaicc%d.htm", i));
    for (const char* name : {"PlayVideo.htm", "PlayImage.htm", "Input.htc", "APIfunctions.js", "SCOfunctions.js",
                             "sco.xml", "cvLoadingCourse.htm", "cvLoadingTest.htm"})
        add(name);
    return list;
}

// Appends to written without clearing it. If a copy fails, the files finished earlier stay on disk
// and in that list, so the caller can tell what was done. The callback may be empty.
BOOL CopyHtmlSupportFiles(const std::vector<std::pair<std::string, std::string>>& list, const std::string& folder,
                          std::vector<std::string>& written, const std::function<void(const std::string&)>& report)
{
    std::error_code error;
    // The export folder must already exist; it is not created here.
    if (!fs::is_directory(folder, error)) {
        if (report)
            report(FormatText("Error: %s does not exist.\nOperation Aborted.", QuoteDiskName(folder).c_str()));
        return FALSE;
    }
    // Every source must be there before anything is copied.
    for (const auto& [source, name] : list)
        if (!fs::is_regular_file(source, error)) {
            if (report)
                report(FormatText("Error: %s does not exist.\nOperation Aborted.", QuoteDiskName(source).c_str()));
            return FALSE;
        }
    for (const auto& [source, name] : list) {
        const fs::path target = fs::path(folder) / name;
        // A link the user left under a support file's name is replaced, not written through;
        // the copy takes the name only when whole: a copy that fails leaves an earlier one.
        std::vector<BYTE> bytes;
        // The steps run from left to right and stop at the first failure, so a source that cannot
        // be read does not get as far as replacing the target. The whole file is held in memory in
        // between.
        if (!platform::RemoveLinkAt(target.string()) || !ReadFileToBuffer(source, bytes) ||
            !platform::ReplaceFileContents(target.string(), bytes.data(), bytes.size())) {
            if (report)
                report(FormatText("Cannot copy %s to %s.", QuoteDiskName(source).c_str(),
                                      QuoteDiskName(target.string()).c_str()));
            return FALSE;
        }
        // Recorded only after the replacement succeeded, so a failed copy is not listed.
        written.push_back(target.string());
    }
    return TRUE;
}

