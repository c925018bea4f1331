#include "objects/media/ui/MediaUi.h"

#include "objects/media/MediaObjects.h"
#include "platform/ui/WxBrowserControl.h"
#include "platform/ui/WxPopupMenu.h"

void InstallMediaUi()
{
    platform::InstallWxBrowserControl();
    platform::InstallWxPopupMenus();
    RegisterMediaObjects();
}
