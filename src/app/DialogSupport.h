// What every dialog and property page of the program shares apart from its window: the tool-tip
// and static texts that the profile holds for its controls, the help-id table that F1 and
// right-clicks hand to the help file, and the help file's context ids. Dialogs are thin wx
// classes over these (ui/AppDialog.h); everything here runs without a display.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CDataChunk;

// The standard button ids (OK, Cancel, Abort, Retry, Ignore, Yes) share one tip in every
// dialog; so does nothing else.
constexpr UINT kLastSharedTipId = 6;
// A tool tip holds at most this many characters of its text.
constexpr size_t kMaxToolTipChars = 79;

// The number under which a control's tip is kept: the control id for a dialog's standard
// buttons, else template id x 10000 + control id. A property page has no shared buttons.
// 0 means the control gets no tip.
UINT ToolTipKeyId(UINT templateId, int controlId, bool sharedButtons);

// "%s-%u" from the interface language's name and the number: English-1, English-3461020.
std::string LanguageProfileKey(UINT number);

// The tip text of a control from the profile section "ToolTips", cut to 79 characters; empty
// when the control has none (then no tip shows).
std::string LookUpToolTip(UINT templateId, int controlId, bool sharedButtons);

// The replacement text of a static control from the profile section "StaticText"; empty when
// the template's own text stays.
std::string LookUpStaticText(int controlId);

// The one check of a dialog field's length limit, wherever a value a learner or author gave is
// taken: TRUE when the value has at most maxChars characters, else "Enter no more than %d
// characters." is shown and FALSE. A field never cuts its value to the limit: it shows whole,
// and this refuses it.
BOOL CheckFieldLength(const std::string& value, size_t maxChars);

// The "View"/"ToolTips" setting as a dialog takes it when it is constructed.
BOOL ToolTipsWanted();

// The help context id of a control: template id x 10000 + control id.
DWORD HelpContextId(UINT templateId, int controlId);

// The pairs (control id, help context id) of a dialog's controls, ended by an all-zero pair.
// A dialog of more than 255 controls keeps the first 255, so the table always ends.
class HelpIdTable {
public:
    static constexpr size_t kPairs = 256;

    // One pair for every child window, static ones included, in window order.
    void Build(UINT templateId, const std::vector<int>& controlIds);
    // The help context id kept for a control among the first 128 pairs; 0 when none.
    DWORD GetHelpContext(DWORD controlId) const;
    // The table as the help engine takes it: control id, context id, ..., 0, 0.
    const DWORD* Data() const { return m_pairs.data(); }
    size_t Count() const;

private:
    std::array<DWORD, kPairs * 2> m_pairs{};
};

// Splits a delimited row text into its fields; the pieces between delimiters, a trailing
// delimiter adding nothing.
std::vector<std::string> SplitRowFields(const std::string& text, char delimiter);
// Joins cells with the delimiter and no trailing delimiter.
std::string JoinRowFields(const std::vector<std::string>& fields, char delimiter);

// A dialog bar's rectangle (left, top, right, bottom) as the integer variables 0 to 3 of its
// chunk, and back; a variable the chunk lacks keeps the fallback's side.
void StoreBarRect(CDataChunk& chunk, const RECT& rect);
RECT LoadBarRect(const CDataChunk& chunk, const RECT& fallback);

// The developer aid that finds a dialog's class from the resource header in the current folder
// ("Resource.h") and the class wizard file beside the program's folder ("Kestrin.clw"), shows
// what it found and offers to open the class's source file. A page's message has no question.
// Nothing in the program calls it.
void ShowControlSource(UINT templateId, bool page);

// One key of a section of an INI-style file; empty when the file, section or key is missing.
std::string ReadIniValue(const std::string& file, const std::string& section, const std::string& key);
