// The main frame's logic: it owns the document and the view for the whole run, routes commands
// and composes the window title; it keeps the page margins of a maximised window, the size
// limits of page-frame mode, full-screen mode, the 60-second housekeeping timer and the
// frame's tool-tip texts. The wx window of the frame derives from it, supplies the window
// operations below and feeds it size events; everything the frame decides is worked out here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/KestrinDoc.h"
#include "app/KestrinView.h"
#include "platform/WindowTypes.h"

constexpr UINT ID_VIEW_FULLSCREEN = 32921;
constexpr UINT ID_NEW_FEATURES = 32928;
constexpr UINT ID_VIEW_TOOLBARS = 33052;
constexpr UINT ID_PRODUCT_UPDATE = 34173;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr UINT ID_FILE_MRU_FILE4 = 57619;
constexpr UINT ID_HELP_FINDER = 57667;
constexpr UINT ID_APP_HELP = 57670;
constexpr UINT ID_DEFAULT_HELP = 57671;

// The system metrics the frame reads, with the classic desktop's values.
struct FrameMetrics {
    int captionHeight = 19;           // SM_CYCAPTION
    int frameWidth = 4;               // SM_CXFRAME
    int fixedFrameWidth = 3;          // SM_CXFIXEDFRAME, a caption without a sizing border
    int fixedFrameHeight = 3;         // SM_CYFIXEDFRAME
    int menuHeight = 19;              // SM_CYMENU
    int borderHeight = 1;             // SM_CYBORDER
    int screenWidth = 1280;           // SM_CXSCREEN
    int screenHeight = 1024;          // SM_CYSCREEN
    int fullScreenClientWidth = 1280; // SM_CXFULLSCREEN
    int fullScreenClientHeight = 1005; // SM_CYFULLSCREEN
};

// Where a window stands: how it is shown and its rectangle when restored.
struct WINDOWPLACEMENT {
    int showCmd = SW_SHOWNORMAL;
    RECT rcNormalPosition{};
};

// The size limits a window asks for before it is sized, filled in first with the window
// system's own values.
struct MINMAXINFO {
    POINT ptMaxSize{};
    POINT ptMaxPosition{};
    POINT ptMinTrackSize{};
    POINT ptMaxTrackSize{};
};

// What the frame needs of the navigation bar that can host the table of contents tree.
class NavigationBarLink {
public:
    virtual ~NavigationBarLink() = default;
    virtual bool IsWindowVisible() const = 0;
    // Whether a selection in the tree makes the view go to that page.
    virtual bool FollowsSelection() const = 0;
    // Resolves the tree's selection into a book and a page index.
    virtual void SelectPage() = 0;
    virtual CNavObjBase* GetSelectedBook() const = 0;
    virtual int GetSelectedPageIndex() const = 0;
};

// The Corvanta Update dialog lives in the services layer, which installs how it is run; until
// then the command does nothing. Returns the previous runner.
using AutoUpdateRunner = std::function<void()>;
AutoUpdateRunner SetAutoUpdateRunner(AutoUpdateRunner runner);

class CMainFrame : public CommandTarget {
public:
    static constexpr UINT_PTR kIdleTimer = 1;
    static constexpr UINT kIdleTimerMs = 60000;
    static constexpr int kMaxPageWidth = 1282;
    static constexpr int kMaxPageHeight = 1037;

    CMainFrame();
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    CKestrinDoc& GetDocument() { return m_document; }
    CKestrinView& GetView() { return *m_pView; }
    CommandRouter& GetRouter() { return m_router; }
    // The view that commands and course settings come from; null while there is none.
    virtual CKestrinView* GetActiveView() { return m_pView; }

    // Opens a course into the one document and lets the view read it; an empty path gives
    // an empty document. FALSE when the document refused the file, or when the open course
    // stays for its running test (CKestrinDoc::CanCloseForAnotherCourse).
    BOOL OpenDocumentFile(const std::string& path);

    // The title the course gives the frame; the caption reads the document title, " - " and
    // this title, held to kMostTitleCharacters letters. The caption is UTF-8, as the title bar
    // takes it: the course file's name shows its letters.
    void SetCourseTitle(const std::string& title);
    std::string GetWindowTitle() const;
    static constexpr size_t kMostTitleCharacters = 200;

    // The page size the maximised window is limited to (at most 1282 x 1037) and whether the
    // limit applies. Neither moves nor repaints the window.
    void SetPageFrame(int width, int height, BOOL limit);
    SIZE GetPageFrameSize() const { return m_sizePage; }
    BOOL IsPageFrame() const { return m_bPageFrame; }

    // The File menu's entries for the recently opened courses ("&1 path" ...), commands from
    // ID_FILE_MRU_FILE1 on; none while the list is empty, and the greyed "Recent File" stands.
    std::vector<std::string> GetRecentFileMenuTexts();
    // Opens a recent course; one that no longer opens leaves the list.
    void OnOpenRecentFile(UINT id);

    // Posts a command without a sender to the view, as a menu or an accelerator does.
    void PostCommand(UINT id);
    // A key press before the accelerators: TRUE when the view took it (a function button's hot
    // key), so that no accelerator runs.
    BOOL PreTranslateKey(UINT message, UINT virtualKey);

    bool OnCmdMsg(UINT id, CCmdUI* ui) override;

    // Window events the real frame feeds in.
    // The margins around the view for a size change (type SIZE_RESTORED, SIZE_MAXIMIZED...).
    void OnSize(UINT type, int cx, int cy);
    // The limits the window asks for before it is sized; info holds the defaults.
    void OnGetMinMaxInfo(MINMAXINFO& info);
    void OnTimer(UINT_PTR id);
    // Called by the application's idle processing.
    void OnIdleHook();
    void OnQueryNewPalette();
    void OnPaletteChanged();
    // The tool-tip text of a control id (0 when the tool is named by its window): the part of
    // the id's string after its first line break, at most 79 characters. FALSE when the
    // string does not exist.
    BOOL OnToolTipText(UINT id, std::string& tip);

    // The margin bands of a client rectangle, as they are painted, and their colour: black
    // in full-screen mode, the button face otherwise.
    std::vector<RECT> GetMarginBands(const RECT& client) const;
    COLORREF GetMarginColor() const;
    const RECT& GetBorderSpace() const { return m_rectBorder; }

    // Commands.
    void OnHelp();
    void OnHelpFinder();
    void OnNewFeatures();
    void OnToolbars() {}
    void OnUpdateProduct();
    void OnFullScreen();
    void OnUpdateFullScreen(CCmdUI& ui) const;
    void EndFullScreen();
    BOOL IsFullScreen() const { return m_pFullScreenWnd != nullptr; }
    // The full-screen window's size in its client coordinates; TRUE while full-screen mode is
    // on.
    BOOL GetFullScreenSize(CMainFrame* window, SIZE& size);
    const RECT& GetFullScreenRect() const { return m_rcFullScreen; }

    // Makes the view go to the page the navigation bar's tree selects. The path is the
    // selected item's texts; the flag shows the page again even when it is current.
    void NavigateToTocSelection(const std::string& path, int flag);
    void SetNavigationBar(NavigationBarLink* bar) { m_pNavigationBar = bar; }

    // Window operations of the real frame.
    virtual void RemoveMenu() {}
    // Deletes the menu item of a command; FALSE when the menu has none.
    virtual BOOL DeleteMenuItem(UINT command) { return FALSE; }
    virtual void ShowMaximized() {}
    virtual void MakeTopmost() {}
    virtual void CloseFrame();
    virtual void OnTitleChanged(const std::string& title) {}

    bool m_bHasMenu = true;
    bool m_bClosed = false;
    UINT_PTR m_nTimerId = 0;
    int m_nTimerDepth = 0;

protected:
    // The view's window is made by the frame that hosts it.
    void AttachView(CKestrinView* view);

    // What the window system says; the defaults stand for a window system without a display.
    virtual FrameMetrics GetFrameMetrics() const;
    // The work area of the screen (the screen less the panels); FALSE when unknown.
    virtual BOOL GetWorkArea(RECT& area) const;
    virtual RECT GetDesktopRect() const;
    virtual COLORREF GetButtonFaceColor() const { return RGB(192, 192, 192); }
    // The outer rectangle of a frame with a caption, a thin border and a menu around a client
    // rectangle.
    virtual void AdjustWindowRect(RECT& rect) const;
    virtual void ScreenToClient(POINT& point) const {}

    // Window operations the frame's decisions end in.
    virtual WINDOWPLACEMENT GetWindowPlacement() const { return m_placement; }
    virtual void SetWindowPlacement(const WINDOWPLACEMENT& placement) { m_placement = placement; }
    // TRUE gives the frame its sizing border, FALSE a thin border only.
    virtual void SetSizingBorder(BOOL sizing) {}
    // Lays the view out inside the border space.
    virtual void RecalcLayout() {}
    // The view's scroll area: the client size it has, showing it with or without scroll bars,
    // and scrolling it by lines (or to an edge).
    virtual SIZE GetViewClientSize() const;
    virtual void SetViewScrollArea(SIZE total, BOOL bars) {}
    virtual void ScrollViewBy(int dx, int dy, BOOL absolute) {}
    // Paints the margins now.
    virtual void OnNcPaint() {}
    // The limits of OnGetMinMaxInfo changed (page frame or full screen).
    virtual void OnSizeLimitsChanged() {}

    // The dialogs behind New Features and Corvanta Update come with the services that own
    // them.
    virtual void RunNewFeaturesDialog() {}
    virtual void RunAutoUpdateDialog();
    // The application's housekeeping on the 60-second timer.
    virtual void RunPeriodicHook();

private:
    enum class CourseOpening { Opened, Failed, Kept };
    CourseOpening OpenCourse(const std::string& path);
    int OnCreate();

    CKestrinDoc m_document;
    std::unique_ptr<CKestrinView> m_pOwnedView;
    CKestrinView* m_pView = nullptr;
    CommandRouter m_router;
    std::string m_strCourseTitle;

    CMainFrame* m_pFullScreenWnd = nullptr;
    WINDOWPLACEMENT m_wpFullScreenWnd;
    WINDOWPLACEMENT m_wpFrame;
    RECT m_rcFullScreen{};
    SIZE m_sizePage{0, 0};
    BOOL m_bPageFrame = FALSE;
    RECT m_rectBorder{};
    NavigationBarLink* m_pNavigationBar = nullptr;
    WINDOWPLACEMENT m_placement;
    std::unique_ptr<platform::Window> m_pTimerWindow;
};

// One key of the frame's accelerator table.
struct AcceleratorKey {
    bool control;
    bool shift;
    bool alt;
    UINT virtualKey;
    UINT command;
};

// The frame's 23 accelerators; they stay in force when player mode removes the menu bar.
const std::vector<AcceleratorKey>& FrameAccelerators();

// One entry of the frame's menu: an item with its command, or a separator (command 0).
struct FrameMenuItem {
    std::string text;
    UINT command = 0;
    bool greyed = false;
};
struct FrameMenuPopup {
    std::string text;
    std::vector<FrameMenuItem> items;
};

// The frame's menu bar, removed in player mode.
const std::vector<FrameMenuPopup>& FrameMenu();

// The frame's string table: a command's status text, then after a line break its tip.
BOOL LoadFrameString(UINT id, std::string& text);

// Reads a signed integer from text as the saved bar layouts write it: white space, an optional
// '-', decimal digits or "0x" and hexadecimal digits, white space. Moves text past what it read;
// 0 for a text without digits. Digits beyond 32 bits wrap.
int ReadSignedInteger(const char*& text);
