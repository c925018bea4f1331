/*
 * Holds the registered functions that make browser controls and end their sites, and builds and
 * splits "course:" addresses. SetBrowserControlFactory has to run before CreateBrowserControl,
 * which otherwise returns null; without an ender EndBrowserSite does nothing. The two functions
 * sit in static variables that have no lock.
 */
#include "platform/BrowserControl.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

BrowserControlFactory& Factory()
{
    static BrowserControlFactory factory;
    return factory;
}

BrowserSiteEnder& SiteEnder()
{
    static BrowserSiteEnder ender;
    return ender;
}

} // namespace

void SetBrowserControlFactory(BrowserControlFactory factory, BrowserSiteEnder ender)
{
    Factory() = std::move(factory);
    SiteEnder() = std::move(ender);
}

void EndBrowserSite(const std::string& host)
{
    if (SiteEnder() && !host.empty())
        SiteEnder()(host);
}

std::unique_ptr<BrowserControl> CreateBrowserControl(NativeControlSlot& slot, BrowserEvents events, BrowserSite site)
{
    if (!Factory())
        return nullptr;
    return Factory()(slot, std::move(events), std::move(site));
}

std::string CourseFileAddress(const std::string& host, const std::string& name)
{
    return std::string(kCourseScheme) + "://" + host + "/" + name;
}

bool SplitCourseAddress(const std::string& address, std::string& host, std::string& path)
{
    const std::string prefix = std::string(kCourseScheme) + ":";
    // The scheme matches in any letter case; on a mismatch host and path stay untouched.
    if (address.size() < prefix.size() ||
        !std::equal(prefix.begin(), prefix.end(), address.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
        return false;
    host.clear();
    path = address.substr(prefix.size());
    if (path.compare(0, 2, "//") == 0) {
        const size_t end = std::min(path.find_first_of("/?#", 2), path.size());
        host = path.substr(2, end - 2);
        for (char& c : host)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        path.erase(0, end);
    }
    path.erase(0, std::min(path.find_first_not_of('/'), path.size()));
    return true;
}

} // namespace platform
