// The web browser control behind one replaceable factory: WebKitGTK in the program
// (ui/WxBrowserControl), none in tests and tools. Pages of the course are served under the
// private scheme "course:" by the page object's reader; the owner decides which navigation may
// go on. Each course is a site of its own: its own web origin and its own data folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/NativeControl.h"

namespace platform {

// The scheme under which the browser asks for files of the open course.
constexpr const char* kCourseScheme = "course";

struct BrowserEvents {
    // Before any frame goes to a URL (mainFrame false), and again before the page's own new
    // document replaces the one shown (mainFrame true): true lets it go.
    std::function<bool(const std::string& url, bool mainFrame)> beforeNavigate;
    // A page asked for a new window (always refused).
    std::function<void(const std::string& url)> newWindow;
    // A page finished loading.
    std::function<void(const std::string& url)> loaded;
    // The page closed its own window (window.close()); the browser itself stays.
    std::function<void()> quit;
    // The bytes of a course file for "course:///NAME", or false when there is none.
    std::function<bool(const std::string& name, std::vector<uint8_t>* bytes)> readCourseFile;
};

// Where a browser's pages belong. The host names the course in its "course:" addresses
// ("course://HOST/NAME"), so that each course is a web origin of its own, and its pages share
// one engine session of their own: what they keep (local storage, cookies, caches) is held for
// the course alone, in memory, until the site is ended. Without a host a browser's session is
// its own and ends with it.
struct BrowserSite {
    std::string host;
};

// The address of a course file in a site: "course://HOST/NAME" ("course:///NAME" without a
// host).
std::string CourseFileAddress(const std::string& host, const std::string& name);
// The host of a "course:" address ("" for "course:///NAME") and what it names within its site,
// the leading slashes left out ("NAME?QUERY#FRAGMENT"); false when the address is no "course:"
// address.
bool SplitCourseAddress(const std::string& address, std::string& host, std::string& path);

class BrowserControl : public NativeControl {
public:
    virtual void Navigate(const std::string& url) = 0;
    virtual void Reload() = 0;
    virtual std::string GetCurrentUrl() const = 0;
    // Whether the page finished loading and what it shows (for checks from outside).
    virtual bool IsLoading() const = 0;
    virtual std::string GetPageText() const = 0;

    // What an engine may offer beyond showing pages; false where it does not.
    // The text size of the page: 0 smallest, 2 medium, 4 largest.
    virtual bool SetZoom(int level) { return false; }
    // Prints the page through the engine's own print dialog.
    virtual bool Print() { return false; }
    // Runs a script in the page; the script and its result are UTF-8.
    virtual bool RunScript(const std::string& script, std::string* result) { return false; }
};

// Makes a control over the slot's host, or null when no browser can be made here.
using BrowserControlFactory = std::function<std::unique_ptr<BrowserControl>(NativeControlSlot& slot,
                                                                            BrowserEvents events, BrowserSite site)>;
// The factory's way of ending a site (see EndBrowserSite).
using BrowserSiteEnder = std::function<void(const std::string& host)>;
void SetBrowserControlFactory(BrowserControlFactory factory, BrowserSiteEnder ender = {});
std::unique_ptr<BrowserControl> CreateBrowserControl(NativeControlSlot& slot, BrowserEvents events,
                                                     BrowserSite site = {});
// Ends a site's session when its course closes: everything its pages kept is forgotten once its
// last browser has gone, and a browser made for the host afterwards starts afresh.
void EndBrowserSite(const std::string& host);

} // namespace platform
