// The desktop's trash (the freedesktop.org trash folders): a file moved there keeps a record of
// where it came from and when, so the user can put it back from the file manager.
#pragma once

#include <string>

namespace platform {

// The user's own trash: $XDG_DATA_HOME/Trash (~/.local/share/Trash without it).
std::string HomeTrashDirectory();

// Moves a file or folder to the trash of its volume; 0 on success, otherwise an errno value
// (ENOENT for a missing file). Nothing is copied: a file that cannot be moved stays where it is.
int MoveToTrash(const std::string& path);

} // namespace platform
