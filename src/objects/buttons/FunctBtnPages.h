// The function-button property sheet without its windows: which page applies to which function,
// the tab indicators, the values each page remembers per function ("Persistent" profile entries
// "<function>-<chunk variable>") and the rules of every page. The wx sheet and pages
// (ui/SheetFunctBtn.h) show these models and read their controls into them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppTreeCtrl.h"
#include "course/ActionCatalogue.h"
#include "course/MemoryBuffer.h"
#include "platform/WinTypes.h"
#include "storage/FontSpec.h"
#include "storage/Guid.h"

class CPmtFile;
class CPage;
class CourseView;
class CTer;

// The page registry's fixed order; it is also the order the tab indicators are decided in.
enum FunctBtnPageSlot : int {
    FBP_JUMP = 0,   // Jump Page
    FBP_FACE,       // Button Face
    FBP_MEDIA,      // Media
    FBP_TIMING,     // Timing
    FBP_ANSWER,     // Answer
    FBP_TEXT,       // Text
    FBP_POPUP,      // Popup Window
    FBP_TEST,       // Test
    FBP_EXTERNAL,   // External
    FBP_SCRIPT,     // Script
    FBP_SLOT_COUNT
};

// The profile section and entry names of the remembered values.
constexpr const char* kPersistentSection = "Persistent";
std::string PersistentEntryName(int code, int variableId);
// Read with the current value as default; written as profile integers and strings.
void ReadPersistent(int code, int variableId, int& value);
void ReadPersistent(int code, int variableId, UINT& value);
void ReadPersistent(int code, int variableId, std::string& value);
void WritePersistent(int code, int variableId, int value);
void WritePersistent(int code, int variableId, const std::string& value);

class CFunctBtnSheetModel;

// What every page of the sheet shares: its sheet, its tab, whether it applies to the selected
// function and whether it may refill itself from the remembered values.
class CFunctBtnPageModel {
public:
    virtual ~CFunctBtnPageModel() = default;

    // The function selected on the first page; 0 without a sheet.
    int Code() const;
    // Sets the applies flag for the selected function and answers it.
    virtual BOOL UpdateApplies() = 0;
    // The remembered values of the selected function, when m_bLoadStored allows it.
    virtual void LoadStoredValues() {}
    // Remembers the page's values for the selected function (the page's OK).
    virtual void StoreValues() {}

    CFunctBtnSheetModel* m_pSheet = nullptr;
    int m_nPageIndex = -1;
    BOOL m_bApplies = 0;
    int m_bLoadStored = 0;
};

class CFunctBtnSheetModel {
public:
    CFunctBtnSheetModel() { Init(); }
    ~CFunctBtnSheetModel() { Init(); }
    CFunctBtnSheetModel(const CFunctBtnSheetModel&) = delete;
    CFunctBtnSheetModel& operator=(const CFunctBtnSheetModel&) = delete;

    void Init();
    // Registers the page in its slot and makes this its sheet.
    void Register(FunctBtnPageSlot slot, CFunctBtnPageModel* page);
    CFunctBtnPageModel* GetRegistered(FunctBtnPageSlot slot) const { return m_registry[static_cast<size_t>(slot)]; }

    // Records the code; the image of each tab (0 empty, 1 applies) for a sheet of pageCount
    // pages. Empty when the sheet has fewer than two pages: nothing is set then.
    std::vector<int> UpdateTabImages(int code, int pageCount);
    // Refills the registered pages from the remembered values of the selected function, when
    // the setting "FunctionButtonMemory" is on.
    void ApplyStoredValues();

    int m_nFunction = -1;

private:
    std::array<CFunctBtnPageModel*, FBP_SLOT_COUNT> m_registry{};
};

// ---------------------------------------------------------------- Function page

// Modifier bits of a hot key.
constexpr WORD HOTKEYF_SHIFT = 1;
constexpr WORD HOTKEYF_CONTROL = 2;
constexpr WORD HOTKEYF_ALT = 4;
constexpr WORD HOTKEYF_EXT = 8;
// The combinations the hot-key field refuses: Alt, Shift+Alt, Ctrl+Alt, Shift+Ctrl+Alt.
constexpr WORD kHotKeyInvalidCombinations = 0xE8;
constexpr const char* kHotKeyNotSupported = "This hotkey isn't supported in HTML.";

// The hot-key field: one key with its modifiers. Alt combinations become the plain key.
class CHotKeyModel {
public:
    // A key press with the modifiers held; TRUE when it warrants the HTML warning.
    BOOL OnKeyDown(WORD key, WORD modifiers);
    // Whether the warning is due for a key (Backspace, Delete and the modifier keys never warn).
    static BOOL Warns(WORD key, WORD modifiers);
    // The control's value: key in the low byte, modifiers in the high byte.
    DWORD GetHotKey() const { return static_cast<DWORD>(m_wKey | (m_wModifiers << 8)); }
    void SetHotKey(WORD key, WORD modifiers);
    // "Ctrl + Shift + A", "None".
    std::string GetText() const;

    WORD m_wKey = 0;
    WORD m_wModifiers = 0;
};

// The name of a virtual key as the hot-key field shows it.
std::string HotKeyKeyName(WORD key);

class CFunctBtnFunctionModel : public CFunctBtnPageModel {
public:
    BOOL UpdateApplies() override { return m_bApplies = 1; }

    // Fills the tree from m_pFunctions, each function under its group; the function of
    // m_nFunction comes selected in a fully opened tree, else the tree shows its top.
    void FillTree();
    void AddFunction(int code, const std::string& name, const std::string& group);
    // Takes the selected item's code (-2 for none) and tells the sheet.
    void ReadSelection();

    CAppTreeCtrl m_tree;
    int m_nFunction = -1;
    const ActionCode* m_pFunctions = nullptr;
    int m_bFunctionSelected = -1;
    int m_bShortcutEnabled = 0;
    int m_bHotKeyEnabled = 0;
    WORD m_wHotKey = 0;
    WORD m_wHotKeyFlags = 0;
    int m_bPercentEnabled = 0;
    int m_bStoreNextTime = 0;
    std::string m_strShortcut;
    double m_dPercent = 0;
};

// ---------------------------------------------------------------- Button Face and Text pages

class CFunctBtnSizeModel : public CFunctBtnPageModel {
public:
    BOOL UpdateApplies() override { return m_bApplies = 1; }
    void LoadStoredValues() override;
    void StoreValues() override;
    // Whether the face files are usable: one on disk is copied into the course, one only in the
    // course is taken; anything else is reported and emptied.
    BOOL Validate();
    // The system-colour box was set or cleared: the face colour goes back to the system's.
    void OnUseSystemColor();
    // The media chooser (pictures and videos) for the face or the rollover face; "&Clear"
    // empties the file. TRUE when the file changed.
    BOOL OnBrowseFace() { return BrowseFile(m_strFaceImage); }
    BOOL OnBrowseRollover() { return BrowseFile(m_strFocusImage); }

    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_bVisible = 0;
    std::string m_strFaceImage;
    int m_nBorder = 0;
    std::string m_strText;
    std::string m_strFocusImage;
    // The chooser's parent.
    void* m_pParentWindow = nullptr;
    std::string m_strToolTip;
    int m_bSystemColor = 0;
    CPmtFile* m_pmtData = nullptr;
    int m_bFontEnabled = 0;
    CFontSpec m_font;

private:
    BOOL BrowseFile(std::string& file);

public:
    COLORREF m_crBkgColor = static_cast<COLORREF>(-1);
};

class CFunctBtnTextModel : public CFunctBtnPageModel {
public:
    CFunctBtnTextModel();
    ~CFunctBtnTextModel() override;
    BOOL UpdateApplies() override;

    // Makes the editor window; FALSE when it could not.
    BOOL CreateEditor(const RECT& rect);
    void SaveText();
    void GetText(CMemoryBuffer& buffer);
    void SetText(const CMemoryBuffer& buffer);
    // The kit's tool bar command, as the check box asks.
    void ToggleToolbar();
    CTer* GetEditor() const { return m_pEditor.get(); }

    std::unique_ptr<CTer> m_pEditor;
    CMemoryBuffer m_text;
    int m_bToolbar = 0;
};

// ---------------------------------------------------------------- Jump, Answer and Test pages

// Starts at the book and page, gives back the chosen page and its book's caption; FALSE on
// cancel. The view's table of contents in the program.
using TocChooser = std::function<BOOL(int& bookId, CGuid& pageGuid, std::string& bookName)>;

class CFunctBtnTocModel : public CFunctBtnPageModel {
public:
    BOOL UpdateApplies() override;
    void LoadStoredValues() override;
    void StoreValues() override;
    // What OnSetActive shows for the selected code: every control enabled, the scope group
    // enabled and the "&Unlimited Navigation" button enabled. Code 1 moves an unlimited scope
    // to a single page.
    struct Enables {
        bool all, scopeGroup, unlimited;
    };
    Enables OnSetActive();
    // The table of contents; TRUE when the fields took a page.
    BOOL OnTableOfContents();

    CourseView* m_pKestrinView = nullptr;
    TocChooser m_chooseToc;
    int m_nBookId = -1;
    CGuid m_guidPage{TRUE};
    std::string m_strBookName;
    std::string m_strPageName;
    std::string m_strPageCaption = "?";
    std::string m_strBookCaption;
    int m_nScope = 0;
};

// One line of a list box: its text and its item data.
struct FunctBtnListItem {
    std::string text;
    int data;
};

class CFunctBtnMCLinkModel : public CFunctBtnPageModel {
public:
    BOOL UpdateApplies() override;
    // The page's questions; TRUE when the wanted one was found (and selected).
    BOOL FillQuestions(const std::string& questionId);
    BOOL FillAnswers(const std::string& answerId);
    void OnSelChangeQuestion();
    // Takes the ids of the selected question and answer.
    void OnKillActive();
    void OnInitDialog();

    CPage* m_pPage = nullptr;
    std::string m_strQuestionId;
    std::string m_strAnswerId;
    std::vector<FunctBtnListItem> m_questions;
    std::vector<FunctBtnListItem> m_answers;
    int m_nQuestion = -1; // selected line, -1 none
    int m_nAnswer = -1;
};

class CFunctBtnTestModel : public CFunctBtnPageModel {
public:
    BOOL UpdateApplies() override;
    // The course's tests, newest directory entry first; the number of rows.
    int FillTests();
    BOOL ReadTitle(const std::string& fileName, std::string& title);
    void AddRow(const std::string& title, const std::string& fileName);
    void OnKillActive();

    struct Row {
        std::string title, fileName;
    };
    std::string m_strTest;
    CPmtFile* m_pmtData = nullptr;
    std::string m_strFolder;
    std::vector<Row> m_rows;
    int m_nSelected = -1;
};

// ---------------------------------------------------------------- Media, External, Script

// Packs a simulation folder into one archive: TRUE with the written archive's path and the
// simulation's GUID. CReplicorImport unless a test sets another; setting none restores it.
using SimulationImporter = std::function<BOOL(const std::string& folder, const std::string& archiveName,
                                              std::string& archivePath, std::string& guid)>;
void SetSimulationImporter(SimulationImporter importer);
const SimulationImporter& GetSimulationImporter();

class CFunctBtnSelMediaModel : public CFunctBtnPageModel {
public:
    static int MediaKindOf(int code);
    BOOL UpdateApplies() override;
    void LoadStoredValues() override;
    void StoreValues() override;
    // Takes the kind of the selected code; whether the simulation controls show.
    void OnSetActive();
    std::string GetPrompt() const;
    // The chooser gave a file (or folder): chosen, or cancelled with a clear request.
    void OnChosen(BOOL chosen, BOOL clear, const std::string& file, int external);
    // The folder chooser for a simulation, the media chooser of the kind otherwise.
    void OnBrowseMedia();
    BOOL ImportMedia();

    int m_nMediaKind = 2;
    int m_bEnabled = 1;
    CPmtFile* m_pmtData = nullptr;
    int m_bExternal = 0;
    int m_bChanged = 0;
    std::string m_strSimulationGuid;
    std::string m_strArchiveName = "replicor.zip";
    std::string m_strFile;
    int m_nTutorialType = -1;
    int m_bPlayAudio = 0;
    int m_bDisplaySteps = 1;
    int m_bDisplayText = 0;
};

class CFunctBtnExeModel : public CFunctBtnPageModel {
public:
    static int ModeOf(int code);
    BOOL UpdateApplies() override;
    void LoadStoredValues() override;
    void StoreValues() override;
    void OnSetActive();
    std::string GetPrompt() const;
    // The file chooser's filter, initial name and default extension for the mode.
    struct Browse {
        std::string filter, initialName, defaultExtension;
    };
    Browse GetBrowse() const;
    // The file-open dialog; TRUE when a file was chosen into m_strPath.
    BOOL OnBrowseExternal();

    int m_bEnabled = 1;
    int m_nMode = 0;
    std::string m_strPath;
};

class CFunctBtnScriptModel : public CFunctBtnPageModel {
public:
    BOOL UpdateApplies() override;
    void LoadStoredValues() override;
    void StoreValues() override;

    std::string m_strScript;
};

// ---------------------------------------------------------------- Timing and Popup Window

class CFunctBtnTimingModel : public CFunctBtnPageModel {
public:
    BOOL UpdateApplies() override;
    void LoadStoredValues() override;
    void StoreValues() override;
    struct Enables {
        bool page, start, duration, reset;
    };
    Enables OnSetActive() const;

    int m_bFixedStart = 0;
    int m_nStart = -1;
    int m_nDuration = -1;
    int m_nReset = 0;
};

class CFunctBtnPositionModel : public CFunctBtnPageModel {
public:
    BOOL UpdateApplies() override;
    void LoadStoredValues() override;
    void StoreValues() override;
    // Whether the page's controls and the Left and Top edits are enabled.
    struct Enables {
        bool page, position;
    };
    Enables OnSetActive() const;
    // The Center box changed: a centred window has no position.
    void OnCenter();

    int m_bCenter = 1;
    UINT m_nHeight = 0;
    UINT m_nLeft = 0;
    UINT m_nTop = 0;
    UINT m_nWidth = 0;
};
