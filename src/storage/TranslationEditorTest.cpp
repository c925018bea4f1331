/*
 * Runs the editor model against a small table built in memory, with a temporary registry and a
 * recorder that answers the message boxes and keeps their texts. One test follows rows, language
 * choice and the format check; the other follows deletion, the stamp and saving on close. Answers
 * are queued before the call that asks, and the two global settings are put back after each test.
 */
#include "storage/TranslationEditor.h"

#include <gtest/gtest.h>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/ProgramSettings.h"

namespace {

class TranslationEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Group 2 gets two English texts, one Korean text and one entry with a negative language;
        // the entry in group 7 must stay out of the rows.
        m_table.SetText(0, 2, 10, "Page %u of %u");
        m_table.SetText(0, 2, 11, "Plain\ttext");
        m_table.SetText(3, 2, 10, "korean");
        m_table.SetText(-1, 2, 10, "stray");
        m_table.SetText(0, 7, 1, "other group");
    }
    void TearDown() override
    {
        // These globals outlive the fixture, so a value left here would leak into the next test.
        g_bTranslationModified = 0;
        g_SettingsCurrentLanguage = 0;
    }
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    CTranslationData m_table;
};

} // namespace

TEST_F(TranslationEditorTest, TranslationsKeepTheFormattingSequences)
{
    CTranslationEditorModel editor(m_table, 2);
    editor.Open();
    EXPECT_EQ(m_table.Languages().size(), 5u);
    ASSERT_EQ(editor.Rows().size(), 2u);
    EXPECT_EQ(editor.Rows()[0].text, "Page %u of %u\t2-10");
    EXPECT_EQ(editor.Rows()[1].text, "Plain\\ttext\t2-11");

    // English current: Apply is off and the box shows the English text itself.
    editor.Select(0);
    EXPECT_FALSE(editor.CanApply());
    EXPECT_EQ(editor.ShowTranslation(), "Page %u of %u");

    editor.ChooseLanguage(4);
    EXPECT_EQ(g_SettingsCurrentLanguage, 4);
    EXPECT_TRUE(editor.CanApply());
    EXPECT_TRUE(editor.Apply("Pagina %u de %u"));
    EXPECT_EQ(editor.ShowTranslation(), "Pagina %u de %u");
    // The first text drops a sequence, the second keeps the count but changes a type.
    for (const char* bad : {"Pagina %u", "Pagina %d de %u"}) {
        m_messages.Clear();
        EXPECT_FALSE(editor.Apply(bad));
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{kFormattingMessage});
    }
    editor.Select(1);
    // The English text has no sequences, so %s is one too many, while %% prints a percent sign and
    // takes no argument.
    EXPECT_FALSE(editor.Apply("Simple %s"));
    EXPECT_TRUE(editor.Apply("100%% simple"));
    EXPECT_EQ(g_bTranslationModified, 1);
}

TEST_F(TranslationEditorTest, DeletingALanguageAndSavingOnClose)
{
    // Set before Open, which copies the current language into the editor.
    g_SettingsCurrentLanguage = 3;
    CTranslationEditorModel editor(m_table, 2);
    editor.Open();
    editor.Stamp();
    EXPECT_EQ(m_table.m_nStampedLanguage, 3);
    m_messages.QueueAnswer(IDYES);
    editor.DeleteLanguage(3);
    // Five entries less the Korean one and the one with the negative language.
    EXPECT_EQ(m_table.GetSize(), 3);
    EXPECT_EQ(m_table.Find(3, 2, 10), -1);
    EXPECT_EQ(m_table.Find(-1, 2, 10), -1);
    EXPECT_EQ(m_table.GetLanguageName(3), "");
    EXPECT_EQ(m_table.m_nStampedLanguage, -1);
    EXPECT_EQ(g_SettingsCurrentLanguage, 0);

    corvanta::testing::TemporaryFolder folder;
    // A failed save keeps the changed flag and says so.
    m_messages.Clear();
    m_messages.QueueAnswer(IDYES);
    editor.Close(folder / "missing/TRANSLATION.DAT");
    EXPECT_EQ(g_bTranslationModified, 1);
    EXPECT_EQ(m_messages.Texts().front(), kSaveTranslationQuestion);
    // The question and then the report of the failed save.
    EXPECT_EQ(m_messages.Count(), 2u);
    m_messages.QueueAnswer(IDYES);
    editor.Close(folder / "TRANSLATION.DAT");
    EXPECT_EQ(g_bTranslationModified, 0);
    // Nothing changed: nothing asked.
    m_messages.Clear();
    editor.Close(folder / "TRANSLATION.DAT");
    EXPECT_EQ(m_messages.Count(), 0u);
}
