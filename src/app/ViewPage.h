// The page the view shows, as far as the view needs it. The real page of the course model sits
// behind it; tests put a recording page in its place.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/WinTypes.h"

class CGuid;
class CKestrinView;
class CNavObjBase;
class CPage;
class CPmtFile;
namespace platform {
class Window;
}

class ViewPage {
public:
    virtual ~ViewPage() = default;
    // Creates the master page's objects and then the page's own, with their windows.
    virtual void LoadWithMaster() = 0;
    virtual void Save(int flag) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // The page's action step (view timer 4).
    virtual void OnTimer() = 0;
    virtual void OnSize(UINT type, int cx, int cy) {}
    virtual void FixZOrder() {}
    virtual void OnQueryNewPalette() {}
    virtual void OnPaletteChanged(platform::Window* window) {}
    // The course model's page behind this one; null for a page that is not a course page.
    virtual CPage* GetCoursePage() { return nullptr; }
};

// Makes the page at a place of a book; null when it cannot be made.
using ViewPageFactory = std::function<std::unique_ptr<ViewPage>(
    CKestrinView& view, CNavObjBase* book, const CGuid& pageGuid, const std::string& fileName,
    CPmtFile* container, int pageId)>;
