// What the "Hotspot Dialog" (186) decides apart from its window: the preview image's hotspots as
// the list shows them ("#1", "#2", ...), the selected hotspot's trigger check boxes, drawing new
// hotspots on the preview, deleting them and opening their action's editor. The image takes the
// preview's hotspots only on OK.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CHotspotArray;
class CImage;
class CourseView;
class CPmtFile;
namespace platform {
class Window;
}

// Control ids of template 186.
enum HotspotDialogControl : int {
    IDC_HOTSPOT_ADD_REGION = 930,
    IDC_HOTSPOT_ADD_RECTANGLE = 931,
    IDC_HOTSPOT_LIST = 932,
    IDC_HOTSPOT_DELETE = 933,
    IDC_HOTSPOT_FUNCTION = 934,
    IDC_HOTSPOT_HELP = 936,
    IDC_HOTSPOT_END_DEFINE = 937,
    IDC_HOTSPOT_DEBUG = 1012,
    IDC_HOTSPOT_LEFT = 1085,
    IDC_HOTSPOT_RIGHT = 1086,
    IDC_HOTSPOT_MIDDLE = 1088,
    IDC_HOTSPOT_CTRL = 1089,
    IDC_HOTSPOT_SHIFT = 1090,
    IDC_HOTSPOT_DOUBLE = 1092,
    IDC_HOTSPOT_NEW_GROUP = 1141,
    IDC_HOTSPOT_SELECTED_GROUP = 1142,
};
constexpr UINT kHotspotPreviewId = 5000;
constexpr RECT kHotspotPreviewRect{20, 20, 600, 450};

// The six trigger check boxes, in the order of their controls: left, right, double click,
// middle, Ctrl, Shift.
using HotspotChecks = std::array<int, 6>;
uint32_t FlagsFromChecks(const HotspotChecks& checks);
HotspotChecks ChecksFromFlags(uint32_t flags);

class HotspotDialogModel {
public:
    explicit HotspotDialogModel(CImage& preview) : m_preview(preview) {}

    // Sets the preview up to show the picture and draw hotspots over it.
    static void SetUpPreview(CImage& preview, CPmtFile* container, const std::string& fileName);

    // The source hotspots (may be none) into the preview, then the list.
    void Open(const CHotspotArray* source);
    // One entry a hotspot, the last selected; hotspots sharing an earlier one's action identity
    // get one of their own.
    void Fill();
    void SelectionChanged(int index);
    // The check boxes were clicked: the selected hotspot takes their flags.
    void ChecksChanged(const HotspotChecks& checks);
    void Delete();
    // "Add Hotspot Region" (polygon) or "Add Hotspot Rectangle": the instructions, the controls
    // off, and the preview drawing with the mouse until it sends "End Define".
    void BeginAdd(bool polygon);
    void EndDefine();
    // The selected hotspot's action editor; its answer is given back.
    int EditFunction(CourseView* view, platform::Window* owner, CPmtFile* container);

    const std::vector<std::string>& Entries() const { return m_entries; }
    int Selection() const { return m_nSelection; }
    const HotspotChecks& Checks() const { return m_checks; }
    // Delete, Function and the trigger check boxes.
    bool SelectionControlsEnabled() const { return m_bSelectionControls; }
    // OK, Cancel, Help, the add buttons (and with a selection the others): off while drawing.
    bool ControlsEnabled() const { return m_bControlsEnabled; }

private:
    void Renumber();

    CImage& m_preview;
    std::vector<std::string> m_entries;
    int m_nSelection = -1;
    HotspotChecks m_checks{};
    bool m_bSelectionControls = false;
    bool m_bControlsEnabled = true;
};
