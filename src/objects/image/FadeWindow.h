// Bitmap resources of the program and CFadeWindow, a small window that paints one. The program's
// bitmaps are .BMP files built into its resource table under the type "BITMAP" (the transition
// samples "TRANSIT1" and "TRANSIT2" among them).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Resources.h"
#include "platform/Window.h"

// The bitmap resource as a packed DIB (header, colour table and bits); empty when there is no
// such resource or it holds no picture the canvas can draw.
std::vector<uint8_t> LoadBitmapResource(const platform::ResourceKey& name);
// The size of a packed DIB's picture; (0, 0) when it cannot be read.
SIZE GetPackedDibSize(const std::vector<uint8_t>& dib);

// Paints a bitmap resource at its top left corner in a fixed 520 x 317 area. Reached by no caller
// in this edition.
class CFadeWindow : public platform::Window {
public:
    explicit CFadeWindow(const platform::ResourceKey& bitmap);
    ~CFadeWindow() override;

protected:
    void OnPaint(platform::Canvas& canvas) override;

private:
    std::vector<uint8_t> m_bitmap;
};
