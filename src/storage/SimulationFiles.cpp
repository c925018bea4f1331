/*
 * Defines the program's one shared set of created folders, initially empty.
 */
#include "storage/SimulationFiles.h"

std::set<std::string> g_createdFolders;
