// The folder chooser and the media file chooser behind one replaceable service: wx dialogs in
// the program, scripted answers in tests. Without a service installed every choice is
// cancelled, so tools and tests without a display never block.
#pragma once

#include <functional>
#include <string>

#include "platform/WinTypes.h"

namespace platform {

// What the folder chooser's callback may do to the chooser.
class FolderChooserControl {
public:
    virtual ~FolderChooserControl() = default;
    virtual void SetSelection(const std::string& path) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
};

// Messages of the folder chooser's callback.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;

// The callback: (chooser, message, value, data). On BFFM_SELCHANGED the value is the selected
// folder's path (const char*), or 0 when the selection has none; data is the caller's.
using FolderChooserCallback = int (*)(FolderChooserControl* chooser, UINT message, LPARAM value, LPARAM data);

struct FolderChooserRequest {
    void* owner = nullptr;
    std::string title;
    std::string initialPath;
    FolderChooserCallback callback = nullptr;
    LPARAM callbackData = 0;
};

// Filter sets of the media file chooser.
constexpr int kMediaFilterSounds = 1;
constexpr int kMediaFilterPictures = 2;
constexpr int kMediaFilterVideos = 4;
constexpr int kMediaFilterPrograms = 8;
constexpr int kMediaFilterDocuments = 16;
constexpr int kMediaFilterWaveSounds = 32;

// The display options of a picture or movie that the chooser's check boxes show ("Maintain
// Aspect Ratio", "Center", "Line Art", "Stretch To Fit", "Tile", "Auto Display", "Play
// Continuously", "Process Animation"): handed in, and back on OK.
struct MediaChooserOptions {
    int maintainAspectRatio = 0;
    int center = 0;
    int lineArt = 0;
    int stretchToFit = 0;
    int tile = 0;
    int autoDisplay = 0;
    int playContinuously = 0;
    int processAnimation = 1;
    int runExternally = 0; // "Run Externally", the storage box of videos
};

struct MediaChooserRequest {
    void* parent = nullptr;
    int filterSets = 0;
    std::string initialPath;
    int noFileFlag = 0;  // 1: the chooser offers the choice of no file
    int filterIndex = 0;
    MediaChooserOptions options;
};

struct MediaChooserAnswer {
    int result = IDCANCEL; // IDOK or IDCANCEL
    std::string path;      // the chosen file's full path on IDOK
    int filterIndex = 0;   // the filter in use on IDOK
    int noFileFlag = 0;    // 1 after a Cancel when the user chose no file
    std::string folder;    // the chosen file's folder on IDOK
    MediaChooserOptions options;
};

class ChooserService {
public:
    virtual ~ChooserService() = default;
    // The chosen folder's full path, or the empty text when the user cancelled.
    virtual std::string ChooseFolder(const FolderChooserRequest& request) = 0;
    virtual MediaChooserAnswer ChooseMediaFile(const MediaChooserRequest& request) = 0;
};

ChooserService& GetChooserService();
// Installs a service (not owned) and returns the previous one; nullptr restores the default.
ChooserService* SetChooserService(ChooserService* service);

} // namespace platform
