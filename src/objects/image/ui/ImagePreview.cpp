/*
 * Builds a chain of windows inside a dialog, from the wx panel through the relay root to the
 * image. The callback is stored before the root is created, and the image comes last because it
 * needs the root as its parent.
 */
#include "objects/image/ui/ImagePreview.h"

#include "platform/ui/WindowHostPanel.h"

ImagePreview::ImagePreview(wxWindow* parent, const RECT& rect, UINT imageId, std::function<void(UINT)> onCommand)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    m_panel = new platform::WindowHostPanel(parent, wxID_ANY, wxPoint(rect.left, rect.top), wxSize(width, height));
    m_root.onCommand = std::move(onCommand);
    // Coordinates restart at 0,0, since the panel already stands at the rectangle's corner.
    m_root.Create(nullptr, RECT{0, 0, width, height}, WS_VISIBLE);
    m_panel->SetRoot(&m_root);
    m_image = std::make_unique<CImage>(&m_root);
    m_image->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER, RECT{0, 0, width, height}, &m_root, imageId);
}

ImagePreview::~ImagePreview()
{
    // The picture and its markers go before the window tree they stand in.
    m_image.reset();
    m_root.DestroyWindow();
}
