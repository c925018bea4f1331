// One key of the registry: connect to a root key, open or create a subkey below it, then read,
// write, enumerate and delete its values and subkeys. Every operation returns TRUE or FALSE and
// leaves the registry's error code for GetErrorCode. The registry is the program's own store
// (platform/RegistryStore.h) on this machine: other machines, hive files, security descriptors
// and change notification are not reachable and fail with their error codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

// A predefined root key.
using HKEY = uintptr_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;
constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;
constexpr HKEY HKEY_DYN_DATA = 0x80000006;

// Access rights.
using REGSAM = DWORD;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Value types.
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Error codes of the registry.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_NOT_SUPPORTED = 50;
constexpr LONG ERROR_BAD_NETPATH = 53;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_EXCEPTION_IN_SERVICE = 1064;

class CRegistry {
public:
    CRegistry();
    virtual ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // Connection and keys. Open and Create work below the root key and replace an open key.
    virtual BOOL Connect(HKEY rootKey, const char* machineName = nullptr);
    virtual BOOL Open(const char* subkeyName, REGSAM access = KEY_READ);
    virtual BOOL Create(const char* subkeyName, const char* className = nullptr,
                        DWORD options = REG_OPTION_NON_VOLATILE, REGSAM access = KEY_ALL_ACCESS,
                        void* securityAttributes = nullptr, DWORD* disposition = nullptr);
    // Back to not connected; TRUE also when never connected.
    virtual BOOL Close();
    virtual BOOL Flush();
    virtual BOOL NotifyChange(void* event, DWORD filter, BOOL watchSubtree, BOOL asynchronous);
    // Counts and longest lengths of the open key into the fields.
    virtual BOOL QueryInfo();

    // Values of the open key.
    virtual BOOL QueryValue(const char* name, DWORD* type, BYTE* data, DWORD* size);
    // At most 2,047 characters; the text is emptied on failure.
    virtual BOOL GetStringValue(const char* name, std::string& value);
    virtual BOOL GetDoubleWordValue(const char* name, DWORD& value);
    // The arrays are replaced on success and left alone on failure.
    virtual BOOL GetBinaryValue(const char* name, std::vector<BYTE>& value);
    virtual BOOL GetStringArrayValue(const char* name, std::vector<std::string>& value);
    virtual BOOL GetValue(const char* name, std::vector<std::string>& value);
    virtual BOOL GetValue(const char* name, std::string& value);
    virtual BOOL GetValue(const char* name, DWORD& value);
    virtual BOOL GetValue(const char* name, std::vector<BYTE>& value);

    virtual BOOL SetValue(const char* name, DWORD type, const BYTE* data, DWORD size);
    virtual BOOL SetValue(const char* name, const std::string& value);
    virtual BOOL SetValue(const char* name, const std::vector<std::string>& value);
    virtual BOOL SetValue(const char* name, DWORD value);
    virtual BOOL SetValue(const char* name, const std::vector<BYTE>& value);
    virtual BOOL SetStringValue(const char* name, const std::string& value);
    virtual BOOL SetDoubleWordValue(const char* name, DWORD value);
    virtual BOOL SetBinaryValue(const char* name, const std::vector<BYTE>& value);
    virtual BOOL SetStringArrayValue(const char* name, const std::vector<std::string>& value);
    virtual BOOL DeleteValue(const char* name);
    // The index-th value: its name and type, the data in the caller's buffer (size in and out).
    virtual BOOL EnumerateValues(DWORD index, std::string& name, DWORD* type, BYTE* data, DWORD* size);

    // Subkeys of the open key.
    virtual BOOL EnumerateKeys(DWORD index, std::string& subkeyName, std::string& className);
    // Deletes the subkey and everything below it. A name with a backslash opens its parent
    // below the root key, which stays the open key.
    virtual BOOL DeleteKey(const char* subkeyName);

    // Hive files and security descriptors.
    virtual BOOL Load(const char* subkeyName, const char* fileName);
    virtual BOOL UnLoad(const char* subkeyName);
    virtual BOOL Save(const char* fileName, void* securityAttributes = nullptr);
    virtual BOOL Restore(const char* fileName, DWORD flags = 0);
    virtual BOOL Replace(const char* subkeyName, const char* newFileName, const char* oldFileName);
    virtual BOOL GetSecurity(DWORD securityInformation, void* descriptor, DWORD* size);
    virtual BOOL SetSecurity(DWORD securityInformation, const void* descriptor);

    virtual LONG GetErrorCode() const { return m_lErrorCode; }
    virtual DWORD GetNumberOfSubkeys() const { return m_dwNumberOfSubkeys; }
    virtual DWORD GetNumberOfValues() const { return m_dwNumberOfValues; }
    virtual void GetClassName(std::string& out) const { out = m_strClassName; }
    virtual void GetComputerName(std::string& out) const { out = m_strComputerName; }
    virtual void GetKeyName(std::string& out) const { out = m_strKeyName; }
    virtual void GetRegistryName(std::string& out) const { out = m_strRegistryName; }

    // The last write time of the open key or of the last enumerated subkey (a file time; the
    // store keeps none, so 0).
    uint64_t GetLastWriteTime() const { return m_lastWriteTime; }

protected:
    void m_Initialize();

private:
    // The registry call's result becomes the error code; TRUE exactly when it is 0.
    BOOL Result(LONG code);
    // A call the registry here cannot make: the state's code, or "not supported" when the
    // object is in a state to make it.
    BOOL Unsupported(LONG stateCode);
    // 0 when a key is open with all of the rights, else the code the registry gives.
    LONG CheckOpenKey(REGSAM needed) const;
    std::string RootPath() const;
    std::string PathBelowRoot(const std::string& subkey) const;
    LONG DeleteKeyRecursive(const std::string& parentPath, const std::string& subkeyName);

    bool m_bKeyOpen = false;
    std::string m_strOpenKeyPath; // the open key's full path in the store
    REGSAM m_samOpenKey = 0;
    HKEY m_hRootKey = 0;
    LONG m_lErrorCode = ERROR_SUCCESS;
    std::string m_strClassName;
    std::string m_strComputerName;
    std::string m_strKeyName;
    std::string m_strRegistryName;
    DWORD m_dwNumberOfSubkeys = 0;
    DWORD m_dwNumberOfValues = 0;
    DWORD m_dwLongestSubkeyNameLength = 0;
    DWORD m_dwLongestClassNameLength = 0;
    DWORD m_dwLongestValueNameLength = 0;
    DWORD m_dwLongestValueDataLength = 0;
    DWORD m_dwSecurityDescriptorLength = 0;
    uint64_t m_lastWriteTime = 0;
};
