/*
 * Splits path text into drive, folder, name and extension, joins such parts again, and moves the
 * process's current folder. SplitPath and MakePath carry the text work: the editing functions
 * split, change or drop parts, and write their result last, so input and output may be one string.
 * The ToLongPathName functions also consult the disk. ChangeToDirectory records the current folder
 * in a program-wide variable before it moves, and RestoreDirectory reads that variable back, so it
 * has an effect only after a change. CCurrentDirSaver keeps its own copy and is independent of
 * that variable.
 */
#include "storage/PathHelpers.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/DiskPath.h"
#include "platform/SystemFolders.h"
#include "storage/MessageBox.h"

namespace {

std::string UpperCase(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWithSeparator(const std::string& text)
{
    // back() is undefined on an empty string, so the emptiness test must come first.
    return !text.empty() && platform::IsPathSeparator(text.back());
}

// The saved place of ChangeToDirectory, one for the whole program.
std::mutex g_savedFolderMutex;
std::string g_strSavedFolder;

} // namespace

PathParts SplitPath(const std::string& path)
{
    PathParts parts;
    size_t drive = platform::DriveLength(path);
    parts.drive = path.substr(0, drive);
    size_t lastSeparator = path.find_last_of("\\/");
    size_t nameStart = drive;
    // A separator before the end of the drive would make the length below wrap around, hence the
    // second condition.
    if (lastSeparator != std::string::npos && lastSeparator >= drive) {
        parts.folder = path.substr(drive, lastSeparator + 1 - drive);
        nameStart = lastSeparator + 1;
    }
    size_t dot = path.rfind('.');
    // Only a dot inside the file name starts an extension. In "dir.x/Intro" the dot is at 3 and
    // the name starts at 6, so the whole of "Intro" is the name and the extension stays empty.
    if (dot != std::string::npos && dot >= nameStart) {
        parts.name = path.substr(nameStart, dot - nameStart);
        parts.extension = path.substr(dot);
    } else {
        parts.name = path.substr(nameStart);
    }
    return parts;
}

std::string MakePath(const PathParts& parts)
{
    std::string path = parts.drive;
    // A bare drive letter is accepted too: "C" becomes "C:".
    if (parts.drive.size() == 1)
        path += ':';
    path += parts.folder;
    // The separator is chosen from the drive and folder already joined, so this must run before
    // the name is added. An empty folder gets none, which keeps "D:clip.avi" as it was.
    if (!parts.folder.empty() && !EndsWithSeparator(parts.folder))
        path += platform::SeparatorFor(path);
    path += parts.name;
    if (!parts.extension.empty() && parts.extension.front() != '.')
        path += '.';
    path += parts.extension;
    return path;
}

void ReplacePathParts(const std::string& path, std::string& out, const char* drive,
                      const char* folder, const char* name, const char* extension)
{
    PathParts parts = SplitPath(path);
    // Null keeps a part while an empty string clears it, so callers can remove a drive or an
    // extension by passing "".
    if (drive)
        parts.drive = drive;
    if (folder)
        parts.folder = folder;
    if (name)
        parts.name = name;
    if (extension)
        parts.extension = extension;
    out = MakePath(parts);
}

std::string ChangeFileExtension(const std::string& path, const std::string& extension)
{
    std::string out;
    // An extension without a dot gets one in MakePath, and an empty one removes the extension,
    // since c_str() is never null.
    ReplacePathParts(path, out, nullptr, nullptr, nullptr, extension.c_str());
    return out;
}

void GetPathExtension(const std::string& path, std::string& out)
{
    out = SplitPath(path).extension;
}

std::string GetUpperExtension(const std::string& path)
{
    return SplitPath(UpperCase(path)).extension;
}

BOOL HasExtension(const std::string& path, const std::string& extension)
{
    std::string upper = GetUpperExtension(path);
    if (upper.empty())
        return FALSE;
    // ".HTML" is cut to "TML", while ".JS" has just three characters and keeps its dot. So "js"
    // does not match "a.js" but ".js" does, and a four-letter text such as "html" can match
    // nothing.
    std::string lastThree = upper.size() > 3 ? upper.substr(upper.size() - 3) : upper;
    return lastThree == UpperCase(extension);
}

BOOL IsExtensionInList(const std::string& path, const std::string& list)
{
    std::string extension = SplitPath(path).extension;
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return list.find(extension) != std::string::npos;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    std::string joined = folder;
    // An empty folder does not end with a separator, so it would gain one and the name would no
    // longer be relative.
    if (!EndsWithSeparator(joined))
        joined += platform::SeparatorFor(joined);
    return joined + name;
}

std::string& StripDirectory(std::string& path)
{
    PathParts parts = SplitPath(path);
    path = parts.name + parts.extension;
    return path;
}

std::string& GetFileTitleOnly(std::string& path)
{
    path = SplitPath(path).name;
    return path;
}

std::string& RemoveExtension(std::string& path)
{
    PathParts parts = SplitPath(path);
    path = parts.drive + parts.folder + parts.name;
    return path;
}

std::string& GetDirectoryOnly(std::string& path)
{
    PathParts parts = SplitPath(path);
    path = parts.drive + parts.folder;
    // A disk path's root has nothing left once its separator goes: it stays "/".
    if (EndsWithSeparator(path) && !(parts.drive.empty() && path.size() == 1))
        path.pop_back();
    return path;
}

std::string GetProgramDirectory()
{
    return platform::ProgramDirectory();
}

BOOL GetShortPath(const std::string& path, std::string& out)
{
    if (!platform::DiskPathExists(path))
        return FALSE;
    out = path;
    return TRUE;
}

BOOL ToLongPathName(std::string& path)
{
    if (!platform::DiskPathExists(path))
        return FALSE;
    // Keep the drive and the separators as the caller wrote them; only the spelling of the
    // names changes. The disk form has the same components in the same order.
    std::vector<std::string> names;
    std::string resolved = platform::ResolveDiskPath(path);
    for (size_t start = 0; start < resolved.size();) {
        size_t end = resolved.find('/', start);
        if (end == std::string::npos)
            end = resolved.size();
        // Empty pieces from leading or doubled slashes are skipped, so names holds real components
        // only and its index can follow the components of path.
        if (end > start)
            names.push_back(resolved.substr(start, end - start));
        start = end + 1;
    }
    std::string rebuilt = path.substr(0, platform::DriveLength(path));
    size_t next = 0;
    for (size_t i = rebuilt.size(); i < path.size();) {
        if (platform::IsPathSeparator(path[i])) {
            rebuilt += path[i++];
            continue;
        }
        size_t end = i;
        while (end < path.size() && !platform::IsPathSeparator(path[end]))
            ++end;
        // The n-th component of path takes the n-th name from the disk; should names run out, the
        // caller's own spelling is kept. "\MEDIA\INTRO.WAV" with names Media and Intro.wav becomes
        // "\Media\Intro.wav".
        rebuilt += next < names.size() ? names[next] : path.substr(i, end - i);
        ++next;
        i = end;
    }
    path = rebuilt;
    return TRUE;
}

BOOL ToShortPathName(std::string& path)
{
    return ToLongPathName(path);
}

BOOL ToLongPathName(const std::string& path, std::string& out)
{
    out = path;
    // The result is ignored on purpose of the contract: on failure the in-place form leaves out as
    // the plain copy made above.
    ToLongPathName(out);
    return TRUE;
}

void MakeCopyPaths(std::string& sourceOut, const std::string& sourceFolder,
                   std::string& destinationOut, const std::string& destinationFolder,
                   const std::string& name)
{
    // sourceOut is written before destinationFolder and name are read, so it must not be the same
    // string as either of them.
    sourceOut = sourceFolder + name;
    destinationOut = destinationFolder + name;
}

void MakeCopyPathsEx(std::string& sourceOut, const std::string& sourceFolder,
                     const std::string& sourceName, std::string& destinationOut,
                     const std::string& destinationFolder, const std::string& destinationName)
{
    sourceOut = sourceFolder + sourceName;
    destinationOut = destinationFolder + destinationName;
}

std::string GetCurrentDirectoryText()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means that the buffer is too small, so it doubles from 4096 to 8192 and so on.
        // Other errors would not go away with more room and give an empty text.
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// There are no drives to change here: a drive letter in the path is part of the name, which the
// disk mapping drops, so the drive messages of the Windows design cannot arise.
BOOL ChangeToDirectory(const std::string& path)
{
    {
        // The place is saved before path is looked at, so an empty path or a failed change also
        // overwrites the earlier one. The lock covers the variable only, not the current folder,
        // which the whole process shares.
        std::lock_guard lock(g_savedFolderMutex);
        g_strSavedFolder = GetCurrentDirectoryText();
    }
    if (path.empty())
        return TRUE;
    if (::chdir(platform::ResolveDiskPath(path).c_str()) != 0) {
        MLMessageBoxF(129002, MB_OK | MB_ICONERROR, "Cannot change directory to %s:", QuoteDiskName(path).c_str());
        return FALSE;
    }
    return TRUE;
}

void RestoreDirectory()
{
    std::string saved;
    {
        // Copying under the lock lets chdir and a possible message run without holding it. The
        // saved text is not cleared, so a second call returns to the same place.
        std::lock_guard lock(g_savedFolderMutex);
        saved = g_strSavedFolder;
    }
    if (saved.empty())
        return;
    if (::chdir(saved.c_str()) != 0)
        MLMessageBoxF(129004, MB_OK | MB_ICONERROR, "Cannot change directory to %s:", QuoteDiskName(saved).c_str());
}

CCurrentDirSaver::CCurrentDirSaver() : m_strFolder(GetCurrentDirectoryText()) {}

CCurrentDirSaver::~CCurrentDirSaver()
{
    if (!m_strFolder.empty() && ::chdir(m_strFolder.c_str()) != 0) {
        // Nothing to tell: the saver returns silently by design.
    }
}
