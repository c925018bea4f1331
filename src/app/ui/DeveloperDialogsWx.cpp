/*
 * Opens the translation editor on different text groups and registers these and other developer
 * dialogs as callbacks. The menu openings register their texts before the editor runs; the main
 * menu is then translated again to show the edits.
 */
#include "app/ui/DeveloperDialogsWx.h"

#include <utility>

#include "app/TestBed.h"
#include "course/ActionCatalogue.h"
#include "storage/MenuTranslation.h"
#include "storage/ui/DiagnosticDialogs.h"
#include "storage/ui/DialogBrowserDlg.h"
#include "storage/ui/TranslationEditorDlg.h"

namespace {

constexpr int kMessageTextGroup = 0;

} // namespace

void MLEditMessageBoxTexts()
{
    RunTranslationEditor(kMessageTextGroup);
    // The action catalogue's names may have been edited with the messages.
    LoadActionCatalogue();
}

void MLEditMenuTexts()
{
    MLRegisterMainMenuTexts();
    RunTranslationEditor(kMenuTextGroup);
    MLTranslateMainMenu(TRUE);
}

void MLEditSubMenuTexts()
{
    MLRegisterPopupMenus();
    RunTranslationEditor(kMenuTextGroup);
}

void MLEditActionTexts()
{
    RunTranslationEditor(kActionNameGroup);
}

void InstallDeveloperDialogs()
{
    // The setter returns the previous entries, so passing an empty set fetches them. Entries not
    // assigned below survive when the set is installed again.
    DeveloperDialogs dialogs = SetDeveloperDialogs({});
    dialogs.dialogSelector = [] { RunDialogBrowser(nullptr); };
    dialogs.editMessageBoxTexts = MLEditMessageBoxTexts;
    dialogs.editMenuTexts = MLEditMenuTexts;
    dialogs.editSubMenuTexts = MLEditSubMenuTexts;
    dialogs.registryDebug = [] { RunRegistryDebugDialog(nullptr); };
    dialogs.newFeatures = [] { RunNewFeaturesDialog(nullptr); };
    SetDeveloperDialogs(std::move(dialogs));
}
