// The browser of the page's native-control slot: a wxWebView (WebKitGTK) over the view's panel.
// Course files are served under "course:" by the owner's reader; every navigation of every
// frame is put to the owner first, and new windows are never opened.
#pragma once

namespace platform {

// Installs the wx browser as the factory of BrowserControl.h.
void InstallWxBrowserControl();

} // namespace platform
