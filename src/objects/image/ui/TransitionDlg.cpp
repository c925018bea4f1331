/*
 * Lets the user pick a transition effect, a direction and a random flag, and try the choice in a
 * preview. The lists are filled from TransitionDialogModel in its own order, so a list index is
 * passed to the model as it is, and the model answers which controls are enabled. The preview is a
 * separate platform window tree, shown inside the dialog by a host panel and drawn on by the
 * model's test. OK copies the model's choice to m_choice, from which the installed editor callback
 * hands it to the caller.
 */
#include "objects/image/ui/TransitionDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "app/ui/AppControls.h"
#include "platform/Canvas.h"
#include "platform/ui/WindowHostPanel.h"

namespace {

// Dialog units. The preview frame ends at 218 + 179 = 397, as does the Cancel button at 347 + 50,
// which leaves a margin of 7 on the right.
constexpr int kWidth = 404;
constexpr int kHeight = 206;
// The preview frame, in dialog units.
constexpr int kFrameX = 218, kFrameY = 7, kFrameWidth = 179, kFrameHeight = 163;

} // namespace

// m_choice starts as the caller's choice and is replaced in OnOK, so GetChoice gives the original
// after a cancel.
CTransitionDlg::CTransitionDlg(wxWindow* parent, const TransitionChoice& choice)
    : CAppDialog(IDD_EDIT_TRANSITION, parent), m_model(choice), m_choice(choice), m_bRandom(choice.random ? 1 : 0)
{
}

CTransitionDlg::~CTransitionDlg()
{
    // The preview's tree goes before the panel that shows it.
    if (m_pPreview)
        m_pPreview->SetRoot(nullptr);
    // The window is a member and would otherwise go after this body, so its tree is taken down
    // here, once the panel has let go of it.
    m_previewWindow.DestroyWindow();
    m_model.FreeSamples();
}

// Gives null until CreateControls has made the list. The handlers use the result unchecked, so
// they must run after that.
wxListBox* CTransitionDlg::GetEffectList() const
{
    return dynamic_cast<wxListBox*>(GetDlgItem(IDC_TRANSITION_EFFECTS));
}

wxListBox* CTransitionDlg::GetDirectionList() const
{
    return dynamic_cast<wxListBox*>(GetDlgItem(IDC_TRANSITION_DIRECTIONS));
}

void CTransitionDlg::CreateControls()
{
    SetTitle(L"Edit Transition");
    SetTemplateSize(kWidth, kHeight);
    auto t = Template();
    t.Text(-1, "Transition", 7, 7, 120, 8);
    auto* effects = new wxListBox(this, WxControlId(IDC_TRANSITION_EFFECTS), t.Units(7, 17), t.UnitsSize(120, 153));
    // The list is created directly, not through a template call, so its dialog id is attached by
    // hand; the getters find it by that id.
    KeepControlId(effects, IDC_TRANSITION_EFFECTS);
    t.Text(-1, "Direction", 134, 7, 77, 8);
    auto* directions =
        new wxListBox(this, WxControlId(IDC_TRANSITION_DIRECTIONS), t.Units(134, 17), t.UnitsSize(77, 100));
    KeepControlId(directions, IDC_TRANSITION_DIRECTIONS);
    t.Text(IDC_TRANSITION_PREVIEW, "", kFrameX, kFrameY, kFrameWidth, kFrameHeight, wxBORDER_SIMPLE);
    t.Check(IDC_TRANSITION_RANDOM, "Randomize in books", 7, 176, 120, 10);
    wxButton* one = t.Button(IDC_TRANSITION_IMAGE_ONE, "&Image One", 134, 126, 77, 14);
    wxButton* two = t.Button(IDC_TRANSITION_IMAGE_TWO, "&Image Two", 134, 144, 77, 14);
    // Hidden and off in this edition.
    one->Hide();
    one->Disable();
    two->Hide();
    two->Disable();
    t.Button(IDC_TRANSITION_TEST, "&Test", kFrameX, 185, 50, 14);
    wxButton* ok = t.Button(IDOK, "O&K", 289, 185, 50, 14);
    ok->SetDefault();
    t.Button(IDCANCEL, "&Cancel", 347, 185, 50, 14);

    // The preview shows a window tree of its own inside the frame.
    const wxPoint origin = t.Units(kFrameX, kFrameY);
    const wxSize size = t.UnitsSize(kFrameWidth, kFrameHeight);
    m_pPreview = new platform::WindowHostPanel(this, wxID_ANY, origin + wxPoint(1, 1),
                                               wxSize(size.x - 2, size.y - 2));
    // The window starts at (0, 0) because it is the root of its own tree, and has the panel's size
    // so that it fills it. It must exist before SetRoot shows it.
    m_previewWindow.Create(nullptr, RECT{0, 0, size.x - 2, size.y - 2}, WS_VISIBLE);
    m_pPreview->SetRoot(&m_previewWindow);

    effects->Bind(wxEVT_LISTBOX, &CTransitionDlg::OnSelectEffect, this);
    // A double click in either list runs the same handler as the Test button.
    effects->Bind(wxEVT_LISTBOX_DCLICK, &CTransitionDlg::OnTestClicked, this);
    directions->Bind(wxEVT_LISTBOX, &CTransitionDlg::OnSelectDirection, this);
    directions->Bind(wxEVT_LISTBOX_DCLICK, &CTransitionDlg::OnTestClicked, this);
    GetDlgItem(IDC_TRANSITION_RANDOM)->Bind(wxEVT_CHECKBOX, &CTransitionDlg::OnRandomClicked, this);
    GetDlgItem(IDC_TRANSITION_TEST)->Bind(wxEVT_BUTTON, &CTransitionDlg::OnTestClicked, this);
    one->Bind(wxEVT_BUTTON, &CTransitionDlg::OnImageClicked, this);
    two->Bind(wxEVT_BUTTON, &CTransitionDlg::OnImageClicked, this);
}

void CTransitionDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_TRANSITION_RANDOM, m_bRandom);
}

BOOL CTransitionDlg::OnInitDialog()
{
    // The base call comes first because the code below needs the list boxes to exist.
    CAppDialog::OnInitDialog();
    wxListBox* effects = GetEffectList();
    for (const TransitionDialogModel::Item& item : m_model.Effects())
        effects->Append(WxText(item.text));
    // A negative index means the model has no selection; the list then opens with nothing marked.
    if (m_model.GetEffectSelection() >= 0)
        effects->SetSelection(m_model.GetEffectSelection());
    wxListBox* directions = GetDirectionList();
    for (const TransitionDialogModel::Item& item : m_model.Directions())
        directions->Append(WxText(item.text));
    if (m_model.GetDirectionSelection() >= 0)
        directions->SetSelection(m_model.GetDirectionSelection());
    UpdateData(FALSE);
    // Comes last, when the lists are filled and the model's state is on show.
    ApplyEnabling();
    return TRUE;
}

// Carries the model's decision to the controls; to be called after each change that can alter it,
// such as a new effect or the random flag.
void CTransitionDlg::ApplyEnabling()
{
    const TransitionDialogModel::Enabling e = m_model.GetEnabling();
    GetEffectList()->Enable(e.effects);
    GetDirectionList()->Enable(e.directions);
    GetDlgItem(IDC_TRANSITION_TEST)->Enable(e.test);
}

void CTransitionDlg::OnSelectEffect(wxCommandEvent&)
{
    // GetSelection gives wxNOT_FOUND (-1) when nothing is marked, so the model has to accept that.
    // The direction list is not refilled, as its entries do not depend on the effect here.
    m_model.SelectEffect(GetEffectList()->GetSelection());
    ApplyEnabling();
}

void CTransitionDlg::OnSelectDirection(wxCommandEvent&)
{
    m_model.SelectDirection(GetDirectionList()->GetSelection());
}

void CTransitionDlg::OnRandomClicked(wxCommandEvent&)
{
    // Reads the check box into m_bRandom first; the model would otherwise get the old value.
    UpdateData(TRUE);
    m_model.SetRandom(m_bRandom);
    ApplyEnabling();
}

bool CTransitionDlg::RunTest()
{
    // Reads both lists again rather than relying on the events, because wxWidgets sends none when
    // a selection is set by code.
    m_model.SelectEffect(GetEffectList()->GetSelection());
    m_model.SelectDirection(GetDirectionList()->GetSelection());
    return m_model.Test(m_previewWindow, m_previewWindow.GetClientRect());
}

void CTransitionDlg::OnTestClicked(wxCommandEvent&)
{
    // A double click in a list gets here without passing through the Test button, so the random
    // case is stopped here as well.
    if (m_model.IsRandom())
        return;
    RunTest();
}

void CTransitionDlg::OnImageClicked(wxCommandEvent& event)
{
    m_model.ChooseSample(ControlIdOf(static_cast<wxWindow*>(event.GetEventObject())) == IDC_TRANSITION_IMAGE_ONE ? 0 : 1,
                         nullptr);
}

void CTransitionDlg::OnOK()
{
    // A failed exchange keeps the dialog open with m_choice untouched.
    if (!UpdateData(TRUE))
        return;
    m_model.SetRandom(m_bRandom);
    m_model.SelectEffect(GetEffectList()->GetSelection());
    m_model.SelectDirection(GetDirectionList()->GetSelection());
    // Taken after the flag and both selections have gone to the model, so the result matches what
    // the controls show at this moment.
    m_choice = m_model.TakeChoice();
    m_model.FreeSamples();
    EndDialog(IDOK);
}

void CTransitionDlg::OnCancel()
{
    // The samples are released, but m_choice is left alone.
    m_model.FreeSamples();
    EndDialog(IDCANCEL);
}

void CTransitionDlg::PreviewWindow::OnPaint(platform::Canvas& canvas)
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
    // Covers the whole client area with the dialog's face colour, rebuilt from its components
    // because the canvas takes an RGB value and not a wxColour.
    canvas.FillSolidRect(GetClientRect(), RGB(face.Red(), face.Green(), face.Blue()));
}

void InstallTransitionDialog()
{
    SetTransitionEditor([](TransitionChoice& choice, platform::Window*) -> BOOL {
        // The platform window passed in is not used; the application's top window becomes the
        // parent, or none when there is no application object.
        CTransitionDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, choice);
        if (dialog.DoModal() != IDOK)
            return FALSE;
        // Reached on IDOK alone, so the caller's choice is unchanged whenever FALSE is returned.
        choice = dialog.GetChoice();
        return TRUE;
    });
}
