/*
 * Checks TranslateDialog on a real wx dialog, first with current language 0, where nothing may
 * change, then with language 4.
 */
#include "storage/ui/MenuTranslationWx.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include "platform/TestRegistry.h"
#include "platform/ui/WxTestEnvironment.h"
#include "storage/ProgramSettings.h"

TEST(TranslateDialog, ReplacesCaptionAndControlTextsOfTheLanguage)
{
    corvanta::testing::TemporaryRegistry registry;
    CTranslationData table;
    // The table holds a backslash and an n; the caption checked below has a real line break in
    // their place.
    table.SetText(4, 354, 0, "Editor de traducciones\\nlinea dos");
    table.SetText(4, 354, 2210, "Aplicar");
    // An empty translation must leave the button's own label.
    table.SetText(4, 354, 2211, "");
    wxDialog dialog(nullptr, wxID_ANY, L"Translation Editor");
    auto* apply = new wxButton(&dialog, 2210, L"Apply");
    auto* paste = new wxButton(&dialog, 2211, L"Paste");
    auto* label = new wxStaticText(&dialog, wxID_ANY, L"Language");

    g_SettingsCurrentLanguage = 0;
    TranslateDialog(table, &dialog, 4, 354);
    EXPECT_EQ(apply->GetLabel(), L"Apply");

    g_SettingsCurrentLanguage = 4;
    TranslateDialog(table, &dialog, 4, 354);
    EXPECT_EQ(dialog.GetLabel(), L"Editor de traducciones\nlinea dos");
    EXPECT_EQ(apply->GetLabel(), L"Aplicar");
    EXPECT_EQ(paste->GetLabel(), L"Paste");
    EXPECT_EQ(label->GetLabel(), L"Language");
    // The setting is global, so it is put back for the tests that run later.
    g_SettingsCurrentLanguage = 0;
}
