// The thumbnail list of the template manager, without its window: the items (a caption, the
// template they stand for and the position of their picture's path in a shared path list), the
// icon layout, which items a paint draws and where each picture and caption goes, and the pool
// of decoded pictures that the drawn items show. The wx control draws what this plans.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {
class Canvas;
}

// One decoded thumbnail picture, placed over the list like a child window: hidden until an item
// shows it, moved to its item's picture rectangle.
class CListPicture {
public:
    virtual ~CListPicture() = default;
    // Draws the picture scaled into the target, centred, keeping its proportions.
    virtual void Draw(platform::Canvas& canvas, const RECT& target) = 0;

    const std::string& GetFileName() const { return m_strFileName; }
    const RECT& GetRect() const { return m_rect; }
    bool IsShown() const { return m_bShown; }
    bool GetBackgroundPalette() const { return m_bBackgroundPalette; }
    void MoveWindow(const RECT& rect) { m_rect = rect; }
    void ShowWindow(bool show) { m_bShown = show; }

    std::string m_strFileName;
    bool m_bBackgroundPalette = false;
    // What the window layer made of the picture for drawing; it dies with the picture.
    std::shared_ptr<void> m_pDrawn;

private:
    RECT m_rect{};
    bool m_bShown = false;
};

// Decodes a picture file for the list; null when it cannot be read. The picture layer installs
// the program's; without one no list shows a picture.
using ListPictureLoader = std::function<std::unique_ptr<CListPicture>(const std::string& path)>;
ListPictureLoader SetListPictureLoader(ListPictureLoader loader);
const ListPictureLoader& GetListPictureLoader();

class CListImagePool {
public:
    static constexpr int kSlots = 100;

    CListImagePool() = default;
    ~CListImagePool();
    CListImagePool(const CListImagePool&) = delete;
    CListImagePool& operator=(const CListImagePool&) = delete;

    // The pooled picture of the path for the owner key, made and loaded when missing; null when
    // it cannot be loaded or there is no parent to place it on. A path that failed is not tried
    // again (its error was told once) until the pool is emptied.
    CListPicture* GetImage(const std::string& path, int owner);
    void HideForOwner(int owner);
    void RemoveForOwner(int owner);
    void RemoveAll();
    void SetParent(const void* parent) { m_pParent = parent; }
    void SetPathList(const void* paths) { m_pPathList = paths; }
    // The palette hook of the list; pictures need nothing of it here.
    void OnPaintOwner() {}
    // Replaces the installed loader (tests).
    void SetLoader(ListPictureLoader loader) { m_loader = std::move(loader); m_bOwnLoader = true; }

    int GetCount() const;
    CListPicture* GetSlot(int index) const;
    int GetSlotOwner(int index) const;

private:
    struct Slot {
        std::unique_ptr<CListPicture> picture;
        int owner = 0;
    };
    std::array<Slot, kSlots> m_slots;
    std::set<std::string> m_failed;
    const void* m_pParent = nullptr;
    const void* m_pPathList = nullptr;
    ListPictureLoader m_loader;
    bool m_bOwnLoader = false;
};

// How one item is to be drawn.
struct TemplateListItemDrawing {
    int index = -1;
    RECT item{};     // filled with the highlight or the item background
    RECT picture{};  // the thumbnail, centred at the item's top
    RECT caption{};  // one line, centred, cut with an ellipsis
    std::string text;
    CListPicture* image = nullptr;
    bool highlighted = false;
    bool focused = false;
};

class CTemplateList {
public:
    static constexpr int kItemInset = 8;

    CTemplateList();

    int AddItem(const std::string& picturePath, const std::string& caption, int templateIndex);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    void SetImageSize(int width, int height, int horizontalGap, int verticalGap);
    int GetSelectedItem() const;
    int GetItemTemplate(int index) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const std::string& GetItemCaption(int index) const { return m_items.at(static_cast<size_t>(index)).caption; }
    const std::string& GetItemPath(int index) const;
    // Selects one item (and gives it the focus); -1 clears the selection.
    void SelectItem(int index);
    int GetFocusedItem() const { return m_nFocused; }

    void SetClickCommand(int id) { m_nClickCommand = id; m_bClickCommand = true; }
    void SetDblClkCommand(int id) { m_nDblClkCommand = id; m_bDblClkCommand = true; }
    // The command a click or double-click posts to the parent; 0 when it posts none.
    int ClickCommand() const { return m_bClickCommand ? m_nClickCommand : 0; }
    int DblClkCommand() const { return m_bDblClkCommand ? m_nDblClkCommand : 0; }

    // The layout: the icon spacing, the height of a caption line and the width the items flow in.
    SIZE GetIconSpacing() const { return m_spacing; }
    void SetLabelHeight(int height) { m_nLabelHeight = height; }
    void SetClientWidth(int width) { m_nClientWidth = width; }
    int GetColumns() const;
    // The whole area the items take.
    SIZE GetContentSize() const;
    // An item's place: its position (left + inset, top), its bounds' size and its label line.
    POINT GetItemPosition(int index) const;
    SIZE GetItemBoundsSize() const;
    RECT GetLabelRect(int index) const;
    // The item under a point of the content, -1 for none.
    int HitTest(POINT point) const;

    enum PaintResult { kHeld, kSpacingSet, kDrawn };
    // A paint of the client rectangle with the content scrolled by origin: holds back, sets the
    // pending icon spacing (the caller then paints again), or plans the items that meet the
    // client area and hides the pictures of the others. Rectangles are in client coordinates.
    PaintResult Paint(POINT origin, const RECT& client, bool hasFocus, bool showSelectionAlways,
                      std::vector<TemplateListItemDrawing>& drawn);
    // The plan of one item in rectangle rect; moves and shows its picture.
    TemplateListItemDrawing DrawItem(int index, const RECT& rect, bool hasFocus, bool showSelectionAlways);

    void HoldPainting(bool hold) { m_bHoldPaint = hold; }
    bool IsPaintHeld() const { return m_bHoldPaint; }
    bool IsSpacingPending() const { return m_bSetSpacing; }
    int GetImageWidth() const { return m_nWidth; }
    int GetImageHeight() const { return m_nHeight; }
    void SetOwner(const void* owner) { m_pOwner = owner; }
    CListImagePool& Pool() { return m_pool; }
    // The distinct picture paths of the items, in the order they came.
    std::vector<std::string> PathList() const;
    void OnPaletteEvent() { m_pool.OnPaintOwner(); }

private:
    // A path list entry keeps its key while others come and go; items hold the key.
    struct PathEntry {
        int key = 0;
        std::string path;
    };
    struct Item {
        int templateIndex = -1;
        int pathKey = 0;
        std::string caption;
        bool selected = false;
    };

    CListImagePool m_pool;
    std::vector<PathEntry> m_paths;
    int m_nNextPathKey = 1;
    std::vector<Item> m_items;
    const void* m_pOwner = nullptr;
    int m_nWidth = 165;
    int m_nHeight = 124;
    int m_nGapX = 32;
    int m_nGapY = 32;
    SIZE m_spacing{};
    bool m_bSetSpacing = true;
    bool m_bHoldPaint = false;
    int m_nFocused = -1;
    int m_nLabelHeight = 16;
    int m_nClientWidth = 0;
    int m_nClickCommand = 0;
    int m_nDblClkCommand = 0;
    bool m_bClickCommand = false;
    bool m_bDblClkCommand = false;
};
