// The binding to an outside text-control library ("TX32.DLL" with its tools "TXTLS32.DLL"), used
// by nothing. No such libraries exist on this system, so nothing is ever loaded: every query
// gives its "missing" value, and CTXWnd's creation makes no window.
#pragma once

#include <cstdint>

#include "platform/Window.h"
#include "platform/WinTypes.h"

class CTXLibrary {
public:
    // The process's loader, made on first use.
    static CTXLibrary& GetInstance();

    // The libraries' handles; null (they cannot be loaded here).
    void* GetTextLibrary();
    void* GetToolsLibrary();
    // Named entry points; null.
    void* GetTextProc(const char* name);
    void* GetToolsProc(const char* name);

    // Low 16 bits of "TXGetVersion" / "TXToolsGetVersion"; 0 when missing.
    UINT GetVersion();
    UINT GetToolsVersion();
    // "TXGetErrorCode", else "GetErrorCode"; 0xFFFF when both are missing.
    UINT GetErrorCode();
    // The controls' windows; null when the entry is missing.
    HWND CreateTextControl(platform::Window* parent, UINT id, const RECT& rect);
    HWND CreateRulerControl(platform::Window* parent, UINT id, const RECT& rect);
    HWND CreateButtonBarControl(platform::Window* parent, UINT id, const RECT& rect);

private:
    CTXLibrary() = default;
    void* m_hTextLibrary = nullptr;
    void* m_hToolsLibrary = nullptr;
};

// The window meant to hold such a control: its creation succeeds and makes nothing.
class CTXWnd : public platform::Window {
public:
    BOOL Create(DWORD style, const RECT& rect, platform::Window* parent, UINT id) { return TRUE; }

    void* m_pControl = nullptr;
};
