#include "platform/ui/WxClipboard.h"

#include <cstring>

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include "platform/Canvas.h"
#include "platform/Clipboard.h"
#include "platform/ModalDialogs.h"
#include "platform/ui/WxText.h"

namespace platform {

namespace {

// The MIME type under which GTK programs offer a .BMP file.
const wchar_t* const kBmpFormat = L"image/bmp";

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
        // The toolkit waits for another program's answer in a loop of its own, which serves
        // timers: what the reader holds (the page it pastes on) must stay.
        ModalDialogScope waiting;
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
        ModalDialogScope waiting;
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

WxClipboardPictures& Pictures()
{
    static WxClipboardPictures source;
    return source;
}

// A packed DIB of 32 bits per pixel, top row first, of the picture.
std::vector<uint8_t> PackedDib(const PixelImage& picture)
{
    std::vector<uint8_t> dib(40 + static_cast<size_t>(picture.Width()) * picture.Height() * 4);
    auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            dib[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(0, 40);
    put(4, static_cast<uint32_t>(picture.Width()));
    put(8, static_cast<uint32_t>(-picture.Height()));
    dib[12] = 1;
    dib[14] = 32;
    size_t at = 40;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x, at += 4)
            put(at, picture.Row(y)[x] | 0xFF000000u);
    return dib;
}

// Page objects under their formats' names, so that every copy of the program on this desktop
// reads what another copied. Data set while the clipboard is open goes to the desktop at once,
// all formats together.
class WxObjectClipboard : public ObjectClipboard {
public:
    bool Open() override { return wxTheClipboard && wxTheClipboard->Open(); }
    void Close() override
    {
        if (!wxTheClipboard || !wxTheClipboard->IsOpened())
            return;
        m_pending.clear();
        wxTheClipboard->Close();
    }
    bool Empty() override
    {
        if (!wxTheClipboard->IsOpened())
            return false;
        m_pending.clear();
        wxTheClipboard->Clear();
        return true;
    }
    bool SetData(UINT format, const std::vector<uint8_t>& data) override
    {
        const std::string name = GetClipboardFormatName(format);
        if (name.empty() || !wxTheClipboard->IsOpened())
            return false;
        m_pending.emplace_back(name, data);
        auto* composite = new wxDataObjectComposite;
        for (const auto& [each, bytes] : m_pending) {
            auto* object = new wxCustomDataObject(wxDataFormat(WxFromUtf8(each)));
            object->SetData(bytes.size(), bytes.data());
            composite->Add(object);
        }
        return wxTheClipboard->SetData(composite);
    }
    bool GetData(UINT format, std::vector<uint8_t>& data) override
    {
        if (!wxTheClipboard->IsOpened())
            return false;
        if (format == CF_DIB) {
            if (Pictures().GetDib(data))
                return true;
            PixelImage picture;
            if (!Pictures().GetPicture(picture))
                return false;
            data = PackedDib(picture);
            return true;
        }
        const std::string name = GetClipboardFormatName(format);
        if (name.empty())
            return false;
        ModalDialogScope waiting;
        wxCustomDataObject object(wxDataFormat(WxFromUtf8(name)));
        if (!wxTheClipboard->IsSupported(object.GetFormat()) || !wxTheClipboard->GetData(object))
            return false;
        const auto* bytes = static_cast<const uint8_t*>(object.GetData());
        data.assign(bytes, bytes + object.GetSize());
        return true;
    }
    bool IsFormatAvailable(UINT format) override
    {
        if (!wxTheClipboard)
            return false;
        // IsSupported needs the clipboard open; a caller that opened it already keeps it open.
        const bool wasOpen = wxTheClipboard->IsOpened();
        if (!wasOpen && !wxTheClipboard->Open())
            return false;
        ModalDialogScope waiting;
        bool available = false;
        if (format == CF_DIB) {
            available = wxTheClipboard->IsSupported(wxDataFormat(kBmpFormat)) || wxTheClipboard->IsSupported(wxDF_BITMAP);
        } else if (const std::string name = GetClipboardFormatName(format); !name.empty()) {
            available = wxTheClipboard->IsSupported(wxDataFormat(WxFromUtf8(name)));
        }
        if (!wasOpen)
            wxTheClipboard->Close();
        return available;
    }

private:
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_pending;
};

} // namespace

void InstallWxClipboard()
{
    // GTK hands bitmaps over the clipboard as PNG, which wx reads only with its PNG handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    SetClipboardPictureSource(&Pictures());
    static WxObjectClipboard objects;
    SetObjectClipboard(&objects);
}

} // namespace platform
