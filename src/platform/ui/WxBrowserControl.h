// The browser of the page's native-control slot: a WebKitGTK view over the view's panel, made
// directly rather than through wxWebView (whose views all share the engine's one default
// context and its data folder) so that each course's site has a session of its own. Course
// files are served under "course:" by the owner's reader; every navigation of every frame is
// put to the owner first, and new windows are never opened.
//
// The browser engine is large: the browser lives in a module of its own (WxBrowserControl.cpp,
// built as "corvanta-browser.so" beside the program), loaded when a page first shows a browser,
// so that a course without web pages never loads it. Sanitized builds link it in.
#pragma once

#include <string>

class wxWindow;

namespace platform {

class BrowserControl;
struct BrowserEvents;
struct BrowserSite;

// Installs the wx browser as the factory of BrowserControl.h.
void InstallWxBrowserControl();

// The module's entries. kCreateBrowserControlEntry: a browser of the site over the parent
// (taking the events). kEndBrowserSiteEntry: ends a site's session (EndBrowserSite).
using CreateBrowserControlEntry = BrowserControl* (*)(wxWindow* parent, BrowserEvents* events, const BrowserSite* site);
using EndBrowserSiteEntry = void (*)(const std::string* host);
constexpr const char* kCreateBrowserControlEntry = "CorvantaCreateBrowserControl";
constexpr const char* kEndBrowserSiteEntry = "CorvantaEndBrowserSite";

} // namespace platform

extern "C" platform::BrowserControl* CorvantaCreateBrowserControl(wxWindow* parent, platform::BrowserEvents* events,
                                                                  const platform::BrowserSite* site);
extern "C" void CorvantaEndBrowserSite(const std::string* host);
