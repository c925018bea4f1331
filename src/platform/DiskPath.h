// The one place where names in the Windows form meet the Linux file system. Courses, settings
// and the program's own code name files the Windows way ("C:\media\Intro.WAV", ".\cache\",
// "..\shared\logo.gif"); every function here takes such a name and finds what it means on disk:
//   - "\" and "/" both separate components;
//   - a drive letter ("C:") stays part of the name but means nothing on disk: "C:\media\x" is
//     "/media/x", and "C:x" is "x";
//   - a component that does not exist as written is matched against its folder's entries with
//     letter case ignored, as Windows would find it; a Windows-1252 letter in the name also
//     matches the same letter spelled in UTF-8 on disk.
// Names of internal files of a course container are never disk paths and never come here.
// Names that come from the disk itself are kept byte for byte.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// Length of a leading drive letter with its colon ("C:"), 0 when there is none.
size_t DriveLength(std::string_view name);

// The separator to add when extending this text: a backslash for a Windows-style text (one that
// has a drive letter or whose last separator is a backslash), otherwise "/".
char SeparatorFor(std::string_view text);

// The name in disk form without looking at the disk: separators become "/", runs of separators
// become one, the drive letter is dropped. An empty name stays empty.
std::string ToDiskPath(std::string_view name);

// The disk form with each existing component spelled as the disk spells it. Components from the
// first one that cannot be found on are kept as written, so the result also names a file about
// to be created.
std::string ResolveDiskPath(std::string_view name);

// TRUE when the name, resolved, is an existing file or folder.
bool DiskPathExists(std::string_view name);

// Letter case ignored the Windows way (ASCII and the letters of Windows-1252).
bool NamesEqualNoCase(std::string_view a, std::string_view b);
// The name with every letter in lower case by that same rule: two names are equal without
// regard to case exactly when their folded forms are equal.
std::string FoldNameCase(std::string_view name);

// Windows wildcard matching of one name, letter case ignored: "*" any run, "?" one character,
// and a pattern ending in ".*" also matches a name without a dot ("*.*" matches everything).
bool MatchesWildcard(std::string_view name, std::string_view pattern);

struct DiskEntry {
    std::string path;  // the folder as resolved on disk, "/" and the entry's name
    std::string name;  // the entry's name as the disk spells it
    bool isDirectory = false;
    uint64_t size = 0;
    std::time_t creationTime = 0;  // birth time where the file system keeps one, else change time
    std::time_t writeTime = 0;
};

// The file search of the Windows design: every entry of the pattern's folder whose name matches
// the pattern's last component (wildcards allowed there only), in name order. As on Windows, a
// pattern that matches "." or ".." lists those two entries of the folder too, and a plain name
// lists the entry itself.
std::vector<DiskEntry> FindDiskEntries(std::string_view pattern);

// TRUE when the name holds no drive, starts at no root and has no ".." component: it cannot
// leave the folder it is taken relative to.
bool IsContainedRelativeName(std::string_view name);

// TRUE when path, made absolute against the current folder and normalised, lies inside folder
// (or is folder itself). Both are disk forms or Windows forms.
bool IsPathInsideFolder(std::string_view path, std::string_view folder);

} // namespace platform
