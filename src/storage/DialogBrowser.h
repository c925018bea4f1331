// What the dialog browser lists: every dialog template of the program under its symbolic name,
// read from a "Resource.h" beside the executable or one folder up (the decimal number when
// there is none), and the number a named template is shown under. The windows that list and
// host the dialogs are in ui/DialogBrowserDlg.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {
class ResourceTable;
}

constexpr size_t kMaxBrowsedDialogs = 512;
// The tool dialogs themselves never appear in the list: the dummy host, the translation editor
// and the browser.
constexpr UINT kDialogHostTemplate = 370;
constexpr UINT kTranslationEditorTemplate = 354;
constexpr UINT kDialogBrowserTemplate = 375;
// Item data of a row naming a template by text.
constexpr int kNamedDialogData = -2;

// The dialog templates of a resource table: numbered ones in ascending order (at most 512; the
// rest are skipped), then named ones, as the system enumerates them.
struct DialogTemplates {
    std::vector<UINT> numbers;
    std::vector<std::string> names;
};
// Only numbered templates can be found in a table without a listing; the named ones a caller
// knows of are passed in and kept while there is room.
DialogTemplates EnumerateDialogTemplates(const platform::ResourceTable& table,
                                         const std::vector<std::string>& knownNames = {});

struct ResourceSymbols {
    std::vector<std::string> names;
    std::vector<UINT> values;
};

// The two places Resource.h is looked for: the executable's folder, then the folder above.
std::vector<std::string> ResourceHeaderCandidates(const std::string& executablePath);
// Reads the "#define" lines whose value is one of the dialog numbers; a run of consecutive
// defines of one value gives its first symbol only. False when the file cannot be opened.
bool ReadResourceHeader(const std::string& path, const std::vector<UINT>& dialogNumbers, ResourceSymbols& symbols);
// Tries the candidates in order; reports "Could not Open Resource.h" when none opens.
ResourceSymbols LoadResourceSymbols(const std::string& executablePath, const std::vector<UINT>& dialogNumbers);

struct DialogBrowserRow {
    std::string text;
    int data = 0; // the position in the number list, or kNamedDialogData
};
// Completes the symbols with every number that has none (its decimal text) and lists the
// numbered templates, the tool dialogs left out, then the named ones.
std::vector<DialogBrowserRow> BuildDialogBrowserRows(const DialogTemplates& templates, ResourceSymbols symbols);

// The template number a template named by text is shown under.
UINT NamedDialogTemplateNumber(const std::string& name);
