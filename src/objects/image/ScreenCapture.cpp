/*
 * Copies a rectangle of the screen into a DIB and saves it as a BMP or JPEG file. The JPEG path
 * builds on the other two steps: the capture is reduced to 8 bits, written to a BMP beside the
 * target, read back and compressed, and the BMP is then removed.
 */
#include <algorithm>
#include <cstdio>

#include "objects/image/Dib.h"
#include "objects/image/DibHelpers.h"
#include "objects/image/Jpeg.h"
#include "objects/image/Palette.h"
#include "platform/ByteOrder.h"
#include "platform/ScreenCapture.h"
#include "storage/PathHelpers.h"

HGLOBAL CaptureScreenRect(const RECT& rect)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return nullptr;
    const SIZE screen = platform::GetCaptureScreenSize();
    // Clips to the screen: on a 1920 x 1080 screen, -10 to 50 becomes 0 to 50.
    RECT clipped{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min<LONG>(rect.right, screen.cx),
                 std::min<LONG>(rect.bottom, screen.cy)};
    platform::PixelImage pixels;
    if (!platform::CaptureHostScreen(clipped, pixels))
        return nullptr;
    // The screen has no system palette to hand on.
    return BitmapToDib(&pixels, nullptr);
}

BOOL CaptureScreenToFile(const std::string& path, int left, int top, int right, int bottom, BOOL reduce)
{
    HGLOBAL dib = CaptureScreenRect(RECT{left, top, right, bottom});
    // A failed reduction gives null, which the test below turns into a 0 result.
    if (dib && reduce)
        dib = ConvertDibTo8Bit({dib->Data(), dib->Size()});
    if (!dib)
        return 0;
    return SaveDibToBmpFile(path, {dib->Data(), dib->Size()});
}

BOOL CaptureScreenToJpeg(const std::string& name, int left, int top, int right, int bottom)
{
    std::string base = name;
    RemoveExtension(base);
    const std::string bmpName = base + ".BMP", jpgName = base + ".JPG";
    if (!CaptureScreenToFile(bmpName, left, top, right, bottom, TRUE))
        return 0;
    {
        // The image window's BMP decoder reads the capture back.
        CDib picture(nullptr);
        if (picture.ReadFile(bmpName)) {
            std::span<const uint8_t> dib = picture.GetDibSpan();
            // Headers under 40 bytes have no compression field, so they count as uncompressed.
            const DWORD compression = DibHeaderSize(dib.data()) >= 40 ? platform::ReadLittleEndian32(dib.data() + 16) : 0;
            CJpeg writer(nullptr);
            if (compression == platform::BI_RGB) {
                writer.WriteJpegFile(jpgName, dib, 75);
            } else if (compression == platform::BI_RLE8) {
                // Run-length pixels are expanded to 32 bits first, so that the writer is given
                // uncompressed rows.
                HGLOBAL expanded = platform::GlobalBlock::Allocate(DibRGB32Size(dib.data()));
                if (expanded && DecodeRLE8toRGB32(dib, {expanded->Data(), expanded->Size()}))
                    writer.WriteJpegFile(jpgName, {expanded->Data(), expanded->Size()}, 75);
            }
        }
    }
    std::remove(bmpName.c_str());
    return 1;
}
