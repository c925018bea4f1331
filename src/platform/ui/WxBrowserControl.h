// The browser of the page's native-control slot: a wxWebView (WebKitGTK) over the view's panel.
// Course files are served under "course:" by the owner's reader; every navigation of every
// frame is put to the owner first, and new windows are never opened.
//
// The browser engine is large: the browser lives in a module of its own (WxBrowserControl.cpp,
// built as "corvanta-browser.so" beside the program), loaded when a page first shows a browser,
// so that a course without web pages never loads it. Sanitized builds link it in.
#pragma once

class wxWindow;

namespace platform {

class BrowserControl;
struct BrowserEvents;

// Installs the wx browser as the factory of BrowserControl.h.
void InstallWxBrowserControl();

// The module's entry, named kCreateBrowserControlEntry: a browser over the parent (taking the
// events), or null when the toolkit has no browser engine here.
using CreateBrowserControlEntry = BrowserControl* (*)(wxWindow* parent, BrowserEvents* events);
constexpr const char* kCreateBrowserControlEntry = "CorvantaCreateBrowserControl";

} // namespace platform

extern "C" platform::BrowserControl* CorvantaCreateBrowserControl(wxWindow* parent, platform::BrowserEvents* events);
