// What the media file chooser ("CAudioFileDialog", template 164) decides apart from its window:
// the kinds of media it offers, its title, filters and starting name, which controls each kind
// of preview enables, the folder history "AudioDirs" and the folder setting of each kind, and
// what it hands back on OK, Cancel and Clear. The dialog itself is the dialog layer's.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

// Kinds of media (bits; callers pass one bit, or 2 + 4 for images and videos).
enum MediaChooserKind : int {
    kChooseAudio = 1,
    kChooseImage = 2,
    kChooseVideo = 4,
    kChooseApplication = 8,
    kChooseDocument = 16,
    kChooseWave = 32,
};

// Control ids of template 164.
enum MediaChooserControl : int {
    IDC_CHOOSER_PLAY = 880,
    IDC_CHOOSER_STOP = 899,
    IDC_CHOOSER_EDIT = 895,
    IDC_CHOOSER_RECORD = 898,
    IDC_CHOOSER_ZOOM = 909,
    IDC_CHOOSER_PLAY_CONTINUOUSLY = 882,
    IDC_CHOOSER_AUDITION = 900,
    IDC_CHOOSER_STRETCH = 902,
    IDC_CHOOSER_ASPECT = 903,
    IDC_CHOOSER_CENTER = 904,
    IDC_CHOOSER_LINE_ART = 905,
    IDC_CHOOSER_TILE = 906,
    IDC_CHOOSER_ANIMATION = 908,
    IDC_CHOOSER_AUTO_DISPLAY = 873,
    IDC_CHOOSER_STORAGE_GROUP = 2146,
    IDC_CHOOSER_RUN_EXTERNALLY = 2145,
    IDC_CHOOSER_OK = 886,
    IDC_CHOOSER_CANCEL = 888,
    IDC_CHOOSER_FILE_NAME = 1152,
    IDC_CHOOSER_FILE_TYPE = 1136,
    IDC_CHOOSER_FOLDER_LIST = 1137,
};

struct MediaChooserFilter {
    std::string text;
    std::string wildcards;
    int kind = 0; // the preview kind of the filter; 0 for the document kind's later filters
};

// The dialog's title for the kinds ("Select Media File" for any combination).
std::string MediaChooserTitle(int kinds);
// The filters for the kinds, in the order 1, 2, 4, 8, 16, 32.
std::vector<MediaChooserFilter> MediaChooserFilters(int kinds);
// The same in the common dialog's "text|wildcards|" form.
std::string MediaChooserFilterText(int kinds);
// The preview kind of the n-th filter (1-based): the n-th of the set kind bits, 0 past them.
int MediaChooserPreviewKind(int kinds, int filterIndex);
// The name the chooser starts with.
std::string MakeInitialFileName(const std::string& fileName, int kinds);

// A control's state for a preview kind: 1 enabled, 0 disabled, -1 left as it is. "Audition"
// unchecked as well is said by *uncheckAudition.
std::map<int, int> MediaChooserControlStates(int previewKind, BOOL enable, bool* uncheckAudition);

// The folder list "AudioDirs" (Dir0 to Dir9, up to the first empty one), newest first.
std::vector<std::string> LoadMediaFolderHistory();
// Remembers the folder of a chosen path when no listed folder begins with it: "DIR0" becomes the
// folder and the first listed folders (at most 8) become Dir1 to Dir8. Returns the folder, ""
// when the path has none.
std::string RememberMediaFolder(const std::string& path, const std::vector<std::string>& listed);
// The folder setting of a single kind becomes the folder; combinations change nothing.
void StoreMediaKindFolder(int kinds, const std::string& folder);

// The chooser's members and what each way out does with them.
class MediaChooserModel {
public:
    explicit MediaChooserModel(int kinds) : m_kinds(kinds) {}

    // O&K with the selected path, the folder the dialog is in and the listed folders: the folder
    // history and the kind's folder setting are written, "AutomaticallyPlay" follows Audition.
    void OnOk(const std::string& selectedPath, const std::string& currentFolder,
              const std::vector<std::string>& listedFolders, BOOL audition);
    // &Cancel leaves the caller's file and m_clear as they were; &Clear sets m_clear.
    void OnCancel() {}
    void OnClear() { m_clear = 1; }

    std::string m_path;
    std::string m_folder;
    int m_clear = 0;
    int m_previewKind = 1;
    int m_maintainAspectRatio = 0;
    int m_autoDisplay = 0;
    int m_center = 0;
    int m_lineArt = 0;
    int m_lineArt2 = 0;
    int m_tile = 0;
    int m_stretchToFit = 0;
    int m_playContinuously = 0;
    int m_runExternally = 0;
    int m_noAnimation = 1;
    int m_kinds;
};
