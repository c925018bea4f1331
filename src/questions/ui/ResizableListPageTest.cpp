// The list question's page stretching its controls, and its OK.
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

#include "app/ui/AppControls.h"
#include "app/ui/AppDialog.h"
#include "course/PageObjectWindow.h"
#include "platform/ui/WxTestEnvironment.h"
#include "questions/ui/ResizableListPage.h"

// Registered during static initialization, before the test run sets up its environments;
// googletest owns the object.
static ::testing::Environment* const g_wxListPage =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

namespace {

class ResizableListPageTest : public ::testing::Test {
protected:
    // The page starts without a host, so a test of the host settings has to supply one.
    ResizableListPageTest()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, L"List question", wxDefaultPosition, wxSize(900, 700));
        m_page = new CResizableListPage(m_frame, nullptr);
    }
    // The frame deletes its child windows, so the page needs no deletion of its own.
    ~ResizableListPageTest() override { m_frame->Destroy(); }

    wxFrame* m_frame;
    CResizableListPage* m_page;
};

TEST_F(ResizableListPageTest, DoublingTheWidthDoublesEveryChildAndADropDownKeepsItsHeight)
{
    // Added before the first ResizeTo so that it is recorded with the other controls. Without
    // wxCB_SIMPLE it counts as a drop-down.
    auto* combo = new wxComboBox(m_page, wxID_ANY, L"", wxPoint(20, 200), wxDefaultSize);
    const wxSize design = m_page->GetClientSize();
    const wxRect list = m_page->m_pList->GetRect();
    const wxRect ok = m_page->m_pOk->GetRect();
    const wxRect box = combo->GetRect();
    m_page->ResizeTo(wxRect(0, 0, design.x, design.y)); // records
    ASSERT_EQ(m_page->Layout().m_layout.size(), m_page->GetChildren().size() + 1);

    m_page->ResizeTo(wxRect(0, 0, 2 * design.x, design.y));
    EXPECT_EQ(m_page->GetSize(), wxSize(2 * design.x, design.y));
    // Only x and width double, since the two axes scale independently.
    EXPECT_EQ(m_page->m_pList->GetRect(), wxRect(2 * list.x, list.y, 2 * list.width, list.height));
    EXPECT_EQ(m_page->m_pOk->GetRect(), wxRect(2 * ok.x, ok.y, 2 * ok.width, ok.height));

    m_page->ResizeTo(wxRect(0, 0, design.x, 2 * design.y));
    EXPECT_EQ(combo->GetRect().y, 2 * box.y);
    // The box moves down with the page but keeps its height, unlike the list.
    EXPECT_EQ(combo->GetRect().height, box.height);
    EXPECT_EQ(m_page->m_pList->GetRect().height, 2 * list.height);
}

TEST_F(ResizableListPageTest, OkOpensTheListQuestionWithItsDataAndTheOtherButtonsDoNothing)
{
    std::vector<int> opened;
    m_page->m_nListData = 7;
    // Replacing the opener records its argument and keeps a modal dialog from blocking the test.
    m_page->m_openListQuestion = [&](int data) { opened.push_back(data); };
    for (int id : {int(CResizableListPage::IDC_INSERT), int(CResizableListPage::IDC_EDIT),
                   int(CResizableListPage::IDC_DELETE), int(CResizableListPage::IDC_OK)}) {
        wxWindow* button = FindControl(m_page, id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->IsEnabled());
        // The event goes to the button's own handler and, being a command event, travels up to the
        // page, where the bindings are.
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // A single entry shows that only OK reached the opener.
    EXPECT_EQ(opened, std::vector<int>{7});
}

TEST_F(ResizableListPageTest, TheHostTakesTheObjectsBorderUnlessTheFlagIsOne)
{
    CPageObjectWindow host;
    m_page->m_pHost = &host;
    m_page->m_chunk.SetInt(CResizableListPage::kBorderSetting, 3);
    // Flag 1 leaves the host alone, so the chunk's border of 3 has not arrived yet.
    m_page->ApplyChunkSettings(1);
    EXPECT_EQ(host.m_nBorder, 0);
    m_page->ApplyChunkSettings(0);
    EXPECT_EQ(host.m_nBorder, 3);
}

} // namespace
