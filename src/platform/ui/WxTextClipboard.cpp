/*
 * Puts the wx clipboard and the wx file dialogs behind the platform's services, converting texts
 * at the border: UTF-8 for the clipboard, course text for titles and filters, disk names for
 * paths. Each clipboard call opens the clipboard, does its work and closes it again, and each file
 * request makes its own dialog.
 */
#include "platform/ui/WxTextClipboard.h"

#include <wx/clipbrd.h>
#include <wx/filedlg.h>

#include "platform/FileDialogs.h"
#include "platform/TextClipboard.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxText.h"

namespace platform {

namespace {

class WxTextClipboard : public TextClipboard {
public:
    bool SetText(const std::string& utf8) override
    {
        if (!wxTheClipboard || !wxTheClipboard->Open())
            return false;
        // The clipboard takes ownership of the data object, so it is not deleted here.
        const bool done = wxTheClipboard->SetData(new wxTextDataObject(WxFromUtf8(utf8)));
        wxTheClipboard->Close();
        return done;
    }
    bool GetText(std::string& utf8) override
    {
        if (!wxTheClipboard || !wxTheClipboard->Open())
            return false;
        // When no text is found, the caller's string is left untouched.
        bool found = false;
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data)) {
                utf8 = Utf8FromWx(data.GetText());
                found = true;
            }
        }
        wxTheClipboard->Close();
        return found;
    }
};

// A filter of the system's form ("Text (*.txt)|*.txt||") in wx's form.
wxString WxFilter(const std::string& filter)
{
    // The bar goes before each pair but the first, so two pairs become "A|*.a|B|*.b" with none at
    // the end.
    wxString out;
    for (const auto& [description, pattern] : SplitFileFilter(filter)) {
        if (!out.empty())
            out += L"|";
        out += WxFromCourseText(description) + L"|" + WxFromCourseText(pattern);
    }
    return out.empty() ? wxString(L"*") : out;
}

class WxFileDialogs : public FileDialogService {
public:
    FileDialogAnswer ChooseFile(const FileDialogRequest& request) override
    {
        const wxString initial = WxFromDiskName(request.initialPath);
        wxFileDialog dialog(nullptr, WxFromCourseText(request.title), wxString(), initial,
                            WxFilter(request.filter),
                            request.save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT
                                         : wxFD_OPEN | wxFD_FILE_MUST_EXIST | (request.multiSelect ? wxFD_MULTIPLE : 0));
        // Requests count filters from 1 and wx from 0: 2 becomes 1 here and is turned back in the
        // answer. A request of 0 is raised to the first filter.
        dialog.SetFilterIndex(std::max(0, request.filterIndex - 1));
        FileDialogAnswer answer;
        if (dialog.ShowModal() != wxID_OK)
            return answer;
        answer.result = IDOK;
        answer.paths = ChosenDiskPaths(dialog);
        answer.path = answer.paths.empty() ? std::string() : answer.paths.front();
        answer.filterIndex = dialog.GetFilterIndex() + 1;
        return answer;
    }
};

} // namespace

void InstallWxTextClipboard()
{
    // The service is registered by its address, so the object is static and outlives this call.
    static WxTextClipboard clipboard;
    SetTextClipboard(&clipboard);
}

void InstallWxFileDialogs()
{
    static WxFileDialogs dialogs;
    SetFileDialogService(&dialogs);
}

} // namespace platform
