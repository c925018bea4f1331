// The developer's test bed: the pop-up menu "Testbed Functions" (menu 377) that the view's
// "&Test Bed Dialog" command shows, and the developer and technical-support dialogs the view's
// commands open. The dialogs live in the layers above the view and are installed at start-up;
// without them the commands do nothing.
#pragma once

#include <functional>

#include "app/MainFrame.h"
#include "platform/WinTypes.h"

class CNavObjBase;

constexpr UINT kTestBedMenuId = 377;
constexpr UINT ID_TEST_BED = 32786;
constexpr UINT ID_TESTBED_DIALOG_SELECTOR = 34100;
constexpr UINT ID_TESTBED_MESSAGE_BOXES = 34101;
constexpr UINT ID_TESTBED_MENUS = 34102;
constexpr UINT ID_TESTBED_SUBMENUS = 34103;
constexpr UINT ID_REGISTRY_DEBUG = 32926;
constexpr UINT ID_NEW_FEATURES_VIEW = 32928;
constexpr UINT ID_NAV_OBJECT_DIALOG = 32911;
constexpr UINT ID_SMTP_TEST = 32788;

// Menu 377: its one pop-up, "Testbed Functions".
const FrameMenuPopup& TestBedMenu();

struct DeveloperDialogs {
    // Menu 377's entries.
    std::function<void()> dialogSelector;      // "Dialog Selector": the dialog browser, modal
    std::function<void()> editMessageBoxTexts; // "Message Boxes": translation editor, messages
    std::function<void()> editMenuTexts;       // "Menus": translation editor, the main menu
    std::function<void()> editSubMenuTexts;    // "SubMenus": translation editor, pop-up menus
    // The view's technical-support commands.
    std::function<void()> registryDebug;                  // "Debug Registry Settings"
    std::function<void()> newFeatures;                    // "Show new feature Tree."
    std::function<void(CNavObjBase* book)> navigationObject; // the book's navigation object
    std::function<void()> mailCompose;                    // the SMTP test dialog
};

// Installs the dialogs; returns the ones installed before.
DeveloperDialogs SetDeveloperDialogs(DeveloperDialogs dialogs);
const DeveloperDialogs& GetDeveloperDialogs();
