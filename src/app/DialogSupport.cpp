#include "app/DialogSupport.h"

#include "storage/DataChunk.h"
#include "storage/MessageBox.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"

UINT ToolTipKeyId(UINT templateId, int controlId, bool sharedButtons)
{
    if (controlId <= 0)
        return 0;
    const UINT id = static_cast<UINT>(controlId);
    if (sharedButtons && id <= kLastSharedTipId)
        return id;
    return templateId * 10000 + id;
}

std::string LanguageProfileKey(UINT number)
{
    return FormatText("%s-%u", g_szLanguage.c_str(), number);
}

std::string LookUpToolTip(UINT templateId, int controlId, bool sharedButtons)
{
    const UINT keyId = ToolTipKeyId(templateId, controlId, sharedButtons);
    if (keyId == 0)
        return {};
    std::string text = GetProfileString("ToolTips", LanguageProfileKey(keyId), "");
    if (text.size() > kMaxToolTipChars)
        text.resize(kMaxToolTipChars);
    return text;
}

std::string LookUpStaticText(int controlId)
{
    return GetProfileString("StaticText", LanguageProfileKey(static_cast<UINT>(controlId)), "");
}

BOOL ToolTipsWanted()
{
    // The setting object is bound at start-up; read the profile directly when it is not, so
    // tools and tests see the same answer.
    return GetProfileInt("View", "ToolTips", 0) != 0 ? TRUE : FALSE;
}

DWORD HelpContextId(UINT templateId, int controlId)
{
    return templateId * 10000 + static_cast<DWORD>(controlId);
}

void HelpIdTable::Build(UINT templateId, const std::vector<int>& controlIds)
{
    m_pairs.fill(0);
    size_t n = 0;
    for (int id : controlIds) {
        if (n + 1 >= kPairs)
            break;
        m_pairs[n * 2] = static_cast<DWORD>(id);
        m_pairs[n * 2 + 1] = HelpContextId(templateId, id);
        ++n;
    }
}

DWORD HelpIdTable::GetHelpContext(DWORD controlId) const
{
    for (size_t i = 0; i < 128; ++i) {
        if (m_pairs[i * 2] == controlId)
            return m_pairs[i * 2 + 1];
    }
    return 0;
}

size_t HelpIdTable::Count() const
{
    size_t n = 0;
    while (n < kPairs && (m_pairs[n * 2] != 0 || m_pairs[n * 2 + 1] != 0))
        ++n;
    return n;
}

std::vector<std::string> SplitRowFields(const std::string& text, char delimiter)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

std::string JoinRowFields(const std::vector<std::string>& fields, char delimiter)
{
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += delimiter;
        out += fields[i];
    }
    return out;
}

void StoreBarRect(CDataChunk& chunk, const RECT& rect)
{
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right);
    chunk.SetInt(3, rect.bottom);
}

RECT LoadBarRect(const CDataChunk& chunk, const RECT& fallback)
{
    RECT rect = fallback;
    int value = 0;
    if (chunk.GetInt(0, value))
        rect.left = value;
    if (chunk.GetInt(1, value))
        rect.top = value;
    if (chunk.GetInt(2, value))
        rect.right = value;
    if (chunk.GetInt(3, value))
        rect.bottom = value;
    return rect;
}
