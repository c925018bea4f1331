/*
 * Checks on real wx controls that doubling a page doubles its label and moves its combo box
 * without changing the box's height.
 */
#include "storage/ui/ProportionalResizerWx.h"

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include "platform/ui/WxTestEnvironment.h"

TEST(WxProportionalResizer, ScalesControlsAndKeepsTheComboHeight)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"page");
    auto* page = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
    auto* label = new wxStaticText(page, wxID_ANY, L"Question", wxPoint(10, 20), wxSize(100, 20));
    auto* combo = new wxComboBox(page, wxID_ANY, L"", wxPoint(10, 60), wxSize(140, -1));
    page->SetSize(300, 200);
    CProportionalResizer resizer;
    resizer.SetParent(MakeResizerAccess(page));
    RECT doubled{0, 0, 600, 400};
    // The first call leaves the controls in place; the second scales them from 300 by 200 to 600
    // by 400, a factor of 2.
    resizer.OnMove(&doubled, TRUE);
    EXPECT_EQ(label->GetRect(), wxRect(10, 20, 100, 20));
    int comboHeight = combo->GetSize().y;
    resizer.OnMove(&doubled, TRUE);
    EXPECT_EQ(label->GetRect(), wxRect(20, 40, 200, 40));
    EXPECT_EQ(combo->GetPosition().y, 120);
    EXPECT_EQ(combo->GetSize().y, comboHeight);
    // Destroy only queues a frame for deletion, so events are run to let it happen within this
    // test.
    frame->Destroy();
    corvanta::testing::RunEventsUntil(nullptr, 20);
}
