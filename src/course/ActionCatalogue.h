// The catalogue of actions that buttons, hotspots, hyperlinks, answers and pages run: each
// code's name and group, and what the code can do with start, duration and reset times. The
// names and groups live in shared text buffers so that a translation replaces them everywhere.
#pragma once

// One catalogue row. The name and the group point into the shared text buffers.
struct ActionCode {
    int nCode;
    const char* pszName;
    const char* pszGroup;
};

// A text passed through the text service is kept to 51 characters and the terminator. The
// buffers are larger, so that the longest default name stands whole until it is translated.
constexpr int kActionTextLimit = 52;
constexpr int kActionTextBufferSize = 64;

// The catalogue, then the navigation list and the other choosable actions; each ends with a
// row of code -1.
extern const ActionCode g_actionCatalogue[];
extern const ActionCode g_navigationActions[];
extern const ActionCode g_otherActions[];

constexpr int kActionCatalogueSize = 38; // rows before the closing row
constexpr int kActionGroupCount = 7;

// Timing capabilities of a code.
constexpr int ACTION_CAN_START = 0x1;     // starts by itself at a start time
constexpr int ACTION_CAN_STOP = 0x2;      // stops after a duration
constexpr int ACTION_CAN_RESET = 0x4;     // re-arms at a reset time

// The catalogue row of a code, or none.
const ActionCode* FindActionCode(int code);
// The catalogue name of a code; the first row's name for a code the catalogue lacks.
const char* GetActionName(int code);
// The timing capabilities of a code, ANDed with the mask.
int GetActionTimingFlags(int code, int mask = 7);
// The kind of file a code needs: 1 image, 2 audio, 3 video, 5 document, 6 simulation, 0 none.
int GetActionMediaKind(int code);

// Passes every group and action name through the text service and keeps the results, cut to
// 51 characters, in the shared buffers.
void LoadActionCatalogue();
