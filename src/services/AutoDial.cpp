/*
 * Creates the program-wide loader, whose destructor ends by unloading it.
 */
#include "services/AutoDial.h"

CAutoDial g_autoDial("VYRAutoDial.dll");

CAutoDial::CAutoDial(const std::string& libraryName) : m_strLibraryName(libraryName) {}

CAutoDial::~CAutoDial()
{
    Unload();
}
