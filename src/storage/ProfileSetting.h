// Typed settings kept in the application profile (the registry, under
// HKEY_CURRENT_USER\Software\CorVanta8\Corvanta\<section>). A setting object knows its section,
// value name and default; its flags decide whether binding reads the profile, whether a change
// is written at once and whether the destructor writes the value back. The program's own
// settings are global objects bound by LoadGlobalSettings (ProgramSettings.h).
#pragma once

#include <string>

#include "platform/WinTypes.h"

// The application's profile functions: integers are 32-bit registry numbers, texts registry
// strings. A missing value, or one of another type, reads as the default; writes report whether
// the registry file took the value.
int GetProfileInt(const std::string& section, const std::string& key, int defaultValue);
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue);
BOOL WriteProfileInt(const std::string& section, const std::string& key, int value);
BOOL WriteProfileString(const std::string& section, const std::string& key, const std::string& value);

// Flag bits of CProfileInt and CProfileString.
constexpr unsigned int PROFILE_WRITE_ON_CHANGE = 1; // a changing assignment writes at once
constexpr unsigned int PROFILE_READ_ON_INIT = 2;    // binding reads the profile value
constexpr unsigned int PROFILE_WRITE_ON_EXIT = 4;   // the destructor writes the value

class CProfileInt {
public:
    CProfileInt() = default;
    CProfileInt(int defaultValue, const std::string& key, const std::string& section, int flags);
    virtual ~CProfileInt();
    CProfileInt(const CProfileInt&) = delete;
    CProfileInt& operator=(const CProfileInt&) = delete;

    // Binds the setting; binding again resets the value to the new default before reading.
    void Init(int defaultValue, const std::string& key, const std::string& section, int flags);
    // The profile value, or the current value when the profile has none.
    void Read();
    void Write();

    operator int() const { return m_nValue; }
    int GetValue() const { return m_nValue; }
    CProfileInt& operator=(int value);

    BOOL SetKey(const std::string& key);
    BOOL SetFlags(int flags);

    int m_nValue = 0;
    int m_nDefault = 0;
    unsigned int m_nFlags = 0;
    std::string m_strSection = "Settings";
    std::string m_strKey;
    int m_nId = -1;
    CProfileInt* m_pNext = nullptr; // links in a CProfileGroup's integer list
    CProfileInt* m_pPrev = nullptr;
};

class CProfileString {
public:
    CProfileString() = default;
    CProfileString(const std::string& defaultValue, const std::string& key,
                   const std::string& section, int flags);
    virtual ~CProfileString();
    CProfileString(const CProfileString&) = delete;
    CProfileString& operator=(const CProfileString&) = delete;

    void Init(const std::string& defaultValue, const std::string& key, const std::string& section,
              int flags);
    // The profile value, or the default (not the current value) when the profile has none.
    void Read();
    void Write();

    std::string GetValue() const { return m_strValue; }
    operator std::string() const { return m_strValue; }
    // The value as a zero-terminated text with room for at least 256 characters.
    const char* GetBuffer();
    BOOL IsEmpty() const { return m_strValue.empty() ? TRUE : FALSE; }

    // Letter case counts: "Arial" to "ARIAL" is a change and is written.
    CProfileString& operator=(const std::string& value);
    CProfileString& operator=(const char* value);

    BOOL SetKey(const std::string& key);
    BOOL SetFlags(int flags);

    std::string m_strDefault;
    unsigned int m_nFlags = 0;
    std::string m_strValue;
    std::string m_strKey;
    std::string m_strSection = "Settings";
    int m_nId = -1;
    CProfileString* m_pNext = nullptr; // links in a CProfileGroup's string list
    CProfileString* m_pPrev = nullptr;
};

// A named list of integer and string settings, linked through the settings themselves; the
// group allocates nothing. An owning group deletes its settings (each writing itself back by
// its flags); the program's group of global settings owns nothing.
class CProfileGroup {
public:
    CProfileGroup() = default;
    CProfileGroup(const std::string& name, int id) : m_nId(id), m_strName(name) {}
    explicit CProfileGroup(int id) : m_nId(id) {}
    virtual ~CProfileGroup();
    CProfileGroup(const CProfileGroup&) = delete;
    CProfileGroup& operator=(const CProfileGroup&) = delete;

    // Appends at the tail; a setting belongs to at most one group and joins it once.
    void AddInt(CProfileInt* setting);
    void AddString(CProfileString* setting);

    // The first from the head with that id, or with exactly that key (the section is not
    // compared); nullptr when none.
    CProfileInt* FindInt(int id) const;
    CProfileString* FindString(int id) const;
    CProfileInt* FindInt(const std::string& key) const;
    CProfileString* FindString(const std::string& key) const;

    int m_nId = -1;
    std::string m_strName;
    BOOL m_bOwnsItems = TRUE;
    CProfileInt* m_pFirstInt = nullptr;
    CProfileInt* m_pLastInt = nullptr;
    CProfileString* m_pFirstString = nullptr;
    CProfileString* m_pLastString = nullptr;
};
