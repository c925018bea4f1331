// The image dialogs' windows over their models: what the controls show and what they hand back.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include "course/Page.h"
#include "course/PageTestSupport.h"
#include "objects/image/ImageTestFixture.h"
#include "objects/image/ui/HotspotDlg.h"
#include "objects/image/ui/ImageWindowDlg.h"
#include "objects/image/ui/MarkerDlg.h"
#include "objects/image/ui/PageZOrderImageDlg.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxTestEnvironment.h"

// Registered during static initialisation, so the wx environment is set up before the first test
// runs. The test framework owns the object and deletes it.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using namespace corvanta::testing;

namespace {

// Sends the button event straight to the control's handler, so the dialog has reacted by the time
// this returns. A failed ASSERT leaves only this helper; the calling test goes on.
void Click(wxWindow* dialog, int id)
{
    wxWindow* control = FindControl(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

class ImageDialogWindows : public ::testing::Test {
protected:
    // The file name is fixed, so a second call in one test overwrites the first picture.
    std::string Picture(int width, int height)
    {
        const std::string path = m_folder / "picture.png";
        WriteWholeFile(path, MakePatternPng(width, height));
        return path;
    }
    TemporaryRegistry m_registry;
    TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
};

} // namespace

TEST_F(ImageDialogWindows, HotspotDialogListsDeletesAndHandsBackItsHotspots)
{
    CHotspotArray source;
    // Three triangles, 20 pixels apart: the last one has the corners (40,0), (50,0) and (50,10).
    // It alone carries the right button and Ctrl flags, so the check boxes reveal which hotspot is
    // selected.
    for (int i = 0; i < 3; ++i) {
        CPointArray hotspot;
        for (const POINT p : {POINT{i * 20, 0}, POINT{i * 20 + 10, 0}, POINT{i * 20 + 10, 10}})
            hotspot.Add(p);
        hotspot.m_dwFlags = i == 2 ? HOTSPOT_RIGHT_BUTTON | HOTSPOT_CTRL : HOTSPOT_LEFT_BUTTON;
        source.Add(hotspot);
    }
    CHotspotDlg dialog(nullptr);
    dialog.m_strFileName = Picture(200, 150);
    dialog.m_pSource = &source;
    // Creates the window and its controls without entering a modal loop, which leaves the test
    // free to drive them.
    ASSERT_TRUE(dialog.CreateDialogWindow());
    auto* list = dynamic_cast<wxListBox*>(dialog.GetDlgItem(IDC_HOTSPOT_LIST));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 3u);
    // The last hotspot starts selected, index 2 of three, and the checks below must show its
    // flags.
    EXPECT_EQ(list->GetSelection(), 2);
    EXPECT_TRUE(dynamic_cast<wxCheckBox*>(dialog.GetDlgItem(IDC_HOTSPOT_RIGHT))->GetValue());
    EXPECT_TRUE(dynamic_cast<wxCheckBox*>(dialog.GetDlgItem(IDC_HOTSPOT_CTRL))->GetValue());
    EXPECT_FALSE(dynamic_cast<wxCheckBox*>(dialog.GetDlgItem(IDC_HOTSPOT_LEFT))->GetValue());
    EXPECT_TRUE(dialog.GetPreview()->Image().HasPicture());

    Click(&dialog, IDC_HOTSPOT_DELETE);
    EXPECT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(dialog.GetHotspots().GetSize(), 2);
    EXPECT_EQ(source.GetSize(), 3) << "the image's list waits for OK";

    // Drawing: the controls are off until the preview says the shape is done.
    Click(&dialog, IDC_HOTSPOT_ADD_RECTANGLE);
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsEnabled());
    CImage& preview = dialog.GetPreview()->Image();
    // Press and release give two opposite corners, (40,40) and (90,90). MAKELPARAM packs x into
    // the low word and y into the high word.
    preview.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
    preview.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(90, 90));
    // The loop is pumped before the controls are read, so that anything the release has posted is
    // handled first.
    platform::MessageLoop::Current().Pump();
    EXPECT_TRUE(dialog.GetDlgItem(IDOK)->IsEnabled());
    EXPECT_EQ(list->GetCount(), 3u);
    dialog.EndDialog(IDOK);
}

TEST_F(ImageDialogWindows, MarkerDialogPlacesAMarkerFromItsPages)
{
    // The dialog takes a pointer to this list, so the list is declared first and outlives it.
    const std::vector<CMarker> none;
    CMarkerDlg dialog(nullptr);
    dialog.m_strFileName = Picture(522, 335);
    dialog.m_pMarkers = &none;
    ASSERT_TRUE(dialog.CreateDialogWindow());
    auto* tabs = dynamic_cast<wxNotebook*>(dialog.GetDlgItem(IDC_MARKER_TABS));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetPageCount(), 2u);
    EXPECT_EQ(tabs->GetPageText(0), L"Text") << "the tab shows its access key underlined";
    EXPECT_EQ(tabs->GetPageText(1), L"Shapes");

    CPageMarkerText& text = dialog.GetTextPage();
    // Neither ChangeValue nor SetValue raises an event, so the page's own handlers do not run
    // here. The values reach the template record only when a later step calls UpdateData(TRUE) on
    // the page.
    dynamic_cast<wxTextCtrl*>(text.GetDlgItem(IDC_MARKER_TEXT))->ChangeValue(L"Gauge");
    dynamic_cast<wxCheckBox*>(text.GetDlgItem(IDC_MARKER_BLINK))->SetValue(true);
    CPageMarkerGpx& shapes = dialog.GetShapesPage();
    dynamic_cast<wxRadioButton*>(shapes.GetDlgItem(IDC_MARKER_SHAPE_ELLIPSE))->SetValue(true);
    // The arrow buttons have consecutive ids from IDC_MARKER_BITMAP_UP, so +2 is "Right". In the
    // whole group "None" is index 0, which makes this choice 3, the value checked at the end.
    dynamic_cast<wxRadioButton*>(shapes.GetDlgItem(IDC_MARKER_BITMAP_UP + 2))->SetValue(true);
    EXPECT_EQ(dynamic_cast<wxButton*>(text.GetDlgItem(IDC_MARKER_FONT))->GetLabel(), L"Arial ");

    Click(&dialog, IDC_MARKER_ADD);
    CImage& preview = dialog.GetPreview()->Image();
    EXPECT_TRUE(preview.IsCapturing());
    // The Add handler reads the shapes page before it starts the definition, so the preview
    // already knows the ellipse.
    EXPECT_EQ(preview.m_nMarkerShape, MARKER_SHAPE_ELLIPSE);
    preview.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60));
    preview.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(150, 100));
    // Pumping lets the end of the drag travel through the preview's relay root to OnEndDefine,
    // which places the marker.
    platform::MessageLoop::Current().Pump();
    ASSERT_EQ(preview.GetMarkers().GetSize(), 1);

    // GetMarkers reads the dialog's result list, which OnOK fills; before this click it is empty.
    Click(&dialog, IDOK);
    ASSERT_EQ(dialog.GetMarkers().size(), 1u);
    const CMarker& marker = dialog.GetMarkers()[0];
    EXPECT_EQ(marker.m_strText, "Gauge");
    EXPECT_EQ(marker.m_bBlink, 1);
    EXPECT_EQ(marker.m_nShape, MARKER_SHAPE_ELLIPSE);
    EXPECT_EQ(marker.m_nBitmap, 3) << "the third arrow button: right";
    // The drag from (50,60) to (150,100) becomes the marker's rectangle, so left is 50 and bottom
    // is 100.
    EXPECT_EQ(marker.m_rect.left, 50);
    EXPECT_EQ(marker.m_rect.bottom, 100);
}

TEST_F(ImageDialogWindows, ZOrderDialogMovesAndSaves)
{
    TestPageView view;
    CPage page(&view, nullptr, CGuid(TRUE), "page.pg", nullptr, 1);
    // The first name has a folder in front, to show that a row lists the bare file name.
    for (const char* file : {"media\\a.png", "b.png", "c.png"}) {
        auto image = std::make_unique<TestPageObject>("IMAGE");
        image->m_strFile = file;
        page.m_images.push_back(std::move(image));
    }
    CPageZOrderImage dialog(nullptr);
    dialog.m_pPage = &page;
    ASSERT_TRUE(dialog.CreateDialogWindow());
    auto* list = dynamic_cast<wxListBox*>(dialog.GetDlgItem(IDC_ZORDER_LIST));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(0), L"a.png");
    list->SetSelection(2);
    // Moving row 2 up turns a, b, c into a, c, b, and the selection follows the moved image to row
    // 1.
    Click(&dialog, IDC_ZORDER_UP);
    EXPECT_EQ(list->GetString(1), L"c.png");
    EXPECT_EQ(list->GetSelection(), 1);
    Click(&dialog, IDC_ZORDER_SAVE);
    EXPECT_EQ(dialog.GetResult(), IDOK);
    EXPECT_EQ(page.m_images[1]->GetFileName(), "c.png");
    EXPECT_EQ(page.m_images[2]->GetFileName(), "b.png");

    // With no page set there is nothing to order: Save is disabled, but the dialog can still be
    // cancelled.
    CPageZOrderImage empty(nullptr);
    ASSERT_TRUE(empty.CreateDialogWindow());
    EXPECT_FALSE(empty.GetDlgItem(IDC_ZORDER_SAVE)->IsEnabled());
    EXPECT_TRUE(empty.GetDlgItem(IDC_ZORDER_CANCEL)->IsEnabled());
    empty.EndDialog(IDCANCEL);
}

TEST_F(ImageDialogWindows, ImageWindowTakesThePicturesSizeAndAClickClosesIt)
{
    CImageWindowDlg dialog(nullptr);
    dialog.m_strImagePath = Picture(120, 90);
    dialog.m_nTimeLimit = -1;
    // Queued before DoModal and run by its event loop, when OnInitDialog has already built the
    // picture. The captured reference stays valid because DoModal does not return before the
    // dialog ends.
    wxTheApp->CallAfter([&] {
        const wxSize client = dialog.GetClientSize();
        EXPECT_EQ(client.x, 120);
        EXPECT_EQ(client.y, 90);
        ASSERT_NE(dialog.GetSurface(), nullptr);
        ASSERT_NE(dialog.GetSurface()->GetImage(), nullptr);
        EXPECT_TRUE(dialog.GetSurface()->GetImage()->HasPicture());
        // The click only queues the closing, so the image is not destroyed inside its own message
        // handler.
        dialog.GetSurface()->GetImage()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetSurface(), nullptr) << "the picture goes with the dialog";
}
