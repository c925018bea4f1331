// CGradientWnd: a page background that is a colour gradient in bands, or one solid colour. It is
// the child window of the course view under every other object, keeps its settings in a
// "GRADIENT" chunk and brings its own palette: one entry per band, which Draw paints band by
// band. The page makes it from a "GRADIENT" chunk or from the "Background" dialog.
#pragma once

#include <memory>
#include <string>

#include "course/PageObject.h"
#include "objects/image/Transition.h"
#include "platform/Dib.h"
#include "platform/Window.h"
#include "storage/DataChunk.h"

class CPage;
class CPageView;

constexpr int32_t GRADIENT_KEY_COLOR_MASK = 17001;
constexpr int32_t GRADIENT_KEY_DIRECTION = 17002;
constexpr int32_t GRADIENT_KEY_STEPS = 17003;
constexpr int32_t GRADIENT_KEY_SOLID = 17004;
constexpr int32_t GRADIENT_KEY_SOLID_COLOR = 17005;
constexpr int32_t GRADIENT_KEY_BACKGROUND_TYPE = 17006;

// Commands of the gradient's context menus (275 and, on a master page, 397).
enum : UINT {
    ID_GRADIENT_MASTER_ELEMENT = 32990,
    ID_GRADIENT_EDIT = 32991,
    ID_GRADIENT_CUT = 32992,
    ID_GRADIENT_COPY = 32993,
    ID_GRADIENT_PASTE = 32994,
    ID_GRADIENT_PASTE_GLOBALLY = 32995,
    ID_GRADIENT_DELETE = 32996,
    ID_GRADIENT_DELETE_SELECTED = 32997,
};
// What the menu asks of the view: its page background command, its delete-image command (with
// the window's handle) and its delete-selected-objects command.
constexpr UINT kPageBackgroundCommand = 34172;
constexpr UINT kDeleteImageCommand = 32800;
constexpr UINT kDeleteSelectedObjectsCommand = 34157;

class CGradientWnd : public platform::Window, public CPageObject {
public:
    CGradientWnd();
    ~CGradientWnd() override;

    // CPageObject.
    platform::Window* GetWindow() override { return this; }
    using platform::Window::GetWindow;
    // A "STATIC" window titled "Gradient Palette Window".
    BOOL CreateObjectWindow(UINT style, const RECT& rect, platform::Window* parent, UINT id) override;
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    // 1: the six settings into the chunk; otherwise from it, rebuilding a palette that exists.
    void UpdateDataChunk(int direction) override;
    void ShowObject(int showCommand) override { ShowWindow(showCommand); }
    void SetPaletteMode(int mode) override { m_bPaletteBackground = mode != 0 ? TRUE : FALSE; }
    void SetGridDisplay(BOOL on) override { m_bShowGrid = on; }
    BOOL GetSolidColor(COLORREF* color) const override;
    BOOL IsMarkedForDeletion() const override { return m_bDeleteRequested; }
    void Draw(platform::Canvas& canvas) override;
    void SetTransition(const PageTransition& transition) override;
    void RealizePalette(platform::Canvas& canvas) override { RealizePalette(&canvas, 2); }
    // Builds the palette when there is none (with force, anew); the entries made, 0 when nothing
    // was made.
    int CreatePalette(int force) override;
    void GetGradientStyle(int* colorMask, int* direction) const override;
    void SetGradientStyle(int colorMask, int direction) override;
    void SetSolidColor(BOOL solid, COLORREF color) override;
    void SetBackgroundMode(int mode) override { m_nBackgroundType = mode; }
    int EditBackground() override;
    void SetMasterObject(BOOL master) override;

    // Realises the palette: mode 0 as foreground, 1 as background, 2 as the page said. The
    // screen has no palette, so this keeps bookkeeping only; the entries, 0 without a palette.
    int RealizePalette(platform::Canvas* canvas, int mode);
    // The picture that stands for the gradient in an exported page ("BLUE_BTT_GRAD.JPG" made an
    // HTML name).
    std::string GetHtmlImageName() const;
    // The palette's entries; null while there is none.
    const platform::LogicalPalette* GetPalette() const { return m_pPalette.get(); }
    // The context menu at a screen point; the window opens it only with the edition flag set.
    void ShowContextMenu(POINT screenPoint);

    CTransition m_transition;
    BOOL m_bPaletteBackground = FALSE;
    BOOL m_bSelected = FALSE;
    BOOL m_bDeleteRequested = FALSE;
    BOOL m_bSolid = FALSE;
    COLORREF m_crSolid = RGB(128, 128, 128);
    int m_nBackgroundType = 0;
    BOOL m_bMasterPage = FALSE;
    CPageView* m_pView = nullptr;
    int m_nDirection = 1;
    int m_nColorMask = 4;
    int m_nSteps = 220;
    int m_nPaintCount = 0;
    BOOL m_bShowGrid = FALSE;
    CDataChunk m_chunk;

protected:
    void OnPaint(platform::Canvas& canvas) override { Draw(canvas); }
    void OnContextMenu(platform::Window* window, POINT screenPoint) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RunMenuCommand(UINT command);
    void CopyToClipboard();

    std::unique_ptr<platform::LogicalPalette> m_pPalette;
    int m_nRealized = 0;
};

// The gradient's colour mask for the background dialog's colour index, and back (a mask outside
// 1-7 opens as "Blue").
int GradientColorIndexToMask(int index);
int GradientMaskToColorIndex(int mask);

// Registers the "GRADIENT" kind of page object.
void RegisterGradientBackground();
void UnregisterGradientBackground();
