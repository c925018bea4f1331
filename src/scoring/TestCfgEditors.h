// The test configuration editors without their windows: the Test Selection list of a course's
// ".TST" files, the sheet that edits one configuration with its Settings, Books, Multiple
// Certificates and Smart Jump pages (and the Certificate and Scoring pages that no sheet of this
// program shows), the score jump dialog, the book list's in-place editing rules, and the
// one-dialog editor with its test book dialog. The windows in scoring/ui only
// show these. Everything here is reached only through the authoring command "Configure Tests".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "course/NavBookInfo.h"
#include "platform/WinTypes.h"
#include "scoring/TestConfig.h"

class CKestrinView;
class CNavObjArray;
class CPmtFile;

constexpr UINT kTestConfigNoContainerMessage = 258001;
constexpr UINT kTestConfigDeleteMessage = 258002;
constexpr UINT kTestConfigLoadErrorMessage = 256001;
constexpr UINT kTestConfigNoTitleMessage = 256002;
constexpr UINT kTestConfigSaveErrorMessage = 256003;
constexpr UINT kTestConfigDeleteElementMessage = 256004;
constexpr UINT kTestConfigNoViewMessage = 256005;
constexpr UINT kTestBookGoneMessage = 3140;
constexpr UINT kToBeAskedRangeMessage = 257001;
constexpr UINT kToBeAskedRangeDataMessage = 251001;

// The title of a ".TST" file as the selection list shows it: line 2 of the older text form, or
// variable 210001 of the only chunk "TEST"; FALSE when it is neither.
BOOL ReadTestTitleFromBytes(std::string_view bytes, std::string& title);
BOOL ReadTestTitle(CPmtFile* container, const std::string& name, std::string& title);

// The order texts of a test book.
const std::vector<std::string>& TestOrderTexts();
// A minimum score as the score lists show it: "%f" without trailing zeros and point.
std::string FormatMinScore(double score);

class CSheetTestCfg;

// "Test Selection" (322).
class CTestSelection {
public:
    struct Row {
        std::string title;
        std::string file;
    };
    // Lists every internal file ending exactly in ".TST" whose title reads; the rows listed.
    int FindTSTAndFillList();
    BOOL IsEditEnabled() const { return m_nSelected >= 0 && m_nSelected < static_cast<int>(m_rows.size()); }
    void Select(int row) { m_nSelected = row; }
    // New: a fresh file name from the tick count, the sheet, and on OK a new row.
    void OnNew(uint32_t tick);
    void OnEdit();
    // Delete, after the question.
    void OnDelete();
    void OnOK();

    CPmtFile* m_pmtData = nullptr;
    CNavObjArray* m_pBooks = nullptr;
    CKestrinView* m_pKestrinView = nullptr;
    std::string m_strSelectedFile;
    std::string m_strPrefix;
    std::vector<Row> m_rows;
    int m_nSelected = -1;
    // The sheet's window: runs it over the sheet model, IDOK or IDCANCEL.
    std::function<int(CSheetTestCfg& sheet)> m_runSheet;
};

// The configuration sheet: its model and what its pages do to it.
class CSheetTestCfg {
public:
    // Loads the file; FALSE (after 256001 unless the test is new) when the sheet must close.
    BOOL OnInitDialog();
    BOOL Save();
    std::string GetTitle() const { return m_model.m_strTitle; }

    CPmtFile* m_pmtData = nullptr;
    CNavObjArray* m_pBooks = nullptr;
    CKestrinView* m_pKestrinView = nullptr;
    std::string m_strFileName;
    BOOL m_bNewTest = FALSE;
    int m_nCertBookId = -1;
    CGuid m_certPageGuid;
    std::string m_strCertBookName;
    CTestConfig m_model;
};

// Settings page (362).
class CPageTestCfgSettings {
public:
    explicit CPageTestCfgSettings(CSheetTestCfg* sheet) : m_pSheet(sheet) {}
    void OnInitDialog();
    BOOL AreTimeEditsEnabled() const { return m_bLimitTime != 0; }
    // The range checks of the three time values; FALSE names the first refused.
    BOOL Validate(int* refusedControl = nullptr) const;
    // Every field into the model. An empty title gives 256002 and keeps the model's (FALSE);
    // the sheet closes all the same.
    BOOL OnOK();
    // The same title check when the page's window loses the focus.
    BOOL OnKillFocus();

    CSheetTestCfg* m_pSheet;
    std::string m_strTitle;
    int m_bRestrictToUsers = 0;
    int m_bShowScoreDialog = 0;
    int m_bAllowReview = 0;
    int m_bQuestionsLeftDialog = 0;
    int m_bTestCompleteDialog = 0;
    int m_bPlainTextUserList = 0;
    int m_bLimitTime = 0;
    int m_nLimitSeconds = 0;
    int m_nLimitMinutes = 0;
    int m_nLimitHours = 0;
};

// One row of the book list: the cells as texts and the order as the row's data.
struct BookListRow {
    bool checked = false;
    std::string name;
    std::string total;
    std::string toBeAsked;
    std::string order;
    int orderData = 0;
    std::string bookFile; // the course book's file
    // The test book the row stands for: a book file may be in the test twice (Add takes any),
    // so the file alone does not name it.
    int testBook = -1;
};

// The book list's in-place editing (6.124): which cell a point falls in and the rules that
// take an edited text back.
class CBookListModel {
public:
    // The row and column under the point (rows of the given height from the top visible
    // row); -1 when none.
    int HitTestEx(POINT point, int& column) const;
    // Whether an editor may open on the column (the edit needs more than 4 pixels, the
    // choice more than 9).
    BOOL CanEdit(int column) const;
    // A click on a cell: on a row not focused only focuses it; on the focused row TRUE when an
    // editor opens (edit or choice column).
    BOOL OnClick(int row, int column);
    // The end of an edit; an empty optional text means cancelled. FALSE when the text was
    // refused (after 257001).
    BOOL OnEndEdit(int row, int column, const std::string* text);

    std::vector<BookListRow> m_rows;
    std::vector<int> m_columnWidths;
    int m_nRowHeight = 16;
    int m_nTopRow = 0;
    int m_nEditColumn = 3;
    int m_nChoiceColumn = 4;
    int m_nEditRow = -1;
    int m_nEditColumnStarted = -1;
    int m_nFocusedRow = -1;
    BOOL m_bEditing = FALSE;
};

// Books page (363).
class CPageTestCfgBooks {
public:
    explicit CPageTestCfgBooks(CSheetTestCfg* sheet) : m_pSheet(sheet) {}
    // Drops test books whose course book is gone (3140 for each), then one row per course
    // book, appending test books for new ones. With report 0 nothing is dropped (the
    // one-dialog editor).
    void OnInitDialog(int dropDeleted = 1);
    void OnOK();

    CSheetTestCfg* m_pSheet;
    CBookListModel m_list;
};

// The Multiple Certificates and Smart Jump pages: one list of score references.
class CPageTestCfgScoreList {
public:
    CPageTestCfgScoreList(CSheetTestCfg* sheet, int certificates) : m_pSheet(sheet), m_bCertificates(certificates) {}
    std::vector<CNavBookInfo>& Entries();
    // "score|book|page caption" per entry.
    std::vector<std::string> Rows();
    void OnAdd();
    void OnEdit(int row);
    void OnDelete(int row);
    // Certificates: their count and the first one's minimum score into the model.
    void OnOK();

    CSheetTestCfg* m_pSheet;
    int m_bCertificates;
    // The score jump dialog's window over its model.
    std::function<int(class CSmartJumpModel& model)> m_runJumpDialog;
};

// Certificate page (365): the single certificate, its switch and its least score. No sheet of this
// program adds it; the Multiple Certificates page serves instead.
class CPageTestCfgCertificate {
public:
    explicit CPageTestCfgCertificate(CSheetTestCfg* sheet) : m_pSheet(sheet) {}
    void OnInitDialog();
    // The range check of the score (0 to 100).
    BOOL Validate() const { return m_dMinScore >= 0.0 && m_dMinScore <= 100.0; }
    // Select: the table of contents chooses the certificate page; 256005 without a view.
    void OnSelect();
    void OnOK();

    CSheetTestCfg* m_pSheet;
    int m_bShowCertificate = 0;
    double m_dMinScore = 0.0;
    std::string m_strPageName;
};

// Scoring page (430): a choice of scoring type that no field of the configuration keeps. No
// sheet of this program adds it.
class CPageTestCfgScoring {
public:
    enum ScoringType : int { PERCENT_BASED = 0, POINT_BASED = 1, PASS_FAIL = 2, LETTER_SCORE = 3 };
    int m_nScoringType = PERCENT_BASED;
};

// "Edit Smart Score Jump" (368).
class CSmartJumpModel {
public:
    void OnInitDialog();
    // Select Page: the score typed, then the table of contents.
    void OnSelectPage(double typedScore);
    void OnOK(double typedScore) { m_entry.m_dMinScore = typedScore; }
    std::string GetTitle() const { return m_bCertificate ? "Test Certificate" : "Edit Smart Score Jump"; }
    std::string GetSelectText() const { return m_bCertificate ? "Select Certificate" : "Select Page"; }
    std::string GetPageLabel() const { return m_bCertificate ? "Certificate to jump to" : "Page to jump to"; }

    CNavBookInfo m_entry{CGuid(TRUE), std::string(), -1, 0.0};
    double m_dScore = 0.0;
    std::string m_strCaption;
    BOOL m_bOkEnabled = TRUE;
    CKestrinView* m_pKestrinView = nullptr;
    BOOL m_bCertificate = FALSE;
};

// "Edit TstCfg Data" (323).
class CTstCfgDataModel {
public:
    void OnInitDialog();
    void OnToBeAskedFocus() { m_strRemembered = m_strToBeAsked; }
    // Leaving "To Be Asked": above the total gives 251001 and the remembered text.
    void OnToBeAskedKillFocus();
    // Leaving "Question Total": a total below "To Be Asked" lowers it.
    void OnTotalKillFocus();
    // FALSE (no message) while "To Be Asked" is above the total.
    BOOL OnOK();

    CTestBook m_book;
    int m_bInclude = 0;
    std::string m_strFile;
    std::string m_strName;
    std::string m_strTotal;
    std::string m_strToBeAsked;
    int m_nOrder = 0;
    std::string m_strRemembered;
};

// "Test Configuration " (321): the whole configuration in one dialog, saved by its OK. The sheet
// carries the file, the course and the view, the model and the certificate page being edited.
class CTestCfgModel {
public:
    // Loads the file and fills the dialog's values, the book rows (keeping test books whose
    // course book is gone) and the certificate page's caption; FALSE (after 256001 unless the
    // test is new) when the dialog must close.
    BOOL OnInitDialog();
    // The smart jumps as their list shows them: "score|book|page caption".
    std::vector<std::string> SmartJumpRows() { return m_jumps.Rows(); }
    // Select: the table of contents chooses the certificate page. Nothing without a view.
    void OnSelect();
    // Add: the test book dialog on a new test book; on OK the book and its row.
    void OnAddBook();
    // Delete, after the question: the row and the test book it stands for.
    void OnDeleteBook(int row);
    void OnAddJump() { m_jumps.OnAdd(); }
    void OnEditJump(int row) { m_jumps.OnEdit(row); }
    void OnDeleteJump(int row) { m_jumps.OnDelete(row); }
    // Empty title: 256002 and FALSE; a failed save: 256003 and FALSE. Either keeps the dialog
    // open.
    BOOL OnOK();

    CSheetTestCfg m_sheet;
    CPageTestCfgBooks m_books{&m_sheet};
    CPageTestCfgScoreList m_jumps{&m_sheet, 0};
    std::string m_strTitle;
    int m_bRestrictToUsers = 0;
    int m_bShowCertificate = 0;
    int m_bShowScoreDialog = 0;
    int m_bAllowReview = 0;
    std::string m_strCertPageName;
    double m_dMinScore = 0.0;
    // The test book dialog's window over its model; what Add runs.
    std::function<int(CTstCfgDataModel& model)> m_runBookDialog;
};
