// What the settings dialogs of the streaming, Flash and web-browser objects decide, apart from
// their windows: texts, limits, the enable rules, the questions they ask, the file filters of
// their Browse buttons, and the Web Browser dialog's address. The windows (ui/MediaSettingsDlgs)
// only show these values and carry the user's clicks here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/media/FlashWindow.h"
#include "objects/media/StreamingMediaWindow.h"
#include "objects/media/WebBrowserWindow.h"
#include "platform/GdiTypes.h"

// A Windows file-dialog filter ("Text (*.a;*.b)|*.a;*.b||") in the toolkit's form: the pairs
// kept, the empty end dropped, and each pattern offered in upper case too (names keep their case
// on this system, while the files of a course come in either).
std::string FileDialogWildcard(const std::string& windowsFilter);

// What a Browse button asks of the open-file dialog.
struct OpenFileRequest {
    std::string title;
    std::string filter;    // Windows form
    std::string startName; // the name the dialog starts with (may be a pattern or a full path)
    bool mustExist = false;
};

// ---------------------------------------------------------------- Server Based Media Properties (339)

enum ServerMediaDlgControl : int {
    IDC_SERVER_MEDIA_GROUP = 1133,
    IDC_SERVER_SETTINGS_GROUP = 1134,
    IDC_SERVER_MEDIA_PATH = 2180,
    IDC_SERVER_NO_CONTROLS = 2183,
    IDC_SERVER_MINIMAL_CONTROLS = 2184,
    IDC_SERVER_FULL_CONTROLS = 2185,
    IDC_SERVER_AUTO_START = 2240,
    IDC_SERVER_DELETE = 112,
};

class ServerMediaDlgModel {
public:
    static constexpr unsigned kTemplateId = 339;
    static constexpr int kMostPathChars = 256;
    static constexpr const char* kCaption = "Server Based Media Properties";
    static constexpr const char* kExample = "Server and File Name (e.g. mms://example.com/intro.wmv)";

    explicit ServerMediaDlgModel(const ServerMediaSettings& settings) : m_settings(settings) {}

    // The radio button to check for the stored controls value: 0 none, 1 minimal, 2 full; -1
    // (none checked) for a value no button stands for.
    int ControlsRadio() const;
    // The controls value after OK: the checked button, or the stored value when none is checked
    // (a value of an older or damaged chunk stays as it was).
    void TakeControlsRadio(int radio);
    // Delete asks first; TRUE when it was confirmed (the dialog then ends as cancelled with the
    // deleted flag set).
    bool Delete();

    ServerMediaSettings m_settings;
};

// ---------------------------------------------------------------- Flash Media Configuration (407)

enum FlashMediaDlgControl : int {
    IDC_FLASH_GROUP = 1132,
    IDC_FLASH_FILE_LABEL = 34080,
    IDC_FLASH_FILE = 2179,
    IDC_FLASH_BROWSE = 845,
    IDC_FLASH_SERVER_GROUP = 1133,
    IDC_FLASH_SERVER_NOTE = 34083,
    IDC_FLASH_USE_SERVER = 2181,
    IDC_FLASH_SERVER_LABEL = 34081,
    IDC_FLASH_SERVER = 2180,
    IDC_FLASH_SETTINGS_GROUP = 34084,
    IDC_FLASH_COLOR = 2285,
    IDC_FLASH_SWATCH = 2286,
    IDC_FLASH_DELETE = 112,
};

// Which controls the use-server box enables.
struct FlashControlStates {
    bool fileEnabled = true;
    bool browseEnabled = true;
    bool serverEnabled = false;
};

class FlashMediaDlgModel {
public:
    static constexpr unsigned kTemplateId = 407;
    static constexpr int kMostChars = 255;
    static constexpr const char* kCaption = "Flash Media Configuration";
    static constexpr const char* kFilter = "Flash Media Files (*.swf)|*.swf||";
    static constexpr const char* kServerLabel = "Server and File Name (e.g. http://media.example.com/flash/intro.swf)";

    explicit FlashMediaDlgModel(const FlashMediaSettings& settings) : m_settings(settings) {}

    // The use-server rule, at opening and on every click of the box: the path not in use is
    // emptied and its controls disabled.
    FlashControlStates ApplyUseServer();
    // The open-file dialog of Browse: starts on the current name, "*.swf" when there is none.
    OpenFileRequest BrowseRequest() const;
    // A chosen file becomes the file name; an empty answer (cancelled) changes nothing.
    void TakeBrowsedFile(const std::string& path);
    // The colour swatch: the frame control's rectangle shrunk by one pixel on each side.
    static RECT SwatchRect(const RECT& frameInDialog);
    // Delete asks first; TRUE when it was confirmed (the dialog ends as cancelled, deleted set).
    bool Delete();

    FlashMediaSettings m_settings;
};

// Copies the movie of a Flash object into the course: the copy dialog with the movie's path as
// source and internal name. TRUE when the copy went through.
BOOL CopyFlashMovieIntoCourse(CPmtFile* container, const std::string& path);

// ---------------------------------------------------------------- Configure Web Browser Window (230)

enum BrowserConfigDlgControl : int {
    IDC_BROWSER_URL_LABEL = 34080,
    IDC_BROWSER_URL = 949,
    IDC_BROWSER_BROWSE = 3,
    IDC_BROWSER_RELOAD_LABEL = 34081,
    IDC_BROWSER_RELOAD = 1045,
    IDC_BROWSER_JUMPS = 1046,
    IDC_BROWSER_BORDER = 1047,
    IDC_BROWSER_NOTE = 34082,
    IDC_BROWSER_DELETE = 872,
};

class BrowserConfigDlgModel {
public:
    static constexpr unsigned kTemplateId = 230;
    static constexpr int kMostUrlChars = 256;
    static constexpr int kLeastReload = -1;
    static constexpr int kMostReload = 86400;
    static constexpr const char* kCaption = "Configure Web Browser Window";
    static constexpr const char* kFilter = "HTML Documents (*.htm;*.html)|*.htm;*.html||";
    static constexpr const char* kNote =
        "This function works only on the Win32 platform, and requires that Internet Explorer be loaded on the "
        "machine.  Additionally, it will not protect against navigation from within a frameset.";

    explicit BrowserConfigDlgModel(const BrowserConfigSettings& settings) : m_settings(settings) {}

    OpenFileRequest BrowseRequest() const;
    // The chosen file's full path becomes the URL; an empty answer changes nothing.
    void TakeBrowsedFile(const std::string& path);

    BrowserConfigSettings m_settings;
};

// ---------------------------------------------------------------- Web Browser (408)

// What the Web Browser dialog shows for the URL it is given: the address its browser goes to,
// and the folder whose files it serves under "course:" when the URL names a page on disk (the
// exported page of the preview and the pictures beside it). Anything but http, https, a page
// on disk or about:blank shows the empty page.
struct WebBrowserDialogSource {
    std::string address;
    std::string servedFolder;
};
WebBrowserDialogSource ResolveWebBrowserDialogUrl(const std::string& url);
// A file of the served folder, by its plain name only (no folder, no ".."), regular files only.
bool ReadServedFile(const std::string& folder, const std::string& name, std::vector<uint8_t>* bytes);

class WebBrowserDlgModel {
public:
    static constexpr unsigned kTemplateId = 408;
    static constexpr int kBrowserControlId = 2284;
    static constexpr unsigned kWatchTimer = 1;
    static constexpr unsigned kWatchMilliseconds = 500;
    static constexpr const char* kCaption = "Web Browser";

    WebBrowserDlgModel(const std::string& url, int width, int height);

    // The title once opened: the URL.
    const std::string& Title() const { return m_url; }
    const WebBrowserDialogLayout& Layout() const { return m_layout; }
    const WebBrowserDialogSource& Source() const { return m_source; }

private:
    std::string m_url;
    WebBrowserDialogLayout m_layout;
    WebBrowserDialogSource m_source;
};
