/*
 * Keeps the dialog's working copy of the hotspots in the preview image's own array and derives the
 * numbered list, the selection and the check boxes from it. Opening, drawing and deleting each
 * rebuild the list and choose a selection, which is pushed back into the preview so that its
 * marked outline agrees with the list. Check box clicks and the action editor change the selected
 * hotspot in place. BeginAdd hands the mouse to the preview; EndDefine must follow, to read back
 * what was drawn and turn the controls on again.
 */
#include "objects/image/HotspotDialogModel.h"

#include <cstdio>

#include "course/HotspotArray.h"
#include "objects/image/Image.h"
#include "storage/MessageBox.h"

namespace {

// The flag bit of each check box, in the boxes' order.
constexpr uint32_t kCheckFlags[6] = {HOTSPOT_LEFT_BUTTON, HOTSPOT_RIGHT_BUTTON, HOTSPOT_DOUBLE_CLICK,
                                     HOTSPOT_MIDDLE_BUTTON, HOTSPOT_CTRL, HOTSPOT_SHIFT};

} // namespace

// Any non-zero entry counts as ticked: with the first and fifth boxes set, the result is
// HOTSPOT_LEFT_BUTTON | HOTSPOT_CTRL.
uint32_t FlagsFromChecks(const HotspotChecks& checks)
{
    uint32_t flags = 0;
    for (size_t i = 0; i < checks.size(); ++i)
        if (checks[i])
            flags |= kCheckFlags[i];
    return flags;
}

HotspotChecks ChecksFromFlags(uint32_t flags)
{
    HotspotChecks checks{};
    for (size_t i = 0; i < checks.size(); ++i)
        checks[i] = (flags & kCheckFlags[i]) ? 1 : 0;
    return checks;
}

void HotspotDialogModel::SetUpPreview(CImage& preview, CPmtFile* container, const std::string& fileName)
{
    // A preview shows the whole picture, scaled with its proportions, and draws the hotspots
    // and the selected one marked over it.
    preview.m_pContainer = container;
    preview.m_bPageObject = 0;
    preview.m_nPaletteMode = 0;
    preview.m_bMenuEnabled = 0;
    preview.m_bScale = 1;
    preview.m_bKeepAspect = 1;
    preview.m_bCenter = 0;
    preview.m_bTile = 0;
    preview.m_bShowHotspotOutlines = 1;
    preview.m_bEraseRequest = 1;
    preview.ShowWindow(SW_SHOW);
    preview.SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // LoadPicture refuses a movie while another is open, so whatever the preview held is freed
    // first.
    preview.FreePicture();
    preview.LoadPicture(fileName);
}

void HotspotDialogModel::Open(const CHotspotArray* source)
{
    if (source)
        m_preview.GetHotspotArray().Copy(*source);
    Fill();
    m_preview.Invalidate(TRUE);
}

void HotspotDialogModel::Renumber()
{
    m_entries.clear();
    char text[16];
    for (int i = 0; i < m_preview.GetHotspotArray().GetSize(); ++i) {
        std::snprintf(text, sizeof text, "#%u", static_cast<unsigned>(i + 1));
        m_entries.push_back(text);
    }
}

void HotspotDialogModel::Fill()
{
    Renumber();
    // An empty list passes -1, which SelectionChanged takes as no selection.
    SelectionChanged(static_cast<int>(m_entries.size()) - 1);
    m_bSelectionControls = m_nSelection >= 0;
    // Every hotspot's action must have an identity of its own (pasted hotspots may share one).
    CHotspotArray& hotspots = m_preview.GetHotspotArray();
    for (int i = 1; i < hotspots.GetSize(); ++i) {
        CPointArray* hotspot = hotspots.GetAt(i);
        if (!hotspot)
            continue;
        // The earlier hotspot keeps its identity and the later one is renewed. With identities A,
        // B, A, the third is changed at i = 2, j = 0.
        for (int j = 0; j < i; ++j) {
            const CPointArray* earlier = hotspots.GetAt(j);
            if (earlier && earlier->m_action.m_guid == hotspot->m_action.m_guid) {
                hotspot->m_action.m_guid = CGuid(TRUE);
                break;
            }
        }
    }
}

void HotspotDialogModel::SelectionChanged(int index)
{
    // An index outside the list becomes -1, so m_nSelection is either -1 or a valid entry.
    m_nSelection = index >= 0 && index < static_cast<int>(m_entries.size()) ? index : -1;
    m_preview.m_nSelectedHotspot = m_nSelection;
    const CPointArray* hotspot = m_nSelection >= 0 ? m_preview.GetHotspotArray().GetAt(m_nSelection) : nullptr;
    m_checks = hotspot ? ChecksFromFlags(hotspot->m_dwFlags) : HotspotChecks{};
    m_preview.Invalidate(FALSE);
}

void HotspotDialogModel::ChecksChanged(const HotspotChecks& checks)
{
    m_checks = checks;
    if (m_nSelection < 0)
        return;
    if (CPointArray* hotspot = m_preview.GetHotspotArray().GetAt(m_nSelection))
        hotspot->m_dwFlags = FlagsFromChecks(checks);
}

void HotspotDialogModel::Delete()
{
    if (m_nSelection < 0 || m_nSelection >= m_preview.GetHotspotArray().GetSize())
        return;
    const int deleted = m_nSelection;
    m_preview.GetHotspotArray().RemoveAt(deleted);
    // The array is already shorter while the list is not, so the preview marks nothing until
    // SelectionChanged sets a new index.
    m_preview.m_nSelectedHotspot = -1;
    Renumber();
    // The entry before the deleted one is selected: deleting #3 (index 2) selects index 1.
    // Deleting the first selects the new first, if one is left.
    SelectionChanged(m_entries.empty() ? -1 : (deleted > 0 ? deleted - 1 : 0));
    m_bSelectionControls = m_nSelection >= 0;
    m_preview.Invalidate(TRUE);
}

void HotspotDialogModel::BeginAdd(bool polygon)
{
    if (polygon)
        MLMessageBox(25001, "Click on each point within the hotspot polygon.\nClick the right mouse button to end.",
                     MB_ICONINFORMATION);
    else
        MLMessageBox(25002, "Mouse click on first corner of\nrectangle, release mouse on second corner.",
                     MB_ICONINFORMATION);
    // The controls go off before the capture begins, and stay off until EndDefine.
    m_bControlsEnabled = false;
    m_bSelectionControls = false;
    m_preview.m_nCaptureKind = polygon ? 1 : 0;
    m_preview.BeginHotspotCapture(IDC_HOTSPOT_END_DEFINE);
}

void HotspotDialogModel::EndDefine()
{
    m_bControlsEnabled = true;
    Fill();
}

int HotspotDialogModel::EditFunction(CourseView* view, platform::Window* owner, CPmtFile* container)
{
    if (m_nSelection < 0)
        return IDCANCEL;
    CPointArray* hotspot = m_preview.GetHotspotArray().GetAt(m_nSelection);
    if (!hotspot)
        return IDCANCEL;
    // The editor works on the preview's hotspot itself, so its action must know the present view,
    // owner and container before it opens.
    hotspot->m_action.m_pView = view;
    hotspot->m_action.m_pParentWnd = owner;
    hotspot->m_action.m_pContainer = container;
    return hotspot->m_action.EditSettings(0, 0, 0, 0);
}
