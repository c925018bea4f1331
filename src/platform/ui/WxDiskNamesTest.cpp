#include "platform/ui/WxDiskNames.h"

#include <gtk/gtk.h>

#include <wx/timer.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/FileDialogs.h"
#include "platform/TestFolder.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"
#include "platform/ui/WxTextClipboard.h"

static ::testing::Environment* const g_wxDiskNames =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

namespace {

// Names of the disk as UTF-8 and as Latin-1 bytes, with their letters.
const struct {
    const char* bytes;
    const char* letters; // UTF-8
} kNames[] = {
    {"plain.aqc", "plain.aqc"},
    {"Caf\xC3\xA9 \xD0\x96.aqc", "Caf\xC3\xA9 \xD0\x96.aqc"},
    {"Caf\xE9.aqc", "Caf\xC3\xA9.aqc"},
    {"\x93quoted\x94 \xC3\xA9\xE9", "\xE2\x80\x9Cquoted\xE2\x80\x9D \xC3\xA9\xC3\xA9"},
};

// Answers the first file dialog that opens once it has the file selected: OK, or Cancel when
// it never gets there.
class DialogAnswerer : public wxTimer {
public:
    explicit DialogAnswerer(std::string selected) : m_selected(std::move(selected)) { Start(50); }
    void Notify() override
    {
        // The toolkit's file dialog is a window of its own, outside the toolkit's list.
        GList* windows = gtk_window_list_toplevels();
        GtkWidget* chooser = nullptr;
        for (GList* at = windows; at && !chooser; at = at->next)
            if (GTK_IS_FILE_CHOOSER(at->data) && GTK_IS_DIALOG(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data)))
                chooser = GTK_WIDGET(at->data);
        g_list_free(windows);
        if (!chooser)
            return;
        gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
        const bool there = name && m_selected == name;
        g_free(name);
        if (there || ++m_ticks > 100) {
            Stop();
            gtk_dialog_response(GTK_DIALOG(chooser), there ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
        }
    }

private:
    std::string m_selected;
    int m_ticks = 0;
};

} // namespace

TEST(WxDiskNames, NamesKeepTheirBytesAndShowTheirLetters)
{
    for (const auto& name : kNames) {
        // What the toolkit's file chooser gives for the name.
        const wxString chosen(name.bytes, *wxConvFileName);
        EXPECT_EQ(platform::DiskNameFromWx(chosen), name.bytes) << name.bytes;
        EXPECT_EQ(platform::DiskNameFromWx(platform::WxFromDiskName(name.bytes)), name.bytes) << name.bytes;
        EXPECT_EQ(platform::WxShownDiskName(name.bytes), platform::WxFromUtf8(name.letters)) << name.bytes;
    }
}

// A course chosen in the file dialog is opened by the bytes of its name, whatever they are.
TEST(WxDiskNames, TheFileDialogGivesTheChosenFilesBytes)
{
    platform::InstallWxFileDialogs();
    corvanta::testing::TemporaryFolder folder;
    for (const auto& name : kNames) {
        const std::string path = folder / name.bytes;
        std::ofstream(path) << "course";
        DialogAnswerer answerer(path);
        platform::FileDialogRequest request;
        request.initialPath = path;
        request.filter = "All Files (*.*)|*||";
        const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
        EXPECT_EQ(answer.result, IDOK) << name.bytes;
        EXPECT_EQ(answer.path, path);
    }
    platform::SetFileDialogService(nullptr);
}
