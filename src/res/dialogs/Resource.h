// The symbolic names of the program's dialog templates (src/res/dialogs), for the developer's
// dialog browser: the build copies this file beside the executable.
#define IDD_MATCHING_QUESTION           184
#define IDD_SCORE_DISPLAY               327
