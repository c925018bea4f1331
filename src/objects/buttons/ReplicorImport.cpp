/*
 * Packs a simulation folder into one zip archive and unpacks such archives again. Import runs in a
 * fixed order: it checks for three files, takes the GUID from the description through the XML
 * handler, lists the files into m_files and hands that list to PackSimulationZip, which calls
 * AddFileToZip for the files it packs. Unpacking goes from UnpackSimulationZip through ExtractZip
 * to ExtractZipEntry, which records its results in the globals g_createdFolders and
 * g_simulationFiles. ParseContainerElements fills the same m_files as the listing. Packing
 * failures are shown as messages; the unpacking functions show none of their own.
 */
#include "objects/buttons/ReplicorImport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/DiskPath.h"
#include "platform/MessageSink.h"
#include "platform/ReplacementFile.h"
#include "platform/TextEncoding.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"
#include "course/ScormPackage.h"
#include "storage/SimulationFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kBlockSize = 65536;
// Entry names longer than this are not read.
constexpr size_t kMaxEntryName = 1024;
// Folders nested deeper than this are not searched: no real simulation comes near it, and it
// keeps a walk over a strange mount bounded.
constexpr int kMaxFolderDepth = 64;

// The import's messages are the framework's plain boxes: an OK button and no message number.
void ShowPlain(const std::string& text)
{
    platform::MessageBoxRequest request;
    request.text = text;
    request.style = MB_OK;
    platform::GetMessageSink().Show(request);
}

// Cuts white space at both ends only: "\n  {4C1B-77} \n" has first = 3 and last = 11 and gives the
// 9 characters between. Text of white space alone gives "", so a blank element counts as an empty
// one.
std::string Trim(const std::string& text)
{
    const char* const space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// The prefix is part of the name, so "r:GUID" does not match a handler that waits for "GUID". An
// element in a default namespace has no prefix and keeps its plain name.
std::string QualifiedName(const xmlNode* node)
{
    std::string name = node->name ? reinterpret_cast<const char*>(node->name) : "";
    if (node->ns && node->ns->prefix)
        name = std::string(reinterpret_cast<const char*>(node->ns->prefix)) + ":" + name;
    return name;
}

// Feeds the handler the document's events as a SAX reader over the loaded document would.
// Entity references stay unexpanded: their text is not the document's own.
void WalkNode(const xmlNode* node, CSaxDefaultHandler& handler)
{
    // The loop takes the siblings and recursion only the children, so the stack grows with the
    // nesting, not with the number of elements.
    for (; node; node = node->next) {
        switch (node->type) {
        case XML_ELEMENT_NODE: {
            const std::string name = QualifiedName(node);
            handler.StartElement(name);
            WalkNode(node->children, handler);
            handler.EndElement(name);
            break;
        }
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (node->content)
                handler.Characters(reinterpret_cast<const char*>(node->content));
            break;
        // Comments and entity references end here. A reference is not entered, so "g-&x;-1"
        // reaches the handler as "g-" and "-1".
        default:
            break;
        }
    }
}

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// Appends to what bytes already holds, so callers pass an empty string. error is set on failure
// only.
bool ReadBytes(const std::string& path, std::string& bytes, int* error = nullptr)
{
    std::FILE* file = std::fopen(platform::ResolveDiskPath(path).c_str(), "rb");
    if (!file) {
        if (error)
            *error = errno;
        return false;
    }
    char block[kBlockSize];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.append(block, n);
    // fread returns 0 at the end of the file and on a read error alike; ferror tells them apart.
    // errno is taken before fclose, which may change it.
    const bool ok = !std::ferror(file);
    if (!ok && error)
        *error = errno;
    std::fclose(file);
    return ok;
}

// The parts of a name split at "\" and "/", the zip readers' two separators.
std::vector<std::string> SplitNameParts(const std::string& name)
{
    // The result has at least one part, so callers may use front() and back() unchecked. Empty
    // parts are kept: "a//x" gives "a", "" and "x", "images/" gives "images" and "". SafeEntryPath
    // needs them to see leading, doubled and trailing separators.
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '/' || c == '\\') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

} // namespace

// ---- XML ----

CRcfGuidHandler::CRcfGuidHandler(const std::string& elementName, std::vector<std::string>* list)
    : m_pList(list), m_strElement(elementName.substr(0, 259))
{
}

// Empties the list, so a parse replaces its earlier contents. ParseXmlBytes calls this only for a
// well-formed document; a failed parse leaves the list as it was.
void CRcfGuidHandler::StartDocument()
{
    m_bInside = 0;
    m_nDepth = 0;
    if (m_pList)
        m_pList->clear();
}

// The matching element opens the collection; whatever opens inside it, even one of the same name,
// only raises m_nDepth. In <GUID>a<v>x</v>b</GUID> the depth goes 0, 1, 0, "x" is dropped and the
// list gets "ab".
void CRcfGuidHandler::StartElement(const std::string& qualifiedName)
{
    if (m_bInside) {
        ++m_nDepth;
        return;
    }
    if (qualifiedName == m_strElement) {
        m_bInside = 1;
        m_nDepth = 0;
        m_strText.clear();
    }
}

void CRcfGuidHandler::Characters(const std::string& text)
{
    // Only the element's own text counts, not that of elements inside it.
    if (m_bInside && m_nDepth == 0)
        m_strText += platform::Utf8ToCp1252(text);
}

// The name need not be compared: in a well-formed document elements close in reverse order, so an
// end at depth 0 belongs to the matching element itself.
void CRcfGuidHandler::EndElement(const std::string& qualifiedName)
{
    if (!m_bInside)
        return;
    if (m_nDepth > 0) {
        --m_nDepth;
        return;
    }
    const std::string text = Trim(m_strText);
    if (!text.empty() && m_pList)
        m_pList->push_back(text);
    m_strText.clear();
    m_bInside = 0;
}

// Loads the whole document before sending the first event, so a handler sees nothing of one that
// turns out malformed halfway. Empty input has no root element and gives NotLoaded.
XmlParseResult ParseXmlBytes(const std::string& bytes, CSaxDefaultHandler& handler)
{
    std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
    // libxml2 takes the length as an int, which a larger size would not fit.
    if (!context || bytes.size() > static_cast<size_t>(INT32_MAX))
        return XmlParseResult::NotLoaded;
    // No network, and entities neither substituted nor loaded: a description cannot make the
    // program read another file or open a connection.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
    if (!doc || !context->wellFormed)
        return XmlParseResult::NotLoaded;
    handler.StartDocument();
    WalkNode(doc->children, handler);
    handler.EndDocument();
    return XmlParseResult::Parsed;
}

XmlParseResult ParseXmlFile(const std::string& path, CSaxDefaultHandler& handler)
{
    std::string bytes;
    if (!ReadBytes(path, bytes))
        return XmlParseResult::NotLoaded;
    return ParseXmlBytes(bytes, handler);
}

// ---- the import ----

CReplicorImport::CReplicorImport() { m_files.clear(); }

// No archive is begun until the folder and the description have passed. archivePath is emptied
// first, so an early FALSE does not hand back the path of a former call.
BOOL CReplicorImport::Import(const std::string& folder, const std::string& archiveName, std::string& archivePath)
{
    archivePath.clear();
    if (!FileExists(folder + "/system.cfg") || !FileExists(folder + "/system.rcf") ||
        !FileExists(folder + "/index.htm")) {
        ShowPlain(FormatText("Invalid Replicor Directory: %s", QuoteDiskName(folder).c_str()));
        return FALSE;
    }
    if (!ParseRcfFile(folder + "/system.rcf"))
        return FALSE;
    // The files are listed and read under the folder's name on disk.
    const std::string root = platform::ResolveDiskPath(folder);
    if (!ListFilesRecursive(root, root)) {
        ShowPlain(FormatText("Error generating list of Replicor files in directory: %s",
                             QuoteDiskName(folder).c_str()));
        return FALSE;
    }
    std::string preview = g_SettingsHtmlPreviewDirectory.GetValue();
    // The joining below adds a "/", so "/p/preview/" becomes "/p/preview" here. The size test
    // keeps a lone "/" and ends the loop for an empty setting.
    while (preview.size() > 1 && (preview.back() == '/' || preview.back() == '\\'))
        preview.pop_back();
    std::error_code error;
    if (!preview.empty() && fs::is_directory(platform::ResolveDiskPath(preview), error))
        archivePath = preview + "/" + archiveName;
    else
        archivePath = folder + "/" + archiveName;
    // The listing is done by now, so an archive newly made in the simulation folder is not in
    // m_files. One left by an earlier import is, and PackSimulationZip has to leave it out.
    return PackSimulationZip(archivePath, root);
}

// A document that cannot be loaded and one without a usable GUID get different messages. Of
// several GUID elements the first with text counts; on failure m_strGuid keeps its old value.
BOOL CReplicorImport::ParseRcfFile(const std::string& path)
{
    std::vector<std::string> guids;
    CRcfGuidHandler handler("GUID", &guids);
    if (ParseXmlFile(path, handler) != XmlParseResult::Parsed) {
        ShowPlain(FormatText("RCF Parser: Error loading XML DOM document: %s.", QuoteDiskName(path).c_str()));
        return FALSE;
    }
    if (guids.empty()) {
        ShowPlain(FormatText("RCF Parser: Invalid Replicor file: %s", QuoteDiskName(path).c_str()));
        return FALSE;
    }
    m_strGuid = guids.front();
    return TRUE;
}

BOOL CReplicorImport::ListFilesRecursive(const std::string& folder, const std::string& root)
{
    return ListFiles(folder, root, 0);
}

// A folder is entered at its place among the sorted names, so "images/a.gif" comes before
// "index.htm". Folders themselves are not listed, so an empty one leaves no trace in the archive.
BOOL CReplicorImport::ListFiles(const std::string& folder, const std::string& root, int depth)
{
    // The starting folder has depth 0: depth 64 is still listed, depth 65 is passed over without
    // an error.
    if (depth > kMaxFolderDepth)
        return TRUE;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return TRUE; // a folder that cannot be searched adds nothing
    // Names in a stable order, so the same folder always gives the same archive.
    std::vector<fs::directory_entry> entries;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        entries.push_back(*it);
        if (error)
            break;
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    const std::string prefix = root + "/";
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        const std::string path = folder + "/" + name;
        // Links are neither followed nor packed; pipes and devices are no files to pack.
        const fs::file_status status = entry.symlink_status(error);
        if (error || fs::is_symlink(status))
            continue;
        if (fs::is_directory(status)) {
            if (!ListFiles(path, root, depth + 1))
                return FALSE;
        } else if (fs::is_regular_file(status)) {
            // With root "/t/sim", "/t/sim/images/a.gif" is stored as "images/a.gif". That text
            // serves as the entry name and, joined to root again, as the source path.
            m_files.push_back(path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path);
        }
    }
    return TRUE;
}

BOOL CReplicorImport::PackSimulationZip(const std::string& archivePath, const std::string& root)
{
    // The archive is written beside its place and renamed over it when complete, so a failure
    // leaves the earlier archive. Neither it nor the one being written is ever packed: an
    // archive inside the simulation folder would otherwise read itself as it grows.
    const std::string diskPath = platform::ResolveDiskPath(archivePath);
    // Whatever keeps the archive from its place is said: the author would otherwise find the
    // simulation refused without a word.
    auto cannotWrite = [&archivePath] {
        ShowPlain(FormatText("Cannot write %s.", QuoteDiskName(archivePath).c_str()));
        return FALSE;
    };
    platform::ReplacementFile replacement(diskPath);
    if (!replacement.IsCreated())
        return cannotWrite();
    zipFile archive = zipOpen64(replacement.Path().c_str(), APPEND_STATUS_CREATE);
    if (!archive)
        return cannotWrite();
    // Files are compared by device and inode, because one file can be reached under several
    // spellings of its path. An archive that does not exist yet fails stat and adds no pair.
    std::vector<std::pair<dev_t, ino_t>> excluded;
    for (const std::string& path : {diskPath, replacement.Path()}) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0)
            excluded.emplace_back(info.st_dev, info.st_ino);
    }
    // A file that cannot be examined counts as not being the archive; AddFileToZip then fails on
    // it and shows the reason.
    auto isArchive = [&excluded](const std::string& path) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 &&
               std::find(excluded.begin(), excluded.end(), std::make_pair(info.st_dev, info.st_ino)) != excluded.end();
    };
    for (const std::string& file : m_files) {
        if (file.empty())
            continue;
        std::string name = file;
        // "././a.htm" becomes "a.htm", so the entry name has no "." part, which SafeEntryPath
        // would refuse when unpacking.
        while (name.compare(0, 2, "./") == 0)
            name.erase(0, 2);
        const std::string source = root + "/" + name;
        if (isArchive(source))
            continue;
        if (!AddFileToZip(source, name, archive)) {
            zipClose(archive, nullptr);
            return FALSE;
        }
    }
    // zipClose writes the central directory, without which the archive cannot be read, so it must
    // come before Commit. If it fails, the short circuit keeps the incomplete file from replacing
    // the earlier archive.
    if (zipClose(archive, nullptr) != ZIP_OK || !replacement.Commit())
        return cannotWrite();
    return TRUE;
}

// Works through one descriptor, so the type check and the reads concern the same file even if the
// path changes meanwhile. The archive stays open on every return; the caller closes it.
BOOL CReplicorImport::AddFileToZip(const std::string& sourcePath, const std::string& entryName, void* archive)
{
    // A "\" in a name would read back as a separator and put the file elsewhere.
    if (entryName.find('\\') != std::string::npos) {
        ShowPlain(FormatText("Unable open file in zip: %s", entryName.c_str()));
        return FALSE;
    }
    // The source was listed from the disk: its name is used exactly as found.
    // A file gone or changed since the listing is named: the simulation would otherwise be
    // refused without a word.
    auto cannotOpen = [&sourcePath](int error) {
        ShowPlain(FormatText("Unable open file: %s  (%s)", QuoteDiskName(sourcePath).c_str(),
                             std::string(std::strerror(error)).substr(0, 255).c_str()));
        return FALSE;
    };
    // O_NOFOLLOW makes the open fail if the file itself has been replaced by a link since the
    // listing.
    const int fd = ::open(sourcePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return cannotOpen(errno);
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        return cannotOpen(errno);
    // No system call has failed here, so errno has nothing to tell; EINVAL gives the message its
    // text.
    if (!S_ISREG(info.st_mode))
        return cannotOpen(EINVAL);

    zip_fileinfo entry{};
    const time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    entry.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    entry.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    entry.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    entry.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    entry.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    // tm counts years from 1900: 2024 is held as 124 and passed on as 2024. The month stays
    // counted from 0, as minizip expects. The time is that of packing, not the file's own.
    entry.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    // In the zip format's 32-bit size fields 0xFFFFFFFF marks a Zip64 size, so a file of exactly
    // 4294967295 bytes already needs the large form; one byte less does not.
    const bool large = static_cast<uint64_t>(info.st_size) >= 0xFFFFFFFFull;
    if (zipOpenNewFileInZip64(archive, entryName.c_str(), &entry, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, large ? 1 : 0) != ZIP_OK) {
        ShowPlain(FormatText("Unable open file in zip: %s", entryName.c_str()));
        return FALSE;
    }
    std::vector<char> block(kBlockSize);
    for (;;) {
        size_t got = 0;
        bool failed = false;
        // read may give fewer bytes than asked for, so the block is filled until it is full, the
        // file ends or a read fails. A file of 200000 bytes gives three blocks of 65536 and one of
        // 3392, whose shortness ends the outer loop. At an exact multiple a last block of 0 bytes
        // ends it, and nothing is written for it.
        while (got < kBlockSize) {
            const ssize_t n = ::read(fd, block.data() + got, kBlockSize - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                failed = true;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        if (failed || (got > 0 && zipWriteInFileInZip(archive, block.data(), static_cast<unsigned>(got)) != ZIP_OK)) {
            ShowPlain(FormatText("Unable to write data to file in zip: %s", entryName.c_str()));
            zipCloseFileInZip(archive);
            return FALSE;
        }
        if (got < kBlockSize)
            break;
    }
    // Closing the entry writes out what deflate still holds, so a full disk may show only here.
    if (zipCloseFileInZip(archive) != ZIP_OK) {
        ShowPlain(FormatText("Error closing file in zip: %s", entryName.c_str()));
        return FALSE;
    }
    return TRUE;
}

// ---- the companions ----

BOOL CReplicorImport::ReadSystemCfg(const std::string& path)
{
    std::string bytes;
    int error = 0;
    if (!ReadBytes(path, bytes, &error)) {
        ShowPlain(FormatText("Unable open file: %s  (%s)", QuoteDiskName(path).c_str(),
                             std::string(std::strerror(error)).substr(0, 255).c_str()));
        return FALSE;
    }
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos)
            end = bytes.size();
        else if (end > start && bytes[end - 1] == '\r')
            --end;
        const std::string line = bytes.substr(start, end - start);
        start = next;
        // Only the first "=" separates: "script=run.js=now" gives "run.js=now". Sections are not
        // tracked, so a key counts wherever it stands.
        const size_t equals = line.find('=');
        if (line == "[SystemConfig]" || equals == std::string::npos)
            continue;
        // Neither side is trimmed: "link =x" has the name "link " and matches nothing, while
        // "SCRIPT= later.js " keeps both blanks in its value.
        std::string name = line.substr(0, equals);
        for (char& c : name)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        const std::string value = line.substr(equals + 1);
        // A repeated key keeps its last value; a member whose key is absent keeps what it held
        // before.
        if (name == "script")
            m_strScript = value;
        else if (name == "link")
            m_strLink = value;
        else if (name == "linkauto")
            m_strLinkAuto = value;
        else if (name == "linkselftest")
            m_strLinkSelfTest = value;
        else if (name == "linkassessment")
            m_strLinkAssessment = value;
    }
    return TRUE;
}

// The handler writes straight into m_files: a parsed document replaces the list even if it yields
// nothing, and one that cannot be loaded leaves it alone. Neither failure shows a message.
BOOL CReplicorImport::ParseContainerElements(const std::string& path)
{
    CRcfGuidHandler handler("container_element", &m_files);
    if (ParseXmlFile(path, handler) != XmlParseResult::Parsed)
        return FALSE;
    return m_files.empty() ? FALSE : TRUE;
}

// The target must exist before ExtractZip runs, which makes folders below it but not the target
// itself.
BOOL CReplicorImport::UnpackSimulationZip(const std::string& archivePath, const std::string& targetFolder)
{
    if (!CreateDirectoryPath(targetFolder, FALSE))
        return FALSE;
    g_createdFolders.insert(targetFolder);
    return ExtractZip(archivePath, targetFolder);
}

// Judges the name alone, without looking at the disk, and refuses rather than repairs:
// "images\a.gif" becomes "images/a.gif", but "a/../b" gives "" although it would stay inside.
// Links on the disk are left to ExtractZipEntry.
std::string SafeEntryPath(const std::string& entryName)
{
    if (entryName.empty() || entryName.find('\0') != std::string::npos)
        return {};
    std::vector<std::string> parts = SplitNameParts(entryName);
    // A trailing separator marks a folder entry.
    const bool folder = parts.size() > 1 && parts.back().empty();
    if (folder)
        parts.pop_back();
    if (parts.front().size() >= 2 && parts.front()[1] == ':')
        return {};
    std::string path;
    // An empty part means a leading separator, as in "/etc/x", or a doubled one, as in "a//x".
    for (const std::string& part : parts) {
        if (part.empty() || part == "." || part == "..")
            return {};
        if (!path.empty())
            path += '/';
        path += part;
    }
    return folder ? path + "/" : path;
}

// Reaching the end of the entry list is the success case; another status ends in FALSE. The
// archive is closed on each way out after it was opened.
BOOL ExtractZip(const std::string& archivePath, const std::string& targetFolder)
{
    unzFile archive = unzOpen64(platform::ResolveDiskPath(archivePath).c_str());
    if (!archive)
        return FALSE;
    unz_global_info64 global{};
    int status = unzGetGlobalInfo64(archive, &global);
    if (status == UNZ_OK)
        status = unzGoToFirstFile(archive);
    // An archive without entries unpacks to nothing.
    if (status == UNZ_END_OF_LIST_OF_FILE)
        status = UNZ_OK;
    else {
        while (status == UNZ_OK) {
            if (!ExtractZipEntry(archive, targetFolder)) {
                unzClose(archive);
                return FALSE;
            }
            status = unzGoToNextFile(archive);
        }
        if (status == UNZ_END_OF_LIST_OF_FILE)
            status = UNZ_OK;
    }
    if (status != UNZ_OK) {
        unzClose(archive);
        return FALSE;
    }
    return unzClose(archive) == UNZ_OK ? TRUE : FALSE;
}

// Checks the name, then the folders on the way, and only then writes, so a refused name has
// touched nothing on disk. It works on the archive's current entry, which ExtractZip selects.
BOOL ExtractZipEntry(void* archive, const std::string& targetFolder)
{
    unz_file_info64 info{};
    char name[kMaxEntryName + 1] = {};
    if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        return FALSE;
    // The stored length is tested first: a longer name fills the buffer without a closing NUL, and
    // strlen would run past its end. A name of 1024 bytes still fits, with its NUL as byte 1025.
    if (info.size_filename > kMaxEntryName || std::strlen(name) != info.size_filename)
        return FALSE; // too long, or a NUL inside the name
    const std::string relative = SafeEntryPath(name);
    if (relative.empty())
        return FALSE;

    std::error_code error;
    const fs::path root = fs::weakly_canonical(platform::ResolveDiskPath(targetFolder), error);
    if (error)
        return FALSE;
    const bool isFolder = relative.back() == '/';
    std::vector<std::string> parts = SplitNameParts(isFolder ? relative.substr(0, relative.size() - 1) : relative);
    const std::string fileName = isFolder ? std::string() : parts.back();
    if (!isFolder)
        parts.pop_back();
    // Folder by folder, so that a link already inside the target cannot lead the entry out of it.
    fs::path folder = root;
    for (const std::string& part : parts) {
        folder /= part;
        struct stat status{};
        if (::lstat(folder.c_str(), &status) != 0) {
            // Only a missing part is created. EEXIST means that something made it in between; the
            // second lstat then lets the test below judge what is really there.
            if (errno != ENOENT || (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) ||
                ::lstat(folder.c_str(), &status) != 0)
                return FALSE;
        }
        // lstat does not follow links, so a link to a folder is no directory here: if "up" is a
        // link, "up/x" is refused.
        if (!S_ISDIR(status.st_mode))
            return FALSE;
    }
    g_createdFolders.insert(folder.string());
    if (isFolder)
        return TRUE;

    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return FALSE;
    const std::string targetPath = (folder / fileName).string();
    // O_NOFOLLOW refuses a link at the file's own place, which the loop above has not looked at.
    // An existing plain file is emptied and overwritten.
    const int fd = ::open(targetPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        unzCloseCurrentFile(archive);
        return FALSE;
    }
    std::vector<char> block(kBlockSize);
    bool ok = true;
    uint64_t copied = 0;
    for (;;) {
        // An entry listed with 1000 bytes whose data yields 16 gives 16, then 0 while copied is
        // 16, and fails. An empty entry gives 0 at once with copied equal to its size, and passes.
        const int got = unzReadCurrentFile(archive, block.data(), static_cast<unsigned>(block.size()));
        // Compressed data that ends before the entry's size is no error to the archive library,
        // which then checks no checksum either: the entry is cut.
        if (got < 0 || (got == 0 && copied != info.uncompressed_size)) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        copied += static_cast<uint64_t>(got);
        size_t done = 0;
        // write may take only part of the bytes; done advances by what it took until the block is
        // out.
        while (ok && done < static_cast<size_t>(got)) {
            const ssize_t n = ::write(fd, block.data() + done, static_cast<size_t>(got) - done);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            if (ok)
                done += static_cast<size_t>(n);
        }
        if (!ok)
            break;
    }
    // close stands left of the && so that it runs even when ok is already false. Its result
    // counts, as a delayed write error can surface there.
    ok = ::close(fd) == 0 && ok;
    // A damaged entry (its checksum does not match) counts as a failure too.
    ok = unzCloseCurrentFile(archive) == UNZ_OK && ok;
    if (!ok) {
        // The partial file is removed and its path not recorded: this function adds a file to
        // g_simulationFiles only once it is complete.
        std::remove(targetPath.c_str());
        return FALSE;
    }
    g_simulationFiles.push_back(targetPath);
    return TRUE;
}
