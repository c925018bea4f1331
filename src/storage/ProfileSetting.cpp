/*
 * Reads and writes typed values in the registry store and wraps them in setting objects that
 * follow their flags. Init sets the default, then the binding, and reads last; assignments and
 * destructors write back when the flags ask for it. Groups chain settings through the settings'
 * own link fields, with one list for integers and one for strings. The list templates serve both
 * kinds.
 */
#include "storage/ProfileSetting.h"

#include <cstdint>
#include <optional>

#include "platform/RegistryStore.h"

using platform::RegistryStore;
using platform::RegType;
using platform::RegValue;

namespace {

std::optional<RegValue> ReadProfileValue(const std::string& section, const std::string& key)
{
    return RegistryStore::Instance().GetValue(RegistryStore::ProfileKey(section), key);
}

BOOL WriteProfileValue(const std::string& section, const std::string& key, const RegValue& value)
{
    return RegistryStore::Instance().SetValue(RegistryStore::ProfileKey(section), key, value) ? TRUE
                                                                                             : FALSE;
}

// Expects a setting whose links are both null, as they are after construction or Init; the new
// tail's m_pNext is not reset here. A null setting is ignored.
template <class Setting>
void AppendToList(Setting*& first, Setting*& last, Setting* setting)
{
    if (!setting)
        return;
    if (!first) {
        first = last = setting;
        return;
    }
    last->m_pNext = setting;
    setting->m_pPrev = last;
    last = setting;
}

template <class Setting, class Match>
Setting* FindInList(Setting* first, Match matches)
{
    for (Setting* setting = first; setting; setting = setting->m_pNext)
        if (matches(*setting))
            return setting;
    return nullptr;
}

template <class Setting>
void DeleteList(Setting*& first, Setting*& last)
{
    for (Setting* setting = first; setting;) {
        // Read before the delete, as the link lives inside the setting being destroyed.
        Setting* next = setting->m_pNext;
        delete setting;
        setting = next;
    }
    first = last = nullptr;
}

} // namespace

int GetProfileInt(const std::string& section, const std::string& key, int defaultValue)
{
    auto value = ReadProfileValue(section, key);
    // A text such as "12" is not converted; only a four-byte number counts.
    if (!value || value->type != RegType::Dword || value->data.size() != 4)
        return defaultValue;
    // Goes through the signed 32-bit type to bring negatives back: -20 is stored as 4294967276 and
    // reads as -20 again.
    return static_cast<int32_t>(value->AsDword());
}

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue)
{
    auto value = ReadProfileValue(section, key);
    if (!value || (value->type != RegType::String && value->type != RegType::ExpandString))
        return defaultValue;
    return value->AsString();
}

BOOL WriteProfileInt(const std::string& section, const std::string& key, int value)
{
    return WriteProfileValue(section, key, RegValue::FromDword(static_cast<uint32_t>(value)));
}

BOOL WriteProfileString(const std::string& section, const std::string& key, const std::string& value)
{
    return WriteProfileValue(section, key, RegValue::FromString(value));
}

// ---- CProfileInt ----

CProfileInt::CProfileInt(int defaultValue, const std::string& key, const std::string& section,
                         int flags)
{
    Init(defaultValue, key, section, flags);
}

// Writes whether or not the value ever changed. A setting without a key has nothing to write to,
// so Write returns at once.
CProfileInt::~CProfileInt()
{
    if (m_nFlags & PROFILE_WRITE_ON_EXIT)
        Write();
}

void CProfileInt::Init(int defaultValue, const std::string& key, const std::string& section,
                       int flags)
{
    // The value must hold the default before Read below, which falls back on the current value.
    m_nValue = m_nDefault = defaultValue;
    m_strSection = section;
    m_strKey = key;
    m_nFlags = static_cast<unsigned int>(flags);
    // Join a group only after binding: on a linked setting this would cut the list behind it. The
    // id is reset too, so it has to be assigned after Init.
    m_pNext = m_pPrev = nullptr;
    m_nId = -1;
    if (m_nFlags & PROFILE_READ_ON_INIT)
        Read();
}

void CProfileInt::Read()
{
    // The section starts out as "Settings", so for a setting that was never bound it is the empty
    // key that stops the access.
    if (m_strSection.empty() || m_strKey.empty())
        return;
    m_nValue = GetProfileInt(m_strSection, m_strKey, m_nValue);
}

void CProfileInt::Write()
{
    if (m_strSection.empty() || m_strKey.empty())
        return;
    WriteProfileInt(m_strSection, m_strKey, m_nValue);
}

CProfileInt& CProfileInt::operator=(int value)
{
    const bool changed = value != m_nValue;
    m_nValue = value;
    // Runs after the assignment because Write sends m_nValue.
    if (changed && (m_nFlags & PROFILE_WRITE_ON_CHANGE))
        Write();
    return *this;
}

// Changes the name alone: nothing is read or written, and a value stored under the old key stays
// there.
BOOL CProfileInt::SetKey(const std::string& key)
{
    m_strKey = key;
    return TRUE;
}

// Replaces the whole set of bits. PROFILE_READ_ON_INIT given here has no effect until the next
// Init, while the write bits count from now on.
BOOL CProfileInt::SetFlags(int flags)
{
    m_nFlags = static_cast<unsigned int>(flags);
    return TRUE;
}

// ---- CProfileString ----

CProfileString::CProfileString(const std::string& defaultValue, const std::string& key,
                               const std::string& section, int flags)
{
    Init(defaultValue, key, section, flags);
}

CProfileString::~CProfileString()
{
    if (m_nFlags & PROFILE_WRITE_ON_EXIT)
        Write();
}

void CProfileString::Init(const std::string& defaultValue, const std::string& key,
                          const std::string& section, int flags)
{
    m_strDefault = m_strValue = defaultValue;
    m_strSection = section;
    m_strKey = key;
    m_nFlags = static_cast<unsigned int>(flags);
    m_pNext = m_pPrev = nullptr;
    m_nId = -1;
    if (m_nFlags & PROFILE_READ_ON_INIT)
        Read();
}

void CProfileString::Read()
{
    if (m_strSection.empty() || m_strKey.empty())
        return;
    // Falls back on the default, so a Read without a stored value discards an unsaved assignment,
    // unlike CProfileInt.
    m_strValue = GetProfileString(m_strSection, m_strKey, m_strDefault);
}

void CProfileString::Write()
{
    if (m_strSection.empty() || m_strKey.empty())
        return;
    WriteProfileString(m_strSection, m_strKey, m_strValue);
}

// The pointer belongs to m_strValue and holds only until the string is next changed. Reserving
// affects the capacity, not the text or its length.
const char* CProfileString::GetBuffer()
{
    if (m_strValue.capacity() < 256)
        m_strValue.reserve(256);
    return m_strValue.c_str();
}

CProfileString& CProfileString::operator=(const std::string& value)
{
    const bool changed = value != m_strValue;
    m_strValue = value;
    if (changed && (m_nFlags & PROFILE_WRITE_ON_CHANGE))
        Write();
    return *this;
}

CProfileString& CProfileString::operator=(const char* value)
{
    // The explicit std::string selects the other overload, which does the comparing and writing; a
    // plain pointer would call this one again. Null becomes an empty text.
    return *this = std::string(value ? value : "");
}

BOOL CProfileString::SetKey(const std::string& key)
{
    m_strKey = key;
    return TRUE;
}

BOOL CProfileString::SetFlags(int flags)
{
    m_nFlags = static_cast<unsigned int>(flags);
    return TRUE;
}

// ---- CProfileGroup ----

CProfileGroup::~CProfileGroup()
{
    // Settings of a group that owns nothing are left alone, links included.
    if (!m_bOwnsItems)
        return;
    // Each delete runs the setting's destructor, so PROFILE_WRITE_ON_EXIT takes effect here. Owned
    // settings must therefore come from new.
    DeleteList(m_pFirstInt, m_pLastInt);
    DeleteList(m_pFirstString, m_pLastString);
}

void CProfileGroup::AddInt(CProfileInt* setting)
{
    AppendToList(m_pFirstInt, m_pLastInt, setting);
}

void CProfileGroup::AddString(CProfileString* setting)
{
    AppendToList(m_pFirstString, m_pLastString, setting);
}

// Ids start at -1, so searching for -1 finds the first setting that was given no id.
CProfileInt* CProfileGroup::FindInt(int id) const
{
    return FindInList(m_pFirstInt, [id](const CProfileInt& s) { return s.m_nId == id; });
}

CProfileString* CProfileGroup::FindString(int id) const
{
    return FindInList(m_pFirstString, [id](const CProfileString& s) { return s.m_nId == id; });
}

CProfileInt* CProfileGroup::FindInt(const std::string& key) const
{
    return FindInList(m_pFirstInt, [&key](const CProfileInt& s) { return s.m_strKey == key; });
}

CProfileString* CProfileGroup::FindString(const std::string& key) const
{
    return FindInList(m_pFirstString, [&key](const CProfileString& s) { return s.m_strKey == key; });
}
