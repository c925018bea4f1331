// The clipboard as the picture helpers read it. The clipboard belongs to the toolkit, so the
// platform layer reaches it through one hook: the wx clipboard in the program
// (ui/WxClipboard.h), a fake in tests. Without a hook the clipboard cannot be opened.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class PixelImage;

class ClipboardPictureSource {
public:
    virtual ~ClipboardPictureSource() = default;
    // Opens the clipboard for reading; false when it cannot be opened.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // A picture offered as a DIB (a packed DIB, or a .BMP file whose packed DIB follows its
    // 14-byte file header): the packed DIB's bytes exactly as offered.
    virtual bool GetDib(std::vector<uint8_t>& dib) = 0;
    // Any other picture, as opaque pixels.
    virtual bool GetPicture(PixelImage& picture) = 0;
};

ClipboardPictureSource* GetClipboardPictureSource();
// Installs the hook (not owned) and returns the previous one; nullptr removes it.
ClipboardPictureSource* SetClipboardPictureSource(ClipboardPictureSource* source);

} // namespace platform
