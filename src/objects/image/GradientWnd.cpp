/*
 * Paints a page background as bands running from black to a full colour, or as one flat colour,
 * and handles its dialog, menu and export name. A chunk, the dialog or the setters fill the
 * settings, CreatePalette turns these into palette entries, and Draw paints from them. Nothing is
 * painted before a palette exists. The setters leave an existing palette as it is, so
 * CreatePalette(TRUE) has to follow them, whereas loading a chunk or accepting the dialog rebuilds
 * a palette that is there. Menu commands are passed to the page view, its window or the parent
 * window.
 */
#include "objects/image/GradientWnd.h"

#include <algorithm>

#include "app/KestrinApp.h"
#include "course/Edition.h"
#include "course/Page.h"
#include "course/PageDialogs.h"
#include "course/PageView.h"
#include "platform/Canvas.h"
#include "platform/MulDiv.h"
#include "platform/PopupMenu.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"

extern int g_bLoadingMasterPage;

namespace {

// A palette holds at most 65535 entries (its count is a 16-bit field).
constexpr int kMaxPaletteEntries = 65535;

// Colour masks by the background dialog's colour index: red, green, blue, yellow, purple,
// cyan, gray.
constexpr int kMasks[7] = {1, 2, 4, 3, 5, 6, 7};

COLORREF EntryColor(const platform::PALETTEENTRY& entry)
{
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

} // namespace

// The mask has bit 1 for red, 2 for green and 4 for blue, so index 3 gives 3, red with green,
// which is yellow. An index outside 0-6 gives 4, blue.
int GradientColorIndexToMask(int index) { return index >= 0 && index < 7 ? kMasks[index] : 4; }

// Searches the same table backwards, so the two functions undo each other for indexes 0-6. Mask 4
// gives 2, and a mask not in the table, such as 42, gives 2 as well.
int GradientMaskToColorIndex(int mask)
{
    for (int i = 0; i < 7; ++i)
        if (kMasks[i] == mask)
            return i;
    return 2;
}

// The creator makes the object and links it to the page's view, but makes no window.
// CreateObjectWindow has to be called before it can show.
void RegisterGradientBackground()
{
    RegisterPageObjectCreator("GRADIENT", [](CPage& page) -> std::unique_ptr<CPageObject> {
        auto gradient = std::make_unique<CGradientWnd>();
        gradient->m_pView = page.m_pParent;
        return gradient;
    });
}

void UnregisterGradientBackground() { RegisterPageObjectCreator("GRADIENT", nullptr); }

// The flag is read once, here, and only the value 1 makes this a master page element. A later
// change of the flag has no effect on this object; SetMasterObject does.
CGradientWnd::CGradientWnd() : m_bMasterPage(g_bLoadingMasterPage == 1 ? TRUE : FALSE)
{
    m_chunk.SetName("GRADIENT");
    CPageObject::SetMasterObject(m_bMasterPage);
}

// The window goes while this class is still whole. In a base destructor its overrides and members
// would already be gone.
CGradientWnd::~CGradientWnd() { DestroyWindow(); }

BOOL CGradientWnd::CreateObjectWindow(UINT style, const RECT& rect, platform::Window* parent, UINT id)
{
    return Create(parent, rect, style, id, 0, "STATIC", "Gradient Palette Window");
}

void CGradientWnd::SetMasterObject(BOOL master)
{
    m_bMasterPage = master ? TRUE : FALSE;
    CPageObject::SetMasterObject(master);
}

void CGradientWnd::UpdateDataChunk(int direction)
{
    if (direction == 1) {
        m_chunk.SetInt(GRADIENT_KEY_COLOR_MASK, m_nColorMask);
        m_chunk.SetInt(GRADIENT_KEY_DIRECTION, m_nDirection);
        m_chunk.SetInt(GRADIENT_KEY_STEPS, m_nSteps);
        m_chunk.SetInt(GRADIENT_KEY_SOLID, m_bSolid);
        m_chunk.SetInt(GRADIENT_KEY_SOLID_COLOR, static_cast<int>(m_crSolid));
        m_chunk.SetInt(GRADIENT_KEY_BACKGROUND_TYPE, m_nBackgroundType);
        return;
    }
    m_chunk.GetInt(GRADIENT_KEY_COLOR_MASK, m_nColorMask);
    m_chunk.GetInt(GRADIENT_KEY_DIRECTION, m_nDirection);
    m_chunk.GetInt(GRADIENT_KEY_STEPS, m_nSteps);
    m_chunk.GetInt(GRADIENT_KEY_SOLID, m_bSolid);
    // The chunk stores plain ints and COLORREF is unsigned, so the value passes through a local
    // int. The colour changes only when GetInt reports success.
    int solid = static_cast<int>(m_crSolid);
    if (m_chunk.GetInt(GRADIENT_KEY_SOLID_COLOR, solid))
        m_crSolid = static_cast<COLORREF>(solid);
    m_chunk.GetInt(GRADIENT_KEY_BACKGROUND_TYPE, m_nBackgroundType);
    // Without a palette the settings are just kept, and the first CreatePalette call picks them
    // up.
    if (m_pPalette)
        CreatePalette(TRUE);
}

// The stored colour is handed out even when the background is a gradient, so the caller has to
// look at the result before using it.
BOOL CGradientWnd::GetSolidColor(COLORREF* color) const
{
    if (color)
        *color = m_crSolid;
    return m_bSolid;
}

void CGradientWnd::GetGradientStyle(int* colorMask, int* direction) const
{
    if (colorMask)
        *colorMask = m_nColorMask;
    if (direction)
        *direction = m_nDirection;
}

// Stores the values without checking them and without touching the palette, the chunk or the
// screen. The caller rebuilds the palette, calls UpdateDataChunk(1) to save and invalidates the
// window.
void CGradientWnd::SetGradientStyle(int colorMask, int direction)
{
    m_nColorMask = colorMask;
    m_nDirection = direction;
}

void CGradientWnd::SetSolidColor(BOOL solid, COLORREF color)
{
    m_bSolid = solid;
    m_crSolid = color;
}

void CGradientWnd::SetTransition(const PageTransition& transition)
{
    // A full transition is copied whole. A plain one passes on just its enabled state, so the
    // effect copied earlier stays in place.
    if (const auto* full = dynamic_cast<const CTransition*>(&transition))
        m_transition = *full;
    else
        m_transition.SetEnabled(transition.GetEnabled());
}

// ---------------------------------------------------------------- palette and drawing

int CGradientWnd::CreatePalette(int force)
{
    // The old palette goes before the settings are checked, so a forced rebuild with a bad band
    // count ends with no palette at all.
    if (force)
        m_pPalette.reset();
    // An existing palette also gives 0, so 0 does not tell the caller that there is none;
    // GetPalette does.
    if (m_pPalette)
        return 0;
    auto palette = std::make_unique<platform::LogicalPalette>();
    palette->palVersion = 0x300;
    if (m_bSolid) {
        palette->entries.push_back(platform::PALETTEENTRY{static_cast<BYTE>(GetRValue(m_crSolid)),
                                                          static_cast<BYTE>(GetGValue(m_crSolid)),
                                                          static_cast<BYTE>(GetBValue(m_crSolid)), 0});
    } else {
        // A band count from a course file that no palette can hold makes none, and nothing is
        // painted, as when a palette cannot be made.
        const int n = m_nSteps;
        if (n < 1 || n > kMaxPaletteEntries)
            return 0;
        palette->entries.resize(static_cast<size_t>(n));
        // With 220 bands, entry 219 gets 219 * 256 / 220 = 254.8, rounded to 255, and entry 0 is
        // black. A single band gets only level 0 and is therefore black.
        for (int i = 0; i < n; ++i) {
            // From black to the full colour; the last entries of more than 512 bands round up to
            // 256 and are held at full intensity.
            const BYTE level = static_cast<BYTE>(std::min(255, MulDiv(i, 256, n)));
            platform::PALETTEENTRY& entry = palette->entries[static_cast<size_t>(i)];
            entry.peRed = (m_nColorMask & 1) ? level : 0;
            entry.peGreen = (m_nColorMask & 2) ? level : 0;
            entry.peBlue = (m_nColorMask & 4) ? level : 0;
        }
    }
    m_pPalette = std::move(palette);
    return static_cast<int>(m_pPalette->entries.size());
}

int CGradientWnd::RealizePalette(platform::Canvas* canvas, int mode)
{
    if (!m_pPalette)
        return 0;
    // Foreground for 0, background for 1, the page's choice for 2. The screen has no palette, so
    // only the count of realisations is kept.
    (void)canvas;
    (void)mode;
    ++m_nRealized;
    return static_cast<int>(m_pPalette->entries.size());
}

void CGradientWnd::Draw(platform::Canvas& canvas)
{
    // Returning before the count means that m_nPaintCount counts just the calls that had a palette
    // to paint from.
    if (!m_pPalette || m_pPalette->entries.empty())
        return;
    ++m_nPaintCount;
    const RECT r = GetClientRect();
    const int width = r.right - r.left, height = r.bottom - r.top;
    RealizePalette(&canvas, 2);
    // The colour comes from the setting and not from the palette's one entry, though a palette
    // must still exist to get this far.
    if (m_bSolid) {
        canvas.FillSolidRect(r, m_crSolid);
        return;
    }
    const std::vector<platform::PALETTEENTRY>& entries = m_pPalette->entries;
    const int n = static_cast<int>(entries.size());
    // Directions 0 and 1 stack rows, 2 and 3 set columns side by side; 1 and 3 start from the
    // bright end. A value outside 0-3 paints like 0, black at the top.
    const bool columns = m_nDirection == 2 || m_nDirection == 3;
    const bool reversed = m_nDirection == 1 || m_nDirection == 3;
    // Each band starts where the last one ended, and the ends are computed from the whole extent.
    // Rounding thus leaves no gap or overlap, and the last band ends exactly on the edge.
    int previous = columns ? r.left : r.top;
    for (int i = 0; i < n; ++i) {
        RECT band;
        if (columns) {
            const int right = r.left + MulDiv(i + 1, width, n);
            band = RECT{previous, r.top, right, r.bottom};
            previous = right;
        } else {
            const int bottom = r.top + MulDiv(i + 1, height, n);
            band = RECT{r.left, previous, r.right, bottom};
            previous = bottom;
        }
        // With more bands than pixels some are empty. At 220 bands on 100 rows, the first ends at
        // 100 / 220, rounded to 0, and is skipped; the second ends at 1 and paints row 0.
        if (band.right <= band.left || band.bottom <= band.top)
            continue;
        canvas.FillSolidRect(band, EntryColor(entries[static_cast<size_t>(reversed ? n - 1 - i : i)]));
    }
}

// ---------------------------------------------------------------- dialog and export

int CGradientWnd::EditBackground()
{
    // The band count is not part of the dialog's data, so m_nSteps stays as it was loaded. An
    // unknown direction is shown as 0, but the member keeps its value unless the dialog returns 1.
    BackgroundDialogData data;
    data.mode = m_nBackgroundType;
    data.styleIndex = GradientMaskToColorIndex(m_nColorMask);
    data.secondValue = m_nDirection >= 0 && m_nDirection <= 3 ? m_nDirection : 0;
    data.solid = m_bSolid;
    data.colour = m_crSolid;
    const int result = RunBackgroundDialog(data, GetParent() ? GetParent() : this);
    if (result != 1)
        return result;
    m_bDeleteRequested = data.deleteRequested;
    m_bSolid = data.solid;
    m_crSolid = data.colour;
    m_nBackgroundType = data.mode;
    m_nColorMask = GradientColorIndexToMask(data.styleIndex);
    m_nDirection = data.secondValue;
    if (m_pPalette)
        CreatePalette(TRUE);
    // Runs after all settings are taken over, so that a save or a copy of the chunk has the new
    // values.
    UpdateDataChunk(1);
    Invalidate(TRUE);
    if (platform::Window* parent = GetParent())
        parent->Invalidate(TRUE);
    return result;
}

std::string CGradientWnd::GetHtmlImageName() const
{
    // Indexed by the mask itself and not by the dialog's colour index, so entry 0 is a filler that
    // the range check keeps out of use. Mask 3 with direction 2 gives YELLOW_LTR_GRAD.JPG before
    // MakeHtmlName.
    static const char* const kColours[8] = {"BLUE", "RED", "GREEN", "YELLOW", "BLUE", "PURPLE", "CYAN", "GRAY"};
    static const char* const kDirections[4] = {"TTB", "BTT", "LTR", "RTL"};
    std::string name = m_nColorMask >= 1 && m_nColorMask <= 7 ? kColours[m_nColorMask] : "BLUE";
    name += "_";
    name += m_nDirection >= 0 && m_nDirection <= 3 ? kDirections[m_nDirection] : "TTB";
    name += "_GRAD.JPG";
    return MakeHtmlName(name);
}

// ---------------------------------------------------------------- messages and menus

LRESULT CGradientWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PALETTECHANGED:
        // Another window's palette changed: realised as background; the screen's entries never
        // change here, so nothing needs repainting.
        if (reinterpret_cast<HWND>(wParam) != GetSafeHwnd())
            RealizePalette(nullptr, 1);
        return 0;
    case WM_QUERYNEWPALETTE:
        RealizePalette(nullptr, 0);
        return TRUE;
    // The base class handles the key first and its result is the one returned. The view's window
    // then gets the same key, so page keys work while the gradient has the focus.
    case WM_KEYDOWN: {
        const LRESULT result = platform::Window::WindowProc(message, wParam, lParam);
        if (m_pView)
            if (platform::Window* view = m_pView->GetWindow())
                view->SendMessage(WM_KEYDOWN, wParam, lParam);
        return result;
    }
    default: return platform::Window::WindowProc(message, wParam, lParam);
    }
}

void CGradientWnd::OnContextMenu(platform::Window*, POINT screenPoint)
{
    // Authoring is reached by no command of the player.
    if (!kEditionFlag)
        return;
    ShowContextMenu(screenPoint);
}

void CGradientWnd::ShowContextMenu(POINT screenPoint)
{
    platform::PopupMenuService& menus = platform::GetPopupMenuService();
    // The one item is disabled and the menu's result is dropped, so no command can run on a master
    // page element from here.
    if (m_bMasterPage) {
        menus.TrackPopupMenu({{ID_GRADIENT_MASTER_ELEMENT, "This is a Master Page Element, and cannot be edited here",
                               false, false}},
                             screenPoint);
        return;
    }
    std::string description;
    // One answer from the view both enables the two paste items and gives them their text. Without
    // it they show fixed texts and are disabled.
    const bool pasteable = m_pView && m_pView->PasteClipboardObject(&description);
    const std::vector<platform::PopupMenuItem> items = {
        {ID_GRADIENT_EDIT, "Edit"},
        {ID_GRADIENT_CUT, "Cu&t"},
        {ID_GRADIENT_COPY, "&Copy"},
        {ID_GRADIENT_PASTE, pasteable ? description : std::string("Paste Object"), false, pasteable},
        {ID_GRADIENT_PASTE_GLOBALLY,
         pasteable ? description + " " + MLGetString(73089, "Globally") : std::string("Paste Object Globally"), false,
         pasteable},
        {ID_GRADIENT_DELETE, "&Delete"},
        {ID_GRADIENT_DELETE_SELECTED, "Delete Selected Objects"},
    };
    RunMenuCommand(menus.TrackPopupMenu(items, screenPoint));
}

void CGradientWnd::CopyToClipboard()
{
    if (!m_pView)
        return;
    // With nothing or one object selected, this gradient's own chunk is copied. It is taken as it
    // stands, so values given to the setters need an UpdateDataChunk(1) first.
    if (m_pView->GetSelectedObjectCount() < 2)
        m_pView->CopyObjectToClipboard(g_cfKestrinGradientBkg, m_chunk);
    else
        m_pView->CopySelectionToClipboard();
    m_pView->SetPasteChunk(m_chunk);
}

void CGradientWnd::RunMenuCommand(UINT command)
{
    platform::Window* view = m_pView ? m_pView->GetWindow() : nullptr;
    switch (command) {
    case ID_GRADIENT_EDIT:
        // Posted, so the command runs later from the message loop and not inside this menu
        // handler.
        if (view)
            view->PostMessage(WM_COMMAND, kPageBackgroundCommand, 0);
        break;
    case ID_GRADIENT_COPY: CopyToClipboard(); break;
    case ID_GRADIENT_CUT: {
        // Marked before the view is called, because this object may be gone once the view has
        // deleted it.
        m_bDeleteRequested = TRUE;
        CopyToClipboard();
        if (!m_pView)
            break;
        // The view may delete this window: nothing of it is used afterwards.
        CPageView* pageView = m_pView;
        if (pageView->GetSelectedObjectCount() < 2)
            pageView->OnDeleteImage();
        else
            pageView->OnDeleteSelectedObjects();
        break;
    }
    case ID_GRADIENT_DELETE:
        if (MLMessageBox(28001, "Confirm Deletion from Book", MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
            // SendMessage returns after the parent has handled the command, so the mark has to be
            // in place before it. The handle tells the parent which window is meant.
            m_bDeleteRequested = TRUE;
            if (platform::Window* parent = GetParent())
                parent->SendMessage(WM_COMMAND, kDeleteImageCommand, reinterpret_cast<LPARAM>(GetSafeHwnd()));
        }
        break;
    case ID_GRADIENT_PASTE:
        if (m_pView)
            m_pView->OnEditPaste();
        break;
    case ID_GRADIENT_PASTE_GLOBALLY:
        if (m_pView)
            m_pView->OnPasteGlobally();
        break;
    case ID_GRADIENT_DELETE_SELECTED:
        if (view)
            view->PostMessage(WM_COMMAND, kDeleteSelectedObjectsCommand, 0);
        break;
    default: break;
    }
}
