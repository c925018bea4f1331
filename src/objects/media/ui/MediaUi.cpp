#include "objects/media/ui/MediaUi.h"

#include <wx/app.h>

#include "app/KestrinView.h"
#include "app/ui/DocumentInfoDlg.h"
#include "objects/media/AudioPlayback.h"
#include "objects/media/MediaObjects.h"
#include "objects/media/ui/AudioFileDlg.h"
#include "objects/media/ui/AudioPlaybackDlg.h"
#include "objects/media/ui/MediaLibraryDlg.h"
#include "objects/media/ui/MediaManagerDlg.h"
#include "objects/media/ui/MediaSettingsDlgs.h"
#include "objects/media/ui/SlideShowDlg.h"
#include "platform/ui/WxBrowserControl.h"
#include "platform/ui/WxPopupMenu.h"

namespace {

// The busy wave output is told in the program's own alert box, over whatever window is on top
// (the playback dialog when it is the one asking).
void ShowBusyAlert(platform::Window*)
{
    CAlertDlg alert(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    alert.DoModal();
}

} // namespace

void InstallMediaUi()
{
    platform::InstallWxBrowserControl();
    platform::InstallWxPopupMenus();
    RegisterMediaObjects();
    SetAudioPlaybackDialog(RunAudioPlaybackDialog);
    SetBusyAlert(ShowBusyAlert);
    InstallMediaChooser();
    InstallMediaSettingsDialogs();
    InstallSlideShowDialogs();
    ViewServices services = GetViewServices();
    services.mediaManager = RunMediaManager;
    services.mediaLibrary = RunMediaLibrary;
    SetViewServices(services);
}
