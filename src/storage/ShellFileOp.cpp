/*
 * Runs copy, move, delete and rename over lists of paths that are kept as zero-ended runs of
 * characters. AddPath packs the source and target lists, GetPaths splits them again, and the
 * constructor and the four public operations meet in Run. Run expands wildcards in the sources,
 * resolves the targets and then handles one source after another. It stops at the first error and
 * returns it, so what was done before that error stays done.
 */
#include "storage/ShellFileOp.h"

#include <cerrno>
#include <filesystem>

#include "platform/DiskPath.h"
#include "platform/Trash.h"

namespace fs = std::filesystem;

namespace {

// The shell's answer when the lists name nothing it can work on.
constexpr int kNoFiles = 0x7C;

// The paths a source names: itself, or every match of wildcards in its last part.
std::vector<std::string> ExpandSource(const std::string& source)
{
    const std::string name = source.substr(source.find_last_of("\\/") == std::string::npos ? 0 : source.find_last_of("\\/") + 1);
    if (name.find_first_of("*?") == std::string::npos)
        return {platform::ResolveDiskPath(source)};
    std::vector<std::string> paths;
    // A pattern without a match adds nothing here, so its source drops out of the operation.
    // Skipping "." and ".." keeps a delete of "*" from reaching the folder itself and its parent.
    for (const auto& entry : platform::FindDiskEntries(source))
        if (entry.name != "." && entry.name != "..")
            paths.push_back(entry.path);
    return paths;
}

int CopyOne(const std::string& from, const std::string& to)
{
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return ec ? (ec.value() ? ec.value() : EIO) : 0;
}

int MoveOne(const std::string& from, const std::string& to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec)
        return 0;
    // EXDEV means that the two paths lie on different file systems, where a rename cannot work;
    // the move then becomes a copy followed by a delete.
    if (ec.value() != EXDEV)
        return ec.value();
    if (const int error = CopyOne(from, to))
        return error;
    // Reached after a complete copy, so a copy that fails leaves the source whole.
    fs::remove_all(from, ec);
    return ec ? ec.value() : 0;
}

} // namespace

CShellFileOp::CShellFileOp(void* owner, int operation, const std::string& from, const std::string& to, WORD flags,
                           const std::string& title, int* result)
    : m_pOwner(owner), m_nOperation(operation), m_wFlags(flags), m_strTitle(title)
{
    AddPath(FALSE, from);
    // An empty target is left out, because AddPath would store it as a lone zero byte and GetPaths
    // would return it as an empty path.
    if (!to.empty())
        AddPath(TRUE, to);
    // With a null result the record is filled but not run.
    if (operation >= FO_MOVE && operation <= FO_RENAME && result)
        *result = Run(operation);
}

void CShellFileOp::AddPath(BOOL targetList, const std::string& path)
{
    auto& buffer = targetList ? m_targets : m_sources;
    int& used = targetList ? m_nTargetUsed : m_nSourceUsed;
    int& capacity = targetList ? m_nTargetCapacity : m_nSourceCapacity;
    // The 2 is for the path's own zero and the list's closing zero: "abc" in an empty list needs 0
    // + 3 + 2 = 5.
    const int needed = used + int(path.size()) + 2;
    if (capacity < needed) {
        buffer.resize(size_t(needed), '\0');
        capacity = needed;
    }
    std::copy(path.begin(), path.end(), buffer.begin() + used);
    used += int(path.size());
    buffer[size_t(used)] = '\0';
    ++used;
    // The closing zero is not counted in used, so the next path starts on top of it. After "abc"
    // used is 4, and "de" then needs 4 + 2 + 2 = 8.
    buffer[size_t(used)] = '\0';
}

void CShellFileOp::Reserve(BOOL targetList, int size)
{
    auto& buffer = targetList ? m_targets : m_sources;
    int& capacity = targetList ? m_nTargetCapacity : m_nSourceCapacity;
    capacity = size + 1;
    buffer.resize(size_t(capacity), '\0');
}

void CShellFileOp::ClearList(BOOL targetList)
{
    (targetList ? m_targets : m_sources).clear();
    (targetList ? m_nTargetCapacity : m_nSourceCapacity) = 0;
    (targetList ? m_nTargetUsed : m_nSourceUsed) = 0;
}

std::vector<std::string> CShellFileOp::GetPaths(BOOL targetList) const
{
    const auto& buffer = targetList ? m_targets : m_sources;
    const int used = targetList ? m_nTargetUsed : m_nSourceUsed;
    std::vector<std::string> paths;
    std::string current;
    // Stopping at used leaves out the closing zero, which would otherwise come back as an empty
    // last path.
    for (int i = 0; i < used; ++i) {
        if (buffer[size_t(i)] == '\0') {
            paths.push_back(current);
            current.clear();
        } else {
            current += buffer[size_t(i)];
        }
    }
    return paths;
}

int CShellFileOp::Copy()
{
    return Run(FO_COPY);
}

int CShellFileOp::Delete()
{
    return Run(FO_DELETE);
}

int CShellFileOp::Move()
{
    return Run(FO_MOVE);
}

int CShellFileOp::Rename()
{
    return Run(FO_RENAME);
}

int CShellFileOp::Run(int operation)
{
    m_bAborted = FALSE;
    m_nOperation = operation;
    std::vector<std::string> sources;
    // Patterns are expanded before the first file is touched, so files that the operation creates
    // cannot join the sources.
    for (const auto& source : GetPaths(FALSE))
        for (auto& path : ExpandSource(source))
            sources.push_back(std::move(path));
    std::vector<std::string> targets;
    for (const auto& target : GetPaths(TRUE))
        targets.push_back(platform::ResolveDiskPath(target));
    if (sources.empty())
        return kNoFiles;

    std::error_code ec;
    for (size_t i = 0; i < sources.size(); ++i) {
        const std::string& source = sources[i];
        // symlink_status looks at a link itself, so a link whose target is gone can still be moved
        // or deleted.
        if (!fs::exists(fs::symlink_status(source, ec)))
            return ENOENT;
        int error = 0;
        if (operation == FO_DELETE) {
            if (m_wFlags & FOF_ALLOWUNDO) {
                error = platform::MoveToTrash(source);
            } else {
                fs::remove_all(source, ec);
                error = ec ? ec.value() : 0;
            }
        } else {
            // One target per source, or one folder (or name) for all of them.
            std::string target;
            // The index counts expanded paths, not list entries. With three sources and two
            // targets, the first two are done before kNoFiles comes back.
            if ((m_wFlags & FOF_MULTIDESTFILES) || operation == FO_RENAME) {
                if (i >= targets.size())
                    return kNoFiles;
                target = targets[i];
            } else {
                if (targets.empty())
                    return kNoFiles;
                target = targets[0];
                // In an existing folder the source keeps its name: "src/a.htm" to "out" becomes
                // "out/a.htm". Otherwise the target is itself the new name.
                if (fs::is_directory(target, ec))
                    target = (fs::path(target) / fs::path(source).filename()).string();
            }
            error = operation == FO_COPY ? CopyOne(source, target) : MoveOne(source, target);
        }
        if (error)
            return error;
    }
    return 0;
}

BOOL MoveFileToRecycleBin(const char* path)
{
    if (!path || !*path)
        return FALSE;
    CShellFileOp operation;
    operation.AddPath(FALSE, path);
    // FOF_ALLOWUNDO is what makes Run use the trash; without it the file would be removed for
    // good.
    operation.SetFlags(FOF_ALLOWUNDO | FOF_NOCONFIRMATION);
    operation.SetTitle("Moving file to recycle bin");
    return operation.Delete() == 0 ? TRUE : FALSE;
}
