// What the "Compose Slide Show" dialog and the dialogs it opens decide apart from their windows:
// the group and slide lists, which buttons are enabled, the checks of "Group Properties", the
// slide chooser's tree and the jump test's buttons. The slide show window is real: the composer
// owns a window standing for the dialog, with the tracker in it, which the dialog puts on screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/media/SlideTracker.h"

// Control ids of dialog 303 ("Compose Slide Show").
enum SlideShowControl : int {
    IDC_SLIDESHOW_ADD_GROUP = 554,
    IDC_SLIDESHOW_REMOVE_GROUP = 565,
    IDC_SLIDESHOW_ADD_SLIDE = 576,
    IDC_SLIDESHOW_REMOVE_SLIDE = 588,
    IDC_SLIDESHOW_GROUPS = 747,
    IDC_SLIDESHOW_SLIDES = 752,
    IDC_SLIDESHOW_CONFIGURE = 757,
    IDC_SLIDESHOW_RUN = 761,
    IDC_SLIDESHOW_MARKERS = 769,
    IDC_SLIDESHOW_HOTSPOTS = 773,
    IDC_SLIDESHOW_HOTSPOT_LIST = 776,
    IDC_SLIDESHOW_FRAME = 779,
    IDC_SLIDESHOW_TEST_CHOOSE = 793,
    IDC_SLIDESHOW_STOP = 899,
    IDC_SLIDESHOW_ACTION = 1093,
};

// Control ids of "Group Properties" (304), "Choose Slide" (305), the jump "Test Dialog" (156) and
// the display-time dialog (162).
enum SlideDialogControl : int {
    IDC_SLIDEGROUP_GROUP = 619,
    IDC_SLIDEGROUP_SLIDE = 706,
    IDC_SLIDEGROUP_FILE = 709,
    IDC_SLIDEGROUP_TIME = 712,
    IDC_SLIDEGROUP_BROWSE = 786,
    IDC_CHOOSESLIDE_TREE = 790,
    IDC_JUMPTEST_LIST = 739,
    IDC_JUMPTEST_VALUE = 621,
    IDC_JUMPTEST_JUMP = 743,
    IDC_JUMPTEST_CALL = 556,
    IDC_JUMPTEST_RETURN = 567,
    IDC_JUMPTEST_POP_AND_JUMP = 578,
    IDC_JUMPTEST_NEXT = 589,
    IDC_JUMPTEST_PREV = 596,
    IDC_JUMPTEST_SKIP = 608,
    IDC_JUMPTEST_FIRST_IN_GROUP = 748,
    IDC_JUMPTEST_LAST_IN_GROUP = 753,
    IDC_SLIDETIME_TIME = 620,
    IDC_REMOVESLIDES_LIST = 739,
    IDC_REMOVESLIDES_REMOVE = 555,
    IDC_REMOVESLIDES_SELECT_ALL = 566,
    IDC_REMOVESLIDES_UNSELECT_ALL = 577,
};

// "Group Properties" (304): a new group (mode 0), a new slide (1) or a slide's settings (2).
struct SlideGroupModel {
    const std::vector<std::string>* groupList = nullptr; // checked for duplicates when given
    const std::vector<std::string>* slideList = nullptr;
    int m_nMode = 0;
    std::string groupName;
    std::string fileName;
    std::string slideName;
    uint32_t displayTime = 0;

    std::string Caption() const;
    bool IsGroupNameEnabled() const { return m_nMode == 0; }
    bool IsOkEnabled() const { return !groupName.empty() && !slideName.empty() && !fileName.empty(); }
    // The checks of OK in their order; the first failure is shown and keeps the dialog open.
    bool Validate() const;
    // "...": a file chosen in the open-file dialog becomes the file name.
    void Browse();
};

// "Choose Slide" (305): every group and, under it, its slides.
struct ChooseSlideModel {
    struct Node {
        std::string path; // "group" or "group\slide"
        int image;        // 0 a group, 1 a slide
    };
    explicit ChooseSlideModel(const CSlideTracker& tracker);
    // OK with the caret item's path; FALSE (after message 198002) when no slide is chosen.
    BOOL Choose(const std::string& caretPath);

    std::vector<Node> nodes;
    std::string groupName;
    std::string slideName;
};

// The jump "Test Dialog" (156) over a tracker.
struct SlideJumpTestModel {
    explicit SlideJumpTestModel(CSlideTracker* tracker);
    // A button with the list's selection (-1 none) and the value field.
    void Press(int button, int selection, int value);

    CSlideTracker* m_pTracker;
    std::vector<std::string> entries;
    std::string chosenName;
    int callFlag = 0;
    int value = 0;
};

// The dialogs the composer opens: IDOK or IDCANCEL. Without them every one is cancelled.
struct SlideShowDialogs {
    std::function<int(SlideGroupModel&)> groupProperties;
    std::function<int(ChooseSlideModel&)> chooseSlide;
};

class SlideShowComposer {
public:
    SlideShowComposer();
    ~SlideShowComposer();
    SlideShowComposer(const SlideShowComposer&) = delete;
    SlideShowComposer& operator=(const SlideShowComposer&) = delete;

    // Makes the window standing for the dialog and the slide window in it at the frame's size;
    // a failure is told (195013) and the dialog goes on without it.
    BOOL CreateSlideWindow(int width, int height);
    platform::Window& GetHostWindow();
    CSlideTracker& Tracker() { return m_tracker; }
    const CSlideTracker& Tracker() const { return m_tracker; }

    // Buttons and notifications.
    void OnAddGroup();
    void OnRemoveGroup();
    void OnAddSlide();
    void OnRemoveSlide();
    void OnConfigureSlide();
    void OnRun() { m_tracker.StartShow(); }
    void OnStop() { m_tracker.StopShow(); }
    void OnMarkers();
    void OnHotspots();
    void OnTestChoose();
    void OnAction() { m_tracker.OpenJumpTest(); }
    void OnGroupSelChange();
    void OnSlideSelChange();
    void OnSlideChanged(int index);
    // Runs the button of the control id; FALSE for other ids.
    BOOL RunCommand(int controlId);
    // The command-update rules of the dialog's buttons.
    bool IsEnabled(int controlId) const;

    int GetGroupStart(int groupEntry) const;
    CImage* GetSelectedSlide() const;

    SlideShowDialogs m_dialogs;
    std::vector<std::string> m_groups;
    std::vector<std::string> m_slides;
    int m_nGroupSel = -1;
    int m_nSlideSel = -1;
    // Called after the lists or their selections changed.
    std::function<void()> m_onListsChanged;

private:
    class HostWindow;
    void BuildHotSpotList() {}
    void ListsChanged();
    // Selects the first entry from `start` on that begins with the text (as list boxes search).
    static int FindEntry(const std::vector<std::string>& list, const std::string& text, int start = 0);

    std::unique_ptr<HostWindow> m_host;
    CSlideTracker m_tracker{FALSE};
};
