/*
 * Connects image windows to the page model. Both chunk names lead to MakePageImage, which builds a
 * CImage tied to the page's view and container, and the two editor hooks pass a call on only if
 * the object really is a CImage.
 */
#include "objects/image/ImageObjects.h"

#include <memory>

#include "course/ObjectEditors.h"
#include "course/Page.h"
#include "course/PageView.h"
#include "objects/image/Image.h"

namespace {

std::unique_ptr<CPageObject> MakePageImage(CPage& page, const char* chunkName)
{
    // A page may have no view; the image then gets a null parent window and null view pointers.
    CPageView* view = page.m_pParent;
    auto image = std::make_unique<CImage>(view ? view->GetWindow() : nullptr);
    image->m_chunk.SetName(chunkName);
    image->m_bPageObject = 1;
    image->m_pDocument = view;
    image->m_pView = view;
    image->m_pContainer = page.m_pContainer;
    return image;
}

} // namespace

void RegisterImageObjects()
{
    RegisterPageObjectCreator("IMAGE", [](CPage& page) { return MakePageImage(page, "IMAGE"); });
    RegisterPageObjectCreator("BKGIMG", [](CPage& page) { return MakePageImage(page, "BKGIMG"); });
    PageObjectEditors& editors = GetPageObjectEditors();
    editors.editImageEffects = [](CTrackedObject& object) {
        if (auto* image = dynamic_cast<CImage*>(&object))
            image->OnEditEffects();
    };
    editors.editImageTransition = [](CTrackedObject& object) {
        if (auto* image = dynamic_cast<CImage*>(&object))
            image->EditTransition();
    };
}

void UnregisterImageObjects()
{
    // A null creator takes the registration back.
    RegisterPageObjectCreator("IMAGE", nullptr);
    RegisterPageObjectCreator("BKGIMG", nullptr);
}
