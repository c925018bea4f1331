/*
 * Keeps the group and slide lists of a slide show editor in step with a CSlideTracker, which holds
 * the slides of all groups as one series, with a flag on the first slide of a group. m_slides
 * covers just the selected group, so a slide's tracker index is GetGroupStart(-1) plus
 * m_nSlideSel. Button handlers ask a dialog callback or a message box, then change the tracker and
 * the lists and end in ListsChanged. Moves made by the tracker come back through HostWindow to
 * OnSlideChanged. CreateSlideWindow has to run first, as it gives the tracker the parent that
 * receives these notices.
 */
#include "objects/media/SlideShowComposer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/FileDialogs.h"
#include "storage/MessageBox.h"

namespace {

// The length test has to come first, as it keeps entry[i] in range below. An empty text matches
// any entry. The casts are needed because std::tolower is undefined for negative char values.
bool BeginsWithNoCase(const std::string& entry, const std::string& text)
{
    if (entry.size() < text.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(entry[i])) != std::tolower(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// A null list means there is nothing to check against and answers false, just as an empty list
// does.
bool HasEntryBeginningWith(const std::vector<std::string>* list, const std::string& text)
{
    if (!list)
        return false;
    for (const std::string& entry : *list)
        if (BeginsWithNoCase(entry, text))
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- Group Properties

std::string SlideGroupModel::Caption() const
{
    switch (m_nMode) {
    case 1: return "New Slide Properties";
    case 2: return "Change Slide Configuration";
    default: return "Group Properties";
    }
}

bool SlideGroupModel::Validate() const
{
    // Returns false itself so that a check can show its message and leave in one statement.
    auto fail = [](UINT id, const char* text) {
        MLMessageBox(id, text, MB_OK);
        return false;
    };
    // A slide is known by its group's name, "\" and its own name, read back up to the first
    // "\": a group named with one could never be found again, nor its slides listed or removed.
    if (groupName.empty() || groupName.find('\\') != std::string::npos)
        return fail(195007, "Invalid group name.");
    // The match is by beginning, not by whole name: with "Introduction" in the list "Intro" is
    // refused, while "Introductions" is accepted. OnAddSlide and OnConfigureSlide leave groupList
    // null, which skips this check for a group that exists already.
    if (HasEntryBeginningWith(groupList, groupName))
        return fail(195008, "No duplicate group names.\nPlease choose another group name.");
    if (slideName.empty())
        return fail(195009, "Invalid slide name.");
    // Mode 2 edits a slide whose own name is in slideList, so the check would refuse to keep that
    // name.
    if (m_nMode != 2 && HasEntryBeginningWith(slideList, slideName))
        return fail(195010, "No duplicate slide names.\nPlease choose another slide name.");
    if (fileName.empty())
        return fail(195011, "Invalid slide file name.");
    // With an error_code a failed lookup answers false instead of throwing, so an unreadable path
    // gets the same message as a missing file or a folder.
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        return fail(195012, "Invalid slide file name.\nPlease check path and file name.");
    return true;
}

void SlideGroupModel::Browse()
{
    platform::FileDialogRequest request;
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    // Any other answer leaves the earlier file name as it was.
    if (answer.result == IDOK)
        fileName = answer.path;
}

// ---------------------------------------------------------------- Choose Slide

ChooseSlideModel::ChooseSlideModel(const CSlideTracker& tracker)
{
    // Nodes follow the tracker's order, and a group's node is pushed just before its first slide.
    // Slides A1, A2 and B1 in groups A and B give five nodes: A, A\A1, A\A2, B, B\B1.
    for (int i = 0; i < tracker.GetSlideCount(); ++i) {
        std::string group, slide;
        tracker.GetSlideNames(i, &group, &slide);
        if (tracker.GetSlide(i)->m_bGroupStart)
            nodes.push_back({group, 0});
        nodes.push_back({group + "\\" + slide, 1});
    }
}

BOOL ChooseSlideModel::Choose(const std::string& caretPath)
{
    // The first backslash ends the group name, since Validate refuses group names that contain
    // one; any later backslash belongs to the slide name. For "A\A2" slash is 1, which gives "A"
    // and "A2". A path without a backslash is a group's node.
    const size_t slash = caretPath.find('\\');
    if (slash == std::string::npos) {
        MLMessageBox(198002,
                     "You must select a slide name from one of the groups\nor hit cancel to contiue without "
                     "selecting a slide name.",
                     MB_OK);
        return FALSE;
    }
    groupName = caretPath.substr(0, slash);
    slideName = caretPath.substr(slash + 1);
    return TRUE;
}

// ---------------------------------------------------------------- the jump test

SlideJumpTestModel::SlideJumpTestModel(CSlideTracker* tracker) : m_pTracker(tracker)
{
    if (!tracker)
        return;
    // The names are copied once, so slides added or renamed later do not show up here. Press hands
    // the tracker a name and not an index.
    for (int i = 0; i < tracker->GetSlideCount(); ++i)
        entries.push_back(tracker->GetSlide(i)->m_strFullName);
}

void SlideJumpTestModel::Press(int button, int selection, int newValue)
{
    if (!m_pTracker)
        return;
    // Turns the list selection into chosenName, or shows the given message and reports false so
    // that the button does nothing. On failure chosenName, callFlag and value keep what they had.
    auto take = [&](UINT id) {
        if (selection < 0 || selection >= static_cast<int>(entries.size())) {
            MLMessageBox(id, "No Selection", MB_OK);
            return false;
        }
        chosenName = entries[static_cast<size_t>(selection)];
        return true;
    };
    CSlideTracker& tracker = *m_pTracker;
    switch (button) {
    case IDC_JUMPTEST_JUMP:
        if (take(197001)) {
            callFlag = 0;
            tracker.JumpToSlide(chosenName, TRUE);
        }
        break;
    case IDC_JUMPTEST_CALL:
        if (take(197002)) {
            callFlag = 1;
            tracker.CallSlide(chosenName);
        }
        break;
    // Return needs a selection to go ahead, although the tracker is given only the value.
    case IDC_JUMPTEST_RETURN:
        if (take(197003)) {
            value = newValue;
            tracker.ReturnFromCall(value);
        }
        break;
    case IDC_JUMPTEST_POP_AND_JUMP:
        if (take(197004)) {
            value = newValue;
            tracker.PopAndJump(value, chosenName);
        }
        break;
    case IDC_JUMPTEST_NEXT: tracker.JumpToNext(); break;
    case IDC_JUMPTEST_PREV: tracker.JumpToPrev(); break;
    // Skip works from the current slide, so it needs no selection and stores the value at once.
    case IDC_JUMPTEST_SKIP:
        value = newValue;
        tracker.SkipSlides(value);
        break;
    case IDC_JUMPTEST_FIRST_IN_GROUP: tracker.FirstInGroup(); break;
    case IDC_JUMPTEST_LAST_IN_GROUP: tracker.LastInGroup(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- the composer

// Stands for the dialog in the window tree: the tracker's parent, told of slide changes.
class SlideShowComposer::HostWindow : public platform::Window {
public:
    explicit HostWindow(SlideShowComposer& owner) : m_owner(owner) {}
    // Destroys the window while this class's WindowProc is still the override in force; by the
    // time the base destructor runs, virtual calls no longer reach it.
    ~HostWindow() override { DestroyWindow(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // wParam carries the slide's index in the whole series, not its entry in m_slides.
        if (message == kSlideChangedMessage) {
            m_owner.OnSlideChanged(static_cast<int>(wParam));
            return 0;
        }
        return platform::Window::WindowProc(message, wParam, lParam);
    }

private:
    SlideShowComposer& m_owner;
};

SlideShowComposer::SlideShowComposer() : m_host(std::make_unique<HostWindow>(*this)) {}

SlideShowComposer::~SlideShowComposer()
{
    // The tracker's window is a child of the host's: it goes first.
    m_tracker.StopShow();
    // Deleting from the end leaves the indices of the remaining slides unchanged. The loop ends
    // because each deletion is expected to lower the count. The host and the lists still exist
    // here, so a notice sent meanwhile finds a living owner.
    while (m_tracker.GetSlideCount() > 0)
        m_tracker.DeleteSlideAt(m_tracker.GetLastIndex());
    m_tracker.DestroyWindow();
}

platform::Window& SlideShowComposer::GetHostWindow()
{
    return *m_host;
}

BOOL SlideShowComposer::CreateSlideWindow(int width, int height)
{
    int result = 0;
    // A host window left from an earlier call is reused. The tracker is only tried once the host
    // exists, because it is created as the host's child.
    if (!m_host->IsWindow())
        m_host->Create(nullptr, RECT{0, 0, width, height}, WS_VISIBLE);
    if (m_host->IsWindow() &&
        m_tracker.Create(m_host.get(), RECT{0, 0, width, height}, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                         IDC_SLIDESHOW_FRAME)) {
        result = 1;
        m_tracker.SetButtonsShown(0);
        m_tracker.m_bEditable = 0;
        return TRUE;
    }
    MLMessageBoxF(195013, MB_ICONWARNING, "Failed to create the slide window. rc = %d", result);
    return FALSE;
}

int SlideShowComposer::FindEntry(const std::vector<std::string>& list, const std::string& text, int start)
{
    // A negative start searches from the first entry. Empty text matches the entry at start, if
    // there is one.
    for (int i = std::max(0, start); i < static_cast<int>(list.size()); ++i)
        if (BeginsWithNoCase(list[static_cast<size_t>(i)], text))
            return i;
    return -1;
}

void SlideShowComposer::ListsChanged()
{
    // The casts to int matter: compared as unsigned, a selection of -1 would count as past the
    // end. As signed numbers, -1 stays -1 and only an entry beyond a shortened list is reset. This
    // runs before the callback, so the listener sees corrected selections.
    if (m_nGroupSel >= static_cast<int>(m_groups.size()))
        m_nGroupSel = -1;
    if (m_nSlideSel >= static_cast<int>(m_slides.size()))
        m_nSlideSel = -1;
    if (m_onListsChanged)
        m_onListsChanged();
}

int SlideShowComposer::GetGroupStart(int groupEntry) const
{
    // An argument of -1 means the selected group. If none is selected either, the range test below
    // returns -1, so callers have to check for it before adding a slide entry to the result.
    if (groupEntry == -1)
        groupEntry = m_nGroupSel;
    if (groupEntry < 0 || groupEntry >= static_cast<int>(m_groups.size()))
        return -1;
    return m_tracker.FindGroupStart(m_groups[static_cast<size_t>(groupEntry)]);
}

CImage* SlideShowComposer::GetSelectedSlide() const
{
    const int start = GetGroupStart(-1);
    if (start < 0 || m_nSlideSel < 0)
        return nullptr;
    // With a group that starts at tracker index 1 and slide entry 2 selected, this is slide 3 of
    // the series.
    return m_tracker.GetSlide(start + m_nSlideSel);
}

// While the show runs, the editing buttons are off and Stop is on. Adding or configuring a slide
// needs a selected slide, but the remove buttons only need a list that is not empty. Ids without a
// case, such as the chooser test and the jump test, are enabled at all times.
bool SlideShowComposer::IsEnabled(int controlId) const
{
    const bool running = m_tracker.m_bRunning != 0;
    switch (controlId) {
    case IDC_SLIDESHOW_ADD_SLIDE:
    case IDC_SLIDESHOW_CONFIGURE:
    case IDC_SLIDESHOW_MARKERS:
    case IDC_SLIDESHOW_HOTSPOTS: return !running && m_nSlideSel >= 0;
    case IDC_SLIDESHOW_ADD_GROUP:
    case IDC_SLIDESHOW_RUN: return !running;
    case IDC_SLIDESHOW_REMOVE_GROUP: return !running && !m_groups.empty();
    case IDC_SLIDESHOW_REMOVE_SLIDE: return !running && !m_slides.empty();
    case IDC_SLIDESHOW_STOP: return running;
    default: return true;
    }
}

// TRUE says that the id belongs to a button here, not that anything changed: a cancelled dialog
// gives TRUE too. IsEnabled is not consulted, so that is up to the caller.
BOOL SlideShowComposer::RunCommand(int controlId)
{
    switch (controlId) {
    case IDC_SLIDESHOW_ADD_GROUP: OnAddGroup(); return TRUE;
    case IDC_SLIDESHOW_REMOVE_GROUP: OnRemoveGroup(); return TRUE;
    case IDC_SLIDESHOW_ADD_SLIDE: OnAddSlide(); return TRUE;
    case IDC_SLIDESHOW_REMOVE_SLIDE: OnRemoveSlide(); return TRUE;
    case IDC_SLIDESHOW_CONFIGURE: OnConfigureSlide(); return TRUE;
    case IDC_SLIDESHOW_RUN: OnRun(); return TRUE;
    case IDC_SLIDESHOW_STOP: OnStop(); return TRUE;
    case IDC_SLIDESHOW_MARKERS: OnMarkers(); return TRUE;
    case IDC_SLIDESHOW_HOTSPOTS: OnHotspots(); return TRUE;
    case IDC_SLIDESHOW_TEST_CHOOSE: OnTestChoose(); return TRUE;
    case IDC_SLIDESHOW_ACTION: OnAction(); return TRUE;
    default: return FALSE;
    }
}

void SlideShowComposer::OnAddGroup()
{
    SlideGroupModel dialog;
    dialog.m_nMode = 0;
    dialog.groupList = &m_groups;
    if (!m_dialogs.groupProperties || m_dialogs.groupProperties(dialog) != IDOK)
        return;
    // The new group goes before the group after the selected one. When the selected group is the
    // last, g + 1 is out of range and insertAt is -1, which appends. The question comes only for g
    // == 0, as "after the selected group" could never reach the front.
    const int g = m_nGroupSel;
    int insertAt = GetGroupStart(g + 1);
    if (g == 0) {
        const int answer = MLMessageBox(195002, "Make item the first group?", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES)
            insertAt = 0;
    }
    std::string group = dialog.groupName;
    m_tracker.AddSlide(insertAt, dialog.fileName, &dialog.slideName, &group, dialog.displayTime, TRUE);
    // Computed from the saved g, because a slide change notice during AddSlide would rewrite
    // m_nGroupSel. With groups B and A and g = 0, answering No gives entry 1 and the order B, new,
    // A.
    const int entry = insertAt == 0 ? 0 : std::min(g + 1, static_cast<int>(m_groups.size()));
    m_groups.insert(m_groups.begin() + entry, dialog.groupName);
    m_nGroupSel = entry;
    m_slides = {dialog.slideName};
    m_nSlideSel = 0;
    BuildHotSpotList();
    ListsChanged();
}

void SlideShowComposer::OnAddSlide()
{
    SlideGroupModel dialog;
    dialog.m_nMode = 1;
    dialog.slideList = &m_slides;
    if (m_nGroupSel >= 0 && m_nGroupSel < static_cast<int>(m_groups.size()))
        dialog.groupName = m_groups[static_cast<size_t>(m_nGroupSel)];
    if (!m_dialogs.groupProperties || m_dialogs.groupProperties(dialog) != IDOK)
        return;
    const int s = m_nSlideSel;
    const int start = GetGroupStart(-1);
    // Without a group the slide would land before the series: nothing to add to.
    if (start < 0)
        return;
    int position = s + 1;
    std::string group; // empty: the new slide continues the group of the one before it
    if (s == 0) {
        const int answer =
            MLMessageBox(195001, "Make item the first slide in group?", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            position = 0;
            // The new first slide has to carry the group name, and the old first slide must lose
            // its flag before the insertion; otherwise the group would have two starts.
            m_tracker.GetSlideNames(start, &group, nullptr);
            m_tracker.ClearGroupStart(start);
        }
    }
    m_tracker.AddSlide(start + position, dialog.fileName, &dialog.slideName, &group, dialog.displayTime, TRUE);
    const int entry = std::min(position, static_cast<int>(m_slides.size()));
    m_slides.insert(m_slides.begin() + entry, dialog.slideName);
    // Searching from the inserted entry finds that entry itself, even when an earlier slide's name
    // begins with the same text.
    m_nSlideSel = FindEntry(m_slides, dialog.slideName, entry);
    BuildHotSpotList();
    ListsChanged();
}

void SlideShowComposer::OnConfigureSlide()
{
    const int start = GetGroupStart(-1);
    if (start < 0 || m_nSlideSel < 0)
        return;
    // GetGroupStart succeeded, so m_nGroupSel is a valid entry of m_groups below.
    const int index = start + m_nSlideSel;
    SlideGroupModel dialog;
    dialog.m_nMode = 2;
    dialog.slideList = &m_slides;
    dialog.groupName = m_groups[static_cast<size_t>(m_nGroupSel)];
    m_tracker.GetSlideInfo(index, &dialog.fileName, &dialog.slideName, nullptr, &dialog.displayTime);
    if (!m_dialogs.groupProperties || m_dialogs.groupProperties(dialog) != IDOK)
        return;
    m_tracker.SetSlideInfo(index, &dialog.fileName, &dialog.slideName, &dialog.groupName, &dialog.displayTime);
    m_slides[static_cast<size_t>(m_nSlideSel)] = dialog.slideName;
    ListsChanged();
}

void SlideShowComposer::OnRemoveGroup()
{
    if (MLMessageBox(195005, "Are you sure you want to delete this group?", MB_YESNOCANCEL | MB_ICONQUESTION) !=
        IDYES)
        return;
    const int g = m_nGroupSel;
    if (g < 0)
        return;
    // The start is looked up by the selected group's name, so it must be read before that name is
    // erased.
    const int start = GetGroupStart(-1);
    m_groups.erase(m_groups.begin() + g);
    m_tracker.RemoveGroup(m_slides, start);
    m_nGroupSel = g - 1;
    OnGroupSelChange();
}

void SlideShowComposer::OnRemoveSlide()
{
    if (MLMessageBox(195006, "Are you sure you want to delete the slide?", MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    // Read before anything is erased: when the last slide takes its group entry with it,
    // GetGroupStart(-1) can no longer find the group.
    const int start = GetGroupStart(-1);
    const int s = m_nSlideSel;
    const int count = static_cast<int>(m_slides.size());
    // With no slide chosen there is nothing to remove (the slide before the group is not it).
    if (s < 0 || start < 0)
        return;
    m_slides.erase(m_slides.begin() + s);
    // A group does not outlive its only slide. Its entry goes and no group stays selected, so
    // OnSlideSelChange finds an empty list and only clears the slide selection.
    if (count == 1 && m_nGroupSel >= 0) {
        m_groups.erase(m_groups.begin() + m_nGroupSel);
        m_nGroupSel = -1;
    }
    m_tracker.RemoveSlide(start + s);
    m_nSlideSel = s - 1;
    OnSlideSelChange();
}

void SlideShowComposer::OnGroupSelChange()
{
    if (!m_groups.empty()) {
        // The list is rebuilt from the tracker, and the group's first slide becomes the selected
        // and shown one.
        m_slides.clear();
        m_tracker.FillGroupList(m_slides, GetGroupStart(-1));
        m_nSlideSel = m_slides.empty() ? -1 : 0;
        OnSlideSelChange();
        return;
    }
    m_nSlideSel = -1;
    ListsChanged();
}

void SlideShowComposer::OnSlideSelChange()
{
    if (!m_slides.empty()) {
        m_tracker.ShowSlide(GetGroupStart(-1) + m_nSlideSel);
        BuildHotSpotList();
    } else {
        m_nSlideSel = -1;
    }
    ListsChanged();
}

void SlideShowComposer::OnSlideChanged(int index)
{
    const std::string group = m_tracker.GetGroupNameOf(index);
    // By the whole name: one group's name may begin another's ("Intro", "Introduction").
    const auto found = std::find(m_groups.begin(), m_groups.end(), group);
    const int groupEntry = found == m_groups.end() ? -1 : static_cast<int>(found - m_groups.begin());
    if (groupEntry != m_nGroupSel) {
        // A move into another group lists that group's slides: the entries then stand for the
        // slides the buttons act on, and removing the slide shown removes that slide.
        m_nGroupSel = groupEntry;
        m_slides.clear();
        m_tracker.FillGroupList(m_slides, GetGroupStart(-1));
    }
    // Read after the group switch above, so it is the start of the group now listed. Index 3 in a
    // group that starts at 1 is entry 2; an index outside the listed slides leaves none selected.
    const int start = GetGroupStart(-1);
    const int entry = start < 0 ? -1 : index - start;
    m_nSlideSel = entry >= 0 && entry < static_cast<int>(m_slides.size()) ? entry : -1;
    ListsChanged();
}

void SlideShowComposer::OnMarkers()
{
    MLMessageBox(195004, "Yet to Implement", MB_OK | MB_ICONSTOP);
}

void SlideShowComposer::OnHotspots()
{
    MLMessageBox(195003, "Yet to Implement", MB_OK | MB_ICONSTOP);
}

void SlideShowComposer::OnTestChoose()
{
    // The nodes are built from the tracker on each call, so the chooser reflects the slides
    // present now.
    ChooseSlideModel dialog(m_tracker);
    if (m_dialogs.chooseSlide && m_dialogs.chooseSlide(dialog) == IDOK)
        MLMessageBox(0, dialog.groupName + "\n" + dialog.slideName, MB_OK);
}
