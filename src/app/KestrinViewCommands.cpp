// The view's commands of selection, grid, paste and printing: their update handlers and handlers,
// reached from CKestrinView::OnCmdMsg for the ids its own table does not carry.
#include "app/AppCommands.h"
#include "app/HtmlPreview.h"
#include "app/KestrinApp.h"
#include "app/KestrinView.h"
#include "course/Edition.h"
#include "course/Page.h"
#include "course/SelectionTracker.h"
#include "platform/Clipboard.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"

namespace {

// Routes command ids for the view. OnAuthoringCmdMsg tests the alignment range first, then its own
// switch, then offers the id to the print and paste handler and the other groups, with
// OnSettingsCmdMsg last. In each routing function a non-null ui asks for the state of a menu item,
// and a null ui asks for the command to run. TRUE means the id is claimed and the search stops;
// FALSE lets the next handler try. Availability mostly follows m_pPage, m_pSelection and
// kEditionFlag.
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;
constexpr UINT ID_DELETE_IMAGE = 32800;
constexpr UINT ID_DELETE_SELECTED = 34157;
constexpr UINT ID_DELETE_SELECTED_2 = 34175;
constexpr UINT ID_GRID = 33011;
constexpr UINT ID_SNAP_TO_GRID = 33012;
constexpr UINT ID_GRID_SIZE = 33013;
constexpr UINT ID_INSERT_SLIDE_SHOW = 32925;
constexpr UINT ID_INSERT_FROM_MEDIA_LIBRARY = 33017;
constexpr UINT ID_MEDIA_MANAGER = 33019;

constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_CAPTURE_TEST = 34079;

constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_PASTE_OBJECT = 34149;
constexpr UINT ID_PASTE_GLOBALLY = 34151;
constexpr UINT ID_PASTE_OBJECT_GLOBALLY = 34155;
constexpr UINT ID_PASTE_OBJECT_OTHER_MENU = 34146;

// The paste commands of one kind: on this page and on every page.
struct KindPaste {
    UINT id;
    int kind;
    int global;
};
// Each row gives id, kind and global flag. The ids follow no formula: for kinds 0 to 4 the
// page-only id is the lower one, but for kind 5 it is 34136 and the global one 34135, so the pairs
// have to be listed.
constexpr KindPaste kKindPastes[] = {
    {34059, 0, 0}, {34065, 0, 1}, {34063, 1, 0}, {34066, 1, 1}, {34064, 2, 0}, {34067, 2, 1},
    {34068, 3, 0}, {34069, 3, 1}, {34094, 4, 0}, {34095, 4, 1}, {34136, 5, 0}, {34135, 5, 1},
};

constexpr UINT ID_VIEW_TRANSITIONS = 33037;
constexpr UINT ID_VIEW_TOOL_TIPS = 32794;
constexpr UINT ID_READER_MODE = 32796;
constexpr UINT ID_VIEW_TECH_OPTIONS = 32927;
constexpr UINT ID_SLOW_MOTION = 32920;
constexpr UINT ID_TOOL_TIP_MANAGER = 32784;

// The program-wide slow-motion switch; nothing reads it.
int g_bSlowMotion = 0;

} // namespace

BOOL CKestrinView::OnPrintPasteCmdMsg(UINT id, CCmdUI* ui)
{
    const bool page = m_pPage != nullptr;
    switch (id) {
    case ID_PRINT_PAGE:
    case ID_FILE_PRINT:
    case ID_PRINT_BOOK:
    case ID_PRINT_COURSE:
        // Ctrl+P prints the page as the page's print command does.
        if (ui)
            ui->Enable(page);
        else
            OnPrint(id == ID_PRINT_BOOK ? 1 : id == ID_PRINT_COURSE ? 2 : 0);
        return TRUE;
    // An update request is claimed without touching ui, so the item keeps the state it already
    // had.
    case ID_CAPTURE_TEST:
        if (!ui)
            OnCaptureTest();
        return TRUE;
    case ID_EDIT_PASTE:
    case ID_PASTE_OBJECT:
    case ID_PASTE_GLOBALLY:
    case ID_PASTE_OBJECT_GLOBALLY: {
        // 34151 and 34155 give 1, the other two ids 0. The flag picks both the menu wording and
        // the handler.
        const int global = id == ID_PASTE_GLOBALLY || id == ID_PASTE_OBJECT_GLOBALLY;
        if (ui) {
            std::string text;
            // The text is set whether or not a paste is available, so a disabled item still gets
            // its wording.
            const BOOL available = GetPasteText(&text);
            ui->SetText(global ? text + " " + MLGetString(73089, "Globally") : text);
            ui->Enable(available);
        } else {
            global ? OnPasteGlobally() : OnEditPaste();
        }
        return TRUE;
    }
    case ID_PASTE_OBJECT_OTHER_MENU:
        // An update handler only: with no command behind it the item stays off.
        if (ui)
            ui->Enable(FALSE);
        return TRUE;
    default:
        break;
    }
    // The first row with a matching id decides. For example 34069 finds kind 3 with global 1 and
    // runs PasteObject(1, 3).
    for (const KindPaste& paste : kKindPastes) {
        if (paste.id != id)
            continue;
        if (!ui) {
            // The global flag goes first and the kind second. Both are ints, so swapping them
            // would still compile.
            PasteObject(paste.global, paste.kind);
            return TRUE;
        }
        platform::ObjectClipboard* clipboard = platform::GetObjectClipboard();
        // Without an object clipboard every format counts as absent, and only objects held by the
        // view can enable the item.
        auto offers = [&](UINT format) { return clipboard && clipboard->IsFormatAvailable(format); };
        // Stays FALSE when HeldObjectOfKind returns null for the kind.
        BOOL enable = FALSE;
        // Kind 4 covers two held objects and two clipboard formats, image and gradient; any one of
        // the four is enough. The other kinds have one of each.
        if (paste.kind == 4)
            enable = m_heldBackground.m_bInUse || m_heldGradient.m_bInUse || offers(g_cfKestrinBkgImage) ||
                     offers(g_cfKestrinGradientBkg);
        else if (CHeldObject* held = HeldObjectOfKind(paste.kind))
            enable = held->m_bInUse || offers(FormatOfKind(paste.kind));
        ui->Enable(enable);
        return TRUE;
    }
    return FALSE;
}

void CKestrinView::OnReaderMode()
{
    // Switching from authoring to reading belongs to the authoring edition; the player only
    // takes the focus back.
    if (!m_pPage || !kEditionFlag) {
        SetFocus();
        return;
    }
}

BOOL CKestrinView::OnSettingsCmdMsg(UINT id, CCmdUI* ui)
{
    // Any nonzero value turns to 0 and 0 turns to 1, and Write follows at once, so each switch is
    // written as it changes.
    auto toggle = [](CProfileInt& setting) {
        setting = setting != 0 ? 0 : 1;
        setting.Write();
    };
    switch (id) {
    case ID_VIEW_TRANSITIONS:
        if (ui) {
            ui->Enable(m_pPage != nullptr);
            ui->SetCheck(g_DebugViewEffects != 0 ? 1 : 0);
        } else {
            toggle(g_DebugViewEffects);
        }
        return TRUE;
    case ID_VIEW_TOOL_TIPS:
        if (ui)
            ui->SetCheck(g_ViewToolTips != 0 ? 1 : 0);
        else
            toggle(g_ViewToolTips);
        return TRUE;
    case ID_READER_MODE:
        if (ui) {
            ui->Enable(m_pPage != nullptr);
            // The check mark is constant; only the enabled state depends on the page.
            ui->SetCheck(1);
        } else {
            OnReaderMode();
        }
        return TRUE;
    case ID_VIEW_TECH_OPTIONS:
        if (ui)
            ui->SetCheck(g_TechSupportViewTechOptions != 0 ? 1 : 0);
        else
            toggle(g_TechSupportViewTechOptions);
        return TRUE;
    // Unlike the switches above, this is a plain int with no Write, so it starts at 0 again in
    // each run of the program.
    case ID_SLOW_MOTION:
        if (ui)
            ui->SetCheck(g_bSlowMotion ? 1 : 0);
        else
            g_bSlowMotion = !g_bSlowMotion;
        return TRUE;
    case ID_TOOL_TIP_MANAGER:
        if (!ui)
            MLMessageBox(73006, "Function Not in this Version.", MB_ICONSTOP);
        return TRUE;
    default:
        return FALSE;
    }
}

void CKestrinView::OnInsertFromMediaLibrary()
{
    std::string path;
    const ViewServices& services = GetViewServices();
    // The order matters: the callback is tested before it is called, and path is looked at only
    // after the call has had its chance to fill it. Cancelling or an empty path leaves the page
    // unchanged.
    if (!services.mediaLibrary || services.mediaLibrary(path) != IDOK || path.empty())
        return;
    // The page is fetched after the library returns, and a null page drops the choice. The file
    // always lands at 100, 100.
    if (CPage* current = GetCurrentPage())
        current->DropMediaFile(100, 100, path);
}

BOOL CKestrinView::OnAuthoringCmdMsg(UINT id, CCmdUI* ui)
{
    const bool page = m_pPage != nullptr;
    // This relies on the alignment and resize ids being consecutive. Every id between the two ends
    // is claimed here and never reaches the switch, so a new id must not be placed inside the
    // range for another purpose.
    if (id >= ID_ALIGN_LEFT && id <= ID_RESIZE_HEIGHT) {
        if (ui)
            ui->Enable(m_pSelection && kEditionFlag ? m_pSelection->UpdateAlignUI() : FALSE);
        else
            OnAlign(id);
        return TRUE;
    }
    switch (id) {
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
        // The framework's own clipboard and undo commands have nothing to work on.
        if (ui)
            ui->Enable(FALSE);
        return TRUE;
    case ID_DELETE_IMAGE:
        if (!ui)
            OnDeleteImage();
        // Running the command claims it, but an update request returns FALSE, as for an id this
        // function does not know.
        return !ui;
    case ID_DELETE_SELECTED:
        if (ui)
            ui->Enable(m_pSelection && m_pSelection->GetSelectedCount() > 0);
        else
            OnDeleteSelectedObjects();
        return TRUE;
    case ID_DELETE_SELECTED_2:
        if (ui)
            ui->Enable(m_pSelection && m_pSelection->GetSelectedCount() > 0 && kEditionFlag);
        else if (m_pSelection)
            OnDeleteSelectedObjects();
        return TRUE;
    case ID_GRID:
        if (ui) {
            ui->Enable(page);
            // Only the value 1 shows a check mark, whereas the switches in OnSettingsCmdMsg count
            // any nonzero value as on.
            ui->SetCheck(g_GridWriterShowGrid == 1 ? 1 : 0);
        } else {
            OnGridToggle();
        }
        return TRUE;
    case ID_SNAP_TO_GRID:
        if (ui) {
            ui->Enable(page);
            ui->SetCheck(g_GridSnapToGrid == 1 ? 1 : 0);
        } else {
            OnSnapToGridToggle();
        }
        return TRUE;
    case ID_GRID_SIZE:
        if (ui)
            ui->Enable(page);
        else
            OnGridSize();
        return TRUE;
    case ID_INSERT_SLIDE_SHOW:
        // The slide show composer stands, but no command reaches it.
        if (ui)
            ui->Enable(FALSE);
        else if (CPage* current = GetCurrentPage())
            current->ComposeSlideShow();
        return TRUE;
    case ID_INSERT_FROM_MEDIA_LIBRARY:
        if (ui)
            ui->Enable(FALSE);
        else
            OnInsertFromMediaLibrary();
        return TRUE;
    case ID_MEDIA_MANAGER:
        if (ui)
            ui->Enable(page && kEditionFlag ? TRUE : FALSE);
        else if (kEditionFlag && GetViewServices().mediaManager)
            GetViewServices().mediaManager(*this);
        return TRUE;
    default:
        // Evaluation stops at the first handler that claims the id, so an id known to two of them
        // goes to the earlier one.
        if (OnPrintPasteCmdMsg(id, ui) || OnTextCmdMsg(id, ui) || OnEditingCmdMsg(id, ui) ||
            OnToolsCmdMsg(id, ui) || html_preview::OnHtmlCmdMsg(*this, id, ui))
            return TRUE;
        // Last in the chain, so its FALSE tells the caller that no group took the id.
        return OnSettingsCmdMsg(id, ui);
    }
}
