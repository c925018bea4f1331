/*
 * Ties each action code to a display name and a group, and answers what a code can do. The full
 * catalogue and two shorter lists hold pointers into shared writable text buffers, so
 * LoadActionCatalogue can replace the texts in place and the three tables show them. Each table
 * ends with a row of code -1, which stops a walk. Timing flags and media kinds are separate
 * switches on the same codes, so a new code needs a look at those as well as a row.
 */
#include "course/ActionCatalogue.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "storage/MessageBox.h"

namespace {

// Text ids: the groups from 285000, then one id per catalogue name from 285007 in catalogue
// order; the five media-switch and simulation names have none.
constexpr unsigned kFirstGroupTextId = 285000;
constexpr unsigned kFirstNameTextId = 285007;

// The values index g_szGroups, so both must keep the same order.
enum Group { General, Navigation, Media, Testing, Text, CourseFunctions, Web };

char g_szGroups[kActionGroupCount][kActionTextBufferSize] = {
    "General", "Navigation", "Media", "Testing", "Text", "Course Functions", "Web",
};

// One buffer per catalogue row, in catalogue order.
char g_szNames[kActionCatalogueSize][kActionTextBufferSize] = {
    "Go to first page",
    "Go to previous page",
    "Go to next page",
    "Go to last page",
    "Jump to a page",
    "Jump to a page and return",
    "Play audio file",
    "Play audio with controls",
    "Display an image",
    "Play a video",
    "Play video from the system's video player",
    "Toggle all media on or off",
    "Disable all media",
    "Enable all media",
    "Launch an internal Replicor simulation (html only)",
    "Launch an external Replicor simulation (html only)",
    "Display index dialog",
    "Open a course",
    "Open a specific course",
    "Close current book",
    "Exit course",
    "Open table of contents",
    "Display document information",
    "Open bookmark dialog",
    "Print current page",
    "Print current book",
    "Print current course",
    "Display a popup text box",
    "Display an extended text box",
    "Link to an answer",
    "Begin a test",
    "Reset questions as unanswered",
    "Do nothing",
    "Open external document/application",
    "Open internal document using another program",
    "Jump to web site or send email",
    "Call web widget script function (html only)",
    "Go back to previous page in browser history (html only)",
};

// Gives the closing rows a name pointer that is not null.
char g_szEmpty[1] = "";

} // namespace

// The index is a position in g_szNames, not in the table being filled: "Do nothing" is 32 even as
// the seventh row of the navigation list.
#define ROW(code, index, group) {code, g_szNames[index], g_szGroups[group]}

// Row i must use name i, because LoadActionCatalogue pairs the code of row i with buffer i. Row 0
// also supplies the name for unknown codes, so moving it changes that fallback.
const ActionCode g_actionCatalogue[kActionCatalogueSize + 1] = {
    ROW(256, 0, Navigation),
    ROW(257, 1, Navigation),
    ROW(258, 2, Navigation),
    ROW(259, 3, Navigation),
    ROW(0, 4, Navigation),
    ROW(1, 5, Navigation),
    ROW(4, 6, Media),
    ROW(3, 7, Media),
    ROW(8, 8, Media),
    ROW(5, 9, Media),
    ROW(13, 10, Media),
    ROW(26, 11, Media),
    ROW(27, 12, Media),
    ROW(28, 13, Media),
    ROW(29, 14, Media),
    ROW(30, 15, Media),
    ROW(15, 16, CourseFunctions),
    ROW(517, 17, CourseFunctions),
    ROW(20, 18, CourseFunctions),
    ROW(515, 19, CourseFunctions),
    ROW(512, 20, CourseFunctions),
    ROW(513, 21, CourseFunctions),
    ROW(519, 22, CourseFunctions),
    ROW(518, 23, CourseFunctions),
    ROW(16, 24, CourseFunctions),
    ROW(17, 25, CourseFunctions),
    ROW(18, 26, CourseFunctions),
    ROW(2, 27, Text),
    ROW(10, 28, Text),
    ROW(516, 29, Testing),
    ROW(260, 30, Testing),
    ROW(24, 31, Testing),
    ROW(-2, 32, General),
    ROW(6, 33, General),
    ROW(12, 34, General),
    ROW(21, 35, Web),
    ROW(22, 36, Web),
    ROW(23, 37, Web),
    {-1, g_szEmpty, g_szGroups[General]},
};

// The shorter lists have no size constant, so a reader has to stop at the closing -1 row.
const ActionCode g_navigationActions[] = {
    ROW(256, 0, Navigation), ROW(257, 1, Navigation), ROW(258, 2, Navigation),
    ROW(259, 3, Navigation), ROW(0, 4, Navigation),   ROW(1, 5, Navigation),
    ROW(-2, 32, General),    {-1, g_szEmpty, g_szGroups[General]},
};

// This is not simply the rest of the catalogue: codes such as 517 and 260 appear in neither short
// list, while -2 is in both.
const ActionCode g_otherActions[] = {
    ROW(4, 6, Media),         ROW(3, 7, Media),   ROW(8, 8, Media),
    ROW(5, 9, Media),         ROW(13, 10, Media), ROW(26, 11, Media),
    ROW(27, 12, Media),       ROW(28, 13, Media), ROW(29, 14, Media),
    ROW(30, 15, Media),       ROW(15, 16, CourseFunctions),
    ROW(2, 27, Text),         ROW(10, 28, Text),  ROW(24, 31, Testing),
    ROW(20, 18, CourseFunctions),
    ROW(6, 33, General),      ROW(12, 34, General), ROW(-2, 32, General),
    ROW(21, 35, Web),         ROW(22, 36, Web),   ROW(23, 37, Web),
    {-1, g_szEmpty, g_szGroups[General]},
};

#undef ROW

const ActionCode* FindActionCode(int code)
{
    // The scan ends at -1, so asking for -1 itself gives null, whereas -2 finds "Do nothing".
    for (const ActionCode* row = g_actionCatalogue; row->nCode != -1; ++row)
        if (row->nCode == code)
            return row;
    return nullptr;
}

const char* GetActionName(int code)
{
    // Codes 25 and 514 have timing flags but no row, so they get the name of row 0. The pointer
    // leads into a buffer whose text LoadActionCatalogue may change.
    const ActionCode* row = FindActionCode(code);
    return row ? row->pszName : g_actionCatalogue[0].pszName;
}

// Returns the code's flags limited to the mask. Code 10 can start and reset but not stop, so
// asking it for ACTION_CAN_STOP gives 0. Codes not listed, such as -2 or 517, give 0 for any mask.
int GetActionTimingFlags(int code, int mask)
{
    int flags = 0;
    switch (code) {
    case 2: case 4: case 5: case 8:
        flags = ACTION_CAN_START | ACTION_CAN_STOP | ACTION_CAN_RESET;
        break;
    case 10: case 25:
        flags = ACTION_CAN_START | ACTION_CAN_RESET;
        break;
    case 0: case 1: case 3: case 6: case 12: case 13: case 15: case 16: case 17: case 18:
    case 20: case 21: case 22: case 23: case 24: case 256: case 257: case 258: case 259:
    case 260: case 512: case 513: case 514: case 515: case 516: case 518:
        flags = ACTION_CAN_START;
        break;
    default:
        break;
    }
    return flags & mask;
}

int GetActionMediaKind(int code)
{
    // Groups codes that use the same sort of media: both audio codes (3 and 4) give 2 and both
    // video codes (5 and 13) give 3. Of the two simulation codes, 29 has a kind of its own and 30
    // gives 0.
    switch (code) {
    case 8: return 1;
    case 3: case 4: return 2;
    case 5: case 13: return 3;
    case 12: return 5;
    case 29: return 6;
    default: return 0;
    }
}

namespace {

void StoreText(char* buffer, const std::string& text)
{
    // Longer texts are cut to leave room for the terminator, so at most kActionTextLimit bytes are
    // written and the buffer must hold that many.
    const size_t length = std::min(text.size(), static_cast<size_t>(kActionTextLimit - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

} // namespace

void LoadActionCatalogue()
{
    // The current text is passed as a separate string, so it does not share memory with the buffer
    // being overwritten. The seven groups take ids 285000 to 285006, just below the names.
    for (int g = 0; g < kActionGroupCount; ++g)
        StoreText(g_szGroups[g], MLGetString(kFirstGroupTextId + g, std::string(g_szGroups[g])));
    // Moves on only for names that have an id, so it drifts away from the row number. Row 10 takes
    // 285017, rows 11 to 15 are skipped, and row 16 takes 285018.
    unsigned id = kFirstNameTextId;
    for (int i = 0; i < kActionCatalogueSize; ++i) {
        int code = g_actionCatalogue[i].nCode;
        // These are the five names without an id. Dropping the skip would shift each later name to
        // the wrong text.
        if (code >= 26 && code <= 30)
            continue;
        StoreText(g_szNames[i], MLGetString(id++, std::string(g_szNames[i])));
    }
}
