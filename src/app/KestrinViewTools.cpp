// The view's course-settings, program-option and tool commands, the master-page commands and
// the minor authoring commands. The authoring ones are switched off by the edition flag.
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "app/KestrinDoc.h"
#include "app/KestrinView.h"
#include "app/ScopeTrace.h"
#include "app/ViewDialogs.h"
#include "course/Edition.h"
#include "course/NavObjBase.h"
#include "course/ObjectEditors.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "course/SelectionTracker.h"
#include "course/TrackedObject.h"
#include "platform/DiskPath.h"
#include "platform/Launcher.h"
#include "platform/MessageLoop.h"
#include "platform/ReplacementFile.h"
#include "storage/DataChunk.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/PmtFile.h"
#include "storage/ProgramSettings.h"
#include "storage/ShellExecute.h"
#include "storage/SystemInfo.h"
#include "storage/WindowFunctions.h"

namespace {

constexpr UINT ID_DISTRIBUTION_WIZARD = 33049;
constexpr UINT ID_PAGE_NOTES = 33018;
constexpr UINT ID_ALWAYS_ON_TOP = 34128;
constexpr UINT ID_PROGRAM_OPTIONS = 34129;
constexpr UINT ID_RUN_SNAPWELL = 34150;
constexpr UINT ID_PROGRAM_UPDATE = 34173;
constexpr UINT ID_MESSAGE_BOX_TEST = 34158;
constexpr UINT ID_SELECT_MASTER_PAGE = 34132;
constexpr UINT ID_MERGE_MASTER_PAGE = 34133;
constexpr UINT ID_MERGE_ALL_MASTER_PAGES = 34144;
constexpr UINT ID_INSERT_FLASH = 34145;
constexpr UINT ID_INSERT_RADIO_QUESTION = 34160;
constexpr UINT ID_INSERT_ESSAY_QUESTION = 34161;
constexpr UINT ID_INSERT_DRAG_DROP = 34162;
constexpr UINT ID_VIEW_PAGE_MEDIA = 34163;
constexpr UINT ID_ONLINE_SUPPORT = 34046;
constexpr UINT ID_RELEASE_NOTES = 34194;
constexpr UINT ID_USER_GUIDE = 34195;
constexpr UINT ID_SAVE_COURSE_TEMPLATE = 34056;
constexpr UINT ID_STRIP_JAVASCRIPT = 34053;
constexpr UINT ID_INSERT_WEB_WIDGET = 34057;
constexpr UINT ID_EDIT_OBJECT_EFFECTS = 34186;
constexpr UINT ID_EDIT_OBJECT_TRANSITION = 34187;
constexpr UINT ID_INSERT_STREAMING_MEDIA = 34051;
constexpr UINT ID_CONTENT_SEARCH = 34191;

constexpr UINT kMasterPageItselfMessage = 171031;
constexpr UINT kCannotCreateTemplateMessage = 73060;
// The show code the notes program and the documents are opened with: a normal window.
constexpr int kShowNormal = 5;

// The chunk name of the one selected object; "" unless exactly one is selected.
CTrackedObject* SingleSelected(CSelectionTracker* selection, std::string* chunkName)
{
    // Returns before writing the name, so callers pass in an empty string and test the returned
    // object first.
    if (!selection || selection->GetSelectedCount() != 1)
        return nullptr;
    CTrackedObject* object = selection->GetSelected(0);
    // An object without a chunk is still returned but with an empty name, which matches none of
    // the names the callers compare with.
    CDataChunk* chunk = object ? object->GetObjectChunk() : nullptr;
    *chunkName = chunk ? chunk->GetName() : std::string();
    return object;
}

} // namespace

// Serves two calls with one switch. With ui given it sets the state of the menu item and runs
// nothing; with a null ui it runs the command. TRUE means the command was handled here, FALSE lets
// the caller look elsewhere.
BOOL CKestrinView::OnToolsCmdMsg(UINT id, CCmdUI* ui)
{
    const bool page = m_pPage != nullptr;
    // Authoring commands need both a page on show and the authoring edition.
    const BOOL authoring = page && kEditionFlag ? TRUE : FALSE;
    switch (id) {
    case ID_COURSE_PROPERTIES:
        if (ui)
            ui->Enable(authoring);
        else
            OnEditBooksettings();
        return TRUE;
    case ID_DISTRIBUTION_WIZARD:
    case ID_INSERT_STREAMING_MEDIA:
    case ID_CONTENT_SEARCH:
        // Their handlers are empty.
        if (ui)
            ui->Enable(authoring);
        return TRUE;
    case ID_PAGE_NOTES:
        // The notes belong to the course file, so a current book is enough and no page need be
        // shown.
        if (ui)
            ui->Enable(m_books.m_pCurrentBook != nullptr);
        else
            OnPageNotes();
        return TRUE;
    case ID_ALWAYS_ON_TOP:
        if (ui)
            ui->SetCheck(g_SettingsAlwaysOnTop == 1 ? 1 : 0);
        else
            OnAlwaysOnTop();
        return TRUE;
    case ID_PROGRAM_OPTIONS:
        if (!ui)
            OnProgramOptions();
        // Running the command counts as handled, but a state query is answered with FALSE because
        // nothing was set on the item. The other cases that return !ui work the same way.
        return !ui;
    case ID_RUN_SNAPWELL:
        if (ui)
            ui->Enable(authoring);
        else
            OnRunSnapwell();
        return TRUE;
    case ID_PROGRAM_UPDATE:
        // Its update handler leaves the item as it is.
        if (!ui)
            OnProgramUpdate();
        return TRUE;
    case ID_MESSAGE_BOX_TEST:
        if (!ui)
            OnMessageBoxTest();
        return !ui;
    case ID_SELECT_MASTER_PAGE:
        if (ui)
            ui->Enable(page);
        else
            OnSelectMasterPage();
        return TRUE;
    case ID_MERGE_MASTER_PAGE:
        if (ui) {
            CNavObjBase* book = m_books.m_pCurrentBook;
            // A master book id of -1 means that the page has no master page and so nothing to
            // merge.
            ui->Enable(kEditionFlag && book && book->GetMasterPageBookId(book->GetCurrentPage()) != -1);
        } else {
            OnMergeMasterPage();
        }
        return TRUE;
    case ID_MERGE_ALL_MASTER_PAGES:
    case ID_INSERT_DRAG_DROP:
    case ID_VIEW_PAGE_MEDIA:
        // The state of these three is off in any edition. If the command is sent all the same, the
        // first runs its handler, which tests the edition itself, and the other two do nothing.
        if (ui)
            ui->Enable(FALSE);
        else if (id == ID_MERGE_ALL_MASTER_PAGES)
            OnMergeAllMasterPages();
        return TRUE;
    case ID_INSERT_FLASH:
    case ID_INSERT_RADIO_QUESTION:
    case ID_INSERT_ESSAY_QUESTION:
        if (ui) {
            ui->Enable(authoring);
        } else if (CPage* current = GetCurrentPage()) {
            if (id == ID_INSERT_FLASH) {
                current->InsertFlash(1);
            } else {
                id == ID_INSERT_RADIO_QUESTION ? current->InsertRadioButtonQuestion(1)
                                               : current->InsertEssayQuestion(1);
                SetModifiedFlag(1);
            }
        }
        return TRUE;
    case ID_ONLINE_SUPPORT:
        if (ui)
            ui->Enable(TRUE);
        else
            OnOnlineSupport();
        return TRUE;
    case ID_RELEASE_NOTES:
    case ID_USER_GUIDE:
        if (!ui)
            OpenProgramDocument(id == ID_RELEASE_NOTES ? "documentation\\Corvanta82_Release_Notes.pdf"
                                                       : "documentation\\CV8_UG_r1.pdf");
        return !ui;
    case ID_SAVE_COURSE_TEMPLATE:
        if (ui)
            ui->Enable(authoring);
        else
            OnSaveCourseTemplate();
        return TRUE;
    case ID_STRIP_JAVASCRIPT:
        if (ui) {
            ui->Enable(page);
            // The check mark shows the stored setting, which the command flips and writes back.
            ui->SetCheck(g_DebugStripJSWhiteSpace == 1 ? 1 : 0);
        } else {
            OnStripJavaScript();
        }
        return TRUE;
    case ID_INSERT_WEB_WIDGET:
        if (ui)
            ui->Enable(authoring);
        else
            OnInsertWebWidget();
        return TRUE;
    case ID_EDIT_OBJECT_EFFECTS:
    case ID_EDIT_OBJECT_TRANSITION:
        if (!ui)
            id == ID_EDIT_OBJECT_EFFECTS ? OnEditObjectEffects() : OnEditObjectTransition();
        return !ui;
    default:
        return FALSE;
    }
}

// ---- course settings and program options ----

void CKestrinView::OnEditBooksettings()
{
    CScopeTrace trace("CKestrinView::OnEditBooksettings");
    if (!m_pPage || !m_pDocument)
        return;
    // The sizes are noted before the settings can change; afterwards they can no longer be told
    // from the new ones.
    const int screenSize = m_courseSettings.m_nScreenSize;
    const int width = m_courseSettings.m_nWindowWidth;
    const int height = m_courseSettings.m_nWindowHeight;
    // The course properties sheet belongs to the authoring edition; its place answers Cancel.
    if (InvalidateAll() != 1)
        return;
    // Only a changed screen size, width or height counts here. Other settings are stored below
    // without being reported to the display check as a change of size.
    const int changed = screenSize != m_courseSettings.m_nScreenSize || width != m_courseSettings.m_nWindowWidth ||
                        height != m_courseSettings.m_nWindowHeight;
    m_courseSettings.ExchangeChunk(1);
    m_courseSettings.CheckDisplaySize(changed);
    if (m_setFrameTitle)
        m_setFrameTitle(m_courseSettings.m_strTitleBarText);
    // Loads the current page again so that it is shown under the new settings.
    if (m_pPage && m_books.m_pCurrentBook)
        GoToPage(m_books.m_pCurrentBook->GetCurrentPage(), 1);
}

std::string CKestrinView::NotesFilePath()
{
    const std::string path = GetDocumentPath();
    if (path.size() < 3)
        return {};
    // The course file's name with the extension "TXT". A name without a three-letter extension
    // (a course carried by the program itself) gets one added rather than losing its last letters.
    const size_t name = path.find_last_of("/\\") + 1;
    // The shortest name that qualifies has one letter, a dot and three more: for "C/a.aqc" the
    // name starts at 2, the size is 7 and the dot is at 3, which gives "C/a.TXT". A plain "course"
    // becomes "course.TXT".
    if (path.size() < name + 5 || path[path.size() - 4] != '.')
        return path + ".TXT";
    return path.substr(0, path.size() - 3) + "TXT";
}

// Opens the course's notes file, making it first if there is none. An existing file is left as it
// is.
void CKestrinView::OnPageNotes()
{
    if (!m_books.m_pCurrentBook || !m_pDocument)
        return;
    const std::string notes = NotesFilePath();
    if (notes.empty())
        return;
    std::error_code error;
    if (!std::filesystem::exists(notes, error)) {
        // A new file starts with its own path as its text. The stream closes at the end of this
        // block, so the text is on disk before another program opens the file.
        std::ofstream file(notes, std::ios::binary);
        file << notes;
    }
    // The notes program gets the file as its one argument; no shell sees the names. Without
    // such a program (the Windows default names Notepad) the desktop opens the notes.
    platform::Launcher& launcher = platform::GetLauncher();
    const std::string program = g_ProgramsNotesApplication.GetValue();
    // An empty setting is treated like a program that was not found, so both take the same way to
    // the desktop below. Errors other than "not found" and "no permission" do not.
    const int result = program.empty() ? ENOENT : launcher.StartProgram(program, {notes});
    if (result == ENOENT || result == EACCES)
        launcher.OpenWithDesktop(notes);
}

void CKestrinView::OnAlwaysOnTop()
{
    // Turns the setting over: 0 becomes topmost, and any other value goes back to normal. The
    // window is changed first, then the setting is stored for the next start.
    const BOOL topmost = g_SettingsAlwaysOnTop == 0 ? TRUE : FALSE;
    if (m_setTopmost)
        m_setTopmost(topmost);
    g_SettingsAlwaysOnTop = topmost ? 1 : 0;
    g_SettingsAlwaysOnTop.Write();
}

void CKestrinView::OnProgramOptions()
{
    const ViewDialogs& dialogs = GetViewDialogs();
    if (!dialogs.programOptions)
        return;
    // The dialog edits copies, so Cancel leaves the settings untouched. The order of the four must
    // match the list of settings below, since the two are paired by index.
    std::array<std::string, 4> folders = {g_SettingsHtmlPreviewDirectory.GetValue(), g_SettingsResourceDirectory.GetValue(),
                                          g_SettingsTemplateDirectory.GetValue(), g_SettingsWidgetDirectory.GetValue()};
    if (dialogs.programOptions(&folders) != IDOK)
        return;
    CProfileString* settings[] = {&g_SettingsHtmlPreviewDirectory, &g_SettingsResourceDirectory,
                                  &g_SettingsTemplateDirectory, &g_SettingsWidgetDirectory};
    for (size_t i = 0; i < folders.size(); ++i) {
        // A folder that was not changed is skipped, so its setting is not written again.
        if (settings[i]->GetValue() == folders[i])
            continue;
        *settings[i] = folders[i];
        settings[i]->Write();
    }
}

void CKestrinView::OnRunSnapwell()
{
    // The tool is expected in the program's own directory; the full path keeps it from being
    // looked up elsewhere.
    ShellExecuteFile((GetProgramDirectory() + "Snapwell.exe").c_str(), 0);
}

void CKestrinView::OnProgramUpdate()
{
    MLMessageBox(0, "Please close all courses before performing an update.", MB_ICONEXCLAMATION);
}

void CKestrinView::OnMessageBoxTest()
{
    for (WORD modifiers : {2, 1, 0})
        IsHotKeyChar('A', modifiers);
    MLMessageBox(1324, "ML MessageBox test.", MB_OK);
}

// ---- master pages ----

void CKestrinView::OnSelectMasterPage()
{
    CNavObjBase* book = m_books.m_pCurrentBook;
    if (!book)
        return;
    const int index = book->GetCurrentPage();
    // The page's own GUID and book id are kept for the test after the dialog, which must refuse
    // the page as its own master.
    const CGuid pageGuid = book->GetPageGuid(index);
    const int bookId = book->GetBookId();
    // The dialog works on these copies. The book is changed only after OK and after the test
    // below, so leaving early needs nothing to be undone.
    int masterBookId = book->GetMasterPageBookId(index);
    CGuid masterGuid = book->GetMasterPageGuid(index);
    const ViewDialogs& dialogs = GetViewDialogs();
    if (!dialogs.masterPage || dialogs.masterPage(*this, &masterBookId, &masterGuid) != IDOK)
        return;
    // Both parts must match. The same GUID under another book id is accepted, since the GUID alone
    // does not identify the page here.
    if (masterGuid == pageGuid && masterBookId == bookId) {
        MLMessageBox(kMasterPageItselfMessage, "A page cannot use itself for a Master Page.", MB_ICONSTOP);
        return;
    }
    book->SetMasterPageGuid(index, masterGuid);
    book->SetMasterPageBookId(index, masterBookId);
    book->SetModified(1);
    if (CPage* page = GetCurrentPage()) {
        // The order matters. The page is saved while its objects still exist; then the selection
        // and the active text box are dropped, because both refer to objects that DeleteAllObjects
        // destroys. Only after that is the page loaded again with its new master.
        m_pPage->Save(0);
        ClearSelection();
        m_pActiveEditor = nullptr;
        page->DeleteAllObjects();
        m_pPage->LoadWithMaster();
    }
    SetModifiedFlag(1);
}

// Merges the master page into the page shown. The edition is tested here as well as in the item's
// state, because a command can arrive without that state having been asked for.
void CKestrinView::OnMergeMasterPage()
{
    CPage* page = GetCurrentPage();
    if (!page || !kEditionFlag)
        return;
    page->MergeMasterPage();
    SetModifiedFlag(1);
}

// Walks the course from the first page of the first book and merges the master page of each page
// it reaches. The walk turns the pages of the view itself, so the view ends on the last page
// reached and not on the one the user started from.
void CKestrinView::OnMergeAllMasterPages()
{
    if (!kEditionFlag)
        return;
    if (!m_books.SelectFirstBook())
        return;
    // The first book was made current above; this goes to its first page, so that the walk leaves
    // out nothing before the page that was shown.
    OnGoFirst();
    for (;;) {
        if (CPage* page = GetCurrentPage())
            page->MergeMasterPage();
        // The plain step is tried first. When it does not answer 1, the step is tried again with
        // the second argument set; if that does not answer 1 either, the walk is over. Swapping
        // the two tries would change the path of the walk.
        if (GoNextPage(0, 0, 0, -1) == 1)
            continue;
        if (GoNextPage(0, 1, 0, -1) != 1)
            break;
    }
    SetModifiedFlag(1);
    MLMessageBox(kOperationCompletedMessage, "Operation Completed.", MB_ICONEXCLAMATION);
}

// ---- support, documentation, course templates and minor commands ----

void CKestrinView::OnOnlineSupport()
{
    ShellExecuteFile(MLGetString(284020, "https://www.hallowmere.example/support/").c_str(), kShowNormal);
}

void CKestrinView::OpenProgramDocument(const std::string& relativePath)
{
    // The resolved path is used for the test, the opening and the message, so the user reads the
    // name that was really looked for.
    const std::string path = platform::ResolveDiskPath(GetProgramDirectory() + relativePath);
    if (FileExists(path))
        ShellExecuteFile(path.c_str(), kShowNormal);
    else
        MLMessageBox(0, "Unable to open file: " + QuoteDiskName(path), MB_OK);
}

// Copies the course file into the course wizard's directory as a template. The copy is made from
// the file on disk, so the open course has to be written out completely before it.
void CKestrinView::OnSaveCourseTemplate()
{
    CNavObjBase* book = m_books.m_pCurrentBook;
    if (!m_pPage || !book || !m_pPmtFile)
        return;
    // Written from the inside out: the page, then its book, then the file's tables, then the
    // flush. With another order the copied file could lack the latest edits.
    m_pPage->Save(0);
    book->Save(0);
    m_pPmtFile->WriteTables();
    m_pPmtFile->Flush();
    const std::string course = GetDocumentPath();
    if (course.empty())
        return;
    // Replaces the last letter of the path, so "course.aqc" becomes "course.aqt". The directory is
    // taken off next, leaving the bare name for the wizard's directory.
    std::string name = course.substr(0, course.size() - 1) + "t";
    StripDirectory(name);
    const std::string target = JoinPath(g_SettingsCourseWizardDirectory.GetValue(), name);
    const std::string destination = platform::ResolveDiskPath(target);
    std::error_code error;
    // A template of the name is never replaced. The copy takes the name only when whole: one cut
    // where the disk filled would stand in the wizard as a template and refuse every later try.
    std::error_code ignored;
    // exists() follows links and answers false for a link whose target is gone, so links are
    // tested separately. That test has its own error variable; an error of exists() itself stays
    // in "error", skips the copying and is reported below.
    if (std::filesystem::exists(destination, error) || std::filesystem::is_symlink(destination, ignored)) {
        error = std::make_error_code(std::errc::file_exists);
    } else if (!error) {
        // Turns errno into an error code. When a failed call left errno at 0, EIO stands in,
        // because a code of 0 would read as success below.
        const auto lastError = [] { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); };
        // Cleared so that a value left by some earlier call is not reported as the reason for this
        // failure.
        errno = 0;
        // Creates the file that the copy goes into, apart from the destination's name. It is
        // closed before copy_file opens it by path, and because it already exists the copy needs
        // overwrite_existing.
        platform::ReplacementFile copy(destination);
        if (!copy.IsCreated() || !copy.Close()) {
            error = lastError();
        } else {
            std::filesystem::copy_file(platform::ResolveDiskPath(course), copy.Path(),
                                       std::filesystem::copy_options::overwrite_existing, error);
            // Commit gives the finished copy its name, and only after an error-free copy. If the
            // copying failed, its own error is kept and the destination name stays free for
            // another try.
            if (!error && !copy.Commit())
                error = lastError();
        }
    }
    // An existing template, a failed test of the name and a failed copy all arrive here, so the
    // user sees one message with the reason in its second line.
    if (error) {
        MLMessageBoxF(kCannotCreateTemplateMessage, MB_ICONERROR, "Cannot Create Course Template.\n%s",
                      error.message().c_str());
        return;
    }
    MLMessageBox(0, "Course Template Creation Complete.", MB_OK);
}

void CKestrinView::OnStripJavaScript()
{
    // Any value other than 0 is turned to 0, so the setting is back to 0 or 1 after each call. It
    // is written at once and needs no later save.
    g_DebugStripJSWhiteSpace = g_DebugStripJSWhiteSpace == 0 ? 1 : 0;
    g_DebugStripJSWhiteSpace.Write();
}

void CKestrinView::OnInsertWebWidget()
{
    if (CPage* page = GetCurrentPage())
        page->InsertWebWidget(1);
    SetModifiedFlag(1);
}

void CKestrinView::OnEditObjectEffects()
{
    std::string name;
    // Unless exactly one object is selected this gives null, so the command does nothing for an
    // empty or multiple selection.
    CTrackedObject* object = SingleSelected(m_pSelection.get(), &name);
    if (!object)
        return;
    // The chunk name decides who does the editing. An image goes to an editor that may not be
    // installed, hence the test; a "TERTEXT" object edits its own effects. Objects with other
    // names are left alone.
    if (name == "IMAGE") {
        if (GetPageObjectEditors().editImageEffects)
            GetPageObjectEditors().editImageEffects(*object);
    } else if (name == "TERTEXT") {
        if (auto* host = dynamic_cast<CPageObjectWindow*>(object))
            host->EditEffects();
    }
}

void CKestrinView::OnEditObjectTransition()
{
    std::string name;
    CTrackedObject* object = SingleSelected(m_pSelection.get(), &name);
    // Transitions are offered for images alone. The object is tested first, because the name is
    // not filled in without one.
    if (object && name == "IMAGE" && GetPageObjectEditors().editImageTransition)
        GetPageObjectEditors().editImageTransition(*object);
}

// Moves the objects of type 12 by 5 to the right and 5 down on the valid pages of all books and
// stores the result. The shift is relative to the present place: a second run moves them again, 10
// in all, so a caller must run it once for a course.
BOOL CKestrinView::AdjustTextBoxes()
{
    platform::SetCursor(platform::Cursor::Wait);
    for (int b = 0; b < m_books.GetCount(); ++b) {
        CNavObjBase* book = m_books.GetBook(b);
        if (!book)
            continue;
        for (int i = 0; i < book->GetPageCount(); ++i) {
            if (!book->IsValidPage(i))
                continue;
            // A page made for this round alone and loaded apart from the one on show, so the
            // view's current book and page do not change. It is destroyed at the end of the round;
            // what is not saved by then is lost.
            CPage page(this, book, book->GetPageGuid(i), book->GetPageFileName(i), m_pPmtFile, book->GetBookId());
            page.LoadWithMaster();
            bool changed = false;
            for (const auto& host : page.m_hosts) {
                host->UpdateDataChunk(0);
                if (host->m_nType != 12)
                    continue;
                RECT rect{};
                // The rectangle comes in screen coordinates and is turned into the view's own
                // before the shift. Adding 5 to all four sides keeps the size: 100, 40, 300, 90
                // becomes 105, 45, 305, 95.
                host->GetWindowRect(&rect);
                ScreenToClient(&rect);
                rect = RECT{rect.left + 5, rect.top + 5, rect.right + 5, rect.bottom + 5};
                host->MoveWindow(rect, FALSE);
                // Called after the move, so that the object's chunk has the new place when the
                // page is saved.
                host->UpdateDataChunk(1);
                changed = true;
            }
            // Pages without an object of this type are not written.
            if (changed)
                page.Save(0);
        }
    }
    // The program's version text is stored with the course settings once the books are done, and
    // the course is marked as changed.
    m_courseSettings.m_strSystemText = GetProgramVersionText();
    m_courseSettings.ExchangeChunk(1);
    SetModifiedFlag(1);
    platform::SetCursor(platform::Cursor::Arrow);
    return TRUE;
}

// Fills the list with the paths of the entries that are not directories, without going into
// subfolders. The result is TRUE even when the folder cannot be read; the list is then empty or
// holds what was found before the error. The entries come in no particular order.
BOOL CKestrinView::ListFolderFiles(const std::string& folder, std::vector<std::string>& list)
{
    list.clear();
    std::error_code error;
    // The error-code forms are used for opening and for stepping, so a missing folder ends the
    // loop instead of throwing.
    for (std::filesystem::directory_iterator it(platform::ResolveDiskPath(folder), error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kind;
        // An entry whose kind cannot be read counts as not a directory and is listed. It has its
        // own error variable, so such an entry does not end the loop.
        if (!it->is_directory(kind))
            list.push_back(it->path().string());
    }
    return TRUE;
}
