/*
 * Implements an editable rich-text window over a document of paragraphs: loading and saving,
 * painting, mouse and key input, commands, undo and PDF output. Caret and anchor are byte offsets
 * into the whole text, and the selection is the span between them. An edit takes a snapshot with
 * RememberForUndo, changes m_doc, sets the caret and then calls DocumentChanged, which drops the
 * cached layout. GetLayout builds a new layout when painting, hit testing or caret movement next
 * needs one. Shortcuts and menu commands meet in DoKitCommand, while the process-wide hooks and
 * option flags share one mutex.
 */
#include "objects/text/Ter.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "course/MemoryBuffer.h"
#include "objects/text/TerEdit.h"
#include "objects/text/TerHtml.h"
#include "objects/text/TerSave.h"
#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "platform/File.h"
#include "platform/FileDialogs.h"
#include "platform/MulDiv.h"
#include "platform/SystemFolders.h"
#include "platform/TextClipboard.h"
#include "platform/TextEncoding.h"
#include "storage/FontSpec.h"
#include "storage/MessageBox.h"
#include "storage/ShellExecute.h"
#include "storage/WindowFunctions.h"

namespace {

// GetLayout, GetTextRect and OnPaint all subtract this width, so wrapping, hit testing and the
// drawn bar agree on where the text ends.
constexpr int kScrollBarWidth = 10;
constexpr int kMargin = 2;
// Each undo entry holds a whole copy of the document, so this cap is what bounds the memory the
// history can take.
constexpr size_t kMostUndo = 100;
constexpr UINT kAnimationTickMs = 50;

// Guards the option flags and the three hooks below. Hooks are copied out under the lock and run
// after it is released.
std::mutex g_hookMutex;
uint32_t g_optionFlags = 0;
uint32_t g_optionFlags2 = 0;
TerPrompt g_prompt;
TerColorChooser g_colorChooser;
TerPrintJob g_printJob;

// The redraw count and its target are used without g_hookMutex, so redraw locks belong on a single
// thread.
int g_redrawDepth = 0;
std::function<void(bool)> g_redrawTarget;

// Gives the pixels a border takes on each side: 1 for style 1, 2 for style 2 and none for other
// values. The wrap width, the text rectangle and the painted clip all use it, so a new style must
// be added here as well as in OnPaint.
int BorderWidth(int style)
{
    return style == 1 ? 1 : style == 2 ? 2 : 0;
}

// Decides where double-click and Ctrl+arrow stop. The byte comes in unsigned because std::isalnum
// is undefined for negative values. Bytes from 0x80 up count as letters, so an accented letter
// does not split a word, and the apostrophe keeps "don't" in one piece.
bool IsWordByte(uint8_t c)
{
    return std::isalnum(c) || c >= 0x80 || c == '_' || c == '\'';
}

// Maps one byte to one byte, so an offset found in upper-cased text is also valid in the original;
// Search depends on that.
uint8_t UpperByte(uint8_t c)
{
    // Windows-1252 letters: ASCII and the accented letters of 0xE0-0xFE but the division sign.
    if (c >= 'a' && c <= 'z')
        return static_cast<uint8_t>(c - 32);
    // For example 0xE9 becomes 0xC9. 0xFF stays as it is, because its capital in Windows-1252 is
    // not 32 places below it.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<uint8_t>(c - 32);
    return c;
}

// The bits that the "normal" character command clears, and whose absence checks it. TER_PROTECT is
// not among them, so returning text to normal does not unprotect it.
constexpr int32_t kCharacterStyleBits = TER_BOLD | TER_ITALIC | TER_ULINE | TER_STRIKE | TER_SUPSCR | TER_SUBSCR |
                                        TER_ULINED | TER_CAPS | TER_SCAPS | TER_CHAR_BOX;

} // namespace

// Changes just the bits named in flags and keeps the others: with 0x1 set, turning on 0x4 gives
// 0x5, and turning off 0x1 then leaves 0x4.
void TerSetOptionFlags(bool on, uint32_t flags)
{
    std::lock_guard lock(g_hookMutex);
    g_optionFlags = on ? (g_optionFlags | flags) : (g_optionFlags & ~flags);
}

// Works like TerSetOptionFlags on a separate word. CTer::OnCreate reads the transparency bit from
// it once, so the bit has to be set before the window is created.
void TerSetOptionFlags2(bool on, uint32_t flags)
{
    std::lock_guard lock(g_hookMutex);
    g_optionFlags2 = on ? (g_optionFlags2 | flags) : (g_optionFlags2 & ~flags);
}

uint32_t TerGetOptionFlags()
{
    std::lock_guard lock(g_hookMutex);
    return g_optionFlags;
}

uint32_t TerGetOptionFlags2()
{
    std::lock_guard lock(g_hookMutex);
    return g_optionFlags2;
}

// A self-check of text measuring: two letters in a width of 100 must give exactly one line with
// some height. It relies on a new document already having a first paragraph to append to.
BOOL TerStaticInit()
{
    CTerDocument doc;
    doc.paragraphs.front().Append("Ag", 0);
    CTerLayout layout(doc, {.width = 100});
    return layout.Height() > 0 && layout.LineCount() == 1 ? TRUE : FALSE;
}

// Returns the hook that was set before, so a caller can put it back. An empty hook makes
// RunTerPrompt answer false, which callers treat like a cancelled prompt.
TerPrompt SetTerPrompt(TerPrompt prompt)
{
    std::lock_guard lock(g_hookMutex);
    return std::exchange(g_prompt, std::move(prompt));
}

TerColorChooser SetTerColorChooser(TerColorChooser chooser)
{
    std::lock_guard lock(g_hookMutex);
    return std::exchange(g_colorChooser, std::move(chooser));
}

// With an empty job, CTer::Print opens the PDF in the desktop's viewer instead.
TerPrintJob SetTerPrintJob(TerPrintJob job)
{
    std::lock_guard lock(g_hookMutex);
    return std::exchange(g_printJob, std::move(job));
}

// The text in value is offered to the hook and the answer comes back in the same string. False
// means that no hook is set or that the hook declined.
bool RunTerPrompt(const std::string& caption, const std::string& label, std::string& value)
{
    TerPrompt prompt;
    {
        // The lock covers the copy alone. std::mutex is not recursive, so a prompt that sets a
        // hook or reads the option flags would deadlock if it ran with the lock held.
        std::lock_guard lock(g_hookMutex);
        prompt = g_prompt;
    }
    return prompt && prompt(caption, label, value);
}

// Follows the same pattern as RunTerPrompt: color carries the starting colour in and the chosen
// one out, and the hook runs outside the lock.
bool RunTerColorChooser(COLORREF& color)
{
    TerColorChooser chooser;
    {
        std::lock_guard lock(g_hookMutex);
        chooser = g_colorChooser;
    }
    return chooser && chooser(color);
}

// Lays the document out once at the width between the margins, then paints that one tall layout
// page by page, shifted up by the height already printed. Returns FALSE when the PDF canvas cannot
// be made.
BOOL TerPrintToPdf(const CTerDocument& doc, const std::string& path, bool showHidden)
{
    // Paper sizes are in twips, 1440 to the inch. A missing size becomes 12240 by 15840, which is
    // 8.5 by 11 inches, and the result is held between 1 and 50 inches a side.
    const int64_t pageWidth = std::clamp<int64_t>(doc.page.paperWidth > 0 ? doc.page.paperWidth : 12240, 1440, 1440 * 50);
    const int64_t pageHeight = std::clamp<int64_t>(doc.page.paperHeight > 0 ? doc.page.paperHeight : 15840, 1440, 1440 * 50);
    // Converts a margin from inches to twips. A value that is not finite becomes one inch before
    // the cast, since converting it to an integer is undefined. Holding each margin to a third of
    // the page leaves at least a third for text: on 12240 twips, 4080 a side leaves 4080.
    auto margin = [&](float inches, int64_t page) {
        const int64_t twips = std::isfinite(inches) ? static_cast<int64_t>(inches * 1440.0f) : 1440;
        return std::clamp<int64_t>(twips, 0, page / 3);
    };
    // The first section's margins serve for every page; a document without sections gets the
    // default ones.
    const TerSection& section = doc.sections.empty() ? MakeDefaultSection() : doc.sections.front();
    const int64_t left = margin(section.LeftMargin(), pageWidth), right = margin(section.RightMargin(), pageWidth);
    const int64_t top = margin(section.TopMargin(), pageHeight), bottom = margin(section.BottomMargin(), pageHeight);
    // A page of 12240 twips with two margins of 1440 leaves 9360 twips, which is 624 pixels at 96
    // an inch. The floor of 1 keeps the layout's width positive.
    const int textWidth = std::max(1, TerTwipsToPixels(pageWidth - left - right));
    const int textHeight = std::max(1, TerTwipsToPixels(pageHeight - top - bottom));
    CTerLayout layout(doc, {.width = textWidth, .showHidden = showHidden});
    // A point is 20 twips, so a width of 12240 twips becomes 612 points.
    std::unique_ptr<platform::Canvas> canvas =
        platform::Canvas::CreatePdf(path, static_cast<int>(pageWidth / 20), static_cast<int>(pageHeight / 20));
    if (!canvas || !canvas->IsValid())
        return FALSE;
    // The layout's pixels are 96 an inch; the PDF's units are points.
    canvas->SetMapMode(MM_ANISOTROPIC);
    // Maps 96 layout pixels onto 72 points, so the layout can be painted with its own numbers: 624
    // pixels of text width come out as 468 points.
    canvas->SetWindowExt(96, 96);
    canvas->SetViewportExt(72, 72);
    const int x = TerTwipsToPixels(left), y = TerTwipsToPixels(top);
    // The height within the layout at which the current page begins.
    int from = 0;
    // The test comes after the page is drawn, so an empty document still gives one page.
    do {
        canvas->StartPage();
        canvas->SaveState();
        const RECT area{x, y, x + textWidth, y + textHeight};
        canvas->IntersectClipRect(area);
        // Moving the layout up by from brings the page's first line to the top margin. The clip
        // set above hides what belongs to the neighbouring pages.
        layout.Paint(*canvas, x, y - from, area);
        canvas->RestoreState();
        canvas->EndPage();
        // The layout chooses where the next page begins. The limit of 10000 pages in the loop's
        // test ends the loop even if that start stops moving forward.
        from = layout.NextPageStart(from, textHeight);
    } while (from < layout.Height() && canvas->GetPageCount() < 10000);
    canvas.reset();
    return TRUE;
}

// ---------------------------------------------------------------- CRedrawLock

CRedrawLock::CRedrawLock()
{
    // Only the outermost lock switches redrawing off. Going from 0 to 1 calls the target, and
    // going from 1 to 2 just counts.
    if (g_redrawDepth == 0 && g_redrawTarget)
        g_redrawTarget(false);
    ++g_redrawDepth;
}

// Switches redrawing on again when the count returns to 0. The test for a positive depth matters
// after Reset: locks still alive then must neither take the count below zero nor call the target
// again.
CRedrawLock::~CRedrawLock()
{
    if (g_redrawDepth > 0 && --g_redrawDepth == 0 && g_redrawTarget)
        g_redrawTarget(true);
}

// Forces redrawing back on whatever the depth. Locks that are still alive become harmless, as
// their destructors find the count at 0.
void CRedrawLock::Reset()
{
    g_redrawDepth = 0;
    if (g_redrawTarget)
        g_redrawTarget(true);
}

int CRedrawLock::GetDepth()
{
    return g_redrawDepth;
}

// Setting a target does not call it. One that is installed while a lock is held hears first of the
// closing call with true.
void CRedrawLock::SetTarget(std::function<void(bool redraw)> target)
{
    g_redrawTarget = std::move(target);
}

// ---------------------------------------------------------------- CTer

CTer::CTer() = default;

// The window is destroyed here, while the object is still a CTer. Left to the base class's
// destructor, the OnDestroy override would no longer be reached.
CTer::~CTer()
{
    DestroyWindow();
}

BOOL CTer::Create(DWORD style, const RECT& rect, platform::Window* parent, UINT id)
{
    return CreateEx(0, style, rect, parent, id);
}

// A style of 0 asks for the default style. The style has to be settled before the window is made,
// because OnCreate reads WS_BORDER from it.
BOOL CTer::CreateEx(DWORD exStyle, DWORD style, const RECT& rect, platform::Window* parent, UINT id)
{
    if (style == 0)
        style = GetDefaultStyle();
    if (!platform::Window::Create(parent, rect, style, id, exStyle, "Ter32Class", std::string()))
        return FALSE;
    return TRUE;
}

// Takes the creation-time settings: transparency from the process-wide flags, and a one-pixel
// border when the style asks for one.
int CTer::OnCreate()
{
    m_bTransparent = (TerGetOptionFlags2() & TER_OPTION_TRANSPARENT) != 0;
    if (GetStyle() & WS_BORDER)
        m_nBorderStyle = 1;
    SetClassCursor(platform::Cursor::IBeam);
    return 0;
}

// Ends any drag and drops the animation states. The document stays, so the object can still be
// read or saved without its window.
void CTer::OnDestroy()
{
    m_animations.clear();
    m_bDragging = false;
}

// Loads a text of one carriage return through SetText, so the undo history, caret, scroll position
// and modified flag are reset as well.
void CTer::Clear()
{
    const uint8_t cr = 13;
    SetText(&cr, 1, nullptr, 0);
}

// Gathers the defaults used both for reading and for saving. Sizes go out in twips, 20 to the
// point, so a default of 12 points is passed as 240.
TerOptions CTer::ReadOptions() const
{
    TerOptions options;
    options.defaultFace = m_strDefaultFace;
    options.defaultTwips = m_nDefaultPoints * 20;
    options.linkLoader = m_linkLoader;
    return options;
}

// ---------------------------------------------------------------- documents

std::vector<uint8_t> CTer::GetText() const
{
    std::vector<uint8_t> out;
    // HTML comes from its own converter and is returned at once; the other formats go through
    // TerSave below.
    if (m_nSaveFormat == SAVE_HTML) {
        const std::string html = TerToHtml(m_doc);
        out.assign(html.begin(), html.end());
        return out;
    }
    // A failed save gives an empty result, so a caller never receives part of a document.
    if (!TerSave(m_doc, m_nSaveFormat, out, ReadOptions()))
        out.clear();
    return out;
}

// Replaces the whole document. The bytes are read into a separate document, which takes over even
// when the read reports failure, so the return value is what tells a caller whether the content is
// complete.
BOOL CTer::SetText(const uint8_t* bytes, size_t length, const char* name, int flag)
{
    CTerDocument doc(m_strDefaultFace, m_nDefaultPoints * 20);
    // A null pointer is read as an empty text, whatever length says.
    const BOOL result = TerRead(doc, std::span<const uint8_t>(bytes, bytes ? length : 0), ReadOptions());
    m_doc = std::move(doc);
    // The document must keep at least one paragraph, since CanEditSelection and OnLButtonDblClk
    // index the paragraph list without testing for an empty one.
    if (m_doc.paragraphs.empty())
        m_doc.paragraphs.emplace_back();
    // A null or empty name keeps the present title. The title doubles as the path that SaveFile
    // and Open work with.
    if (name && *name)
        m_strTitle = name;
    // The snapshots belong to the document that was just replaced.
    m_undo.clear();
    m_redo.clear();
    m_nCaret = m_nAnchor = 0;
    m_nScrollY = 0;
    m_nPreferredX = -1;
    DocumentChanged(false);
    // DocumentChanged(false) leaves the flag as it was, so a fresh load has to clear it here.
    m_bModified = false;
    return result;
}

// An empty buffer leaves the current document alone, whereas SetText with no bytes would replace
// it.
void CTer::SetTextFromString(const CMemoryBuffer* buffer)
{
    if (!buffer || buffer->IsEmpty())
        return;
    SetText(buffer->GetData(), buffer->GetSize(), nullptr, 0);
}

// Leaves the buffer untouched when there is no window or the document could not be saved, so old
// content in the buffer survives a failure.
void CTer::GetTextBytes(CMemoryBuffer& buffer) const
{
    if (!IsWindow())
        return;
    const std::vector<uint8_t> bytes = GetText();
    if (bytes.empty())
        return;
    buffer.Assign(bytes.data(), bytes.size());
}

// Prepares the bytes that WriteText sends out. The storing branches call it first, because
// WriteText writes whatever m_hDocument holds and then empties it.
int CTer::RefreshTextBuffer()
{
    m_hDocument = GetText();
    m_nDocumentLength = static_cast<int>(m_hDocument.size());
    return m_nDocumentLength;
}

// Stores a 4-byte little-endian length followed by the document's bytes, and loads the same shape.
// A document of 300 bytes starts with 2C 01 00 00.
BOOL CTer::Serialize(TerArchive& archive)
{
    if (archive.storing) {
        RefreshTextBuffer();
        uint8_t word[4];
        platform::WriteLittleEndian32(word, static_cast<uint32_t>(m_nDocumentLength));
        if (archive.file.Write(word, 4) != 4)
            return FALSE;
        return WriteText(archive);
    }
    uint8_t word[4];
    if (archive.file.Read(word, 4) != 4)
        return FALSE;
    return ReadText(archive, platform::ReadLittleEndian32(word));
}

// Works like Serialize without the length, so loading takes everything from the current position
// to the end of the file: at 200 of 1000 bytes it reads 800. Nothing else may follow the document
// in such a file.
BOOL CTer::SerializeRaw(TerArchive& archive)
{
    if (archive.storing) {
        RefreshTextBuffer();
        return WriteText(archive);
    }
    const uint64_t length = archive.file.GetLength();
    const uint64_t position = archive.file.GetPosition();
    return ReadText(archive, static_cast<size_t>(length > position ? length - position : 0));
}

// Writes the buffer that RefreshTextBuffer filled and releases it, whether or not the writing
// succeeded. The modified flag is cleared only when every slice went out.
BOOL CTer::WriteText(TerArchive& archive)
{
    BOOL result = TRUE;
    for (size_t at = 0; at < m_hDocument.size(); at += kSliceBytes) {
        // The last slice is the remainder, so the loop never reaches past the buffer.
        const UINT count = static_cast<UINT>(std::min(kSliceBytes, m_hDocument.size() - at));
        if (archive.file.Write(m_hDocument.data() + at, count) != count) {
            result = FALSE;
            break;
        }
    }
    m_hDocument.clear();
    // Clearing a vector keeps its capacity; this asks for the memory of a large document to be
    // given back.
    m_hDocument.shrink_to_fit();
    m_nDocumentLength = 0;
    if (result)
        m_bModified = false;
    return result;
}

BOOL CTer::ReadText(TerArchive& archive, size_t length)
{
    // A length beyond what the file still holds is a short read before anything is allocated.
    const uint64_t total = archive.file.GetLength();
    const uint64_t position = archive.file.GetPosition();
    // The position is tested first so that the subtraction cannot wrap, and the length is compared
    // with the rest of the file instead of being added to the position, which could overflow.
    if (position > total || length > total - position)
        return FALSE;
    // The extra zero byte keeps the buffer non-empty for a length of 0. It is not counted in the
    // length given to SetText.
    std::vector<uint8_t> bytes(length + 1, 0);
    for (size_t at = 0; at < length; at += kSliceBytes) {
        const UINT count = static_cast<UINT>(std::min(kSliceBytes, length - at));
        if (archive.file.Read(bytes.data() + at, count) != count)
            return FALSE;
    }
    // The empty name keeps the present title. TRUE below reports that all the bytes were read, not
    // that they formed a valid document.
    SetText(bytes.data(), length, "", 1);
    return TRUE;
}

namespace {

// The kit's file dialogs. The Save As filters are in the order of their save formats; HTML is
// offered as the HTML add-on is always there.
constexpr const char* kSaveAsFilter =
    "SSE Format(*.SSE)|*.SSE|Text Format(*.TXT)|*.TXT|Text with Line Breaks|*.TXT|Rich Text Format(*.RTF)|*.RTF|"
    "Unicode Text Format(*.TXT)|*.TXT|HTML Format(*.HTM)|*.HTM|";
constexpr int kSaveAsFormats[] = {SAVE_TER, SAVE_TEXT, SAVE_TEXT_LINES, SAVE_RTF, SAVE_UTF16, SAVE_HTML};
// OpenFilterOf returns places in this list counted from 1, so the two have to change together.
constexpr const char* kOpenFilter =
    "SSE Format(*.SSE)|*.SSE|Text Format(*.TXT)|*.TXT|Rich Text Format(*.RTF)|*.RTF|Unicode Text File(*.TXT)|*.TXT|";

// Preselects the open dialog's filter from the format the current document was read in. Formats
// without an entry of their own share the plain text filter.
int OpenFilterOf(int inputFormat)
{
    switch (inputFormat) {
    case SAVE_TER: return 1;
    case SAVE_RTF: return 3;
    case SAVE_UTF16: return 4;
    default: return 2;
    }
}

} // namespace

// Asks for a path and format and saves there. The chosen format stays in m_nSaveFormat for later
// saves. An empty path is refused here, so SaveFile, which calls back for an empty path, cannot
// bounce between the two.
BOOL CTer::SaveAs()
{
    platform::FileDialogRequest request;
    request.save = true;
    request.filter = kSaveAsFilter;
    request.initialPath = m_strTitle;
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    if (answer.result != IDOK || answer.path.empty())
        return FALSE;
    // The dialog counts filters from 1: choice 4, Rich Text, reads index 3 and gives SAVE_RTF. An
    // index out of range keeps the format in use.
    if (answer.filterIndex >= 1 && answer.filterIndex <= static_cast<int>(std::size(kSaveAsFormats)))
        m_nSaveFormat = kSaveAsFormats[answer.filterIndex - 1];
    return SaveFile(answer.path);
}

// Picks a file first and asks about unsaved changes only afterwards, so cancelling the dialog
// costs nothing. Choosing the file that is already open counts as a cancel.
BOOL CTer::Open()
{
    platform::FileDialogRequest request;
    request.filter = kOpenFilter;
    request.filterIndex = OpenFilterOf(m_doc.inputFormat);
    request.initialPath = m_strTitle;
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    if (answer.result != IDOK || answer.path.empty() || answer.path == m_strTitle)
        return FALSE;
    if (m_bModified) {
        // Yes saves under the current title, and an untitled document goes on to SaveAs; if that
        // is cancelled or fails, nothing is opened. No drops the changes, and any other answer
        // keeps the document.
        switch (MLMessageBox(kTerSaveChangesMessage, "Save the changes to the current document?",
                             MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            if (!SaveFile(m_strTitle))
                return FALSE;
            break;
        case IDNO: break;
        default: return FALSE;
        }
    }
    return ReadFile(answer.path);
}

// The title and the modified flag change only after the file is written, so a failed save still
// counts as unsaved work.
BOOL CTer::SaveFile(const std::string& path)
{
    if (path.empty())
        return SaveAs();
    if (!TerSaveFile(m_doc, m_nSaveFormat, path, ReadOptions()))
        return FALSE;
    m_strTitle = path;
    m_bModified = false;
    return TRUE;
}

// Loads a file in the same way as SetText loads bytes: the document and title are replaced even
// when the read reports failure, and the history starts afresh. An empty path goes to Open, which
// comes back with a real one.
BOOL CTer::ReadFile(const std::string& path)
{
    if (path.empty())
        return Open();
    CTerDocument doc(m_strDefaultFace, m_nDefaultPoints * 20);
    const BOOL result = TerReadFile(doc, path, ReadOptions());
    m_doc = std::move(doc);
    if (m_doc.paragraphs.empty())
        m_doc.paragraphs.emplace_back();
    m_strTitle = path;
    m_undo.clear();
    m_redo.clear();
    m_nCaret = m_nAnchor = 0;
    m_nScrollY = 0;
    DocumentChanged(false);
    m_bModified = false;
    return result;
}

// Inserts another file's content at a line and column, or at the caret when both are -1. The file
// is read into its own document first, so one that cannot be read leaves this document alone.
BOOL CTer::InsertFileAt(const std::string& path, int line, int column, BOOL repaint)
{
    std::vector<TerMessage> messages;
    TerOptions options = ReadOptions();
    options.suppressMessages = true;
    CTerDocument other(m_strDefaultFace, m_nDefaultPoints * 20);
    TerReadFile(other, path, options, &messages);
    for (const TerMessage& message : messages) {
        if (message.code == 28)
            return FALSE; // the file could not be read at all
    }
    // Taken after the read has succeeded, so a failed insert leaves no empty undo step.
    RememberForUndo();
    const int position = line == -1 && column == -1 ? m_nCaret : PositionFromLineColumn(line, column);
    m_nCaret = m_nAnchor = TerInsertDocument(m_doc, position, other);
    DocumentChanged();
    return TRUE;
}

// Unlike SetText, this can be undone and marks the document modified. The caret keeps its offset,
// cut back by DocumentChanged if the new text is shorter.
void CTer::SetDocument(const CTerDocument& doc)
{
    RememberForUndo();
    m_doc = doc;
    if (m_doc.paragraphs.empty())
        m_doc.paragraphs.emplace_back();
    DocumentChanged();
}

// ---------------------------------------------------------------- changes

void CTer::RememberForUndo()
{
    // A read-only window keeps no history: SetReadOnly empties both stacks, and nothing is added
    // while it lasts.
    if (m_bReadOnly)
        return;
    // The snapshot is the whole document with caret and anchor, so this has to run before the edit
    // touches any of them.
    m_undo.push_back(Snapshot{m_doc, m_nCaret, m_nAnchor});
    // The 101st snapshot pushes out the oldest.
    if (m_undo.size() > kMostUndo)
        m_undo.erase(m_undo.begin());
    // A new edit starts a different future, so the states that were undone can no longer be
    // reached.
    m_redo.clear();
}

// Every change to m_doc or to the way it is shown ends here. The cached layout was built from the
// old state and has to go; GetLayout builds the next. Passing false leaves the modified flag as it
// is, for loads and view options.
void CTer::DocumentChanged(bool modified)
{
    m_layout.reset();
    if (modified)
        m_bModified = true;
    // The text may have become shorter, so caret and anchor are pulled back inside it: an offset
    // of 50 in a text that now has 30 bytes becomes 30.
    const int length = static_cast<int>(m_doc.GetTextLength());
    m_nCaret = std::clamp(m_nCaret, 0, length);
    m_nAnchor = std::clamp(m_nAnchor, 0, length);
    // The animation states name pictures of the old document. They stay stopped until GetLayout
    // makes a new layout and starts them again.
    m_animations.clear();
    if (IsWindow()) {
        KillTimer(kAnimationTimer);
        Invalidate(FALSE);
    }
}

// Gives the area the text is drawn in, inside border and margins. It learns from the cached layout
// whether a scroll bar takes room, so GetLayout should come first, as the painting and mouse code
// does. A client 200 wide with border 1 leaves 194, or 184 beside a scroll bar.
RECT CTer::GetTextRect() const
{
    RECT r = GetClientRect();
    const int border = BorderWidth(m_nBorderStyle);
    r.left += border + kMargin;
    r.right -= border + kMargin;
    r.top += border + 1;
    r.bottom -= border + 1;
    // A layout narrower than the free width means that GetLayout kept the difference for the
    // scroll bar.
    if (m_layout && m_layout->Options().width < std::max<int>(1, r.right - r.left))
        r.right -= kScrollBarWidth;
    // A tiny window still gives a rectangle of at least one pixel each way.
    r.right = std::max(r.right, r.left + 1);
    r.bottom = std::max(r.bottom, r.top + 1);
    return r;
}

// Returns the cached layout, or builds one when the width or an option has changed. The reference
// is valid only until the next rebuild or DocumentChanged, so it must not be kept across an edit.
const CTerLayout& CTer::GetLayout()
{
    RECT r = GetClientRect();
    const int border = BorderWidth(m_nBorderStyle);
    // A layout holds at most the text engine's widest width.
    const int full = std::clamp<int>(r.right - r.left - 2 * (border + kMargin), 1, TerTwipsToPixels(INT32_MAX));
    const int visible = std::max<int>(1, r.bottom - r.top - 2 * (border + 1));
    TerLayoutOptions options = m_layoutOptions;
    options.width = full;
    // The cached width may be the full one or the one beside a scroll bar; both belong to the same
    // window width. The other options are compared with the width made equal.
    const bool fits = m_layout && (m_layout->Options().width == full || m_layout->Options().width == full - kScrollBarWidth);
    TerLayoutOptions current = m_layout ? m_layout->Options() : TerLayoutOptions{};
    current.width = options.width;
    if (!fits || !(current == options)) {
        // Text taller than the window leaves room for the scroll bar: the first layout stops as
        // soon as it is known to be.
        const bool room = full > 2 * kScrollBarWidth;
        m_layout = std::make_unique<CTerLayout>(m_doc, options, room ? visible : 0);
        if (m_layout->Height() > visible && room) {
            // This second pass has no height limit, so its Height covers the whole text, which
            // ScrollLimit and the scroll bar's thumb need.
            options.width = full - kScrollBarWidth;
            m_layout = std::make_unique<CTerLayout>(m_doc, options);
        }
        // The set of animated pictures comes from the layout, so it is gathered again only when a
        // new one is made.
        StartAnimations();
    }
    return *m_layout;
}

// The furthest the text can scroll: a layout of 500 pixels in a text area of 180 gives 320, and
// text that fits gives 0.
int CTer::ScrollLimit()
{
    const CTerLayout& layout = GetLayout();
    const RECT text = GetTextRect();
    return std::max(0, layout.Height() - static_cast<int>(text.bottom - text.top));
}

// Call this after changing m_nScrollY or the window's size; the painting and hit-testing sums take
// the value as it stands.
void CTer::ClampScroll()
{
    m_nScrollY = std::clamp(m_nScrollY, 0, ScrollLimit());
}

// Turns a window point into a text position by removing the text area's origin and adding the
// scroll offset. With the text starting at y 2 and scrolled by 100, a click at y 50 looks at
// layout height 148.
int CTer::PositionAt(POINT client, bool* inText)
{
    const CTerLayout& layout = GetLayout();
    const RECT text = GetTextRect();
    return layout.HitTest(POINT{client.x - text.left, client.y - text.top + m_nScrollY}, inText);
}

// The anchor follows the caret unless extend is set; leaving it behind is what makes or grows a
// selection.
void CTer::SetCaretPosition(int position, bool extend)
{
    const int length = static_cast<int>(m_doc.GetTextLength());
    m_nCaret = std::clamp(position, 0, length);
    if (!extend)
        m_nAnchor = m_nCaret;
    if (IsWindow())
        Invalidate(FALSE);
}

// Scrolls by the least amount that shows the caret. With 100 pixels visible from 0, a caret whose
// bottom is at 130 scrolls the text to 30.
void CTer::EnsureCaretVisible()
{
    if (!IsWindow())
        return;
    const CTerLayout& layout = GetLayout();
    const RECT text = GetTextRect();
    const RECT caret = layout.CaretRect(m_nCaret);
    const int height = text.bottom - text.top;
    if (caret.top < m_nScrollY)
        m_nScrollY = caret.top;
    else if (caret.bottom > m_nScrollY + height)
        m_nScrollY = caret.bottom - height;
    ClampScroll();
    Invalidate(FALSE);
}

bool CTer::CanEditSelection() const
{
    if (m_bReadOnly)
        return false;
    if (!m_bProtectionLock)
        return true;
    // With the protection lock on, protected text cannot be changed.
    const int a = std::min(m_nCaret, m_nAnchor), b = std::max(m_nCaret, m_nAnchor);
    const TerPositions positions(m_doc);
    // A selection from 3 to 6 tests positions 3, 4 and 5. A bare caret at 3 still tests position
    // 3, so typing right before protected text is refused.
    for (int position = a; position < std::max(b, a + 1); ++position) {
        const TerPlace place = positions.PlaceOf(position);
        const TerParagraph& para = m_doc.paragraphs[static_cast<size_t>(place.paragraph)];
        const size_t at = static_cast<size_t>(place.offset);
        // The offset may lie at a paragraph's end, where there is no character to look up.
        if (at < para.text.size() && at < para.formats.size() && (m_doc.Font(para.formats[at]).format.Style() & TER_PROTECT))
            return false;
    }
    return true;
}

// The path for typed and pasted text: replaces the selection, inserts and scrolls to the caret. It
// beeps and returns false when the text is read-only or protected.
bool CTer::InsertTyped(const std::string& bytes)
{
    if (!CanEditSelection()) {
        PlayMessageBeep(0);
        return false;
    }
    RememberForUndo();
    int a = std::min(m_nCaret, m_nAnchor), b = std::max(m_nCaret, m_nAnchor);
    if (a != b)
        TerDeleteRange(m_doc, a, b);
    // A format chosen at a bare caret applies to the typed text. Text that replaces a selection
    // takes the format found at its start, read after the deletion so that it matches the document
    // as it now is.
    const uint16_t format = static_cast<uint16_t>(a == b ? GetCurrentFormat() : TerFormatAt(m_doc, a));
    m_nCaret = m_nAnchor = TerInsertText(m_doc, a, bytes, format);
    // The pending format has served its purpose with this insertion.
    m_nTypingFormat = -1;
    DocumentChanged();
    EnsureCaretVisible();
    return true;
}

// ---------------------------------------------------------------- painting

BOOL CTer::OnEraseBkgnd(platform::Canvas& canvas)
{
    // FALSE tells the window that nothing was erased, so what lies behind a transparent control
    // stays visible.
    if (m_bTransparent)
        return FALSE;
    canvas.FillSolidRect(GetClientRect(), m_crKitBackground);
    return TRUE;
}

void CTer::OnPaint(platform::Canvas& canvas)
{
    const CTerLayout& layout = GetLayout();
    ClampScroll();
    const RECT client = GetClientRect();
    const RECT text = GetTextRect();
    const int border = BorderWidth(m_nBorderStyle);
    const RECT inside{client.left + border, client.top + border, client.right - border, client.bottom - border};

    canvas.SaveState();
    canvas.IntersectClipRect(inside);
    TerPaintOptions paint;
    paint.selectionStart = std::min(m_nCaret, m_nAnchor);
    paint.selectionEnd = std::max(m_nCaret, m_nAnchor);
    if (!m_animations.empty()) {
        // Paint asks this for the picture to show in place of an animation's first entry. It looks
        // up the current frame in that entry's chain, and falls back to the entry itself when it
        // is not running or the frame lies past the chain's end.
        paint.animationFrame = [this](int entry) {
            for (const auto& [first, animation] : m_animations) {
                if (first == entry) {
                    const std::vector<int32_t> chain = m_doc.AnimationFrames(entry);
                    return animation.frame < chain.size() ? chain[animation.frame] : entry;
                }
            }
            return entry;
        };
    }
    const RECT box = canvas.GetClipBox();
    // Scrolling is done by drawing the layout higher up; the clip to the inside of the border cuts
    // off the rest.
    layout.Paint(canvas, text.left, text.top - m_nScrollY, platform::IntersectRects(box, inside), paint);
    // The caret is drawn only in a focused, editable window without a selection.
    if (m_bFocus && !m_bReadOnly && m_nCaret == m_nAnchor) {
        RECT caret = layout.CaretRect(m_nCaret);
        caret = platform::OffsetRectBy(caret, text.left, text.top - m_nScrollY);
        canvas.FillSolidRect(caret, RGB(0, 0, 0));
    }
    canvas.RestoreState();

    // A scroll bar of the window's own when the text is taller than the window.
    const int limit = std::max(0, layout.Height() - static_cast<int>(text.bottom - text.top));
    // The bar is drawn after the text and its clip are done, in the strip that the narrower layout
    // left free.
    if (limit > 0) {
        const RECT track{inside.right - kScrollBarWidth, inside.top, inside.right, inside.bottom};
        canvas.FillSolidRect(track, RGB(232, 232, 232));
        const int trackHeight = track.bottom - track.top;
        // The thumb takes the share of the track that is visible: a track of 200 over a layout of
        // 800 gives 50. The floor of 12 keeps it visible for very long texts.
        const int thumb = std::max(12, trackHeight * trackHeight / std::max(1, layout.Height()));
        // The product is made in 64 bits, as a long text could overflow an int. With 150 pixels of
        // free travel, a scroll of 300 out of 600 puts the thumb 75 below the top.
        const int at = track.top + static_cast<int>(static_cast<int64_t>(trackHeight - thumb) * m_nScrollY / limit);
        canvas.FillSolidRect(RECT{track.left + 2, at, track.right - 2, at + thumb}, RGB(160, 160, 160));
    }
    if (m_nBorderStyle == 1)
        canvas.FrameRect(client, platform::Brush::Solid(RGB(0, 0, 0)));
    else if (m_nBorderStyle == 2)
        canvas.Draw3dRect(client, RGB(128, 128, 128), RGB(255, 255, 255));
}

void CTer::OnSize(UINT type, int cx, int cy)
{
    // Before the first layout there is nothing to correct. Afterwards ClampScroll goes through
    // GetLayout, which wraps the text again if the width has changed.
    if (m_layout)
        ClampScroll();
}

// ---------------------------------------------------------------- mouse and keys

bool CTer::ClickHyperlink(POINT point)
{
    const CTerLayout& layout = GetLayout();
    const RECT text = GetTextRect();
    // A negative answer means that no character lies under the point, so a click in empty space
    // beside a link does not follow it.
    const int position = layout.CharacterAt(POINT{point.x - text.left, point.y - text.top + m_nScrollY});
    if (position < 0)
        return false;
    const TerHyperlink link = TerFindHyperlink(m_doc, position);
    if (link.textStart < 0)
        return false;
    // The event lives on this stack frame, so the callback has to copy what it wants to keep.
    TerHyperlinkEvent event{link.code, link.text};
    // A result other than 0 means that the callback handled the link; OnLButtonDown then leaves
    // caret and capture alone.
    return FireEvent(TER_EVENT_HYPERLINK, 0, reinterpret_cast<LPARAM>(&event)) != 0;
}

int CTer::FireEvent(UINT event, WPARAM wParam, LPARAM lParam)
{
    // Without a callback the answer is 0, the same as an event nobody handled.
    if (!m_callback)
        return 0;
    // The callback may run an action that replaces this window's owner's state: keep a copy.
    TerEventCallback callback = m_callback;
    return callback(this, event, wParam, lParam);
}

// The link test comes first, and a handled click returns at once without touching the window's
// state. Any other click sets the caret, or extends the selection with Shift, and starts a drag
// with the mouse captured.
void CTer::OnLButtonDown(UINT flags, POINT point)
{
    SetFocus();
    if (ClickHyperlink(point))
        return;
    const int position = PositionAt(point);
    SetCaretPosition(position, (flags & MK_SHIFT) != 0 || m_bShift);
    m_nPreferredX = -1;
    m_bDragging = true;
    SetCapture();
}

void CTer::OnLButtonUp(UINT flags, POINT point)
{
    if (m_bDragging) {
        // Cleared before the capture is released, so the capture-change notice finds the drag
        // already over.
        m_bDragging = false;
        if (GetCapture() == this)
            ReleaseCapture();
    }
}

// Losing the capture to another window ends the drag, as the button's release would no longer
// arrive here.
void CTer::OnCaptureChanged(platform::Window* window)
{
    if (window != this)
        m_bDragging = false;
}

// Grows from the click to both ends of the word, leaving the anchor at its start and the caret at
// its end. In "one two" a click at offset 5 selects 4 to 7. Between two bytes that are not part of
// a word the selection is empty.
void CTer::OnLButtonDblClk(UINT flags, POINT point)
{
    const int position = PositionAt(point);
    const TerPositions positions(m_doc);
    const TerPlace place = positions.PlaceOf(position);
    const std::string& text = m_doc.paragraphs[static_cast<size_t>(place.paragraph)].text;
    size_t a = static_cast<size_t>(place.offset), b = a;
    while (a > 0 && IsWordByte(static_cast<uint8_t>(text[a - 1])))
        --a;
    while (b < text.size() && IsWordByte(static_cast<uint8_t>(text[b])))
        ++b;
    const int start = positions.ParagraphStart(place.paragraph);
    m_nAnchor = start + static_cast<int>(a);
    m_nCaret = start + static_cast<int>(b);
    Invalidate(FALSE);
}

void CTer::OnMouseMove(UINT flags, POINT point)
{
    if (m_bDragging) {
        const RECT text = GetTextRect();
        // Dragging outside the text scrolls by the distance from the edge, at most 40 pixels for
        // each mouse move. No timer drives this, so the scrolling pauses while the mouse is still.
        if (point.y < text.top)
            m_nScrollY -= std::min<int>(text.top - point.y, 40);
        else if (point.y > text.bottom)
            m_nScrollY += std::min<int>(point.y - text.bottom, 40);
        // The scroll offset has to be in range before PositionAt uses it to find the character
        // under the mouse.
        ClampScroll();
        SetCaretPosition(PositionAt(point), true);
        return;
    }
    platform::Cursor cursor = platform::Cursor::IBeam;
    if (m_bHyperlinkCursor) {
        const CTerLayout& layout = GetLayout();
        const RECT text = GetTextRect();
        const int position = layout.CharacterAt(POINT{point.x - text.left, point.y - text.top + m_nScrollY});
        if (position >= 0 && TerFindHyperlink(m_doc, position).textStart >= 0)
            cursor = platform::Cursor::Hand;
    }
    SetClassCursor(cursor);
}

BOOL CTer::OnMouseWheel(UINT flags, short delta, POINT screenPoint)
{
    const int limit = ScrollLimit();
    // FALSE reports that the wheel was not used, as the whole text is already visible.
    if (limit <= 0)
        return FALSE;
    // One wheel notch of 120 moves 48 pixels, and a finer step of 30 moves 12. A positive delta
    // moves towards the start of the text.
    m_nScrollY -= delta * 48 / 120;
    ClampScroll();
    Invalidate(FALSE);
    return TRUE;
}

void CTer::ScrollLines(int lines, int columns)
{
    m_nScrollFlag = 0;
    const CTerLayout& layout = GetLayout();
    const int lineHeight = layout.LineCount() > 0 ? std::max(1, layout.Height() / layout.LineCount()) : 16;
    m_nScrollY += lines * lineHeight;
    ClampScroll();
    m_nScrollFlag = 1;
    if (IsWindow())
        Invalidate(FALSE);
}

// Tracks Shift and Ctrl from their own key events, then works out a new caret position for the
// movement keys. Those share the tail that clamps, extends with Shift and scrolls; F5 and Delete
// return before it.
void CTer::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    if (key == VK_SHIFT) {
        m_bShift = true;
        return;
    }
    if (key == VK_CONTROL) {
        m_bControl = true;
        return;
    }
    // The function key codes are consecutive, so this is F5.
    if (key == VK_F1 + 4) {
        SendCommand(TER_CMD_SEARCH);
        return;
    }
    const CTerLayout& layout = GetLayout();
    const int length = static_cast<int>(m_doc.GetTextLength());
    int position = m_nCaret;
    const RECT caret = layout.CaretRect(m_nCaret);
    // The horizontal place that a run of up and down moves aims for. Keeping it lets the caret
    // return to its column after crossing a shorter line.
    if (m_nPreferredX < 0)
        m_nPreferredX = caret.left;
    bool vertical = false;
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT: {
        const int step = key == VK_LEFT ? -1 : 1;
        // Without Shift an arrow key first collapses the selection to the edge on its side: with 3
        // to 7 selected, Left goes to 3 and Right to 7.
        if (!m_bShift && m_nCaret != m_nAnchor) {
            position = step < 0 ? std::min(m_nCaret, m_nAnchor) : std::max(m_nCaret, m_nAnchor);
            break;
        }
        // Characters that are not shown (hidden text) are stepped over.
        const RECT from = layout.CaretRect(position);
        // Moves at least one step and goes on while the caret's place on screen has not changed. A
        // step left from 0 gives -1, which ends the loop and is clamped below.
        do {
            position += step;
        } while (position > 0 && position < length && layout.CaretRect(position).left == from.left &&
                 layout.CaretRect(position).top == from.top);
        // Goes on over word bytes, looking at the byte about to be crossed: the one before the
        // position going left, the one at it going right. In "one two", Right from 0 ends at 3,
        // and from 3 it crosses the space and ends at 7.
        if (m_bControl) {
            const std::string all = m_doc.GetText();
            while (position > 0 && position < length && IsWordByte(static_cast<uint8_t>(all[static_cast<size_t>(position - (step < 0 ? 1 : 0))])))
                position += step;
        }
        break;
    }
    case VK_UP:
    case VK_DOWN:
        position = layout.MoveByLines(m_nCaret, key == VK_UP ? -1 : 1, m_nPreferredX);
        vertical = true;
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        const RECT text = GetTextRect();
        const int lineHeight = layout.LineCount() > 0 ? std::max(1, layout.Height() / layout.LineCount()) : 16;
        // A page is one line less than fits, so a line of the old view stays visible: 200 pixels
        // with 20-pixel lines moves 9 lines. It moves at least one.
        const int lines = std::max(1, static_cast<int>(text.bottom - text.top) / lineHeight - 1);
        position = layout.MoveByLines(m_nCaret, key == VK_PRIOR ? -lines : lines, m_nPreferredX);
        vertical = true;
        break;
    }
    case VK_HOME:
        position = m_bControl ? 0 : layout.LineStart(m_nCaret);
        break;
    case VK_END:
        position = m_bControl ? length : layout.LineEnd(m_nCaret);
        break;
    case VK_DELETE:
        if (m_nCaret != m_nAnchor) {
            SendCommand(TER_CMD_DELETE_SELECTION);
        } else if (CanEditSelection() && m_nCaret < length) {
            // The caret keeps its offset as the following text closes up, so only the document
            // changes here.
            RememberForUndo();
            TerDeleteRange(m_doc, m_nCaret, m_nCaret + 1);
            DocumentChanged();
        }
        return;
    default:
        return;
    }
    // Any sideways move gives up the remembered column, and the next vertical move takes a new one
    // from the caret.
    if (!vertical)
        m_nPreferredX = -1;
    position = std::clamp(position, 0, length);
    SetCaretPosition(position, m_bShift);
    EnsureCaretVisible();
}

void CTer::OnKeyUp(UINT key, UINT repeatCount, UINT flags)
{
    if (key == VK_SHIFT)
        m_bShift = false;
    else if (key == VK_CONTROL)
        m_bControl = false;
}

// Ctrl with a letter arrives as the letter's place in the alphabet, 1 to 26, so Backspace, Tab and
// Enter share this range as 8, 9 and 13. Shortcuts go through SendCommand and so do nothing when
// their command is unavailable.
void CTer::OnChar(UINT character, UINT repeatCount, UINT flags)
{
    switch (character) {
    case 1: // Ctrl+A
        SendCommand(TER_CMD_SELECT_ALL);
        return;
    case 2: // Ctrl+B
        SendCommand(TER_CMD_BOLD);
        return;
    case 3: // Ctrl+C
        SendCommand(TER_CMD_COPY);
        return;
    case 4: // Ctrl+D
        SendCommand(TER_CMD_DOUBLE_UNDERLINE);
        return;
    case 6: // Ctrl+F, and Ctrl+Shift+F backward
        SendCommand(m_bShift ? TER_CMD_SEARCH_BACKWARD : TER_CMD_SEARCH_FORWARD);
        return;
    case 21: // Ctrl+U
        SendCommand(TER_CMD_UNDERLINE);
        return;
    case 22: // Ctrl+V
        SendCommand(TER_CMD_PASTE);
        return;
    case 24: // Ctrl+X
        SendCommand(TER_CMD_CUT);
        return;
    case 25: // Ctrl+Y
        SendCommand(TER_CMD_REDO);
        return;
    case 26: // Ctrl+Z
        SendCommand(TER_CMD_UNDO);
        return;
    case 8: { // Backspace
        if (m_nCaret != m_nAnchor) {
            SendCommand(TER_CMD_DELETE_SELECTION);
        } else if (m_nCaret > 0 && CanEditSelection()) {
            RememberForUndo();
            const int before = static_cast<int>(m_doc.GetTextLength());
            TerDeleteRange(m_doc, m_nCaret - 1, m_nCaret);
            // The caret moves back by what was really removed, measured from the text's length,
            // instead of assuming one byte: from 100 to 99 moves it one place.
            m_nCaret = m_nAnchor = m_nCaret - (before - static_cast<int>(m_doc.GetTextLength()));
            DocumentChanged();
            EnsureCaretVisible();
        }
        return;
    }
    case 13:
        InsertTyped("\r");
        return;
    case 9:
        InsertTyped("\t");
        return;
    default:
        break;
    }
    // The document keeps one byte for each character, so larger codes are dropped, as are the
    // remaining control codes and 0x7F.
    if (character >= 0x20 && character <= 0xFF && character != 0x7F)
        InsertTyped(std::string(1, static_cast<char>(character)));
}

void CTer::OnSetFocus(platform::Window* oldWindow)
{
    m_bFocus = true;
    Invalidate(FALSE);
}

// The key-up of a held Shift or Ctrl goes to the window that gains the focus. Without this reset
// the key would still seem pressed on return.
void CTer::OnKillFocus(platform::Window* newWindow)
{
    m_bFocus = false;
    m_bShift = false;
    m_bControl = false;
    Invalidate(FALSE);
}

// ---------------------------------------------------------------- animation

void CTer::StartAnimations()
{
    // Called for each new layout. It starts the pictures' states afresh and keeps the timer
    // running only when some picture has more than one frame.
    m_animations.clear();
    if (!m_layout || !IsWindow())
        return;
    for (int entry : m_layout->AnimatedPictures()) {
        if (m_doc.AnimationFrames(entry).size() > 1)
            m_animations.emplace_back(entry, Animation{});
    }
    if (m_animations.empty())
        KillTimer(kAnimationTimer);
    else
        SetTimer(kAnimationTimer, kAnimationTickMs);
}

// Runs on each timer tick and moves every picture whose delay has passed to its next frame. The
// window is repainted once at the end, and only if some frame changed.
void CTer::AdvanceAnimations()
{
    bool changed = false;
    for (auto& [entry, animation] : m_animations) {
        const std::vector<int32_t> chain = m_doc.AnimationFrames(entry);
        if (chain.size() < 2)
            continue;
        // The index is held inside the chain, in case the stored frame lies past its end.
        const TerFontEntry& shown = m_doc.Font(chain[std::min(animation.frame, chain.size() - 1)]);
        // The loop count is read from the chain's first entry; 0 or less means that the animation
        // has no end.
        const int loops = m_doc.Font(chain.front()).animation.Loops();
        if (loops > 0 && animation.loops >= loops)
            continue;
        // Delays are hundredths of a second, as a GIF keeps them.
        const int delay = std::clamp(shown.animation.Delay(), 2, 100000) * 10;
        // Time is counted in whole ticks of 50 ms. A stored delay of 12 is 120 ms and so lasts
        // three ticks, and the shortest, 2, still lasts one.
        animation.elapsed += static_cast<int>(kAnimationTickMs);
        if (animation.elapsed < delay)
            continue;
        animation.elapsed = 0;
        if (animation.frame + 1 < chain.size()) {
            ++animation.frame;
        } else {
            ++animation.loops;
            // After its last round the picture stays on the final frame, since the return to frame
            // 0 is skipped.
            if (loops > 0 && animation.loops >= loops)
                continue;
            animation.frame = 0;
        }
        changed = true;
    }
    if (changed)
        Invalidate(FALSE);
}

void CTer::OnTimer(UINT_PTR id)
{
    if (id == kAnimationTimer)
        AdvanceAnimations();
}

// ---------------------------------------------------------------- commands

LRESULT CTer::SendCommand(UINT command)
{
    // Unavailable commands do nothing and answer 0. That includes any command sent before the
    // window exists.
    if (!IsCommandEnabled(command))
        return 0;
    return DoKitCommand(command);
}

// A WM_COMMAND goes straight to DoKitCommand, without the availability test that SendCommand
// makes. The command is the low 16 bits of wParam.
LRESULT CTer::CallControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        return DoKitCommand(static_cast<UINT>(wParam & 0xFFFF));
    return WindowProc(message, wParam, lParam);
}

BOOL CTer::IsCommandEnabled(UINT command) const
{
    return IsWindow() && QueryCommandAvailable(command) == 0 ? TRUE : FALSE;
}

BOOL CTer::IsCommandChecked(UINT command) const
{
    return IsWindow() && QueryCommandChecked(command) == 8 ? TRUE : FALSE;
}

// Answers 0 for available and 1 for not, the reverse of a yes or no.
int CTer::QueryCommandAvailable(UINT command) const
{
    return KitCommandAvailable(command) ? 0 : 1;
}

// Answers 8 or 0, not 1 or 0; IsCommandChecked compares with 8.
int CTer::QueryCommandChecked(UINT command) const
{
    return KitCommandChecked(command) ? 8 : 0;
}

// The list of commands SendCommand lets through. A new command needs a case here as well as in
// DoKitCommand, or it is refused by the default. Searching and view options work in a read-only
// window too, and copying needs just a selection.
bool CTer::KitCommandAvailable(UINT command) const
{
    const bool editable = !m_bReadOnly;
    const bool selection = m_nCaret != m_nAnchor;
    switch (command) {
    case TER_CMD_DELETE_SELECTION:
    case TER_CMD_CUT:
        return editable && selection;
    case TER_CMD_COPY:
        return selection;
    case TER_CMD_PASTE: {
        platform::TextClipboard* clipboard = platform::GetTextClipboard();
        std::string text;
        // The clipboard is read on each query, so Paste is offered only while it holds some text.
        return editable && clipboard && clipboard->GetText(text) && !text.empty();
    }
    case TER_CMD_SELECT_ALL:
    case TER_CMD_SEARCH:
    case TER_CMD_SEARCH_FORWARD:
    case TER_CMD_SEARCH_BACKWARD:
    case TER_CMD_RULER:
    case TER_CMD_TOOL_BAR:
    case TER_CMD_STATUS_RIBBON:
    case TER_CMD_HIDDEN_TEXT:
    case TER_CMD_PROTECTION_LOCK:
    case TER_CMD_PARAGRAPH_MARKER:
    case TER_CMD_SHOW_GRIDLINES:
    case TER_CMD_HYPERLINK_CURSOR:
        return true;
    case TER_CMD_UNDO:
        return editable && !m_undo.empty();
    case TER_CMD_REDO:
        return editable && !m_redo.empty();
    case TER_CMD_CHAR_NORMAL:
    case TER_CMD_BOLD:
    case TER_CMD_UNDERLINE:
    case TER_CMD_ITALIC:
    case TER_CMD_STRIKE:
    case TER_CMD_SUPERSCRIPT:
    case TER_CMD_SUBSCRIPT:
    case TER_CMD_DOUBLE_UNDERLINE:
    case TER_CMD_PROTECT:
    case TER_CMD_TEXT_COLOR:
    case TER_CMD_TEXT_BACKGROUND:
    case TER_CMD_FONTS:
    case TER_CMD_PARA_NORMAL:
    case TER_CMD_CENTER:
    case TER_CMD_RIGHT_JUSTIFY:
    case TER_CMD_INDENT_LEFT:
    case TER_CMD_INDENT_RIGHT:
    case TER_CMD_DOUBLE_SPACE:
    case TER_CMD_HANGING_INDENT:
    case TER_CMD_JUSTIFY_BOTH:
    case TER_CMD_CLEAR_ALL_TABS:
    case TER_CMD_KEEP_TOGETHER:
    case TER_CMD_KEEP_WITH_NEXT:
    case TER_CMD_BOXED:
    case TER_CMD_BULLET:
    case TER_CMD_NUMBERING:
    case TER_CMD_SPELL_CHECK:
    case TER_CMD_BOOKMARK:
        return editable;
    default:
        // The kit's dialogs of authoring (styles, borders, spacing, tabs, tables, pictures,
        // frames) and every command it does not have.
        return false;
    }
}

// True only when all the given bits are set, which matters for masks of several bits. It looks at
// the caret's paragraph alone, even when the selection covers more.
bool CTer::ParaFlagsAtCaret(int32_t bits) const
{
    const TerPlace place = TerPositions(m_doc).PlaceOf(m_nCaret);
    if (static_cast<size_t>(place.paragraph) >= m_doc.paragraphs.size())
        return false;
    return (m_doc.ParaFormat(m_doc.paragraphs[static_cast<size_t>(place.paragraph)].paraId).Flags() & bits) == bits;
}

// Reports the state at the caret. DoKitCommand uses the same answer to decide which way an indent,
// bullet or numbering command turns.
bool CTer::KitCommandChecked(UINT command) const
{
    const int32_t style = m_doc.Font(GetCurrentFormat()).format.Style();
    const TerPlace place = TerPositions(m_doc).PlaceOf(m_nCaret);
    // A place outside the paragraph list falls back to paragraph format 0.
    const TerParaFormat& para = m_doc.ParaFormat(static_cast<size_t>(place.paragraph) < m_doc.paragraphs.size()
                                                     ? m_doc.paragraphs[static_cast<size_t>(place.paragraph)].paraId
                                                     : 0);
    switch (command) {
    case TER_CMD_CHAR_NORMAL: return (style & kCharacterStyleBits) == 0;
    case TER_CMD_BOLD: return (style & TER_BOLD) != 0;
    case TER_CMD_UNDERLINE: return (style & TER_ULINE) != 0;
    case TER_CMD_ITALIC: return (style & TER_ITALIC) != 0;
    case TER_CMD_STRIKE: return (style & TER_STRIKE) != 0;
    case TER_CMD_SUPERSCRIPT: return (style & TER_SUPSCR) != 0;
    case TER_CMD_SUBSCRIPT: return (style & TER_SUBSCR) != 0;
    case TER_CMD_DOUBLE_UNDERLINE: return (style & TER_ULINED) != 0;
    case TER_CMD_PROTECT: return (style & TER_PROTECT) != 0;
    // Normal means that none of the other three alignments is set; the left flag itself is not
    // needed.
    case TER_CMD_PARA_NORMAL: return (para.Flags() & (TER_PARA_CENTER | TER_PARA_RIGHT | TER_PARA_JUSTIFY)) == 0;
    case TER_CMD_CENTER: return (para.Flags() & TER_PARA_CENTER) != 0;
    case TER_CMD_RIGHT_JUSTIFY: return (para.Flags() & TER_PARA_RIGHT) != 0;
    case TER_CMD_JUSTIFY_BOTH: return (para.Flags() & TER_PARA_JUSTIFY) != 0;
    case TER_CMD_DOUBLE_SPACE: return (para.Flags() & TER_PARA_DOUBLE) != 0;
    case TER_CMD_INDENT_LEFT: return para.LeftIndent() > 0;
    case TER_CMD_INDENT_RIGHT: return para.RightIndent() > 0;
    case TER_CMD_HANGING_INDENT: return para.FirstIndent() < 0;
    case TER_CMD_KEEP_TOGETHER: return (para.Flags() & TER_PARA_KEEP) != 0;
    case TER_CMD_KEEP_WITH_NEXT: return (para.Flags() & TER_PARA_KEEP_NEXT) != 0;
    case TER_CMD_BOXED: return (para.Flags() & TER_PARA_BOX) == TER_PARA_BOX;
    case TER_CMD_BULLET:
    case TER_CMD_NUMBERING: {
        // Bullets and numbers share one paragraph flag, so the definition tells them apart. Its
        // index is tested before use, and a paragraph without a valid one checks neither command.
        if (!(para.Flags() & TER_PARA_BULLET) || para.BulletId() < 0 ||
            static_cast<size_t>(para.BulletId()) >= m_doc.bullets.size())
            return false;
        const bool bullet = m_doc.bullets[static_cast<size_t>(para.BulletId())].IsBullet() != 0;
        return command == TER_CMD_BULLET ? bullet : !bullet;
    }
    case TER_CMD_RULER: return m_bRuler;
    case TER_CMD_TOOL_BAR: return m_bToolBar;
    case TER_CMD_STATUS_RIBBON: return m_bStatusRibbon;
    case TER_CMD_HIDDEN_TEXT: return m_layoutOptions.showHidden;
    case TER_CMD_PROTECTION_LOCK: return m_bProtectionLock;
    case TER_CMD_PARAGRAPH_MARKER: return m_layoutOptions.showParagraphMarks;
    case TER_CMD_SHOW_GRIDLINES: return m_layoutOptions.showGridlines;
    case TER_CMD_HYPERLINK_CURSOR: return m_bHyperlinkCursor;
    default: return false;
    }
}

// Applies a change to the character format. With a selection it is an edit of that text with an
// undo step. With a bare caret it only prepares the format for the next typed text and changes no
// text.
void CTer::ChangeFormat(const std::function<void(TerCharFormat&)>& change)
{
    const int a = std::min(m_nCaret, m_nAnchor), b = std::max(m_nCaret, m_nAnchor);
    if (a == b) {
        TerFontEntry entry = m_doc.Font(GetCurrentFormat());
        // A picture's entry is not a text format, so there is nothing to carry over to typing.
        if (entry.IsPicture())
            return;
        change(entry.format);
        m_nTypingFormat = m_doc.AddFont(entry);
        // Ties the pending format to this position, so GetCurrentFormat ignores it once the caret
        // has moved.
        m_nTypingCaret = m_nCaret;
        return;
    }
    RememberForUndo();
    TerChangeCharFormat(m_doc, a, b, change);
    DocumentChanged();
}

void CTer::ChangeCharStyle(int32_t bits, bool on)
{
    ChangeFormat([&](TerCharFormat& f) {
        int32_t style = f.Style();
        style = on ? (style | bits) : (style & ~bits);
        // Superscript and subscript exclude each other.
        if (on && (bits & TER_SUPSCR))
            style &= ~TER_SUBSCR;
        if (on && (bits & TER_SUBSCR))
            style &= ~TER_SUPSCR;
        f.SetStyle(style);
    });
}

// The direction comes from the current format alone and then holds for the whole selection, so a
// partly bold selection becomes all bold or all plain.
void CTer::ToggleCharStyle(int32_t bits)
{
    ChangeCharStyle(bits, (m_doc.Font(GetCurrentFormat()).format.Style() & bits) == 0);
}

// Bits are cleared before others are set, so one that is in both masks ends up on. The alignment
// commands use this to clear every alignment and set one.
void CTer::ChangeParaFlags(int32_t clear, int32_t set)
{
    RememberForUndo();
    TerChangeParaFormat(m_doc, std::min(m_nCaret, m_nAnchor), std::max(m_nCaret, m_nAnchor),
                        [&](TerParaFormat& f) { f.SetFlags((f.Flags() & ~clear) | set); });
    DocumentChanged();
}

void CTer::CopySelection()
{
    platform::TextClipboard* clipboard = platform::GetTextClipboard();
    if (!clipboard)
        return;
    clipboard->SetText(TerRangeToUtf8(m_doc, m_nCaret, m_nAnchor, m_layoutOptions.showHidden));
}

// The clipboard gives UTF-8 while the document holds Windows-1252 bytes. Going through InsertTyped
// gives pasted text the same protection test, undo step and replacing of the selection as typing.
void CTer::PasteText()
{
    platform::TextClipboard* clipboard = platform::GetTextClipboard();
    std::string text;
    if (!clipboard || !clipboard->GetText(text))
        return;
    InsertTyped(platform::Utf8ToCp1252(text));
}

// Ignores case by upper-casing copies of both texts byte for byte, so the offset found is also a
// position in the document. It does not wrap round; when nothing is found it beeps and keeps the
// selection.
BOOL CTer::Search(const std::string& text, bool forward)
{
    if (text.empty())
        return FALSE;
    std::string all = m_doc.GetText();
    std::string wanted = text;
    for (char& c : all)
        c = static_cast<char>(UpperByte(static_cast<uint8_t>(c)));
    for (char& c : wanted)
        c = static_cast<char>(UpperByte(static_cast<uint8_t>(c)));
    const int a = std::min(m_nCaret, m_nAnchor), b = std::max(m_nCaret, m_nAnchor);
    size_t found = std::string::npos;
    if (forward) {
        // A bare caret searches from its own place. With a selection the search starts one byte
        // after its start, so repeating it moves on from the current hit but can still find one
        // that overlaps it.
        found = all.find(wanted, static_cast<size_t>(a == b ? b : a + 1));
    } else if (a > 0) {
        // Finds the last hit that starts before the selection: with a hit selected at 10, only
        // starts up to 9 count. At 0 there is nothing before.
        found = all.rfind(wanted, static_cast<size_t>(a - 1));
    }
    if (found == std::string::npos) {
        PlayMessageBeep(0);
        return FALSE;
    }
    // The caret goes to the end of the hit, and so a following forward search can go on from
    // there.
    m_nAnchor = static_cast<int>(found);
    m_nCaret = static_cast<int>(found + wanted.size());
    EnsureCaretVisible();
    return TRUE;
}

// Carries out a command that SendCommand has allowed or CallControlProc has passed directly. Most
// cases return 0; undo and redo return 1 when they restored something, and the search, bookmark
// and font cases pass on their own result.
LRESULT CTer::DoKitCommand(UINT command)
{
    const int a = std::min(m_nCaret, m_nAnchor), b = std::max(m_nCaret, m_nAnchor);
    switch (command) {
    case TER_CMD_DELETE_SELECTION:
        if (a != b && CanEditSelection()) {
            RememberForUndo();
            TerDeleteRange(m_doc, a, b);
            m_nCaret = m_nAnchor = a;
            DocumentChanged();
        }
        return 0;
    case TER_CMD_SELECT_ALL:
        m_nAnchor = 0;
        m_nCaret = static_cast<int>(m_doc.GetTextLength());
        if (IsWindow())
            Invalidate(FALSE);
        return 0;
    case TER_CMD_CUT:
        if (!CanEditSelection())
            return 0;
        // The text is copied while it is still in the document.
        CopySelection();
        RememberForUndo();
        TerDeleteRange(m_doc, a, b);
        m_nCaret = m_nAnchor = a;
        DocumentChanged();
        return 0;
    case TER_CMD_COPY:
        CopySelection();
        return 0;
    case TER_CMD_PASTE:
        PasteText();
        return 0;
    case TER_CMD_SEARCH: {
        // The prompt works on a copy, so cancelling it keeps the last search text for the
        // search-again commands.
        std::string text = m_strSearch;
        if (!RunTerPrompt("Search", "Search for:", text) || text.empty())
            return 0;
        m_strSearch = text;
        return Search(m_strSearch, true);
    }
    case TER_CMD_SEARCH_FORWARD:
    case TER_CMD_SEARCH_BACKWARD: {
        // The user is asked only when nothing has been searched for yet; otherwise the last text
        // is searched again.
        if (m_strSearch.empty()) {
            std::string text;
            if (!RunTerPrompt("Search", "Search for:", text) || text.empty())
                return 0;
            m_strSearch = text;
        }
        return Search(m_strSearch, command == TER_CMD_SEARCH_FORWARD);
    }
    case TER_CMD_UNDO:
    case TER_CMD_REDO: {
        // Undo and redo are the same move with the stacks swapped: the present state goes onto one
        // and the newest state of the other is restored.
        std::vector<Snapshot>& from = command == TER_CMD_UNDO ? m_undo : m_redo;
        std::vector<Snapshot>& to = command == TER_CMD_UNDO ? m_redo : m_undo;
        if (from.empty())
            return 0;
        // Pushed directly, because RememberForUndo would empty the redo stack.
        to.push_back(Snapshot{m_doc, m_nCaret, m_nAnchor});
        Snapshot snapshot = std::move(from.back());
        from.pop_back();
        m_doc = std::move(snapshot.doc);
        m_nCaret = snapshot.caret;
        m_nAnchor = snapshot.anchor;
        // Comes after caret and anchor are restored, as it checks them against the restored text.
        // It also marks the document modified, so stepping back counts as a change.
        DocumentChanged();
        return 1;
    }
    case TER_CMD_CHAR_NORMAL:
        ChangeCharStyle(kCharacterStyleBits, false);
        return 0;
    case TER_CMD_BOLD: ToggleCharStyle(TER_BOLD); return 0;
    case TER_CMD_UNDERLINE: ToggleCharStyle(TER_ULINE); return 0;
    case TER_CMD_ITALIC: ToggleCharStyle(TER_ITALIC); return 0;
    case TER_CMD_STRIKE: ToggleCharStyle(TER_STRIKE); return 0;
    case TER_CMD_SUPERSCRIPT: ToggleCharStyle(TER_SUPSCR); return 0;
    case TER_CMD_SUBSCRIPT: ToggleCharStyle(TER_SUBSCR); return 0;
    case TER_CMD_DOUBLE_UNDERLINE: ToggleCharStyle(TER_ULINED); return 0;
    case TER_CMD_PROTECT: ToggleCharStyle(TER_PROTECT); return 0;
    case TER_CMD_TEXT_COLOR:
    case TER_CMD_TEXT_BACKGROUND: {
        COLORREF text = 0, back = 0;
        // The chooser opens on the colour in use at the caret, and cancelling it changes nothing.
        GetFontColors(GetCurrentFormat(), text, back);
        COLORREF color = command == TER_CMD_TEXT_COLOR ? text : back;
        if (!RunTerColorChooser(color))
            return 0;
        if (command == TER_CMD_TEXT_COLOR)
            SetTextColor(color, TRUE);
        else
            SetTextBackground(color, TRUE);
        return 0;
    }
    case TER_CMD_FONTS:
        return ChooseFontAtCaret();
    case TER_CMD_PARA_NORMAL:
        ChangeParaFlags(TER_PARA_CENTER | TER_PARA_RIGHT | TER_PARA_JUSTIFY, TER_PARA_LEFT);
        return 0;
    case TER_CMD_CENTER:
    case TER_CMD_RIGHT_JUSTIFY:
    case TER_CMD_JUSTIFY_BOTH: {
        const int32_t bit = command == TER_CMD_CENTER ? TER_PARA_CENTER : command == TER_CMD_RIGHT_JUSTIFY ? TER_PARA_RIGHT : TER_PARA_JUSTIFY;
        const int32_t all = TER_PARA_CENTER | TER_PARA_RIGHT | TER_PARA_JUSTIFY | TER_PARA_LEFT;
        // Choosing the alignment that is already in use returns the paragraphs to the left.
        if (ParaFlagsAtCaret(bit))
            ChangeParaFlags(all, TER_PARA_LEFT);
        else
            ChangeParaFlags(all, bit);
        return 0;
    }
    case TER_CMD_DOUBLE_SPACE:
    case TER_CMD_KEEP_TOGETHER:
    case TER_CMD_KEEP_WITH_NEXT:
    case TER_CMD_BOXED: {
        const int32_t bits = command == TER_CMD_DOUBLE_SPACE ? TER_PARA_DOUBLE
                             : command == TER_CMD_KEEP_TOGETHER ? TER_PARA_KEEP
                             : command == TER_CMD_KEEP_WITH_NEXT ? TER_PARA_KEEP_NEXT
                                                                 : TER_PARA_BOX;
        // The caret's paragraph decides the direction, and all the paragraphs of the selection
        // follow it.
        if (ParaFlagsAtCaret(bits))
            ChangeParaFlags(bits, 0);
        else
            ChangeParaFlags(0, bits);
        return 0;
    }
    case TER_CMD_INDENT_LEFT:
    case TER_CMD_INDENT_RIGHT:
    case TER_CMD_HANGING_INDENT:
    case TER_CMD_CLEAR_ALL_TABS: {
        // Read once before the change, so every paragraph in the selection turns the same way.
        const bool checked = KitCommandChecked(command);
        RememberForUndo();
        TerChangeParaFormat(m_doc, a, b, [&](TerParaFormat& f) {
            // Indents are in twips: 720 is half an inch and 360 a quarter.
            if (command == TER_CMD_INDENT_LEFT)
                f.SetLeftIndent(checked ? 0 : 720);
            else if (command == TER_CMD_INDENT_RIGHT)
                f.SetRightIndent(checked ? 0 : 720);
            else if (command == TER_CMD_HANGING_INDENT) {
                f.SetFirstIndent(checked ? 0 : -360);
                // The first line hangs 360 to the left of the others, so the left indent must be
                // at least 360 or the line would begin outside the margin. An indent of 0 becomes
                // 360, and one of 720 stays.
                if (!checked)
                    f.SetLeftIndent(std::max(f.LeftIndent(), 360));
            } else {
                f.SetTabId(0);
            }
        });
        DocumentChanged();
        return 0;
    }
    case TER_CMD_BULLET:
    case TER_CMD_NUMBERING: {
        const bool checked = KitCommandChecked(command);
        RememberForUndo();
        int32_t id = 0;
        if (!checked) {
            // The document's own bullet or number definition, made when it has none.
            TerBullet bullet;
            if (command == TER_CMD_BULLET) {
                bullet.SetInt(0, 1);
                bullet.SetInt(20, 1);
                bullet.bytes[24] = 0xB7;
            } else {
                bullet.SetInt(8, 1);
                bullet.bytes[26] = '.';
            }
            // Entry 0 stands for no bullet, so it has to exist before a real definition is added,
            // and the search below starts after it.
            if (m_doc.bullets.empty())
                m_doc.bullets.emplace_back();
            // An equal definition is used again, so switching bullets on and off does not make the
            // table grow.
            auto found = std::find(m_doc.bullets.begin() + 1, m_doc.bullets.end(), bullet);
            if (found == m_doc.bullets.end()) {
                m_doc.bullets.push_back(bullet);
                // Adding an element can move the table, so the iterator is taken anew.
                found = m_doc.bullets.end() - 1;
            }
            id = static_cast<int32_t>(found - m_doc.bullets.begin());
        }
        TerChangeParaFormat(m_doc, a, b, [&](TerParaFormat& f) {
            if (checked) {
                f.SetFlags(f.Flags() & ~TER_PARA_BULLET);
                f.SetBulletId(0);
            } else {
                f.SetFlags(f.Flags() | TER_PARA_BULLET);
                f.SetBulletId(id);
                // Only a paragraph that does not hang yet is indented: 0 and 0 become a left
                // indent of 360 and a first line of -360. Changing from bullets to numbers finds
                // the first line negative and does not indent again.
                if (f.FirstIndent() >= 0) {
                    f.SetLeftIndent(f.LeftIndent() + 360);
                    f.SetFirstIndent(-360);
                }
            }
        });
        DocumentChanged();
        return 0;
    }
    case TER_CMD_RULER: m_bRuler = !m_bRuler; return 0;
    case TER_CMD_TOOL_BAR: m_bToolBar = !m_bToolBar; return 0;
    case TER_CMD_STATUS_RIBBON: m_bStatusRibbon = !m_bStatusRibbon; return 0;
    case TER_CMD_HIDDEN_TEXT:
        m_layoutOptions.showHidden = !m_layoutOptions.showHidden;
        // The text keeps its content but wraps differently, so the layout is dropped without
        // marking the document modified.
        DocumentChanged(false);
        return 0;
    case TER_CMD_PROTECTION_LOCK: m_bProtectionLock = !m_bProtectionLock; return 0;
    case TER_CMD_PARAGRAPH_MARKER:
        m_layoutOptions.showParagraphMarks = !m_layoutOptions.showParagraphMarks;
        DocumentChanged(false);
        return 0;
    case TER_CMD_SHOW_GRIDLINES:
        m_layoutOptions.showGridlines = !m_layoutOptions.showGridlines;
        DocumentChanged(false);
        return 0;
    case TER_CMD_HYPERLINK_CURSOR: m_bHyperlinkCursor = !m_bHyperlinkCursor; return 0;
    case TER_CMD_SPELL_CHECK:
        // The program's spelling hook takes every word as correct: nothing is marked.
        return 0;
    case TER_CMD_BOOKMARK: {
        std::string name;
        if (!RunTerPrompt("Bookmark", "Bookmark name:", name) || name.empty())
            return 0;
        int line = 0, column = 0;
        LineColumnFromPosition(m_nCaret, line, column);
        return InsertBookmark(line, column, name);
    }
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- the kit's operations

BOOL CTer::GetField(TerField& field) const
{
    // The caller fills in the size before the call; a structure of any other size is refused
    // before anything is written to it.
    if (field.size != 928)
        return FALSE;
    const TerPositions positions(m_doc);
    const TerPlace caret = positions.PlaceOf(m_nCaret);
    const int a = std::min(m_nCaret, m_nAnchor), b = std::max(m_nCaret, m_nAnchor);
    const TerPlace begin = positions.PlaceOf(a), end = positions.PlaceOf(b);
    field.scrollFlag = m_nScrollFlag;
    field.caretColumn = caret.offset;
    // A line in this interface is a paragraph of the document, not a wrapped line on the screen,
    // and a column is the offset in it.
    field.caretLine = caret.paragraph;
    field.backgroundColor = m_crKitBackground;
    field.selectionKind = a == b ? 0 : 2;
    field.selectionBeginColumn = begin.offset;
    field.selectionEndColumn = end.offset;
    field.selectionBeginLine = begin.paragraph;
    field.selectionEndLine = end.paragraph;
    // A real paragraph number is passed, so this is the full length; passing -1 would take off the
    // selected part.
    field.caretLineLength = GetLineLength(caret.paragraph);
    field.shadeProtected = m_bShadeProtected ? 1 : 0;
    field.protectFlag = m_nProtectFlag;
    field.linkStyle = m_nLinkStyle;
    field.linkColor = m_crLinkColor;
    field.showGridlines = m_layoutOptions.showGridlines ? 1 : 0;
    field.lineCount = static_cast<int32_t>(m_doc.paragraphs.size());
    field.modified = m_bModified ? 1 : 0;
    field.selectAllBeforeEnd = m_nSelectAllBeforeEnd;
    field.protectValue = m_nProtectValue;
    return TRUE;
}

// Takes back the settings only. Caret, selection and line fields are ignored, so a caller can get
// the structure, change a setting and put it back without moving the caret.
BOOL CTer::SetField(const TerField& field)
{
    if (field.size != 928)
        return FALSE;
    // Compared before the members are overwritten below; afterwards no difference could be seen.
    const bool repaint = field.backgroundColor != m_crKitBackground ||
                         (field.showGridlines != 0) != m_layoutOptions.showGridlines;
    m_nScrollFlag = field.scrollFlag;
    m_crKitBackground = field.backgroundColor;
    m_bShadeProtected = field.shadeProtected != 0;
    m_nProtectFlag = field.protectFlag;
    m_nLinkStyle = field.linkStyle;
    m_crLinkColor = field.linkColor;
    m_layoutOptions.showGridlines = field.showGridlines != 0;
    m_bModified = field.modified != 0;
    m_nSelectAllBeforeEnd = field.selectAllBeforeEnd;
    m_nProtectValue = field.protectValue;
    if (repaint) {
        m_layout.reset();
        if (IsWindow())
            Invalidate(TRUE);
    }
    return TRUE;
}

// Inserts at the selection's start and does not remove the selected text; ReplaceSelection deletes
// it first. Unlike InsertTyped it makes no test for read-only or protected text.
void CTer::InsertText(const std::string& text, BOOL repaint)
{
    RememberForUndo();
    const int a = std::min(m_nCaret, m_nAnchor);
    m_nCaret = m_nAnchor = TerInsertText(m_doc, a, text, TerFormatAt(m_doc, a));
    DocumentChanged();
}

// A line and column of -1 mean the current selection's start, through InsertText. Any other pair
// is a place in the document.
void CTer::InsertTextAt(const std::string& text, int line, int column, BOOL repaint)
{
    if (line == -1 && column == -1) {
        InsertText(text, repaint);
        return;
    }
    RememberForUndo();
    const int position = PositionFromLineColumn(line, column);
    m_nCaret = m_nAnchor = TerInsertText(m_doc, position, text, TerFormatAt(m_doc, position));
    DocumentChanged();
}

// The anchor goes to the first place and the caret to the second, in either order. A second pair
// of -1 keeps the caret where it is.
void CTer::SelectRange(int line1, int column1, int line2, int column2, BOOL repaint)
{
    m_nAnchor = PositionFromLineColumn(line1, column1);
    m_nCaret = PositionFromLineColumn(line2, column2);
    if (IsWindow())
        Invalidate(FALSE);
}

void CTer::RemoveSelection(BOOL repaint)
{
    m_nAnchor = m_nCaret;
    if (IsWindow())
        Invalidate(FALSE);
}

// The view scrolls to the caret only when repaint is asked for.
void CTer::SetCaret(int line, int column, BOOL repaint)
{
    m_nCaret = m_nAnchor = PositionFromLineColumn(line, column);
    if (IsWindow() && repaint)
        EnsureCaretVisible();
}

// Gives a paragraph's text without its closing mark, so "abc" with a paragraph mark returns 3. A
// line outside the document returns -1 and leaves text as it was, which keeps it apart from an
// empty line's 0.
int CTer::GetLineTextKit(int line, std::string& text) const
{
    if (line < 0 || static_cast<size_t>(line) >= m_doc.paragraphs.size())
        return -1;
    const TerParagraph& para = m_doc.paragraphs[static_cast<size_t>(line)];
    text = para.text;
    const uint8_t last = para.LastChar();
    if (last == TER_PARA_CHAR || last == TER_CELL_CHAR || last == TER_SECT_CHAR || last == TER_PAGE_CHAR)
        text.pop_back();
    return static_cast<int>(text.size());
}

BOOL CTer::GetFontInfo(int format, std::string& face, int& points, int32_t& style) const
{
    const TerCharFormat& f = m_doc.Font(format).format;
    face = f.FaceName();
    if (face.empty())
        face = f.Text(8, 31);
    // Whole points only: 250 twips, which is 12.5 points, is reported as 12.
    points = f.TwipsSize() / 20;
    style = f.Style();
    return TRUE;
}

// The automatic text colour has no value of its own to show, so it is reported as black.
BOOL CTer::GetFontColors(int format, COLORREF& text, COLORREF& background) const
{
    const TerCharFormat& f = m_doc.Font(format).format;
    text = f.TextColor() == TER_AUTO_COLOR ? RGB(0, 0, 0) : static_cast<COLORREF>(f.TextColor());
    background = static_cast<COLORREF>(f.BackColor());
    return TRUE;
}

// A pending format counts only while the caret stays where it was chosen and nothing is selected;
// otherwise the document's own format is used.
int CTer::GetCurrentFormat() const
{
    if (m_nTypingFormat >= 0 && m_nTypingCaret == m_nCaret && m_nCaret == m_nAnchor)
        return m_nTypingFormat;
    return TerFormatAt(m_doc, m_nCaret);
}

void CTer::SetCharStyle(int32_t bits, BOOL on, BOOL repaint)
{
    ChangeCharStyle(bits, on != FALSE);
}

void CTer::SetFaceName(const std::string& face, BOOL repaint)
{
    ChangeFormat([&](TerCharFormat& f) { f.SetFaceName(face); });
}

// Sizes of 0 or less are ignored, and larger ones stop at 1000 points, which is 20000 twips.
void CTer::SetPointSize(int points, BOOL repaint)
{
    if (points <= 0)
        return;
    ChangeFormat([&](TerCharFormat& f) { f.SetTwipsSize(std::min(points, 1000) * 20); });
}

void CTer::SetTextColor(COLORREF color, BOOL repaint)
{
    ChangeFormat([&](TerCharFormat& f) { f.SetTextColor(static_cast<int32_t>(color)); });
}

void CTer::SetTextBackground(COLORREF color, BOOL repaint)
{
    ChangeFormat([&](TerCharFormat& f) { f.SetBackColor(static_cast<int32_t>(color)); });
}

// Sets what later loads start from; the document already open is not changed. An empty face or a
// size of 0 or less keeps that part of the default.
void CTer::SetDefaultFont(const std::string& face, int points)
{
    if (!face.empty())
        m_strDefaultFace = face.substr(0, 79);
    if (points > 0)
        m_nDefaultPoints = std::min(points, 1000);
}

void CTer::SetWindowOptions(bool on, uint32_t flags)
{
    m_nWindowOptions = on ? (m_nWindowOptions | flags) : (m_nWindowOptions & ~flags);
}

void CTer::SetBorderStyle(int style)
{
    m_nBorderStyle = std::clamp(style, 0, 2);
    // The border takes room from the text, so the lines have to be wrapped again.
    m_layout.reset();
    if (IsWindow())
        Invalidate(TRUE);
}

void CTer::SetReadOnly(BOOL readOnly)
{
    m_bReadOnly = readOnly != FALSE;
    if (m_bReadOnly) {
        // The history is dropped for good, so leaving read-only mode starts with nothing to undo.
        m_undo.clear();
        m_redo.clear();
    }
    if (IsWindow())
        Invalidate(FALSE);
}

// Has two uses: a negative index returns the number of bookmarks, and any other returns 1 with the
// name filled in, or 0 past the end of the list.
int CTer::GetBookmark(int index, std::string& name) const
{
    const std::vector<std::string> names = TerBookmarkNames(m_doc);
    if (index < 0)
        return static_cast<int>(names.size());
    if (static_cast<size_t>(index) >= names.size())
        return 0;
    name = names[static_cast<size_t>(index)];
    return 1;
}

BOOL CTer::InsertBookmark(int line, int column, const std::string& name)
{
    const int position = line == -1 && column == -1 ? m_nCaret : PositionFromLineColumn(line, column);
    if (!TerInsertBookmark(m_doc, position, name))
        return FALSE;
    DocumentChanged();
    return TRUE;
}

BOOL CTer::GoToBookmark(const std::string& name, BOOL repaint)
{
    const int position = TerFindBookmark(m_doc, name);
    if (position < 0)
        return FALSE;
    m_nCaret = m_nAnchor = position;
    EnsureCaretVisible();
    return TRUE;
}

// Understands three forms: -1 and -1 mean the caret; a column of -1 makes line a plain text
// position, so 25 and -1 give 25; otherwise line is a paragraph counted from 0 and column an
// offset in it.
int CTer::PositionFromLineColumn(int line, int column) const
{
    if (line == -1 && column == -1)
        return m_nCaret;
    const TerPositions positions(m_doc);
    if (column == -1)
        return std::clamp(line, 0, positions.Length());
    return positions.PositionOf(TerPlace{line, column});
}

void CTer::LineColumnFromPosition(int position, int& line, int& column) const
{
    const TerPlace place = TerPositions(m_doc).PlaceOf(position);
    line = place.paragraph;
    column = place.offset;
}

BOOL CTer::SelectHyperlinkAt(int line, int column, BOOL repaint)
{
    const int position = PositionFromLineColumn(line, column);
    TerHyperlink link = TerFindHyperlink(m_doc, position);
    // A caret right behind a link's last letter is no longer on the link, so the character before
    // it is tried too.
    if (link.textStart < 0 && position > 0)
        link = TerFindHyperlink(m_doc, position - 1);
    if (link.textStart < 0)
        return FALSE;
    // The selection begins at the link's code, not its visible text, so the two stay together in
    // whatever is done with it next.
    m_nAnchor = link.codeStart;
    m_nCaret = link.textEnd;
    if (IsWindow())
        Invalidate(FALSE);
    return TRUE;
}

// Writes the document to a temporary PDF and hands it to the print hook or, without one, to the
// desktop's viewer. On success the file stays on disk, as a viewer may still be reading it after
// this returns.
BOOL CTer::Print(BOOL withDialog)
{
    std::string path = platform::TempDirectory() + "corvanta-print-XXXXXX.pdf";
    // The 4 is the length of ".pdf", which has to follow the six X characters. The call creates
    // the file and so reserves the name; the descriptor is closed because the canvas works from
    // the path.
    const int fd = ::mkstemps(path.data(), 4);
    if (fd < 0)
        return FALSE;
    ::close(fd);
    if (!TerPrintToPdf(m_doc, path, m_layoutOptions.showHidden)) {
        std::remove(path.c_str());
        return FALSE;
    }
    TerPrintJob job;
    {
        // The job runs after the lock is released, for the same reason as in RunTerPrompt.
        std::lock_guard lock(g_hookMutex);
        job = g_printJob;
    }
    if (job)
        return job(path, withDialog) ? TRUE : FALSE;
    // Without a printing service the PDF opens in the desktop's viewer, which prints it.
    return ShellExecuteFile(path.c_str(), SW_SHOW) > 32 ? TRUE : FALSE;
}

// A bare caret is reported as 0 and 0, not as its position; GetCaretColumn and GetLineOfPosition
// tell where it is.
void CTer::GetSelection(int& start, int& end) const
{
    start = std::min(m_nCaret, m_nAnchor);
    end = std::max(m_nCaret, m_nAnchor);
    if (start == end)
        start = end = 0;
}

void CTer::DeleteSelection()
{
    int start = 0, end = 0;
    GetSelection(start, end);
    // A selection that is not empty ends at 1 or later, so this one test is enough.
    if (end > 0)
        SendCommand(TER_CMD_DELETE_SELECTION);
}

// Deleting and inserting each take their own snapshot, so undoing a replacement needs two steps.
void CTer::ReplaceSelection(const std::string& text)
{
    const int a = std::min(m_nCaret, m_nAnchor), b = std::max(m_nCaret, m_nAnchor);
    if (a != b) {
        SendCommand(TER_CMD_DELETE_SELECTION);
        m_nCaret = m_nAnchor = a;
    }
    InsertText(text, TRUE);
}

// The last position is included: 2 and 4 select three characters, offsets 2 to 5. A first of -1
// drops the selection, and 0 with -1 selects everything.
void CTer::Select(int first, int last, BOOL repaint)
{
    const int length = static_cast<int>(m_doc.GetTextLength());
    if (first == -1) {
        m_nAnchor = m_nCaret;
    } else if (first == 0 && last == -1) {
        m_nAnchor = 0;
        m_nCaret = length;
        // With this setting on and no repaint asked for, selecting everything leaves out the
        // document's last character.
        if (!repaint && m_nSelectAllBeforeEnd && !m_doc.paragraphs.empty() && !m_doc.paragraphs.back().text.empty())
            m_nCaret = std::max(0, length - 1);
    } else {
        m_nAnchor = std::clamp(first, 0, length);
        m_nCaret = std::clamp(last + 1, 0, length);
    }
    if (IsWindow())
        Invalidate(FALSE);
}

int CTer::GetLineText(int line, uint16_t* buffer) const
{
    if (!buffer)
        return 0;
    std::string text;
    if (GetLineTextKit(line, text) <= 0)
        return 0;
    // The caller puts the capacity in bytes into the first 16-bit element. The text is written
    // after that element, without a terminator, and cut to fit: 25 bytes into a capacity of 10
    // copies and returns 10.
    const size_t capacity = buffer[0];
    const size_t count = std::min(capacity, text.size());
    std::memcpy(buffer + 1, text.data(), count);
    return static_cast<int>(count);
}

int CTer::GetLineLength(int line) const
{
    const TerPositions positions(m_doc);
    if (line == -1) {
        const TerPlace caret = positions.PlaceOf(m_nCaret);
        std::string text;
        const int length = std::max(0, GetLineTextKit(caret.paragraph, text));
        const int a = std::min(m_nCaret, m_nAnchor), b = std::max(m_nCaret, m_nAnchor);
        if (a == b)
            return length;
        // What the line would keep after the selection is deleted.
        const int lineStart = positions.ParagraphStart(caret.paragraph);
        // With the line starting at 10 and 8 long, a selection from 14 to 30 overlaps it from 14
        // to 18. That takes off 4 and leaves 4.
        const int overlap = std::max(0, std::min(b, lineStart + length) - std::max(a, lineStart));
        return length - overlap;
    }
    std::string text;
    return std::max(0, GetLineTextKit(line, text));
}

int CTer::GetLineStart(int line) const
{
    const TerPositions positions(m_doc);
    // A line of -1 means the one the caret is in.
    if (line == -1)
        line = positions.PlaceOf(m_nCaret).paragraph;
    return positions.ParagraphStart(line);
}

int CTer::GetLineOfPosition(int position) const
{
    // A position of -1 means the selection's start, not the caret, which may be at its other end.
    if (position == -1)
        position = std::min(m_nCaret, m_nAnchor);
    return TerPositions(m_doc).PlaceOf(position).paragraph;
}

int CTer::GetCaretColumn() const
{
    return TerPositions(m_doc).PlaceOf(m_nCaret).offset;
}

BOOL CTer::ChooseFontAtCaret()
{
    // The dialog opens at the caret's point size: its LOGFONT height is the pixel height of
    // that size at 96 dots an inch, which the chooser reads back as the same size.
    const int format = GetCurrentFormat();
    std::string face;
    int points = 12;
    int32_t style = 0;
    GetFontInfo(format, face, points, style);
    COLORREF text = 0, back = 0;
    GetFontColors(format, text, back);
    LOGFONT font{};
    // A negative height in a LOGFONT is the character height: 12 points become -16, and the
    // reverse sum below turns 16 back into 12.
    font.lfHeight = -MulDiv(std::max(points, 1), 96, 72);
    font.lfWeight = (style & TER_BOLD) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (style & TER_ITALIC) ? 1 : 0;
    font.lfUnderline = (style & TER_ULINE) ? 1 : 0;
    font.lfStrikeOut = (style & TER_STRIKE) ? 1 : 0;
    font.lfFaceName = face.substr(0, 31);
    COLORREF color = text;
    if (!RunFontChooser(font, color))
        return FALSE;
    // With a selection each of these calls is an edit with its own undo step. With a bare caret
    // they build on one another through the pending format.
    SetCharStyle(TER_BOLD, font.lfWeight >= FW_BOLD, TRUE);
    SetCharStyle(TER_STRIKE, font.lfStrikeOut != 0, TRUE);
    SetCharStyle(TER_ULINE, font.lfUnderline != 0, TRUE);
    SetCharStyle(TER_ITALIC, font.lfItalic != 0, TRUE);
    if (!font.lfFaceName.empty())
        SetFaceName(font.lfFaceName.substr(0, 31), TRUE);
    SetTextColor(color, TRUE);
    SetPointSize(std::abs(MulDiv(font.lfHeight, 72, 96)), TRUE);
    return TRUE;
}
