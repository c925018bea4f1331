// The clipboard as the picture helpers and the page objects' copy and paste reach it. The
// clipboard belongs to the toolkit, so the platform layer reaches it through two hooks: the wx
// clipboard in the program (ui/WxClipboard.h), a clipboard in memory in tests. Without a hook
// the clipboard cannot be opened.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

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
    // Any other picture, as opaque pixels. It is decoded only when PictureFitsCanvas (Dib.h)
    // takes the size its header declares; `size` is that size whenever one was read, so that a
    // caller can tell a picture refused for its size from no picture.
    virtual bool GetPicture(PixelImage& picture, SIZE& size) = 0;
};

ClipboardPictureSource* GetClipboardPictureSource();
// Installs the hook (not owned) and returns the previous one; nullptr removes it.
ClipboardPictureSource* SetClipboardPictureSource(ClipboardPictureSource* source);

// The standard format of a device-independent bitmap; on this desktop any picture offered.
constexpr UINT CF_DIB = 8;

// Private formats are known by name: the same name gives the same id in this run (0xC000 and
// up), as the system's registration does.
UINT RegisterClipboardFormat(const std::string& name);
// The name of a registered format; empty for any other id.
std::string GetClipboardFormatName(UINT format);

// Data under format ids, as the page objects' copy and paste exchange it.
class ObjectClipboard {
public:
    virtual ~ObjectClipboard() = default;
    // Opens the clipboard; false when it cannot be opened.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // While open: drops what the clipboard held and makes the following SetData calls its new
    // content (given to the desktop when the clipboard closes).
    virtual bool Empty() = 0;
    virtual bool SetData(UINT format, const std::vector<uint8_t>& data) = 0;
    // While open: the data of a format; false when the clipboard has none in it.
    virtual bool GetData(UINT format, std::vector<uint8_t>& data) = 0;
    // Whether the clipboard offers the format; needs no Open.
    virtual bool IsFormatAvailable(UINT format) = 0;
};

ObjectClipboard* GetObjectClipboard();
// Installs the hook (not owned) and returns the previous one; nullptr removes it.
ObjectClipboard* SetObjectClipboard(ObjectClipboard* clipboard);

// A clipboard in memory: both hooks at once, for tests. A DIB put under CF_DIB is the picture
// the picture source offers. Locked, it cannot be opened (another program holds it).
class MemoryClipboard : public ObjectClipboard, public ClipboardPictureSource {
public:
    bool Open() override;
    void Close() override { m_bOpen = false; }
    bool Empty() override;
    bool SetData(UINT format, const std::vector<uint8_t>& data) override;
    bool GetData(UINT format, std::vector<uint8_t>& data) override;
    bool IsFormatAvailable(UINT format) override { return m_data.count(format) != 0; }
    bool GetDib(std::vector<uint8_t>& dib) override { return GetData(CF_DIB, dib); }
    bool GetPicture(PixelImage&, SIZE& size) override
    {
        size = SIZE{};
        return false;
    }

    bool m_bLocked = false;
    bool IsOpen() const { return m_bOpen; }
    // What another program put there: replaces the content without opening.
    void Offer(UINT format, std::vector<uint8_t> data) { m_data[format] = std::move(data); }
    void Clear() { m_data.clear(); }

private:
    bool m_bOpen = false;
    std::map<UINT, std::vector<uint8_t>> m_data;
};

// A memory clipboard installed in both hooks for the life of the object.
class ScopedMemoryClipboard : public MemoryClipboard {
public:
    ScopedMemoryClipboard()
        : m_previousObjects(SetObjectClipboard(this)), m_previousPictures(SetClipboardPictureSource(this))
    {
    }
    ~ScopedMemoryClipboard() override
    {
        SetObjectClipboard(m_previousObjects);
        SetClipboardPictureSource(m_previousPictures);
    }
    ScopedMemoryClipboard(const ScopedMemoryClipboard&) = delete;
    ScopedMemoryClipboard& operator=(const ScopedMemoryClipboard&) = delete;

private:
    ObjectClipboard* m_previousObjects;
    ClipboardPictureSource* m_previousPictures;
};

} // namespace platform
