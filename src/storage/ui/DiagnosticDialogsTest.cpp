/*
 * Checks the diagnostic dialogs without opening them modally: each is constructed, its handlers
 * are called directly, and the controls are read back through the accessors. Selections are set
 * from code, so the tests call OnSelectionChange themselves.
 */
#include "storage/ui/DiagnosticDialogs.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <gtest/gtest.h>

#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "storage/DataChunk.h"
#include "storage/ProfileSetting.h"

TEST(DiagnosticDialogs, HexDumpShowsLinesOrReportsNothingToShow)
{
    platform::ScopedMessageRecorder messages;
    std::vector<uint8_t> bytes(17, 'x');
    CHexDumpDlg dump(nullptr, bytes.data(), bytes.size());
    // The 17th byte needs a second row, whose offset 00000010 is 16 in hexadecimal.
    ASSERT_EQ(dump.List()->GetCount(), 3u);
    EXPECT_TRUE(dump.List()->GetString(1).StartsWith(L"00000010:"));
    CHexDumpDlg empty(nullptr, bytes.data(), 0);
    EXPECT_EQ(empty.List()->GetCount(), 0u);
    // Exactly one text is expected, which also proves that the first dump reported nothing.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Count is ZERO."});
}

TEST(DiagnosticDialogs, RegistryDebugMasksPasswordsAndModifies)
{
    corvanta::testing::TemporaryRegistry registry;
    CProfileGroup group;
    // The settings are local variables, so the group must not own them.
    group.m_bOwnsItems = FALSE;
    CProfileInt size(12, "Size", "Editor", 7);
    CProfileString password("secret", "Password", "Scoring", 7);
    group.AddInt(&size);
    group.AddString(&password);
    CRegistryDebugDlg dialog(nullptr, group);
    ASSERT_EQ(dialog.List()->GetCount(), 2u);
    const int line = dialog.List()->FindString(L"[Scoring] Password = ********");
    ASSERT_NE(line, wxNOT_FOUND);
    dialog.List()->SetSelection(line);
    dialog.OnSelectionChange();
    EXPECT_EQ(dialog.Edit()->GetValue(), L"");
    dialog.List()->SetSelection(dialog.List()->FindString(L"[Editor] Size = 12"));
    dialog.OnSelectionChange();
    EXPECT_EQ(dialog.Edit()->GetValue(), L"12");
    // Only the leading number of "30px" counts, so the setting becomes 30.
    dialog.Edit()->ChangeValue(L"30px");
    dialog.OnModify();
    EXPECT_EQ(size.GetValue(), 30);
    EXPECT_NE(dialog.List()->FindString(L"[Editor] Size = 30"), wxNOT_FOUND);
    EXPECT_EQ(dialog.Edit()->GetValue(), L"");
}

TEST(DiagnosticDialogs, ChunkListAndFeatureTree)
{
    CDataChunk chunk;
    chunk.SetName("IMAGE");
    chunk.SetInt(0, 3);
    chunk.SetModified(TRUE);
    CChunkListDlg list(nullptr, chunk);
    ASSERT_EQ(list.List()->GetCount(), 2u);
    // Row 0 holds the column titles; this row reads ID 0, name XPOS, version 0, value 3.
    EXPECT_EQ(list.List()->GetString(1), L"0\tXPOS\t0\t3");
    EXPECT_TRUE(list.Modified()->GetValue());
    EXPECT_FALSE(list.Modified()->IsEnabled());

    CNewFeaturesDlg features(nullptr);
    EXPECT_EQ(features.Tree()->GetCount(), 18u);
}
