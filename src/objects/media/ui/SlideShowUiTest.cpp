// The slide show composer and the Media Manager on screen: a show of two groups made from three
// pictures with its current slide in the slide window, and the media of the sample course.
#include <wx/app.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/KestrinView.h"
#include "objects/image/ImageTestSupport.h"
#include "objects/media/ui/MediaLibraryDlg.h"
#include "objects/media/ui/MediaManagerDlg.h"
#include "objects/media/ui/SlideShowDlg.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"
#include "storage/ProgramSettings.h"

// Last: its macros would spoil the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using corvanta::testing::RunEventsUntil;

namespace {

// What the display shows of the window's client area, read through a display connection of its
// own: the toolkit's screen context keeps showing the screen as it was at its first use.
wxImage GrabClient(wxWindow* window)
{
    const wxRect area(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
    wxImage image(area.width, area.height);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return image;
    if (XImage* pixels = XGetImage(display, DefaultRootWindow(display), area.x, area.y,
                                   static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes,
                                   ZPixmap)) {
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                const unsigned long p = XGetPixel(pixels, x, y);
                image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    return image;
}

void SaveShot(const wxImage& image, const std::string& name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    EXPECT_TRUE(image.SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name), wxBITMAP_TYPE_PNG));
}

// Runs the dialog modally; every 100 ms `tick` runs until it says the test is done (or the time
// is up), and the dialog then closes.
void RunModalUntil(CAppDialog& dialog, const std::function<bool()>& tick, int timeoutMs = 15000)
{
    wxTimer timer;
    int elapsed = 0;
    bool done = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (done)
            return;
        elapsed += 100;
        if (tick() || elapsed > timeoutMs) {
            done = true;
            dialog.EndDialog(IDCANCEL);
        }
    });
    timer.Start(100);
    dialog.DoModal();
    timer.Stop();
}

// A picture of one colour.
std::string WritePicture(const std::string& path, uint8_t red, uint8_t green, uint8_t blue)
{
    corvanta::testing::PngSpec png;
    png.width = 64;
    png.height = 48;
    for (int p = 0; p < 64 * 48; ++p)
        png.rows.insert(png.rows.end(), {red, green, blue});
    corvanta::testing::WriteWholeFile(path, corvanta::testing::MakePng(png));
    return path;
}

TEST(SlideShowUi, MediaManagerListsTheSampleCourse)
{
    platform::ScopedMessageRecorder messages;
    CPmtFile container;
    ASSERT_TRUE(container.Open(CORVANTA_SAMPLE_COURSE, FALSE));
    ASSERT_TRUE(container.LoadTables());
    CKestrinView view;
    view.m_pPmtFile = &container;
    CMediaManagerDlg dialog(nullptr, &view);
    bool shown = false;
    int ticks = 0;
    RunModalUntil(dialog, [&] {
        if (++ticks == 1) {
            auto* list = dynamic_cast<wxListCtrl*>(dialog.GetDlgItem(IDC_MEDIAMGR_LIST));
            EXPECT_TRUE(list);
            if (!list)
                return true;
            EXPECT_GT(list->GetItemCount(), 0);
            EXPECT_EQ(list->GetItemCount(), static_cast<int>(dialog.Model().Rows().size()));
            EXPECT_FALSE(dialog.GetDlgItem(IDC_MEDIAMGR_REPLACE)->IsShown());
            list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            dialog.Raise();
            return false;
        }
        // The list's white rows fill the middle once the dialog is on screen.
        const wxImage shot = GrabClient(&dialog);
        shown = dialog.IsShownOnScreen() && shot.GetWidth() > 400 && shot.GetHeight() > 300 &&
                shot.GetRed(400, 300) > 240 && shot.GetGreen(400, 300) > 240 && shot.GetBlue(400, 300) > 240;
        if (shown || ticks > 100)
            SaveShot(shot, "media-manager.png");
        return shown;
    });
    EXPECT_TRUE(shown);
    view.m_pPmtFile = nullptr;
    container.Close();
}

TEST(SlideShowUi, ComposerShowsTwoGroupsAndTheCurrentSlide)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string pictures[] = {WritePicture(folder / "red.png", 220, 20, 20),
                                    WritePicture(folder / "green.png", 20, 200, 40),
                                    WritePicture(folder / "blue.png", 30, 40, 210)};
    platform::ScopedMessageRecorder messages;
    CSlideShowDlg dialog(nullptr);
    SlideShowComposer& composer = dialog.Composer();
    struct Entry {
        const char* group;
        const char* slide;
        int picture;
    };
    std::vector<Entry> script = {{"Forest", "Red", 0}, {"", "Green", 1}, {"Ocean", "Blue", 2}};
    size_t next = 0;
    composer.m_dialogs.groupProperties = [&](SlideGroupModel& model) {
        const Entry& entry = script.at(next++);
        if (model.m_nMode == 0)
            model.groupName = entry.group;
        model.slideName = entry.slide;
        model.fileName = pictures[entry.picture];
        model.displayTime = 500;
        return model.Validate() ? IDOK : IDCANCEL;
    };
    bool shown = false;
    int ticks = 0;
    RunModalUntil(dialog, [&] {
        if (++ticks == 1) {
            composer.RunCommand(IDC_SLIDESHOW_ADD_GROUP);
            messages.QueueAnswer(IDNO); // the new slide goes second
            composer.RunCommand(IDC_SLIDESHOW_ADD_SLIDE);
            messages.QueueAnswer(IDNO); // the new group goes after the first
            composer.RunCommand(IDC_SLIDESHOW_ADD_GROUP);
            EXPECT_EQ(composer.Tracker().GetSlideCount(), 3);
            auto* groups = dynamic_cast<wxListBox*>(dialog.GetDlgItem(IDC_SLIDESHOW_GROUPS));
            auto* slides = dynamic_cast<wxListBox*>(dialog.GetDlgItem(IDC_SLIDESHOW_SLIDES));
            EXPECT_TRUE(groups && slides);
            if (!groups || !slides)
                return true;
            EXPECT_EQ(groups->GetCount(), 2u);
            EXPECT_EQ(groups->GetString(1), L"Ocean");
            // Choosing the first group shows its first slide.
            groups->SetSelection(0);
            wxCommandEvent select(wxEVT_LISTBOX, groups->GetId());
            select.SetEventObject(groups);
            select.SetInt(0);
            groups->ProcessWindowEvent(select);
            EXPECT_EQ(slides->GetCount(), 2u);
            EXPECT_EQ(composer.Tracker().m_nCurrent, 0);
            EXPECT_FALSE(dialog.GetDlgItem(IDC_SLIDESHOW_STOP)->IsEnabled());
            EXPECT_TRUE(dialog.GetDlgItem(IDC_SLIDESHOW_RUN)->IsEnabled());
            dialog.Raise();
            return false;
        }
        // The slide window sits at the frame (346, 52, 284 x 220); its middle shows the red slide.
        const wxImage shot = GrabClient(&dialog);
        shown = shot.GetWidth() > 488 && shot.GetHeight() > 162 && shot.GetRed(488, 162) > 180 &&
                shot.GetGreen(488, 162) < 60;
        if (shown || ticks > 100)
            SaveShot(shot, "slide-show-composer.png");
        return shown;
    });
    EXPECT_TRUE(shown);
}

TEST(SlideShowUi, LibraryListsTheSoundFolderAndHandsBackAFile)
{
    corvanta::testing::TemporaryFolder folder;
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    std::filesystem::create_directories(folder / "sounds/loops");
    corvanta::testing::WriteWholeFile(folder / "sounds/bell.wav", {'R'});
    corvanta::testing::WriteWholeFile(folder / "sounds/notes.txt", {'x'});
    g_CDBrowserAnimationPath = std::string();
    g_CDBrowserSoundPath = folder / "sounds";
    CMediaLibraryDlg dialog(nullptr);
    int asked = 0;
    dialog.m_directoriesDialog = [&](MediaDirectoriesModel&) {
        ++asked;
        return IDCANCEL;
    };
    ASSERT_TRUE(dialog.CreateDialogWindow());
    EXPECT_EQ(asked, 1); // an empty animation folder is asked for first
    dialog.ShowTab(2);
    EXPECT_TRUE(dialog.GetDlgItem(IDC_LIBRARY_PLAY)->IsEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(IDC_LIBRARY_PAUSE)->IsEnabled());
    LibraryTreeView* tree = dialog.TreeOf(2);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 2u); // bell.wav and loops
    wxTreeItemIdValue cookie;
    const wxTreeItemId bell = tree->GetFirstChild(tree->GetRootItem(), cookie);
    ASSERT_TRUE(bell.IsOk());
    EXPECT_EQ(tree->GetItemText(bell), L"bell.wav");
    tree->SelectItem(bell);
    dialog.Model().OnOK();
    EXPECT_EQ(dialog.Model().m_strSelectedPath, folder / "sounds/bell.wav");
}

// Names on disk are bytes: the tree shows their letters (UTF-8, or a Latin-1 name from another
// system) and hands back the bytes; opening a folder again shows its entries once.
TEST(SlideShowUi, LibraryShowsDiskNamesAsLettersAndKeepsTheirBytes)
{
    corvanta::testing::TemporaryFolder folder;
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    const std::string songs = folder / "sounds/Lieder f\xC3\xBCr Kinder";
    std::filesystem::create_directories(songs);
    corvanta::testing::WriteWholeFile(songs + "/L\xE4rm.wav", {'R'});
    g_CDBrowserAnimationPath = folder.Path();
    g_CDBrowserSoundPath = folder / "sounds";
    CMediaLibraryDlg dialog(nullptr);
    ASSERT_TRUE(dialog.CreateDialogWindow());
    dialog.ShowTab(2);
    LibraryTreeView* tree = dialog.TreeOf(2);
    ASSERT_TRUE(tree);
    wxTreeItemIdValue cookie;
    const wxTreeItemId shown = tree->GetFirstChild(tree->GetRootItem(), cookie);
    ASSERT_TRUE(shown.IsOk());
    EXPECT_EQ(tree->GetItemText(shown).utf8_string(), "Lieder f\xC3\xBCr Kinder");
    for (int round = 0; round < 2; ++round) {
        tree->Expand(shown);
        tree->Collapse(shown);
    }
    tree->Expand(shown);
    ASSERT_EQ(tree->GetChildrenCount(shown, false), 1u);
    const wxTreeItemId noise = tree->GetFirstChild(shown, cookie);
    EXPECT_EQ(tree->GetItemText(noise).utf8_string(), "L\xC3\xA4rm.wav");
    tree->SelectItem(noise);
    dialog.Model().OnOK();
    EXPECT_EQ(dialog.Model().m_strSelectedPath, songs + "/L\xE4rm.wav");
}

// The media folders are names of the disk: their fields show the letters of a UTF-8 name and of
// a Latin-1 one alike, and give back the bytes of every name left as it was and of one typed.
TEST(SlideShowUi, MediaFolderFieldsShowLettersAndKeepTheBytesOfTheNames)
{
    const std::string sounds = "/home/ana/Lieder f\xC3\xBCr Kinder";
    const std::string pictures = "/home/ana/Bilder f\xFCr Kinder";
    MediaDirectoriesModel folders;
    folders.m_strAnimationDir = "/home/ana/plain";
    folders.m_strPictureDir = pictures;
    folders.m_strSoundDir = sounds;
    CMediaDirectoriesDlg dialog(nullptr, folders);
    ASSERT_TRUE(dialog.CreateDialogWindow());
    auto field = [&](int id) { return dynamic_cast<wxTextCtrl*>(dialog.GetDlgItem(id)); };
    ASSERT_TRUE(field(IDC_DIRS_SOUND) && field(IDC_DIRS_PICTURE) && field(IDC_DIRS_VIDEO));
    EXPECT_EQ(field(IDC_DIRS_SOUND)->GetValue().utf8_string(), "/home/ana/Lieder f\xC3\xBCr Kinder");
    EXPECT_EQ(field(IDC_DIRS_PICTURE)->GetValue().utf8_string(), "/home/ana/Bilder f\xC3\xBCr Kinder");
    field(IDC_DIRS_VIDEO)->ChangeValue(platform::WxFromUtf8("/home/ana/Filme f\xC3\xBCr Kinder"));
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(folders.m_strAnimationDir, "/home/ana/plain");
    EXPECT_EQ(folders.m_strPictureDir, pictures);
    EXPECT_EQ(folders.m_strSoundDir, sounds);
    EXPECT_EQ(folders.m_strVideoDir, "/home/ana/Filme f\xC3\xBCr Kinder");
}

} // namespace
