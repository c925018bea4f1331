// The browser of the page's native-control slot: a WebKitGTK view over the view's panel, made
// directly rather than through wxWebView (whose views all share the engine's one default
// context and its data folder) so that each course's site has a session of its own. Course files are served under "course:" by the owner's reader;
// every navigation of every frame is put to the owner first, and new windows are never opened.
#pragma once

namespace platform {

// Installs the wx browser as the factory of BrowserControl.h.
void InstallWxBrowserControl();

} // namespace platform
