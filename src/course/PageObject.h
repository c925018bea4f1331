// The page objects that are not hosted: images, the background picture, the gradient or colour
// background, videos, audio windows and function buttons. Their classes live in the layers
// above the course model and plug in here: each registers a creator under the chunk name its
// objects are stored under ("IMAGE", "BKGIMG", "GRADIENT", "VIDEO", "FCNBT"), and the page
// makes, stores and shows them only through CPageObject. Until a kind is registered the page
// keeps its chunks unchanged and writes them back as they were.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

// The eight display options of a picture as the picture chooser hands them over, in its order:
// "Maintain Aspect Ratio", a second "Line Art" value, "Stretch To Fit", "Center", "Tile",
// "Auto Display", "Line Art", "Play Continuously".
using PictureOptions = std::array<int, 8>;
constexpr PictureOptions kDefaultPictureOptions = {0, 0, 1, 0, 0, 0, 0, 0};

class CDataChunk;
class CHotspotArray;
class CPage;
class PageTransition;
namespace platform {
class Canvas;
class Window;
}

class CPageObject {
public:
    virtual ~CPageObject() = default;

    // The object's window on the view; null before CreateObjectWindow succeeded.
    virtual platform::Window* GetWindow() = 0;
    // Makes the window as a child of the view. FALSE when it could not be made.
    virtual BOOL CreateObjectWindow(UINT style, const RECT& rect, platform::Window* parent,
                                    UINT id) = 0;

    virtual CDataChunk* GetDataChunk() = 0;
    // 1: the object's settings into its chunk; 0: from the chunk into the object.
    virtual void UpdateDataChunk(int direction) = 0;

    // The media file the object shows (an image's picture, a video's clip), or "".
    virtual std::string GetFileName() const { return {}; }
    virtual void SetFileName(const std::string& name) {}
    // The files a pasted object must find room for in the course file: an image's picture; a
    // button's face and focus pictures and its action's media file when that lies inside the
    // course. Empty names are skipped by the caller.
    virtual std::vector<std::string> GetMediaFilesToCheck() const
    {
        return {GetFileName()};
    }

    // Images free their picture before they go; a no-op for the other kinds.
    virtual void FreePicture() {}
    // After the chunk was read: an image or background reloads its picture, a video its media.
    virtual void ReloadContent() {}
    // Shows or hides the object (ShowImage, ShowWindow, ShowButton).
    virtual void ShowObject(int showCommand) {}
    // An image's picture at its own size, from (0, 0); empty for the other kinds.
    virtual RECT GetPictureRect() { return RECT{}; }
    // Palette role on 256-colour displays: 0 foreground, 1 background.
    virtual void SetPaletteMode(int mode) {}
    // The colour an image treats as transparent.
    virtual void SetTransparentColor(COLORREF color) {}
    // A background picture or gradient: its author's grid display.
    virtual void SetGridDisplay(BOOL on) {}
    // A gradient: its solid colour and whether it is in colour mode.
    virtual BOOL GetSolidColor(COLORREF* color) const { return FALSE; }
    // A function button: whether the key with these modifiers (bit 0 Shift, 1 Ctrl, 2 Alt) is
    // its hot key.
    virtual BOOL MatchesHotKey(UINT key, UINT modifiers) const { return FALSE; }
    // A function button's action; none for the other kinds.
    virtual class CAction* GetAction() { return nullptr; }
    // Points the "Link to an answer" actions (a button's, an image's hotspots') that named a
    // renewed question at its new id.
    virtual void RelinkAnswerActions(const std::string& oldId, const std::string& newId) {}
    // A gradient whose dialog chose no background marks itself for deletion.
    virtual BOOL IsMarkedForDeletion() const { return FALSE; }

    // A background picture or gradient paints itself onto a canvas of the view (the page's
    // background outside the paint pass); a gradient draws through its copy of the page's
    // transition.
    virtual void Draw(platform::Canvas& canvas) {}
    virtual void SetTransition(const PageTransition& transition) {}
    // Palettes: an image, video or background builds and realises its palette on the canvas; a
    // gradient makes its palette object first (flag 1: for realising, 0: rebuilt after a change).
    // The screen has no palette, so these keep bookkeeping only.
    virtual void RealizePalette(platform::Canvas& canvas) {}
    // The result of the palette's creation; 0 when nothing was made.
    virtual int CreatePalette(int flag) { return 0; }

    // A gradient as the background dialog edits it: its style (1 to 7) and second value, its
    // solid colour and colour flag, and the dialog's mode it was made in.
    virtual void GetGradientStyle(int* style, int* secondValue) const {}
    virtual void SetGradientStyle(int style, int secondValue) {}
    virtual void SetSolidColor(BOOL colourMode, COLORREF color) {}
    virtual void SetBackgroundMode(int mode) {}
    // Opens the background dialog over the gradient's settings; 1 on OK.
    virtual int EditBackground() { return 0; }
    // A background picture's display options.
    virtual PictureOptions GetPictureOptions() const { return kDefaultPictureOptions; }
    virtual void SetPictureOptions(const PictureOptions& options) {}

    // A function button: its caption and size, tooltip, the caption it takes from its
    // navigation action, and its check state.
    virtual std::string GetCaption() const { return {}; }
    virtual void SetCaption(const std::string& caption) {}
    virtual SIZE GetSize() const { return SIZE{0, 0}; }
    virtual void UpdateToolTip() {}
    virtual void SetNavCaption() {}
    virtual void SetCheck(int state) {}

    // The tracked-object record of a trackable kind (image, button), or none.
    virtual class CTrackedObject* GetTrackedObject() { return nullptr; }
    // An image's hotspots, or none.
    virtual const CHotspotArray* GetHotspots() const { return nullptr; }

    // A bare text editor (an editor straight on the view, not in a host): its transparent flag,
    // inserting a formatted or plain text file, and its text.
    virtual void SetTransparentFlag(int value) {}
    virtual int InsertFile(const std::string& name, int line, int column, int repaint) { return 0; }
    virtual int InsertTextFile(const std::string& name, int repaint) { return 0; }
    virtual std::string GetText() const { return {}; }

    // The master-page mark: objects made while the master page loads are shown and run like
    // the page's own but never written into the page's file.
    BOOL IsMasterObject() const { return m_bMasterObject; }
    virtual void SetMasterObject(BOOL master) { m_bMasterObject = master ? TRUE : FALSE; }
    // The selected / marked-for-deletion mark.
    int m_bSelected = 0;

private:
    BOOL m_bMasterObject = FALSE;
};

// Makes a new, window-less object of a kind for the page; null when it cannot be made.
using PageObjectCreator = std::function<std::unique_ptr<CPageObject>(CPage& page)>;

// Registers the creator for a chunk name; an empty creator removes it.
void RegisterPageObjectCreator(const std::string& chunkName, PageObjectCreator creator);
const PageObjectCreator* FindPageObjectCreator(const std::string& chunkName);
