/*
 * Runs property pages on a tabbed or wizard sheet built on wxPropertySheetDialog.
 * CreateSheetWindow makes the window once, asks the added pages for their panels, wires the
 * buttons and keys, and opens the first page. Page switches end in Activate, which records the
 * index, initialises a page on its first visit and calls OnSetActive; the page being left must
 * first pass OnKillActive. OK, Apply, Cancel and Finish reach only the pages initialised so far,
 * and EndDialog carries the result back to DoModal. Wizard mode and the Apply choice must be
 * settled before the window exists.
 */
#include "app/ui/AppPropertySheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/settings.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

#include "app/HelpFile.h"
#include "storage/MessageBox.h"

// --- page ----------------------------------------------------------------------------------

// The panel of one page on the sheet's book.
class PropertyPagePanel : public wxPanel {
public:
    PropertyPagePanel(wxWindow* book, CAppPropertyPage* page) : wxPanel(book, wxID_ANY), m_page(page) {}
    ~PropertyPagePanel() override
    {
        // Null here when the page object died first. Otherwise the page must drop its pointer, or
        // GetWindow would hand out a destroyed panel.
        if (m_page)
            m_page->m_pPanel = nullptr;
    }
    CAppPropertyPage* m_page;
};

CAppPropertyPage::CAppPropertyPage(UINT templateId, UINT captionId)
    : m_nTemplateId(templateId), m_bToolTips(ToolTipsWanted())
{
    if (captionId != 0)
        m_szCaption = MLGetString(captionId, "");
}

CAppPropertyPage::CAppPropertyPage(UINT templateId, const std::string& caption)
    : m_nTemplateId(templateId), m_bToolTips(ToolTipsWanted())
{
    SetCaption(caption);
}

CAppPropertyPage::~CAppPropertyPage()
{
    // The panel may live on in the book; with its back link cleared, its destructor and its help
    // handler leave the dead page alone.
    if (m_pPanel)
        m_pPanel->m_page = nullptr;
}

wxPanel* CAppPropertyPage::GetWindow() const
{
    return m_pPanel;
}

wxWindow* CAppPropertyPage::GetDlgItem(int id) const
{
    return FindControl(m_pPanel, id);
}

DialogTemplateBuilder CAppPropertyPage::Template()
{
    return DialogTemplateBuilder(m_pPanel);
}

void CAppPropertyPage::SetCaption(const std::string& caption)
{
    // Cuts without complaint: of 81 characters the last is lost, while 80 or fewer stay whole.
    m_szCaption = caption.substr(0, 80);
}

BOOL CAppPropertyPage::CreatePage(wxWindow* book)
{
    if (m_pPanel)
        return FALSE;
    m_pPanel = new PropertyPagePanel(book, this);
    // A page object can be given a new panel after its old one has gone, and the new controls need
    // OnInitDialog again.
    m_bInitialised = false;
    // Must come before CreateControls: dialog units are converted to pixels from the panel's font,
    // so a later change would leave the template at the wrong scale.
    m_pPanel->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // Captures the panel and not the page, because the page may be destroyed while the panel can
    // still receive help events.
    m_pPanel->Bind(wxEVT_HELP, [panel = m_pPanel](wxHelpEvent&) {
        if (panel->m_page)
            panel->m_page->OnHelpFinder();
    });
    // CreateControls may call SetCaption, so the constructor's caption is put aside first. With
    // "Options" here and "General" from CreateControls the page ends as "Options"; with an empty
    // caption here it ends as "General".
    const std::string templateCaption = m_szCaption;
    CreateControls();
    // A caption given to the constructor wins over the template's.
    if (!templateCaption.empty())
        m_szCaption = templateCaption;
    return TRUE;
}

void CAppPropertyPage::SetTemplateSize(int widthUnits, int heightUnits)
{
    if (!m_pPanel)
        return;
    const wxSize size = m_pPanel->ConvertDialogToPixels(wxSize(widthUnits, heightUnits));
    m_pPanel->SetMinSize(size);
    m_pPanel->SetSize(size);
}

// FALSE fills the controls from the members, TRUE reads them back. The result is FALSE when a DDX
// or DDV step in DoDataExchange marked the exchange as failed.
BOOL CAppPropertyPage::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(m_pPanel, saveAndValidate);
    DoDataExchange(dx);
    return dx.Failed() ? FALSE : TRUE;
}

BOOL CAppPropertyPage::OnInitDialog()
{
    UpdateData(FALSE);
    CreateToolTips();
    return TRUE;
}

// Overwrites text in either case: without a tip it comes back empty and the result is FALSE.
BOOL CAppPropertyPage::OnToolTipNeedText(int controlId, std::string& text) const
{
    text = LookUpToolTip(m_nTemplateId, controlId, false);
    return text.empty() ? FALSE : TRUE;
}

void CAppPropertyPage::CreateToolTips()
{
    // The delay, in milliseconds, is a setting of the whole program and not of this page.
    if (m_bToolTips)
        wxToolTip::SetDelay(500);
    if (!m_pPanel)
        return;
    // Walks direct children only; a control nested in another control gets no tip from here.
    for (wxWindow* child : m_pPanel->GetChildren()) {
        std::string text;
        if (m_bToolTips && OnToolTipNeedText(ControlIdOf(child), text))
            child->SetToolTip(WxText(text));
    }
}

void CAppPropertyPage::OnHelpFinder()
{
    OpenHelpFile(HELP_FINDER);
}

// --- sheet ---------------------------------------------------------------------------------

CAppPropertySheet::CAppPropertySheet(UINT captionId, wxWindow* parent, UINT firstPage)
    : m_strCaption(MLGetString(captionId, "")), m_pParent(parent), m_nFirstPage(firstPage)
{
}

CAppPropertySheet::CAppPropertySheet(const std::string& caption, wxWindow* parent, UINT firstPage)
    : m_strCaption(caption), m_pParent(parent), m_nFirstPage(firstPage)
{
}

// A derived sheet's own pages are gone by now; the panels go with the window.
CAppPropertySheet::~CAppPropertySheet() = default;

// Before the window exists a page is only listed, and CreateSheetWindow builds it later;
// afterwards its panel and tab are made at once. The list holds bare pointers, so a page must stay
// alive while the sheet can still call it.
void CAppPropertySheet::AddPage(CAppPropertyPage* page)
{
    if (!page)
        return;
    page->m_pSheet = this;
    m_pages.push_back(page);
    if (m_bWindowMade && page->CreatePage(GetBookCtrl()))
        GetBookCtrl()->AddPage(page->GetWindow(), WxText(page->GetCaption()));
}

CAppPropertyPage* CAppPropertySheet::GetPage(int index) const
{
    // The lower bound also covers -1, the active index before the first Activate, so GetActivePage
    // returns null until then.
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

CAppPropertyPage* CAppPropertySheet::GetActivePage() const
{
    return GetPage(m_nActive);
}

void CAppPropertySheet::SetTitle(const std::string& title, UINT)
{
    m_strCaption = title;
    if (m_bWindowMade)
        wxPropertySheetDialog::SetTitle(WxText(title));
}

BOOL CAppPropertySheet::CreateSheetWindow()
{
    // A repeated call keeps the existing window and pages and does not run OnInitDialog again.
    if (m_bWindowMade)
        return TRUE;
    // Create calls the virtual CreateBookCtrl, so this is the moment when m_bWizard decides the
    // kind of book.
    if (!wxPropertySheetDialog::Create(m_pParent, wxID_ANY, WxText(m_strCaption)))
        return FALSE;
    // Set before the buttons are made, because SetWizardButtons leaves the buttons untouched while
    // this is false.
    m_bWindowMade = true;
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    if (m_bWizard)
        CreateWizardButtons();
    else
        CreateButtons(wxOK | wxCANCEL | (m_bApplyButton ? wxAPPLY : 0));
    wxBookCtrlBase* book = GetBookCtrl();
    for (CAppPropertyPage* page : m_pages) {
        if (page->CreatePage(book))
            book->AddPage(page->GetWindow(), WxText(page->GetCaption()));
    }
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApplyNow(); }, wxID_APPLY);
    // The event is not skipped, so closing the frame acts as Cancel and does not destroy the
    // window.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    // Sees keys before the focused control does. F1 and Escape stop here; without Skip the other
    // keys would never reach the controls.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_F1) {
            if (CAppPropertyPage* page = GetActivePage())
                page->OnHelpFinder();
            return;
        }
        if (event.GetKeyCode() == WXK_ESCAPE) {
            OnCancel();
            return;
        }
        event.Skip();
    });
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &CAppPropertySheet::OnPageChanging, this);
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &CAppPropertySheet::OnPageChanged, this);
    // Runs before the layout, so a size the first page sets while it initialises still counts when
    // the sheet is fitted.
    OnInitDialog();
    LayoutDialog();
    CentreOnParent();
    return TRUE;
}

BOOL CAppPropertySheet::OnInitDialog()
{
    // An index past the end falls back to the first page: 5 with three pages gives 0, and 2 stays
    // 2.
    const int first = m_nFirstPage < m_pages.size() ? static_cast<int>(m_nFirstPage) : 0;
    if (!m_pages.empty()) {
        // ChangeSelection sends no page events, so OnPageChanged will not run and Activate has to
        // be called by hand.
        GetBookCtrl()->ChangeSelection(static_cast<size_t>(first));
        Activate(first);
    }
    return TRUE;
}

void CAppPropertySheet::Activate(int index)
{
    CAppPropertyPage* page = GetPage(index);
    if (!page)
        return;
    m_nActive = index;
    if (!page->m_bInitialised) {
        // Set before the call, so that a page switch made inside OnInitDialog cannot initialise
        // the page a second time.
        page->m_bInitialised = true;
        page->OnInitDialog();
    }
    // A wizard has no tabs: the page's caption is the sheet's title.
    if (m_bWizard && m_bWindowMade && !page->GetCaption().empty())
        wxPropertySheetDialog::SetTitle(WxText(page->GetCaption()));
    page->OnSetActive();
}

// Switches from code, applying the same OnKillActive check as a click on a tab. It returns FALSE
// for a bad index or when the current page refuses. Choosing the page already in front skips the
// check but still runs Activate, and so OnSetActive.
BOOL CAppPropertySheet::SetActivePage(int index)
{
    if (!GetPage(index))
        return FALSE;
    if (CAppPropertyPage* current = GetActivePage()) {
        if (index != m_nActive && !current->OnKillActive())
            return FALSE;
    }
    if (m_bWindowMade)
        GetBookCtrl()->ChangeSelection(static_cast<size_t>(index));
    Activate(index);
    return TRUE;
}

void CAppPropertySheet::OnPageChanging(wxBookCtrlEvent& event)
{
    // Book events travel up through parent windows, so a notebook inside a page also arrives here;
    // its selection must not be taken for the sheet's.
    if (event.GetEventObject() != GetBookCtrl()) {
        event.Skip();
        return;
    }
    if (CAppPropertyPage* current = GetActivePage()) {
        if (!current->OnKillActive()) {
            // The veto keeps the book on the old page, and since no changed event follows,
            // m_nActive stays as it was.
            event.Veto();
            return;
        }
    }
    event.Skip();
}

void CAppPropertySheet::OnPageChanged(wxBookCtrlEvent& event)
{
    if (event.GetEventObject() == GetBookCtrl())
        Activate(event.GetSelection());
    event.Skip();
}

int CAppPropertySheet::DoModal()
{
    // Cleared before the window is made, because a page may call EndDialog from its OnInitDialog.
    m_bEnded = false;
    m_nResult = 0;
    if (!CreateSheetWindow())
        return -1;
    // The sheet was ended during initialisation; entering ShowModal now would show a dialog that
    // has already given its answer.
    if (m_bEnded)
        return m_nResult;
    return ShowModal();
}

void CAppPropertySheet::EndDialog(int result)
{
    m_bEnded = true;
    m_nResult = result;
    // EndModal is valid only inside a modal loop. A sheet ended before or without one is hidden,
    // and the stored result is what remains.
    if (IsModal())
        EndModal(result);
    else
        Hide();
}

// The page in front must pass its check before any page is told OK, so a refusal leaves all of
// them untouched and the sheet open.
void CAppPropertySheet::OnOK()
{
    if (CAppPropertyPage* current = GetActivePage()) {
        if (!current->OnKillActive())
            return;
    }
    for (CAppPropertyPage* page : m_pages) {
        // A page never opened has not had its controls filled from its members, so it has nothing
        // to hand back.
        if (page->m_bInitialised)
            page->OnOK();
    }
    EndDialog(IDOK);
}

// Skips OnKillActive, so invalid input cannot prevent leaving.
void CAppPropertySheet::OnCancel()
{
    for (CAppPropertyPage* page : m_pages) {
        if (page->m_bInitialised)
            page->OnCancel();
    }
    EndDialog(IDCANCEL);
}

// Works like OnOK but leaves the sheet open; the pages' results from OnApply are not looked at.
void CAppPropertySheet::OnApplyNow()
{
    if (CAppPropertyPage* current = GetActivePage()) {
        if (!current->OnKillActive())
            return;
    }
    for (CAppPropertyPage* page : m_pages) {
        if (page->m_bInitialised)
            page->OnApply();
    }
}

// --- wizard mode -----------------------------------------------------------------------------

wxBookCtrlBase* CAppPropertySheet::CreateBookCtrl()
{
    if (!m_bWizard)
        return wxPropertySheetDialog::CreateBookCtrl();
    // A simplebook shows one page at a time and has no tabs.
    return new wxSimplebook(this, wxID_ANY);
}

void CAppPropertySheet::CreateWizardButtons()
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    const struct {
        UINT id;
        const wchar_t* text;
    } kinds[] = {{ID_WIZBACK, L"< &Back"}, {ID_WIZNEXT, L"&Next >"}, {ID_WIZFINISH, L"&Finish"}, {IDCANCEL, L"Cancel"}};
    for (const auto& kind : kinds) {
        // Cancel takes the wx id so that the wxID_CANCEL handler bound in CreateSheetWindow serves
        // it; the others keep their program id on the button for FindControl.
        const int id = kind.id == IDCANCEL ? wxID_CANCEL : WxControlId(static_cast<int>(kind.id));
        auto* button = new wxButton(this, id, kind.text);
        if (kind.id != IDCANCEL)
            KeepControlId(button, static_cast<int>(kind.id));
        // Back and Next touch each other, while Finish and Cancel each stand 8 pixels off to the
        // right.
        buttons->Add(button, 0, wxLEFT, kind.id == ID_WIZFINISH || kind.id == IDCANCEL ? 8 : 0);
    }
    GetInnerSizer()->Add(buttons, 0, wxEXPAND | wxALL, 8);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressBack(); }, WxControlId(static_cast<int>(ID_WIZBACK)));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressNext(); }, WxControlId(static_cast<int>(ID_WIZNEXT)));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressFinish(); }, WxControlId(static_cast<int>(ID_WIZFINISH)));
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
}

// Back and Next are enabled by their flags, but Finish is enabled unless PSWIZB_DISABLEDFINISH is
// given. PSWIZB_NEXT alone therefore greys Back and leaves Next and Finish usable.
void CAppPropertySheet::SetWizardButtons(DWORD flags)
{
    m_dwWizardButtons = flags;
    if (!m_bWindowMade || !m_bWizard)
        return;
    if (wxWindow* back = FindControl(this, static_cast<int>(ID_WIZBACK)))
        back->Enable((flags & PSWIZB_BACK) != 0);
    if (wxWindow* next = FindControl(this, static_cast<int>(ID_WIZNEXT)))
        next->Enable((flags & PSWIZB_NEXT) != 0);
    if (wxWindow* finish = FindControl(this, static_cast<int>(ID_WIZFINISH)))
        finish->Enable((flags & PSWIZB_DISABLEDFINISH) == 0);
}

// Once the window exists the change waits for the event loop, so it lands after the handler now
// running and overrides what that handler sets directly.
void CAppPropertySheet::PostWizardButtons(DWORD flags)
{
    if (!m_bWindowMade) {
        SetWizardButtons(flags);
        return;
    }
    CallAfter([this, flags] { SetWizardButtons(flags); });
}

void CAppPropertySheet::MoveWizard(int step)
{
    CAppPropertyPage* page = GetActivePage();
    if (!page)
        return;
    // The page's handler may itself call SetActivePage, so the index is noted first and
    // WizardMoveTarget gets both the old and the present one.
    const int before = m_nActive;
    const LRESULT result = step > 0 ? page->OnWizardNext() : page->OnWizardBack();
    const int target = WizardMoveTarget(before, m_nActive, result, step, GetPageCount());
    // A negative target means stay. Otherwise SetActivePage still runs OnKillActive, so a page's
    // data check comes after its OnWizardNext or OnWizardBack.
    if (target >= 0)
        SetActivePage(target);
}

void CAppPropertySheet::PressBack()
{
    MoveWizard(-1);
}

void CAppPropertySheet::PressNext()
{
    MoveWizard(+1);
}

void CAppPropertySheet::PressFinish()
{
    CAppPropertyPage* current = GetActivePage();
    // OnKillActive goes first so that OnWizardFinish sees members already read from the controls;
    // either one can keep the wizard open.
    if (current && (!current->OnKillActive() || !current->OnWizardFinish()))
        return;
    for (CAppPropertyPage* page : m_pages) {
        if (page->m_bInitialised)
            page->OnOK();
    }
    EndDialog(static_cast<int>(ID_WIZFINISH));
}
