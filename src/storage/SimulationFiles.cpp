#include "storage/SimulationFiles.h"

std::vector<std::string> g_simulationFiles;
std::set<std::string> g_createdFolders;
