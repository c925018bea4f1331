/*
 * Finds a sound under type "WAVE" in the program's resource table, upper-casing the name first, so
 * "click" finds "CLICK"; a miss gives empty data.
 */
#include "storage/WaveResources.h"

#include <cctype>
#include <string>

platform::ResourceData FindWaveResource(std::string_view name)
{
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    platform::ResourceData data;
    if (!platform::ResourceTable::Program().Find(platform::ResourceKey::Text("WAVE"),
                                                 platform::ResourceKey::Text(upper), data))
        return platform::ResourceData{};
    return data;
}
