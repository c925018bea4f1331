/*
 * Links the media classes to the course model in two ways: a factory makes the players that
 * actions use, and registered creators build media objects for pages and their hosts. Whoever asks
 * receives ownership of the new object, while containers, views and owner windows are passed along
 * as plain pointers. The playback dialog is reached through one pointer shared by all factories,
 * null until it is installed.
 */
#include "objects/media/MediaObjects.h"

#include "course/HostedObject.h"
#include "course/Page.h"
#include "course/PageObjectTypes.h"
#include "course/PageObjectWindow.h"
#include "course/PageView.h"
#include "objects/media/FlashWindow.h"
#include "objects/media/MciDevice.h"
#include "objects/media/StreamingMediaWindow.h"
#include "objects/media/VideoWindow.h"
#include "objects/media/Wave.h"
#include "objects/media/WebBrowserWindow.h"
#include "storage/WindowFunctions.h"

namespace {

AudioPlaybackDialog g_playbackDialog = nullptr;

} // namespace

// Returns the dialog installed before, so a caller can put it back; null removes the dialog.
AudioPlaybackDialog SetAudioPlaybackDialog(AudioPlaybackDialog dialog)
{
    AudioPlaybackDialog previous = g_playbackDialog;
    g_playbackDialog = dialog;
    return previous;
}

// The leading :: is essential: without it the name means this method, which would call itself
// without end.
BOOL MediaActionPlayerFactory::HasWaveOutDevice() { return ::HasWaveOutDevice(); }

BOOL MediaActionPlayerFactory::IsSequencerOpen() { return CMciNotifyWnd::IsDeviceOpen(); }

std::unique_ptr<ActionWavePlayer> MediaActionPlayerFactory::MakeWavePlayer(CPmtFile* container)
{
    auto wave = std::make_unique<CWave>();
    wave->m_pContainer = container;
    return wave;
}

std::unique_ptr<ActionMidiPlayer> MediaActionPlayerFactory::MakeMidiPlayer()
{
    return std::make_unique<CMciNotifyWnd>();
}

// Only fills in fields. The window is not created here, so the caller must create it before
// opening a file; the owner is set as the window told when playback ends.
std::unique_ptr<ActionMediaWindow> MediaActionPlayerFactory::MakeMediaWindow(const MediaWindowSetup& setup)
{
    auto video = std::make_unique<CVideoWindow>();
    video->m_bActionPlayer = 1;
    video->m_bShowPlaybar = 0;
    video->m_bExternal = setup.external;
    video->m_pView = setup.view;
    video->m_pContainer = setup.container;
    video->m_pNotifyWnd = setup.owner;
    return video;
}

BOOL MediaActionPlayerFactory::RunAudioPlayback(const std::string& fileName, platform::Window* parent,
                                                CPmtFile* container)
{
    // FALSE can mean that no dialog is installed or that the dialog itself returned it.
    return g_playbackDialog ? g_playbackDialog(fileName, parent, container) : FALSE;
}

void RegisterMediaObjects()
{
    // The return type is spelled out because the lambda would otherwise return a pointer to
    // CVideoWindow instead of the base class.
    RegisterPageObjectCreator("VIDEO", [](CPage& page) -> std::unique_ptr<CPageObject> {
        auto video = std::make_unique<CVideoWindow>();
        video->m_pView = page.m_pParent;
        video->m_pContainer = page.m_pContainer;
        return video;
    });
    RegisterHostedObjectCreator(PAGE_OBJECT_WEB_BROWSER, [](CPageObjectWindow& host) {
        auto browser = std::make_unique<CWebBrowserWindow>();
        // The browser is given only the host's view, whereas the two creators below pass the host
        // itself.
        browser->SetView(host.m_pView);
        return std::unique_ptr<CHostedObject>(std::move(browser));
    });
    RegisterHostedObjectCreator(PAGE_OBJECT_STREAMING_MEDIA, [](CPageObjectWindow& host) {
        return std::unique_ptr<CHostedObject>(std::make_unique<CStreamingMediaWindow>(&host));
    });
    RegisterHostedObjectCreator(PAGE_OBJECT_FLASH, [](CPageObjectWindow& host) {
        return std::unique_ptr<CHostedObject>(std::make_unique<CFlashWindow>(&host));
    });
}

// Clears the same four keys that RegisterMediaObjects fills; a creator added there needs its line
// here too.
void UnregisterMediaObjects()
{
    RegisterPageObjectCreator("VIDEO", nullptr);
    RegisterHostedObjectCreator(PAGE_OBJECT_WEB_BROWSER, nullptr);
    RegisterHostedObjectCreator(PAGE_OBJECT_STREAMING_MEDIA, nullptr);
    RegisterHostedObjectCreator(PAGE_OBJECT_FLASH, nullptr);
}
