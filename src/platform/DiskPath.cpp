/*
 * Maps Windows-style names, with drive letters, backslashes and loose letter case, onto a
 * case-sensitive disk. ToDiskPath is a change of text only; ResolveDiskPath builds on it and
 * consults the disk one component at a time, listing a folder when the exact spelling is absent.
 * FindDiskEntries resolves the folder part that way and then matches the last component against
 * the folder's entries. Names are compared through FoldCase, byte by byte as Windows-1252, with a
 * second try for disk names spelled in UTF-8. The last two functions decide whether a name or path
 * stays within a folder.
 */
#include "platform/DiskPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/TextEncoding.h"

namespace platform {

namespace {

// Windows-1252 lower case: ASCII, the Latin-1 letters (but not the multiplication and division
// signs) and the four letter pairs Windows-1252 adds in 0x80-0x9F.
unsigned char FoldCase(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

bool HasWildcard(std::string_view text)
{
    return text.find_first_of("*?") != std::string_view::npos;
}

bool EntryExists(const std::string& path)
{
    struct stat st {};
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string JoinComponent(const std::string& folder, std::string_view name)
{
    // An empty folder means the current one and adds no prefix, so the result stays a plain
    // relative name.
    std::string joined = folder;
    if (!joined.empty() && joined.back() != '/')
        joined += '/';
    joined += name;
    return joined;
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    // readdir returns names in no particular order. Sorting makes the choice repeatable when
    // several entries differ only in case: by byte value, "A.txt" is found before "a.txt".
    std::sort(names.begin(), names.end());
    return names;
}

// A disk name spelled in UTF-8 compared with a Windows-1252 name from a course.
bool DiskNameMatches(const std::string& diskName, std::string_view wanted,
                     bool (*equal)(std::string_view, std::string_view))
{
    if (equal(diskName, wanted))
        return true;
    std::string asCp1252 = Utf8ToCp1252(diskName);
    // The converted name counts only if converting it back restores the disk name. Otherwise
    // characters that Windows-1252 cannot hold could make different names look equal.
    return asCp1252 != diskName && Cp1252ToUtf8(asCp1252) == diskName && equal(asCp1252, wanted);
}

std::optional<std::string> FindEntryNoCase(const std::string& folder, std::string_view name)
{
    for (const std::string& entry : ListFolder(folder)) {
        if (DiskNameMatches(entry, name, NamesEqualNoCase))
            return entry;
    }
    return std::nullopt;
}

// Matches without recursion by remembering only the latest star. On a mismatch that star takes in
// one more character and matching resumes after it: for "aab" against "*ab", the first try fails
// at the second "a", the star then covers one "a", and "ab" fits.
bool GlobMatch(std::string_view name, std::string_view pattern)
{
    size_t n = 0, p = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' ||
                    FoldCase(static_cast<unsigned char>(pattern[p])) ==
                        FoldCase(static_cast<unsigned char>(name[n])))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which match nothing.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

DiskEntry MakeEntry(const std::string& path, const std::string& name)
{
    DiskEntry entry;
    entry.path = path;
    entry.name = name;
    struct statx sx {};
    // Without flags statx follows links, so a link is described by its target. If the call fails,
    // the entry keeps its path and name and the other fields stay at their defaults.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0) {
        entry.isDirectory = S_ISDIR(sx.stx_mode);
        entry.size = sx.stx_size;
        entry.writeTime = static_cast<std::time_t>(sx.stx_mtime.tv_sec);
        // Not every file system records a creation time; the mask tells, and the time of the last
        // status change stands in for it.
        entry.creationTime = (sx.stx_mask & STATX_BTIME)
                                 ? static_cast<std::time_t>(sx.stx_btime.tv_sec)
                                 : static_cast<std::time_t>(sx.stx_ctime.tv_sec);
    }
    return entry;
}

std::filesystem::path NormalisedAbsolute(std::string_view name)
{
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(ToDiskPath(name), ec);
    if (ec)
        return {};
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : canonical.lexically_normal();
}

} // namespace

size_t DriveLength(std::string_view name)
{
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return 2;
    return 0;
}

char SeparatorFor(std::string_view text)
{
    size_t last = text.find_last_of("\\/");
    if (last != std::string_view::npos)
        return text[last];
    // Without a separator to copy, a drive letter decides: "C:a" gives a backslash, "a" a slash.
    return DriveLength(text) ? '\\' : '/';
}

// Drops the drive and merges runs of separators, so "C:\Data\\a.wav" becomes "/Data/a.wav" and
// "C:a.wav" the relative "a.wav".
std::string ToDiskPath(std::string_view name)
{
    size_t drive = DriveLength(name);
    std::string disk;
    disk.reserve(name.size());
    for (size_t i = drive; i < name.size(); ++i) {
        char c = IsPathSeparator(name[i]) ? '/' : name[i];
        if (c == '/' && !disk.empty() && disk.back() == '/')
            continue;
        disk += c;
    }
    // A bare drive such as "C:" would otherwise become an empty name; it stands for the current
    // folder instead.
    if (disk.empty() && drive)
        disk.push_back('.');
    return disk;
}

std::string ResolveDiskPath(std::string_view name)
{
    std::string mapped = ToDiskPath(name);
    if (mapped.empty())
        return mapped;
    // The loop below drops empty components, so a final separator has to be remembered here and
    // put back at the end.
    const bool trailing = mapped.size() > 1 && mapped.back() == '/';
    std::string result = mapped.front() == '/' ? "/" : "";
    bool resolving = true;
    size_t start = 0;
    while (start < mapped.size()) {
        size_t end = mapped.find('/', start);
        if (end == std::string::npos)
            end = mapped.size();
        std::string_view component(mapped.data() + start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        std::string next = JoinComponent(result, component);
        // An exact spelling wins, and the folder is listed only when there is none. Dot components
        // are passed through as they are.
        if (resolving && component != "." && component != ".." && !EntryExists(next)) {
            if (std::optional<std::string> found = FindEntryNoCase(result, component))
                next = JoinComponent(result, *found);
            else
                resolving = false;
        }
        result = std::move(next);
    }
    if (trailing && result.back() != '/')
        result += '/';
    return result;
}

bool DiskPathExists(std::string_view name)
{
    if (name.empty())
        return false;
    return EntryExists(ResolveDiskPath(name));
}

bool NamesEqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string FoldNameCase(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    return folded;
}

bool MatchesWildcard(std::string_view name, std::string_view pattern)
{
    if (GlobMatch(name, pattern))
        return true;
    // "x.*" also matches "x", and "x." matches "x" when it has no extension.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
        return GlobMatch(name, pattern.substr(0, pattern.size() - 2));
    if (!pattern.empty() && pattern.back() == '.' && name.find('.') == std::string_view::npos)
        return GlobMatch(name, pattern.substr(0, pattern.size() - 1));
    return false;
}

std::vector<DiskEntry> FindDiskEntries(std::string_view pattern)
{
    std::vector<DiskEntry> entries;
    if (pattern.empty() || IsPathSeparator(pattern.back()))
        return entries;
    size_t split = pattern.find_last_of("\\/");
    // In "C:*.txt" the last component starts after the drive, not at the beginning of the text.
    size_t lastStart = split == std::string_view::npos ? DriveLength(pattern) : split + 1;
    std::string_view last = pattern.substr(lastStart);
    std::string folder = lastStart ? ResolveDiskPath(pattern.substr(0, lastStart)) : std::string();
    // Clearing the folder makes "C:*.txt" give paths like "a.txt" rather than "./a.txt".
    if (folder == "." || folder == "./")
        folder.clear();
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (last.empty())
        return entries;

    if (!HasWildcard(last)) {
        std::string path = JoinComponent(folder, last);
        if (!EntryExists(path)) {
            if (last == "." || last == "..")
                return entries;
            // The entry takes its name from the disk, not from the pattern, when only the letter
            // case or encoding differs.
            std::optional<std::string> found = FindEntryNoCase(folder, last);
            if (!found)
                return entries;
            path = JoinComponent(folder, *found);
            entries.push_back(MakeEntry(path, *found));
            return entries;
        }
        entries.push_back(MakeEntry(path, std::string(last)));
        return entries;
    }

    struct stat st {};
    // A missing folder must be caught here: ListFolder would just return an empty list, and the
    // dot entries added below could then match on their own.
    if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return entries;
    std::vector<std::string> names = ListFolder(folder);
    // ListFolder leaves these two out. They are put in front of the sorted names and must match
    // the pattern like any other, so "*" finds them and "*.txt" does not.
    names.insert(names.begin(), {".", ".."});
    for (const std::string& name : names) {
        if (DiskNameMatches(name, last, MatchesWildcard))
            entries.push_back(MakeEntry(JoinComponent(folder, name), name));
    }
    return entries;
}

// Judges the text alone, component by component. "a/../b" is refused although it would end up
// inside, while "a..b" passes because only a whole ".." component counts.
bool IsContainedRelativeName(std::string_view name)
{
    if (name.empty() || DriveLength(name) || IsPathSeparator(name.front()))
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool IsPathInsideFolder(std::string_view path, std::string_view folder)
{
    if (path.empty() || folder.empty())
        return false;
    // Both sides become absolute, with links resolved as far as the path exists, so that different
    // routes to one place compare equal.
    std::filesystem::path inner = NormalisedAbsolute(path);
    std::filesystem::path outer = NormalisedAbsolute(folder);
    if (inner.empty() || outer.empty())
        return false;
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty())
            continue;  // the empty last element of a folder named with a trailing separator
        // Whole components are compared, so "/data2/x" is not inside "/data", as a comparison of
        // text prefixes would claim. A folder counts as inside itself.
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

} // namespace platform
