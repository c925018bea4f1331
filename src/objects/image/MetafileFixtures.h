// Test support: the plot and metafile pictures that the golden renders, picturetool's checks,
// the fuzz seeds and the benchmark start from, each written by the record writer.
#pragma once

#include <string>
#include <vector>

#include "objects/image/MetafileTestWriter.h"
#include "platform/Dib.h"

namespace corvanta::testing {

// A plot with every pen colour, absolute and relative lines, a circle, a dot, labels and the
// commands that are only skipped.
inline std::string FixturePlot()
{
    return "IN;DF;SP1;PU1000,1000;PD15000,1000,15000,10000,1000,10000,1000,1000;"
           "SP2;PU2000,2000;PD;PR3000,0,0,3000,-3000,0,0,-3000;PA;"
           "SP3;PU9000,5500;PD;AA7000,5500,360;"
           "SP5;PU4000,8000;PD12000,3000;PU;PA4000,3000;PD12000,8000;"
           "SP1;PU2000,9000;SI0.4,0.6;DI1,0;LBCorvanta plot\x03"
           "LT;VS10;IP0,0,16000,11000;SC;SP0;PU8000,5500;PD8500,5500;\r\n"
           "SP1;PU14000,2000;PD;AA13000,2000,90;\x1B.(;PU0,0;";
}

// A 2 x 2 DIB of 24 bits: red, green on top; blue, white below.
inline std::vector<uint8_t> FixtureDib()
{
    std::vector<uint8_t> dib(40, 0);
    platform::BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.Write(dib.data());
    const uint8_t bits[16] = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    dib.insert(dib.end(), bits, bits + 16);
    return dib;
}

// A placeable Windows metafile of shapes, pens, brushes, a region, text, a mix and a DIB.
inline std::vector<uint8_t> FixtureWindowsMetafile()
{
    WmfWriter w;
    w.SetMapMode(MM_ANISOTROPIC).SetWindowOrg(0, 0).SetWindowExt(640, 480);
    w.CreatePen(PS_SOLID, 4, RGB(0, 0, 128)).SelectObject(0);                 // 0
    w.CreateBrush(BS_SOLID, RGB(255, 220, 120)).SelectObject(1);              // 1
    w.Rectangle(20, 20, 300, 200);
    w.CreateBrush(BS_HATCHED, RGB(0, 128, 0), HS_DIAGCROSS).SelectObject(2); // 2
    w.SetBkMode(TRANSPARENT);
    w.Ellipse(340, 20, 620, 200);
    w.CreatePen(PS_DASH, 0, RGB(200, 0, 0)).SelectObject(3);                 // 3
    w.CreateBrush(BS_SOLID, RGB(120, 160, 255)).SelectObject(4);              // 4
    w.RoundRect(20, 240, 200, 460, 60, 60);
    w.Pie(220, 240, 420, 440, 420, 340, 320, 240);
    w.Polygon({{440, 440}, {530, 250}, {620, 440}, {440, 320}, {620, 320}});
    w.SetPolyFillMode(WINDING);
    w.Polygon({{470, 460}, {590, 460}, {530, 380}});
    w.CreateFont(-28, "Arial", FW_BOLD).SelectObject(5);                     // 5
    w.SetTextColor(RGB(80, 0, 80));
    w.TextOut(40, 90, "Windows metafile");
    w.StretchDib(250, 210, 80, 60, 0, 0, 2, 2, FixtureDib());
    w.CreateRegion({RECT{100, 300, 160, 360}}).SelectClipRegion(6);          // 6
    w.CreateBrush(BS_SOLID, RGB(0, 0, 0)).SelectObject(7);                    // 7
    w.Rectangle(0, 0, 640, 480);
    w.SaveDC().SelectClipRegion(99).RestoreDC(-1);
    w.Record(metafile::META_SELECTCLIPREGION, {99});
    w.CreatePen(PS_SOLID, 0, RGB(255, 255, 255)).SelectObject(8);            // 8
    w.SetROP2(R2_XORPEN).MoveTo(0, 230).LineTo(640, 230);
    w.SetROP2(R2_COPYPEN);
    w.PatBlt(560, 20, 60, 60, DSTINVERT);
    w.DeleteObject(2).DeleteObject(3);
    const RECT box{0, 0, 640, 480};
    return w.Bytes(&box, 1440);
}

// An enhanced metafile of a turned world, curves, a path, gradients, text and a DIB.
inline std::vector<uint8_t> FixtureEnhancedMetafile()
{
    EmfWriter e(RECT{0, 0, 639, 479}, RECT{0, 0, 16933, 12700}, SIZE{1024, 768}, SIZE{271, 203});
    e.CreatePen(1, PS_SOLID, 3, RGB(0, 0, 0)).SelectObject(1);
    e.CreateBrush(2, BS_SOLID, RGB(250, 240, 200)).SelectObject(2);
    e.Rectangle(10, 10, 629, 469);
    e.ExtCreatePen(3, PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 12, RGB(0, 100, 180)).SelectObject(3);
    e.PolyBezier16({{40, 200}, {120, 40}, {220, 360}, {300, 200}});
    e.SelectObject(1);
    e.BeginPath().Ellipse(340, 40, 600, 220).EndPath();
    e.CreateBrush(4, BS_HATCHED, RGB(160, 0, 0), HS_CROSS).SelectObject(4).SetBkMode(TRANSPARENT).FillPath();
    e.SaveDC();
    e.SetWorldTransform(0.866f, 0.5f, -0.5f, 0.866f, 160, 280);
    e.CreateBrush(5, BS_SOLID, RGB(60, 180, 80)).SelectObject(5);
    e.Rectangle(-60, -40, 60, 40);
    e.RestoreDC(-1);
    e.Pie(330, 250, 470, 390, 470, 320, 400, 250);
    // A shaded triangle: three vertices (x, y, red, green, blue, alpha), one triangle.
    {
        std::vector<uint8_t> p;
        for (int v : {0, 0, 0, 0, 3, 1, 2})
            Put32(p, static_cast<uint32_t>(v));
        const int vertices[3][5] = {{500, 450, 0xFF00, 0, 0}, {620, 450, 0, 0xFF00, 0}, {560, 260, 0, 0, 0xFF00}};
        for (const auto& v : vertices) {
            Put32(p, static_cast<uint32_t>(v[0]));
            Put32(p, static_cast<uint32_t>(v[1]));
            for (int c = 2; c < 5; ++c)
                Put16(p, static_cast<uint16_t>(v[c]));
            Put16(p, 0);
        }
        for (int v : {0, 1, 2})
            Put32(p, static_cast<uint32_t>(v));
        e.Raw(metafile::EMR_GRADIENTFILL, p);
    }
    e.CreateFont(6, -30, u"Liberation Serif", FW_NORMAL, 0).SelectObject(6);
    e.SetTextColor(RGB(20, 20, 120)).SetTextAlign(TA_BASELINE);
    e.TextOutW(40, 440, u"Enhanced metafile \u00E9\u00E8", {});
    const std::vector<uint8_t> dib = FixtureDib();
    e.StretchDIBits(40, 250, 100, 100, 0, 0, 2, 2, std::vector<uint8_t>(dib.begin(), dib.begin() + 40),
                    std::vector<uint8_t>(dib.begin() + 40, dib.end()));
    e.SelectClipRegion({RECT{150, 250, 250, 350}}, RGN_COPY);
    e.SetROP2(R2_NOT).Rectangle(100, 220, 300, 380);
    e.SelectClipRegion({}, RGN_COPY);
    e.DeleteObject(3);
    return e.Bytes({0x00FF0000, 0x0000FF00}, u"Corvanta fixture");
}

} // namespace corvanta::testing
