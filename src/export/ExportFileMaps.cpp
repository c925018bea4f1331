/*
 * Gives the course's internal files their package ids and remembers them by name. The three public
 * functions pass their own map and type number to Register. ResetExportFileMaps must run before an
 * export's first registration, or ids from the previous one would be returned.
 */
#include "export/ExportFileMaps.h"

#include "export/ExportHelpers.h"
#include "storage/AppFile.h"

CExportMap<std::string> g_mapMediaFiles(53);
CExportMap<std::string> g_mapDocumentFiles(7);
CExportMap<std::string> g_mapSimulationFiles(7);
CExportMap<CExportContainerText> g_mapTextContainers(13);

uint32_t ExportHashKey(const std::string& key)
{
    uint32_t hash = 0;
    // The int8_t cast gives the same hash whether char is signed or not: byte 0xE9 adds -23.
    for (char ch : key)
        hash = hash * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(ch)));
    return hash;
}

void ResetExportFileMaps()
{
    g_mapMediaFiles.InitHashTable(53);
    g_mapDocumentFiles.InitHashTable(7);
    g_mapSimulationFiles.InitHashTable(7);
    g_mapTextContainers.InitHashTable(13);
}

namespace {

std::string Register(CExportMap<std::string>& map, const std::string& name, int type)
{
    if (name.empty() || !g_pExportCourseFile ||
        !CAppFile::ExistsInContainer(g_pExportCourseFile, name))
        return {};
    // Looked up before a number is taken, so repeated names use up none.
    if (const std::string* id = map.Lookup(name)) return *id;
    std::string id = MakeExportObjectId(type, TakeExportNumber(type));
    map.SetAt(name, id);
    return id;
}

}  // namespace

std::string RegisterMediaFile(const std::string& name) { return Register(g_mapMediaFiles, name, 8); }
std::string RegisterDocumentFile(const std::string& name)
{
    return Register(g_mapDocumentFiles, name, 12);
}
std::string RegisterSimulationFile(const std::string& name)
{
    return Register(g_mapSimulationFiles, name, 12);
}
