// The view's page-editing commands (object inserts, reload, clear, templates, new pages, the
// text box's files) and its developer and technical-support commands. The inserts and page
// changes are authoring commands: their update handlers switch them off with the edition flag,
// but a command that reaches its handler still runs.
#include <filesystem>

#include "app/KestrinDoc.h"
#include "app/KestrinView.h"
#include "platform/Choosers.h"
#include "app/ScopeTrace.h"
#include "app/SizeIndicatorWnd.h"
#include "app/TestBed.h"
#include "app/ViewDialogs.h"
#include "course/Edition.h"
#include "course/HostedObject.h"
#include "course/ObjectEditors.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "platform/MessageLoop.h"
#include "platform/PopupMenu.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"

namespace {

// OnEditingCmdMsg matches these ids, and the tests send the same commands as plain numbers, so a
// value changed here must change there too.
constexpr UINT ID_SAVE_PAGE = 32903;
constexpr UINT ID_RELOAD_PAGE = 32904;
constexpr UINT ID_CLEAR_PAGE = 32905;
constexpr UINT ID_PAGE_TEMPLATE = 33047;
constexpr UINT ID_SAVE_PAGE_TEMPLATE = 33044;
constexpr UINT ID_NEW_PAGE = 32910;
constexpr UINT ID_FORMAT_TEXT = 32917;
constexpr UINT ID_IMPORT_RTF_TEXT = 33045;
constexpr UINT ID_SAVE_TEXT_DATA = 32918;
constexpr UINT ID_LOAD_TEXT_DATA = 32919;
constexpr UINT ID_INSERT_PROTOTYPE = 32771;
constexpr UINT ID_INSERT_OLE_OBJECT = 57856;
constexpr UINT ID_ESCAPE = 32768;
constexpr UINT ID_INSERT_VIDEO = 32901;
constexpr UINT ID_INSERT_FLASHCARD = 32774;
constexpr UINT ID_IMPORT_TXF = 34045;
// "Background Color/Image"; a picture's "Select" and a gradient's "Edit" post it too.
constexpr UINT ID_PAGE_BACKGROUND = 34172;

// One name for two places: it is passed alone when the text goes to the PMT, and joined to the
// course's folder by TestTerPath otherwise.
constexpr const char* kTestTerName = "TEST.TER";

// An insert command: the page operation it runs, and whether it marks the course modified.
struct InsertCommand {
    UINT id;
    // Null for a command that is recognised and enabled like the others but has nothing to run;
    // the dispatcher checks before calling.
    void (*insert)(CPage& page);
    // Read only after the insert has run, so a command sent while no page is shown leaves the
    // modified flag alone.
    bool modifies;
};

// Searched from the top before the switch in OnEditingCmdMsg. An id listed here never reaches that
// switch, so a command must live in one of the two places.
const InsertCommand kInsertCommands[] = {
    {32769, [](CPage& p) { p.InsertImage(1, std::string(), 1, 2); }, true},
    {ID_INSERT_VIDEO, [](CPage& p) { p.InsertVideo(1, std::string(), 1, 4); }, true},
    {32900, [](CPage& p) { p.InsertAudio(); }, false},
    {32776, [](CPage& p) { p.InsertMultipleChoiceQuestion(1); }, true},
    {33039, [](CPage& p) { p.InsertMultipleMultipleChoiceQuestion(1); }, true},
    {33038, [](CPage& p) { p.InsertTrueFalseQuestion(1); }, true},
    {33010, [](CPage& p) { p.InsertWebBrowser(1); }, true},
    {32779, [](CPage& p) { p.InsertFillInTheBlankQuestion(1); }, true},
    {34033, [](CPage& p) { p.InsertScoreDisplay(1); }, true},
    {32782, [](CPage& p) { p.InsertListQuestion(1); }, true},
    {32790, [](CPage& p) { p.InsertOrderedQuestion(1); }, true},
    {32792, [](CPage& p) { p.InsertMatchingQuestion(1); }, true},
    {32912, [](CPage& p) { p.InsertFunctionButton(1, 1); }, true},
    {32916, [](CPage& p) { p.InsertTextBox(1); }, true},
    {32924, [](CPage& p) { p.InsertBackgroundImage(1, std::string(), nullptr); }, false},
    {ID_BACKGROUND_COLOR, [](CPage& p) { p.SetGradientBackground(1); }, true},
    {ID_PAGE_BACKGROUND, [](CPage& p) { p.EditBackground(); }, false},
    {ID_INSERT_FLASHCARD, nullptr, false},
    {ID_IMPORT_TXF, nullptr, false},
};

// The wait cursor while a developer entry runs.
class WaitCursor {
public:
    WaitCursor() { platform::SetCursor(platform::Cursor::Wait); }
    // Sets the arrow rather than whatever cursor was there before, so an inner WaitCursor would
    // end the wait display of an outer one.
    ~WaitCursor() { platform::SetCursor(platform::Cursor::Arrow); }
    // A copy would bring the arrow back when it is destroyed, while the original is still waiting.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

void Run(const std::function<void()>& dialog)
{
    // A dialog that was not installed is an empty std::function, and calling one throws
    // std::bad_function_call. The check turns such an entry into a command that does nothing.
    if (dialog)
        dialog();
}

} // namespace

// Serves two kinds of call. With ui set it only answers whether the command is enabled; with ui
// null it runs the command. TRUE means the id was dealt with here, FALSE that this function has no
// say in it.
BOOL CKestrinView::OnEditingCmdMsg(UINT id, CCmdUI* ui)
{
    const bool page = m_pPage != nullptr;
    const BOOL authoring = page && kEditionFlag ? TRUE : FALSE;
    for (const InsertCommand& command : kInsertCommands) {
        if (command.id != id)
            continue;
        if (ui) {
            // Video insertion stays off even in the authoring edition with a page open, while a
            // sent command still inserts one.
            ui->Enable(id == ID_INSERT_VIDEO ? FALSE : authoring);
            return TRUE;
        }
        // Running depends on the page alone; neither the edition flag nor the video exception
        // above is looked at again.
        CPage* current = GetCurrentPage();
        if (current && command.insert) {
            command.insert(*current);
            if (command.modifies)
                SetModifiedFlag(1);
        }
        // Handled even when no page was there to work on, so the id does not go on to the switch.
        return TRUE;
    }
    const DeveloperDialogs& developer = GetDeveloperDialogs();
    switch (id) {
    // Both commands are reported as disabled whatever the edition, yet they run when they are sent
    // with a null ui.
    case ID_SAVE_PAGE:
    case ID_CLEAR_PAGE:
        if (ui)
            ui->Enable(FALSE);
        else if (id == ID_SAVE_PAGE)
            SaveCurrentPage();
        else
            OnClearPage();
        return TRUE;
    case ID_RELOAD_PAGE:
    case ID_PAGE_TEMPLATE:
    case ID_SAVE_PAGE_TEMPLATE:
    case ID_NEW_PAGE:
        if (ui)
            ui->Enable(authoring);
        else if (id == ID_RELOAD_PAGE)
            OnFileLoadPage();
        else if (id == ID_PAGE_TEMPLATE)
            OnPageTemplate();
        else if (id == ID_NEW_PAGE)
            OnNewPage();
        return TRUE;
    case ID_FORMAT_TEXT:
    case ID_IMPORT_RTF_TEXT:
    case ID_SAVE_TEXT_DATA:
    case ID_LOAD_TEXT_DATA:
        // Only the active text box decides here, not the edition flag, so these four are enabled
        // in the player too while a text box is active.
        if (ui)
            ui->Enable(m_pActiveEditor != nullptr);
        else if (id == ID_IMPORT_RTF_TEXT)
            OnImportRtf();
        else if (id == ID_SAVE_TEXT_DATA)
            OnSaveTextData();
        else if (id == ID_LOAD_TEXT_DATA)
            OnLoadTextData();
        return TRUE;
    case ID_INSERT_PROTOTYPE:
        // An empty update handler: the item stays on and does nothing.
        return TRUE;
    case ID_INSERT_OLE_OBJECT:
    case ID_ESCAPE:
        // FALSE for a state query, because this view has no update handler for the command; TRUE
        // for the command itself, which is taken and does nothing.
        return !ui;
    case ID_TEST_BED:
        if (!ui)
            OnTestBed();
        return !ui;
    case ID_REGISTRY_DEBUG:
        // The technical-support switch governs only the reported state. A command sent with a null
        // ui opens the dialog even while the switch is 0.
        if (ui)
            ui->Enable(g_TechSupportViewTechOptions != 0);
        else
            Run(developer.registryDebug);
        return TRUE;
    case ID_NEW_FEATURES_VIEW:
        if (ui)
            ui->Enable(FALSE);
        else
            Run(developer.newFeatures);
        return TRUE;
    case ID_NAV_OBJECT_DIALOG:
        // This dialog takes the current book as its argument, so it cannot go through Run and
        // needs its own check for an empty function.
        if (!ui && developer.navigationObject)
            developer.navigationObject(m_books.m_pCurrentBook);
        return !ui;
    case ID_SMTP_TEST:
        if (!ui)
            Run(developer.mailCompose);
        return !ui;
    default:
        return FALSE;
    }
}

void CKestrinView::OnFileLoadPage()
{
    CScopeTrace trace("CKestrinView::OnFileLoadPage()");
    if (MLMessageBox(73008,
                     "Warning: you will lose all changes since your last save.\nAre you sure you want to do this.",
                     MB_OKCANCEL | MB_ICONSTOP) != IDOK)
        return;
    // The file is read into the same CPage object, so the unsaved objects have to go before
    // LoadWithMaster brings in the stored ones.
    if (GetCurrentPage()) {
        OnClearPage();
        OnNavigateHook();
        m_pPage->LoadWithMaster();
    }
    // Cleared once more after the load, and also when no page was open, so no text command can act
    // on a box from before the reload.
    m_pActiveEditor = nullptr;
}

void CKestrinView::OnClearPage()
{
    if (CPage* page = GetCurrentPage()) {
        // The objects go: none may stay selected or active.
        ClearSelection();
        m_pActiveEditor = nullptr;
        page->DeleteAllObjects();
    }
    // Covers the case without a page, where the branch above did not run.
    m_pActiveEditor = nullptr;
}

void CKestrinView::OnPageTemplate()
{
    // The template chooser names no template, so confirming changes nothing.
    MLMessageBox(73012, "All page elements, including master page, will be deleted.\nConfirm Template Change.",
                 MB_OKCANCEL | MB_ICONSTOP);
}

void CKestrinView::OnNewPage()
{
    // Adding the page is the authoring edition's step; the book stays as it is.
    MayAddPage(4096);
}

// Replaces the shown page with a new one at the end of the current book and returns its file name,
// or an empty string when there is no book or the page could not be added. A book with pages 0 and
// 1 gets index 2, which becomes its current page.
std::string CKestrinView::AppendNewPage()
{
    CNavObjBase* book = m_books.m_pCurrentBook;
    if (!book)
        return {};
    if (m_pPage) {
        // The active editor belongs to the page about to be deleted, so the pointer is dropped
        // first.
        m_pActiveEditor = nullptr;
        DeletePage();
    }
    const int index = book->AddPage(MLGetString(3008, "Page Name"), MLGetString(284001, "Chapter Name"), 0, 0, 0);
    if (index < 0)
        return {};
    const std::string fileName = book->GetPageFileName(index);
    book->SetCurrentPage(index);
    // Without a factory the book still gains its page and the name is still returned, but the view
    // shows none.
    if (m_pageFactory)
        m_pPage = m_pageFactory(*this, book, book->GetPageGuid(index), fileName, m_pPmtFile, book->GetPageId(index));
    return fileName;
}

// Hands the view and its PMT file to the installed import and passes its result back; 0 also
// stands for no import installed.
int CKestrinView::ImportTemplate(const std::string& templateFile, const std::string& pageFileName)
{
    const ViewServices& services = GetViewServices();
    return services.importTemplate ? services.importTemplate(*this, templateFile, pageFileName, m_pPmtFile) : 0;
}

void CKestrinView::OnImportRtf()
{
    const PageObjectEditors& editors = GetPageObjectEditors();
    if (m_pActiveEditor && editors.importTextFile)
        editors.importTextFile(*m_pActiveEditor, std::string());
}

// For a course at /courses/a.aqc this gives /courses/TEST.TER. A document without a path gives an
// empty string, which both callers take as "no file".
std::string CKestrinView::TestTerPath()
{
    const std::string course = GetDocumentPath();
    if (course.empty())
        return {};
    return (std::filesystem::path(course).parent_path() / kTestTerName).string();
}

void CKestrinView::OnSaveTextData()
{
    const PageObjectEditors& editors = GetPageObjectEditors();
    if (!m_pActiveEditor || !editors.saveTextDocument)
        return;
    const int answer = MLMessageBox(73018, "Save To PMT?", MB_YESNOCANCEL);
    // Cancel, or any answer but Yes and No, leaves before anything is written.
    if (answer != IDYES && answer != IDNO)
        return;
    int saved = 0;
    if (answer == IDYES) {
        saved = editors.saveTextDocument(*m_pActiveEditor, kTestTerName, 1);
    } else {
        // Beside the course, never in whatever folder is current.
        const std::string path = TestTerPath();
        saved = path.empty() ? 0 : editors.saveTextDocument(*m_pActiveEditor, path, 0);
    }
    // Only a result of exactly 1 is announced; a missing course path counts as 0 and stays silent.
    if (saved == 1)
        MLMessageBox(0, "Saved to TEST.TER", MB_ICONEXCLAMATION);
}

void CKestrinView::OnLoadTextData()
{
    const PageObjectEditors& editors = GetPageObjectEditors();
    if (!m_pActiveEditor || !editors.loadTextDocument)
        return;
    const int answer = MLMessageBox(73019, "Load From PMT?", MB_YESNOCANCEL);
    if (answer == IDYES) {
        editors.loadTextDocument(*m_pActiveEditor, kTestTerName, 1);
    } else if (answer == IDNO) {
        const std::string path = TestTerPath();
        if (!path.empty())
            editors.loadTextDocument(*m_pActiveEditor, path, 0);
    }
}

void CKestrinView::OnTestBed()
{
    WaitCursor wait;
    std::vector<platform::PopupMenuItem> items;
    // The menu entry says whether it is greyed and the popup item takes the opposite, hence the
    // negation.
    for (const FrameMenuItem& item : TestBedMenu().items)
        items.push_back({item.command, item.text, false, !item.greyed});
    // Given in the view's client coordinates and converted, since the popup is placed on the
    // screen.
    POINT point{175, 10};
    ClientToScreen(&point);
    const UINT chosen = platform::GetPopupMenuService().TrackPopupMenu(items, point);
    const DeveloperDialogs& developer = GetDeveloperDialogs();
    switch (chosen) {
    case ID_TESTBED_DIALOG_SELECTOR:
        Run(developer.dialogSelector);
        break;
    case ID_TESTBED_MESSAGE_BOXES:
        Run(developer.editMessageBoxTexts);
        break;
    case ID_TESTBED_MENUS:
    case ID_TESTBED_SUBMENUS:
        // Both translation entries share this check: any language setting but 0 shows the message
        // and opens neither editor. The message-box texts above are not bound by it.
        if (g_SettingsCurrentLanguage != 0) {
            MLMessageBox(0, "Language must be set to English before\nEditing menu translations.",
                         MB_ICONEXCLAMATION);
            break;
        }
        Run(chosen == ID_TESTBED_MENUS ? developer.editMenuTexts : developer.editSubMenuTexts);
        break;
    default:
        break;
    }
}

// The string is read as well as written: it supplies the chooser's initial path and receives the
// chosen one. It keeps its old value whenever FALSE is returned.
BOOL CKestrinView::ChooseMediaFile(int kind, std::string* fileName)
{
    if (!fileName)
        return FALSE;
    platform::MediaChooserRequest request;
    request.parent = this;
    request.filterSets = kind;
    request.initialPath = *fileName;
    const platform::MediaChooserAnswer answer = platform::GetChooserService().ChooseMediaFile(request);
    // OK with an empty path counts as cancelled, so TRUE always comes with a usable name.
    if (answer.result != IDOK || answer.path.empty())
        return FALSE;
    *fileName = answer.path;
    return TRUE;
}

BOOL CKestrinView::TrackObjectSize(RECT* rect)
{
    if (!rect || !IsWindow())
        return FALSE;
    // Starts from the rectangle's width and height only; after successful tracking the whole
    // rectangle is replaced by the indicator's.
    CSizeIndicatorWnd indicator(rect->right - rect->left, rect->bottom - rect->top);
    if (!indicator.Track(this))
        return FALSE;
    *rect = indicator.m_rect;
    indicator.DestroyWindow();
    return TRUE;
}

BOOL CKestrinView::EditObjectPlacement(RECT* rect)
{
    const ViewDialogs& dialogs = GetViewDialogs();
    if (!rect || !dialogs.objectPlacement)
        return FALSE;
    // The dialog edits position and size, not edges. {10, 20, 110, 70} goes in as 10, 20, 100, 50;
    // if the width comes back as 200, the new right edge is 10 + 200 = 210. The locals keep the
    // caller's rectangle unchanged on cancel.
    int left = rect->left, top = rect->top;
    int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (dialogs.objectPlacement(&left, &top, &width, &height) != IDOK)
        return FALSE;
    *rect = RECT{left, top, left + width, top + height};
    return TRUE;
}
