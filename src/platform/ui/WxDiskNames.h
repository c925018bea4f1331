// Names of the disk in the toolkit's strings. A name on the disk is bytes, UTF-8 or not (a
// Latin-1 name on a UTF-8 system); the toolkit keeps the bytes that are no UTF-8 as characters
// of its own, which only its file-name conversion turns back into the same bytes. A path given
// to or taken from a file or folder dialog goes through the first two, never through the UTF-8
// conversions meant for texts; a name shown as text goes through the third.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

class wxFileDialog;

namespace platform {

// The name as the toolkit's dialogs and controls take a name of the disk.
wxString WxFromDiskName(const std::string& name);
// The bytes of a name the toolkit's dialogs and controls give.
std::string DiskNameFromWx(const wxString& name);
// The files chosen in a file dialog that ended with OK, by their bytes. The toolkit's own answer
// loses a name that is no UTF-8 (it gives an empty text for it); the dialog underneath keeps it.
std::vector<std::string> ChosenDiskPaths(const wxFileDialog& dialog);
// The name as text to show: its UTF-8 letters, and every byte that is no UTF-8 as the letter it
// stands for in Windows-1252, as the program takes such a name into its own texts.
wxString WxShownDiskName(const std::string& name);

} // namespace platform
