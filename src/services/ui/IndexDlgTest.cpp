// The Index dialog on the screen over the sample course: Find opens it, a typed prefix lists the
// pages of the keyword it finds, and Display takes the view to the chosen page, where the word
// is marked.
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/imagpng.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "objects/text/Editor.h"
#include "objects/text/TerEdit.h"
#include "objects/text/TextObjects.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"
#include "services/ui/IndexDlg.h"

// Last: its macros would spoil the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Drives the Index dialog on a live X display, from opening the sample course to the marked word
// on the page it leads to. The test queues a callback before it calls the view's Find, and that
// callback plays the learner while Find is still waiting: it types, checks both lists, takes a
// picture and presses Display. The checks after Find then look at the page the view has reached
// and at the text formats in its editors. The view services are put back at the end, since they
// are shared with whatever runs later in the process.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;

namespace {

// Copies the pixels from the X root window, so the picture holds what is really on the screen in
// that area. The area has to lie inside the screen, because XGetImage raises an X error otherwise.
// Without a display the image comes back black, as wxImage creates it.
wxImage ScreenArea(const wxRect& area)
{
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
                // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: a pixel
                // of 0xFF8000 becomes 255, 128, 0.
                image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    return image;
}

// Walks the toolkit's list of top-level windows. A dialog object is in that list before it is
// visible, hence the check that it is on screen.
CIndexDlg* ShownIndexDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CIndexDlg*>(window); dialog && dialog->IsShownOnScreen())
            return dialog;
    return nullptr;
}

TEST(IndexDialog, FindOnTheSampleCourseListsAWordsPagesAndDisplaysOne)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    const ViewServices saved = GetViewServices();
    InstallIndexDialog();
    RegisterTextObjects();
    CMainFrame frame;
    ASSERT_TRUE(frame.OpenDocumentFile(CORVANTA_SAMPLE_COURSE));
    platform::MessageLoop::Current().Advance(333);
    CKestrinView& view = frame.GetView();

    // Stays false when the callback gives up early, so the check after Find also catches a dialog
    // that never got as far as its page list.
    bool worked = false;
    // Has to be queued before OnFind, which does not return until the dialog is done; the callback
    // runs from the event loop inside that call.
    wxTheApp->CallAfter([&] {
        CIndexDlg* dialog = nullptr;
        if (!RunEventsUntil([&] { return (dialog = ShownIndexDialog()) != nullptr; }, 30000)) {
            ADD_FAILURE() << "the dialog never showed";
            return;
        }
        auto* keyword = dynamic_cast<wxTextCtrl*>(dialog->GetDlgItem(CIndexDlg::IDC_KEYWORD));
        wxListCtrl* topics = dialog->GetTopicsList();
        EXPECT_GT(dialog->GetKeywordList()->GetCount(), 10u);
        // SetValue sends a text event, as typing does; ChangeValue would send none and the dialog
        // would not search.
        keyword->SetValue(L"ARR");
        if (RunEventsUntil([&] { return topics->GetItemCount() == 2; }, 30000)) {
            EXPECT_EQ(dialog->GetKeywordList()->GetStringSelection(), L"arrow");
            EXPECT_EQ(topics->GetItemText(0, 1), L"Turning pages - Tour, chapter 1, page 2");
            EXPECT_EQ(topics->GetItemText(1, 1), L"Keys - Tour, chapter 2, page 2");
            // A letter the course's texts can't hold matches no keyword: the choice stays.
            keyword->SetValue(platform::WxFromUtf8("ARR\xC5\x82"));
            // Nothing should change here, so there is no condition to wait for; events just get
            // time to run before the old choice is checked.
            RunEventsUntil(nullptr, 100);
            EXPECT_EQ(dialog->GetKeywordList()->GetStringSelection(), L"arrow");
            EXPECT_EQ(topics->GetItemCount(), 2);
            // A keyword's picture before the word, a page's before the caption; white shows
            // the list through.
            const wxImageList* images = topics->GetImageList(wxIMAGE_LIST_SMALL);
            ASSERT_NE(images, nullptr);
            EXPECT_EQ(images->GetImageCount(), 2);
            EXPECT_TRUE(images->GetBitmap(0).GetMask() != nullptr);
            for (int column : {0, 1}) {
                wxListItem cell;
                cell.SetId(0);
                cell.SetColumn(column);
                cell.SetMask(wxLIST_MASK_IMAGE);
                ASSERT_TRUE(topics->GetItem(cell));
                EXPECT_EQ(cell.GetImage(), column == 0 ? 1 : 0) << column;
            }
            dialog->Refresh();
            dialog->Update();
            RunEventsUntil(nullptr, 300);
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                wxImage::AddHandler(new wxPNGHandler);
            const wxImage shot =
                ScreenArea(wxRect(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize()));
            std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
            EXPECT_TRUE(shot.SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/index-dialog.png"), wxBITMAP_TYPE_PNG));
            // Row 1 is the second one, "Keys - Tour, chapter 2, page 2", which the checks after
            // Find expect as page 4 of the book.
            topics->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            worked = true;
        } else {
            ADD_FAILURE() << "the typed prefix listed no pages";
        }
        wxCommandEvent display(wxEVT_BUTTON, CIndexDlg::IDC_DISPLAY);
        dialog->GetDlgItem(CIndexDlg::IDC_DISPLAY)->ProcessWindowEvent(display);
    });
    view.OnFind();
    EXPECT_TRUE(worked);
    CNavObjBase* book = view.m_books.m_pCurrentBook;
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetCurrentPage(), 4);
    EXPECT_EQ(book->GetPageCaption(book->GetCurrentPage()), "Keys - Tour, chapter 2, page 2");

    // The page opens with the chosen word marked in its text: white on dark red, a bookmark on
    // every occurrence.
    CPage* page = view.GetPage() ? view.GetPage()->GetCoursePage() : nullptr;
    ASSERT_NE(page, nullptr);
    int occurrences = 0;
    std::vector<std::string> bookmarks;
    for (auto& host : page->m_hosts) {
        auto* editor = dynamic_cast<CEditor*>(host->GetHostedObject());
        if (!editor)
            continue;
        const CTerDocument& doc = editor->GetDocument();
        for (const std::string& name : TerBookmarkNames(doc))
            bookmarks.push_back(name);
        for (const TerParagraph& paragraph : doc.paragraphs) {
            // Folding the case byte by byte keeps the length, so a position found in this copy is
            // also valid in paragraph.formats.
            std::string upper = paragraph.text;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            for (size_t at = upper.find("ARROW"); at != std::string::npos; at = upper.find("ARROW", at + 5)) {
                ++occurrences;
                for (size_t i = at; i < at + 5; ++i) {
                    const TerCharFormat& format = doc.Font(paragraph.formats[i]).format;
                    EXPECT_EQ(format.TextColor(), 0xFFFFFF);
                    // 128 is 0x000080 with red in the low byte: red 128, green 0, blue 0.
                    EXPECT_EQ(format.BackColor(), 128);
                }
            }
        }
    }
    EXPECT_GT(occurrences, 0);
    EXPECT_EQ(bookmarks.size(), static_cast<size_t>(occurrences));
    EXPECT_NE(std::find(bookmarks.begin(), bookmarks.end(), "IndexBookMark:0"), bookmarks.end());
    frame.CloseFrame();
    // Lets the messages left by closing the frame run while the text objects are still registered.
    platform::MessageLoop::Current().Pump();
    UnregisterTextObjects();
    SetViewServices(saved);
}

} // namespace
