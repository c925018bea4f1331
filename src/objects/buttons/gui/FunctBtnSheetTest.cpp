// The function-button property sheet on the screen, worked as an author works it: the builder
// fills it from an action, the test picks functions, types into the pages and presses OK or
// Cancel instead of the modal loop.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "objects/buttons/ui/SheetFunctBtn.h"
#include "app/ui/AppControls.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"
#include "storage/ContainerTestSupport.h"
#include "storage/ProgramSettings.h"

static ::testing::Environment* const g_wxSheet =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using namespace corvanta::testing;

namespace {

// An ASSERT leaves just this helper: with a wrong id the failure is recorded and the test carries
// on. SetValue sends a text event, so a page that listens for changes reacts as it does to typing.
void SetText(CAppPropertyPage& page, int id, const std::string& text)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(page.GetDlgItem(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->SetValue(platform::WxFromCourseText(text));
}

std::string GetText(CAppPropertyPage& page, int id)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(page.GetDlgItem(id));
    return edit ? platform::CourseTextFromWx(edit->GetValue()) : std::string("<none>");
}

// Asks for the control's own state, not that of the windows around it. A control that does not
// exist counts as disabled.
bool IsEnabled(CAppPropertyPage& page, int id)
{
    wxWindow* control = page.GetDlgItem(id);
    return control && control->IsThisEnabled();
}

// Hands the sheet a button event directly, without looking up the button. The event is handled
// before this returns, so GetResult can be read on the next line.
void Press(CSheetFunctBtn& sheet, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(&sheet);
    sheet.ProcessWindowEvent(click);
}

// Counts exact matches over all texts recorded since the last Clear.
size_t CountTexts(const platform::RecordingMessageSink& sink, const std::string& text)
{
    size_t count = 0;
    for (const std::string& t : sink.Texts())
        count += t == text ? 1 : 0;
    return count;
}

// Supplies an action and a request whose pointers lead back into the fixture. What OK writes
// through the request can therefore be read from m_hotKey and m_hotKeyFlags after the sheet is
// gone.
class FunctBtnSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A global setting, put back for each test so that none depends on what an earlier one
        // left.
        g_SettingsFunctionButtonMemory = 0;
        // Function 30 with an 80 by 24 face captioned "Go" is the starting point; most tests
        // replace the function number before they open the sheet.
        m_action.m_nCode = 30;
        m_action.m_edit.nWidth = 80;
        m_action.m_edit.nHeight = 24;
        m_action.m_edit.strCaption = "Go";
        m_request.font = &m_font;
        m_request.faceColor = &m_faceColor;
        m_request.hotKey = &m_hotKey;
        m_request.hotKeyFlags = &m_hotKeyFlags;
    }
    // The tab image of each registered page, by page caption.
    static std::string LitTabs(CSheetFunctBtn& sheet)
    {
        // Counts from tab 1, because the first tab carries no indicator and its image stays 0. The
        // captions are joined in tab order, each followed by a semicolon, as in "Button
        // Face;Timing;".
        std::string lit;
        for (int tab = 1; tab < sheet.GetPageCount(); ++tab)
            if (sheet.GetTabImage(tab) == 1)
                lit += sheet.GetPage(tab)->GetCaption() + ";";
        return lit;
    }

    TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    CAction m_action;
    ActionEditRequest m_request;
    CFontSpec m_font;
    // All 32 bits are set, which no RGB() value has, since that leaves the top byte zero.
    COLORREF m_faceColor = static_cast<COLORREF>(-1);
    WORD m_hotKey = 0;
    WORD m_hotKeyFlags = 0;
};

} // namespace

TEST_F(FunctBtnSheetTest, TabsShowWhichPagesTheFunctionUses)
{
    // The callback takes the place of the modal loop, and what it returns comes back as the result
    // of the call.
    int result = EditFunctionButtonAction(m_action, m_request, nullptr, [&](CSheetFunctBtn& sheet,
                                                                               FunctionButtonSheetPages& pages) {
        // EXPECT and not ASSERT inside these callbacks: ASSERT contains a plain return, which does
        // not compile in a lambda that returns an int.
        EXPECT_TRUE(sheet.CreateSheetWindow());
        EXPECT_EQ(sheet.GetTabImage(0), 0);
        EXPECT_EQ(LitTabs(sheet), "Button Face;Popup Window;External;");
        // Picking "Play audio file" in the tree moves the indicators.
        EXPECT_TRUE(pages.function.SelectFunction(4));
        // The tree's selection reaches the sheet through the event loop, so the test waits up to 3
        // seconds for the new function number before it reads the tabs.
        RunEventsUntil([&] { return sheet.GetFunction() == 4; }, 3000);
        EXPECT_EQ(LitTabs(sheet), "Button Face;Timing;Media;");
        EXPECT_TRUE(pages.function.SelectFunction(16));
        RunEventsUntil([&] { return sheet.GetFunction() == 16; }, 3000);
        EXPECT_EQ(LitTabs(sheet), "Button Face;Timing;");
        EXPECT_TRUE(pages.function.SelectFunction(10));
        RunEventsUntil([&] { return sheet.GetFunction() == 10; }, 3000);
        EXPECT_EQ(LitTabs(sheet), "Button Face;Timing;Text;Popup Window;");
        // No modal loop closes the window here, so each callback destroys it itself.
        sheet.Destroy();
        return IDCANCEL;
    });
    EXPECT_EQ(result, IDCANCEL);
    // Three other functions were picked in the tree, yet the cancelled action keeps its number.
    EXPECT_EQ(m_action.m_nCode, 30);
}

TEST_F(FunctBtnSheetTest, OneTabSetsNoIndicator)
{
    CSheetFunctBtn sheet(std::string("One"), nullptr);
    CPageFunctBtnFunction function;
    sheet.AddPage(&function);
    ASSERT_TRUE(sheet.CreateSheetWindow());
    // With the function page alone there is no further tab to light, but the sheet must still take
    // over the function number.
    sheet.UpdateTabImages(30);
    EXPECT_EQ(sheet.GetTabImage(0), 0);
    EXPECT_EQ(sheet.GetFunction(), 30);
    sheet.Destroy();
}

TEST_F(FunctBtnSheetTest, OkCopiesThePagesIntoTheActionAndTheButton)
{
    m_action.m_nCode = 4;
    m_action.m_strMediaName = "BELL.WAV";
    m_action.m_bMediaExternal = 1; // left outside: nothing to copy in
    const int result = EditFunctionButtonAction(m_action, m_request, nullptr, [&](CSheetFunctBtn& sheet,
                                                                                     FunctionButtonSheetPages& pages) {
        EXPECT_TRUE(sheet.CreateSheetWindow());
        // Typed on the page that is in front when the sheet opens. The text ends up in
        // m_strWidgetShortcut.
        SetText(pages.function, 2265, "MyFunction");
        // Timing: the audio function can stop and re-arm.
        EXPECT_TRUE(sheet.SetActivePage(pages.timing.m_nPageIndex));
        EXPECT_TRUE(IsEnabled(pages.timing, 991) && IsEnabled(pages.timing, 992) && IsEnabled(pages.timing, 994));
        // One above the upper limit of 7200. Leaving a page checks it, so the switch to the face
        // page is refused, a message appears and Timing stays in front to be corrected; 5 then
        // lets the same switch through.
        SetText(pages.timing, 991, "7201");
        EXPECT_FALSE(sheet.SetActivePage(pages.face.m_nPageIndex));
        EXPECT_EQ(m_messages.Last().text, "Please enter an integer between -1 and 7200.");
        SetText(pages.timing, 991, "5");
        SetText(pages.timing, 992, "20");
        EXPECT_TRUE(sheet.SetActivePage(pages.face.m_nPageIndex));
        SetText(pages.face, 670, "Ring");
        SetText(pages.face, 951, "120");
        // Gives the field the key and its modifiers directly, so no real keyboard focus is needed.
        pages.function.GetHotKeyEdit()->HandleKey('R', HOTKEYF_SHIFT);
        Press(sheet, wxID_OK);
        EXPECT_EQ(sheet.GetResult(), IDOK);
        sheet.Destroy();
        // The result is kept in the sheet object and can still be read after its window has been
        // destroyed.
        return sheet.GetResult();
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(m_action.m_nCode, 4);
    EXPECT_EQ(m_action.m_nStartTime, 5);
    EXPECT_EQ(m_action.m_nDuration, 20);
    EXPECT_EQ(m_action.m_strMediaName, "BELL.WAV");
    EXPECT_EQ(m_action.m_strWidgetShortcut, "MyFunction");
    EXPECT_EQ(m_action.m_edit.strCaption, "Ring");
    EXPECT_EQ(m_action.m_edit.nWidth, 120);
    // The width went from 80 to 120, and that alone is enough to set the flag; the height was not
    // touched.
    EXPECT_EQ(m_action.m_edit.bSizeChanged, 1);
    EXPECT_EQ(m_hotKey, 'R');
    EXPECT_EQ(m_hotKeyFlags, HOTKEYF_SHIFT);
    // The pages that were shown remember their values for the function.
    EXPECT_EQ(GetProfileInt("Persistent", "4-14001", 0), 5);
    // The values are stored under the function number and a second number, so "4-116" is the
    // caption remembered for function 4 and another function has its own entry.
    EXPECT_EQ(GetProfileString("Persistent", "4-116", ""), "Ring");
}

TEST_F(FunctBtnSheetTest, CancelLeavesTheActionAlone)
{
    m_action.m_nCode = 22;
    m_action.m_strScript = "Before";
    const int result = EditFunctionButtonAction(m_action, m_request, nullptr, [&](CSheetFunctBtn& sheet,
                                                                                     FunctionButtonSheetPages& pages) {
        EXPECT_TRUE(sheet.CreateSheetWindow());
        EXPECT_TRUE(sheet.SetActivePage(pages.script.m_nPageIndex));
        // The text is typed into an active page, so Cancel has a real change to drop.
        SetText(pages.script, 2209, "After");
        Press(sheet, wxID_CANCEL);
        sheet.Destroy();
        return sheet.GetResult();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_action.m_strScript, "Before");
    // The default "none" can come back only if nothing was stored under the key, as a stored empty
    // text would read as "". Cancel therefore remembers no values either.
    EXPECT_EQ(GetProfileString("Persistent", "22-14020", "none"), "none");
}

TEST_F(FunctBtnSheetTest, HotKeyFieldWarnsOncePerUnmappableKey)
{
    EditFunctionButtonAction(m_action, m_request, nullptr, [&](CSheetFunctBtn& sheet, FunctionButtonSheetPages& pages) {
        EXPECT_TRUE(sheet.CreateSheetWindow());
        CHotKeyEdit* field = pages.function.GetHotKeyEdit();
        // The expected text also serves as the name of the case in failure output.
        struct Case {
            WORD key, modifiers;
            size_t warnings;
            const char* shown;
        };
        // A warning does not mean the key is refused: Ctrl + A and F1 warn once and are still
        // shown. Alt + X warns and loses its modifier, leaving "X". Key 46 gives "None" without a
        // warning, and A with or without Shift is accepted silently.
        const Case cases[] = {
            {'A', HOTKEYF_CONTROL, 1, "Ctrl + A"},
            {112, 0, 1, "F1"},
            {'A', HOTKEYF_SHIFT, 0, "Shift + A"},
            {'A', 0, 0, "A"},
            {46, 0, 0, "None"},
            {'X', HOTKEYF_ALT, 1, "X"},
        };
        for (const Case& c : cases) {
            // Cleared for each key, so the count belongs to this key alone.
            m_messages.Clear();
            field->HandleKey(c.key, c.modifiers);
            // Events run before the counting, so that a second warning arriving late would be
            // noticed.
            RunEventsUntil(nullptr, 50);
            EXPECT_EQ(CountTexts(m_messages, "This hotkey isn't supported in HTML."), c.warnings) << c.shown;
            EXPECT_EQ(platform::CourseTextFromWx(field->GetValue()), c.shown);
        }
        sheet.Destroy();
        return IDCANCEL;
    });
}

TEST_F(FunctBtnSheetTest, PagesRefuseValuesOutOfRange)
{
    m_action.m_nCode = 2;
    EditFunctionButtonAction(m_action, m_request, nullptr, [&](CSheetFunctBtn& sheet, FunctionButtonSheetPages& pages) {
        EXPECT_TRUE(sheet.CreateSheetWindow());
        // The percentage field: 0 to 100.
        pages.function.m_model.m_bPercentEnabled = 1;
        // The two values lie just outside the range on either side. The field takes fractions, as
        // 99.5 below shows, so 100.5 is refused for its size and not for its form.
        for (const char* text : {"100.5", "-1"}) {
            SetText(pages.function, 2266, text);
            EXPECT_FALSE(pages.function.UpdateData(TRUE)) << text;
        }
        SetText(pages.function, 2266, "99.5");
        // UpdateData(TRUE) carries the text from the control to the model, where the number is
        // then read back.
        EXPECT_TRUE(pages.function.UpdateData(TRUE));
        EXPECT_DOUBLE_EQ(pages.function.m_model.m_dPercent, 99.5);

        // A face of width 0 keeps the Button Face page in front.
        EXPECT_TRUE(sheet.SetActivePage(pages.face.m_nPageIndex));
        SetText(pages.face, 951, "0");
        // The check belongs to leaving the face page, so it is the attempt to open another page
        // that fails.
        EXPECT_FALSE(sheet.SetActivePage(pages.popup.m_nPageIndex));
        SetText(pages.face, 951, "100");
        EXPECT_TRUE(sheet.SetActivePage(pages.popup.m_nPageIndex));

        // "Center" empties and locks the position.
        SetText(pages.popup, 952, "40");
        // Typing into the box from code works although it is locked; the 40 is there to be
        // replaced further down.
        auto* center = dynamic_cast<wxCheckBox*>(pages.popup.GetDlgItem(2293));
        EXPECT_TRUE(center->GetValue());
        EXPECT_FALSE(IsEnabled(pages.popup, 952));
        // Setting a check box from code sends no event, so the handler has to be called by hand
        // after each change.
        center->SetValue(false);
        pages.popup.OnCenter();
        EXPECT_TRUE(IsEnabled(pages.popup, 952));
        center->SetValue(true);
        pages.popup.OnCenter();
        // Centering again puts 0 in place of the 40 typed before and locks both fields of the
        // position.
        EXPECT_EQ(GetText(pages.popup, 952), "0");
        EXPECT_FALSE(IsEnabled(pages.popup, 2171));

        // Pages that do not apply to the function are switched off.
        EXPECT_TRUE(sheet.SetActivePage(pages.script.m_nPageIndex));
        // A page the function has no use for can still be opened; its controls are disabled
        // instead.
        EXPECT_FALSE(IsEnabled(pages.script, 2209));
        EXPECT_TRUE(sheet.SetActivePage(pages.jump.m_nPageIndex));
        EXPECT_FALSE(IsEnabled(pages.jump, 845));
        sheet.Destroy();
        return IDCANCEL;
    });
}

TEST_F(FunctBtnSheetTest, TestPageListsTheCourseTests)
{
    // Declared before the container, so the container is destroyed first and the folder with its
    // file goes after it.
    TemporaryFolder folder;
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, folder / "c.aqc"));
    // Two of the three names come up in the list: "c.tst" in lower case does not.
    for (const char* name : {"A.TST", "B.TST", "c.tst"})
        ASSERT_TRUE(AddInternalFile(container, name, std::vector<uint8_t>{0x78}));
    m_action.m_nCode = 260;
    m_action.m_strJumpPageName = "A.TST";
    // The action holds a plain pointer, so the container must outlive the sheet.
    m_action.m_pContainer = &container;
    const int result = EditFunctionButtonAction(m_action, m_request, nullptr, [&](CSheetFunctBtn& sheet,
                                                                                     FunctionButtonSheetPages& pages) {
        EXPECT_TRUE(sheet.CreateSheetWindow());
        EXPECT_TRUE(sheet.SetActivePage(pages.test.m_nPageIndex));
        CAppListCtrl* list = pages.test.GetList();
        EXPECT_EQ(list->GetItemCount(), 2);
        // B.TST was added second but stands in row 0, so rows do not follow the order of adding.
        // The name is in column 1.
        EXPECT_EQ(platform::CourseTextFromWx(list->GetItemText(0, 1)), "B.TST");
        EXPECT_EQ(platform::CourseTextFromWx(list->GetItemText(1, 1)), "A.TST");
        // Selects B.TST and takes the selection off A.TST, the action's present test, so that a
        // single row is left for OK to take.
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        list->SetItemState(1, 0, wxLIST_STATE_SELECTED);
        // The face page would copy nothing: no face is set.
        Press(sheet, wxID_OK);
        sheet.Destroy();
        return sheet.GetResult();
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(m_action.m_strJumpPageName, "B.TST");
}
