/*
 * Builds the modal windows in which questions are edited and registers them as the editors the
 * question code opens. A callback from InstallQuestionEditors loads a question into the dialog's
 * model, runs DoModal, and writes the model back to the question only on IDOK. Within a dialog,
 * CreateControls must come first, because OnInitDialog uses the list and tabs it made;
 * OnInitDialog then hooks the model's callbacks, runs Init and creates the tab pages. User actions
 * go to the model, and the list is then redrawn from the model's own list. The model reaches the
 * pages through its m_exchange callback.
 */
#include "questions/ui/QuestionEditDialogs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "app/HelpFile.h"
#include "app/KestrinView.h"
#include "app/ui/AppControls.h"
#include "app/ui/OXBitmapButton.h"
#include "questions/ChoiceQuestion.h"
#include "questions/MatchingQuestion.h"
#include "questions/TypedQuestion.h"
#include "storage/MessageBox.h"
#include "storage/ShellExecute.h"

namespace {

constexpr int kHelpButton = 57670;

// Labels are editable by default here, so an editor that doesn't edit in place has to clear that
// style itself, as the matching editor does. The dialog is the parent and therefore destroys the
// control; callers keep a plain pointer.
CAppListCtrl* MakeList(CAppDialog* dialog, DialogTemplateBuilder& t, int id, int x, int y, int width, int height)
{
    return new CAppListCtrl(dialog, id, t.Units(x, y), t.UnitsSize(width, height),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_EDIT_LABELS);
}

// The id is shared by the editors, which works because each dialog has a single notebook.
wxNotebook* MakeTabs(CAppDialog* dialog, DialogTemplateBuilder& t, int x, int y, int width, int height)
{
    return new wxNotebook(dialog, 829, t.Units(x, y), t.UnitsSize(width, height));
}

// The width is in pixels, unlike the dialog units that place the controls.
void AddColumn(wxListCtrl* list, int column, UINT textId, const char* text, int width)
{
    list->InsertColumn(column, WxText(MLGetString(textId, text)), wxLIST_FORMAT_LEFT, width);
}

// The row an event of the list names.
int EventRow(const wxListEvent& event) { return static_cast<int>(event.GetIndex()); }

// Page windows by tab, for a model's data exchange.
CAppPropertyPage* PageOf(EditorPage page, CAppPropertyPage* scoring, CAppPropertyPage* feedback,
                         CAppPropertyPage* jump, CAppPropertyPage* report, CAppPropertyPage* style,
                         CAppPropertyPage* advanced)
{
    // An editor passes null for a page it doesn't have, and ExchangePage then skips the request.
    switch (page) {
    case EditorPage::Scoring: return scoring;
    case EditorPage::Feedback: return feedback;
    case EditorPage::Jump: return jump;
    case EditorPage::Report: return report;
    case EditorPage::Style: return style;
    case EditorPage::Advanced: return advanced;
    }
    return nullptr;
}

void ExchangePage(CAppPropertyPage* page, bool save)
{
    // The models get their exchange callback before Init, while the page objects are made after
    // it, so a request during Init arrives here with a null page and does nothing. A page whose
    // window doesn't exist yet is skipped too. Saving moves data from the controls to the model,
    // and not saving moves it the other way.
    if (page && page->GetWindow())
        page->UpdateData(save ? TRUE : FALSE);
}

// The window the editors open over: the view's frame.
wxWindow* EditorParent() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

CKestrinDoc* DocumentOf(CourseView* view)
{
    // The cast gives null for a null view and for a view of another kind, so a model's m_pDoc can
    // be null even when its m_pView is set.
    auto* kestrin = dynamic_cast<CKestrinView*>(view);
    return kestrin ? kestrin->GetDocument() : nullptr;
}

} // namespace

// ---- the choice question editor (174)

CMultipleChoiceDlg::CMultipleChoiceDlg(wxWindow* parent) : CAppDialog(174, parent) {}

// Members are destroyed before the base class, so without this call the child windows would
// outlive m_model and the pages, and a late event could reach a handler using them.
CMultipleChoiceDlg::~CMultipleChoiceDlg()
{
    // The controls go while the pages and the model their handlers reach still exist.
    DestroyChildren();
}

// Handlers on the dialog are bound by control id, as button events travel up to the parent; list
// events are bound on the list itself.
void CMultipleChoiceDlg::CreateControls()
{
    // Only a starting title: OnInitDialog replaces it with the model's caption.
    SetTitle(L"Multiple Choice Quesion");
    SetTemplateSize(336, 262);
    auto t = Template();
    m_pList = MakeList(this, t, choiceid::kAnswerList, 7, 7, 255, 80);
    t.Button(choiceid::kAdd, "&Add", 270, 7, 58, 14);
    t.Button(choiceid::kEdit, "&Edit", 270, 24, 58, 14);
    t.Button(choiceid::kDelete, "&Delete", 270, 41, 58, 14);
    t.Text(-1, "Columns", 270, 60, 58, 8);
    new wxChoice(this, choiceid::kColumns, t.Units(270, 70), t.UnitsSize(58, 14));
    // This label and the choice after it occupy the same rectangles as the Columns pair, at (270,
    // 60) and (270, 70), so only one pair can be visible at a time.
    t.Text(-1, "Buttons", 270, 60, 58, 8)->Hide();
    auto* buttons = new wxChoice(this, choiceid::kButtons, t.Units(270, 70), t.UnitsSize(58, 14));
    buttons->Hide();
    buttons->Disable();
    m_pTabs = MakeTabs(this, t, 7, 92, 260, 164);
    t.Button(IDOK, "O&K", 274, 100, 54, 14);
    t.Button(IDCANCEL, "&Cancel", 274, 118, 54, 14);
    t.Button(kHelpButton, "&Help", 274, 136, 54, 14);
    t.Button(choiceid::kDeleteQuestion, "Delete", 274, 164, 54, 14);
    // These buttons stay out of sight and share one position. kModified still has a handler below,
    // so an event sent with its id runs OnModified and redraws the list.
    for (const auto& [id, text] : {std::pair<int, const char*>{choiceid::kModified, "Modified"},
                                   {choiceid::kDumpChunk, "Dump Chunk"},
                                   {choiceid::kListChunk, "List Chunk"}}) {
        wxButton* hidden = t.Button(id, text, 274, 240, 54, 14);
        hidden->Hide();
        hidden->Disable();
    }

    // The list is redrawn only when the model returns a row; a negative result leaves it as it is.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_model.OnAddAnswer() >= 0)
            ShowList();
    }, choiceid::kAdd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const int row = m_model.OnEditAnswer();
        if (row >= 0)
            ShowList();
    }, choiceid::kEdit);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnDeleteAnswer();
        ShowList();
    }, choiceid::kDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnModified();
        ShowList();
    }, choiceid::kModified);
    // Ending with IDCANCEL keeps the installed callback from calling TakeBack. The deletion is
    // reported through the model's m_bDeleteQuestion, which that callback reads for any result
    // other than IDOK.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_model.OnDeleteQuestion())
            EndDialog(IDCANCEL);
    }, choiceid::kDeleteQuestion);
    // The editor's own buttons are the program's owner-drawn ones.
    for (const int id : {choiceid::kAdd, choiceid::kEdit, choiceid::kDelete, IDCANCEL, IDOK})
        if (auto* button = dynamic_cast<wxButton*>(GetDlgItem(id)))
            SubclassBitmapButton(button, static_cast<UINT>(id));
    // Help is bound on the drawn control that SubclassBitmapButton returns, so if that is null no
    // help handler is attached here.
    if (auto* help = dynamic_cast<wxButton*>(GetDlgItem(kHelpButton)))
        if (COXBitmapButtonWnd* drawn = SubclassBitmapButton(help, kHelpButton))
            drawn->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { OpenHelpFile(HELP_FINDER); });
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, &CMultipleChoiceDlg::OnListSelected, this);
    // Double-click or Enter on a row does the same as the Edit button.
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        if (m_model.OnEditAnswer() >= 0)
            ShowList();
    });
    m_pList->Bind(wxEVT_LIST_END_LABEL_EDIT, &CMultipleChoiceDlg::OnEndLabelEdit, this);
}

void CMultipleChoiceDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    // The value is a zero-based index, not the number of columns: index 2 shows "3". The choice
    // needs its items before an index can be selected in it, so OnInitDialog fills it ahead of the
    // base class call.
    DDX_CBIndex(dx, choiceid::kColumns, m_model.m_nColumnsIndex);
}

BOOL CMultipleChoiceDlg::OnInitDialog()
{
    // Item i - 1 carries the text i, so the indexes run from 0 to kMaxChoiceAnswers - 1.
    if (auto* columns = dynamic_cast<wxChoice*>(GetDlgItem(choiceid::kColumns)))
        for (int i = 1; i <= kMaxChoiceAnswers; ++i)
            columns->Append(wxString::Format(L"%i", i));
    AddColumn(m_pList, 0, 3009, "Button Text", 125);
    AddColumn(m_pList, 1, 3010, "Type", 100);
    AddColumn(m_pList, 2, 3011, "Points", 50);
    SetTitle(WxText(m_model.Caption()));
    // The buttons are hidden rather than disabled when the model doesn't offer adding and
    // deleting.
    if (!m_model.OffersAddAndDelete())
        for (const int id : {choiceid::kAdd, choiceid::kDelete})
            if (wxWindow* button = GetDlgItem(id))
                button->Hide();

    // Both callbacks are set before Init so that the model can already use them there. Capturing
    // this is sound because the model is a member of the dialog.
    m_model.m_exchange = [this](EditorPage page, bool save) { Exchange(page, save); };
    // CallAfter puts the work off until the current event has been handled, so the model may ask
    // for it from inside a list or page handler without the list being rebuilt under that handler.
    m_model.m_postModified = [this] {
        CallAfter([this] {
            m_model.OnModified();
            ShowList();
        });
    };
    // The models are filled first; the page windows then show them.
    m_model.Init();
    m_pPageScoring = std::make_unique<CPageQuestScoring>(m_model.m_scoring);
    m_pPageFeedback = std::make_unique<CPageQuestFeedback>(m_model.m_feedback);
    m_pPageJump = std::make_unique<CPageQuestJump>(m_model.m_jump);
    m_pPageReport = std::make_unique<CPageQuestReport>(m_model.m_report);
    m_pPageStyle = std::make_unique<CPageQuestWindow>(m_model.m_style);
    m_pPageAdvanced = std::make_unique<CPageQuestAdvanced>(m_model.m_advancedPage);
    AddQuestionPage(m_pTabs, *m_pPageScoring, MLGetString(3020, "&Scoring"));
    AddQuestionPage(m_pTabs, *m_pPageFeedback, MLGetString(3021, "&Feedback"));
    AddQuestionPage(m_pTabs, *m_pPageJump, MLGetString(3022, "&Jump"));
    AddQuestionPage(m_pTabs, *m_pPageReport, MLGetString(3023, "&Report"));
    AddQuestionPage(m_pTabs, *m_pPageStyle, MLGetString(3030, "&Style"));
    AddQuestionPage(m_pTabs, *m_pPageAdvanced, MLGetString(3139, "Ad&vanced"));
    ShowList();
    CAppDialog::OnInitDialog();
    return TRUE;
}

// This is the only editor that has all six pages; the others pass null for those they lack.
void CMultipleChoiceDlg::Exchange(EditorPage page, bool save)
{
    ExchangePage(PageOf(page, m_pPageScoring.get(), m_pPageFeedback.get(), m_pPageJump.get(), m_pPageReport.get(),
                        m_pPageStyle.get(), m_pPageAdvanced.get()),
                 save);
}

void CMultipleChoiceDlg::ShowList()
{
    // Selecting a row from code can raise the same event as a click. The flag makes OnListSelected
    // ignore it, as it would otherwise feed the redraw back into the model as a user's choice.
    m_bShowing = true;
    ShowEditorList(m_pList, m_model.m_list);
    m_bShowing = false;
}

void CMultipleChoiceDlg::OnListSelected(wxListEvent& event)
{
    if (m_bShowing)
        return;
    // The new row has to be stored first, since OnSelectAnswer takes no argument. The selection is
    // read again afterwards because the model may have changed it.
    m_model.m_list.selected = EventRow(event);
    m_model.OnSelectAnswer();
    const int row = m_model.m_list.selected;
    // Only Type and Points of this row are rewritten, which avoids rebuilding the list inside its
    // own selection event. The range check covers a selection of -1 and a model list longer than
    // the one on screen.
    if (row >= 0 && row < m_pList->GetItemCount())
        for (int column = 1; column < 3; ++column)
            m_pList->SetItem(row, column, WxText(m_model.m_list.Cell(row, column)));
}

void CMultipleChoiceDlg::OnEndLabelEdit(wxListEvent& event)
{
    const int row = EventRow(event);
    const std::string text = BytesOf(event.GetLabel());
    // The edited row becomes the current one before the model is told of the new text.
    m_model.m_list.selected = row;
    // A null pointer means the edit was cancelled; a label the user emptied arrives as a pointer
    // to an empty string, so the model can tell the two apart.
    m_model.OnEndLabelEdit(row, event.IsEditCancelled() ? nullptr : &text);
    // The list shows what the model kept, not what was typed.
    event.Veto();
    // The control is still finishing the label edit while this event runs, so the redraw waits
    // until it is over.
    CallAfter([this] { ShowList(); });
}

void CMultipleChoiceDlg::OnOK()
{
    // This dialog has a field of its own, the Columns choice, which must reach m_nColumnsIndex
    // before the model's OnOK. If the exchange fails the dialog stays open and the model isn't
    // told.
    if (!UpdateData(TRUE))
        return;
    m_model.OnOK();
    EndDialog(IDOK);
}

// ---- "Pair Edit" (132) and "Image Pair Edit" (433)

CPairEditDlg::CPairEditDlg(wxWindow* parent) : CAppDialog(132, parent) {}

// There is no OnOK override, so confirming and the final data exchange are left to CAppDialog.
void CPairEditDlg::CreateControls()
{
    SetTitle(L"Pair Edit");
    SetTemplateSize(220, 86);
    auto t = Template();
    t.Text(-1, "&Question:", 7, 7, 150, 8);
    t.Edit(matchid::kPairQuestion, 7, 17, 150, 13);
    t.Text(-1, "&Answer", 7, 37, 150, 8);
    t.Edit(matchid::kPairAnswer, 7, 47, 150, 13);
    t.Button(IDOK, "OK", 163, 7, 50, 14);
    t.Button(IDCANCEL, "Cancel", 163, 24, 50, 14);
}

// One function serves both directions: dx decides whether the strings fill the edits or the edits
// fill the strings.
void CPairEditDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    DDX_Text(dx, matchid::kPairQuestion, m_strQuestion);
    DDX_Text(dx, matchid::kPairAnswer, m_strAnswer);
}

CImagePairDlg::CImagePairDlg(wxWindow* parent) : CAppDialog(433, parent) {}

void CImagePairDlg::CreateControls()
{
    SetTitle(L"Image Pair Edit");
    SetTemplateSize(240, 86);
    auto t = Template();
    t.Text(-1, "Dragable Image", 7, 7, 160, 8);
    // Both name fields are disabled, so a name changes only through its Browse button.
    t.Edit(matchid::kDragableName, 7, 17, 160, 13)->Disable();
    t.Button(matchid::kBrowseDragable, "Browse...", 173, 16, 60, 14);
    t.Text(-1, "Target Image", 7, 37, 160, 8);
    t.Edit(matchid::kTargetName, 7, 47, 160, 13)->Disable();
    t.Button(matchid::kBrowseTarget, "Browse...", 173, 46, 60, 14);
    t.Button(IDOK, "OK", 117, 66, 55, 14);
    t.Button(IDCANCEL, "Cancel", 178, 66, 55, 14);
    // The argument picks the image: 0 for the dragable one, 1 for the target.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(0); }, matchid::kBrowseDragable);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(1); }, matchid::kBrowseTarget);
}

void CImagePairDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    DDX_Text(dx, matchid::kDragableName, m_model.m_strDragable);
    DDX_Text(dx, matchid::kTargetName, m_model.m_strTarget);
}

void CImagePairDlg::OnBrowse(int which)
{
    // The order matters: the fields are read into the model, Browse may then change a name, and
    // the last call shows the result. Without the final UpdateData the old name would remain on
    // screen.
    UpdateData(TRUE);
    // The model gets the file picker as a callback and so needs no window of its own. The two
    // integers only satisfy the call and are dropped; the model sees the path and the return
    // value.
    m_model.Browse(which, [this](std::string& path) {
        int noFile = 0;
        int filterIndex = 0;
        return BrowseForMediaFile(1, path, &noFile, &filterIndex, this);
    });
    UpdateData(FALSE);
}

// ---- the matching question editor (131)

CMatchingEditDlg::CMatchingEditDlg(wxWindow* parent) : CAppDialog(131, parent) {}

CMatchingEditDlg::~CMatchingEditDlg()
{
    // The controls go while the pages and the model their handlers reach still exist.
    DestroyChildren();
}

void CMatchingEditDlg::CreateControls()
{
    SetTitle(L"Matching Question Edit");
    SetTemplateSize(322, 244);
    auto t = Template();
    m_pList = MakeList(this, t, matchid::kPairList, 7, 7, 247, 62);
    // Pairs are edited in CPairEditDlg, not in the list, so the label editing that MakeList turns
    // on is removed.
    m_pList->SetWindowStyleFlag(m_pList->GetWindowStyleFlag() & ~wxLC_EDIT_LABELS);
    t.Button(matchid::kAdd, "Add...", 262, 7, 55, 14);
    t.Button(matchid::kEdit, "Edit...", 262, 25, 55, 14);
    t.Button(matchid::kDeleteItem, "&Delete Item", 262, 43, 55, 14);
    m_pTabs = MakeTabs(this, t, 7, 76, 252, 160);
    t.Button(matchid::kDeleteQuestion, "Delete", 262, 150, 55, 14);
    t.Button(IDOK, "OK", 262, 204, 55, 14);
    t.Button(IDCANCEL, "Cancel", 262, 222, 55, 14);

    // The strings go in as starting values and are overwritten only on IDOK, so after a cancel the
    // caller still holds its old pair. The result is passed on for the model to act upon.
    m_model.m_editPair = [this](std::string& question, std::string& answer) {
        CPairEditDlg dialog(this);
        dialog.m_strQuestion = question;
        dialog.m_strAnswer = answer;
        const int result = dialog.DoModal();
        if (result == IDOK) {
            question = dialog.m_strQuestion;
            answer = dialog.m_strAnswer;
        }
        return result;
    };
    // Add, Edit and Delete redraw whatever the model answered, because ShowList also brings the
    // enabled state of these buttons up to date.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnAddPair();
        ShowList();
    }, matchid::kAdd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnEditPair();
        ShowList();
    }, matchid::kEdit);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnDeletePair();
        ShowList();
    }, matchid::kDeleteItem);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_model.OnDeleteQuestion())
            EndDialog(IDCANCEL);
    }, matchid::kDeleteQuestion);
    // Here only the Points cell of the current row is refreshed; question and answer stay as
    // drawn.
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        if (m_bShowing)
            return;
        m_model.m_list.selected = EventRow(event);
        m_model.OnSelectPair();
        const int row = m_model.m_list.selected;
        if (row >= 0 && row < m_pList->GetItemCount())
            m_pList->SetItem(row, 2, WxText(m_model.m_list.Cell(row, 2)));
    });
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        m_model.OnEditPair();
        ShowList();
    });
}

BOOL CMatchingEditDlg::OnInitDialog()
{
    // Multiplying first keeps the integer division accurate. A client width of 480 gives 2400 / 12
    // = 200 pixels a column; the three together take 600, so the list scrolls sideways.
    const int width = m_pList->GetClientSize().x * 5 / 12;
    AddColumn(m_pList, 0, 3012, "Question", width);
    AddColumn(m_pList, 1, 3013, "Answer", width);
    AddColumn(m_pList, 2, 3011, "Points", width);
    m_model.m_exchange = [this](EditorPage page, bool save) { Exchange(page, save); };
    m_model.Init();
    m_pPageScoring = std::make_unique<CPageQuestScoring>(m_model.m_scoring);
    m_pPageReport = std::make_unique<CPageQuestReport>(m_model.m_report);
    m_pPageStyle = std::make_unique<CPageQuestWindow>(m_model.m_style);
    AddQuestionPage(m_pTabs, *m_pPageScoring, MLGetString(3020, "&Scoring"));
    AddQuestionPage(m_pTabs, *m_pPageReport, MLGetString(3023, "&Report"));
    AddQuestionPage(m_pTabs, *m_pPageStyle, MLGetString(3024, "S&tyle"));
    ShowList();
    CAppDialog::OnInitDialog();
    return TRUE;
}

void CMatchingEditDlg::Exchange(EditorPage page, bool save)
{
    // This editor has no Feedback, Jump or Advanced page, so requests for those do nothing.
    ExchangePage(PageOf(page, m_pPageScoring.get(), nullptr, nullptr, m_pPageReport.get(), m_pPageStyle.get(), nullptr),
                 save);
}

void CMatchingEditDlg::ShowList()
{
    m_bShowing = true;
    ShowEditorList(m_pList, m_model.m_list);
    m_bShowing = false;
    // The model alone decides what is allowed. Since the buttons are set on each redraw, a handler
    // that changes the pairs must end in ShowList or they go stale.
    if (wxWindow* add = GetDlgItem(matchid::kAdd))
        add->Enable(m_model.CanAdd());
    if (wxWindow* edit = GetDlgItem(matchid::kEdit))
        edit->Enable(m_model.CanEdit());
    if (wxWindow* remove = GetDlgItem(matchid::kDeleteItem))
        remove->Enable(m_model.CanDelete());
}

void CMatchingEditDlg::OnOK()
{
    // No UpdateData is needed first, as the dialog defines no exchanged fields of its own; its
    // pages are reached through m_exchange.
    m_model.OnOK();
    EndDialog(IDOK);
}

// ---- the typed-answer options dialogs (417, 157)

CTypedOptionsDlg::CTypedOptionsDlg(bool essay, wxWindow* parent)
    : CAppDialog(essay ? 417 : 157, parent), m_model(essay)
{
}

CTypedOptionsDlg::~CTypedOptionsDlg()
{
    // The controls go while the pages and the model their handlers reach still exist.
    DestroyChildren();
}

void CTypedOptionsDlg::CreateControls()
{
    // The constructor has already given the model its essay flag, so the caption can be asked for
    // here.
    SetTitle(WxText(m_model.Caption()));
    SetTemplateSize(324, 234);
    auto t = Template();
    m_pList = MakeList(this, t, typedid::kAnswerList, 7, 7, 240, 62);
    t.Button(typedid::kAdd, "&Add", 263, 7, 55, 14);
    t.Button(typedid::kEdit, "&Edit", 263, 25, 55, 14);
    t.Button(typedid::kDeleteItem, "&Delete Item", 263, 43, 55, 14);
    wxButton* modified = t.Button(typedid::kModified, "Modified", 263, 61, 55, 14);
    modified->Hide();
    modified->Disable();
    m_pTabs = MakeTabs(this, t, 7, 74, 252, 154);
    t.Button(IDOK, "O&K", 263, 180, 55, 14);
    t.Button(IDCANCEL, "&Cancel", 263, 198, 55, 14);
    t.Button(typedid::kDeleteQuestion, "Delete", 263, 150, 55, 14);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_model.OnAdd() >= 0)
            ShowList();
    }, typedid::kAdd);
    // Unlike the choice editor, Edit opens the row's label in place; the typed text comes back
    // through the end-label-edit event. A click leaves the focus on the button, so it is moved to
    // the list first.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const int row = m_model.OnEdit();
        if (row >= 0) {
            m_pList->SetFocus();
            m_pList->EditLabel(row);
        }
    }, typedid::kEdit);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.OnDeleteItem();
        ShowList();
    }, typedid::kDeleteItem);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_model.OnDeleteQuestion())
            EndDialog(IDCANCEL);
    }, typedid::kDeleteQuestion);
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        if (m_bShowing)
            return;
        // Points is column 1 in this list but column 2 in the choice and matching editors, so the
        // refreshed cell differs from theirs.
        m_model.m_list.selected = EventRow(event);
        m_model.OnSelectRow();
        const int row = m_model.m_list.selected;
        if (row >= 0 && row < m_pList->GetItemCount())
            m_pList->SetItem(row, 1, WxText(m_model.m_list.Cell(row, 1)));
    });
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        const int row = m_model.OnEdit();
        if (row >= 0)
            m_pList->EditLabel(row);
    });
    // The model can refuse to have a row edited; the veto then keeps the label editor from
    // opening, however the edit was started.
    m_pList->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, [this](wxListEvent& event) {
        if (!m_model.OnBeginLabelEdit(EventRow(event)))
            event.Veto();
    });
    m_pList->Bind(wxEVT_LIST_END_LABEL_EDIT, [this](wxListEvent& event) {
        const int row = EventRow(event);
        const std::string text = BytesOf(event.GetLabel());
        m_model.m_list.selected = row;
        m_model.OnEndLabelEdit(row, event.IsEditCancelled() ? nullptr : &text);
        // The veto discards the typed label, and the delayed redraw shows the text the model holds
        // instead.
        event.Veto();
        CallAfter([this] { ShowList(); });
    });
}

BOOL CTypedOptionsDlg::OnInitDialog()
{
    AddColumn(m_pList, 0, 3014, "Possible Answer", 150);
    AddColumn(m_pList, 1, 3011, "Points", 50);
    AddColumn(m_pList, 2, 3010, "Type", 140);
    m_model.m_exchange = [this](EditorPage page, bool save) { Exchange(page, save); };
    // Also delayed with CallAfter, so that the list isn't rebuilt while one of its events is still
    // running.
    m_model.m_postModified = [this] {
        CallAfter([this] {
            m_model.OnModified();
            ShowList();
        });
    };
    m_model.Init();
    m_pPageScoring = std::make_unique<CPageQuestScoring>(m_model.m_scoring);
    m_pPageFeedback = std::make_unique<CPageQuestFeedback>(m_model.m_feedback);
    m_pPageJump = std::make_unique<CPageQuestJump>(m_model.m_jump);
    m_pPageReport = std::make_unique<CPageQuestReport>(m_model.m_report);
    m_pPageStyle = std::make_unique<CPageQuestWindow>(m_model.m_style);
    AddQuestionPage(m_pTabs, *m_pPageScoring, MLGetString(3020, "&Scoring"));
    AddQuestionPage(m_pTabs, *m_pPageFeedback, MLGetString(3021, "&Feedback"));
    AddQuestionPage(m_pTabs, *m_pPageJump, MLGetString(3022, "&Jump"));
    AddQuestionPage(m_pTabs, *m_pPageReport, MLGetString(3023, "&Report"));
    AddQuestionPage(m_pTabs, *m_pPageStyle, MLGetString(3024, "S&tyle"));
    ShowList();
    CAppDialog::OnInitDialog();
    return TRUE;
}

void CTypedOptionsDlg::Exchange(EditorPage page, bool save)
{
    // There is no Advanced page here, hence the null.
    ExchangePage(PageOf(page, m_pPageScoring.get(), m_pPageFeedback.get(), m_pPageJump.get(), m_pPageReport.get(),
                        m_pPageStyle.get(), nullptr),
                 save);
}

void CTypedOptionsDlg::ShowList()
{
    m_bShowing = true;
    ShowEditorList(m_pList, m_model.m_list);
    m_bShowing = false;
}

void CTypedOptionsDlg::OnOK()
{
    m_model.OnOK();
    EndDialog(IDOK);
}

// ---- "List Question" (170)

CListQuestionDlg::CListQuestionDlg(wxWindow* parent) : CAppDialog(170, parent) {}

CListQuestionDlg::~CListQuestionDlg()
{
    // The controls go while the pages and the model their handlers reach still exist.
    DestroyChildren();
}

void CListQuestionDlg::CreateControls()
{
    SetTitle(L"List Question");
    SetTemplateSize(339, 237);
    auto t = Template();
    // The button serves as a frame around the list: it spans x 7 to 267 and y 4 to 76, and the
    // list lies inside at x 14 to 260 and y 15 to 70.
    new CAppButton(this, listid::kDesign, "Design", t.Units(7, 4), t.UnitsSize(260, 72));
    // Built without MakeList because its labels must not be editable.
    m_pList = new CAppListCtrl(this, listid::kAnswerList, t.Units(14, 15), t.UnitsSize(246, 55),
                               wxLC_REPORT | wxLC_SINGLE_SEL);
    m_pTabs = MakeTabs(this, t, 7, 80, 260, 150);
    t.Button(IDOK, "O&K", 277, 7, 55, 14);
    t.Button(IDCANCEL, "&Cancel", 277, 25, 55, 14);
    t.Button(listid::kEdit, "Edit", 277, 43, 55, 14);
    for (const auto& [id, text] :
         {std::pair<int, const char*>{listid::kInsert, "Insert"}, {listid::kDelete, "Delete"}}) {
        wxButton* hidden = t.Button(id, text, 277, 61, 55, 14);
        hidden->Hide();
        hidden->Disable();
    }
}

BOOL CListQuestionDlg::OnInitDialog()
{
    m_pList->InsertColumn(0, L"Included Answer", wxLIST_FORMAT_LEFT, 125);
    m_pList->InsertColumn(1, L"Points", wxLIST_FORMAT_LEFT, 100);
    // The pages are looked up when the callback runs, not when it is set, so it finds them once
    // they have been created below.
    m_model.m_exchange = [this](EditorPage page, bool save) {
        ExchangePage(PageOf(page, m_pPageScoring.get(), m_pPageFeedback.get(), m_pPageJump.get(), m_pPageReport.get(),
                            nullptr, nullptr),
                     save);
    };
    m_model.Init();
    m_pPageScoring = std::make_unique<CPageQuestScoring>(m_model.m_scoring);
    m_pPageFeedback = std::make_unique<CPageQuestFeedback>(m_model.m_feedback);
    m_pPageJump = std::make_unique<CPageQuestJump>(m_model.m_jump);
    m_pPageReport = std::make_unique<CPageQuestReport>(m_model.m_report);
    AddQuestionPage(m_pTabs, *m_pPageScoring, "&Scoring");
    AddQuestionPage(m_pTabs, *m_pPageFeedback, "&Feedback");
    AddQuestionPage(m_pTabs, *m_pPageJump, "&Jump");
    AddQuestionPage(m_pTabs, *m_pPageReport, "&Report");
    ShowEditorList(m_pList, m_model.m_list);
    CAppDialog::OnInitDialog();
    return TRUE;
}

void CListQuestionDlg::OnOK()
{
    m_model.OnOK();
    EndDialog(IDOK);
}

// ---- the five pages in one sheet

CQuestionPagesSheet::CQuestionPagesSheet(wxWindow* parent, QuestScoringPage& scoring, QuestFeedbackPage& feedback,
                                         QuestJumpPage& jump, QuestReportPage& report, QuestWindowPage& style)
    : CAppPropertySheet(std::string("Question"), parent), m_scoring(scoring), m_feedback(feedback), m_jump(jump),
      m_report(report), m_style(style)
{
    // Captions are set before AddPage, so each page already has its own when it joins the sheet.
    m_scoring.SetCaption("Scoring");
    m_feedback.SetCaption("Feedback");
    m_jump.SetCaption("Jump");
    m_report.SetCaption("Report");
    m_style.SetCaption("Style");
    RemoveApplyButton();
    // The casts give the braced list a single element type, which the loop needs because the five
    // pages are of different classes.
    for (CAppPropertyPage* page : {static_cast<CAppPropertyPage*>(&m_scoring), static_cast<CAppPropertyPage*>(&m_feedback),
                                   static_cast<CAppPropertyPage*>(&m_jump), static_cast<CAppPropertyPage*>(&m_report),
                                   static_cast<CAppPropertyPage*>(&m_style)})
        AddPage(page);
}

// The pages are value members and are destroyed right after this body, ahead of the base class, so
// the child windows must go now.
CQuestionPagesSheet::~CQuestionPagesSheet()
{
    // The controls go while the pages and the model their handlers reach still exist.
    DestroyChildren();
}

// ---- the editors of the questions

void InstallQuestionEditors()
{
    SetChoiceQuestionEditor([](CChoiceQuestionData& data, int startAnswer, CourseView* view, int* deleteQuestion) {
        CMultipleChoiceDlg dialog(EditorParent());
        MultipleChoiceModel& model = dialog.Model();
        // The model must be complete before DoModal, because OnInitDialog runs Init on it.
        model.SetQuestion(data, startAnswer);
        model.m_pView = view;
        model.m_pDoc = DocumentOf(view);
        const int result = dialog.DoModal();
        // The question receives the edits only here, so every other way of closing leaves them
        // behind in the dialog's model.
        if (result == IDOK)
            model.TakeBack(data);
        // The caller may pass null if it doesn't care about deletion. After OK the answer is 0
        // whatever the flag holds; otherwise the model's flag is handed over, which lets the
        // caller tell a delete from a plain cancel, as both return IDCANCEL.
        if (deleteQuestion)
            *deleteQuestion = result == IDOK ? 0 : model.m_bDeleteQuestion;
        return result;
    });
    // The essay flag selects the dialog and its model; both kinds share one data type and one
    // path.
    SetTypedQuestionEditor([](CFillInQuestionData& data, bool essay, CourseView* view, int* deleteQuestion) {
        CTypedOptionsDlg dialog(essay, EditorParent());
        TypedOptionsModel& model = dialog.Model();
        model.SetQuestion(data);
        model.m_pView = view;
        model.m_pDoc = DocumentOf(view);
        const int result = dialog.DoModal();
        if (result == IDOK)
            model.TakeBack(data);
        if (deleteQuestion)
            *deleteQuestion = result == IDOK ? 0 : model.m_bDeleteQuestion;
        return result;
    });
    SetMatchingQuestionEditor([](CMatchingQuestionData& data, CourseView* view, int itemLimit, int* deleteQuestion) {
        CMatchingEditDlg dialog(EditorParent());
        MatchingEditModel& model = dialog.Model();
        model.SetQuestion(data);
        model.m_pView = view;
        model.m_pDoc = DocumentOf(view);
        // The limit belongs to the setup before DoModal, since the first ShowList already asks the
        // model CanAdd.
        model.m_nMaxItems = itemLimit;
        const int result = dialog.DoModal();
        if (result == IDOK)
            model.TakeBack(data);
        if (deleteQuestion)
            *deleteQuestion = result == IDOK ? 0 : model.m_bDeleteQuestion;
        return result;
    });
}
