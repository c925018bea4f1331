// A picture inside a dialog: an image window on a window host placed in the dialog, whose root
// passes the commands the picture sends ("End Define") on to the dialog.
#pragma once

#include <functional>
#include <memory>

#include "objects/image/Image.h"
#include "platform/Window.h"

class wxWindow;
namespace platform {
class WindowHostPanel;
}

class ImagePreview {
public:
    // The picture takes the rectangle (dialog client pixels) of the parent.
    ImagePreview(wxWindow* parent, const RECT& rect, UINT imageId, std::function<void(UINT)> onCommand);
    ~ImagePreview();
    ImagePreview(const ImagePreview&) = delete;
    ImagePreview& operator=(const ImagePreview&) = delete;

    CImage& Image() { return *m_image; }
    platform::Window& Root() { return m_root; }
    platform::WindowHostPanel* Panel() const { return m_panel; }

private:
    class RelayRoot : public platform::Window {
    public:
        std::function<void(UINT)> onCommand;

    protected:
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
        {
            if (onCommand)
                onCommand(LOWORD(wParam));
            return TRUE;
        }
    };

    platform::WindowHostPanel* m_panel; // the dialog's child
    RelayRoot m_root;
    std::unique_ptr<CImage> m_image;
};
