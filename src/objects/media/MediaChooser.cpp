/*
 * Supplies the rules behind the media file chooser: titles, filters, the name it starts with, the
 * state of its controls and the folders it remembers. Nearly all of it is read from one table of
 * kinds. The kinds argument is a set of bits, but the title, the starting name and the stored
 * folder depend on exactly one kind being asked for. When the user accepts,
 * MediaChooserModel::OnOk updates the folder history, the kind's own folder setting and the
 * audition setting.
 */
#include "objects/media/MediaChooser.h"

#include <algorithm>
#include <cctype>

#include "storage/PathHelpers.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"

namespace {

// One row per kind. The order of the rows fixes the order of the filters in a combined chooser
// and, with it, the kind that MediaChooserPreviewKind finds for an index.
struct KindRecord {
    int bit;
    const char* title;
    std::vector<MediaChooserFilter> filters;
    const char* wildcards; // the initial name's wildcards
    std::vector<const char*> extensions;
};

const std::vector<KindRecord>& Kinds()
{
    // Built on the first call and kept, so the pointers SingleKind returns into it stay valid.
    static const std::vector<KindRecord> kinds = {
        {kChooseAudio,
         "Select Audio File",
         {{"Audio Files (*.wav,*.mid,*.asf,*.mp3,*.wma)", "*.wav;*.mid;*.asf;*.mp3;*.wma", kChooseAudio}},
         "*.wav;*.mid;*.asf;*.mp3;*.wma",
         {".WAV", ".MID", ".ASF", ".MP3", ".WMA"}},
        {kChooseImage,
         "Select Image File",
         {{"Image Files (*.jpg,*.gif,*.png,*.bmp,*.pcx,*.wmf,*.emf,*.plt,*.tif)",
           "*.jpg;*.gif;*.png;*.bmp;*.pcx;*.wmf;*.emf;*.plt;*.tif", kChooseImage}},
         "*.jpg;*.gif;*.png;*.bmp;*.pcx;*.wmf;*.emf;*.plt;*.tif",
         {".JPG", ".GIF", ".PNG", ".BMP", ".PCX", ".WMF", ".EMF", ".PLT", ".TIF"}},
        {kChooseVideo,
         "Select Video File",
         {{"Video Files (*.avi,*.asf,*.wmv,*.mpg)", "*.avi;*.asf;*.wmv;*.mpg", kChooseVideo}},
         "*.avi;*.asf;*.wmv;*.mpg",
         {".AVI", ".ASF", ".WMV", ".MPG", ".MOV"}},
        {kChooseApplication,
         "Select Application",
         {{"Application Files (*.exe,*.com)", "*.exe;*.com", kChooseApplication}},
         "*.exe;*.com",
         {".EXE", ".COM"}},
        {kChooseDocument,
         "Select Document",
         {{"Document Files (*.doc,*.pdf,*.wp5,*.txt,*.wri)", "*.doc;*.pdf;*.wp5;*.txt;*.wri", kChooseDocument},
          {"Multimedia (*.avi,*.mpg,*.wav)", "*.avi;*.mpg;*.wav", 0},
          {"Speadsheet (*.xls,*.wrk)", "*.xls;*.wrk", 0},
          {"PowerPoint (*.ppt,*.pps)", "*.ppt;*.pps", 0},
          {"All Files (*.*)", "*.*", 0}},
         "*.doc;*.pdf;*.wp5;*.txt;*.wri",
         {".DOC", ".PDF", ".WP5", ".TXT", ".WRI", ".AVI", ".MPG", ".WAV", ".XLS", ".WRK", ".PPT", ".PPS"}},
        {kChooseWave, "Select Media File", {{"WAV Files (*.wav)", "*.wav", kChooseWave}}, "*.wav", {}},
    };
    return kinds;
}

const KindRecord* SingleKind(int kinds)
{
    for (const KindRecord& kind : Kinds())
        if (kind.bit == kinds)
            return &kind;
    return nullptr;
}

CProfileString* FolderSetting(int kinds)
{
    switch (kinds) {
    case kChooseAudio:
    // Plain wave files share the audio folder. A combination of kinds has no setting and gives
    // null.
    case kChooseWave: return &g_SettingsDirAudio;
    case kChooseImage: return &g_SettingsDirImage;
    case kChooseVideo: return &g_SettingsDirVideo;
    case kChooseApplication: return &g_SettingsDirApp;
    case kChooseDocument: return &g_SettingsDirDoc;
    default: return nullptr;
    }
}

std::string WithoutTrailingBackslashes(std::string text)
{
    // Lets callers add "\" without doubling it: "D:\Snd\" becomes "D:\Snd".
    while (!text.empty() && text.back() == '\\')
        text.pop_back();
    return text;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

constexpr int kFolderHistorySize = 10;

} // namespace

std::string MediaChooserTitle(int kinds)
{
    const KindRecord* kind = SingleKind(kinds);
    return kind && kinds != kChooseWave ? kind->title : "Select Media File";
}

std::vector<MediaChooserFilter> MediaChooserFilters(int kinds)
{
    std::vector<MediaChooserFilter> filters;
    for (const KindRecord& kind : Kinds())
        if (kinds & kind.bit)
            filters.insert(filters.end(), kind.filters.begin(), kind.filters.end());
    return filters;
}

std::string MediaChooserFilterText(int kinds)
{
    std::string text;
    // Each filter adds its text and its wildcards, both closed by a bar: the wave kind alone gives
    // "WAV Files (*.wav)|*.wav|".
    for (const MediaChooserFilter& filter : MediaChooserFilters(kinds))
        text += filter.text + "|" + filter.wildcards + "|";
    return text;
}

int MediaChooserPreviewKind(int kinds, int filterIndex)
{
    std::vector<int> bits;
    // Collects kinds, not filters, and five at most. For the document kind alone, index 1 is the
    // document kind and its further filters fall outside the list.
    for (const KindRecord& kind : Kinds())
        if ((kinds & kind.bit) && bits.size() < 5)
            bits.push_back(kind.bit);
    // The index counts from 1, as the filter index of the common file dialog does. Outside the
    // list the answer is 0, which MediaChooserControlStates takes as "leave the media controls
    // alone".
    if (filterIndex < 1 || filterIndex > static_cast<int>(bits.size()))
        return 0;
    return bits[static_cast<size_t>(filterIndex - 1)];
}

std::string MakeInitialFileName(const std::string& fileName, int kinds)
{
    std::string name = fileName;
    const KindRecord* kind = SingleKind(kinds);
    if (!kind)
        return name;
    const CProfileString* setting = FolderSetting(kinds);
    const std::string folder = setting ? setting->GetValue() : std::string();
    // For sound, a folder setting replaces the name with folder and wildcards, and without one the
    // given name stays. The other kinds add their wildcards in both cases, to the folder if it is
    // set and to the given name if not.
    if (kinds == kChooseAudio || kinds == kChooseWave) {
        if (!folder.empty())
            name = WithoutTrailingBackslashes(folder) + "\\" + kind->wildcards;
    } else {
        if (!folder.empty())
            name = folder;
        name = WithoutTrailingBackslashes(name) + "\\" + kind->wildcards;
    }
    // A given file whose extension belongs to the kind wins over the folder: "a.png" comes back
    // unchanged for images, while an empty or unfamiliar name gives way to the one built above.
    if (!fileName.empty() && kinds != kChooseWave) {
        const std::string extension = GetUpperExtension(fileName);
        for (const char* known : kind->extensions)
            if (extension == known)
                return fileName;
    }
    return name;
}

// Maps control ids to 1 for enabled, 0 for disabled and -1 for unchanged. uncheckAudition is
// written in every case and must not be null.
std::map<int, int> MediaChooserControlStates(int previewKind, BOOL enable, bool* uncheckAudition)
{
    const int on = enable ? 1 : 0;
    const int reversed = enable ? 0 : 1;
    std::map<int, int> states;
    *uncheckAudition = false;
    // The dialog's own buttons and the common dialog's boxes follow the argument in every case.
    for (int id : {IDC_CHOOSER_OK, IDC_CHOOSER_CANCEL, IDC_CHOOSER_FILE_NAME, IDC_CHOOSER_FILE_TYPE,
                   IDC_CHOOSER_FOLDER_LIST})
        states[id] = on;
    const int imageBoxes[] = {IDC_CHOOSER_ASPECT, IDC_CHOOSER_CENTER, IDC_CHOOSER_LINE_ART, IDC_CHOOSER_TILE,
                              IDC_CHOOSER_ANIMATION};
    auto set = [&](std::initializer_list<int> ids, int state) {
        for (int id : ids)
            states[id] = state;
    };
    switch (previewKind) {
    case kChooseAudio:
    case kChooseWave:
        set({IDC_CHOOSER_PLAY, IDC_CHOOSER_EDIT, IDC_CHOOSER_RECORD, IDC_CHOOSER_PLAY_CONTINUOUSLY}, on);
        // Stop runs opposite to the other sound controls: with enable FALSE they are 0 and Stop is
        // 1, so it remains available while they are locked.
        states[IDC_CHOOSER_STOP] = reversed;
        set({IDC_CHOOSER_AUDITION, IDC_CHOOSER_AUTO_DISPLAY, IDC_CHOOSER_STRETCH, IDC_CHOOSER_STORAGE_GROUP,
             IDC_CHOOSER_RUN_EXTERNALLY},
            0);
        for (int id : imageBoxes)
            states[id] = 0;
        break;
    case kChooseImage:
        set({IDC_CHOOSER_PLAY, IDC_CHOOSER_EDIT, IDC_CHOOSER_AUDITION, IDC_CHOOSER_AUTO_DISPLAY, IDC_CHOOSER_STRETCH}, on);
        set({IDC_CHOOSER_STOP, IDC_CHOOSER_RECORD, IDC_CHOOSER_PLAY_CONTINUOUSLY, IDC_CHOOSER_STORAGE_GROUP,
             IDC_CHOOSER_RUN_EXTERNALLY},
            0);
        for (int id : imageBoxes)
            states[id] = on;
        break;
    case kChooseVideo:
        set({IDC_CHOOSER_PLAY, IDC_CHOOSER_STOP, IDC_CHOOSER_EDIT, IDC_CHOOSER_PLAY_CONTINUOUSLY,
             IDC_CHOOSER_AUTO_DISPLAY, IDC_CHOOSER_STRETCH, IDC_CHOOSER_STORAGE_GROUP, IDC_CHOOSER_RUN_EXTERNALLY},
            on);
        set({IDC_CHOOSER_RECORD, IDC_CHOOSER_AUDITION}, 0);
        for (int id : imageBoxes)
            states[id] = 0;
        break;
    // These kinds have no preview controls: the media controls go to 0 whatever enable says, and
    // the caller is told to clear the audition box.
    case kChooseApplication:
    case kChooseDocument:
        set({IDC_CHOOSER_PLAY, IDC_CHOOSER_STOP, IDC_CHOOSER_EDIT, IDC_CHOOSER_RECORD, IDC_CHOOSER_PLAY_CONTINUOUSLY,
             IDC_CHOOSER_AUDITION, IDC_CHOOSER_AUTO_DISPLAY, IDC_CHOOSER_STRETCH, IDC_CHOOSER_STORAGE_GROUP,
             IDC_CHOOSER_RUN_EXTERNALLY},
            0);
        for (int id : imageBoxes)
            states[id] = 0;
        *uncheckAudition = true;
        break;
    default:
        // Kind 0 (the document kind's later filters) leaves the media controls as they are.
        for (int id : {IDC_CHOOSER_PLAY, IDC_CHOOSER_STOP, IDC_CHOOSER_EDIT, IDC_CHOOSER_RECORD,
                       IDC_CHOOSER_PLAY_CONTINUOUSLY, IDC_CHOOSER_AUDITION, IDC_CHOOSER_AUTO_DISPLAY,
                       IDC_CHOOSER_STRETCH, IDC_CHOOSER_STORAGE_GROUP, IDC_CHOOSER_RUN_EXTERNALLY})
            states[id] = -1;
        for (int id : imageBoxes)
            states[id] = -1;
        break;
    }
    return states;
}

std::vector<std::string> LoadMediaFolderHistory()
{
    std::vector<std::string> folders;
    for (int i = 0; i < kFolderHistorySize; ++i) {
        const std::string folder = GetProfileString("AudioDirs", "Dir" + std::to_string(i), "");
        // The history ends at the first empty value, so entries stored after a gap are not read.
        if (folder.empty())
            break;
        folders.push_back(folder);
    }
    return folders;
}

std::string RememberMediaFolder(const std::string& path, const std::vector<std::string>& listed)
{
    const size_t slash = path.find_last_of("\\/");
    // A bare file name has no folder to remember: the result is empty and the history stays
    // untouched.
    if (slash == std::string::npos)
        return {};
    const std::string folder = path.substr(0, slash);
    // A match, found without regard to case, leaves the stored history and its order as they were.
    for (const std::string& entry : listed)
        if (StartsWithNoCase(entry, folder))
            return folder;
    // Profile value names are not case-sensitive: "DIR0" is "Dir0".
    WriteProfileString("AudioDirs", "DIR0", folder);
    // Moves the earlier folders down one place, listed[0] to Dir1 and up to listed[7] to Dir8. The
    // values come from the caller's list, not from the profile, so writing DIR0 first loses none
    // of them.
    for (size_t i = 0; i < listed.size() && i < 8; ++i)
        WriteProfileString("AudioDirs", "Dir" + std::to_string(i + 1), listed[i]);
    return folder;
}

void StoreMediaKindFolder(int kinds, const std::string& folder)
{
    // An empty folder is no choice and must not wipe the one stored for the kind.
    if (folder.empty())
        return;
    if (CProfileString* setting = FolderSetting(kinds))
        *setting = folder;
}

void MediaChooserModel::OnOk(const std::string& selectedPath, const std::string& currentFolder,
                             const std::vector<std::string>& listedFolders, BOOL audition)
{
    m_path = selectedPath;
    m_folder = RememberMediaFolder(m_path, listedFolders);
    // Has to precede StoreMediaKindFolder: the kind's setting takes the folder the dialog stood
    // in, while the history took the one cut from the selected path.
    m_folder = currentFolder;
    StoreMediaKindFolder(m_kinds, m_folder);
    m_lineArt2 = m_lineArt;
    // The box's state outlives the dialog in this global setting, reduced to 0 or 1.
    g_TechSupportAutomaticallyPlay = audition ? 1 : 0;
}
