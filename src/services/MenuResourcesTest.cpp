/*
 * Runs the pop-up registration with the program's loader installed, then reads the translation
 * table by command id or sub menu key to see that each menu arrived. The loader, the translation
 * state and the table are global, so the test saves the first two and restores them at its end.
 */
#include "services/MenuResources.h"

#include <gtest/gtest.h>

#include "platform/TestRegistry.h"
#include "storage/ProgramSettings.h"
#include "storage/TranslationData.h"

namespace {

std::string TextOf(int id)
{
    const int at = g_translationData.Find(0, kMenuTextGroup, id);
    // A negative index means no entry; the marker keeps that apart from an entry with empty text.
    return at < 0 ? std::string("<none>") : g_translationData.GetTextAt(at);
}

} // namespace

TEST(MenuResources, PopupRegistrationLoadsTheProgramsMenus)
{
    corvanta::testing::TemporaryRegistry registry;
    g_SettingsCurrentLanguage = 0;
    // Setting null is how the current loader is obtained for restoring.
    const PopupMenuLoader previous = SetPopupMenuLoader(nullptr);
    InstallMenuResources();
    const int state = g_nMenuTranslationState;
    g_nMenuTranslationState = 1;
    g_translationData.RemoveAll();
    MLRegisterPopupMenus();
    EXPECT_EQ(TextOf(32945), "&Copy");           // the text pop-up
    EXPECT_EQ(TextOf(32934), "&Play");           // the media pop-ups
    EXPECT_EQ(TextOf(32915), "Tech Support");    // the picture's pop-up
    EXPECT_EQ(TextOf(32991), "Edit");            // the gradient background's
    EXPECT_EQ(TextOf(57601), "&Open...\tCtrl+O"); // the frame's menu
    EXPECT_EQ(TextOf(SubMenuTextKey("&Text")), "&Text");
    EXPECT_EQ(LoadMenuResource(272), nullptr);
    EXPECT_EQ(LoadMenuResource(274)->GetItemCount(), 1);
    EXPECT_EQ(LoadMenuResource(274)->GetSubMenu(0)->GetItemCount(), 3);
    g_translationData.RemoveAll();
    g_nMenuTranslationState = state;
    SetPopupMenuLoader(previous);
}
