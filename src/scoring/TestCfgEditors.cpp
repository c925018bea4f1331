/*
 * Edits the course's test configurations behind the dialogs, which reach this code through plain
 * members and callbacks. The selection list gathers the ".TST" files whose title can be read, then
 * runs a sheet on a local model and saves it after IDOK, so a cancelled sheet leaves the file as
 * it was. Pages copy the sheet's model into their own fields on opening and write them back in
 * OnOK, while the score lists change the model's vectors directly. Book rows refer to test books
 * by index, so removing a test book must also correct the rows. The one-dialog editor reuses the
 * sheet, the book list and the jump list, and saves in its own OnOK.
 */
#include "scoring/TestCfgEditors.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/KestrinView.h"
#include "course/NavObjArray.h"
#include "scoring/InternalFiles.h"
#include "storage/ChunkFile.h"
#include "storage/MessageBox.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"

namespace {

// A file whose first line equals one of these exactly is taken as the text form, with its title on
// the second line.
constexpr const char* kTitleFormats[] = {
    "{459FD4D1-B21E-11d2-8AED-204C4F4F5020}",
    "{459FD4D2-B21F-11d3-8AEE-204C4F4F5021}",
    "{459FD4D3-B21F-11d4-8AEE-204C4F4F5022}",
};
// A title line longer than this is cut, as the full reader cuts its lines.
constexpr size_t kTitleLineLimit = 510;

// Returns the line at start and moves start past its newline, or to the end of the bytes after the
// last line, so a further call gives an empty line. With "A\r\nB", the first call gives "A" and
// leaves start at 3, the second gives "B" and leaves it at 4.
std::string_view Line(std::string_view bytes, size_t& start)
{
    const size_t end = bytes.find('\n', start);
    std::string_view line = bytes.substr(start, end == std::string_view::npos ? bytes.size() - start : end - start);
    start = end == std::string_view::npos ? bytes.size() : end + 1;
    while (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // The title ends at its first NUL, as the full reader takes it.
    line = line.substr(0, kTitleLineLimit);
    // Without a NUL, find gives npos and substr keeps the whole line.
    return line.substr(0, line.find('\0'));
}

// Decimal value of a cell as the list reads it: leading digits, 0 for none. A number beyond an
// int is held at its end, so that it stays above every total rather than wrapping below it.
int CellValue(const std::string& text)
{
    // strtol holds an overflowing number at the ends of long, and the clamp then narrows it to
    // int, which matters where long is wider. "12 of 20" gives 12, "abc" and an empty cell give 0.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

CNavObjBase* FindBook(CKestrinView* view, int bookId)
{
    return view ? view->m_books.FindBookById(bookId) : nullptr;
}

// The caption of the page a reference names, empty when it is gone.
std::string CaptionOf(CKestrinView* view, int bookId, const CGuid& guid)
{
    // A missing view, book or page all end in the empty caption, so callers need no checks of
    // their own before asking.
    CNavObjBase* book = FindBook(view, bookId);
    const int page = book ? book->FindPage(bookId, guid) : -1;
    return page >= 0 ? book->GetPageCaption(page) : std::string();
}

bool EndsWithTst(const std::string& name)
{
    // The comparison is case-sensitive, so "A.TST" passes and "A.tst" does not.
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".TST") == 0;
}

} // namespace

// Tries the text form first, then the chunk form. The title is written just before a TRUE return,
// so a caller's string is untouched on FALSE.
BOOL ReadTestTitleFromBytes(std::string_view bytes, std::string& title)
{
    size_t at = 0;
    const std::string_view first = Line(bytes, at);
    // The format line must be followed by a newline; a lone format line has no title line and
    // falls through to the chunk reading. An empty second line still counts as a title.
    for (const char* format : kTitleFormats)
        if (at < bytes.size() + 1 && first == format && bytes.find('\n') != std::string_view::npos) {
            title = std::string(Line(bytes, at));
            return TRUE;
        }
    CDataChunkArray chunks;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    BOOL loaded = FALSE;
    // A leading '!' marks a packed image, which has to be inflated before the chunks can be
    // loaded. The test for empty bytes comes first because bytes[0] needs at least one.
    if (!bytes.empty() && bytes[0] == '!') {
        std::vector<uint8_t> plain;
        loaded = CDataChunkArray::Inflate(data, bytes.size(), plain) && chunks.LoadImage(plain.data(), plain.size(), "");
    } else {
        loaded = chunks.LoadImage(data, bytes.size(), "");
    }
    CDataChunk chunk;
    // The conditions run in order: the chunk is fetched once the count is known to be one, and its
    // name is looked at once it has been fetched.
    if (!loaded || chunks.GetCount() != 1 || !chunks.GetChunk(0, chunk) || !chunk.IsName("TEST"))
        return FALSE;
    title = chunk.GetString(TST_TITLE);
    return TRUE;
}

BOOL ReadTestTitle(CPmtFile* container, const std::string& name, std::string& title)
{
    std::string bytes;
    if (!container || !ReadWholeInternalFile(container, name, bytes))
        return FALSE;
    return ReadTestTitleFromBytes(bytes, title);
}

const std::vector<std::string>& TestOrderTexts()
{
    // The position of a text is the order value stored in a test book, so the sequence must stay
    // as it is: index 0 stands for TEST_ORDER_FORWARD. The texts are fetched on the first call and
    // kept from then on.
    static const std::vector<std::string> texts = {MLGetString(3072, "Forward"), MLGetString(3073, "Random"),
                                                   MLGetString(3074, "User Driven")};
    return texts;
}

std::string FormatMinScore(double score)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", score);
    std::string result = text;
    // Zeros are stripped just when there is a point, since otherwise a whole number would lose its
    // own digits. 75.5 goes from "75.500000" to "75.5"; 80 goes from "80.000000" through "80." to
    // "80".
    if (result.find('.') != std::string::npos) {
        while (!result.empty() && result.back() == '0')
            result.pop_back();
        if (!result.empty() && result.back() == '.')
            result.pop_back();
    }
    return result;
}

// ---- Test Selection ----

int CTestSelection::FindTSTAndFillList()
{
    m_rows.clear();
    m_nSelected = -1;
    if (!m_pmtData) {
        MLMessageBox(kTestConfigNoContainerMessage, "m_pmtData == NULL", MB_ICONSTOP);
        return 0;
    }
    for (const std::string& name : m_pmtData->GetFileNames()) {
        std::string title;
        // The name is tested first, so files with other endings are not read. A ".TST" file whose
        // title cannot be read gets no row.
        if (EndsWithTst(name) && ReadTestTitle(m_pmtData, name, title))
            m_rows.push_back({title, name});
    }
    if (!m_rows.empty())
        m_nSelected = 0;
    return static_cast<int>(m_rows.size());
}

void CTestSelection::OnNew(uint32_t tick)
{
    // A new test never takes the name of one the course holds.
    std::string name;
    // Starts at the tick count and counts upward until the name is free. A tick of 26 gives
    // "1A.TST"; if the container already holds that name behind the prefix, "1B.TST" is tried
    // next.
    for (uint32_t draw = tick;; ++draw) {
        char text[32];
        std::snprintf(text, sizeof text, "%X.TST", draw);
        name = text;
        bool used = false;
        if (m_pmtData)
            for (const std::string& existing : m_pmtData->GetFileNames())
                used = used || existing == m_strPrefix + name;
        if (!used)
            break;
    }
    CSheetTestCfg sheet;
    sheet.m_pmtData = m_pmtData;
    sheet.m_pBooks = m_pBooks;
    sheet.m_pKestrinView = m_pKestrinView;
    sheet.m_strFileName = m_strPrefix + name;
    sheet.m_bNewTest = TRUE;
    // Starts the new test from an emptied model. Together with m_bNewTest this lets the sheet open
    // although no file of that name exists yet.
    sheet.m_model.RemoveAll();
    // Nothing has been written up to here. Without a sheet runner, or on another answer than IDOK,
    // the local sheet is dropped and neither a file nor a row appears.
    if (!m_runSheet || m_runSheet(sheet) != IDOK)
        return;
    sheet.Save();
    // The row holds the name without the prefix, because editing, deleting and OK put m_strPrefix
    // in front when they use it.
    m_rows.push_back({sheet.GetTitle(), name});
    m_nSelected = static_cast<int>(m_rows.size()) - 1;
}

void CTestSelection::OnEdit()
{
    if (!IsEditEnabled())
        return;
    // The reference stays valid while the sheet runs as long as m_rows is not changed by it; a
    // runner that refills the list would leave it dangling.
    Row& row = m_rows[static_cast<size_t>(m_nSelected)];
    CSheetTestCfg sheet;
    sheet.m_pmtData = m_pmtData;
    sheet.m_pBooks = m_pBooks;
    sheet.m_pKestrinView = m_pKestrinView;
    sheet.m_strFileName = m_strPrefix + row.file;
    if (!m_runSheet || m_runSheet(sheet) != IDOK)
        return;
    row.title = sheet.GetTitle();
    sheet.Save();
}

void CTestSelection::OnDelete()
{
    if (!IsEditEnabled() || !m_pmtData)
        return;
    if (MLMessageBox(kTestConfigDeleteMessage, "Do you really want to delete this test?", MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    CPmtSubFile file(m_pmtData);
    // After a successful deletion the list is read again from the container, which also moves the
    // selection to the first row, or to none when the list is empty. A failed deletion keeps the
    // rows and the selection.
    if (file.Delete(m_strPrefix + m_rows[static_cast<size_t>(m_nSelected)].file))
        FindTSTAndFillList();
}

void CTestSelection::OnOK()
{
    // An empty name tells the caller that no row was selected.
    m_strSelectedFile = IsEditEnabled() ? m_strPrefix + m_rows[static_cast<size_t>(m_nSelected)].file : std::string();
}

// ---- Sheet ----

BOOL CSheetTestCfg::OnInitDialog()
{
    // The model needs its container before Load, which receives just the file name.
    m_model.m_pmtData = m_pmtData;
    const BOOL loaded = m_model.Load(m_strFileName);
    // The sheet keeps its own copy of the certificate page. It is taken before the result of Load
    // is looked at, so a new test also gets the values the model then holds.
    m_nCertBookId = m_model.m_nCertBookId;
    m_certPageGuid = m_model.m_certPageGuid;
    m_strCertBookName = m_model.m_strCertBookName;
    // A new test has no file yet, so a failed load is expected there and the sheet opens all the
    // same.
    if (!loaded && !m_bNewTest) {
        MLMessageBox(kTestConfigLoadErrorMessage, "Error loading data from TST file", MB_ICONSTOP);
        return FALSE;
    }
    return TRUE;
}

BOOL CSheetTestCfg::Save()
{
    // Only the model is handed on for saving. Whoever changes the sheet's copy of the certificate
    // page must put it into the model first, as the one-dialog editor's OnOK does.
    m_model.m_pmtData = m_pmtData;
    if (m_model.Save(m_strFileName))
        return TRUE;
    MLMessageBox(kTestConfigSaveErrorMessage, "Error saving data to TST file", MB_ICONSTOP);
    return FALSE;
}

// ---- Settings ----

void CPageTestCfgSettings::OnInitDialog()
{
    if (!m_pSheet)
        return;
    const CTestConfig& model = m_pSheet->m_model;
    m_strTitle = model.m_strTitle;
    m_bRestrictToUsers = model.m_bRestrictToUsers;
    m_bShowScoreDialog = model.m_bShowScoreDialog;
    m_bAllowReview = model.m_bAllowReview;
    m_bQuestionsLeftDialog = model.m_bQuestionsLeftDialog;
    m_bTestCompleteDialog = model.m_bTestCompleteDialog;
    m_bPlainTextUserList = model.m_bPlainTextUserList;
    m_bLimitTime = model.m_bLimitTime;
    m_nLimitSeconds = model.m_nLimitSeconds;
    m_nLimitMinutes = model.m_nLimitMinutes;
    m_nLimitHours = model.m_nLimitHours;
}

BOOL CPageTestCfgSettings::Validate(int* refusedControl) const
{
    struct Range {
        int value;
        int high;
        int control;
    };
    // Checked in the order hours, minutes, seconds, with both ends allowed, and the first value
    // out of range ends the search. With 101 hours and 75 minutes, control 2262 is reported and
    // the minutes are not reached.
    for (const Range& range : {Range{m_nLimitHours, 100, 2262}, Range{m_nLimitMinutes, 59, 2248}, Range{m_nLimitSeconds, 59, 680}})
        if (range.value < 0 || range.value > range.high) {
            if (refusedControl)
                *refusedControl = range.control;
            return FALSE;
        }
    return TRUE;
}

BOOL CPageTestCfgSettings::OnOK()
{
    if (!m_pSheet)
        return TRUE;
    CTestConfig& model = m_pSheet->m_model;
    model.m_bRestrictToUsers = m_bRestrictToUsers;
    model.m_bShowScoreDialog = m_bShowScoreDialog;
    model.m_bAllowReview = m_bAllowReview;
    model.m_bQuestionsLeftDialog = m_bQuestionsLeftDialog;
    model.m_bTestCompleteDialog = m_bTestCompleteDialog;
    model.m_bPlainTextUserList = m_bPlainTextUserList;
    model.m_bLimitTime = m_bLimitTime;
    model.m_nLimitSeconds = m_nLimitSeconds;
    model.m_nLimitMinutes = m_nLimitMinutes;
    model.m_nLimitHours = m_nLimitHours;
    // The title goes last, through the same check as on losing the focus. When it is empty the
    // other settings are already in the model, and the model's former title stays.
    return OnKillFocus();
}

BOOL CPageTestCfgSettings::OnKillFocus()
{
    if (!m_pSheet)
        return TRUE;
    if (m_strTitle.empty()) {
        MLMessageBox(kTestConfigNoTitleMessage, "You must give the test a name.", MB_ICONSTOP);
        return FALSE;
    }
    m_pSheet->m_model.m_strTitle = m_strTitle;
    return TRUE;
}

// ---- Book list ----

int CBookListModel::HitTestEx(POINT point, int& column) const
{
    // Set before the first return, so a miss gives -1 for the column as well as for the row.
    column = -1;
    if (m_nRowHeight <= 0 || point.y < 0)
        return -1;
    // The division counts whole rows below the top visible one: with a height of 16, a top row of
    // 3 and y at 40, the result is 3 + 2 = 5. The earlier check on the height keeps this from
    // dividing by zero.
    const int row = m_nTopRow + point.y / m_nRowHeight;
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return -1;
    int left = 0;
    for (size_t c = 0; c < m_columnWidths.size(); ++c) {
        // The left edge belongs to the column and the right edge to the next one. With widths 20
        // and 100, x = 19 falls in column 0, x = 20 in column 1, and x = 120 in none. A column of
        // width 0 can never be hit.
        if (point.x >= left && point.x < left + m_columnWidths[c]) {
            column = static_cast<int>(c);
            return row;
        }
        left += m_columnWidths[c];
    }
    return -1;
}

BOOL CBookListModel::CanEdit(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_columnWidths.size()))
        return FALSE;
    const int least = column == m_nChoiceColumn ? 10 : 5;
    return m_columnWidths[static_cast<size_t>(column)] >= least;
}

BOOL CBookListModel::OnClick(int row, int column)
{
    if (row < 0 || (column != m_nEditColumn && column != m_nChoiceColumn))
        return FALSE;
    // The first click on a row moves the focus and the next one opens the editor. Column and row
    // are checked before this, so a click on another column does not move the focus.
    if (row != m_nFocusedRow) {
        m_nFocusedRow = row;
        return FALSE;
    }
    if (m_bEditing || !CanEdit(column))
        return FALSE;
    // The edit position is recorded for the text column; the choice column leaves these two fields
    // alone.
    if (column == m_nEditColumn) {
        m_nEditRow = row;
        m_nEditColumnStarted = column;
    }
    m_bEditing = TRUE;
    return TRUE;
}

BOOL CBookListModel::OnEndEdit(int row, int column, const std::string* text)
{
    BOOL taken = TRUE;
    // A null text is a cancelled edit: the cells stay as they are and the result is TRUE, as it is
    // for a row outside the list.
    if (text && row >= 0 && row < static_cast<int>(m_rows.size())) {
        BookListRow& cells = m_rows[static_cast<size_t>(row)];
        if (column == m_nEditColumn) {
            // With a total of 4, "5" is refused and the cell keeps its former text, while "4" is
            // taken. The text is stored as typed and becomes a number when the page's OnOK reads
            // it through CellValue.
            if (CellValue(cells.total) < CellValue(*text)) {
                MLMessageBox(kToBeAskedRangeMessage, "\"To be asked\" must be from 0 to \"Question total\"", MB_ICONSTOP);
                taken = FALSE;
            } else {
                m_nEditRow = m_nEditColumnStarted = -1;
                cells.toBeAsked = *text;
            }
        } else if (column == m_nChoiceColumn) {
            const auto& texts = TestOrderTexts();
            const auto found = std::find(texts.begin(), texts.end(), *text);
            // The row's data is the text's position in the list, which is what OnOK stores as the
            // test book's order.
            cells.orderData = static_cast<int>(found - texts.begin());
            cells.order = *text;
        }
    }
    // Editing ends even after a refusal, so that a later click can open the editor again.
    m_bEditing = FALSE;
    return taken;
}

// ---- Books page ----

void CPageTestCfgBooks::OnInitDialog(int dropDeleted)
{
    m_list.m_rows.clear();
    if (!m_pSheet || !m_pSheet->m_pBooks)
        return;
    CTestConfig& model = m_pSheet->m_model;
    CNavObjArray& books = *m_pSheet->m_pBooks;
    if (dropDeleted) {
        // Runs from the end because RemoveAt shifts the later test books down; going forward would
        // skip the one after each removal.
        for (int i = model.GetSize() - 1; i >= 0; --i) {
            // The name is copied, since the message needs it after the test book has been removed.
            const std::string name = model.GetAt(i).GetBookName();
            if (books.FindBookByName(name, 0))
                continue;
            model.RemoveAt(i);
            MLMessageBoxF(kTestBookGoneMessage, MB_ICONWARNING,
                          "The book '%s' has been deleted and is no longer included in the test.", name.c_str());
        }
    }
    for (int b = 0; b < books.GetCount(); ++b) {
        CNavObjBase* book = books.GetBook(b);
        const int count = book->GetQuestionList().GetSize();
        BookListRow row;
        row.name = book->GetName();
        row.total = std::to_string(count);
        row.bookFile = book->m_strFileName;
        // Rows are matched by the course book's file, while the removal above looks books up by
        // name.
        const int found = model.FindBook(book->m_strFileName);
        if (found < 0) {
            row.toBeAsked = "0";
            row.order = TestOrderTexts()[0];
            CTestBook added;
            added.SetInclude(0);
            added.SetBookFile(book->m_strFileName);
            added.SetBookName(book->GetName());
            added.SetQuestionTotal(count);
            added.SetToBeAsked(0);
            added.SetOrder(TEST_ORDER_FORWARD);
            // Opening the page already adds the course book to the model, switched off and with 0
            // questions to be asked. The row keeps the returned index so that OnOK can write
            // straight to it.
            row.testBook = model.Add(added);
        } else {
            row.testBook = found;
            const CTestBook& test = model.GetAt(found);
            row.checked = test.IsIncluded() == 1;
            // The row's total comes from the course's current question list, but this number comes
            // from the test. If questions were deleted since, it may exceed the total until it is
            // edited.
            row.toBeAsked = std::to_string(test.GetToBeAsked());
            const int order = test.GetOrder();
            // An order outside 0 to 2 has no text and would index past the list. The cell stays
            // empty, yet the number is kept in the row and goes back unchanged on OK.
            row.order = order >= 0 && order < 3 ? TestOrderTexts()[static_cast<size_t>(order)] : std::string();
            row.orderData = order;
        }
        m_list.m_rows.push_back(row);
    }
}

void CPageTestCfgBooks::OnOK()
{
    if (!m_pSheet)
        return;
    CTestConfig& model = m_pSheet->m_model;
    for (const BookListRow& row : m_list.m_rows) {
        // The index kept in the row comes first, because two test books may share one file. The
        // search by file serves rows without an index, and a row that finds no test book is passed
        // over.
        const int index = row.testBook >= 0 ? row.testBook : model.FindBook(row.bookFile);
        if (index < 0 || index >= model.GetSize())
            continue;
        CTestBook& book = model.ElementAt(index);
        book.SetInclude(row.checked ? 1 : 0);
        book.SetBookName(row.name);
        book.SetQuestionTotal(CellValue(row.total));
        book.SetToBeAsked(CellValue(row.toBeAsked));
        book.SetOrder(row.orderData);
    }
}

// ---- Score lists ----

std::vector<CNavBookInfo>& CPageTestCfgScoreList::Entries()
{
    // Gives the model's own vector, not a copy, so adding, editing and deleting take effect at
    // once without waiting for the page's OnOK. The sheet must be set; this does not check it.
    return m_bCertificates ? m_pSheet->m_model.m_certificates : m_pSheet->m_model.m_smartJumps;
}

std::vector<std::string> CPageTestCfgScoreList::Rows()
{
    std::vector<std::string> rows;
    if (!m_pSheet)
        return rows;
    for (const CNavBookInfo& entry : Entries())
        rows.push_back(FormatMinScore(entry.m_dMinScore) + "|" + entry.m_strName + "|" +
                       CaptionOf(m_pSheet->m_pKestrinView, entry.m_nBookId, entry.m_pageGuid));
    return rows;
}

void CPageTestCfgScoreList::OnAdd()
{
    CSmartJumpModel dialog;
    dialog.m_pKestrinView = m_pSheet->m_pKestrinView;
    dialog.m_bCertificate = m_bCertificates;
    // The entry joins the list on IDOK alone. A fresh dialog holds book -1, for which its
    // OnInitDialog turns OK off until a page is chosen.
    if (m_runJumpDialog && m_runJumpDialog(dialog) == IDOK)
        Entries().push_back(dialog.m_entry);
}

void CPageTestCfgScoreList::OnEdit(int row)
{
    if (row < 0 || row >= static_cast<int>(Entries().size()))
        return;
    CSmartJumpModel dialog;
    dialog.m_pKestrinView = m_pSheet->m_pKestrinView;
    dialog.m_bCertificate = m_bCertificates;
    // The dialog works on a copy, so cancelling leaves the listed entry as it was.
    dialog.m_entry = Entries()[static_cast<size_t>(row)];
    if (m_runJumpDialog && m_runJumpDialog(dialog) == IDOK)
        Entries()[static_cast<size_t>(row)] = dialog.m_entry;
}

void CPageTestCfgScoreList::OnDelete(int row)
{
    if (row >= 0 && row < static_cast<int>(Entries().size()))
        Entries().erase(Entries().begin() + row);
}

void CPageTestCfgScoreList::OnOK()
{
    // Smart jumps have no count or score of their own in the model, so their list returns here
    // without touching the certificate fields.
    if (!m_bCertificates || !m_pSheet)
        return;
    CTestConfig& model = m_pSheet->m_model;
    model.m_nCertificates = static_cast<int>(model.m_certificates.size());
    model.m_dMinScore = model.m_certificates.empty() ? 0.0 : model.m_certificates.front().m_dMinScore;
}

// ---- Certificate page ----

void CPageTestCfgCertificate::OnInitDialog()
{
    if (!m_pSheet)
        return;
    // The model holds a count and the page a switch: 3 certificates show as 1, and OnOK then
    // writes back 1 or 0.
    m_bShowCertificate = m_pSheet->m_model.m_nCertificates != 0 ? 1 : 0;
    m_dMinScore = m_pSheet->m_model.m_dMinScore;
    m_strPageName = CaptionOf(m_pSheet->m_pKestrinView, m_pSheet->m_nCertBookId, m_pSheet->m_certPageGuid);
}

void CPageTestCfgCertificate::OnSelect()
{
    if (!m_pSheet)
        return;
    CKestrinView* view = m_pSheet->m_pKestrinView;
    if (!view) {
        MLMessageBox(kTestConfigNoViewMessage, "m_pKestrinView is NULL!\nImplementation of this feature is incomplete.",
                     MB_ICONSTOP);
        return;
    }
    // The chosen page goes into the configuration, which the sheet saves, and into the sheet's
    // copy, which the page shows when it opens again.
    CTestConfig& model = m_pSheet->m_model;
    // The view is given copies, so that the model and the sheet change together, and just when it
    // reports a choice.
    int bookId = model.m_nCertBookId;
    CGuid guid = model.m_certPageGuid;
    std::string name;
    if (view->OnViewToc(bookId, guid, name)) {
        model.m_nCertBookId = m_pSheet->m_nCertBookId = bookId;
        model.m_certPageGuid = m_pSheet->m_certPageGuid = guid;
        model.m_strCertBookName = m_pSheet->m_strCertBookName = name;
    }
    // Runs after a cancelled choice too, and then shows the caption of the page already set.
    m_strPageName = CaptionOf(view, model.m_nCertBookId, model.m_certPageGuid);
}

void CPageTestCfgCertificate::OnOK()
{
    if (!m_pSheet)
        return;
    m_pSheet->m_model.m_nCertificates = m_bShowCertificate;
    m_pSheet->m_model.m_dMinScore = m_dMinScore;
    // Called last, when the switch and the score are already in the model.
    m_pSheet->m_model.StoreSingleCertificate();
}

// ---- Score jump ----

void CSmartJumpModel::OnInitDialog()
{
    m_dScore = m_entry.m_dMinScore;
    m_strCaption.clear();
    // Book -1 means that no page has been chosen yet. OK stays off then, because the entry would
    // lead nowhere.
    if (m_entry.m_nBookId == -1) {
        m_bOkEnabled = FALSE;
        return;
    }
    m_bOkEnabled = TRUE;
    m_strCaption = CaptionOf(m_pKestrinView, m_entry.m_nBookId, m_entry.m_pageGuid);
}

void CSmartJumpModel::OnSelectPage(double typedScore)
{
    if (!m_pKestrinView)
        return;
    // Keeps the score typed so far, so it is not lost when the choice is cancelled.
    m_dScore = typedScore;
    int bookId = m_entry.m_nBookId;
    CGuid guid = m_entry.m_pageGuid;
    std::string name;
    if (m_pKestrinView->OnViewToc(bookId, guid, name)) {
        m_entry.m_nBookId = bookId;
        m_entry.m_pageGuid = guid;
        m_entry.m_strName = name;
    }
    // Looks up the entry as it now stands, newly chosen or unchanged. OK is turned on when its
    // book exists and off when it does not.
    CNavObjBase* book = FindBook(m_pKestrinView, m_entry.m_nBookId);
    if (!book) {
        m_bOkEnabled = FALSE;
        return;
    }
    const int page = book->FindPage(m_entry.m_nBookId, m_entry.m_pageGuid);
    if (page >= 0) {
        m_entry.m_dMinScore = typedScore;
        m_strCaption = book->GetPageCaption(page);
    }
    m_bOkEnabled = TRUE;
}

// ---- Test book dialog ----

void CTstCfgDataModel::OnInitDialog()
{
    m_bInclude = m_book.IsIncluded();
    // Both texts are held to 256 characters here and again in OnOK, since the dialog's fields may
    // have been typed longer in between.
    m_strFile = m_book.GetBookFile().substr(0, 256);
    m_strName = m_book.GetBookName().substr(0, 256);
    m_strTotal = std::to_string(m_book.GetQuestionTotal());
    m_strToBeAsked = std::to_string(m_book.GetToBeAsked());
    m_nOrder = m_book.GetOrder() >= 0 && m_book.GetOrder() < 3 ? m_book.GetOrder() : 0;
}

void CTstCfgDataModel::OnToBeAskedKillFocus()
{
    if (CellValue(m_strTotal) < CellValue(m_strToBeAsked)) {
        MLMessageBox(kToBeAskedRangeDataMessage, "\"To be asked\" must be from 0 to \"Question total\"", MB_ICONSTOP);
        // Relies on OnToBeAskedFocus having stored the text on entry. With a total of 10 and 5
        // remembered, typing 12 brings back 5.
        m_strToBeAsked = m_strRemembered;
    }
}

void CTstCfgDataModel::OnTotalKillFocus()
{
    // Here the total wins: lowering it from 10 to 3 while 5 are to be asked makes that 3, without
    // a message.
    if (CellValue(m_strTotal) < CellValue(m_strToBeAsked))
        m_strToBeAsked = m_strTotal;
}

BOOL CTstCfgDataModel::OnOK()
{
    // Checked once more before anything is written, so a refusal leaves m_book unchanged even if
    // the focus handlers have not run.
    if (CellValue(m_strTotal) < CellValue(m_strToBeAsked))
        return FALSE;
    m_book.SetInclude(m_bInclude);
    m_book.SetBookFile(m_strFile.substr(0, 256));
    m_book.SetBookName(m_strName.substr(0, 256));
    m_book.SetQuestionTotal(CellValue(m_strTotal));
    m_book.SetToBeAsked(CellValue(m_strToBeAsked));
    m_book.SetOrder(m_nOrder >= 0 && m_nOrder < 3 ? m_nOrder : TEST_ORDER_FORWARD);
    return TRUE;
}

// ---- One-dialog editor ----

BOOL CTestCfgModel::OnInitDialog()
{
    // Loading comes first, as the fields, the book rows and the caption below are all filled from
    // the sheet.
    if (!m_sheet.OnInitDialog())
        return FALSE;
    const CTestConfig& model = m_sheet.m_model;
    m_bRestrictToUsers = model.m_bRestrictToUsers;
    m_bShowScoreDialog = model.m_bShowScoreDialog;
    // A count of certificates in the chunk form; the check box is a switch.
    m_bShowCertificate = model.m_nCertificates != 0 ? 1 : 0;
    m_bAllowReview = model.m_bAllowReview;
    m_dMinScore = model.m_dMinScore;
    // With 0, test books whose course book is gone stay in the model. They get no row, so OnOK
    // leaves them as they were loaded.
    m_books.OnInitDialog(0);
    m_strTitle = model.m_strTitle;
    m_strCertPageName = CaptionOf(m_sheet.m_pKestrinView, m_sheet.m_nCertBookId, m_sheet.m_certPageGuid);
    return TRUE;
}

void CTestCfgModel::OnSelect()
{
    CKestrinView* view = m_sheet.m_pKestrinView;
    if (!view)
        return;
    int bookId = m_sheet.m_nCertBookId;
    CGuid guid = m_sheet.m_certPageGuid;
    std::string name;
    if (view->OnViewToc(bookId, guid, name)) {
        // The choice goes into the sheet's copy alone; the model takes it over in OnOK.
        m_sheet.m_nCertBookId = bookId;
        m_sheet.m_certPageGuid = guid;
        m_sheet.m_strCertBookName = name;
    }
    CNavObjBase* book = FindBook(view, m_sheet.m_nCertBookId);
    const int page = book ? book->FindPage(m_sheet.m_nCertBookId, m_sheet.m_certPageGuid) : -1;
    // If the page cannot be found, the former caption stays.
    if (page >= 0)
        m_strCertPageName = book->GetPageCaption(page);
}

void CTestCfgModel::OnAddBook()
{
    CTstCfgDataModel dialog;
    if (!m_runBookDialog || m_runBookDialog(dialog) != IDOK)
        return;
    const CTestBook& book = dialog.m_book;
    BookListRow row;
    row.checked = book.IsIncluded() == 1;
    row.name = book.GetBookName();
    row.total = std::to_string(book.GetQuestionTotal());
    row.toBeAsked = std::to_string(book.GetToBeAsked());
    row.orderData = book.GetOrder();
    row.order = row.orderData >= 0 && row.orderData < 3 ? TestOrderTexts()[static_cast<size_t>(row.orderData)] : "";
    row.bookFile = book.GetBookFile();
    // Added to the model first, because the row needs the index that Add returns.
    row.testBook = m_sheet.m_model.Add(book);
    m_books.m_list.m_rows.push_back(row);
}

void CTestCfgModel::OnDeleteBook(int row)
{
    std::vector<BookListRow>& rows = m_books.m_list.m_rows;
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    if (MLMessageBox(kTestConfigDeleteElementMessage, "Do you really want to delete selected element?",
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Rows follow the course's book order and the test books the file's: the row names its own
    // test book, as OK takes it; the test book at the row's index may be another.
    const int index = rows[static_cast<size_t>(row)].testBook;
    if (index >= 0 && index < m_sheet.m_model.GetSize()) {
        m_sheet.m_model.RemoveAt(index);
        // The test books behind the removed one have moved down by one, so their rows must follow.
        // If rows name test books 2, 0 and 1 and the second row is deleted, the others become 1
        // and 0. Without this, OK would write their cells into the wrong test books.
        for (BookListRow& other : rows)
            if (other.testBook > index)
                --other.testBook;
    }
    rows.erase(rows.begin() + row);
    // The focus follows its row: with row 4 focused, deleting row 1 makes it 3. Deleting the
    // focused row clears the focus, so the next click selects a row instead of opening an editor.
    int& focused = m_books.m_list.m_nFocusedRow;
    if (focused == row)
        focused = -1;
    else if (focused > row)
        --focused;
}

BOOL CTestCfgModel::OnOK()
{
    // The title is checked before anything goes into the model, so a refused OK leaves the model
    // as it was.
    if (m_strTitle.empty()) {
        MLMessageBox(kTestConfigNoTitleMessage, "You must give the test a name.", MB_ICONSTOP);
        return FALSE;
    }
    CTestConfig& model = m_sheet.m_model;
    model.m_strTitle = m_strTitle;
    m_books.OnOK();
    model.m_bRestrictToUsers = m_bRestrictToUsers;
    model.m_bShowScoreDialog = m_bShowScoreDialog;
    model.m_nCertificates = m_bShowCertificate;
    model.m_bAllowReview = m_bAllowReview;
    model.m_dMinScore = m_dMinScore;
    // Moves the page chosen in OnSelect from the sheet's copy into the model. This has to come
    // before StoreSingleCertificate and Save, which work on the model.
    model.m_nCertBookId = m_sheet.m_nCertBookId;
    model.m_certPageGuid = m_sheet.m_certPageGuid;
    model.m_strCertBookName = m_sheet.m_strCertBookName;
    model.StoreSingleCertificate();
    return m_sheet.Save();
}
