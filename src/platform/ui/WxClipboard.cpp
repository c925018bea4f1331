#include "platform/ui/WxClipboard.h"

#include <algorithm>
#include <cstring>

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "platform/Canvas.h"
#include "platform/Clipboard.h"
#include "platform/Dib.h"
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
    bool GetPicture(PixelImage& picture, SIZE& size) override
    {
        size = SIZE{};
        ModalDialogScope waiting;
        // Other programs' pictures come as PNG, the toolkit's bitmap format on this desktop. Its
        // bytes are taken as they are and the size its header declares is checked before any
        // decoding: a file of a few hundred kilobytes may declare gigabytes of pixels.
        const wxDataFormat format(wxDF_BITMAP);
        if (!wxTheClipboard->IsSupported(format))
            return false;
        wxCustomDataObject data(format);
        if (!wxTheClipboard->GetData(data))
            return false;
        const auto* bytes = static_cast<const uint8_t*>(data.GetData());
        const size_t length = data.GetSize();
        if (!ReadPngSize(bytes, length, size) || !PictureFitsCanvas(size.cx, size.cy))
            return false;
        wxLogNull quiet; // a damaged picture is no picture, not a log window
        wxMemoryInputStream stream(bytes, length);
        wxImage image;
        if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG) || !image.IsOk() || image.GetWidth() != size.cx ||
            image.GetHeight() != size.cy)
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

private:
    // The width and height of a PNG file's header chunk, which follows its 8-byte signature.
    static bool ReadPngSize(const uint8_t* bytes, size_t length, SIZE& size)
    {
        static const uint8_t head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        if (length < sizeof head + 8 || std::memcmp(bytes, head, sizeof head) != 0)
            return false;
        // PNG's integers are big-endian.
        auto word = [bytes](size_t at) {
            return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
                   bytes[at + 3];
        };
        const uint32_t width = word(16), height = word(20);
        size = SIZE{static_cast<LONG>(std::min<uint32_t>(width, 0x7FFFFFFF)),
                    static_cast<LONG>(std::min<uint32_t>(height, 0x7FFFFFFF))};
        return true;
    }
};

WxClipboardPictures& Pictures()
{
    static WxClipboardPictures source;
    return source;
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
