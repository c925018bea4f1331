#include "objects/media/ui/MediaUi.h"

#include "objects/media/MediaObjects.h"
#include "objects/media/ui/AudioPlaybackDlg.h"
#include "platform/ui/WxBrowserControl.h"
#include "platform/ui/WxPopupMenu.h"

void InstallMediaUi()
{
    platform::InstallWxBrowserControl();
    platform::InstallWxPopupMenus();
    RegisterMediaObjects();
    SetAudioPlaybackDialog(RunAudioPlaybackDialog);
}
