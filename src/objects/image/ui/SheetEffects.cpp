/*
 * Builds a property sheet of three pages (timing, directions, test) whose page models work on the
 * one EffectSettings held by the sheet. RunEffectSheet loads that value from an effect, runs the
 * sheet modally and writes it back on IDOK. The timing and direction pages show their model's
 * values when they become active and read the controls back before the model's OnKillActive runs.
 * The test page exchanges no values; it hosts a preview window made by its model and lets the
 * model switch the Test button.
 */
#include "objects/image/ui/SheetEffects.h"

#include <wx/button.h>
#include <wx/radiobut.h>

#include "app/ui/AppControls.h"
#include "platform/ui/WindowHostPanel.h"

namespace {

// Dialog units, shared by the three pages; the layouts below are placed by hand against 280 by
// 170, so a new size means checking their coordinates too.
constexpr int kPageWidth = 280;
constexpr int kPageHeight = 170;

// Hands out the address of the sheet's member, not a copy, so edits made on one page are there for
// the next. A page built with the default null sheet gives its model a null pointer.
EffectSettings* SettingsOf(CSheetEffects* sheet) { return sheet ? &sheet->m_settings : nullptr; }

} // namespace

// ---------------------------------------------------------------- timing

CPageEffectTiming::CPageEffectTiming(CSheetEffects* sheet)
    : CAppPropertyPage(IDD_EFFECT_TIMING, "Timing"), m_model(SettingsOf(sheet))
{
}

void CPageEffectTiming::CreateControls()
{
    SetTemplateSize(kPageWidth, kPageHeight);
    auto t = Template();
    new CAppButton(GetWindow(), IDC_EFFECT_OPTIONS, "Options", t.Units(7, 4), t.UnitsSize(kPageWidth - 14, 144));
    int y = 16;
    // Rows are stacked by the height of their label: a one-line field at y 16 puts the next at 38,
    // a two-line one at 42. The group box ends at 148, so more or taller rows have to stay above
    // that.
    for (const EffectTimingField& field : kEffectTimingFields) {
        const bool twoLines = std::string(field.label).find('\n') != std::string::npos;
        t.Text(-1, field.label, 14, y, 180, twoLines ? 18 : 9);
        t.Edit(field.controlId, 196, y, 50, 12);
        y += twoLines ? 26 : 22;
    }
    t.Text(-1, "(Performance is limited by several factors)", 14, 152, kPageWidth - 28, 9);
}

void CPageEffectTiming::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    for (const EffectTimingField& field : kEffectTimingFields) {
        // The result is dereferenced at once, so the model must know each control id listed in
        // kEffectTimingFields. Through the reference DDX_Text works on the model's own value, and
        // the range check has to follow it to see the new number.
        int& value = *m_model.Value(field.controlId);
        DDX_Text(dx, field.controlId, value);
        DDV_MinMaxInt(dx, value, field.minimum, field.maximum);
    }
}

BOOL CPageEffectTiming::OnSetActive()
{
    // The model goes first, so the controls filled by UpdateData(FALSE) show the values it holds
    // after its own activation. If it refuses, the controls are left as they were.
    if (!m_model.OnSetActive())
        return FALSE;
    UpdateData(FALSE);
    return TRUE;
}

BOOL CPageEffectTiming::OnKillActive()
{
    // The range check says what it finds, but the page lets the user leave.
    UpdateData(TRUE);
    // The model's answer alone decides whether the page can be left; the result of UpdateData is
    // dropped.
    return m_model.OnKillActive() ? TRUE : FALSE;
}

// ---------------------------------------------------------------- direction

CPageEffectDirection::CPageEffectDirection(CSheetEffects* sheet)
    : CAppPropertyPage(IDD_EFFECT_DIRECTION, "Direction"), m_model(SettingsOf(sheet))
{
}

void CPageEffectDirection::CreateControls()
{
    SetTemplateSize(kPageWidth, kPageHeight);
    auto t = Template();
    new CAppButton(GetWindow(), IDC_EFFECT_IN_GROUP, "Fly In From - Direction", t.Units(7, 4), t.UnitsSize(130, 156));
    new CAppButton(GetWindow(), IDC_EFFECT_OUT_GROUP, "Fly Out To - Direction", t.Units(143, 4), t.UnitsSize(130, 156));
    // Ids run on from the first one in the order of the names, so a button's place in the list is
    // also its direction index. Rows are 15 units apart: index 2 sits at y 48. The group box ends
    // at 160, which leaves room for nine rows; a tenth would reach 163.
    const std::vector<std::string> in = EffectDirectionPage::InNames();
    for (size_t i = 0; i < in.size(); ++i)
        t.Radio(IDC_EFFECT_IN_FIRST + static_cast<int>(i), in[i], 14, 18 + static_cast<int>(i) * 15, 118, 10, i == 0);
    const std::vector<std::string> out = EffectDirectionPage::OutNames();
    for (size_t i = 0; i < out.size(); ++i)
        t.Radio(IDC_EFFECT_OUT_FIRST + static_cast<int>(i), out[i], 150, 18 + static_cast<int>(i) * 15, 118, 10, i == 0);
}

void CPageEffectDirection::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    // The first id stands for the whole radio group, and the member takes the zero-based position
    // of the chosen button within it.
    DDX_Radio(dx, IDC_EFFECT_IN_FIRST, m_model.m_nInDirection);
    DDX_Radio(dx, IDC_EFFECT_OUT_FIRST, m_model.m_nOutDirection);
}

BOOL CPageEffectDirection::OnSetActive()
{
    if (!m_model.OnSetActive())
        return FALSE;
    UpdateData(FALSE);
    return TRUE;
}

BOOL CPageEffectDirection::OnKillActive()
{
    UpdateData(TRUE);
    return m_model.OnKillActive() ? TRUE : FALSE;
}

// ---------------------------------------------------------------- test

CPageEffectTest::CPageEffectTest(CSheetEffects* sheet)
    : CAppPropertyPage(IDD_EFFECT_TEST, "Test"), m_model(SettingsOf(sheet))
{
}

// This body runs before m_model is destroyed, while the panel may still point to the model's
// preview tree, so the link is cut here. The pointer is null if OnInitDialog made no panel.
CPageEffectTest::~CPageEffectTest()
{
    if (m_pPreview)
        m_pPreview->SetRoot(nullptr);
}

void CPageEffectTest::CreateControls()
{
    SetTemplateSize(kPageWidth, kPageHeight);
    auto t = Template();
    t.Text(IDC_EFFECT_TEST_FRAME, "", 7, 7, kPageWidth - 14, 132, wxBORDER_SIMPLE);
    t.Button(IDC_EFFECT_TEST, "Test", kPageWidth / 2 - 25, 147, 50, 14);
    GetDlgItem(IDC_EFFECT_TEST)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_model.Test(); });
}

BOOL CPageEffectTest::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    wxWindow* frame = GetDlgItem(IDC_EFFECT_TEST_FRAME);
    // Without a frame or a sheet the page still opens, just with no preview and no enabling
    // callback.
    if (!frame || !m_model.m_pSheet)
        return TRUE;
    // The preview covers the frame but its edge; its window tree is the model's.
    const wxRect r = frame->GetRect();
    if (!m_model.CreatePreview(nullptr, RECT{0, 0, r.width, r.height}))
        return TRUE;
    // One pixel is left free on each side for the frame's border: a 300 by 200 frame gets a 298 by
    // 198 panel at an offset of (1, 1). The parent window owns the panel; m_pPreview merely refers
    // to it.
    m_pPreview = new platform::WindowHostPanel(GetWindow(), wxID_ANY, r.GetPosition() + wxPoint(1, 1),
                                               wxSize(r.width - 2, r.height - 2));
    m_pPreview->SetRoot(m_model.GetPreview());
    // Lets the model switch the button without knowing any controls. The button is looked up at
    // each call, so a missing one is skipped.
    m_model.m_onTestEnabled = [this](bool enabled) {
        if (wxWindow* button = GetDlgItem(IDC_EFFECT_TEST))
            button->Enable(enabled);
    };
    return TRUE;
}

BOOL CPageEffectTest::OnSetActive()
{
    // Here the model's answer enables or disables the Test button instead of refusing the page,
    // which can be opened either way.
    if (wxWindow* button = GetDlgItem(IDC_EFFECT_TEST))
        button->Enable(m_model.OnSetActive());
    return TRUE;
}

BOOL CPageEffectTest::OnKillActive()
{
    m_model.OnKillActive();
    return TRUE;
}

// ---------------------------------------------------------------- sheet

CSheetEffects::CSheetEffects(UINT captionId, wxWindow* parent, UINT firstPage)
    : CAppPropertySheet(captionId, parent, firstPage), m_timing(this), m_direction(this), m_test(this)
{
    // The pages took the address of m_settings in the initialiser list; that works because the
    // header declares m_settings ahead of them, and the order must stay so.
    AddPages();
}

CSheetEffects::CSheetEffects(const std::string& caption, wxWindow* parent, UINT firstPage)
    : CAppPropertySheet(caption, parent, firstPage), m_timing(this), m_direction(this), m_test(this)
{
    AddPages();
}

CSheetEffects::~CSheetEffects() = default;

// The order of the calls gives the page order. The pages are members of the sheet and are passed
// by address, so the sheet must outlive their use.
void CSheetEffects::AddPages()
{
    AddPage(&m_timing);
    AddPage(&m_direction);
    AddPage(&m_test);
}

int RunEffectSheet(CObjectEffect& effect, wxWindow* parent)
{
    CSheetEffects sheet(std::string("Effects"), parent);
    // The pages start from the effect's settings rather than their own defaults.
    sheet.m_settings = EffectSettings::From(effect);
    // The settings have to be in place before this call, as the pages work on them while it runs.
    // Assigning to the member keeps its address, so the pointers given to the models stay valid.
    const int result = sheet.DoModal();
    // The pages edited the sheet's copy, so any result but IDOK leaves the effect as it was.
    if (result == IDOK)
        sheet.m_settings.ApplyTo(effect);
    return result;
}
