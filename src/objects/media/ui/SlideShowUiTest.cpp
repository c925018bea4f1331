// The slide show composer and the Media Manager on screen: a show of two groups made from three
// pictures with its current slide in the slide window, and the media of the sample course.
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/KestrinView.h"
#include "objects/image/ImageTestSupport.h"
#include "objects/media/ui/MediaManagerDlg.h"
#include "objects/media/ui/SlideShowDlg.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"

using corvanta::testing::RunEventsUntil;

namespace {

// What the screen shows of the window's client area.
wxImage GrabClient(wxWindow* window)
{
    wxScreenDC screen;
    const wxSize screenSize = screen.GetSize();
    wxBitmap whole(screenSize.x, screenSize.y, 24);
    wxMemoryDC memory(whole);
    memory.Blit(0, 0, screenSize.x, screenSize.y, &screen, 0, 0);
    memory.SelectObject(wxNullBitmap);
    const wxRect area(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
    return whole.ConvertToImage().GetSubImage(area.Intersect(wxRect(screenSize)));
}

void SaveShot(const wxImage& image, const std::string& name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    EXPECT_TRUE(image.SaveFile(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name, wxBITMAP_TYPE_PNG));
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

TEST(SlideShowUi, ComposerShowsTwoGroupsAndTheCurrentSlide)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string pictures[] = {WritePicture(folder / "red.png", 220, 20, 20),
                                    WritePicture(folder / "green.png", 20, 200, 40),
                                    WritePicture(folder / "blue.png", 30, 40, 210)};
    platform::ScopedMessageRecorder messages;
    CSlideShowDlg dialog(nullptr);
    ASSERT_TRUE(dialog.CreateDialogWindow());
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
    composer.RunCommand(IDC_SLIDESHOW_ADD_GROUP);
    messages.QueueAnswer(IDNO); // the new slide goes second
    composer.RunCommand(IDC_SLIDESHOW_ADD_SLIDE);
    messages.QueueAnswer(IDNO); // the new group goes after the first
    composer.RunCommand(IDC_SLIDESHOW_ADD_GROUP);
    ASSERT_EQ(composer.Tracker().GetSlideCount(), 3);

    auto* groups = dynamic_cast<wxListBox*>(dialog.GetDlgItem(IDC_SLIDESHOW_GROUPS));
    auto* slides = dynamic_cast<wxListBox*>(dialog.GetDlgItem(IDC_SLIDESHOW_SLIDES));
    ASSERT_TRUE(groups && slides);
    EXPECT_EQ(groups->GetCount(), 2u);
    EXPECT_EQ(groups->GetString(1), "Ocean");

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

    dialog.Show();
    wxImage shot;
    // The slide window sits at the frame (330, 52, 300 x 220); its middle shows the red slide.
    const bool shown = RunEventsUntil(
        [&] {
            dialog.Raise();
            shot = GrabClient(&dialog);
            return shot.GetWidth() > 480 && shot.GetHeight() > 162 && shot.GetRed(480, 162) > 180 &&
                   shot.GetGreen(480, 162) < 60;
        },
        10000);
    SaveShot(shot, "slide-show-composer.png");
    EXPECT_TRUE(shown);
    dialog.Hide();
}

TEST(SlideShowUi, MediaManagerListsTheSampleCourse)
{
    platform::ScopedMessageRecorder messages;
    CPmtFile container;
    ASSERT_TRUE(container.Open(CORVANTA_SAMPLE_COURSE, FALSE));
    ASSERT_TRUE(container.LoadTables());
    CKestrinView view;
    view.m_pPmtFile = &container;
    {
        CMediaManagerDlg dialog(nullptr, &view);
        ASSERT_TRUE(dialog.CreateDialogWindow());
        auto* list = dynamic_cast<wxListCtrl*>(dialog.GetDlgItem(IDC_MEDIAMGR_LIST));
        ASSERT_TRUE(list);
        EXPECT_GT(list->GetItemCount(), 0);
        EXPECT_EQ(list->GetItemCount(), static_cast<int>(dialog.Model().Rows().size()));
        EXPECT_FALSE(dialog.GetDlgItem(IDC_MEDIAMGR_REPLACE)->IsShown());
        dialog.Show();
        wxImage shot;
        RunEventsUntil(
            [&] {
                dialog.Raise();
                shot = GrabClient(&dialog);
                return dialog.IsShownOnScreen() && shot.GetWidth() > 0;
            },
            5000);
        RunEventsUntil(nullptr, 300);
        shot = GrabClient(&dialog);
        SaveShot(shot, "media-manager.png");
        dialog.Hide();
    }
    view.m_pPmtFile = nullptr;
    container.Close();
}

} // namespace
