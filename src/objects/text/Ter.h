// CTer: the window of formatted text, in place of the editor kit's window. It holds a document of
// the kit's model, lays it out and paints it with the text engine (TerLayout.h) on the canvas,
// keeps the caret and the selection (mouse and keys), copies through the platform's text
// clipboard, searches, keeps bookmarks, carries out the kit's commands (by the ids of the kit's
// menu "TERMENU") with undo over the document's history, takes typing where it is not
// read-only, and prints on the PDF canvas. Documents come in and go out in the kit's forms
// (TerRead.h, TerSave.h).
//
// The kit's "lines" are the model's paragraphs here: a kit line is a matter of the file only.
// The kit's own dialogs (styles, borders, spacing, tabs, tables, pictures, frames) belong to
// authoring and are not offered: their commands report unavailable.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/text/TerDocument.h"
#include "objects/text/TerLayout.h"
#include "objects/text/TerRead.h"
#include "platform/Window.h"

class CFile;
class CMemoryBuffer;

// Commands of the kit's menu "TERMENU" that the program sends, and 606, its deletion of the
// selection.
enum TerCommand : UINT {
    TER_CMD_DELETE_SELECTION = 606,
    TER_CMD_SELECT_ALL = 625,
    TER_CMD_CUT = 628,
    TER_CMD_COPY = 629,
    TER_CMD_PASTE = 630,
    TER_CMD_EMBED_PICTURE = 632,
    TER_CMD_SEARCH = 633,
    TER_CMD_SEARCH_FORWARD = 634,
    TER_CMD_SEARCH_BACKWARD = 635,
    TER_CMD_REPLACE = 636,
    TER_CMD_UNDO = 638,
    TER_CMD_JUMP = 646,
    TER_CMD_CHAR_NORMAL = 647,
    TER_CMD_BOLD = 648,
    TER_CMD_UNDERLINE = 649,
    TER_CMD_ITALIC = 650,
    TER_CMD_STRIKE = 651,
    TER_CMD_SUPERSCRIPT = 652,
    TER_CMD_SUBSCRIPT = 653,
    TER_CMD_TEXT_COLOR = 654,
    TER_CMD_FONTS = 655,
    TER_CMD_PARA_NORMAL = 656,
    TER_CMD_CENTER = 657,
    TER_CMD_RIGHT_JUSTIFY = 658,
    TER_CMD_INDENT_LEFT = 659,
    TER_CMD_INDENT_RIGHT = 660,
    TER_CMD_DOUBLE_SPACE = 661,
    TER_CMD_HANGING_INDENT = 662,
    TER_CMD_JUSTIFY_BOTH = 663,
    TER_CMD_CLEAR_TAB = 666,
    TER_CMD_CLEAR_ALL_TABS = 667,
    TER_CMD_RULER = 680,
    TER_CMD_TOOL_BAR = 681,
    TER_CMD_STATUS_RIBBON = 682,
    TER_CMD_HIDDEN_TEXT = 686,
    TER_CMD_DOUBLE_UNDERLINE = 688,
    TER_CMD_PROTECT = 689,
    TER_CMD_PROTECTION_LOCK = 690,
    TER_CMD_BORDER_SHADING = 691,
    TER_CMD_PARAGRAPH_MARKER = 692,
    TER_CMD_INSERT_TABLE = 694,
    TER_CMD_SHOW_GRIDLINES = 699,
    TER_CMD_HYPERLINK_CURSOR = 710,
    TER_CMD_TEXT_BACKGROUND = 711,
    TER_CMD_FRAME = 718,
    TER_CMD_PARA_SPACING = 720,
    TER_CMD_KEEP_TOGETHER = 723,
    TER_CMD_KEEP_WITH_NEXT = 724,
    TER_CMD_BOXED = 725,
    TER_CMD_BULLET = 729,
    TER_CMD_EDIT_STYLE = 730,
    TER_CMD_SET_TAB = 734,
    TER_CMD_SPELL_CHECK = 741,
    TER_CMD_REDO = 747,
    TER_CMD_NUMBERING = 748,
    TER_CMD_BOOKMARK = 753,
};

// The kit's field record, as our own record: what the program reads and writes of the kit's
// state. Lines are paragraphs, columns offsets in them.
struct TerField {
    int32_t size = 928;
    int32_t scrollFlag = 1;            // cleared while the window scrolls line by line
    int32_t caretColumn = 0;
    int32_t caretLine = 0;
    COLORREF backgroundColor = RGB(255, 255, 255);
    int32_t selectionKind = 0;         // 0 none, 1 whole lines, 2 characters
    int32_t selectionBeginColumn = 0;
    int32_t selectionEndColumn = 0;
    int32_t selectionBeginLine = 0;
    int32_t selectionEndLine = 0;
    int32_t caretLineLength = 0;
    int32_t shadeProtected = 1;        // protected text is drawn shaded
    int32_t protectFlag = 0;           // offset 684
    int32_t linkStyle = 0;             // style bits that mark hyperlink text
    COLORREF linkColor = 0;            // colour that marks hyperlink text
    int32_t showGridlines = 1;         // command 699
    int32_t lineCount = 0;
    int32_t modified = 0;              // changes not yet reported
    int32_t selectAllBeforeEnd = 0;    // offset 796
    int32_t protectValue = 0;          // offset 916
};

// The kit's event of a click on hyperlink text (2726) and what it carries.
constexpr UINT TER_EVENT_HYPERLINK = 2726;
struct TerHyperlinkEvent {
    std::string code; // the hidden link code, blanks and braces included
    std::string text; // the visible link text
};

// The kit's question before another document replaces a modified one.
constexpr UINT kTerSaveChangesMessage = 77011;

class CTer;
// The kit's event callback: (window, event, two arguments); 1 when handled.
using TerEventCallback = std::function<int(CTer* window, UINT event, WPARAM wParam, LPARAM lParam)>;

// The kit-wide option flags (the first and the second word). Flag 2 of the second word makes
// the windows created next draw no background of their own.
constexpr uint32_t TER_OPTION_TRANSPARENT = 2;
void TerSetOptionFlags(bool on, uint32_t flags);
void TerSetOptionFlags2(bool on, uint32_t flags);
uint32_t TerGetOptionFlags();
uint32_t TerGetOptionFlags2();

// The kit's start: makes sure fonts can be laid out. FALSE when the text engine cannot start.
BOOL TerStaticInit();

// What the kit asks of the user beyond the clipboard, installed by the text layer's windows:
// a line of text (search, bookmark names), a colour, and the printing of a finished PDF. Without
// them every question is cancelled and printing writes the PDF only.
using TerPrompt = std::function<bool(const std::string& caption, const std::string& label, std::string& value)>;
using TerColorChooser = std::function<bool(COLORREF& color)>;
using TerPrintJob = std::function<bool(const std::string& pdfPath, BOOL withDialog)>;
TerPrompt SetTerPrompt(TerPrompt prompt);
TerColorChooser SetTerColorChooser(TerColorChooser chooser);
TerPrintJob SetTerPrintJob(TerPrintJob job);
bool RunTerPrompt(const std::string& caption, const std::string& label, std::string& value);
bool RunTerColorChooser(COLORREF& color);

// Writes the document as pages of its paper (the first section's margins) into a PDF file.
BOOL TerPrintToPdf(const CTerDocument& doc, const std::string& path, bool showHidden = false);

// An archive over a file, storing or loading: what CTer's serialising needs of the framework's
// archive. Failures come back as FALSE rather than as exceptions.
struct TerArchive {
    CFile& file;
    bool storing;
};

// Suspends the main window's redrawing while it lives (nothing in the program uses it). The
// nesting count is process-wide; the target is told to stop and to start redrawing.
class CRedrawLock {
public:
    CRedrawLock();
    ~CRedrawLock();
    CRedrawLock(const CRedrawLock&) = delete;
    CRedrawLock& operator=(const CRedrawLock&) = delete;
    static void Reset();
    static int GetDepth();
    // The main window's redraw switch; none: the lock only counts.
    static void SetTarget(std::function<void(bool redraw)> target);
};

class CTer : public platform::Window {
public:
    static constexpr DWORD kDefaultStyle = 0x40800049; // WS_CHILD, WS_BORDER and the kit's 0x49
    static constexpr size_t kSliceBytes = 0x4000;
    static constexpr UINT_PTR kAnimationTimer = 0x7E01;

    CTer();
    ~CTer() override;

    // Creation: the style 0 takes GetDefaultStyle. Nonzero on success.
    virtual BOOL Create(DWORD style, const RECT& rect, platform::Window* parent, UINT id);
    virtual BOOL CreateEx(DWORD exStyle, DWORD style, const RECT& rect, platform::Window* parent, UINT id);
    virtual DWORD GetDefaultStyle() const { return kDefaultStyle; }
    // Replaces the document with one empty paragraph.
    virtual void Clear();

    // Commands: sent only when available; the result of carrying it out, 0 when not sent.
    LRESULT SendCommand(UINT command);
    // Carries a command out whatever its state (the kit's window procedure).
    LRESULT CallControlProc(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL IsCommandEnabled(UINT command) const;
    BOOL IsCommandChecked(UINT command) const;
    // The kit's own queries: 0 when available; 8 when checked.
    int QueryCommandAvailable(UINT command) const;
    int QueryCommandChecked(UINT command) const;

    // Documents, in the current save format.
    std::vector<uint8_t> GetText() const;
    // Loads a document (format detected). The name, when given, becomes the window's title.
    BOOL SetText(const uint8_t* bytes, size_t length, const char* name = nullptr, int flag = 0);
    void SetTextFromString(const CMemoryBuffer* buffer);
    void GetTextBytes(CMemoryBuffer& buffer) const;
    int RefreshTextBuffer();
    BOOL Serialize(TerArchive& archive);
    BOOL SerializeRaw(TerArchive& archive);
    BOOL WriteText(TerArchive& archive);
    BOOL ReadText(TerArchive& archive, size_t length);
    // The kit's TerSave and TerRead over disk files; an empty name asks for one (SaveAs, Open).
    BOOL SaveFile(const std::string& path);
    BOOL ReadFile(const std::string& path);
    // The kit's Save As dialog: the filter chosen sets the save format, then the file is saved.
    // FALSE when cancelled or not saved.
    BOOL SaveAs();
    // The kit's Open dialog, starting at the filter of the document's input format. Another file
    // than the window's own replaces the document, after asking whether a modified one is to be
    // saved first. TRUE when a file was read.
    BOOL Open();
    // Inserts an RTF or text file at (line, column), -1 and -1 being the caret. FALSE when the
    // file cannot be read.
    BOOL InsertFileAt(const std::string& path, int line, int column, BOOL repaint);

    void Cut() { SendCommand(TER_CMD_CUT); }
    void Copy() { SendCommand(TER_CMD_COPY); }
    void Paste() { SendCommand(TER_CMD_PASTE); }
    BOOL Undo()
    {
        SendCommand(TER_CMD_UNDO);
        return 1;
    }
    BOOL CanUndo() const { return IsCommandEnabled(TER_CMD_UNDO); }

    // Absolute positions.
    void GetSelection(int& start, int& end) const;
    void DeleteSelection();
    void ReplaceSelection(const std::string& text);
    void Select(int first, int last, BOOL repaint);
    void ScrollLines(int lines, int columns);
    int GetLineText(int line, uint16_t* buffer) const;
    int GetLineLength(int line) const;
    int GetLineStart(int line) const;
    int GetLineOfPosition(int position) const;
    int GetLineCount() const { return static_cast<int>(m_doc.paragraphs.size()); }
    int GetCaretColumn() const;
    BOOL IsModified() const { return m_bModified ? TRUE : FALSE; }
    void SetModified(BOOL modified) { m_bModified = modified != FALSE; }
    void SetReadOnly(BOOL readOnly);
    BOOL IsReadOnly() const { return m_bReadOnly ? TRUE : FALSE; }
    void DestroyKitWindow(int flag) { DestroyWindow(); }

    // The kit's operations.
    BOOL GetField(TerField& field) const;
    BOOL SetField(const TerField& field);
    void InsertText(const std::string& text, BOOL repaint);
    void InsertTextAt(const std::string& text, int line, int column, BOOL repaint);
    void SelectRange(int line1, int column1, int line2, int column2, BOOL repaint);
    void RemoveSelection(BOOL repaint);
    void SetCaret(int line, int column, BOOL repaint);
    // The text of a line into the buffer; negative when the line does not exist.
    int GetLineTextKit(int line, std::string& text) const;
    BOOL GetFontInfo(int format, std::string& face, int& points, int32_t& style) const;
    BOOL GetFontColors(int format, COLORREF& text, COLORREF& background) const;
    int GetCurrentFormat() const;
    void SetCharStyle(int32_t bits, BOOL on, BOOL repaint);
    void SetFaceName(const std::string& face, BOOL repaint);
    void SetPointSize(int points, BOOL repaint);
    void SetTextColor(COLORREF color, BOOL repaint);
    void SetTextBackground(COLORREF color, BOOL repaint);
    void SetDefaultFont(const std::string& face, int points);
    void SetWindowOptions(bool on, uint32_t flags);
    void SetBorderStyle(int style);
    int GetBorderStyle() const { return m_nBorderStyle; }
    void SetSaveFormat(int selector) { m_nSaveFormat = selector; }
    int GetSaveFormat() const { return m_nSaveFormat; }
    // Bookmarks: with -1 the count; with an index its name.
    int GetBookmark(int index, std::string& name) const;
    BOOL InsertBookmark(int line, int column, const std::string& name);
    BOOL GoToBookmark(const std::string& name, BOOL repaint);
    int PositionFromLineColumn(int line, int column) const;
    void LineColumnFromPosition(int position, int& line, int& column) const;
    BOOL SelectHyperlinkAt(int line, int column, BOOL repaint);
    BOOL Print(BOOL withDialog);
    void SetEventCallback(TerEventCallback callback) { m_callback = std::move(callback); }
    void SetUserPointer(void* pointer) { m_pUser = pointer; }
    void* GetUserPointer() const { return m_pUser; }
    void SetLinkLoader(TerLinkLoader loader) { m_linkLoader = std::move(loader); }
    // Searches for the text from the caret; TRUE when found (the text is then selected).
    BOOL Search(const std::string& text, bool forward);
    // The font dialog on the format at the caret; TRUE when a font was chosen and applied.
    BOOL ChooseFontAtCaret();
    const std::string& GetSearchText() const { return m_strSearch; }

    const CTerDocument& GetDocument() const { return m_doc; }
    // Replaces the document (kept for undo when not read-only).
    void SetDocument(const CTerDocument& doc);
    // The layout at the window's text width.
    const CTerLayout& GetLayout();
    RECT GetTextRect() const;
    int GetScrollPos() const { return m_nScrollY; }
    bool IsTransparent() const { return m_bTransparent; }
    const std::string& GetTitle() const { return m_strTitle; }

    // The document last fetched for serialising.
    const std::vector<uint8_t>& GetDocumentBuffer() const { return m_hDocument; }
    int GetDocumentLength() const { return m_nDocumentLength; }

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(platform::Canvas& canvas) override;
    void OnPaint(platform::Canvas& canvas) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT screenPoint) override;
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeatCount, UINT flags) override;
    void OnChar(UINT character, UINT repeatCount, UINT flags) override;
    void OnSetFocus(platform::Window* oldWindow) override;
    void OnKillFocus(platform::Window* newWindow) override;
    void OnTimer(UINT_PTR id) override;
    void OnCaptureChanged(platform::Window* window) override;

    // The kit's event: handed to the callback; 1 when handled.
    int FireEvent(UINT event, WPARAM wParam, LPARAM lParam);
    // The carrying out of a kit command.
    virtual LRESULT DoKitCommand(UINT command);
    // Whether a command is available and checked (the kit's state of its menu).
    virtual bool KitCommandAvailable(UINT command) const;
    virtual bool KitCommandChecked(UINT command) const;

    CTerDocument m_doc;
    COLORREF m_crKitBackground = RGB(255, 255, 255);

private:
    struct Snapshot {
        CTerDocument doc;
        int caret = 0;
        int anchor = 0;
    };

    void DocumentChanged(bool modified = true);
    void RememberForUndo();
    void SetCaretPosition(int position, bool extend);
    void EnsureCaretVisible();
    int ScrollLimit();
    void ClampScroll();
    int PositionAt(POINT client, bool* inText = nullptr);
    bool CanEditSelection() const;
    bool InsertTyped(const std::string& bytes);
    bool ClickHyperlink(POINT point);
    void CopySelection();
    void PasteText();
    // Changes the selection's character format, or with no selection the format the next
    // typed text takes.
    void ChangeFormat(const std::function<void(TerCharFormat&)>& change);
    void ChangeCharStyle(int32_t bits, bool on);
    void ToggleCharStyle(int32_t bits);
    void ChangeParaFlags(int32_t clear, int32_t set);
    bool ParaFlagsAtCaret(int32_t bits) const;
    void AdvanceAnimations();
    void StartAnimations();
    TerOptions ReadOptions() const;

    std::unique_ptr<CTerLayout> m_layout;
    TerLayoutOptions m_layoutOptions;
    int m_nCaret = 0;
    int m_nAnchor = 0;
    int m_nPreferredX = -1;
    int m_nTypingFormat = -1;
    int m_nTypingCaret = -1;
    int m_nScrollY = 0;
    bool m_bReadOnly = false;
    bool m_bModified = false;
    bool m_bTransparent = false;
    bool m_bFocus = false;
    bool m_bDragging = false;
    bool m_bShift = false;
    bool m_bControl = false;
    bool m_bRuler = false;
    bool m_bToolBar = false;
    bool m_bStatusRibbon = false;
    bool m_bHyperlinkCursor = false;
    bool m_bProtectionLock = false;
    int32_t m_nLinkStyle = 0;
    COLORREF m_crLinkColor = 0;
    bool m_bShadeProtected = true;
    int32_t m_nProtectFlag = 0;
    int32_t m_nProtectValue = 0;
    int32_t m_nSelectAllBeforeEnd = 0;
    int32_t m_nScrollFlag = 1;
    int m_nSaveFormat = SAVE_TER;
    int m_nBorderStyle = 0;
    uint32_t m_nWindowOptions = 0;
    std::string m_strDefaultFace = "Arial";
    int m_nDefaultPoints = 12;
    std::string m_strTitle;
    std::string m_strSearch;
    TerEventCallback m_callback;
    void* m_pUser = nullptr;
    TerLinkLoader m_linkLoader;
    std::vector<Snapshot> m_undo;
    std::vector<Snapshot> m_redo;
    // Animated pictures: the chain's first frame -> the frame shown and the time it has shown.
    struct Animation {
        size_t frame = 0;
        int elapsed = 0;
        int loops = 0;
    };
    std::vector<std::pair<int, Animation>> m_animations;
    std::vector<uint8_t> m_hDocument;
    int m_nDocumentLength = 0;
};
