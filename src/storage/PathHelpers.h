// Taking file names apart and putting them together, and the process's current folder. Names
// come in the Windows form or the disk form; "\" and "/" both separate, a drive letter is kept
// as a part of its own, and a separator these functions add follows the style of the text it
// extends (see platform/DiskPath.h). Texts are of any length.
#pragma once

#include <string>

#include "platform/WinTypes.h"

// The parts of a name as the C library's path splitter gives them: drive ("C:" or empty), folder
// with its trailing separator, file name, extension with its dot.
struct PathParts {
    std::string drive;
    std::string folder;
    std::string name;
    std::string extension;
};

PathParts SplitPath(const std::string& path);
// The inverse of SplitPath: a folder without a trailing separator gets one, an extension
// without a leading dot gets one.
std::string MakePath(const PathParts& parts);

// Splits path, replaces each part that is given (non-null) and joins the parts into out; out may
// be path itself.
void ReplacePathParts(const std::string& path, std::string& out, const char* drive,
                      const char* folder, const char* name, const char* extension);
std::string ChangeFileExtension(const std::string& path, const std::string& extension);

// The extension with its dot ("" when there is none).
void GetPathExtension(const std::string& path, std::string& out);
std::string GetUpperExtension(const std::string& path);
// Compares the last three characters of the path's upper-cased extension (dot included) with
// the upper-cased text: "htm" matches ".htm" and ".HTM", "tml" matches ".html".
BOOL HasExtension(const std::string& path, const std::string& extension);
// The lower-cased extension with its dot, searched in the list text (case-sensitive).
BOOL IsExtensionInList(const std::string& path, const std::string& list);

// folder, a separator unless the folder ends with one, then name; the folder must not be empty.
std::string JoinPath(const std::string& folder, const std::string& name);

// In place; each returns the text it changed.
std::string& StripDirectory(std::string& path);    // keeps name and extension
std::string& GetFileTitleOnly(std::string& path);  // keeps the name without extension
std::string& RemoveExtension(std::string& path);   // keeps drive, folder and name
// Keeps drive and folder and drops one trailing separator ("C:\file.txt" gives "C:"); the root
// folder of a disk path stays "/".
std::string& GetDirectoryOnly(std::string& path);

// The same operations under the names some callers know them by.
inline std::string& GetFileNameWithExtension(std::string& path) { return StripDirectory(path); }
inline std::string& KeepFileTitle(std::string& path) { return GetFileTitleOnly(path); }

// The running program's folder with its trailing separator.
std::string GetProgramDirectory();

// File systems here keep no short (8.3) names: the short form of a path is the path itself.
// TRUE and out set when the path exists; FALSE and out untouched otherwise.
BOOL GetShortPath(const std::string& path, std::string& out);
// Rebuild the path with each component spelled as the disk spells it. The in-place forms give
// FALSE and leave the path unchanged when a component does not exist; the copying form always
// gives TRUE and an unconverted copy in that case.
BOOL ToShortPathName(std::string& path);
BOOL ToLongPathName(std::string& path);
BOOL ToLongPathName(const std::string& path, std::string& out);

// sourceOut = sourceFolder + name, destinationOut = destinationFolder + name (both folders end
// with a separator).
void MakeCopyPaths(std::string& sourceOut, const std::string& sourceFolder,
                   std::string& destinationOut, const std::string& destinationFolder,
                   const std::string& name);
void MakeCopyPathsEx(std::string& sourceOut, const std::string& sourceFolder,
                     const std::string& sourceName, std::string& destinationOut,
                     const std::string& destinationFolder, const std::string& destinationName);

// Remembers the current folder (one saved place for the whole program, each call overwriting
// it) and changes to path; an empty path changes nothing. Reports a failure with a message.
BOOL ChangeToDirectory(const std::string& path);
// Returns to the place the last ChangeToDirectory saved, reporting a failure with a message.
void RestoreDirectory();
std::string GetCurrentDirectoryText();

// Returns to the current folder of its construction when it goes, silently.
class CCurrentDirSaver {
public:
    CCurrentDirSaver();
    ~CCurrentDirSaver();
    CCurrentDirSaver(const CCurrentDirSaver&) = delete;
    CCurrentDirSaver& operator=(const CCurrentDirSaver&) = delete;

private:
    std::string m_strFolder;
};
