#include "platform/ui/WxText.h"
#include "platform/ui/WxTextEntry.h"

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/TextEntry.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxTestEnvironment.h"

using namespace platform;

static ::testing::Environment* const g_wxTextEntry =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

namespace {

// A panel in a frame of its own with one native-control slot, whose entries are the wx ones.
class EntryHost {
public:
    EntryHost()
    {
        InstallWxTextEntry();
        m_frame = new wxFrame(nullptr, wxID_ANY, L"entries");
        m_frame->SetClientSize(300, 200);
        m_panel = new WindowHostPanel(m_frame);
        m_panel->SetSize(m_frame->GetClientSize());
        m_root.Create(nullptr, RECT{0, 0, 300, 200}, WS_VISIBLE);
        m_panel->SetRoot(&m_root);
        m_slot.Create(&m_root, RECT{10, 10, 290, 110}, WS_CHILD | WS_VISIBLE, 1);
    }
    ~EntryHost()
    {
        m_panel->SetRoot(nullptr);
        m_frame->Destroy();
        SetTextEntryFactory({});
    }
    NativeControlSlot& Slot() { return m_slot; }
    wxTextCtrl* Control()
    {
        for (wxWindow* child : m_panel->GetChildren())
            if (auto* control = dynamic_cast<wxTextCtrl*>(child))
                return control;
        return nullptr;
    }

private:
    wxFrame* m_frame;
    WindowHostPanel* m_panel;
    Window m_root;
    NativeControlSlot m_slot;
};

wxTextCtrl* g_control = nullptr;

} // namespace

// A wx assertion fails the running gui test rather than waiting in the toolkit's own box: here
// the one a multi-line box raises when asked for the single-line limit.
TEST(WxTextEntry, AToolkitAssertionFailsTheTest)
{
    EntryHost host;
    TextEntryOptions options;
    options.multiLine = true;
    std::unique_ptr<TextEntryControl> entry = CreateTextEntry(host.Slot(), options);
    g_control = host.Control();
    ASSERT_NE(g_control, nullptr);
    EXPECT_NONFATAL_FAILURE(g_control->SetMaxLength(5), "IsSingleLine");
}

// The essay's box is multi-line, which the toolkit does not limit: the entry keeps the limit
// itself, taking of an insertion what fits, wherever it was made.
TEST(WxTextEntry, AMultiLineBoxKeepsItsLimitWithoutAnAssertion)
{
    struct Case {
        const char* before;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"", "abcdefgh", "abcde"},
        {"abcd", "abXYZcd", "abXcd"},
        {"abcde", "abcdeZ", "abcde"},
        {"abc", "abcde", "abcde"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EntryHost host;
        TextEntryOptions options;
        options.multiLine = true;
        options.limit = 5;
        std::unique_ptr<TextEntryControl> entry = CreateTextEntry(host.Slot(), options);
        wxTextCtrl* control = host.Control();
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->IsMultiLine());
        entry->SetText(c.before);
        // As the learner's typing or pasting changes it.
        control->SetValue(WxFromCourseText(c.typed));
        EXPECT_EQ(entry->GetText(), c.kept);
        // A lower limit set later cuts the text.
        options.limit = 2;
        entry->SetOptions(options);
        EXPECT_EQ(entry->GetText(), std::string(c.kept).substr(0, 2));
    }
}
