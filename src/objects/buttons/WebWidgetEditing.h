// What the web widget's pages and its editor dialog do with a WEBWIDGET chunk, without windows:
// the values each page exchanges with the chunk, ".wid" files (the flat image of one WEBWIDGET
// chunk), and the load, save and HTML import commands with their file dialogs.
#pragma once

#include <string>

#include "platform/WinTypes.h"

class CDataChunk;

// Direction 1 stores the values into the chunk; any other reads them back, each only when the
// chunk holds it.
struct WebWidgetSettingsValues {
    std::string name;
    std::string description;
    int disabled = 0;
    void ExchangeChunk(CDataChunk& chunk, int direction);
};

struct WebWidgetTopValues {
    std::string top;
    void ExchangeChunk(CDataChunk& chunk, int direction);
};

struct WebWidgetHeadValues {
    std::string head;
    void ExchangeChunk(CDataChunk& chunk, int direction);
};

struct WebWidgetLoadValues {
    std::string onLoad;
    std::string onUnload;
    void ExchangeChunk(CDataChunk& chunk, int direction);
};

struct WebWidgetBodyValues {
    int generateDivTags = 0;
    std::string body;
    void ExchangeChunk(CDataChunk& chunk, int direction);
};

// The editor dialog's values: every code part, the name and the DIV switch. The description
// and the disabled flag pass through its chunk untouched.
struct WebWidgetEditorValues {
    std::string head;
    std::string body;
    std::string name;
    std::string onLoad;
    std::string onUnload;
    int generateDivTags = 0;
    std::string top;
    void ExchangeChunk(CDataChunk& chunk, int direction);
};

// The description is limited to this many characters on the Settings page.
constexpr int kWidgetDescriptionLimit = 256;

enum class WidgetFileLoad {
    Loaded,    // the file's first WEBWIDGET chunk replaced the target
    NoWidget,  // the file loaded but holds no WEBWIDGET chunk: nothing changed
    NotLoaded, // the file could not be read ("Cannot create data chunk array." was shown)
};

// Copies the first WEBWIDGET chunk of a ".wid" file (plain or compressed) over the target and
// clears its modified flag.
WidgetFileLoad LoadWidgetFile(const std::string& path, CDataChunk& target);
// Writes the chunk as a ".wid" file through a temporary file beside the target, so that a
// failure leaves an older file as it was. FALSE when the chunk or the file could not be
// written (the chunk writer or this function has said why).
BOOL SaveWidgetFile(const std::string& path, CDataChunk& chunk);

// The commands behind the pages' and the dialog's buttons. Each asks for a file (start folder
// WidgetDirectory) and returns IDOK when one was chosen, IDCANCEL otherwise; the caller then
// reads its values back from the chunk.
int LoadWidgetCommand(CDataChunk& chunk);
int SaveWidgetCommand(CDataChunk& chunk);
// Splits the chosen HTML or ASP file into the chunk's five code parts and stores the name and
// description as given; every part the page did not have becomes empty. IDCANCEL also when the
// file could not be read (nothing is stored then).
int ImportWidgetHtmlCommand(CDataChunk& chunk, const std::string& name, const std::string& description);
// Stores split parts into the chunk, in the order the import does.
void StoreWidgetHtml(CDataChunk& chunk, const std::string& top, const std::string& head, const std::string& onLoad,
                     const std::string& onUnload, const std::string& body, const std::string& name,
                     const std::string& description);
