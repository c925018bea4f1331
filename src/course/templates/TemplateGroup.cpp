/*
 * Keeps the lists of templates that belong to each group folder, on disk and in memory. A single
 * group loads from its cache file, scans its folder for templates the cache does not list, and
 * writes the cache again; the group list holds many groups and reads or writes them as one file.
 * Both files share the same header and marked lines, in which names, thumbnails and files are
 * matched by position alone, so the three lists must stay equally long. The delete functions
 * remove a template with its companion files, or a whole group folder, after checking that the
 * path lies inside the expected folder.
 */
#include "course/templates/TemplateGroup.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "course/templates/TemplateBuilder.h"
#include "platform/ReplacementFile.h"
#include "storage/MessageBox.h"

namespace fs = std::filesystem;

namespace {

// Written as the first line; the reader skips it without comparing it.
constexpr const char* kWarningLine = "***** Don't edit this file! *****";
constexpr UINT kTemplateErrorMessage = 243001;

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Lines of a text file, their line ends (LF or CR LF) removed. Only a regular file is opened:
// a pipe at a cache's name would hold the reader waiting for a writer.
class LineReader {
public:
    explicit LineReader(const std::string& path)
    {
        // The error code keeps a missing or unreadable path from throwing; the stream just stays
        // closed, and callers ask IsOpen.
        std::error_code ec;
        if (fs::is_regular_file(path, ec))
            m_in.open(path, std::ios::binary);
    }
    bool IsOpen() const { return m_in.is_open(); }
    // A last line without a line end is still delivered; false means that nothing was left to
    // read.
    bool Next(std::string& line)
    {
        if (!std::getline(m_in, line))
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }

private:
    std::ifstream m_in;
};

// Leaves the reader at the first line after the header, so it must be called once and before
// anything else is read.
bool ReadHeader(LineReader& reader)
{
    std::string line;
    // Skips the warning and the blank line, leaving the version in line.
    if (!reader.Next(line) || !reader.Next(line) || !reader.Next(line))
        return false;
    const size_t dot = line.find('.');
    // The parts are compared as numbers, so "1.0" and "1.00" pass while "1.1" and "2.0" are
    // refused.
    if (dot == std::string::npos || std::atoi(line.substr(0, dot).c_str()) != 1 ||
        std::atoi(line.substr(dot + 1).c_str()) != 0)
        return false;
    return reader.Next(line);
}

void WriteHeader(std::ostream& out)
{
    // Four lines, matching the four that ReadHeader takes: the warning, a blank, the version and
    // another blank.
    out << kWarningLine << "\r\n\r\n" << 1 << '.' << 0 << "\r\n\r\n";
}

void WriteLists(std::ostream& out, const std::vector<std::string>& names, const std::vector<std::string>& thumbnails,
                const std::vector<std::string>& files)
{
    // The lists go out one after the other, not template by template: two templates give two "%"
    // lines, two "@" lines and two "&" lines. An empty entry still gets its line, since leaving it
    // out would shift those behind it.
    for (const std::string& name : names)
        out << '%' << name << "\r\n";
    for (const std::string& thumbnail : thumbnails)
        out << '@' << thumbnail << "\r\n";
    for (const std::string& file : files)
        out << '&' << file << "\r\n";
    // The blank line ends the group; without it the next group's "#" line would be read as a bad
    // list line.
    out << "\r\n";
}

// A file name of a template as the group keeps it: a plain name, or empty in its place, so that
// nothing a template or a cache says can reach outside the group's folder and the lists of
// names, thumbnails and files stay in step.
std::string PlainOrEmpty(const std::string& name)
{
    return IsPlainTemplateFileName(name) ? name : std::string();
}

// One list line: "%" name, "@" thumbnail, "&" file.
bool TakeListLine(const std::string& line, std::vector<std::string>& names, std::vector<std::string>& thumbnails,
                  std::vector<std::string>& files)
{
    // The line must not be empty, as substr(1) would throw; callers test for that first.
    const std::string rest = line.substr(1);
    switch (line[0]) {
    case '%':
        names.push_back(rest);
        return true;
    case '@':
        thumbnails.push_back(PlainOrEmpty(rest));
        return true;
    case '&':
        files.push_back(PlainOrEmpty(rest));
        return true;
    default:
        return false;
    }
}

// Entry i of the three lists belongs to one template. A file cut short, or one written by hand,
// may list fewer of one kind: the missing places are left empty, so that the templates the scan
// adds behind them keep their own names and thumbnails.
void KeepListsInStep(std::vector<std::string>& names, std::vector<std::string>& thumbnails,
                     std::vector<std::string>& files)
{
    // With 3 names, 3 thumbnails and 2 files, the files get one empty entry and all three lists
    // end at 3.
    const size_t count = std::max({names.size(), thumbnails.size(), files.size()});
    names.resize(count);
    thumbnails.resize(count);
    files.resize(count);
}

std::string FileTitle(const std::string& folder)
{
    std::string path = folder;
    // Drops trailing separators, so that "sets/Basic/" gives "Basic" and not an empty name. One
    // character is always kept, so "/" does not shrink to nothing.
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // Cuts at the last dot, "Basic.old" becoming "Basic", but a name that starts with its only dot
    // is kept whole.
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

// A cache or group file takes its name only once it is whole, so a write that fails leaves the
// earlier file; a link left at its name is replaced rather than written through, since the name
// is the program's own in a folder that others may fill.
BOOL ReplaceTextFile(const std::string& path, const std::string& text)
{
    // The link must go first, and if it cannot be removed nothing is written.
    return platform::RemoveLinkAt(path) && platform::ReplaceFileContents(path, text.data(), text.size()) ? TRUE
                                                                                                         : FALSE;
}

bool RemoveFileIfThere(const fs::path& path, const fs::path& folder)
{
    std::error_code ec;
    // Looks at the entry itself and does not follow links, so a link counts as something to
    // delete. Nothing there, or an entry of another kind such as a folder, is left alone and
    // reported as success.
    if (!fs::is_regular_file(fs::symlink_status(path, ec)) && !fs::is_symlink(fs::symlink_status(path, ec)))
        return true;
    // Checked just before the removal, and only once there is something to remove.
    if (!IsInsideFolder(path.string(), folder.string()))
        return false;
    // Removes a link and not its target. A file that vanished since the test above makes this
    // false.
    return fs::remove(path, ec) && !ec;
}

} // namespace

bool IsPlainTemplateFileName(const std::string& name)
{
    // Both kinds of slash are refused on every platform, so a name accepted on one system cannot
    // turn into a path on another. A null character is refused because C interfaces would cut the
    // name there.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool IsInsideFolder(const std::string& path, const std::string& folder)
{
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec)
        return false;
    // The link itself is what a deletion removes, so only the folders above it are resolved.
    const fs::path target = fs::weakly_canonical(fs::path(path).parent_path(), ec) / fs::path(path).filename();
    if (ec)
        return false;
    // Compares whole path components, not characters. For the base "/t/g", the path "/t/g/x.txf"
    // uses up the base with "x.txf" left over and is inside, while "/t/g2/x.txf" already differs
    // at "g2", although its text begins with the same characters.
    const auto mismatch = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    // The last component was not resolved above, so a final "." or ".." must be refused by name.
    return mismatch.first == base.end() && mismatch.second != target.end() &&
           fs::path(path).filename() != ".." && fs::path(path).filename() != ".";
}

BOOL CTemplateGroup::Load(const std::string& root, const std::string& directory, BOOL titlesOnly)
{
    m_strDirectory = directory;
    // The two parts are joined without a separator, so one of them has to bring it. The path is
    // built before the cache is read, because ReadCache may replace m_strDirectory.
    const std::string folder = root + directory;
    const std::string cache = folder + "/" + kTemplateCacheName;
    // The result is ignored on purpose of the flow: without a usable cache the scan below simply
    // has more templates to read.
    if (!titlesOnly)
        ReadCache(cache);
    // A folder that cannot be listed ends the load before the cache is written, so the earlier
    // cache file stays.
    if (!ScanTemplates(folder, titlesOnly))
        return FALSE;
    if (titlesOnly)
        return TRUE;
    return WriteCache(cache);
}

// Expects the header, a "#" title, a "#" directory, further "#" lines as the description, then the
// list lines. Up to the first list line a failure leaves the three lists as they were; after that,
// the entries read before a bad line are kept.
BOOL CTemplateGroup::ReadCache(const std::string& path)
{
    LineReader reader(path);
    if (!reader.IsOpen() || !ReadHeader(reader))
        return FALSE;
    std::string line;
    if (!reader.Next(line) || line.empty() || line[0] != '#')
        return FALSE;
    m_strTitle = line.substr(1);
    if (!reader.Next(line) || line.empty() || line[0] != '#')
        return FALSE;
    m_strDirectory = line.substr(1);
    m_strDescription.clear();
    bool more = false;
    // The flag tells a file that ended from a line that merely ended the description; in the
    // second case that line is already the first list entry and must not be lost.
    while ((more = reader.Next(line)) && !line.empty() && line[0] == '#') {
        if (!m_strDescription.empty())
            m_strDescription += "\r\n";
        m_strDescription += line.substr(1);
    }
    if (!more || line.empty())
        return FALSE;
    m_names.clear();
    m_thumbnails.clear();
    m_files.clear();
    BOOL read = TRUE;
    // Starts with the line left over from the description loop, so the reading comes at the end of
    // each round.
    do {
        if (line.empty())
            break;
        if (!TakeListLine(line, m_names, m_thumbnails, m_files)) {
            read = FALSE;
            break;
        }
    } while (reader.Next(line));
    // Done after a bad line too, since the scan adds to these lists whatever this method returns.
    KeepListsInStep(m_names, m_thumbnails, m_files);
    return read;
}

BOOL CTemplateGroup::WriteCache(const std::string& path) const
{
    std::ostringstream out;
    WriteHeader(out);
    // The description is not saved; ScanTemplates sets it to the title on every load.
    out << '#' << m_strTitle << "\r\n#" << m_strDirectory << "\r\n";
    WriteLists(out, m_names, m_thumbnails, m_files);
    return ReplaceTextFile(path, out.str());
}

BOOL CTemplateGroup::ScanTemplates(const std::string& folder, BOOL titlesOnly)
{
    m_strTitle = FileTitle(folder);
    m_strDescription = m_strTitle;
    // The title comes from the path alone, so this way succeeds without touching the folder.
    if (titlesOnly)
        return TRUE;
    std::error_code ec;
    std::vector<std::string> found;
    // The error-code forms make an unreadable folder end the loop instead of throwing; the test
    // after the loop then reports it.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The length test demands something before the extension: "a.txf" passes and ".txf" does
        // not. Upper makes the extension match in any case.
        if (name.size() > 4 && Upper(name.substr(name.size() - 4)) == ".TXF" && it->is_regular_file(ec))
            found.push_back(name);
    }
    if (ec)
        return FALSE;
    // Directory order is unspecified, so sorting gives new templates the same order on every
    // system.
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) {
        const std::string upper = Upper(name);
        // A listed file is not opened again, so its cached name and thumbnail stand. The
        // comparison ignores case, so "Intro.txf" and "INTRO.TXF" count as one template.
        if (std::any_of(m_files.begin(), m_files.end(), [&](const std::string& f) { return Upper(f) == upper; }))
            continue;
        CTemplateScanParser scan;
        int line = 0;
        const std::string path = folder + "/" + name;
        // No page file and no container are given, as the scan only collects the name and
        // thumbnail.
        const int result = scan.LoadFile(path, line, std::string(), nullptr, true);
        if (result != CTemplateParser::kOk) {
            std::string text;
            GetTemplateErrorText(result, text);
            // A broken template is reported and left out, but does not fail the scan. As it never
            // enters m_files, it is tried again on the next load.
            MLMessageBoxF(kTemplateErrorMessage, MB_ICONSTOP | MB_OK, "Template '%s', line %d, error:\n%s",
                          QuoteDiskName(path).c_str(), line, text.c_str());
            continue;
        }
        // All three lists grow together, with an empty string where the template gave no name or
        // no usable thumbnail, so the new entry has one index in all of them.
        m_names.push_back(scan.m_strName);
        m_thumbnails.push_back(PlainOrEmpty(scan.m_strThumbnail));
        m_files.push_back(name);
    }
    return TRUE;
}

// The groups are cleared even when the path is null, but the earlier root is then kept.
BOOL CTemplateGroupList::SetRoot(const char* path)
{
    RemoveAll();
    if (!path)
        return FALSE;
    m_strRoot = path;
    return TRUE;
}

// Returns the new group's index, or -1 if one of the three texts is null. A null list means an
// empty one. The lengths of the lists are not compared.
int CTemplateGroupList::AddGroup(const char* title, const char* description, const char* directory,
                                 const std::vector<std::string>* names, const std::vector<std::string>* thumbnails,
                                 const std::vector<std::string>* files)
{
    if (!title || !description || !directory)
        return -1;
    Group group{title, description, directory, names ? *names : std::vector<std::string>(),
                thumbnails ? *thumbnails : std::vector<std::string>(), files ? *files : std::vector<std::string>()};
    m_groups.push_back(std::move(group));
    return GetCount() - 1;
}

int CTemplateGroupList::UpdateGroup(int index, const char* title, const char* description, const char* directory,
                                    const std::vector<std::string>* names, const std::vector<std::string>* thumbnails,
                                    const std::vector<std::string>* files)
{
    if (!title || !description || !directory || index < 0 || index >= GetCount())
        return -1;
    // Replaces the whole group, so a null list empties what was there instead of keeping it. The
    // new group is built in full before the assignment, so the texts passed in may point into the
    // group being replaced.
    m_groups[static_cast<size_t>(index)] =
        Group{title, description, directory, names ? *names : std::vector<std::string>(),
              thumbnails ? *thumbnails : std::vector<std::string>(), files ? *files : std::vector<std::string>()};
    return index;
}

BOOL CTemplateGroupList::RemoveGroup(int index)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    // Later groups move down by one, so indices held by a caller must be adjusted.
    m_groups.erase(m_groups.begin() + index);
    return TRUE;
}

void CTemplateGroupList::RemoveAll()
{
    m_groups.clear();
}

const CTemplateGroupList::Group* CTemplateGroupList::At(int index) const
{
    // The pointer is good only until the list changes, and the same goes for the texts the getters
    // return from it.
    return index >= 0 && index < GetCount() ? &m_groups[static_cast<size_t>(index)] : nullptr;
}

const char* CTemplateGroupList::Entry(const std::vector<std::string>& list, int index)
{
    // Checked against this list's own size, because AddGroup accepts lists of different lengths
    // and a valid name index may have no thumbnail or file.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].c_str() : nullptr;
}

const char* CTemplateGroupList::GetTitle(int index) const
{
    return At(index) ? At(index)->title.c_str() : nullptr;
}

const char* CTemplateGroupList::GetDescription(int index) const
{
    return At(index) ? At(index)->description.c_str() : nullptr;
}

const char* CTemplateGroupList::GetDirectory(int index) const
{
    return At(index) ? At(index)->directory.c_str() : nullptr;
}

int CTemplateGroupList::GetTemplateCount(int index) const
{
    // Counts the names; -1 marks a bad group index, as opposed to 0 for a group without templates.
    return At(index) ? static_cast<int>(At(index)->names.size()) : -1;
}

const char* CTemplateGroupList::GetTemplateName(int index, int templateIndex) const
{
    return At(index) ? Entry(At(index)->names, templateIndex) : nullptr;
}

const char* CTemplateGroupList::GetTemplateThumbnail(int index, int templateIndex) const
{
    return At(index) ? Entry(At(index)->thumbnails, templateIndex) : nullptr;
}

const char* CTemplateGroupList::GetTemplateFile(int index, int templateIndex) const
{
    return At(index) ? Entry(At(index)->files, templateIndex) : nullptr;
}

// Replaces the current groups, even if the file then turns out to be missing or to have a bad
// header. Text that does not start a proper group ends the reading with success, while a bad line
// inside a group's lists fails it; groups completed before that stay in the list.
BOOL CTemplateGroupList::ReadGroupFile(const std::string& path)
{
    RemoveAll();
    LineReader reader(path);
    if (!reader.IsOpen() || !ReadHeader(reader))
        return FALSE;
    std::string line;
    // The loop works one line ahead: line holds the next unread text, and have says whether there
    // is any.
    bool have = reader.Next(line);
    while (have) {
        if (line.empty() || line[0] != '#')
            return TRUE;
        Group group;
        group.title = line.substr(1);
        if (!reader.Next(line) || line.empty() || line[0] != '#')
            return TRUE;
        group.directory = line.substr(1);
        while ((have = reader.Next(line)) && !line.empty() && line[0] == '#') {
            if (!group.description.empty())
                group.description += "\r\n";
            group.description += line.substr(1);
        }
        while (have && !line.empty()) {
            // The group being read is dropped here, as it is added only when complete.
            if (!TakeListLine(line, group.names, group.thumbnails, group.files))
                return FALSE;
            have = reader.Next(line);
        }
        // Must come before AddGroup, which copies the lists as they are.
        KeepListsInStep(group.names, group.thumbnails, group.files);
        AddGroup(group.title.c_str(), group.description.c_str(), group.directory.c_str(), &group.names,
                 &group.thumbnails, &group.files);
        // Steps over the blank line that ended this group to the title of the next.
        if (have)
            have = reader.Next(line);
    }
    return TRUE;
}

BOOL CTemplateGroupList::WriteGroupFile(const std::string& path) const
{
    std::ostringstream out;
    WriteHeader(out);
    // A list without groups writes only the header, which ReadGroupFile accepts as an empty list.
    for (const Group& group : m_groups) {
        out << '#' << group.title << "\r\n#" << group.directory << "\r\n";
        WriteLists(out, group.names, group.thumbnails, group.files);
    }
    return ReplaceTextFile(path, out.str());
}

BOOL DeleteGroupTemplate(const std::string& root, const std::string& directory, const std::string& file)
{
    const fs::path folder = fs::path(root) / directory;
    // Appending an absolute directory to a path replaces the root, and ".." can climb out of it,
    // so the joined result is tested and not the parts.
    if (!IsPlainTemplateFileName(file) || !IsInsideFolder(folder.string(), root))
        return FALSE;
    const fs::path path = folder / file;
    bool ok = RemoveFileIfThere(path, folder);
    // Takes off four characters whatever they are: "Intro.TXF" gives "Intro", and a name of four
    // characters or fewer stays whole.
    const std::string stem = file.size() > 4 ? file.substr(0, file.size() - 4) : file;
    for (const char* extension : {".BMP", ".JPG"})
        ok = RemoveFileIfThere(folder / (stem + extension), folder) && ok;
    const fs::path media = folder / stem;
    std::error_code ec;
    // If the name was too short to cut, the stem would be the template's own name and not that of
    // a media folder. A link to a folder is not followed.
    if (stem != file && fs::is_directory(fs::symlink_status(media, ec)) && IsInsideFolder(media.string(), folder.string())) {
        for (fs::directory_iterator it(media, ec), end; !ec && it != end; it.increment(ec))
            ok = RemoveFileIfThere(it->path(), media) && ok;
        // Removes only an empty folder. Subfolders are skipped by the loop, so a media folder that
        // has one stays and the result is FALSE.
        ok = fs::remove(media, ec) && ok;
    }
    return ok ? TRUE : FALSE;
}

BOOL DeleteGroupFolder(const std::string& root, const std::string& directory)
{
    const fs::path folder = fs::path(root) / directory;
    std::error_code ec;
    // A name from a group file that no folder can have (too long) is no folder to delete.
    if (directory.empty() || !IsInsideFolder(folder.string(), root) || fs::is_symlink(fs::symlink_status(folder, ec)) ||
        (ec && ec != std::errc::no_such_file_or_directory))
        return FALSE;
    bool ok = true;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Only files and links directly in the folder are deleted. A subfolder stays and makes the
        // final removal fail, by which time the files beside it are already gone.
        if (!fs::is_directory(it->symlink_status(ec)))
            ok = RemoveFileIfThere(it->path(), folder) && ok;
    }
    ok = fs::remove(folder, ec) && !ec && ok;
    return ok ? TRUE : FALSE;
}
