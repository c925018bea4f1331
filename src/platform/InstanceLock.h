// Named locks that live exactly as long as the process holding them: a file under the user's
// runtime folder with an advisory lock on it. The system drops the lock when its holder ends,
// however it ends, so a file left by a dead process never counts as held.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// $XDG_RUNTIME_DIR, or a folder of the user's own (mode 0700) in the temp folder without one.
std::filesystem::path RuntimeDirectory();

// The file of a named lock: its name with every character that could leave the folder replaced.
std::filesystem::path InstanceLockPath(const std::string& name);

// Opens the lock of that name when a live process holds it; returns the descriptor, or -1
// when nobody holds it (the file is missing, or was left by a process that ended).
int OpenHeldInstanceLock(const std::string& name);

// Creates the lock of that name and holds it through the returned descriptor, with a 32-bit
// value in it for later readers; -1 when another process holds it or it cannot be made.
int CreateInstanceLock(const std::string& name, uint32_t value);

// The value a holder stored, read through a descriptor from either call above.
std::optional<uint32_t> ReadInstanceLockValue(int fd);

} // namespace platform
