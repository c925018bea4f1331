/*
 * Answers questions about the program's version from one table built out of CORVANTA_VERSION_TEXT.
 * Load accepts only the running executable and points the object at that table; the getters read
 * through the pointer and give empty results while it is null. The version is held twice, as text
 * for GetString and as packed numbers for GetFixedInfo and the two text getters based on it.
 */
#include "storage/VersionInfo.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "storage/FileHelpers.h"
#include "storage/TextConversions.h"

struct VersionResource {
    uint32_t translation;  // language 0x0409 (US English), code page 1252
    VS_FIXEDFILEINFO fixed;
    std::string fileVersion;  // "8, 2, 1, 0" as the resource compiler writes it
};

namespace {

struct StringEntry {
    const char* name;
    const char* value;
};

const StringEntry kStrings[] = {
    {"FileDescription", "Corvanta course player"},
    {"InternalName", "corvanta"},
    {"OriginalFilename", "corvanta"},
    {"ProductName", "Corvanta"},
};

// Built on the first call and kept until the program ends, so every CVersionInfo can hold a plain
// pointer to it and none has to free it.
const VersionResource& ProgramResource()
{
    static const VersionResource resource = [] {
        VersionResource r{};
        uint32_t parts[4] = {};
        std::vector<std::string> pieces = SplitText(CORVANTA_VERSION_TEXT, '.');
        // Parts that are absent stay 0 and those after the fourth are dropped: "8.2.1" gives 8, 2,
        // 1, 0.
        for (size_t i = 0; i < 4 && i < pieces.size(); ++i)
            parts[i] = static_cast<uint32_t>(TextToInt(pieces[i]));
        r.translation = 0x040904E4;
        r.fixed.dwSignature = 0xFEEF04BD;
        r.fixed.dwStrucVersion = 0x00010000;
        // Two parts share a word, the first in the high half: 8 and 2 give 0x00080002.
        r.fixed.dwFileVersionMS = (parts[0] << 16) | (parts[1] & 0xFFFF);
        r.fixed.dwFileVersionLS = (parts[2] << 16) | (parts[3] & 0xFFFF);
        r.fixed.dwProductVersionMS = r.fixed.dwFileVersionMS;
        r.fixed.dwProductVersionLS = r.fixed.dwFileVersionLS;
        r.fixed.dwFileFlagsMask = 0x3F;
        r.fixed.dwFileOS = 0x40004;  // the values of the Windows design: NT, 32-bit
        r.fixed.dwFileType = 1;      // application
        char text[64];
        std::snprintf(text, sizeof text, "%u, %u, %u, %u", parts[0], parts[1], parts[2], parts[3]);
        r.fileVersion = text;
        return r;
    }();
    return resource;
}

// Undoes that packing: 0x00080002 and 0x00010000 give "8,2,1,0", without the spaces that
// fileVersion has.
std::string VersionText(DWORD high, DWORD low)
{
    char text[64];
    std::snprintf(text, sizeof text, "%u,%u,%u,%u", high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF);
    return text;
}

} // namespace

CVersionInfo::~CVersionInfo()
{
    m_pBlock = nullptr;
    m_dwTranslation = 0;
}

BOOL CVersionInfo::Load(const char* fileName)
{
    // Cleared before the check, so a failed Load leaves the object empty and not with the facts of
    // an earlier one.
    m_pBlock = nullptr;
    m_dwTranslation = 0;
    // The file the program runs from, as the system holds it: its name may have gone or name
    // another file since.
    if (!fileName || !IsSameFile(fileName, "/proc/self/exe"))
        return FALSE;
    LoadRunningProgram();
    return TRUE;
}

void CVersionInfo::LoadRunningProgram()
{
    m_pBlock = &ProgramResource();
    m_dwTranslation = m_pBlock->translation;
}

std::string CVersionInfo::GetString(const char* name, uint32_t translation) const
{
    if (!m_pBlock || !name)
        return {};
    // A translation given by the caller must match in both halves; there is no fallback to another
    // language.
    if ((translation ? translation : m_dwTranslation) != m_pBlock->translation)
        return {};
    const std::string wanted = name;
    // Both names share the computed text, which is why kStrings has no entry for them.
    if (wanted == "FileVersion" || wanted == "ProductVersion")
        return m_pBlock->fileVersion;
    for (const StringEntry& entry : kStrings) {
        if (wanted == entry.name)
            return entry.value;
    }
    return {};
}

BOOL CVersionInfo::GetFixedInfo(VS_FIXEDFILEINFO* out) const
{
    if (!m_pBlock || !out)
        return FALSE;
    *out = m_pBlock->fixed;
    return TRUE;
}

std::string CVersionInfo::GetFileVersionText() const
{
    VS_FIXEDFILEINFO fixed{};
    if (!GetFixedInfo(&fixed))
        return {};
    return VersionText(fixed.dwFileVersionMS, fixed.dwFileVersionLS);
}

std::string CVersionInfo::GetProductVersionText() const
{
    VS_FIXEDFILEINFO fixed{};
    if (!GetFixedInfo(&fixed))
        return {};
    return VersionText(fixed.dwProductVersionMS, fixed.dwProductVersionLS);
}
