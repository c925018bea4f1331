/*
 * Carries file names between disk bytes and wxString. The first two functions are a pair over
 * wxConvFileName, each with a fallback for a conversion that comes out empty; WxShownDiskName is
 * for display only, since its result no longer tells which bytes were not UTF-8.
 */
#include "platform/ui/WxDiskNames.h"

#include <gtk/gtk.h>

#include <wx/filedlg.h>
#include <wx/strconv.h>

#include "platform/TextEncoding.h"

namespace platform {

wxString WxFromDiskName(const std::string& name)
{
    const wxString text(name.data(), *wxConvFileName, name.size());
    // Before the toolkit chose its conversion for names, a name it cannot take is still shown.
    return text.empty() && !name.empty() ? WxShownDiskName(name) : text;
}

std::string DiskNameFromWx(const wxString& name)
{
    const wxScopedCharBuffer bytes = name.mb_str(*wxConvFileName);
    if (bytes.length() == 0 && !name.empty())
        return name.utf8_string();
    return std::string(bytes.data(), bytes.length());
}

std::vector<std::string> ChosenDiskPaths(const wxFileDialog& dialog)
{
    std::vector<std::string> paths;
    wxArrayString chosen;
    if (dialog.HasFlag(wxFD_MULTIPLE))
        dialog.GetPaths(chosen);
    else
        chosen.Add(dialog.GetPath());
    bool whole = !chosen.empty();
    for (const wxString& path : chosen) {
        whole = whole && !path.empty();
        paths.push_back(DiskNameFromWx(path));
    }
    GtkWidget* widget = static_cast<GtkWidget*>(dialog.GetHandle());
    // One empty path is enough to drop the whole list and ask GTK again, so the answer never mixes
    // the two sources.
    if (whole || !widget || !GTK_IS_FILE_CHOOSER(widget))
        return paths;
    paths.clear();
    // The caller owns both the list and its strings, so each name is freed once copied and the
    // list after the loop.
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(widget));
    for (GSList* at = names; at; at = at->next) {
        paths.emplace_back(static_cast<const char*>(at->data));
        g_free(at->data);
    }
    g_slist_free(names);
    return paths;
}

wxString WxShownDiskName(const std::string& name)
{
    std::string shown;
    const char* at = name.data();
    const char* const end = name.data() + name.size();
    while (at < end) {
        const char* valid = at;
        // Leaves valid at the first byte that is not UTF-8: "Caf\xE9.aqc" gives the run "Caf",
        // then E9 alone as é, then ".aqc".
        g_utf8_validate(at, end - at, &valid);
        shown.append(at, valid);
        if (valid < end)
            shown += Cp1252ToUtf8(std::string_view(valid, 1));
        at = valid < end ? valid + 1 : end;
    }
    return wxString::FromUTF8(shown);
}

} // namespace platform
