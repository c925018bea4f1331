// The version facts of the program's own executable. The Windows design read them from a
// version resource inside the file; here the same facts are a table compiled into the program,
// and only the running executable has them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/WinTypes.h"

// The fixed version record, 52 bytes, with the field names of the Windows design.
struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

struct VersionResource;

class CVersionInfo {
public:
    CVersionInfo() = default;
    ~CVersionInfo();
    CVersionInfo(const CVersionInfo&) = delete;
    CVersionInfo& operator=(const CVersionInfo&) = delete;

    // TRUE when the file is the running program (the only file with version facts); the first
    // translation (language in the high half, code page in the low) is kept.
    BOOL Load(const char* fileName);
    // The running program's own facts, whatever its file is called or has become since it
    // started.
    void LoadRunningProgram();
    // The string of that name ("FileVersion", "ProductName" ...) under the translation (the kept
    // one for 0); empty when nothing is loaded or the name is missing.
    std::string GetString(const char* name, uint32_t translation = 0) const;
    std::string GetFileVersion() const { return GetString("FileVersion"); }
    BOOL GetFixedInfo(VS_FIXEDFILEINFO* out) const;
    // "%u,%u,%u,%u" of the fixed record's file (product) version; empty when nothing is loaded.
    std::string GetFileVersionText() const;
    std::string GetProductVersionText() const;

    uint32_t GetTranslation() const { return m_dwTranslation; }

private:
    const VersionResource* m_pBlock = nullptr;
    uint32_t m_dwTranslation = 0;
};
