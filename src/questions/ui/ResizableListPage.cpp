/*
 * Builds a page with a list and four buttons and keeps their proportions as the page is resized.
 * The layout object holds the recorded geometry and reaches the page through three callbacks: one
 * reports the client size, one captures the children and one places them. ResizeTo drives it; the
 * settings chunk and the OK button work apart from it.
 */
#include "questions/ui/ResizableListPage.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>

#include "app/ui/AppControls.h"
#include "app/ui/AppDialog.h"
#include "course/PageObjectWindow.h"
#include "questions/ui/QuestionEditDialogs.h"

CResizableListPage::CResizableListPage(wxWindow* parent, CPageObjectWindow* host)
    : wxPanel(parent, wxID_ANY),
      m_pHost(host),
      m_layout(CStretchLayout::Page{
          [this] {
              const wxSize size = GetClientSize();
              return SIZE{size.x, size.y};
          },
          [this] { return CaptureChildren(); },
          [this](const std::vector<ChildPlacement>& placements) { PlaceChildren(placements); }})
{
    DialogTemplateBuilder t(this);
    SetClientSize(t.UnitsSize(250, 150));
    m_pList = new CAppListCtrl(this, IDC_LIST, t.Units(7, 7), t.UnitsSize(180, 136), wxLC_REPORT | wxBORDER_SUNKEN);
    m_pInsert = t.Button(IDC_INSERT, "&Insert", 193, 7, 50, 14);
    m_pEdit = t.Button(IDC_EDIT, "&Edit", 193, 25, 50, 14);
    m_pDelete = t.Button(IDC_DELETE, "&Delete", 193, 43, 50, 14);
    m_pOk = t.Button(IDC_OK, "O&K", 193, 129, 50, 14);
    // The buttons are always enabled; Insert, Edit and Delete do nothing.
    for (int id : {IDC_INSERT, IDC_EDIT, IDC_DELETE})
        Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, WxControlId(id));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, WxControlId(IDC_OK));
    m_openListQuestion = [this](int) {
        CListQuestionDlg dialog(this);
        dialog.DoModal();
    };
}

std::vector<ChildRecord> CResizableListPage::CaptureChildren() const
{
    std::vector<ChildRecord> records;
    for (wxWindow* child : GetChildren()) {
        const wxRect r = child->GetRect();
        // RECT holds edges where wxRect holds a size: x 10 with width 50 gives a right edge of 60.
        const RECT rect{r.x, r.y, r.x + r.width, r.y + r.height};
        // A drop-down keeps its height: its list opens below it, the box itself does not grow.
        const bool dropDown = dynamic_cast<wxChoice*>(child) != nullptr ||
                              (dynamic_cast<wxComboBox*>(child) != nullptr && !child->HasFlag(wxCB_SIMPLE));
        records.push_back(dropDown ? FixedHeightRecord(rect, child) : ChildRecord{rect, child});
    }
    return records;
}

void CResizableListPage::PlaceChildren(const std::vector<ChildPlacement>& placements)
{
    // All at once, as one repaint.
    Freeze();
    const wxWindowList& children = GetChildren();
    // The recorded pointer is only compared; SetSize is called on the page's own child.
    for (const ChildPlacement& p : placements) {
        // Only a window that is still one of the page's: a recorded child may have gone since.
        for (wxWindow* child : children)
            if (child == p.window)
                child->SetSize(p.x, p.y, p.cx, p.cy, wxSIZE_ALLOW_MINUS_ONE);
    }
    Thaw();
}

void CResizableListPage::ResizeTo(const wxRect& rect, bool repaint)
{
    // The layout runs before SetSize, so a client size it reads through the callback is still the
    // old one.
    m_layout.ResizeTo(rect.width, rect.height);
    SetSize(rect);
    if (repaint)
        Refresh();
}

void CResizableListPage::ApplyChunkSettings(int flag)
{
    // Both values start at 0, which the host receives for a setting that GetInt leaves untouched.
    if (flag != 1 && m_pHost) {
        int transparent = 0, border = 0;
        m_chunk.GetInt(kTransparentSetting, 0, transparent);
        m_chunk.GetInt(kBorderSetting, 0, border);
        m_pHost->SetTransparent(transparent, border);
    }
    Refresh();
}

void CResizableListPage::OnOK()
{
    // Calling an empty std::function throws, so a cleared opener makes the button do nothing.
    if (m_openListQuestion)
        m_openListQuestion(m_nListData);
}
