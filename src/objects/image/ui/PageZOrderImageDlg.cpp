/*
 * Lets the author reorder a page's images in a list and save the order. The model, made in
 * OnInitDialog, holds the rows and the selection; a move copies the list's selection into it, has
 * it reorder and then refills the list from it. Save passes through the model before closing with
 * IDOK, while Cancel closes without calling it.
 */
#include "objects/image/ui/PageZOrderImageDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>

CPageZOrderImage::CPageZOrderImage(wxWindow* parent) : CAppDialog(411, parent) {}

CPageZOrderImage::~CPageZOrderImage() = default;

void CPageZOrderImage::CreateControls()
{
    SetTitle(L"Image Z-Order");
    SetTemplateSize(315, 151);
    auto t = Template();
    t.Group(IDC_ZORDER_GROUP, "Image Overlap Ordering", 7, 7, 230, 137);
    m_pList = new wxListBox(this, IDC_ZORDER_LIST, t.Units(14, 19), t.UnitsSize(216, 118), 0, nullptr,
                            wxLB_SINGLE | wxLB_ALWAYS_SB);
    t.Button(IDC_ZORDER_UP, "Move Up", 245, 19, 63, 14)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveUp(); });
    t.Button(IDC_ZORDER_DOWN, "Move Down", 245, 38, 63, 14)
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveDown(); });
    t.Button(IDC_ZORDER_SAVE, "Save", 245, 111, 63, 14)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); });
    t.Button(IDC_ZORDER_CANCEL, "Cancel", 245, 130, 63, 14)
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(IDCANCEL); });
}

BOOL CPageZOrderImage::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    m_pModel = std::make_unique<ImageZOrderModel>(m_pPage);
    FillList();
    // Without a page, or when the model finds nothing to order, only Cancel stays usable.
    const bool canOrder = m_pModel->CanOrder();
    for (int id : {IDC_ZORDER_UP, IDC_ZORDER_DOWN, IDC_ZORDER_SAVE})
        if (wxWindow* control = GetDlgItem(id))
            control->Enable(canOrder);
    return TRUE;
}

void CPageZOrderImage::FillList()
{
    wxArrayString rows;
    for (const ImageZOrderModel::Row& row : m_pModel->Rows())
        rows.Add(WxText(row.text));
    // Replacing the rows loses the list's selection, so it is restored from the model; a negative
    // index means no row is selected.
    m_pList->Set(rows);
    if (m_pModel->m_nSelection >= 0)
        m_pList->SetSelection(m_pModel->m_nSelection);
}

void CPageZOrderImage::MoveUp()
{
    // GetSelection gives -1 when no row is selected, and the model receives that value as it is.
    m_pModel->m_nSelection = m_pList->GetSelection();
    m_pModel->MoveUp();
    FillList();
    // The click moved the focus to the button; this returns it to the selected row.
    m_pList->SetFocus();
}

void CPageZOrderImage::MoveDown()
{
    m_pModel->m_nSelection = m_pList->GetSelection();
    m_pModel->MoveDown();
    FillList();
    m_pList->SetFocus();
}

void CPageZOrderImage::Save()
{
    m_pModel->Save();
    EndDialog(IDOK);
}
