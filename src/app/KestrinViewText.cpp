// The view's text commands: each goes to the active text box as a small operation code, which
// the text box maps onto its editor; the view keeps which box is active, deletes it on request
// and runs the spelling check over a page, a book or the course.
#include <algorithm>

#include "app/KestrinView.h"
#include "course/Action.h"
#include "course/Edition.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/SelectionTracker.h"
#include "storage/MessageBox.h"

namespace {

constexpr UINT kConfirmEditorDeletionMessage = 73061;
constexpr UINT kSpellCheckCompleteMessage = 73079;

struct TextCommand {
    UINT id;
    int code;
};

// The forwarded commands and their operation codes. Cut Text Box shares code 72 with Copy Text
// Box and deletes the box afterwards.
constexpr TextCommand kTextCommands[] = {
    {32940, 0},  {32945, 2},  {32944, 3},  {32946, 4},  {33006, 5},  {33005, 6},  {33004, 7},
    {32961, 8},  {32950, 9},  {32962, 10}, {32952, 11}, {32958, 12}, {32953, 13}, {32957, 14},
    {32956, 15}, {32959, 16}, {32955, 17}, {32954, 18}, {32960, 19}, {32951, 20}, {32948, 21},
    {32947, 22}, {32973, 24}, {32976, 25}, {32964, 26}, {32967, 27}, {32970, 28}, {32968, 29},
    {32969, 30}, {32966, 31}, {32971, 32}, {32972, 33}, {32963, 34}, {32977, 35}, {32974, 36},
    {32965, 37}, {32981, 38}, {32979, 39}, {32980, 40}, {32978, 41}, {32997, 42}, {33002, 43},
    {32996, 44}, {32999, 45}, {33000, 46}, {32998, 47}, {32995, 48}, {33001, 49}, {32990, 50},
    {32991, 51}, {32992, 52}, {32987, 53}, {32982, 54}, {32983, 55}, {32985, 56}, {32989, 57},
    {32988, 58}, {32993, 59}, {32994, 60}, {32986, 61}, {33003, 62}, {32942, 63}, {32943, 64},
    {32941, 65}, {33007, 66}, {33008, 67}, {33046, 69}, {34054, 71}, {34034, 70}, {34071, 72},
    {34070, 72}, {34137, 73}, {34138, 74}, {34164, 76}, {34165, 77},
};

constexpr UINT ID_CUT_TEXT_BOX = 34070;
constexpr UINT ID_DELETE_TEXT_BOX = 33009;
constexpr UINT ID_INSERT_HYPERTEXT = 33040;
constexpr int kInsertHypertextCode = 68;
constexpr UINT ID_SPELL_PAGE = 33041;
constexpr UINT ID_SPELL_BOOK = 33043;
constexpr UINT ID_SPELL_COURSE = 33042;

// Marks an action running for the life of the object, so the running count is above zero while
// a spelling check runs.
class RunningMark {
public:
    RunningMark() { m_action.SetRunning(1); }
    ~RunningMark() { m_action.SetRunning(0); }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    CAction m_action;
};

} // namespace

int CKestrinView::TextCommandCode(UINT id)
{
    for (const TextCommand& command : kTextCommands)
        if (command.id == id)
            return command.code;
    return -1;
}

int CKestrinView::DoTextCommand(int code)
{
    return m_pActiveEditor ? m_pActiveEditor->DoEditCommand(code) : -1;
}

void CKestrinView::UpdateTextCommand(int code, CCmdUI& ui)
{
    if (m_pActiveEditor)
        m_pActiveEditor->GetCommandState(code, ui);
    else
        ui.Enable(FALSE);
}

void CKestrinView::SetActiveTextBox(CHostedObject* textBox)
{
    CPage* page = GetCurrentPage();
    if (!page || !textBox)
        return;
    // Only a box on the page shown becomes active.
    const bool onPage = std::any_of(page->m_hosts.begin(), page->m_hosts.end(),
                                    [&](const auto& host) { return host && host->GetHostedObject() == textBox; });
    if (!onPage)
        return;
    m_pActiveEditor = textBox;
    ClearSelection();
}

void CKestrinView::SetActiveEditor(CHostedObject* editor)
{
    if (editor)
        SetActiveTextBox(editor);
    else
        m_pActiveEditor = nullptr;
}

void CKestrinView::ForgetHostedObject(CHostedObject* object)
{
    if (object && object == m_pActiveEditor)
        m_pActiveEditor = nullptr;
}

void CKestrinView::DeleteTextBox(int confirm)
{
    CPage* page = GetCurrentPage();
    if (!page || !m_pActiveEditor)
        return;
    if (confirm == 1) {
        // The second line names the box by the start of its text.
        std::string text = m_pActiveEditor->GetPlainText();
        text = text.substr(0, text.find_first_of("\r\n"));
        if (text.size() > 60)
            text = text.substr(0, 60) + "...";
        if (MLConfirmBoxF(kConfirmEditorDeletionMessage, MB_OKCANCEL | MB_ICONQUESTION, "ConfirmEditorDeletion",
                          "Confirm Editor Deletion.\n%s", QuoteCourseText(text).c_str()) != IDOK)
            return;
    }
    for (const auto& host : page->m_hosts)
        if (host && host->GetHostedObject() == m_pActiveEditor)
            host->PostDelete();
}

int CKestrinView::SpellCheckBook()
{
    int result = 1;
    OnGoFirst();
    while (m_pPage) {
        CPage* page = GetCurrentPage();
        result = page ? page->SpellCheckTextBoxes() : 1;
        if (result != 1)
            break;
        CNavObjBase* book = m_books.m_pCurrentBook;
        if (!book || book->FindNextPage(0) < 0)
            break;
        const int before = book->GetCurrentPage();
        OnGoNext();
        // A page turn that stayed put (a page the walk cannot leave) ends the check.
        if (m_books.m_pCurrentBook != book || book->GetCurrentPage() == before)
            break;
    }
    return result;
}

void CKestrinView::SpellCheck(int scope)
{
    RunningMark running;
    int result = 0;
    if (scope == 0) {
        CPage* page = GetCurrentPage();
        if (page)
            result = page->SpellCheckTextBoxes();
    } else if (m_books.m_pCurrentBook) {
        if (scope == 1) {
            result = SpellCheckBook();
        } else {
            result = 1;
            for (int i = 0; i < m_books.GetCount() && result == 1; ++i) {
                m_books.m_pCurrentBook = m_books.GetBook(i);
                result = SpellCheckBook();
            }
        }
    }
    if (result == 1)
        MLMessageBox(kSpellCheckCompleteMessage, "Spell Check Complete", MB_ICONINFORMATION);
}

BOOL CKestrinView::OnTextCmdMsg(UINT id, CCmdUI* ui)
{
    switch (id) {
    case ID_DELETE_TEXT_BOX:
        if (ui)
            ui->Enable(m_pActiveEditor != nullptr);
        else
            DeleteTextBox(1);
        return TRUE;
    case ID_INSERT_HYPERTEXT:
        if (ui)
            UpdateTextCommand(kInsertHypertextCode, *ui);
        else if (m_pPage && m_pActiveEditor)
            // Only the state comes from the code; the code itself runs the box's hidden-text test.
            m_pActiveEditor->InsertHyperlink();
        return TRUE;
    case ID_SPELL_PAGE:
    case ID_SPELL_BOOK:
    case ID_SPELL_COURSE:
        // The spelling check belongs to the authoring edition.
        if (ui)
            ui->Enable(kEditionFlag);
        else
            SpellCheck(id == ID_SPELL_PAGE ? 0 : id == ID_SPELL_BOOK ? 1 : 2);
        return TRUE;
    default:
        break;
    }
    const int code = TextCommandCode(id);
    if (code < 0)
        return FALSE;
    if (ui) {
        UpdateTextCommand(code, *ui);
        return TRUE;
    }
    DoTextCommand(code);
    if (id == ID_CUT_TEXT_BOX)
        DeleteTextBox(0);
    return TRUE;
}
