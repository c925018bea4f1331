// The translation walker over the frame's own wx menu bar.
#include <wx/frame.h>
#include <wx/menu.h>

#include <gtest/gtest.h>

#include "app/KestrinApp.h"
#include "app/ui/MainFrameWindow.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "storage/Crc.h"
#include "storage/MenuTranslation.h"
#include "storage/ProgramSettings.h"
#include "storage/TranslationData.h"

TEST(FrameMenuTranslation, EnglishTextsRegisterAndASpanishTableRelabelsTheMenuBar)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    // The translation table is global, so it is emptied before the frame is made, and again at the
    // end together with the language and the state.
    g_translationData = CTranslationData();
    MainFrameWindow frame;
    wxMenuBar* bar = frame.GetWxFrame()->GetMenuBar();
    ASSERT_NE(bar, nullptr);

    g_SettingsCurrentLanguage = 0;
    MLRegisterMainMenuTexts();
    const int open = g_translationData.Find(0, 2, 57601);
    ASSERT_GE(open, 0);
    EXPECT_EQ(g_translationData.GetTextAt(open), "&Open...\tCtrl+O");
    // A menu title has no command id. Its key is the CRC-32 of its English label with bit
    // 0x08000000 set, while items such as Open go by their command id.
    EXPECT_GE(g_translationData.Find(0, 2, static_cast<int>(Crc32String("&Help") | 0x08000000u)), 0);

    g_translationData.SetText(4, 2, static_cast<int>(Crc32String("&File") | 0x08000000u), "&Archivo");
    g_translationData.SetText(4, 2, 57601, "&Abrir...\tCtrl+O");
    g_SettingsCurrentLanguage = 4;
    // The walk is started from state 1 and must leave the state at 2.
    g_nMenuTranslationState = 1;
    MLTranslateMainMenu(FALSE);
    EXPECT_EQ(g_nMenuTranslationState, 2);
    EXPECT_EQ(bar->GetMenuLabel(0), L"&Archivo");
    EXPECT_EQ(bar->GetMenu(0)->FindItemByPosition(1)->GetItemLabel(), L"&Abrir...\tCtrl+O");
    // Texts without an entry for language 4 keep their English wording, as New and View do here.
    EXPECT_EQ(bar->GetMenu(0)->FindItemByPosition(0)->GetItemLabel(), L"&New\tCtrl+N");
    EXPECT_EQ(bar->GetMenuLabel(1), L"&View");

    g_nMenuTranslationState = 0;
    g_SettingsCurrentLanguage = 0;
    g_translationData = CTranslationData();
}
