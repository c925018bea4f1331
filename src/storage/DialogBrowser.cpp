/*
 * Lists the dialog templates of a resource table and gives them readable names. The numbers found
 * by EnumerateDialogTemplates serve as the filter when a Resource.h is read, so that symbols of
 * controls and menus with other values drop out. BuildDialogBrowserRows then joins templates and
 * symbols by number. In ResourceSymbols, names and values are parallel lists: the same index must
 * mean the same symbol.
 */
#include "storage/DialogBrowser.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/Resources.h"
#include "storage/Crc.h"
#include "storage/MessageBox.h"
#include "storage/TextConversions.h"

namespace {

// Cuts the path after its last separator (the separator stays); empty without one.
std::string FolderOf(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Leading blanks are cut in either case; with right set, trailing blanks and line ends go too.
std::string Trim(const std::string& text, bool right)
{
    size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    size_t end = text.size();
    if (right)
        while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' || text[end - 1] == '\n'))
            --end;
    return text.substr(begin, end - begin);
}

} // namespace

DialogTemplates EnumerateDialogTemplates(const platform::ResourceTable& table, const std::vector<std::string>& knownNames)
{
    DialogTemplates templates;
    const platform::ResourceKey type = platform::ResourceKey::Text("DIALOG");
    platform::ResourceData data;
    bool full = false;
    // The table is asked for each possible 16-bit number in turn, which is what makes the result
    // ascending.
    for (uint32_t id = 1; id < 0x10000; ++id) {
        if (!table.Find(type, platform::ResourceKey::Number(id), data))
            continue;
        // Checked only after a further template was found: exactly 512 numbered ones do not count
        // as full, and the named ones are still added.
        if (templates.numbers.size() >= kMaxBrowsedDialogs) {
            full = true;
            break;
        }
        templates.numbers.push_back(id);
    }
    // Templates met once the list is full are skipped, named ones included.
    if (!full)
        for (const std::string& name : knownNames)
            if (table.Find(type, platform::ResourceKey::Text(name), data))
                templates.names.push_back(name);
    return templates;
}

std::vector<std::string> ResourceHeaderCandidates(const std::string& executablePath)
{
    const std::string folder = FolderOf(executablePath);
    // The trailing separator is dropped first, or FolderOf would return the same folder: "a/b/"
    // becomes "a/b", then "a/".
    const std::string parent = folder.empty() ? std::string() : FolderOf(folder.substr(0, folder.size() - 1));
    return {folder + "Resource.h", parent + "Resource.h"};
}

bool ReadResourceHeader(const std::string& path, const std::vector<UINT>& dialogNumbers, ResourceSymbols& symbols)
{
    // Binary mode may leave a '\r' at the end of a line; the right-hand trim of the value removes
    // it.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // Negative values are skipped below, so this start value never equals an accepted one.
    long long last = -9999999;
    std::string line;
    while (std::getline(file, line)) {
        const size_t define = line.find("#define");
        if (define == std::string::npos)
            continue;
        const std::string rest = Trim(line.substr(define + 7), false);
        const size_t blank = rest.find_first_of(" \t");
        const std::string symbol = rest.substr(0, blank);
        const std::string valueText = blank == std::string::npos ? std::string() : Trim(rest.substr(blank), true);
        const long long value = !valueText.empty() && valueText[0] == '0' ? HexIdToInt(valueText) : std::atoi(valueText.c_str());
        // last changes only when a symbol is taken, so a skipped define between two of equal value
        // does not end the run. Negative values are refused before the cast to UINT could turn
        // them into large numbers.
        if (value == last || value < 0 ||
            std::find(dialogNumbers.begin(), dialogNumbers.end(), static_cast<UINT>(value)) == dialogNumbers.end())
            continue;
        symbols.names.push_back(symbol);
        symbols.values.push_back(static_cast<UINT>(value));
        last = value;
    }
    return true;
}

// The first file that opens is used, even if it yields no symbol. When neither opens, the empty
// result makes the rows show decimal numbers.
ResourceSymbols LoadResourceSymbols(const std::string& executablePath, const std::vector<UINT>& dialogNumbers)
{
    ResourceSymbols symbols;
    for (const std::string& candidate : ResourceHeaderCandidates(executablePath))
        if (ReadResourceHeader(candidate, dialogNumbers, symbols))
            return symbols;
    MLMessageBox(215001, "Could not Open Resource.h", MB_OK);
    return symbols;
}

std::vector<DialogBrowserRow> BuildDialogBrowserRows(const DialogTemplates& templates, ResourceSymbols symbols)
{
    // Only values grows here; the next loop fills names up to the same length.
    for (UINT number : templates.numbers)
        if (std::find(symbols.values.begin(), symbols.values.end(), number) == symbols.values.end())
            symbols.values.push_back(number);
    for (size_t i = symbols.names.size(); i < symbols.values.size(); ++i)
        symbols.names.push_back(std::to_string(static_cast<int>(symbols.values[i])));
    std::vector<DialogBrowserRow> rows;
    for (size_t position = 0; position < templates.numbers.size(); ++position) {
        const UINT number = templates.numbers[position];
        if (number == 0)
            break;
        if (number == kDialogHostTemplate || number == kTranslationEditorTemplate || number == kDialogBrowserTemplate)
            continue;
        // Always found, since the loop above added missing numbers. The first match wins when a
        // number has several symbols.
        const auto found = std::find(symbols.values.begin(), symbols.values.end(), number);
        // The data is the position in templates.numbers, not the row, so left-out tool dialogs
        // leave gaps.
        rows.push_back({symbols.names[static_cast<size_t>(found - symbols.values.begin())], static_cast<int>(position)});
    }
    for (const std::string& name : templates.names)
        rows.push_back({name, kNamedDialogData});
    return rows;
}

// The top four bits are always 3, which puts the result above the 16-bit template numbers: a
// checksum of 0xABCDEF12 gives 0x3BCDEF12. With 28 bits left from the checksum, two names can
// share a number.
UINT NamedDialogTemplateNumber(const std::string& name)
{
    return (Crc32(name.data(), name.size(), 0xFFFFFFFFu) & 0x3FFFFFFFu) | 0x30000000u;
}
