/*
 * Loads a bitmap resource into memory as a packed DIB and shows it in a window: the constructor
 * keeps the DIB in m_bitmap, OnPaint reads the size back from its header and draws it unscaled,
 * cropped to a fixed area, and an empty m_bitmap comes through as a zero size that ends in a beep.
 */
#include "objects/image/FadeWindow.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/Dib.h"
#include "storage/MessageBox.h"
#include "storage/WindowFunctions.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr int kFadeWidth = 520;
constexpr int kFadeHeight = 317;

} // namespace

std::vector<uint8_t> LoadBitmapResource(const platform::ResourceKey& name)
{
    platform::ResourceData data;
    if (!platform::ResourceTable::Program().Find(platform::ResourceKey::Text("BITMAP"), name, data) ||
        !data.bytes)
        return {};
    // A .BMP file: the packed DIB follows its file header.
    size_t offset = 0;
    // Data without the BM mark is taken to start with the DIB header already, so offset stays 0.
    if (data.size >= kFileHeaderSize && data.bytes[0] == 'B' && data.bytes[1] == 'M')
        offset = kFileHeaderSize;
    std::vector<uint8_t> dib(data.bytes + offset, data.bytes + data.size);
    platform::DibLayout layout;
    if (!platform::ReadDibLayout(dib.data(), dib.size(), layout) || layout.bitsOffset > dib.size())
        return {};
    return dib;
}

SIZE GetPackedDibSize(const std::vector<uint8_t>& dib)
{
    platform::DibLayout layout;
    if (dib.empty() || !platform::ReadDibLayout(dib.data(), dib.size(), layout))
        return SIZE{0, 0};
    return SIZE{layout.width, layout.height};
}

CFadeWindow::CFadeWindow(const platform::ResourceKey& bitmap) : m_bitmap(LoadBitmapResource(bitmap))
{
    if (m_bitmap.empty())
        MLMessageBox(26001, "CFadeWindow::LoadBitmap Failed.", MB_OK);
}

CFadeWindow::~CFadeWindow() { DestroyWindow(); }

void CFadeWindow::OnPaint(platform::Canvas& canvas)
{
    const SIZE size = GetPackedDibSize(m_bitmap);
    // A picture 400 rows high gives height 317 and source row 400 - 317 = 83, which keeps the top
    // of the picture and drops its lowest rows.
    const int width = std::min<int>(kFadeWidth, size.cx), height = std::min<int>(kFadeHeight, size.cy);
    // Rows count from the bottom of the picture.
    if (width <= 0 || height <= 0 ||
        canvas.StretchPackedDib(0, 0, width, height, 0, size.cy - height, width, height, m_bitmap.data(),
                                m_bitmap.size()) == 0)
        PlayMessageBeep(0);
}
