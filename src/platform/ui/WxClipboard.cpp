#include "platform/ui/WxClipboard.h"

#include <cstring>

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include "platform/Canvas.h"
#include "platform/Clipboard.h"

namespace platform {

namespace {

// The MIME type under which GTK programs offer a .BMP file.
const char* const kBmpFormat = "image/bmp";

class WxClipboardPictures : public ClipboardPictureSource {
public:
    bool Open() override { return wxTheClipboard && wxTheClipboard->Open(); }
    void Close() override
    {
        if (wxTheClipboard && wxTheClipboard->IsOpened())
            wxTheClipboard->Close();
    }
    bool GetDib(std::vector<uint8_t>& dib) override
    {
        wxDataFormat format(kBmpFormat);
        if (!wxTheClipboard->IsSupported(format))
            return false;
        wxCustomDataObject data(format);
        if (!wxTheClipboard->GetData(data))
            return false;
        const auto* bytes = static_cast<const uint8_t*>(data.GetData());
        size_t size = data.GetSize();
        // A .BMP file carries the packed DIB after its 14-byte file header.
        if (size >= 14 && bytes[0] == 'B' && bytes[1] == 'M') {
            bytes += 14;
            size -= 14;
        }
        if (size == 0)
            return false;
        dib.assign(bytes, bytes + size);
        return true;
    }
    bool GetPicture(PixelImage& picture) override
    {
        if (!wxTheClipboard->IsSupported(wxDF_BITMAP))
            return false;
        wxBitmapDataObject data;
        if (!wxTheClipboard->GetData(data) || !data.GetBitmap().IsOk())
            return false;
        wxImage image = data.GetBitmap().ConvertToImage();
        if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
            return false;
        picture = PixelImage(image.GetWidth(), image.GetHeight());
        const unsigned char* rgb = image.GetData();
        for (int y = 0; y < image.GetHeight(); ++y) {
            uint32_t* row = picture.Row(y);
            for (int x = 0; x < image.GetWidth(); ++x, rgb += 3)
                row[x] = 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
        }
        return true;
    }
};

} // namespace

void InstallWxClipboard()
{
    // GTK hands bitmaps over the clipboard as PNG, which wx reads only with its PNG handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    static WxClipboardPictures source;
    SetClipboardPictureSource(&source);
}

} // namespace platform
