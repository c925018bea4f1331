/*
 * Reads dialog layouts from text, one control a line, and fetches that text from the program's
 * resources by template number. Lines with missing or out-of-range fields are dropped and the rest
 * is kept.
 */
#include "storage/DialogLayout.h"

#include <sstream>

#include "platform/Resources.h"

DialogLayout ParseDialogLayout(const std::string& text)
{
    DialogLayout layout;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        DialogLayoutItem item;
        // Wider than UINT, so a negative or too large id is seen and refused before the cast.
        long long id = 0;
        if (!(fields >> item.className >> id >> item.x >> item.y >> item.width >> item.height))
            continue;
        if (id < 0 || id > 0xFFFF || item.width < 0 || item.height < 0)
            continue;
        item.id = static_cast<UINT>(id);
        // From the first quote to the last, so quotes inside a caption survive; a single quote
        // leaves it empty.
        const size_t open = line.find('"');
        const size_t close = open == std::string::npos ? open : line.rfind('"');
        if (open != std::string::npos && close > open)
            item.caption = line.substr(open + 1, close - open - 1);
        if (item.className == "DIALOG") {
            layout.width = item.width;
            layout.height = item.height;
            continue;
        }
        layout.items.push_back(std::move(item));
    }
    return layout;
}

DialogLayout LoadDialogLayout(UINT templateId)
{
    platform::ResourceData data;
    if (!platform::ResourceTable::Program().Find(platform::ResourceKey::Text("DIALOG"),
                                                 platform::ResourceKey::Number(templateId), data))
        return {};
    // The length is passed along, so the resource needs no closing zero.
    return ParseDialogLayout(std::string(reinterpret_cast<const char*>(data.bytes), data.size));
}
