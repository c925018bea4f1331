/*
 * Draws two pictures and builds a page around one of them in two stages. AddPictureBook encodes
 * the drawings as media and plans two pages without objects. Once the course has been written,
 * AddPictureObjects reopens it, reads the second page's GUID from the book, builds the image chunk
 * with its hotspots and markers, and adds it to the first page's internal file. The door and sun
 * constants place both the drawing and the hotspots, so the two stay aligned.
 */
#include "PictureBook.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "app/CourseWriting.h"
#include "course/NavObjBase.h"
#include "objects/image/DibHelpers.h"
#include "objects/image/Image.h"
#include "platform/Canvas.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"

namespace {

constexpr int kBookId = 4;
constexpr const char* kBookFile = "PICTURES.NAV";
constexpr const char* kCottage = "cottage.bmp";
constexpr const char* kSun = "sun.bmp";
constexpr int kCottageWidth = 480;
constexpr int kCottageHeight = 320;
// In pixels of the picture, not of the page; DrawCottage paints the door here and the hotspot
// covers the same rectangle.
constexpr RECT kDoor{150, 205, 186, 270};
constexpr POINT kSunCentre{395, 65};

// A negative height asks for the character height rather than the cell height; the fields not set
// keep the defaults of LOGFONT.
LOGFONT Font(int height, int weight)
{
    LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfFaceName = "Arial";
    return font;
}

// Painted from back to front, since each shape covers what lies under it: sky, sea and grass, then
// sun, wall, roof, door and windows.
void DrawCottage(platform::Canvas& c)
{
    c.FillSolidRect(RECT{0, 0, kCottageWidth, 200}, RGB(150, 200, 240));
    c.FillSolidRect(RECT{0, 200, kCottageWidth, 240}, RGB(40, 110, 180));
    c.FillSolidRect(RECT{0, 240, kCottageWidth, kCottageHeight}, RGB(110, 170, 80));
    c.SelectPen(platform::Pen{PS_SOLID, 2, RGB(230, 150, 30)});
    c.SelectBrush(platform::Brush::Solid(RGB(255, 220, 60)));
    c.Ellipse(kSunCentre.x - 32, kSunCentre.y - 32, kSunCentre.x + 32, kSunCentre.y + 32);
    // This pen stays selected for the whole house; from here on only the brush changes.
    c.SelectPen(platform::Pen{PS_SOLID, 1, RGB(90, 60, 30)});
    c.SelectBrush(platform::Brush::Solid(RGB(230, 200, 150)));
    c.Rectangle(90, 150, 250, 270);
    c.SelectBrush(platform::Brush::Solid(RGB(180, 50, 40)));
    // The roof's base at 152 overlaps the wall's top at 150, so no gap shows, and it overhangs the
    // wall by 12 pixels on each side.
    const POINT roof[3] = {{78, 152}, {170, 88}, {262, 152}};
    c.Polygon(roof, 3);
    c.SelectBrush(platform::Brush::Solid(RGB(110, 70, 40)));
    c.Rectangle(kDoor.left, kDoor.top, kDoor.right, kDoor.bottom);
    c.SelectBrush(platform::Brush::Solid(RGB(200, 230, 250)));
    c.Rectangle(108, 168, 140, 196);
    c.Rectangle(200, 168, 232, 196);
    c.SelectFont(Font(-18, 700));
    c.SetBkMode(TRANSPARENT);
    c.SetTextColor(RGB(255, 255, 255));
    c.TextOut(12, 290, "Harbour Cottage");
}

// The numbers assume a canvas of 240 by 160, the size AddPictureBook passes for this picture.
void DrawSun(platform::Canvas& c)
{
    c.FillSolidRect(RECT{0, 0, 240, 160}, RGB(255, 180, 80));
    c.SelectPen(platform::Pen{PS_SOLID, 3, RGB(230, 110, 20)});
    c.SelectBrush(platform::Brush::Solid(RGB(255, 230, 60)));
    c.Ellipse(70, 20, 170, 120);
    c.SelectFont(Font(-16, 700));
    c.SetBkMode(TRANSPARENT);
    c.SetTextColor(RGB(90, 40, 0));
    RECT text{0, 126, 240, 156};
    c.DrawText("The sun says hello", &text, DT_CENTER | DT_SINGLELINE);
}


// Gives the four corners clockwise from the top left, without repeating the first. The caller adds
// the action.
CPointArray Rectangle(const RECT& r)
{
    CPointArray hotspot;
    for (const POINT p : {POINT{r.left, r.top}, POINT{r.right, r.top}, POINT{r.right, r.bottom},
                          POINT{r.left, r.bottom}})
        hotspot.Add(p);
    return hotspot;
}

// The offsets count in halves of the radius, and the multiplication comes before the division so
// that an even radius loses nothing. For the sun, radius 36 at (395, 65), the first corner is (395
// - 18, 65 - 36) = (377, 29).
CPointArray Octagon(POINT centre, int radius)
{
    static const int kOffsets[8][2] = {{-1, -2}, {1, -2}, {2, -1}, {2, 1}, {1, 2}, {-1, 2}, {-2, 1}, {-2, -1}};
    CPointArray hotspot;
    for (const auto& o : kOffsets)
        hotspot.Add(POINT{centre.x + o[0] * radius / 2, centre.y + o[1] * radius / 2});
    return hotspot;
}

// The image chunk of the picture page: the picture at its own size, two hotspots, three markers.
std::vector<uint8_t> CottageImage(const CGuid& nextPage, const std::string& nextCaption)
{
    CImage image;
    image.m_nX = 40;
    image.m_nY = 50;
    // The size equals that of the bitmap, so the picture is not scaled and the drawing's
    // coordinates serve for the hotspots.
    image.m_nWidth = kCottageWidth;
    image.m_nHeight = kCottageHeight;
    image.m_strFileName = kCottage;

    CPointArray door = Rectangle(kDoor);
    door.m_action.m_nCode = 0; // "Jump to a page"
    door.m_action.m_nJumpBookId = kBookId;
    // The GUID is read from the written book, which is why this chunk cannot be made while the
    // course is still a plan.
    door.m_action.m_jumpPageGuid = nextPage;
    door.m_action.m_strJumpPageName = nextCaption;
    image.GetHotspotArray().Add(door);
    // A radius of 36 takes in the whole drawn disc, whose radius is 32.
    CPointArray sun = Octagon(kSunCentre, 36);
    sun.m_action.m_nCode = 8; // "Display an image"
    // Must be the name under which AddPictureBook stores the second picture in the media.
    sun.m_action.m_strMediaName = kSun;
    sun.m_action.m_nDuration = 4;
    image.GetHotspotArray().Add(sun);

    CMarker text;
    text.m_rect = RECT{262, 272, 462, 306};
    text.m_strText = "Knock on the door";
    text.m_nShape = MARKER_SHAPE_RECTANGLE;
    text.m_bBlink = 1;
    text.m_crBackground = RGB(255, 250, 190);
    text.m_crText = RGB(40, 40, 40);
    text.m_font.lfHeight = -16;
    text.m_font.lfWeight = 700;
    text.m_font.SetFaceName("Arial");
    CMarker arrow;
    // Starts 4 pixels to the right of the door's edge at 186 and lies within the door's height.
    arrow.m_rect = RECT{190, 222, 238, 258};
    arrow.m_bTransparent = 1;
    arrow.m_bBlink = 1;
    arrow.m_nBitmap = 4; // the arrow pointing west, at the door
    CMarker ring;
    // Reaches 44 pixels from the centre, outside both the disc and its hotspot. With right and
    // bottom exclusive, the 45 makes it 89 pixels wide, with the centre pixel in the middle.
    ring.m_rect = RECT{kSunCentre.x - 44, kSunCentre.y - 44, kSunCentre.x + 45, kSunCentre.y + 45};
    ring.m_bTransparent = 1;
    ring.m_nShape = MARKER_SHAPE_ELLIPSE;
    image.CreateMarkerWindows({text, arrow, ring}, TRUE);

    // Hotspots and markers must be in place before the chunk is written, and the checksum is taken
    // after that so that it covers the final content.
    image.UpdateDataChunk(1);
    image.m_chunk.UpdateCrc(TRUE);
    return image.m_chunk.GetHandle();
}

// Reads a whole internal file. A file that does not open or gives fewer bytes than its size counts
// as a failure.
bool ReadInternal(CPmtFile& container, const std::string& name, std::vector<uint8_t>& bytes)
{
    CPmtSubFile file(&container);
    if (!file.Open(name))
        return false;
    bytes.resize(file.GetSize());
    // An empty file skips the read and still succeeds, as 0 bytes were wanted and 0 were read.
    const UINT read = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
    return read == bytes.size();
}

} // namespace

// The picture as a .BMP file, through the program's own writer.
bool BmpBytes(int width, int height, void (*draw)(platform::Canvas&), std::vector<uint8_t>& bytes)
{
    platform::Canvas canvas(width, height);
    draw(canvas);
    // The pixels are read straight from the canvas memory below, so the drawing has to be finished
    // first.
    canvas.Flush();
    platform::PixelImage pixels(width, height);
    // Copied row by row because a canvas row may take more than the width times 4 bytes.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.Row(y), canvas.Data() + static_cast<size_t>(y) * canvas.Stride(),
                    static_cast<size_t>(width) * 4);
    HGLOBAL dib = BitmapToDib(&pixels, nullptr);
    if (!dib)
        return false;
    // SaveDibAsBmp writes to a path, so the bytes go through a temporary file. The process id in
    // its name keeps two runs at the same time apart.
    std::error_code ec;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path(ec) / ("samplecourse-" + std::to_string(::getpid()) + ".bmp");
    if (!CImage::SaveDibAsBmp(file.string(), std::span<const uint8_t>(dib->Data(), dib->Size())))
        return false;
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(file, ec);
    // A file that could not be read back leaves the vector empty, which is reported as failure.
    return !bytes.empty();
}

bool AddPictureBook(CoursePlan& plan)
{
    std::vector<uint8_t> cottage;
    std::vector<uint8_t> sun;
    // The sizes must match the coordinates used inside the two drawing functions.
    if (!BmpBytes(kCottageWidth, kCottageHeight, DrawCottage, cottage) || !BmpBytes(240, 160, DrawSun, sun))
        return false;
    plan.media.emplace_back(kCottage, std::move(cottage));
    plan.media.emplace_back(kSun, std::move(sun));
    plan.books.push_back({kBookFile, kBookId, "Pictures",
                          {{"A picture - Pictures, chapter 1, page 1", "Pictures and hotspots", 1, 0,
                            RGB(236, 242, 250)},
                           {"Behind the door - Pictures, chapter 1, page 2", "Pictures and hotspots", 0, 0,
                            RGB(250, 236, 220)}}});
    return true;
}

bool AddPictureObjects(const std::string& coursePath)
{
    CPmtFile container;
    // The tables are loaded before an internal file is looked up by name.
    if (!container.Open(coursePath, TRUE) || !container.LoadTables())
        return false;
    bool ok = false;
    std::vector<uint8_t> bookBytes;
    CNavObjBase book(&container, kBookId);
    // Pages count from 0 and page 1 is the target of the door, so a book with fewer than two pages
    // is refused.
    if (ReadInternal(container, kBookFile, bookBytes) && book.LoadFromBytes(bookBytes) && book.GetPageCount() >= 2) {
        const std::vector<uint8_t> image = CottageImage(book.GetPageGuid(1), book.GetPageCaption(1));
        CPmtSubFile page(&container);
        if (page.Open(book.GetPageFileName(0))) {
            // Moves to the end of the page's file, so the image follows what the page already
            // holds instead of overwriting it.
            page.Seek(0, 2);
            ok = page.Write(image.data(), static_cast<UINT>(image.size())) == static_cast<int>(image.size());
            page.Close();
        }
    }
    // The container is closed even when an earlier step failed, and a failing close makes the
    // whole call fail.
    ok &= container.Close() != FALSE;
    return ok;
}
