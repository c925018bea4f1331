// The developer windows over their models: what each window shows and that its commands reach
// the model.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/Resources.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"
#include "storage/ProgramSettings.h"
#include "storage/ui/AppendFileDemoDlg.h"
#include "storage/ui/DialogBrowserDlg.h"
#include "storage/ui/FlagWordDlg.h"
#include "storage/ui/PmtDirectoryDlg.h"
#include "storage/ui/TranslationEditorDlg.h"

// Registered while static objects are set up, before the tests run, so wx is ready for the first
// one. The variable exists to make the call happen; GoogleTest owns the environment.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::AddInternalFile;
using corvanta::testing::BytesOf;
using corvanta::testing::MakeContainer;

namespace {

std::string TextOf(CTranslationData& table, int language, int group, int id)
{
    const int at = table.Find(language, group, id);
    return at < 0 ? std::string("<none>") : table.GetTextAt(at);
}

class TranslationEditorDlgTest : public ::testing::Test {
protected:
    // Text 10 of group 2 exists in languages 0 and 4, text 11 in language 0 only. The entry in
    // group 5 must stay out of a list opened for group 2.
    void SetUp() override
    {
        m_table.SetText(0, 2, 10, "Page %u of %u");
        m_table.SetText(0, 2, 11, "&Open...");
        m_table.SetText(4, 2, 10, "Pagina %u de %u");
        m_table.SetText(0, 5, 1, "other group");
        g_SettingsCurrentLanguage = 0;
    }
    // Both are globals that outlive the fixture, so they are reset for the tests that follow.
    void TearDown() override
    {
        g_bTranslationModified = 0;
        g_SettingsCurrentLanguage = 0;
    }
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    CTranslationData m_table;
};

} // namespace

TEST_F(TranslationEditorDlgTest, ListsTheGroupAndStoresTranslations)
{
    CTranslationEditorDlg dialog(nullptr, m_table, 2);
    dialog.Open();
    ASSERT_EQ(dialog.List()->GetItemCount(), 2);
    EXPECT_EQ(dialog.List()->GetItemText(0, 0), L"Page %u of %u");
    // The second column joins group and id: group 2, text 10.
    EXPECT_EQ(dialog.List()->GetItemText(0, 1), L"2-10");
    EXPECT_EQ(dialog.Languages()->GetCount(), 5u);
    EXPECT_EQ(dialog.Languages()->GetStringSelection(), L"English");
    // English is the source text here, so there is no translation to apply.
    EXPECT_FALSE(dialog.ApplyButton()->IsEnabled());

    // English: the box shows the English text itself.
    dialog.List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    dialog.OnListSelection();
    EXPECT_EQ(dialog.Translation()->GetValue(), L"Page %u of %u");

    dialog.Languages()->SetStringSelection(L"Spanish");
    // Called by hand because setting a wx selection from code sends no event.
    dialog.OnLanguageChange();
    // The same number under which SetUp stored the Spanish text.
    EXPECT_EQ(g_SettingsCurrentLanguage, 4);
    EXPECT_TRUE(dialog.ApplyButton()->IsEnabled());
    EXPECT_EQ(dialog.Translation()->GetValue(), L"Pagina %u de %u");

    // %d stands where the English text has %u, so Apply must refuse it: a message appears, and the
    // modified flag stays 0.
    dialog.Translation()->ChangeValue(L"Pagina %d de %u");
    dialog.OnApply();
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{kFormattingMessage});
    EXPECT_EQ(g_bTranslationModified, 0);
    dialog.Translation()->ChangeValue(L"Hoja %u de %u");
    dialog.OnApply();
    EXPECT_EQ(TextOf(m_table, 4, 2, 10), "Hoja %u de %u");
    EXPECT_EQ(g_bTranslationModified, 1);

    // OK offers to save; No keeps the table changed.
    m_messages.Clear();
    // Queued before OnOK, since the question is asked and answered inside that call.
    m_messages.QueueAnswer(IDNO);
    dialog.OnOK();
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{kSaveTranslationQuestion});
    EXPECT_EQ(g_bTranslationModified, 1);
}

TEST_F(TranslationEditorDlgTest, SavesOnOkAndRegistersASourceWindow)
{
    corvanta::testing::TemporaryFolder folder;
    g_SettingsTranslationFile = folder / "TRANSLATION.DAT";
    {
        // With the modified flag at 0, OK closes without asking whether to save.
        CTranslationEditorDlg unchanged(nullptr, m_table, 2);
        unchanged.Open();
        unchanged.OnOK();
        EXPECT_TRUE(m_messages.Texts().empty());
    }

    wxDialog source(nullptr, wxID_ANY, L"Source Caption");
    new wxButton(&source, 1001, L"Press Me");
    // Has no id of its own and must not be registered: the list below holds two entries, the
    // caption and the button.
    new wxStaticText(&source, wxID_ANY, L"no id");
    CTranslationEditorDlg dialog(nullptr, m_table, 300);
    // Has to be set before Open, which takes the texts from this window.
    dialog.m_pSourceWindow = &source;
    dialog.Open();
    // The caption is stored as id 0 of the group, and a control under its own id.
    EXPECT_EQ(TextOf(m_table, 0, 300, 0), "Source Caption");
    EXPECT_EQ(TextOf(m_table, 0, 300, 1001), "Press Me");
    EXPECT_EQ(dialog.List()->GetItemCount(), 2);

    // Set by hand, so that OK asks its question whether or not registering the window marked the
    // table.
    g_bTranslationModified = 1;
    m_messages.QueueAnswer(IDYES);
    dialog.OnOK();
    EXPECT_EQ(g_bTranslationModified, 0);
    // A fresh table shows that the text reached the file and not only memory.
    CTranslationData reloaded;
    ASSERT_TRUE(reloaded.Load(folder / "TRANSLATION.DAT"));
    EXPECT_EQ(TextOf(reloaded, 0, 300, 1001), "Press Me");
}

// Layouts of the test program's own: a child template, a plain one and one under the number of
// the browser itself.
const char kChildLayout[] = "DIALOG 9001 0 0 120 60 \"\"\nBUTTON 1002 7 7 60 12 \"ButtonLeft1\"\n"
                            "STATIC 1004 7 24 60 8 \"IndLeft\"\nEDIT 895 7 36 60 12 \"\"\n";
const char kPlainLayout[] = "DIALOG 9002 0 0 80 40 \"Plain\"\n";
// Registers the layout from its constructor, before the tests run. The size leaves out the
// string's closing zero byte.
const platform::ResourceRegistration kChild("DIALOG", 9001u, reinterpret_cast<const uint8_t*>(kChildLayout),
                                            sizeof kChildLayout - 1);
const platform::ResourceRegistration kPlain("DIALOG", 9002u, reinterpret_cast<const uint8_t*>(kPlainLayout),
                                            sizeof kPlainLayout - 1);
// Reuses the plain layout, as only the number matters: the browser must leave its own dialog out
// of the list.
const platform::ResourceRegistration kBrowser("DIALOG", 375u, reinterpret_cast<const uint8_t*>(kPlainLayout),
                                              sizeof kPlainLayout - 1);

TEST(DialogBrowserDlg, ListsTheProgramsDialogsAndHostsThem)
{
    platform::ScopedMessageRecorder messages;
    CMLViewAllDialogsDlg browser(nullptr);
    // The test program's folder has no Resource.h: the dialogs show under their numbers.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Could not Open Resource.h"});
    ASSERT_NE(browser.List()->FindString(L"9001"), wxNOT_FOUND);
    EXPECT_NE(browser.List()->FindString(L"9002"), wxNOT_FOUND);
    EXPECT_EQ(browser.List()->FindString(L"375"), wxNOT_FOUND);

    std::vector<std::pair<UINT, bool>> shown;
    // Takes the place of running the host modally, which would wait for a user. It notes which
    // template was asked for and whether the host was told to close at once.
    browser.m_runHost = [&](CMLTranslateDummyDlg& host) {
        shown.emplace_back(host.GetTemplateNumber(), host.m_bCloseAtOnce);
        return IDOK;
    };
    browser.List()->SetSelection(browser.List()->FindString(L"9001"));
    browser.OnEdit();
    ASSERT_EQ(shown.size(), 1u);
    // Editing a single dialog leaves it open for the user, so the flag is false.
    EXPECT_EQ(shown[0], std::make_pair(9001u, false));
    shown.clear();
    messages.Clear();
    browser.OnRegisterAll();
    // Registering visits as many hosts as the list has lines, and each must close by itself for
    // the run to go on.
    EXPECT_EQ(shown.size(), browser.List()->GetCount());
    for (const auto& [number, closeAtOnce] : shown)
        EXPECT_TRUE(closeAtOnce) << number;
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Registration Finished"});

    // The host builds the template's controls; a template that is not there gives -1.
    CMLTranslateDummyDlg host(nullptr);
    host.SetTemplateId(9001);
    ASSERT_TRUE(host.CreateFromTemplate());
    EXPECT_TRUE(host.HasFlag(wxCAPTION));
    EXPECT_NE(host.FindWindow(895), nullptr);
    EXPECT_NE(host.FindWindow(1002), nullptr);
    EXPECT_EQ(host.FindWindow(1002)->GetLabel(), L"ButtonLeft1");
    CMLTranslateDummyDlg closing(nullptr);
    closing.SetTemplateId(9002);
    // Lets DoModal return here with no one to press a button.
    closing.m_bCloseAtOnce = true;
    EXPECT_EQ(closing.DoModal(), wxID_OK);
    CMLTranslateDummyDlg missing(nullptr);
    missing.SetTemplateId(9999);
    EXPECT_EQ(missing.DoModal(), -1);
    CMLTranslateDummyDlg unnamed(nullptr);
    unnamed.SetTemplateName("NO_SUCH_TEMPLATE");
    EXPECT_EQ(unnamed.DoModal(), -1);
}

TEST(PmtDirectoryDlg, ShowsTheContainersFiles)
{
    corvanta::testing::TemporaryFolder folder;
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    CPmtFile container;
    // The capacity expected below is 64 * 512 = 32768 bytes.
    ASSERT_TRUE(MakeContainer(container, folder / "course.aqc", 16, 64, 512));
    // Added before a.txt, so the order before sorting differs from the order after it.
    ASSERT_TRUE(AddInternalFile(container, "b.txt", std::vector<uint8_t>(20, 'x')));
    ASSERT_TRUE(AddInternalFile(container, "a.txt", std::vector<uint8_t>(100, 'x')));
    CPmtDirectoryDlg dialog(nullptr);
    dialog.SetContainer(&container);
    dialog.Open();
    EXPECT_FALSE(dialog.CopyButton()->IsShown());
    EXPECT_FALSE(dialog.SaveFileButton()->IsShown());
    EXPECT_FALSE(dialog.PrintButton()->IsShown());
    EXPECT_EQ(dialog.Capacity()->GetLabel(), L"32768 bytes");
    ASSERT_EQ(dialog.List()->GetItemCount(), 2);
    EXPECT_EQ(dialog.List()->GetItemText(0, 0), L"b.txt");
    EXPECT_EQ(dialog.List()->GetItemText(0, 1), L"20");

    dialog.OnColumnClick(1);
    // After the click on the size column a.txt with 100 bytes stands before b.txt with 20.
    EXPECT_EQ(dialog.List()->GetItemText(0, 0), L"a.txt");
    // The deletion works on the selected line, which is a.txt only because of the sort before it.
    dialog.List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Answers the confirmation that OnDelete asks for, so the file really goes.
    messages.QueueAnswer(IDOK);
    dialog.OnDelete();
    EXPECT_EQ(messages.Last().text, "Confirm Deletion of a.txt");
    ASSERT_EQ(dialog.List()->GetItemCount(), 1);
    EXPECT_EQ(dialog.List()->GetItemText(0, 0), L"b.txt");
    container.Close();

    // Without a container the window is empty and its commands do nothing.
    CPmtDirectoryDlg empty(nullptr);
    empty.Open();
    EXPECT_EQ(empty.List()->GetItemCount(), 0);
    empty.OnUpdateAll();
    empty.OnDelete();
}

TEST(FlagWordDlg, BoxesAndTextFollowEachOther)
{
    CFlagWordDlg dialog(nullptr);
    EXPECT_EQ(dialog.Text()->GetValue(), L"0xFFFFFFFF");
    ASSERT_EQ(dialog.Boxes().size(), 19u);
    EXPECT_TRUE(dialog.Boxes()[0]->GetValue());
    // Box 18 stands for the word 0, as the last check shows, so it is off while any bit is set.
    EXPECT_FALSE(dialog.Boxes()[18]->GetValue());

    // A click rebuilds the word from the boxes; the lower sixteen bits become 0.
    dialog.Boxes()[0]->SetValue(false);
    dialog.OnBoxClicked(0);
    // Box 0 is bit 31: clearing it in 0xFFFFFFFF gives 0x7FFFFFFF, and zeroing the lower half
    // leaves 0x7FFF0000.
    EXPECT_EQ(dialog.GetWord(), 0x7FFF0000u);
    EXPECT_EQ(dialog.Text()->GetValue(), L"0x7FFF0000");
    // Bit 16's second box decides when it is the one clicked.
    dialog.Boxes()[17]->SetValue(false);
    dialog.OnBoxClicked(17);
    // Clearing bit 16 turns 0x7FFF0000 into 0x7FFE0000, and box 15, the other box of that bit,
    // must follow.
    EXPECT_EQ(dialog.GetWord(), 0x7FFE0000u);
    EXPECT_FALSE(dialog.Boxes()[15]->GetValue());

    dialog.Text()->ChangeValue(L"0x00020000");
    dialog.OnTextChanged();
    EXPECT_EQ(dialog.GetWord(), 0x00020000u);
    // 0x00020000 is bit 17, which also has two boxes, 14 and 16; typing the word sets both.
    EXPECT_TRUE(dialog.Boxes()[14]->GetValue());
    EXPECT_TRUE(dialog.Boxes()[16]->GetValue());
    EXPECT_FALSE(dialog.Boxes()[18]->GetValue());
    // Accepted without the 0x prefix as well.
    dialog.Text()->ChangeValue(L"0");
    dialog.OnTextChanged();
    EXPECT_TRUE(dialog.Boxes()[18]->GetValue());
}

TEST(AppendFileDemoDlg, WithoutAppendedFilesNothingIsSelected)
{
    corvanta::testing::TemporaryFolder folder;
    platform::ScopedMessageRecorder messages;
    // The path names no file, so the dialog must open with an empty list instead of failing.
    CAppendFileDemoDlg dialog(nullptr, folder / "no-such-program");
    EXPECT_TRUE(dialog.Files()->IsEmpty());
    EXPECT_FALSE(dialog.GetButton()->IsEnabled());
    // Called directly, past the disabled buttons. Each command must stop at its own check, so
    // OnCopy opens no file dialog.
    dialog.OnGet();
    dialog.OnCopy();
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"No file selected", "No file selected"}));
}
