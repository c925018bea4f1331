// The function button as the page's "FCNBT" object, the media window as a button's media face,
// and the web widget as host type 10.
#include <memory>

#include "course/CourseView.h"
#include "course/Page.h"
#include "course/PageObjectTypes.h"
#include "course/PageObjectWindow.h"
#include "course/PageView.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/buttons/WebWidgetWnd.h"
#include "objects/media/MciWnd.h"
#include "storage/FileHelpers.h"

namespace {

// A clip played on a button: a media window without play bar or menu filling this window.
class MciButtonFace : public CButtonMediaFace {
public:
    ~MciButtonFace() override
    {
        // The media window is a child of this one, so it is taken down first.
        m_media.DestroyWindow();
        DestroyWindow();
    }
    BOOL CreateFace(const RECT& rect, platform::Window* parent, UINT id) override
    {
        if (!Create(parent, rect, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, id))
            return FALSE;
        // Notifications go to the button, not to this face that lies between them.
        m_media.m_pNotifyWnd = parent;
        // The child's rectangle starts at 0, 0 because it is relative to this window: a face from
        // 10 to 110 gives a width of 100.
        return m_media.Create(0x5400000A, RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top}, this, id);
    }
    BOOL OpenFace(const std::string& file, CourseView* view) override
    {
        // A view that does not open page media makes the face fail before a path is looked up.
        if (view && !view->OpensPageMedia())
            return FALSE;
        std::string path = file;
        std::string cached;
        // A cached copy is preferred; without one the name is resolved against the course
        // document's path. With no view at all the name is used as given.
        if (view && view->CacheMediaFile(file, &cached))
            path = cached;
        else if (view)
            path = GetCourseMediaPath(view->GetDocumentPath(), file);
        // Home reports success as 0, so the result is turned into a BOOL here.
        return m_media.Home(path) == 0;
    }
    void SetRepeat(BOOL repeat) override { m_media.SetRepeat(repeat); }
    void Play() override
    {
        // A clip already playing is left to run on instead of being started again.
        if (!m_media.IsPlaying())
            m_media.Play();
    }
    void Stop() override { m_media.Stop(); }

protected:
    void OnSize(UINT, int cx, int cy) override
    {
        // Sizes can arrive before CreateFace has made the media window, so its existence is
        // checked.
        if (m_media.IsWindow())
            m_media.MoveWindow(0, 0, cx, cy, TRUE);
    }

private:
    CMCIWnd m_media;
};

} // namespace

void RegisterButtonObjects()
{
    // The creator starts the button with function -1 and empty text; the page supplies parent and
    // container.
    RegisterPageObjectCreator("FCNBT", [](CPage& page) -> std::unique_ptr<CPageObject> {
        return std::make_unique<CFunctionButton>(page.m_pParent, page.m_pContainer, -1, std::string());
    });
    SetMediaFaceFactory([] { return std::make_unique<MciButtonFace>(); });
    RegisterHostedObjectCreator(PAGE_OBJECT_WEB_WIDGET, [](CPageObjectWindow& host) -> std::unique_ptr<CHostedObject> {
        return std::make_unique<CWebWidgetWnd>(&host);
    });
}

// Must name the same three registrations as RegisterButtonObjects, so a new one there needs its
// nullptr here.
void UnregisterButtonObjects()
{
    RegisterPageObjectCreator("FCNBT", nullptr);
    SetMediaFaceFactory(nullptr);
    RegisterHostedObjectCreator(PAGE_OBJECT_WEB_WIDGET, nullptr);
}
