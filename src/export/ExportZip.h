#pragma once
// The package archive: entries added one by one, deflated and stamped with the local time.
// The archive is written under a temporary name beside its target and takes the target's
// name only once it is complete, so a failed or cancelled export leaves no archive and an
// older one untouched.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ReplacementFile.h"

class CExportZip {
public:
    CExportZip() = default;
    ~CExportZip();
    CExportZip(const CExportZip&) = delete;
    CExportZip& operator=(const CExportZip&) = delete;

    bool Create(const std::string& path);
    // Each gives "" on success or the message of the failure.
    std::string OpenEntry(const std::string& name);
    std::string Write(const void* data, size_t size);
    std::string CloseEntry();
    std::string AddBytes(const std::string& name, const void* data, size_t size);
    std::string AddDiskFile(const std::string& path, const std::string& name);
    // Closes the archive and gives it its name; false leaves no archive.
    bool Commit();
    // Drops the unfinished archive.
    void Abandon();
    const std::string& Path() const { return m_path; }

    // Tests make the archive's writes fail after this many entries.
    static void FailAfterEntries(int entries);

private:
    void* m_zip = nullptr;
    bool m_entryOpen = false;
    std::string m_path;
    std::unique_ptr<platform::ReplacementFile> m_pTemporary;
};

// An entry name fit for the archive: no folder parts, no "..", no control bytes.
bool IsPlainEntryName(const std::string& name);

// Packs the files into a new archive at archivePath, each under its path relative to the base
// folder (folders joined with "/"). A file outside the base folder, or one that cannot be
// packed, fails the whole archive: none is left and an older one stays. Messages go to report.
bool ZipFiles(const std::string& archivePath, const std::string& baseFolder,
              const std::vector<std::string>& files,
              const std::function<void(const std::string&)>& report = {});

// Copies a disk file into a new entry of the archive: 1 on success, 0 on failure. A file that
// cannot be opened fails without a message; the archive's failures go to report.
// AddDiskFileToZip is the package worker's name for it, AddFileToZip the zip packer's.
int AddFileToZip(const std::string& path, const std::string& entryName, CExportZip& zip,
                 const std::function<void(const std::string&)>& report = {});
inline int AddDiskFileToZip(const std::string& path, const std::string& entryName, CExportZip& zip,
                            const std::function<void(const std::string&)>& report = {})
{
    return AddFileToZip(path, entryName, zip, report);
}
