#include "app/TestBed.h"

#include <utility>

namespace {

DeveloperDialogs& Installed()
{
    static DeveloperDialogs dialogs;
    return dialogs;
}

} // namespace

const FrameMenuPopup& TestBedMenu()
{
    static const FrameMenuPopup popup = {"Testbed Functions",
                                         {{"Dialog Selector", ID_TESTBED_DIALOG_SELECTOR},
                                          {"Message Boxes", ID_TESTBED_MESSAGE_BOXES},
                                          {"Menus", ID_TESTBED_MENUS},
                                          {"SubMenus", ID_TESTBED_SUBMENUS}}};
    return popup;
}

DeveloperDialogs SetDeveloperDialogs(DeveloperDialogs dialogs)
{
    return std::exchange(Installed(), std::move(dialogs));
}

const DeveloperDialogs& GetDeveloperDialogs()
{
    return Installed();
}
