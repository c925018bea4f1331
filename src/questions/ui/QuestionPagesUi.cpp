/*
 * Builds the six tab pages of the question editors and moves values between their controls and the
 * page models. AddQuestionPage makes a page's window, initialises it and only then adds the tab.
 * DoDataExchange serves both directions: UpdateData(TRUE) reads the controls into the model and
 * UpdateData(FALSE) writes the model out. Most button and box handlers therefore read the controls
 * first, let the model act and then show the result, so that the author's unsaved input is not
 * overwritten. The pages hold their models by reference, so a model must outlive its page.
 */
#include "questions/ui/QuestionPagesUi.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fontdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "app/KestrinDoc.h"
#include "app/ui/AppControls.h"
#include "platform/ui/GraphProgressBar.h"
#include "storage/ui/WindowFunctionsWx.h"

using namespace questid;

// Works from the model's ids: an id with no control under this parent is skipped, and a control
// the model does not list keeps its state.
void ApplyControlStates(wxWindow* parent, const ControlStates& states)
{
    if (!parent)
        return;
    for (const int id : states.Ids()) {
        wxWindow* control = FindControl(parent, id);
        if (!control)
            continue;
        control->Enable(states.IsEnabled(id));
        control->Show(states.IsShown(id));
    }
}

void ShowEditorList(wxListCtrl* list, EditorList& model)
{
    if (!list)
        return;
    // The list is emptied and refilled between Freeze and Thaw, so it does not flicker row by row.
    list->Freeze();
    list->DeleteAllItems();
    for (int row = 0; row < model.Count(); ++row) {
        const auto& cells = model.rows[static_cast<size_t>(row)];
        // A row without cells still gets a blank item, so that row numbers in the list and in the
        // model stay equal.
        list->InsertItem(row, cells.empty() ? wxString() : WxText(cells[0]));
        // Column 0 was set by InsertItem. Cells beyond the list's columns are dropped: with two
        // columns, a third cell is not shown.
        for (size_t column = 1; column < cells.size() && static_cast<int>(column) < list->GetColumnCount(); ++column)
            list->SetItem(row, static_cast<int>(column), WxText(cells[column]));
    }
    // Deleting the items lost the selection, so it is set again from the model; an index outside
    // the rows, such as -1, selects nothing.
    if (model.selected >= 0 && model.selected < model.Count()) {
        list->SetItemState(model.selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list->EnsureVisible(model.selected);
    }
    list->Thaw();
    if (model.editing >= 0 && model.editing < model.Count()) {
        // Kept in a local because the model's value is cleared before EditLabel needs the row.
        const int row = model.editing;
        // The edit starts once; its end reaches the model through the list's events.
        model.editing = -1;
        // EditLabel expects the list to have the focus already.
        list->SetFocus();
        list->EditLabel(row);
    }
}

// Does nothing without a tab strip or when the page's window cannot be made, so no empty tab
// appears.
void AddQuestionPage(wxBookCtrlBase* tabs, CAppPropertyPage& page, const std::string& caption)
{
    if (!tabs || !page.CreatePage(tabs))
        return;
    // Called by hand after CreatePage, because it fills controls that must exist by then.
    page.OnInitDialog();
    tabs->AddPage(page.GetWindow(), WxText(caption));
}

// ---- Feedback (165)

CPageQuestFeedback::CPageQuestFeedback(QuestFeedbackPage& model) : CAppPropertyPage(165), m_model(model) {}

void CPageQuestFeedback::CreateControls()
{
    SetTemplateSize(250, 140);
    auto t = Template();
    t.Group(kActionGroup, "Feedback Actions", 7, 4, 236, 64);
    // Both names are read-only: they come from the model through Refresh and change by way of the
    // Configure buttons.
    t.Edit(kFeedback1Name, 14, 18, 160, 13, wxTE_READONLY);
    t.Button(kConfigureFeedback1, "Config&ure", 180, 17, 56, 14);
    t.Edit(kFeedback2Name, 14, 43, 160, 13, wxTE_READONLY);
    t.Button(kConfigureFeedback2, "Config&ure", 180, 42, 56, 14);
    t.Group(-1, "Retry Message", 7, 74, 236, 60);
    t.Edit(kRetryMessage, 14, 87, 222, 40, wxTE_MULTILINE);
    wxPanel* panel = GetWindow();
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Saves the retry message typed so far into the model. Without this, the Refresh(0) after
        // Configure would write the old text over it.
        Refresh(1);
        m_model.Configure(1);
        Refresh(0);
    }, kConfigureFeedback1);
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Refresh(1);
        // The argument picks the feedback: 1 for the first, 2 for the second.
        m_model.Configure(2);
        Refresh(0);
    }, kConfigureFeedback2);
}

void CPageQuestFeedback::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, kFeedback1Name, m_model.m_strFeedback1);
    DDX_Text(dx, kFeedback2Name, m_model.m_strFeedback2);
    DDX_Text(dx, kRetryMessage, m_model.m_strRetryMessage);
}

BOOL CPageQuestFeedback::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    // Goes through Refresh rather than plain UpdateData, so that the model brings its action names
    // up to date before they are shown.
    Refresh(0);
    return TRUE;
}

void CPageQuestFeedback::Refresh(int fromControls)
{
    // The model goes first, so with 0 the controls receive its fresh names. Without a window the
    // model is still refreshed and only the exchange is left out.
    m_model.Refresh(fromControls);
    if (GetWindow())
        UpdateData(fromControls ? TRUE : FALSE);
}

// ---- Jump (168)

CPageQuestJump::CPageQuestJump(QuestJumpPage& model) : CAppPropertyPage(168), m_model(model) {}

void CPageQuestJump::CreateControls()
{
    SetTemplateSize(250, 140);
    auto t = Template();
    t.Group(kActionGroup, "Page to jump to after answering", 7, 4, 236, 62);
    t.Edit(kJumpName, 14, 18, 160, 13, wxTE_READONLY);
    t.Edit(kJumpSecondName, 14, 40, 160, 13, wxTE_READONLY);
    // One button serves both read-only names, since the model configures the jump as a whole.
    t.Button(kConfigureJump, "Confi&gure", 180, 17, 56, 14);
    GetWindow()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The same read, configure and show order as on the feedback page.
        Refresh(1);
        m_model.Configure();
        Refresh(0);
    }, kConfigureJump);
}

void CPageQuestJump::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, kJumpName, m_model.m_strJump);
    DDX_Text(dx, kJumpSecondName, m_model.m_strJump2);
}

BOOL CPageQuestJump::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    Refresh(0);
    return TRUE;
}

void CPageQuestJump::Refresh(int fromControls)
{
    // With 0 the names are renewed here and then written to the two boxes; with 1 the boxes are
    // read back after the model's turn.
    m_model.Refresh(fromControls);
    if (GetWindow())
        UpdateData(fromControls ? TRUE : FALSE);
}

// ---- Report (171)

CPageQuestReport::CPageQuestReport(QuestReportPage& model) : CAppPropertyPage(171), m_model(model) {}

void CPageQuestReport::CreateControls()
{
    SetTemplateSize(250, 140);
    auto t = Template();
    t.Text(-1, "Unique question name for reports", 7, 7, 200, 8);
    t.Edit(kReportName, 7, 18, 236, 13);
    t.Text(kCategoryLabel, "Question Category for Score Grouping", 7, 40, 200, 8);
    // Made directly on the page's panel, which as its parent deletes it. It starts empty;
    // OnInitDialog adds the categories.
    new wxChoice(GetWindow(), kCategory, t.Units(7, 51), t.UnitsSize(170, 14));
    t.Button(kEditCategories, "Edit Categories", 183, 50, 60, 14);
    GetWindow()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_model.EditCategories(); }, kEditCategories);
}

void CPageQuestReport::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, kReportName, m_model.m_strName);
    // The length check follows the exchange of the same field, so it tests the text just read.
    DDV_MaxChars(dx, m_model.m_strName, kMaxReportNameLength, kReportName);
    // With no categories the choice has no entry to select, and reading it back would replace
    // m_nCategory with "no selection". Skipping the exchange keeps the stored index.
    if (!m_model.m_categories.empty())
        DDX_CBIndex(dx, kCategory, m_model.m_nCategory);
}

BOOL CPageQuestReport::OnInitDialog()
{
    // The choice is filled before the base class initialises the page, because an index can only
    // select an entry that is already there. Clearing it first prevents duplicates if the page is
    // initialised again.
    if (auto* list = dynamic_cast<wxChoice*>(GetDlgItem(kCategory))) {
        list->Clear();
        for (const std::string& name : m_model.m_categories)
            list->Append(WxText(name));
    }
    CAppPropertyPage::OnInitDialog();
    ApplyControlStates(GetWindow(), m_model.Controls());
    return TRUE;
}

// ---- Scoring (163)

CPageQuestScoring::CPageQuestScoring(QuestScoringPage& model) : CAppPropertyPage(163), m_model(model) {}

void CPageQuestScoring::CreateControls()
{
    SetTemplateSize(250, 140);
    auto t = Template();
    // The last argument starts a radio group. The exchange counts from the group's first button,
    // so incorrect is 0, correct 1 and link 2; a new button in between would shift the stored
    // values.
    t.Radio(kIncorrect, "This answer is &incorrect", 7, 6, 130, 10, true);
    t.Radio(kCorrect, "This answer is a &correct answer", 7, 18, 130, 10, false);
    t.Radio(kLink, "No Score, this is a link", 7, 30, 130, 10, false);
    t.Group(kRetryFormulaGroup, "Question Retry Point Formula", 7, 44, 130, 90);
    // A second group with its own count from 0: no credit is 0, full credit 1, half less 2, and so
    // on to a fifth less at 5.
    t.Radio(kNoCredit, "&No Credit", 14, 56, 110, 10, true);
    t.Radio(kFullCredit, "&Full Credit", 14, 68, 110, 10, false);
    t.Radio(kHalfLess, "1/&2 less per retry", 14, 80, 110, 10, false);
    t.Radio(kThirdLess, "1/&3 less per retry", 14, 92, 110, 10, false);
    t.Radio(kQuarterLess, "1/&4 less per retry", 14, 104, 110, 10, false);
    t.Radio(kFifthLess, "1/&5 less per retry", 14, 116, 110, 10, false);
    t.Group(kAnswerPointsGroup, "Answer Points", 145, 4, 98, 30);
    t.Edit(kPoints, 152, 16, 84, 13);
    t.Group(kRetriesGroup, "Question Retries", 145, 38, 98, 30);
    t.Edit(kRetries, 152, 50, 84, 13);
    t.Check(kSurvey, "This is a survey question", 145, 72, 98, 10);
    t.Check(kRandomize, "&Randomize", 145, 72, 98, 10);
    t.Check(kHideOk, "Hide '&OK' button. Record on 'Enter' or 'Tab'", 145, 84, 98, 20);
    t.Check(kTrackScore, "Track Score", 145, 106, 98, 10);
    t.Text(kCharLimitLabel, "Char. Limit:", 145, 122, 40, 8);
    t.Edit(kCharLimit, 188, 120, 48, 13);

    wxPanel* panel = GetWindow();
    // The numbers passed here must match the buttons' positions in the group, as DoDataExchange
    // stores those same positions.
    panel->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnAnswerType(0); }, kIncorrect);
    panel->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnAnswerType(1); }, kCorrect);
    panel->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnAnswerType(2); }, kLink);
    panel->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_model.OnRandomize(); }, kRandomize);
    if (wxWindow* points = GetDlgItem(kPoints)) {
        points->Bind(wxEVT_TEXT, [this, points](wxCommandEvent& event) {
            // The box also sends this event when UpdateData writes its text. The focus test takes
            // only changes made while the author is in the box as typing.
            if (points->HasFocus())
                m_model.OnPointsTyped();
            event.Skip();
        });
        points->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            // Focus events must be skipped, so that the native control finishes its own handling
            // of the lost focus.
            event.Skip();
            // The model hears of new points once the author leaves the box, and only if something
            // was typed and all fields could be read; otherwise the members may not match the
            // controls.
            if (m_model.m_bPointsChanged && UpdateData(TRUE))
                m_model.OnPointsLostFocus();
        });
    }
}

void CPageQuestScoring::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    // An answer of a kind the three choices do not name (a link) keeps its kind.
    int type = m_model.m_answer.answerType;
    // Works on a copy, because reading gives -1 when no button is chosen. A stored kind of 5, for
    // example, checks no button and is still 5 after a read.
    DDX_Radio(dx, kIncorrect, type);
    if (type >= 0)
        m_model.m_answer.answerType = type;
    DDX_Text(dx, kPoints, m_model.m_answer.points);
    DDX_Radio(dx, kNoCredit, m_model.m_nRetryType);
    DDX_Text(dx, kRetries, m_model.m_nRetries);
    // Retries outside 0 to kMaxRetries fail the check, which makes UpdateData(TRUE) report failure
    // to its caller.
    DDV_MinMaxInt(dx, m_model.m_nRetries, 0, kMaxRetries);
    DDX_Check(dx, kSurvey, m_model.m_bSurvey);
    DDX_Check(dx, kRandomize, m_model.m_bRandomize);
    DDX_Check(dx, kHideOk, m_model.m_bHideOk);
    DDX_Check(dx, kTrackScore, m_model.m_bTrackScore);
    DDX_Text(dx, kCharLimit, m_model.m_nCharLimit);
    DDV_MinMaxInt(dx, m_model.m_nCharLimit, 0, kMaxCharLimit);
}

BOOL CPageQuestScoring::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    // The model's rules are consulted before the controls are written again, so the second write
    // shows what they settled on.
    ApplyControlStates(GetWindow(), m_model.Controls());
    // The rules may have chosen the answer's kind.
    UpdateData(FALSE);
    return TRUE;
}

void CPageQuestScoring::OnAnswerType(int type)
{
    // Reads all the fields first, so that points or retries typed just before the click survive
    // the write below. The clicked button is read too, so the model usually holds the new kind
    // before ChooseAnswerType runs.
    UpdateData(TRUE);
    m_model.ChooseAnswerType(type);
    UpdateData(FALSE);
    // The focus moves only after the points were written, so that write is not taken for typing
    // unless the box had the focus already.
    if (wxWindow* points = GetDlgItem(kPoints))
        points->SetFocus();
    // The notification reached the editor already; typing nothing more must not send another.
    m_model.m_bPointsChanged = 0;
}

// ---- Style (291)

CPageQuestWindow::CPageQuestWindow(QuestWindowPage& model) : CAppPropertyPage(291), m_model(model) {}

void CPageQuestWindow::CreateControls()
{
    SetTemplateSize(250, 140);
    auto t = Template();
    t.Group(2187, "Answer Parsing", 7, 4, 110, 44);
    // Parsing and border are separate groups, each counted from 0 in the order made here: normal
    // is 0, regular expression 1 and wildcard 2.
    t.Radio(kParseNormal, "Normal", 14, 14, 96, 10, true);
    t.Radio(kParseRegex, "&Regular Expression", 14, 24, 96, 10, false);
    t.Radio(kParseWildcard, "Simple Wildcard", 14, 34, 96, 10, false);
    t.Group(1134, "Border", 7, 50, 110, 44);
    t.Radio(kBorderNone, "&None", 14, 60, 96, 10, true);
    t.Radio(kBorderStyle1, "Style &1", 14, 70, 96, 10, false);
    t.Radio(kBorderStyle2, "Style &2", 14, 80, 96, 10, false);
    t.Group(2164, "Other Styles", 7, 96, 110, 40);
    t.Check(kHidden, "&Hidden", 14, 106, 48, 10);
    t.Check(kPassword, "&Password", 62, 106, 52, 10);
    t.Check(kRevealAnswer, "Reveal &User Answer", 14, 116, 100, 10);
    t.Check(kBlackLines, "Black &Lines Only", 14, 126, 100, 9);
    t.Check(kTransparent, "&Transparent Bkg", 62, 96, 52, 10);
    t.Group(1133, "Font", 123, 4, 120, 58);
    t.Check(kUseCustomFont, "Use &Custom Font", 130, 14, 100, 10);
    // Made as a CAppEdit and not through the template helper, because ShowSample casts to that
    // type to set the font and colour.
    new CAppEdit(GetWindow(), kFontSample, t.Units(130, 26), t.UnitsSize(106, 14), wxTE_READONLY);
    t.Button(kBrowseFont, "&Browse", 130, 43, 50, 14);
    t.Group(2280, "Background Color", 123, 64, 120, 40);
    t.Button(kSelectColor, "&Select", 130, 74, 50, 14);
    t.Check(kUseSystemColor, "Use System Color", 130, 91, 100, 10);
    t.Group(1132, "Window Options", 123, 106, 120, 30);
    t.Check(kDockable, "Dockable", 130, 116, 50, 10);
    t.Check(kTitleBar, "Title Bar", 182, 116, 50, 10);
    t.Edit(kWindowText, 130, 126, 100, 9);

    wxPanel* panel = GetWindow();
    panel->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // The new tick must be in the model before its rule runs; the rule's outcome then decides
        // which controls are enabled and how the sample looks.
        UpdateData(TRUE);
        m_model.OnUseCustomFont();
        ApplyControlStates(GetWindow(), m_model.Controls());
        ShowSample();
    }, kUseCustomFont);
    panel->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        UpdateData(TRUE);
        m_model.OnUseSystemColor();
        ApplyControlStates(GetWindow(), m_model.Controls());
        // The system colour box can change the background colour in the model, so the button is
        // painted anew.
        ShowColorButton();
    }, kUseSystemColor);
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kBrowseFont);
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectColor(); }, kSelectColor);
}

void CPageQuestWindow::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    // The font and the two colours are absent from this exchange: they have no field to read and
    // reach the model through ChooseFont and ChooseBackColor.
    DDX_Radio(dx, kParseNormal, m_model.m_nParsing);
    DDX_Radio(dx, kBorderNone, m_model.m_nBorder);
    DDX_Check(dx, kHidden, m_model.m_bHidden);
    DDX_Check(dx, kPassword, m_model.m_bMaskedInput);
    DDX_Check(dx, kRevealAnswer, m_model.m_bRevealUserAnswer);
    DDX_Check(dx, kBlackLines, m_model.m_bBlackLinesOnly);
    DDX_Check(dx, kTransparent, m_model.m_bTransparentBkg);
    DDX_Check(dx, kUseCustomFont, m_model.m_bUseCustomFont);
    DDX_Check(dx, kUseSystemColor, m_model.m_bUseSystemColor);
    DDX_Check(dx, kDockable, m_model.m_bDockable);
    DDX_Check(dx, kTitleBar, m_model.m_bTitleBar);
    DDX_Text(dx, kWindowText, m_model.m_strWindowText);
    DDV_MaxChars(dx, m_model.m_strWindowText, kMaxWindowTextLength, kWindowText);
}

BOOL CPageQuestWindow::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    // ChangeValue sets the text without sending a text event, unlike SetValue.
    if (auto* sample = dynamic_cast<wxTextCtrl*>(GetDlgItem(kFontSample)))
        sample->ChangeValue(L"Sample Text");
    ApplyControlStates(GetWindow(), m_model.Controls());
    // Writes the members once more after the control states were worked out, then draws the sample
    // and the colour button, which the exchange does not cover.
    UpdateData(FALSE);
    ShowSample();
    ShowColorButton();
    return TRUE;
}

void CPageQuestWindow::ShowSample()
{
    auto* sample = dynamic_cast<CAppEdit*>(GetDlgItem(kFontSample));
    auto* select = GetDlgItem(kSelectColor);
    if (!sample)
        return;
    if (m_model.m_bUseCustomFont) {
        sample->SetFontAndColorAlways(m_model.m_font, m_model.m_crText);
        // The colour button takes the same font and text colour, so against its background it
        // previews how the text will look.
        if (select) {
            select->SetFont(WxFontFromLogFont(m_model.m_font));
            select->SetForegroundColour(WxColour(m_model.m_crText));
        }
    } else {
        sample->SetDefaultFont();
    }
}

void CPageQuestWindow::ShowColorButton()
{
    wxWindow* select = GetDlgItem(kSelectColor);
    if (!select)
        return;
    // -1 stands for no colour of its own. RGB leaves the top byte zero, so it cannot produce this
    // value, and the null colour gives the button its default background.
    if (m_model.m_crBack == static_cast<COLORREF>(-1))
        select->SetBackgroundColour(wxNullColour);
    else
        select->SetBackgroundColour(WxColour(m_model.m_crBack));
    select->Refresh();
}

void CPageQuestWindow::OnBrowse()
{
    wxFontData data;
    data.SetInitialFont(WxFontFromLogFont(m_model.m_font));
    data.SetColour(WxColour(m_model.m_crText));
    // Effects let the author pick the text colour in the font dialog too, on platforms whose
    // dialog offers it.
    data.EnableEffects(true);
    wxFontDialog dialog(GetWindow(), data);
    // Cancel leaves the font and text colour as they were.
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxFontData& chosen = dialog.GetFontData();
    // Font and colour go to the model together, converted back from the toolkit's types to the
    // ones it stores.
    m_model.ChooseFont(platform::LogFontFromWx(chosen.GetChosenFont()), ColorOf(chosen.GetColour()));
    ShowSample();
}

void CPageQuestWindow::OnSelectColor()
{
    // The dialog needs a real colour to start from, so -1 opens it on white. This is a local copy:
    // after Cancel the model still holds -1.
    COLORREF color = m_model.m_crBack == static_cast<COLORREF>(-1) ? RGB(255, 255, 255) : m_model.m_crBack;
    if (!ChooseColorWithCustom(&color, TRUE))
        return;
    m_model.ChooseBackColor(color);
    ShowColorButton();
}

// ---- Advanced (427)

CPageQuestAdvanced::CPageQuestAdvanced(QuestAdvancedPage& model) : CAppPropertyPage(427), m_model(model) {}

void CPageQuestAdvanced::CreateControls()
{
    SetTemplateSize(250, 140);
    auto t = Template();
    auto* list = new CAppListCtrl(GetWindow(), kAdvancedList, t.Units(7, 7), t.UnitsSize(180, 110),
                                  wxLC_REPORT | wxLC_SINGLE_SEL);
    // The header is one string whose column titles are split at the backslash; FillList supplies
    // two cells for a row.
    list->SetColumns(kAdvancedHeader, '\\');
    t.Radio(kShowFeedback1, "Feedback 1", 7, 122, 60, 10, true);
    t.Radio(kShowFeedback2, "Feedback 2", 70, 122, 60, 10, false);
    t.Radio(kShowJump, "Jump", 133, 122, 50, 10, false);
    t.Button(kAdvancedNew, "New", 193, 7, 50, 14);
    t.Button(kAdvancedEdit, "Edit", 193, 25, 50, 14);
    t.Button(kAdvancedDelete, "Delete", 193, 43, 50, 14);
    wxPanel* panel = GetWindow();
    // The kinds 0, 1 and 2 follow the order of the radio buttons, since DoDataExchange reads the
    // same member as a position in the group.
    const std::pair<int, int> shown[] = {{kShowFeedback1, 0}, {kShowFeedback2, 1}, {kShowJump, 2}};
    // The kind is copied into each handler, which runs long after the loop; a structured binding
    // also cannot be captured by plain name before C++20.
    for (const auto& [id, kind] : shown)
        panel->Bind(wxEVT_RADIOBUTTON, [this, kind = kind](wxCommandEvent&) {
            m_model.ShowAction(kind);
            FillList();
        }, id);
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        UpdateData(TRUE);
        m_model.New();
        FillList();
    }, kAdvancedNew);
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The line must be read before UpdateData, because DoDataExchange refills the list and the
        // refill drops the selection. With row 2 selected, asking afterwards would no longer give
        // 2.
        const int line = SelectedLine();
        UpdateData(TRUE);
        m_model.Edit(line);
        FillList();
    }, kAdvancedEdit);
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Taken before the exchange for the same reason as in Edit. With nothing selected the
        // model receives -1.
        const int line = SelectedLine();
        UpdateData(TRUE);
        m_model.Delete(line);
        FillList();
    }, kAdvancedDelete);
}

void CPageQuestAdvanced::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Radio(dx, kShowFeedback1, m_model.m_nShownAction);
    // Reading gives -1 if no button is chosen; the first action is then shown, so the list has a
    // valid kind to work from.
    if (m_model.m_nShownAction < 0)
        m_model.m_nShownAction = 0;
    // Runs in both directions, so any UpdateData on this page also rebuilds the list.
    FillList();
}

BOOL CPageQuestAdvanced::OnInitDialog()
{
    // The model is prepared before the base class initialises the page, so the controls start from
    // its values.
    m_model.Init();
    CAppPropertyPage::OnInitDialog();
    return TRUE;
}

int CPageQuestAdvanced::SelectedLine() const
{
    auto* list = dynamic_cast<wxListCtrl*>(GetDlgItem(kAdvancedList));
    // The search starts before the first row, and single selection makes the first hit the only
    // one. The result is -1 when no row is selected or the list does not exist.
    return list ? static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) : -1;
}

void CPageQuestAdvanced::FillList()
{
    auto* list = dynamic_cast<wxListCtrl*>(GetDlgItem(kAdvancedList));
    if (!list)
        return;
    // A temporary model rebuilt from the page model's lines lets ShowEditorList do the drawing;
    // the page model stays the only lasting copy.
    EditorList lines;
    for (const auto& line : m_model.ListLines())
        lines.Insert(-1, {line[0], line[1]}, false);
    ShowEditorList(list, lines);
}
