#include "storage/MessageBox.h"

#include <gtest/gtest.h>

#include "platform/MessageSink.h"
#include "platform/RegistryStore.h"
#include "platform/TestRegistry.h"

using platform::RegistryStore;
using platform::RegValue;

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    std::string m_savedCaption = g_strMessageCaption;
    void TearDown() override { g_strMessageCaption = m_savedCaption; }
};

} // namespace

TEST_F(MessageBoxTest, CaptionIsTheProductNameUntilACourseSetsItsTitle)
{
    MLMessageBox(1, "before", MB_OK);
    EXPECT_EQ(m_messages.Last().caption, "Corvanta");
    SetMessageCaption("Safety Course");
    MLMessageBox(1, "after", MB_OK);
    EXPECT_EQ(m_messages.Last().caption, "Safety Course");
    MLMessageBoxCaption(79, "Font table incomplete.", "ReadCfmt", MB_OK);
    EXPECT_EQ(m_messages.Last().caption, "ReadCfmt");
    EXPECT_EQ(m_messages.Last().id, 79u);
}

TEST_F(MessageBoxTest, PlainTextIsShownLiterallyAndFormattedTextIsNeverCut)
{
    MLMessageBox(2, "100% sure %s", MB_OK);
    EXPECT_EQ(m_messages.Last().text, "100% sure %s");
    MLMessageBoxF(3, MB_OK, "Cannot open %s.", "a.aqc");
    EXPECT_EQ(m_messages.Last().text, "Cannot open a.aqc.");
    std::string longName(3000, 'x');
    MLMessageBoxF(4, MB_OK, "[%s]", longName.c_str());
    EXPECT_EQ(m_messages.Last().text.size(), 3002u);
}

TEST_F(MessageBoxTest, StoredConfirmationAnswersWithoutShowing)
{
    const std::string key = RegistryStore::ProfileKey("Confirmations");
    RegistryStore::Instance().SetValue(key, "BookAdvanceNext", RegValue::FromDword(1));
    EXPECT_EQ(MLConfirmBox(1, "Next book?", 0x21, "BookAdvanceNext"), IDOK);
    RegistryStore::Instance().SetValue(key, "TOCShowPagesBook", RegValue::FromDword(1));
    EXPECT_EQ(MLConfirmBox(1, "Show?", MB_YESNO, "TOCShowPagesBook"), IDYES);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(MessageBoxTest, ConfirmationStoresTheCheckBoxAndAddsTheWarningIcon)
{
    m_messages.QueueAnswer(IDOK, true);
    EXPECT_EQ(MLConfirmBox(1, "Delete?", MB_OKCANCEL, "ImageDeletion"), IDOK);
    EXPECT_EQ(m_messages.Last().style, MB_OKCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(m_messages.Last().checkboxText, "Do not show this message again");
    auto stored = RegistryStore::Instance().GetValue(RegistryStore::ProfileKey("Confirmations"), "ImageDeletion");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->AsDword(), 1u);
}

TEST_F(MessageBoxTest, UnnamedConfirmationAlwaysShowsAndStoresNothing)
{
    MLConfirmBox(1, "Sure?", MB_YESNO | MB_ICONQUESTION, "");
    MLConfirmBox(1, "Sure?", MB_YESNO | MB_ICONQUESTION, "");
    EXPECT_EQ(m_messages.Count(), 2u);
    EXPECT_TRUE(m_messages.Last().checkboxText.empty());
    EXPECT_TRUE(RegistryStore::Instance().ValueNames(RegistryStore::ProfileKey("Confirmations")).empty());
}

TEST(MLGetString, ReturnsItsDefaultWhateverTheNumber)
{
    EXPECT_EQ(MLGetString(284007, "Untitled"), "Untitled");
    EXPECT_EQ(MLGetString(284007, std::string("Time is up")), "Time is up");
}
