#include "objects/text/TXLibrary.h"

namespace {

using VersionProc = uint32_t (*)();
using ControlProc = HWND (*)(platform::Window* parent, uint16_t id, const RECT* rect, int flags);

} // namespace

CTXLibrary& CTXLibrary::GetInstance()
{
    static CTXLibrary instance;
    return instance;
}

// The outside libraries are not loaded by name from anywhere: no such library exists here, and
// loading code a course or a folder could supply is not something the player does.
void* CTXLibrary::GetTextLibrary()
{
    return m_hTextLibrary;
}

void* CTXLibrary::GetToolsLibrary()
{
    return m_hToolsLibrary;
}

// With no library loaded there is no entry point to find.
void* CTXLibrary::GetTextProc(const char* name)
{
    return nullptr;
}

void* CTXLibrary::GetToolsProc(const char* name)
{
    return nullptr;
}

UINT CTXLibrary::GetVersion()
{
    auto proc = reinterpret_cast<VersionProc>(GetTextProc("TXGetVersion"));
    return proc ? proc() & 0xFFFF : 0;
}

UINT CTXLibrary::GetToolsVersion()
{
    auto proc = reinterpret_cast<VersionProc>(GetToolsProc("TXToolsGetVersion"));
    return proc ? proc() & 0xFFFF : 0;
}

UINT CTXLibrary::GetErrorCode()
{
    auto proc = reinterpret_cast<VersionProc>(GetTextProc("TXGetErrorCode"));
    if (!proc)
        proc = reinterpret_cast<VersionProc>(GetTextProc("GetErrorCode"));
    return proc ? proc() : 0xFFFF;
}

HWND CTXLibrary::CreateTextControl(platform::Window* parent, UINT id, const RECT& rect)
{
    auto proc = reinterpret_cast<ControlProc>(GetTextProc("CreateTextControl"));
    return proc ? proc(parent, static_cast<uint16_t>(id), &rect, 0) : nullptr;
}

HWND CTXLibrary::CreateRulerControl(platform::Window* parent, UINT id, const RECT& rect)
{
    auto proc = reinterpret_cast<ControlProc>(GetToolsProc("CreateRulerControl"));
    return proc ? proc(parent, static_cast<uint16_t>(id), &rect, 19) : nullptr;
}

HWND CTXLibrary::CreateButtonBarControl(platform::Window* parent, UINT id, const RECT& rect)
{
    auto proc = reinterpret_cast<ControlProc>(GetToolsProc("CreateButtonBarControl"));
    return proc ? proc(parent, static_cast<uint16_t>(id), &rect, 0) : nullptr;
}
