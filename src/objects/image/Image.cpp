/*
 * Runs one image object of a page: it loads a picture or movie by file extension, places it in the
 * window, paints it through an off-screen canvas and a transition, and answers timers, the mouse
 * and the chunk exchange. Loading fills m_picture or m_pAvi and drops the paint caches; Draw then
 * refills the off-screen part and records the size drawn, from which the auto-resize works. A
 * frame timer steps animated GIFs, and a slower tick blinks markers and refreshes outlines. The
 * auto-resize latch and the tick guard are shared by all images of the process.
 */
#include "objects/image/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "course/CourseView.h"
#include "course/Edition.h"
#include "course/Page.h"
#include "course/PageView.h"
#include "objects/image/AviWindow.h"
#include "objects/image/Palette.h"
#include "objects/image/Transition.h"
#include "platform/Canvas.h"
#include "platform/SystemColors.h"
#include "storage/FileHelpers.h"
#include "storage/PathHelpers.h"

namespace {

// The static is built at the first call, so SetImageDialogs works even while other globals are
// still being constructed.
ImageDialogs& Dialogs()
{
    static ImageDialogs dialogs;
    return dialogs;
}

// At most one image resizes itself to its picture in a run of the player; only an author's
// press on an image clears this again.
BOOL g_bAutoResizeLatch = FALSE;
// The 500 ms tick of any image is dropped while another image is inside its own.
int g_nTickDepth = 0;

constexpr int kScrollRange = 100;

// The comparison is exact: the caller passes the extension in upper case with its dot, as LoadFile
// prepares it.
bool IsMovieExtension(const std::string& extension)
{
    return extension == ".AVI" || extension == ".MPG" || extension == ".MOV";
}

bool IsPictureExtension(const std::string& extension)
{
    static const char* const kKnown[] = {".GIF", ".JPG", ".TIF", ".BMP", ".PCX", ".PNG", ".PLT", ".WMF", ".EMF"};
    for (const char* known : kKnown)
        if (extension == known)
            return true;
    return false;
}

// Extensions whose decoders keep a DIB of the picture's natural size.
bool HasDibSize(const std::string& extension)
{
    return extension == ".GIF" || extension == ".JPG" || extension == ".TIF" || extension == ".BMP" ||
           extension == ".PCX" || extension == ".PNG";
}

int TruncateScaled(int value, double ratio)
{
    const double scaled = value * ratio;
    // NaN is the one value that differs from itself. It and anything above 1e9 become
    // 1,000,000,000, because converting a double that does not fit an int is undefined. Otherwise
    // the fraction is cut off: 333 at a ratio of 0.5 gives 166.
    if (!(scaled == scaled) || scaled > 1e9)
        return 1000000000;
    return static_cast<int>(scaled);
}

} // namespace

// Hands back the set that was installed before, so that a caller can put it back later.
ImageDialogs SetImageDialogs(ImageDialogs dialogs)
{
    ImageDialogs previous = std::move(Dialogs());
    Dialogs() = std::move(dialogs);
    return previous;
}

// ---------------------------------------------------------------- placement

int HoldBorder(int border)
{
    // A border comes from the course: held to what a page's side can take, it never carries a
    // place off the integers.
    return std::clamp(border, -platform::Canvas::kMaxSide, platform::Canvas::kMaxSide);
}

// Without a seen part the whole target counts as seen, so no tile inside it is left out.
PicturePlacement PlacePicture(int width, int height, const RECT& target, const PictureLayout& layout)
{
    return PlacePicture(width, height, target, layout, target);
}

// The cases are tried in a fixed order: a picture that matches the target, then scaling, then
// centred or bottom-aligned, then tiles. Scaling therefore wins over centring and tiling, and
// centring wins over tiling. Only the unscaled, untiled case sets blackFill, and only the last one
// sets tiled; DrawDib chooses its way of drawing by these two.
PicturePlacement PlacePicture(int width, int height, const RECT& target, const PictureLayout& layout,
                              const RECT& seen)
{
    PicturePlacement p;
    const int W = width, H = height, b = HoldBorder(layout.border);
    const int x0 = target.left, y0 = target.top, x1 = target.right, y1 = target.bottom;
    int ox = x0 + b, oy = y0 + b;

    // The picture is compared with the target's right and bottom edges, which are its width and
    // height when the target starts at 0,0. A match is drawn pixel for pixel whatever the layout
    // options say, moved only by the border.
    if (W == x1 && H == y1) {
        p.destination = RECT{ox, oy, ox + W, oy + H};
        p.source = RECT{0, 0, W, H};
        p.drawnOrigin = POINT{ox, oy};
        p.drawnSize = SIZE{W - 2 * b, H - 2 * b};
        return p;
    }

    if (layout.scale) {
        // The mode decides what becomes of rows and columns lost in shrinking: BLACKONWHITE keeps
        // black pixels, WHITEONBLACK keeps white ones, and COLORONCOLOR simply drops the lines. A
        // mode of 0 makes DrawDib leave the canvas's mode as it is.
        switch (layout.lineArt) {
        case 1: p.stretchMode = BLACKONWHITE; break;
        case 2: p.stretchMode = WHITEONBLACK; break;
        case 0:
        case 3: p.stretchMode = COLORONCOLOR; break;
        default: p.stretchMode = 0; break;
        }
        int dw = x1 - x0, dh = y1 - y0;
        if (layout.keepAspect) {
            // The smaller ratio is used so that both sides fit. A 400 x 100 picture in a 200 x 200
            // target has ratios 0.5 and 2.0 and is drawn 200 x 50. A side below 1 counts as ratio
            // 1, which avoids a division by zero.
            const double byWidth = W < 1 ? 1.0 : static_cast<double>(dw) / W;
            const double byHeight = H < 1 ? 1.0 : static_cast<double>(dh) / H;
            const double ratio = std::min(byWidth, byHeight);
            dw = TruncateScaled(W, ratio);
            dh = TruncateScaled(H, ratio);
        }
        // Half the free room is added on each axis. The 200 x 50 result in a 200 x 200 target
        // moves down by 75 and not sideways.
        if (layout.centre) {
            if (x1 - x0 - dw > 0)
                ox += (x1 - x0 - dw) / 2;
            if (y1 - y0 - dh > 0)
                oy += (y1 - y0 - dh) / 2;
        }
        p.destination = RECT{ox, oy, ox + dw, oy + dh};
        p.source = RECT{0, 0, W, H};
        p.drawnOrigin = POINT{ox, oy};
        p.drawnSize = SIZE{dw, dh};
        return p;
    }

    // These remember which axis had free room to centre in; an axis without any is placed
    // differently below.
    bool movedX = false, movedY = false;
    if (layout.centre) {
        if (x1 - x0 - W > 0) {
            ox += (x1 - x0 - W) / 2;
            movedX = true;
        }
        if (y1 - y0 - H > 0) {
            oy += (y1 - y0 - H) / 2;
            movedY = true;
        }
    }
    // The room left inside the border on both sides. It is recorded as the drawn size even when
    // the picture itself is smaller or larger.
    const int dw = x1 - x0 - 2 * b, dh = y1 - y0 - 2 * b;
    p.drawnOrigin = POINT{ox, oy};
    p.drawnSize = SIZE{dw, dh};
    if (layout.centre || !layout.tile) {
        if (layout.centre) {
            // A centred picture stands in the middle of black; the picture is never pushed past
            // the window's edge by its own centring.
            p.blackFill = RECT{x0 + b, y0 + b, x1 - b, y1 - b};
            // Without free room, x starts at the border and y lines the picture's bottom up with
            // the inner bottom edge. A picture 300 high in a target 200 high without a border gets
            // py = -100, so its top hundred rows are cut away.
            const int px = movedX ? ox : x0 + b;
            const int py = movedY ? oy : y0 + b + dh - H;
            p.destination = RECT{px, py, px + W, py + H};
        } else {
            // The picture sits on the bottom edge of its place; what it leaves free there (the
            // strip to its right and the strip above it) is black.
            p.blackFill = RECT{ox, oy, ox + dw, oy + dh};
            // The bottom edges meet: a picture 50 high in a target 200 high without a border
            // starts at y = 150.
            p.destination = RECT{ox, oy + dh - H, ox + W, oy + dh};
        }
        p.source = RECT{0, 0, W, H};
        return p;
    }
    p.tiled = true;
    // Tiles are laid from the origin; those wholly before the window or past its edge would not
    // be seen, and a border below nothing would lay them by the billion. Nor are those outside
    // what this drawing shows: a window of a page's largest size tiled with a small picture
    // would lay millions that are all cut away. The last tile is still cut at the window's edge.
    const auto span = [](int origin, int from, int to, int edge, int step, int seenFrom, int seenTo) {
        // The sums are done in 64 bits, because an origin moved by the border and a far edge may
        // together leave the range of an int.
        int64_t first = origin, end = std::min(edge, to);
        const int64_t start = std::max(from, seenFrom);
        // Whole tiles before the seen part are skipped, which keeps the tiles in step with the
        // origin. From origin 0 with a step of 50 and the view starting at 120, the first tile
        // starts at 100.
        if (step > 0 && first < start)
            first += (start - first) / step * step;
        // The end is rounded up to a tile edge counted from first, but never past the window's
        // limit. With first at 100, a step of 50 and the view ending at 230, three tiles reach
        // 250. If the view ends before the first tile, the span is empty.
        if (seenTo < end)
            end = step <= 0 || seenTo <= first ? std::min(end, first)
                                               : std::min(end, first + (seenTo - first + step - 1) / step * step);
        return std::pair<int, int>{static_cast<int>(first), static_cast<int>(end)};
    };
    const auto [left, right] = span(ox, x0, x1, x1 - b / 2, W, seen.left, seen.right);
    const auto [top, bottom] = span(oy, y0, y1, y1 - b / 2, H, seen.top, seen.bottom);
    p.destination = RECT{left, top, right, bottom};
    p.source = RECT{0, 0, W, H};
    return p;
}

// ---------------------------------------------------------------- construction and window

CImage::CImage(platform::Window* parent) : m_pParentWnd(parent)
{
    m_chunk.SetName("IMAGE");
    m_chunk.SetChunkId(kImageChunkId);
    // Draw runs the transition without testing it, so there must be one from here on. The effect
    // may be null and is tested at each use.
    m_pTransition = MakePageTransition();
    m_pEffect = CreatePageObjectEffect();
    m_bTrackable = 0;
}

CImage::~CImage()
{
    // The window goes while this is still a whole CImage whose handlers can run. FreePicture then
    // finds no window and only clears the timer ids along with the picture.
    DestroyWindow();
    FreePicture();
    // The action is a member of this object; a view still pointing to it would be left with a
    // dangling pointer.
    if (m_pView && m_pView->m_pCurrentAction == &m_action)
        m_pView->m_pCurrentAction = nullptr;
}

BOOL CImage::Create(DWORD style, const RECT& rect, platform::Window* parent, UINT id)
{
    m_nWindowId = id;
    m_pParentWnd = parent;
    m_rcCreate = rect;
    // Set before the window exists and not taken back if creation fails, so ArmTickTimer tests
    // IsWindow() as well.
    m_bCreated = 1;
    m_bMasterPage = g_bLoadingMasterPage == 1 ? 1 : 0;
    // The image cursor (a cross) is what captures show; the pointer of the moment is kept.
    m_savedCursor = platform::MessageLoop::Current().m_cursor;
    if (m_bScrollBars)
        style |= WS_HSCROLL | WS_VSCROLL;
    const BOOL made = platform::Window::Create(parent, rect, style, id);
    if (m_pEffect)
        m_pEffect->SetOwner(this);
    if (IsWindow()) {
        AttachImage(this, rect, 1);
        SetToolTipText(m_strToolTip, FALSE);
    }
    return made;
}

BOOL CImage::CreateObjectWindow(UINT style, const RECT& rect, platform::Window* parent, UINT id)
{
    return Create(style, rect, parent, id);
}

BOOL CImage::ShowImage(int command)
{
    // An effect that does not start shown keeps the window hidden; the answer is TRUE either way.
    if (!m_pEffect || m_pEffect->IsShownAtStart())
        ShowWindow(command);
    return TRUE;
}

void CImage::DestroyImageWindow()
{
    if (!IsWindow())
        return;
    // The window goes, the picture stays: the slide show makes the window again.
    KillFrameTimer();
    // FreePicture normally clears this id, but it is skipped here. A stale id would make
    // ArmTickTimer believe that the new window already had its tick.
    m_nTickTimer = 0;
    // OnDestroy reads this flag and leaves the picture alone while it is set, so the window must
    // be destroyed between the two assignments.
    m_bKeepPicture = true;
    platform::Window::DestroyWindow();
    m_bKeepPicture = false;
}

BOOL CImage::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    return CTrackedObject::SetWindowPos(insertAfter, x, y, cx, cy, flags);
}

void CImage::SetModified()
{
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(1);
}

void CImage::SetMasterObject(BOOL master)
{
    CPageObject::SetMasterObject(master);
    m_bMasterPage = master ? 1 : 0;
}

// ---------------------------------------------------------------- the picture

BOOL CImage::LoadPicture(const std::string& path)
{
    m_bEraseRequest = 1;
    return LoadFile(path, 1);
}

BOOL CImage::ReloadPicture()
{
    // The markers are laid out again even when the load failed; only the load's own result is
    // returned.
    const BOOL loaded = LoadPicture(m_strFileName);
    CreateMarkerWindows(CopyMarkers(), FALSE);
    LayoutMarkers();
    return loaded;
}

void CImage::ArmTickTimer()
{
    // A tick that is already running is left alone, so each load and restart may call this without
    // stacking timers.
    if (IsWindow() && m_nTickTimer == 0 && m_bCreated == 1)
        m_nTickTimer = SetTimer(kImageTickTimer, kImageTickMs);
}

void CImage::KillFrameTimer()
{
    if (m_nGifTimer != 0 && IsWindow())
        KillTimer(m_nGifTimer);
    // Cleared even without a window: OnTimer takes a zero id as the sign that a late frame message
    // is to be ignored.
    m_nGifTimer = 0;
}

// Each timer serves for one frame. OnTimer kills it, and RestartAnimation arms it again with the
// next frame's delay; a delay of 0 leaves the picture still.
void CImage::ArmFrameTimer()
{
    const UINT delay = m_picture.GetFrameTimerDelay();
    if (delay != 0 && IsWindow())
        m_nGifTimer = SetTimer(kImageFrameTimer, delay);
}

BOOL CImage::LoadFile(const std::string& path, BOOL reset)
{
    if (path.empty())
        return FALSE;
    // The name is kept before anything is read, so a picture that fails to load still has its file
    // name for the chunk and for ReloadPicture.
    m_strFileName = path;
    // Cutting the extension to four characters, dot included, lets .tiff pass as .TIF.
    const std::string extension = GetUpperExtension(path).substr(0, 4);
    m_bReset = reset;
    KillFrameTimer();
    ArmTickTimer();

    // A movie goes to its own window and never reaches m_picture, so HasPicture stays false for it
    // unless a picture was already held.
    if (IsMovieExtension(extension))
        return LoadMovie(path);
    if (!IsPictureExtension(extension))
        return FALSE;

    m_picture.m_bAnimate = m_bAnimate;
    m_picture.m_bCreated = m_bCreated;
    m_picture.SetContainer(m_pContainer);
    // The caches are dropped before the decoder touches its data, so that a failed load cannot
    // leave them describing bits that are gone.
    PictureChanged();
    if (!m_picture.LoadFile(path, reset))
        return FALSE;
    // The other formats, metafiles and plots, get their size from the window in DrawVectorPicture.
    if (HasDibSize(extension)) {
        m_nPictureWidth = static_cast<WORD>(m_picture.m_sizePicture.cx);
        m_nPictureHeight = static_cast<WORD>(m_picture.m_sizePicture.cy);
    }
    // Only a load with reset saves the loop count; reading the GIF again without reset leaves the
    // saved one as it was.
    if (extension == ".GIF" && reset)
        m_nGifLoopSave = m_picture.m_nLoopCount;
    m_bReset = FALSE;
    ArmFrameTimer();
    return TRUE;
}

std::string CImage::MovieDiskPath(const std::string& name) const
{
    if (m_pView) {
        // A movie stored in the course is played from its copy in the media cache.
        std::string cached;
        // If the cache cannot supply the movie, its name is resolved against the course document's
        // path instead.
        if (m_pView->CacheMediaFile(name, &cached))
            return cached;
        return GetCourseMediaPath(m_pView->GetDocumentPath(), name);
    }
    // A preview shows the file it was given.
    return name;
}

BOOL CImage::LoadMovie(const std::string& path)
{
    // One movie at a time: the old one must be freed with FreePicture before another can be
    // opened.
    if (m_pAvi)
        return FALSE;
    m_pAvi = std::make_unique<CAviWindow>(m_pContainer);
    m_pAvi->m_bStretch = m_bScale;
    if (m_pAvi->Open(this, MovieDiskPath(path))) {
        m_pAvi->Play(m_bLoop, m_nPaletteMode);
        return TRUE;
    }
    // The movie window is dropped when opening fails, so once this method returns a non-null
    // m_pAvi stands for an open movie.
    m_pAvi.reset();
    return FALSE;
}

BOOL CImage::LoadResourcePicture(const std::string& name)
{
    KillFrameTimer();
    ArmTickTimer();
    if (IsWindow()) {
        const RECT client = GetClientRect();
        m_nPictureWidth = client.right;
        m_nPictureHeight = client.bottom;
    } else {
        // A size to go by when there is no window to ask; it is replaced by the resource's own
        // once that has loaded.
        m_nPictureWidth = 320;
        m_nPictureHeight = 240;
    }
    // A DIB already held is not replaced; FreePicture has to come first.
    if (m_picture.m_pDib)
        return FALSE;
    auto dib = std::make_unique<CDib>(m_pContainer);
    if (!dib->LoadResource(name))
        return FALSE;
    const RECT rect = dib->GetRect();
    m_nPictureWidth = rect.right - rect.left;
    m_nPictureHeight = rect.bottom - rect.top;
    PictureChanged();
    // The decoder is put in place by hand here, so the bytes it holds must be counted by hand too,
    // and only after the move.
    m_picture.m_pDib = std::move(dib);
    m_picture.CountHeldBytes();
    m_picture.m_sizePicture = SIZE{m_nPictureWidth, m_nPictureHeight};
    return TRUE;
}

// Stops the timers, drops the paint caches and closes a movie. A second call finds nothing left to
// stop or close, which matters because OnClose, OnDestroy and the destructor may each call it for
// the same image.
void CImage::FreePicture()
{
    if (IsWindow()) {
        KillFrameTimer();
        if (m_nTickTimer != 0)
            KillTimer(m_nTickTimer);
    }
    // The ids are cleared even when the window is gone, because its timers went with it.
    m_nGifTimer = 0;
    m_nTickTimer = 0;
    PictureChanged();
    m_picture.FreePicture();
    if (m_pAvi) {
        m_pAvi->Pause();
        m_pAvi->Close();
        m_pAvi.reset();
    }
}

void CImage::RestartAnimation(BOOL force, BOOL forward)
{
    CGif* gif = m_picture.m_pGif.get();
    // Without force, a GIF whose loops are used up stops here. OnTimer has already killed the
    // frame timer, so the last frame stays on show until a click forces a new start.
    if (!gif || (!force && gif->m_nRemainingLoops == 0))
        return;
    m_bNoPicture = 0;
    KillFrameTimer();
    ArmTickTimer();
    m_picture.m_bAnimate = m_bAnimate;
    m_picture.m_bCreated = m_bCreated;
    m_picture.SetContainer(m_pContainer);
    // The shared frame step: it sets the step flags and reads the image's own file again.
    PictureChanged();
    m_picture.RestartAnimation(force, forward);
    ArmFrameTimer();
    // No erase is asked for: the new frame is drawn over the old one, without a flash of the
    // ground between them.
    Invalidate(FALSE);
}

BOOL CImage::CopyPictureFrom(CImage& other)
{
    std::span<const uint8_t> dib;
    const uint8_t* bits = nullptr;
    size_t bitsSize = 0;
    // All refusals up to the allocation come before FreePicture, so they leave this image with the
    // picture it had.
    if (!other.m_picture.GetDib(dib, bits, bitsSize) || dib.empty() ||
        !m_picture.MayReadPicture(other.m_picture.m_strFileName))
        return FALSE;
    HGLOBAL copy = platform::GlobalBlock::Allocate(dib.size());
    if (!copy)
        return FALSE;
    // The bits are copied before this image's own picture is freed; the new decoder then owns a
    // block apart from the other image's.
    std::memcpy(copy->Data(), dib.data(), dib.size());
    PictureChanged();
    m_picture.FreePicture();
    auto decoder = std::make_unique<CDib>(m_pContainer);
    decoder->TakeDib(std::move(copy));
    // The old picture is already gone by now, so a block the decoder does not take leaves this
    // image without one.
    if (!decoder->GetDib())
        return FALSE;
    const RECT rect = decoder->GetRect();
    m_nPictureWidth = rect.right - rect.left;
    m_nPictureHeight = rect.bottom - rect.top;
    m_picture.m_sizePicture = SIZE{m_nPictureWidth, m_nPictureHeight};
    m_picture.m_pDib = std::move(decoder);
    m_picture.CountHeldBytes();
    return TRUE;
}

// The pointer leads into data held by m_picture and must not be used after the picture is freed or
// loaded again. Null means there is no DIB.
const uint8_t* CImage::GetDib()
{
    std::span<const uint8_t> dib;
    const uint8_t* bits = nullptr;
    size_t bitsSize = 0;
    return m_picture.GetDib(dib, bits, bitsSize) ? dib.data() : nullptr;
}

DWORD CImage::GetDibSize()
{
    std::span<const uint8_t> dib;
    const uint8_t* bits = nullptr;
    size_t bitsSize = 0;
    return m_picture.GetDib(dib, bits, bitsSize) ? static_cast<DWORD>(dib.size()) : 0;
}

int CImage::HasPicture()
{
    // A movie is not a picture.
    return m_picture.HasPicture() ? 1 : 0;
}

RECT CImage::GetPictureRect()
{
    return m_picture.GetPictureRect();
}

// ---------------------------------------------------------------- drawing

void CImage::PictureChanged()
{
    // Must run whenever m_picture is about to change. Draw recognises a picture by its address,
    // size and layout, and a new DIB may well be allocated at the address of the old one; without
    // the reset, the old image would be left on show.
    m_dibCache.Reset();
    m_offscreenPicture.reset();
}

PictureLayout CImage::Layout() const
{
    PictureLayout layout;
    layout.border = m_nBorder;
    layout.lineArt = m_nLineArt;
    layout.scale = m_bScale;
    layout.centre = m_bCenter;
    layout.keepAspect = m_bKeepAspect;
    layout.tile = m_bTile;
    return layout;
}

BOOL CImage::DrawPicture(platform::Canvas& dc, int x0, int y0, int x1, int y1)
{
    std::span<const uint8_t> dib;
    const uint8_t* bits = nullptr;
    size_t bitsSize = 0;
    // FALSE tells Draw that nothing was drawn, so that it does not record the off-screen picture
    // as up to date.
    if (!m_picture.GetDib(dib, bits, bitsSize) || dib.empty())
        return FALSE;
    return DrawDib(dc, dib, bits, bitsSize, x0, y0, x1, y1);
}

BOOL CImage::DrawDib(platform::Canvas& dc, std::span<const uint8_t> dib, const uint8_t* bits, size_t bitsSize,
                     int x0, int y0, int x1, int y1)
{
    if (dib.empty() || !bits)
        return FALSE;
    const int W = DibWidth(dib.data()), H = DibHeight(dib.data());
    // The canvas's clip box is passed as the seen part, so only the tiles that this paint can show
    // are laid.
    const PicturePlacement p = PlacePicture(W, H, RECT{x0, y0, x1, y1}, Layout(), dc.GetClipBox());
    // These outlast the paint: CheckAutoResize takes the window's new size from m_sizeDrawn.
    m_ptDrawOrigin = p.drawnOrigin;
    m_sizeDrawn = p.drawnSize;
    m_rcTarget = RECT{x0, y0, x1, y1};

    dc.SaveState();
    if (p.stretchMode != 0)
        dc.SetStretchBltMode(p.stretchMode);
    if (!platform::IsRectEmpty(p.blackFill)) {
        dc.FillSolidRect(p.blackFill, RGB(0, 0, 0));
        // The clip keeps a picture larger than its place from running over the border;
        // RestoreState lifts it again.
        dc.IntersectClipRect(p.blackFill);
    }
    if (!p.tiled) {
        const RECT& d = p.destination;
        // Only the single drawing uses m_dibCache; the tiles below are drawn without it.
        dc.StretchDIBits(d.left, d.top, d.right - d.left, d.bottom - d.top, p.source.left, p.source.top,
                         p.source.right - p.source.left, p.source.bottom - p.source.top, bits, bitsSize,
                         dib.data(), dib.size(), platform::DIB_RGB_COLORS, SRCCOPY, &m_dibCache);
    } else if (W > 0 && H > 0) {
        const int right = p.destination.right, bottom = p.destination.bottom;
        for (int y = p.destination.top; y < bottom; y += H) {
            // A row of tiles cut at the bottom shows the picture's top rows.
            const int rows = std::min(H, bottom - y);
            for (int x = p.destination.left; x < right; x += W) {
                const int columns = std::min(W, right - x);
                // Source rows are counted from the bottom of the picture. With H = 50 and 20 rows
                // of room, the source starts at 30 and gives the top 20 rows.
                dc.StretchDIBits(x, y, columns, rows, 0, H - rows, columns, rows, bits, bitsSize, dib.data(),
                                 dib.size());
            }
        }
    }
    dc.RestoreState();
    return TRUE;
}

void CImage::DrawVectorPicture(platform::Canvas& canvas)
{
    // Metafiles and HP-GL plots have no size of their own: they fill the whole target, and the
    // window's size is taken as the picture's.
    if (!m_picture.IsVector())
        return;
    // m_rcTarget must already be set; Draw sets it to the client rectangle before it comes here.
    m_nPictureWidth = m_rcTarget.right - m_rcTarget.left;
    m_nPictureHeight = m_rcTarget.bottom - m_rcTarget.top;
    const int border = HoldBorder(m_nBorder);
    m_ptDrawOrigin = POINT{m_rcTarget.left + border, m_rcTarget.top + border};
    m_sizeDrawn = SIZE{m_nPictureWidth, m_nPictureHeight};
    m_picture.DrawVectorPicture(canvas, m_rcTarget, border, m_crBackground);
}

// Finds the part of the window in need of paint, makes or reuses an off-screen canvas for it,
// clears that to the ground colour if asked, draws the picture only when it differs from what the
// canvas holds, and lets the transition bring the result to the screen. The steps share
// m_rcOffscreen, m_crOffscreenGround and m_offscreenPicture, which must describe the same canvas
// at all times.
void CImage::Draw(platform::Canvas& dc)
{
    if (!IsWindow())
        return;
    const RECT client = GetClientRect();
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return;
    // Only the part of the window this paint can reach is drawn: a page's image may be as large
    // as 32,767 pixels a side, and a picture of the whole of one took gigabytes and seconds for
    // the few hundred pixels the view shows of it.
    const RECT seen = platform::IntersectRects(client, dc.GetClipBox());
    if (platform::IsRectEmpty(seen))
        return;
    // The ground goes back to black together with the canvas, so that parts made later start from
    // the same colour.
    if (m_sizeOffscreenWindow.cx != width || m_sizeOffscreenWindow.cy != height) {
        // A window of another size starts again from black, as a new bitmap does.
        m_pOffscreen.reset();
        m_sizeOffscreenWindow = SIZE{width, height};
        m_crOffscreenGround = RGB(0, 0, 0);
    }
    // The off-screen picture holds part of the window, drawn where it is in the whole, so that
    // each pixel is what a picture of the whole window would show there. A shape cut at the edge
    // of a canvas may be a pixel off along the cut, so the part reaches a little further where
    // the window goes on, and only its inside is shown. One is kept while the paints fall within
    // its inside; another part is made afresh on the ground the whole would have.
    constexpr int kCutMargin = 2;
    // With a client 1,000 wide and a part held from 100 to 400, the inside runs from 102 to 398. A
    // side that lies on the client's own edge loses nothing, since nothing is cut there.
    const auto inside = [&client](const RECT& part) {
        return RECT{part.left == client.left ? part.left : part.left + kCutMargin,
                    part.top == client.top ? part.top : part.top + kCutMargin,
                    part.right == client.right ? part.right : part.right - kCutMargin,
                    part.bottom == client.bottom ? part.bottom : part.bottom - kCutMargin};
    };
    // The intersection equals seen only when seen lies wholly inside the part held; any pixel
    // beyond it calls for a new canvas.
    if (!m_pOffscreen || platform::IntersectRects(seen, inside(m_rcOffscreen)) != seen) {
        m_rcOffscreen = platform::IntersectRects(RECT{seen.left - kCutMargin, seen.top - kCutMargin,
                                                      seen.right + kCutMargin, seen.bottom + kCutMargin},
                                                 client);
        m_pOffscreen = std::make_unique<platform::Canvas>(m_rcOffscreen.right - m_rcOffscreen.left,
                                                          m_rcOffscreen.bottom - m_rcOffscreen.top);
        // A new canvas is black already, so only another ground has to be filled in.
        if (m_crOffscreenGround != RGB(0, 0, 0))
            m_pOffscreen->FillSolidRect(RECT{0, 0, m_pOffscreen->Width(), m_pOffscreen->Height()},
                                        m_crOffscreenGround);
        // The record described the canvas just replaced; kept, it would leave the new one without
        // its picture.
        m_offscreenPicture.reset();
    }
    platform::Canvas& off = *m_pOffscreen;
    const int depth = off.SaveState();
    // With the origin shifted, everything below draws in client coordinates, and the client point
    // at the part's top left corner lands on the canvas's 0,0.
    off.SetOrigin(-m_rcOffscreen.left, -m_rcOffscreen.top);
    m_rcTarget = client;

    // An image with nothing to show is cleared at each paint. Once it has a picture or a movie,
    // only an erase request clears it, so GIF frames go over one another.
    if (m_bNoPicture || m_bEraseRequest) {
        m_bNoPicture = m_picture.HasPicture() || m_pAvi ? 0 : 1;
        m_bEraseRequest = 0;
        // The colour is remembered because a part made by a later paint must start from the same
        // ground without a new erase.
        m_crOffscreenGround =
            GetScreenPaletteSize() != 0 ? platform::GetSysColor(platform::COLOR_BTNFACE) : RGB(128, 128, 128);
        off.FillSolidRect(client, m_crOffscreenGround);
        // The fill has covered the picture, so it has to be drawn again below.
        m_offscreenPicture.reset();
    }
    RealizePalette(off, 2, 0);
    RealizePalette(dc, 2, 1);
    // A picture that is still in the off-screen picture is not drawn again; metafiles, plots and
    // movies are drawn on every paint.
    OffscreenPicture shown;
    std::span<const uint8_t> dib;
    const uint8_t* bits = nullptr;
    size_t bitsSize = 0;
    if (!m_pAvi && !m_picture.IsVector() && m_picture.GetDib(dib, bits, bitsSize))
        shown = OffscreenPicture{dib.data(), dib.size(), client, Layout()};
    // The record is dropped before the drawing and set again only if that succeeds, so a failed
    // drawing is tried again at the next paint.
    if (!shown.dib || m_offscreenPicture != shown) {
        m_offscreenPicture.reset();
        if (DrawPicture(off, client.left, client.top, client.right, client.bottom) && shown.dib)
            m_offscreenPicture = shown;
    }
    DrawVectorPicture(off);
    if (m_pAvi)
        m_pAvi->DrawFrame(off, client);
    // Restoring to the saved depth undoes the shifted origin too, before the transition reads from
    // the canvas.
    off.RestoreState(depth);
    // The transition takes the whole part held, its picture from the off-screen picture's own
    // corner.
    m_pTransition->Run(this, dc, off, m_rcOffscreen, 0);
    RestorePalette(off, 0);
    RestorePalette(dc, 1);
    // Comes last because it may change the window's size, and because it needs the drawn size this
    // paint has just recorded.
    CheckAutoResize();
}

// Gives the window the size of its picture, at most once until the latch is cleared, and marks the
// document as changed.
void CImage::CheckAutoResize()
{
    if (!m_bPageObject || !m_bAutoResize || g_bAutoResizeLatch || !IsWindow())
        return;
    // Only a drawing small on both sides stops here: 20 x 20 does, 200 x 10 does not.
    if (m_sizeDrawn.cx < 32 && m_sizeDrawn.cy < 32)
        return;
    const RECT window = GetWindowRectInParent();
    const int ww = window.right - window.left, wh = window.bottom - window.top;
    if (!m_bScale) {
        // The differences in width and height are added, so one pixel off on one side still counts
        // as a match.
        if (std::abs(ww - m_nPictureWidth) + std::abs(wh - m_nPictureHeight) < 2)
            return;
        m_sizeDrawn = SIZE{m_nPictureWidth, m_nPictureHeight};
    } else if ((ww == m_sizeDrawn.cx && wh == m_sizeDrawn.cy) || !m_bKeepAspect) {
        return;
    }
    SetWindowPos(nullptr, 0, 0, m_sizeDrawn.cx, m_sizeDrawn.cy, SWP_NOZORDER | SWP_NOMOVE);
    g_bAutoResizeLatch = TRUE;
    SetModified();
}

BOOL CImage::IsAutoResizeLatched()
{
    return g_bAutoResizeLatch;
}

void CImage::ClearAutoResizeLatch()
{
    g_bAutoResizeLatch = FALSE;
}

void CImage::OnPaint(platform::Canvas& canvas)
{
    Draw(canvas);
    DrawCaptureOverlay(canvas);
    if ((kEditionFlag || m_bShowHotspotOutlines) && m_hotspots.GetSize() > 0)
        DrawHotspotOutlines(canvas);
    if (kEditionFlag && (m_bPageObject || m_bTrackerFrame)) {
        // The author's frame round the image.
        canvas.SaveState();
        canvas.SelectPen(platform::Pen{PS_DOT, 1, RGB(0, 0, 0)});
        const RECT client = GetClientRect();
        // The client's right and bottom lie just outside it, hence the - 1; the fifth point closes
        // the frame.
        const POINT frame[5] = {{0, 0}, {client.right - 1, 0}, {client.right - 1, client.bottom - 1},
                                {0, client.bottom - 1}, {0, 0}};
        canvas.Polyline(frame, 5);
        canvas.RestoreState();
    }
}

// ---------------------------------------------------------------- palettes

HPALETTE CImage::GetPalette(platform::Canvas* dc, BOOL rebuild)
{
    // The screen has no palette: nothing is built or selected.
    if (GetScreenPaletteSize() == 0)
        return nullptr;
    std::span<const uint8_t> dib;
    const uint8_t* bits = nullptr;
    size_t bitsSize = 0;
    if (!m_picture.GetDib(dib, bits, bitsSize))
        return nullptr;
    return CreateDibPalette(dib, dc, rebuild);
}

int CImage::RealizePalette(platform::Canvas& dc, int mode, int slot)
{
    if (GetScreenPaletteSize() == 0)
        return 0;
    if (slot < 0 || slot > 1)
        return 0;
    if (m_pAvi)
        m_pAvi->Realize();
    return 0;
}

void CImage::RestorePalette(platform::Canvas& dc, int slot)
{
    if (slot >= 0 && slot <= 1)
        m_savedPalettes[slot].reset();
}

void CImage::OnPaletteChanged(platform::Window* window)
{
    if (!IsWindow())
        return;
    std::unique_ptr<platform::WindowDC> dc = GetDC();
    if (RealizePalette(dc->GetCanvas(), 2, 0) > 0)
        Invalidate(TRUE);
}

BOOL CImage::OnQueryNewPalette()
{
    if (!IsWindow())
        return FALSE;
    std::unique_ptr<platform::WindowDC> dc = GetDC();
    RealizePalette(dc->GetCanvas(), 2, 0);
    return TRUE;
}

// ---------------------------------------------------------------- the chunk

void CImage::UpdateDataChunk(int direction)
{
    // The transition installed by the program keeps its variables in the image's chunk; the plain
    // record of a bare course model has none.
    auto* transition = dynamic_cast<CTransition*>(m_pTransition.get());
    // A direction of 1 writes the fields into the chunk; any other value reads them from it.
    if (direction == 1) {
        if (transition)
            transition->ExchangeChunk(1, &m_chunk);
        if (m_pEffect)
            m_pEffect->ExchangeChunk(m_chunk, 1);
        // A live window's place wins over the stored fields, so that a move or a new size is what
        // gets saved.
        if (IsWindow()) {
            const RECT rect = GetWindowRectInParent();
            m_nX = rect.left;
            m_nY = rect.top;
            m_nWidth = rect.right - rect.left;
            m_nHeight = rect.bottom - rect.top;
        }
        m_chunk.SetInt(IMAGE_KEY_X, m_nX);
        m_chunk.SetInt(IMAGE_KEY_Y, m_nY);
        m_chunk.SetInt(IMAGE_KEY_WIDTH, m_nWidth);
        m_chunk.SetInt(IMAGE_KEY_HEIGHT, m_nHeight);
        m_chunk.SetInt(IMAGE_KEY_WINDOW_STATE, m_nWindowState);
        m_chunk.SetInt(IMAGE_KEY_BORDER, m_nBorder);
        m_chunk.SetInt(IMAGE_KEY_STRETCH_MODE, m_nLineArt);
        m_chunk.SetInt(IMAGE_KEY_SCALE, m_bScale);
        m_chunk.SetInt(IMAGE_KEY_CENTER, m_bCenter);
        m_chunk.SetInt(IMAGE_KEY_ASPECT, m_bKeepAspect);
        m_chunk.SetInt(IMAGE_KEY_TILE, m_bTile);
        m_chunk.SetInt(IMAGE_KEY_AUTOPLAY, m_bAutoDisplay);
        m_chunk.SetInt(IMAGE_KEY_AUTORESIZE, m_bAutoResize);
        m_chunk.SetInt(IMAGE_KEY_LOOP, m_bLoop);
        m_chunk.SetInt(IMAGE_KEY_ANIMATE, m_bAnimate);
        m_chunk.SetString(IMAGE_KEY_FILE, m_strFileName);
        const std::vector<uint8_t> flat = m_hotspots.WriteFlat();
        m_chunk.SetCharArray(IMAGE_KEY_HOTSPOTS, static_cast<uint32_t>(flat.size()), flat.data());
        WriteMarkers(m_markers, m_chunk);
        return;
    }

    if (transition)
        transition->ExchangeChunk(0, &m_chunk);
    if (m_pEffect)
        m_pEffect->ExchangeChunk(m_chunk, 0);
    // A key missing from the chunk leaves its field as it was, so the defaults hold for records
    // without it.
    auto readInt = [this](int key, int& field) {
        int value = 0;
        if (m_chunk.GetInt(key, value))
            field = value;
    };
    readInt(IMAGE_KEY_X, m_nX);
    readInt(IMAGE_KEY_Y, m_nY);
    readInt(IMAGE_KEY_WIDTH, m_nWidth);
    readInt(IMAGE_KEY_HEIGHT, m_nHeight);
    readInt(IMAGE_KEY_WINDOW_STATE, m_nWindowState);
    readInt(IMAGE_KEY_BORDER, m_nBorder);
    readInt(IMAGE_KEY_STRETCH_MODE, m_nLineArt);
    readInt(IMAGE_KEY_SCALE, m_bScale);
    readInt(IMAGE_KEY_CENTER, m_bCenter);
    readInt(IMAGE_KEY_ASPECT, m_bKeepAspect);
    readInt(IMAGE_KEY_TILE, m_bTile);
    readInt(IMAGE_KEY_AUTOPLAY, m_bAutoDisplay);
    readInt(IMAGE_KEY_LOOP, m_bLoop);
    readInt(IMAGE_KEY_ANIMATE, m_bAnimate);
    // Positions outside the screen range are repaired rather than refused.
    auto repairPosition = [](int& value) {
        if (value < 0 || value > 1280)
            value = 0;
    };
    // The tests run in this order: 0 or less becomes 200, 3 becomes 10 and 2,000 becomes 400,
    // while 5 to 1,280 stay as they are.
    auto repairSize = [](int& value) {
        if (value <= 0)
            value = 200;
        if (value < 5)
            value = 10;
        if (value > 1280)
            value = 400;
    };
    repairPosition(m_nX);
    repairPosition(m_nY);
    repairSize(m_nWidth);
    repairSize(m_nHeight);
    readInt(IMAGE_KEY_AUTORESIZE, m_bAutoResize);
    m_strFileName = m_chunk.GetString(IMAGE_KEY_FILE);
    DWORD length = 0;
    const BYTE* flat = nullptr;
    // Without a hotspot array in the chunk, the hotspots already held are kept.
    if (m_chunk.GetCharArray(IMAGE_KEY_HOTSPOTS, length, flat) && flat)
        m_hotspots.ReadFlat(flat, length);
    DeleteMarkerWindows();
    for (const CMarker& marker : ReadMarkers(m_chunk))
        m_markers.Add(marker);
    if (IsWindow()) {
        UINT flags = 0;
        if (m_nPositionFlags >= 0 && m_nPositionFlags <= 4)
            flags = SWP_NOZORDER | SWP_NOACTIVATE;
        SetWindowPos(nullptr, m_nX, m_nY, m_nWidth, m_nHeight, flags);
    }
    // The effect starts last, after its own values are read and the window stands in its place.
    if (m_pEffect)
        m_pEffect->Start();
}

void CImage::SetToolTipText(const std::string& text, BOOL activate)
{
    // The text is kept even when it is not to be shown; OnMouseMove puts in the file name only
    // where it is empty.
    m_strToolTip = text;
    m_bToolTipActive = activate;
    platform::Window::SetToolTipText(activate ? text : std::string());
}

void CImage::SetTrackerFrame(BOOL flag, int style)
{
    m_bTrackerFrame = flag;
    m_nTrackerStyle = style;
}

void CImage::EditTransition()
{
    // The plain record of a bare course model has no editor: its edit counts as cancelled.
    auto* transition = dynamic_cast<CTransition*>(m_pTransition.get());
    if (transition && transition->Edit(this))
        SetModified();
}

PictureOptions CImage::GetPictureOptions() const
{
    // The line art value stands in two slots, 1 and 6. SetPictureOptions reads back slot 6 and
    // ignores slot 1.
    return {m_bKeepAspect, m_nLineArt, m_bScale, m_bCenter, m_bTile, m_bAutoDisplay, m_nLineArt, m_bLoop};
}

void CImage::SetPictureOptions(const PictureOptions& options)
{
    m_bKeepAspect = options[0] ? 1 : 0;
    m_bScale = options[2] ? 1 : 0;
    m_bCenter = options[3] ? 1 : 0;
    m_bTile = options[4] ? 1 : 0;
    m_bAutoDisplay = options[5] ? 1 : 0;
    m_nLineArt = options[6];
    m_bLoop = options[7] ? 1 : 0;
    if (IsWindow())
        Invalidate(TRUE);
}

// ---------------------------------------------------------------- movies

BOOL CImage::PlayMovie()
{
    return m_pAvi ? m_pAvi->Play(m_bLoop, m_nPaletteMode) : FALSE;
}

BOOL CImage::PauseMovie()
{
    return m_pAvi ? m_pAvi->Pause() : FALSE;
}

BOOL CImage::SeekMovieToStart()
{
    return m_pAvi ? m_pAvi->SeekToStart(m_nPaletteMode) : FALSE;
}

BOOL CImage::StepMovieForward()
{
    return m_pAvi ? m_pAvi->StepForward() : FALSE;
}

BOOL CImage::StepMovieBack()
{
    return m_pAvi ? m_pAvi->StepBack() : FALSE;
}

BOOL CImage::MovieNoOp()
{
    return m_pAvi ? m_pAvi->NoOp() : FALSE;
}

// Pauses, seeks and then steps one frame. The answers of the three calls are not passed on, so the
// result is TRUE even without a movie.
BOOL CImage::RewindMovie()
{
    PauseMovie();
    SeekMovieToStart();
    StepMovieForward();
    return TRUE;
}

// ---------------------------------------------------------------- hotspots and clicks

int CImage::HitTestHotspots(POINT picturePoint) const
{
    // The first match wins: where hotspots overlap, the one with the lower index gets the click.
    for (int i = 0; i < m_hotspots.GetSize(); ++i) {
        const CPointArray* hotspot = m_hotspots.GetAt(i);
        if (hotspot && hotspot->HitTest(picturePoint))
            return i;
    }
    return -1;
}

// TRUE means that the click belonged to a hotspot, even one whose action is undefined. FALSE means
// no hotspot lies there, or that its trigger does not match the buttons and keys held.
BOOL CImage::RunHotspotAt(POINT windowPoint, UINT flags)
{
    if (m_hotspots.GetSize() == 0)
        return FALSE;
    const int index = HitTestHotspots(WindowToPicture(windowPoint));
    if (index < 0)
        return FALSE;
    const CPointArray* hotspot = m_hotspots.GetAt(index);
    // Buttons and keys count exactly: a left click with Shift held is not a plain left click.
    const UINT clickFlags = flags & (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON | 0x20);
    if (!hotspot || hotspot->m_dwFlags != clickFlags)
        return FALSE;
    if (GetRunningActionCount() == 1 && m_action.m_bRunning && m_action.m_pParentWnd == this) {
        // A second click on the image whose action is the one running acts on that action.
        m_action.Execute();
        return TRUE;
    }
    // The hotspot's action is copied into the image's own m_action and run there, so m_action is
    // what the timer, the media end and a second click deal with afterwards.
    m_action = hotspot->m_action;
    if (m_action.m_nCode == ACTION_UNDEFINED || !m_pDocument)
        return TRUE;
    m_action.m_pView = m_pView;
    m_action.m_pParentWnd = this;
    m_action.m_pContainer = m_pContainer;
    // The action may end this window, so nothing of the object is touched after the call.
    m_action.Execute();
    return TRUE;
}

void CImage::ForwardToParent(UINT message, UINT flags, POINT point, bool parentCoordinates)
{
    if (!m_pParentWnd || !m_pParentWnd->IsWindow())
        return;
    // Screen coordinates are the common ground between the two windows: the point goes from this
    // window to the screen, then into the parent.
    if (parentCoordinates) {
        ClientToScreen(&point);
        m_pParentWnd->ScreenToClient(&point);
    }
    m_pParentWnd->SendMessage(message, flags, MAKELPARAM(point.x, point.y));
}

void CImage::OnLButtonDown(UINT flags, POINT point)
{
    if (m_bForwardMouse) {
        ForwardToParent(WM_LBUTTONDOWN, flags, point, true);
        return;
    }
    // A capture takes the press before selection or hotspots do, so drawing over an existing
    // hotspot does not run it.
    if (m_bHotspotCapture || m_bMarkerCapture) {
        CapturePress(point);
        return;
    }
    if (kEditionFlag && m_bPageObject) {
        // The author's press selects, moves or resizes the image.
        if (m_pView && m_pView->GetWindow())
            m_pView->GetWindow()->SetFocus();
        Invalidate(TRUE);
        LayoutMarkers();
        g_bAutoResizeLatch = FALSE;
        SetModified();
        return;
    }
    // The hotspot's action may end this window (a modal picture, a page that goes): nothing of
    // this object is touched once its window is gone.
    const HWND self = GetSafeHwnd();
    RunHotspotAt(point, flags);
    // The handle was copied beforehand, so this test does not read an object that may be gone.
    if (!platform::Window::FromHandle(self))
        return;
    // Force makes the animation start again even when its loops are used up.
    RestartAnimation(1, 1);
    // Here the point is passed on in this image's own coordinates, without the conversion
    // ForwardToParent can make.
    if (m_pParentWnd && m_pParentWnd->IsWindow())
        m_pParentWnd->SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
}

void CImage::OnLButtonDblClk(UINT flags, POINT point)
{
    if (m_bForwardMouse) {
        ForwardToParent(WM_LBUTTONDBLCLK, flags, point, true);
        return;
    }
    // The 0x20 marks a double click; RunHotspotAt keeps it in its mask, so such a click matches
    // only a hotspot that asks for it.
    RunHotspotAt(point, flags | 0x20);
}

void CImage::OnRButtonDown(UINT flags, POINT point)
{
    if (m_bMarkerCapture)
        return;
    // A polygon is finished with the right button: the dialogs that draw hotspots need this in
    // the player as well.
    if (m_bHotspotCapture && m_nCaptureKind == 1) {
        EndPolygonCapture();
        return;
    }
    if (kEditionFlag) {
        POINT screen = point;
        ClientToScreen(&screen);
        RunAuthoringMenu(screen);
        return;
    }
    // As with the left button, the window is looked up by its handle after the action, before the
    // object is used again.
    const HWND self = GetSafeHwnd();
    RunHotspotAt(point, flags);
    if (!platform::Window::FromHandle(self))
        return;
    RestartAnimation(1, 0);
}

void CImage::OnLButtonUp(UINT flags, POINT point)
{
    if (m_bHotspotCapture || m_bMarkerCapture)
        CaptureRelease(point);
}

void CImage::OnMouseMove(UINT flags, POINT point)
{
    if (m_bHotspotCapture || m_bMarkerCapture) {
        CaptureMove(point);
        return;
    }
    UpdatePointer(point);
    // Only a hover sets m_bMouseTracking, so until the first one each move asks for tracking
    // again; leaving the window starts this over.
    if (kEditionFlag && !m_bMouseTracking) {
        if (m_strToolTip.empty())
            SetToolTipText(m_strFileName, m_bToolTipActive);
        TrackMouseEvent(TME_HOVER | TME_LEAVE);
        Invalidate(FALSE);
    }
}

void CImage::OnMouseHover(UINT flags, POINT point)
{
    m_bMouseTracking = TRUE;
    if (kEditionFlag)
        Invalidate(FALSE);
}

void CImage::OnMouseLeave()
{
    m_bMouseTracking = FALSE;
    if (kEditionFlag)
        Invalidate(FALSE);
}

void CImage::UpdatePointer(POINT point)
{
    const platform::Cursor wanted =
        m_hotspots.GetSize() > 0 && HitTestHotspots(WindowToPicture(point)) >= 0 ? platform::Cursor::Hand
                                                                                : platform::Cursor::Arrow;
    // The system cursor is set only on a change. OnSetCursor uses the same m_pointer, so the two
    // agree.
    if (wanted != m_pointer) {
        m_pointer = wanted;
        platform::SetCursor(wanted);
    }
}

BOOL CImage::OnSetCursor(platform::Window* window, UINT hitTest, UINT message)
{
    // The tracking base class is asked first; only when it declines does the image choose, with
    // the cross of a capture ahead of the hand or arrow.
    if (CTrackedObject::OnSetCursor(window, hitTest, message))
        return TRUE;
    if (window == this) {
        platform::SetCursor(IsCapturing() ? platform::Cursor::Cross : m_pointer);
        return TRUE;
    }
    return platform::Window::OnSetCursor(window, hitTest, message);
}

// ---------------------------------------------------------------- timers and the tick

void CImage::OnTimer(UINT_PTR id)
{
    ++m_nTimerDepth;
    // A timer message that arrives while another is being handled, as when an action pumps
    // messages, is dropped.
    if (m_nTimerDepth == 1) {
        // The id is tested too, because a message may still arrive after its timer was killed.
        if (id == kImageFrameTimer && m_nGifTimer != 0) {
            KillFrameTimer();
            if (m_picture.m_pGif)
                RestartAnimation(0, 1);
        } else if (id == kImageTickTimer) {
            // The tick is posted, so OnTick runs later through OnCommand and not inside this
            // handler.
            PostMessage(WM_COMMAND, ID_IMAGE_TICK, 0);
            m_action.OnTimer();
        }
        if (m_pEffect)
            m_pEffect->OnTimer(static_cast<UINT>(id));
    }
    --m_nTimerDepth;
}

void CImage::OnTick()
{
    if (g_nTickDepth != 0)
        return;
    ++g_nTickDepth;
    ++m_nTickCount;
    // The test holds for two counts of every four: the blink phase changes at counts 1, 4, 5, 8
    // and 9, and rests at 2, 3, 6 and 7.
    if ((m_nTickCount & 2) == 0) {
        if (m_markers.m_nBlinkPhase == 1)
            m_markers.ShowAll();
        else
            m_markers.HideBlinking();
        m_markers.m_nBlinkPhase = m_markers.m_nBlinkPhase ? 0 : 1;
    }
    // The outlines follow the tick: the paint draws them in the tick's colours.
    if ((kEditionFlag || m_bShowHotspotOutlines) && m_hotspots.GetSize() > 0)
        Invalidate(FALSE);
    --g_nTickDepth;
}

void CImage::OnMediaEnd()
{
    m_action.CheckFinished();
}

BOOL CImage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case ID_IMAGE_HOTSPOTS: OnHotSpots(); return TRUE;
    case ID_IMAGE_EDIT_EFFECTS: OnEditEffects(); return TRUE;
    case ID_IMAGE_SELECT: OnSelect(); return TRUE;
    case ID_IMAGE_DELETE: OnDeleteImage(); return TRUE;
    case ID_IMAGE_MARKERS: OnMarkers(); return TRUE;
    case ID_IMAGE_AUTO_RESIZE: OnAutoResize(); return TRUE;
    case ID_IMAGE_TECH_SUPPORT: OnTechSupport(); return TRUE;
    case ID_IMAGE_MEDIA_END: OnMediaEnd(); return TRUE;
    case ID_IMAGE_TICK: OnTick(); return TRUE;
    default: return FALSE;
    }
}

LRESULT CImage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kAviNoticeMessage:
        // A notice may still come in after the movie was closed; it is then dropped.
        if (m_pAvi)
            m_pAvi->OnNotice(wParam, lParam);
        return 0;
    case WM_COPYDATA: {
        // The replay request of a movie carries the data word 0; the program's own windows send
        // only 1, which the image leaves alone.
        const auto* data = reinterpret_cast<const CopyDataStruct*>(lParam);
        if (data && data->dwData == 0 && m_pAvi)
            m_pAvi->Play(m_bLoop, m_nPaletteMode);
        return platform::Window::WindowProc(message, wParam, lParam);
    }
    case WM_QUERYNEWPALETTE:
        return OnQueryNewPalette();
    case WM_PALETTECHANGED:
        OnPaletteChanged(platform::Window::FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    default:
        return platform::Window::WindowProc(message, wParam, lParam);
    }
}

void CImage::OnDestroy()
{
    // DestroyImageWindow sets the flag to keep the picture for the next window; any other
    // destruction frees it.
    if (!m_bKeepPicture)
        FreePicture();
}

void CImage::WriteHotspotHtmlActions(CFile* file, const std::string& name, const std::string& text) const
{
    if (m_hotspots.GetSize() > 0)
        m_hotspots.WriteHtmlActions(file, name, text);
}

void CImage::WriteHotspotHtmlClickHandlers(CFile* file, const std::string& name, int value) const
{
    if (m_hotspots.GetSize() > 0)
        m_hotspots.WriteHtmlClickHandlers(file, name, value);
}

void CImage::WriteHotspotHtmlElements(CFile* file) const
{
    if (m_hotspots.GetSize() > 0)
        m_hotspots.WriteHtmlElements(file);
}

void CImage::OnClose()
{
    // The timers and the movie are stopped while the window still exists, before the base class
    // closes it.
    FreePicture();
    platform::Window::OnClose();
}

void CImage::RelinkAnswerActions(const std::string& oldId, const std::string& newId)
{
    constexpr int kLinkToAnswer = 516;
    for (int i = 0; i < m_hotspots.GetSize(); ++i) {
        CPointArray* hotspot = m_hotspots.GetAt(i);
        // Only link actions that name the old question are changed. The copy in m_action, taken at
        // an earlier click, keeps its old id until the hotspot is clicked again.
        if (hotspot && hotspot->m_action.m_nCode == kLinkToAnswer && hotspot->m_action.m_strLinkQuestionId == oldId)
            hotspot->m_action.m_strLinkQuestionId = newId;
    }
}
