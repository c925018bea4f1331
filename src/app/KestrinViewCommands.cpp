// The view's commands of selection, grid, paste and printing: their update handlers and handlers,
// reached from CKestrinView::OnCmdMsg for the ids its own table does not carry.
#include "app/AppCommands.h"
#include "app/KestrinView.h"
#include "course/Edition.h"
#include "course/Page.h"
#include "course/SelectionTracker.h"
#include "storage/ProgramSettings.h"

namespace {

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

} // namespace

BOOL CKestrinView::OnAuthoringCmdMsg(UINT id, CCmdUI* ui)
{
    const bool page = m_pPage != nullptr;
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
    default:
        return FALSE;
    }
}
