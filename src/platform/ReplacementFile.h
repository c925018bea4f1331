// A file is replaced by writing its new contents beside it and renaming them over it once they
// are whole, so that a failure leaves the old file as it was. The file written beside has a
// short name of its own (".corvanta-" and eight random letters and digits), made exclusively
// for the call: it fits beside any name the file system allows, whatever the target's length,
// it is never the target or another file that happens to be there, and the only file a
// replacement ever removes is the one it created. The replaced file keeps its permissions, and
// a target that is a symbolic link keeps being one: the file it names is replaced. A file that
// may not be written (read-only, or not the writer's to write) is not replaced, as a save that
// wrote it in place would fail: the replacement is refused and the file stays as it is.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

// A short name in the target's folder that no file is likely to have; nothing is created.
// Taking it must still be exclusive (O_EXCL, link), as someone may have made it meanwhile.
std::string NameBeside(const std::string& target);

// For a file an export writes under a name of its own in a folder the user chose: a symbolic
// link left at that name is removed, so that the write makes a file of that folder and never
// reaches the file the link names elsewhere. False when a link is there and stays.
bool RemoveLinkAt(const std::string& path);

// Whether the file is one a replacement refuses: a regular file that is read-only or not the
// writer's to write, or a device.
bool MayNotBeWritten(const std::string& path);

// Replaces the target with the bytes given, written beside it and renamed over it once whole.
// False when any step fails: the target is then as it was and nothing is left beside it.
bool ReplaceFileContents(const std::string& target, const void* data, size_t size, mode_t mode = 0666);

class ReplacementFile {
public:
    // Creates the new file beside the target (beside the file a link names), empty, open for
    // reading and writing, with the permissions given (less the umask) until it replaces a
    // file, whose permissions it then takes.
    explicit ReplacementFile(const std::string& target, mode_t mode = 0666);
    // Removes the new file unless it took the target's place.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // False when no file could be made beside the target, or the target may not be written
    // (the target is untouched).
    bool IsCreated() const { return m_bCreated; }
    // The target may not be written: nothing was made, and a commit does not replace it.
    bool IsRefused() const { return m_bRefused; }
    // The new file's path, for writers that open a file by its name; the name tried last when
    // none could be made.
    const std::string& Path() const { return m_strPath; }
    const std::string& Target() const { return m_strTarget; }
    // The new file's descriptor, open until Close or Commit; -1 once closed.
    int Descriptor() const { return m_fd; }
    // Closes the descriptor; false when the system reported that a write did not complete.
    bool Close();
    // Closes the new file and renames it over the target. False when either fails: the new
    // file is then removed and the target is as it was.
    bool Commit();
    // Removes the new file now; the target is untouched.
    void Discard();

private:
    std::string m_strTarget;
    std::string m_strPath;
    int m_fd = -1;
    bool m_bCreated = false;
    bool m_bCloseFailed = false;
    bool m_bRefused = false;
};

} // namespace platform
