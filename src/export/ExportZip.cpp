/*
 * Writes a deflated zip archive through minizip into a temporary file that replaces the target
 * only on Commit. The order is Create, then entries, then Commit; an entry is OpenEntry, Write and
 * CloseEntry, or one call of AddBytes or AddDiskFile, which run all three. Destroying the object
 * or calling Create again goes through Abandon, which drops uncommitted work. ZipFiles builds a
 * whole archive and gives up at the first failure, while AddFileToZip adds to an archive its
 * caller commits.
 */
#include "export/ExportZip.h"

#include "export/ExportHelpers.h"
#include "platform/TextEncoding.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <unistd.h>

#include <algorithm>

namespace {

// General purpose bit 11: the entry's name is UTF-8.
constexpr uLong kUtf8NameFlag = 0x800;
// What the archive library writes by default: made by MS-DOS, version 0.
constexpr uLong kVersionMadeBy = 0;

// Shared by all archives of the process; -1 switches the forced failure off.
int g_failAfterEntries = -1;
int g_entriesOpened = 0;

zip_fileinfo NowInfo()
{
    zip_fileinfo info{};
    const time_t now = ExportNow();
    tm local{};
    localtime_r(&now, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    // tm_year counts from 1900 and the zip date wants the full year, so 124 becomes 2024. The
    // month stays zero-based in both structures.
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    return info;
}

}  // namespace

bool IsPlainEntryName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    // Refuses two dots anywhere, so "a..b" fails as well as "..".
    if (name.find("..") != std::string::npos) return false;
    // Read as unsigned, so bytes from 0x80 up, as in accented names, pass and do not count as
    // negative control characters.
    for (unsigned char c : name)
        if (c < 32 || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

void CExportZip::FailAfterEntries(int entries)
{
    g_failAfterEntries = entries;
    g_entriesOpened = 0;
}

CExportZip::~CExportZip() { Abandon(); }

bool CExportZip::Create(const std::string& path)
{
    Abandon();
    m_path = path;
    m_pTemporary = std::make_unique<platform::ReplacementFile>(path);
    if (!m_pTemporary->IsCreated()) {
        m_pTemporary.reset();
        return false;
    }
    m_zip = zipOpen64(m_pTemporary->Path().c_str(), APPEND_STATUS_CREATE);
    return m_zip != nullptr;
}

std::string CExportZip::OpenEntry(const std::string& name)
{
    const std::string failed = "Unable open file in zip: " + name;
    if (!m_zip) return failed;
    // Opened entries are counted only while a limit is set. With a limit of 2 the counter reads 0,
    // 1, 2, and the third call fails.
    if (g_failAfterEntries >= 0 && g_entriesOpened++ >= g_failAfterEntries) return failed;
    const zip_fileinfo info = NowInfo();
    // Names are UTF-8, as the pages that name the files spell them; without the flag that says
    // so, an unpacker reads a name's letters in a DOS code page and the pages find no file.
    const std::string stored = platform::DiskNameToUtf8(name);
    const bool plain = std::all_of(stored.begin(), stored.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Negative window bits give raw deflate data without a zlib header, as the zip format needs.
    // The final 1 turns on zip64, so an entry may pass 4 GB.
    if (zipOpenNewFileInZip4_64(m_zip, stored.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                kVersionMadeBy, plain ? 0 : kUtf8NameFlag, 1) != ZIP_OK)
        return failed;
    m_entryOpen = true;
    return "";
}

std::string CExportZip::Write(const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // The library takes a 32-bit length, so data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes three calls. A size of 0 writes nothing and succeeds.
        const unsigned part = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
        if (zipWriteInFileInZip(m_zip, bytes, part) != ZIP_OK)
            return "Unable to write data to file in zip";
        bytes += part;
        size -= part;
    }
    return "";
}

std::string CExportZip::CloseEntry()
{
    // Cleared before the close is tried, so a failed close is not repeated by Commit or Abandon.
    m_entryOpen = false;
    if (zipCloseFileInZip(m_zip) != ZIP_OK) return "Error closing file in zip";
    return "";
}

std::string CExportZip::AddBytes(const std::string& name, const void* data, size_t size)
{
    std::string error = OpenEntry(name);
    if (!error.empty()) return error;
    error = Write(data, size);
    if (!error.empty()) {
        // Closes the entry but keeps the write's error, which came first.
        CloseEntry();
        return error + ": " + name;
    }
    error = CloseEntry();
    return error.empty() ? "" : error + ": " + name;
}

std::string CExportZip::AddDiskFile(const std::string& path, const std::string& name)
{
    // Opened before the entry, so a file that cannot be read leaves no empty entry behind.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "Error opening file: " + path;
    std::string error = OpenEntry(name);
    std::vector<char> buffer(65536);
    while (error.empty()) {
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        if (got > 0) error = Write(buffer.data(), got);
        // A short read means the end or an error, and ferror tells which. A file of exactly 65536
        // bytes needs a second read, which gives 0.
        if (got < buffer.size()) {
            if (std::ferror(file)) error = "Error opening file: " + path;
            break;
        }
    }
    std::fclose(file);
    if (m_entryOpen) {
        const std::string closing = CloseEntry();
        if (error.empty()) error = closing;
    }
    // Messages that already name a file contain a colon; the name is added only to those without
    // one.
    return error.empty() ? "" : (error.find(':') == std::string::npos ? error + ": " + name : error);
}

bool CExportZip::Commit()
{
    if (!m_zip) return false;
    if (m_entryOpen) zipCloseFileInZip(m_zip);
    m_entryOpen = false;
    const int closed = zipClose(m_zip, nullptr);
    m_zip = nullptr;
    // The temporary file takes the target's name only if zipClose succeeded, since that call
    // writes the central directory an unpacker needs.
    const bool committed = closed == ZIP_OK && m_pTemporary && m_pTemporary->Commit();
    m_pTemporary.reset();
    return committed;
}

void CExportZip::Abandon()
{
    // The archive is closed before its temporary file is let go. With nothing open this does
    // nothing, so repeated calls are fine.
    if (m_zip) {
        if (m_entryOpen) zipCloseFileInZip(m_zip);
        zipClose(m_zip, nullptr);
        m_zip = nullptr;
    }
    m_entryOpen = false;
    m_pTemporary.reset();
}

bool ZipFiles(const std::string& archivePath, const std::string& baseFolder,
              const std::vector<std::string>& files,
              const std::function<void(const std::string&)>& report)
{
    auto say = [&report](const std::string& text) {
        if (report) report(text);
    };
    std::string base = baseFolder;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // The closing slash keeps "/Out2/x" from counting as inside "/Out".
    const std::string prefix = base + "/";
    CExportZip zip;
    if (!zip.Create(archivePath)) {
        say("Error creating zip file: " + archivePath);
        return false;
    }
    for (const std::string& path : files) {
        if (path.compare(0, prefix.size(), prefix) != 0) {
            say("The file " + path + " is not inside " + base + ".");
            return false;
        }
        const std::string entry = path.substr(prefix.size());
        bool plain = !entry.empty() && entry.front() != '/';
        // Checks each part between slashes. For "a/b.txt" these are "a" and "b.txt"; running up to
        // and including the size makes "a/" yield an empty last part, which is refused.
        for (size_t at = 0; plain && at <= entry.size();) {
            const size_t next = std::min(entry.find('/', at), entry.size());
            plain = IsPlainEntryName(entry.substr(at, next - at));
            at = next + 1;
        }
        if (!plain) {
            say("The file " + path + " cannot be packed under that name.");
            return false;
        }
        const std::string error = zip.AddDiskFile(path, entry);
        if (!error.empty()) {
            say(error);
            // Returning here destroys zip uncommitted, so its destructor drops the temporary file
            // and the target stays as it was.
            return false;
        }
    }
    if (!zip.Commit()) {
        say("Error closing zip file: " + archivePath);
        return false;
    }
    return true;
}

int AddFileToZip(const std::string& path, const std::string& entryName, CExportZip& zip,
                 const std::function<void(const std::string&)>& report)
{
    // AddDiskFile would return a message for a file that does not open; trying it first keeps that
    // case silent.
    FILE* probe = std::fopen(path.c_str(), "rb");
    if (!probe) return 0;
    std::fclose(probe);
    const std::string error = zip.AddDiskFile(path, entryName);
    if (error.empty()) return 1;
    if (report) report(error);
    return 0;
}
