/*
 * Offers registry access in the style of the Windows API on top of RegistryStore. Connect chooses
 * a root, Open or Create then records a key's full path and access rights, and the value and
 * subkey methods check those through CheckOpenKey before they touch the store. The open key is
 * thus no system handle but a path and flags held in the object. Outcomes go through Result, which
 * keeps the code in m_lErrorCode and turns it into a BOOL, while Guarded keeps exceptions of the
 * store from reaching the caller.
 */
#include "storage/Registry.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>

#include "platform/RegistryStore.h"

using platform::RegistryStore;
using platform::RegType;
using platform::RegValue;

namespace {

// Buffers of the Windows design: names and class names of 2,048 bytes, the string read of
// 2,048 bytes, the recursive deletion's names of 260.
constexpr size_t kNameBuffer = 2048;
constexpr size_t kStringBuffer = 2048;
constexpr size_t kDeletionNameBuffer = 260;

// Doubles as the test for a predefined root: Connect refuses a key for which this returns null.
const char* RootName(HKEY root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    case HKEY_PERFORMANCE_DATA: return "HKEY_PERFORMANCE_DATA";
    case HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
    case HKEY_DYN_DATA: return "HKEY_DYN_DATA";
    default: return nullptr;
    }
}

std::string ThisMachineName()
{
    // The buffer starts zeroed and its last byte is withheld from gethostname, so even a name cut
    // to fit ends in a zero.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// Leading backslashes are dropped and case is ignored, so "\\HOST" matches a machine called
// "host". A name that is empty or only backslashes means this machine.
bool NamesThisMachine(std::string_view machine)
{
    while (!machine.empty() && machine.front() == '\\')
        machine.remove_prefix(1);
    if (machine.empty())
        return true;
    const std::string self = ThisMachineName();
    // The sizes must be compared first, because std::equal reads as many characters from self as
    // machine has.
    return machine.size() == self.size() &&
           std::equal(machine.begin(), machine.end(), self.begin(), [](char a, char b) {
               // tolower is undefined for negative values, which a plain char above 127 can have;
               // hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

RegistryStore& Store()
{
    return RegistryStore::Instance();
}

// Runs a call into the registry; anything it throws becomes the registry's exception code.
template <class Call>
LONG Guarded(Call call)
{
    try {
        return call();
    } catch (const std::bad_alloc&) {
        // Running out of memory keeps its own code, apart from other exceptions.
        return ERROR_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return ERROR_EXCEPTION_IN_SERVICE;
    }
}

// The registry's read: the value's bytes into the caller's buffer when they fit.
LONG ReadInto(const RegValue& value, DWORD* type, BYTE* data, DWORD* size)
{
    // The caller must pass a valid size pointer, while type and data may be null. With null data
    // the call only reports the size and succeeds.
    const DWORD needed = static_cast<DWORD>(value.data.size());
    if (type)
        *type = static_cast<DWORD>(value.type);
    // A 10-byte value offered a 4-byte buffer copies nothing, sets size to 10 and returns
    // ERROR_MORE_DATA; the type has been written by then.
    if (data && needed > *size) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    // An empty value skips the copy, since its data pointer may be null.
    if (data && needed)
        std::memcpy(data, value.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

} // namespace

CRegistry::CRegistry()
{
    m_Initialize();
}

CRegistry::~CRegistry()
{
    if (m_hRootKey)
        Close();
    m_Initialize();
}

// Clears the root along with the key, so after this Connect has to come before the next Open or
// Create.
void CRegistry::m_Initialize()
{
    m_bKeyOpen = false;
    m_strOpenKeyPath.clear();
    m_samOpenKey = 0;
    m_hRootKey = 0;
    m_lErrorCode = ERROR_SUCCESS;
    m_strClassName.clear();
    m_strComputerName.clear();
    m_strKeyName.clear();
    m_strRegistryName.clear();
    m_dwNumberOfSubkeys = m_dwNumberOfValues = 0;
    m_dwLongestSubkeyNameLength = m_dwLongestClassNameLength = 0;
    m_dwLongestValueNameLength = m_dwLongestValueDataLength = 0;
    m_dwSecurityDescriptorLength = 0;
    m_lastWriteTime = 0;
}

// Records the code of the latest operation, success included, so a later call overwrites an
// earlier error.
BOOL CRegistry::Result(LONG code)
{
    m_lErrorCode = code;
    return code == ERROR_SUCCESS ? TRUE : FALSE;
}

// Returns FALSE in every case. An error in the object's state, such as no open key, is reported in
// preference to ERROR_NOT_SUPPORTED.
BOOL CRegistry::Unsupported(LONG stateCode)
{
    return Result(stateCode != ERROR_SUCCESS ? stateCode : ERROR_NOT_SUPPORTED);
}

// Every bit in needed must have been granted when the key was opened: a key opened with KEY_READ
// passes for KEY_QUERY_VALUE but gets ERROR_ACCESS_DENIED for KEY_SET_VALUE. Passing 0 asks only
// that a key is open.
LONG CRegistry::CheckOpenKey(REGSAM needed) const
{
    if (!m_bKeyOpen)
        return ERROR_INVALID_HANDLE;
    return (m_samOpenKey & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

std::string CRegistry::RootPath() const
{
    const char* name = RootName(m_hRootKey);
    return name ? name : "";
}

// Under HKEY_CURRENT_USER, "Software\App" becomes "HKEY_CURRENT_USER\Software\App". An empty
// subkey gives the root's own path without a trailing backslash.
std::string CRegistry::PathBelowRoot(const std::string& subkey) const
{
    return subkey.empty() ? RootPath() : RootPath() + "\\" + subkey;
}

// ---- connection and keys ----

BOOL CRegistry::Connect(HKEY rootKey, const char* machineName)
{
    // These two roots refuse a machine name of any kind, even this machine's own.
    if (rootKey == HKEY_CLASSES_ROOT || rootKey == HKEY_CURRENT_USER) {
        // Not reachable on another machine.
        if (machineName)
            return Result(ERROR_INVALID_HANDLE);
    } else if (!RootName(rootKey)) {
        return Result(ERROR_INVALID_HANDLE);
    } else if (machineName && !NamesThisMachine(machineName)) {
        // The registry here lives in this machine's file alone.
        return Result(ERROR_BAD_NETPATH);
    }
    // State changes only after all checks, so a refused Connect leaves the previous connection in
    // place and alters just the error code.
    m_hRootKey = rootKey;
    m_strComputerName = machineName ? std::string(machineName) : ThisMachineName();
    const char* name = RootName(rootKey);
    m_strRegistryName = name ? name : "Unknown";
    return Result(ERROR_SUCCESS);
}

BOOL CRegistry::Open(const char* subkeyName, REGSAM access)
{
    if (!subkeyName)
        return Result(ERROR_INVALID_PARAMETER);
    // The previous key counts as closed from here on, so a failed Open leaves no key open. A null
    // name returns earlier and leaves the previous key alone.
    m_bKeyOpen = false;
    if (!m_hRootKey)
        return Result(ERROR_INVALID_HANDLE);
    const std::string path = PathBelowRoot(subkeyName);
    LONG code = Guarded([&] {
        // An empty name means the root itself, which is taken to exist without asking the store.
        return *subkeyName == '\0' || Store().KeyExists(path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (code != ERROR_SUCCESS)
        return Result(code);
    // Flag, path and rights must be set before QueryInfo, which checks the first and last and
    // reads the store at the path.
    m_bKeyOpen = true;
    m_strOpenKeyPath = path;
    m_samOpenKey = access;
    m_lErrorCode = ERROR_SUCCESS;
    // Fills the counts and longest lengths. Its result does not decide that of Open: without
    // KEY_QUERY_VALUE the key still opens, and m_lErrorCode holds the code from QueryInfo.
    QueryInfo();
    m_strKeyName = subkeyName;
    return TRUE;
}

BOOL CRegistry::Create(const char* subkeyName, const char* className, DWORD options, REGSAM access,
                       void* securityAttributes, DWORD* disposition)
{
    if (!subkeyName)
        return Result(ERROR_INVALID_PARAMETER);
    m_bKeyOpen = false;
    if (!m_hRootKey)
        return Result(ERROR_INVALID_HANDLE);
    const std::string path = PathBelowRoot(subkeyName);
    // Set inside the lambda and kept outside it, so that the disposition can later tell an opened
    // key from a new one.
    bool existed = false;
    LONG code = Guarded([&] {
        existed = *subkeyName == '\0' || Store().KeyExists(path);
        if (existed)
            return ERROR_SUCCESS;
        // Reached only when the key is not there yet; a refusal by the store becomes
        // ERROR_WRITE_FAULT.
        return Store().CreateKey(path) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
    });
    if (code != ERROR_SUCCESS)
        return Result(code);
    m_bKeyOpen = true;
    m_strOpenKeyPath = path;
    m_samOpenKey = access;
    if (disposition)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    // The counts are not refreshed here as they are in Open; call QueryInfo before relying on
    // them.
    m_strKeyName = subkeyName;
    return Result(ERROR_SUCCESS);
}

// Gives up the root as well as the key, so Connect is needed before another Open. Without a root
// it returns TRUE and leaves the error code as it was.
BOOL CRegistry::Close()
{
    m_bKeyOpen = false;
    if (!m_hRootKey)
        return TRUE;
    // Closing a predefined root cannot fail here.
    m_Initialize();
    return TRUE;
}

BOOL CRegistry::Flush()
{
    // Every change is already in the registry file.
    return Result(CheckOpenKey(0));
}

BOOL CRegistry::NotifyChange(void* event, DWORD filter, BOOL watchSubtree, BOOL asynchronous)
{
    // A closed key or a missing KEY_NOTIFY right is reported first; otherwise the answer is
    // ERROR_NOT_SUPPORTED.
    return Unsupported(CheckOpenKey(KEY_NOTIFY));
}

// Lists the key's subkeys and values and measures them afresh. Lengths are in bytes, and the
// longest data length is what GetBinaryValue sizes its buffer by: values of 4 and 12 bytes give
// 12.
BOOL CRegistry::QueryInfo()
{
    LONG code = CheckOpenKey(KEY_QUERY_VALUE);
    if (code != ERROR_SUCCESS)
        return Result(code);
    code = Guarded([&] {
        RegistryStore& store = Store();
        const auto subkeys = store.SubKeyNames(m_strOpenKeyPath);
        const auto values = store.ValueNames(m_strOpenKeyPath);
        m_strClassName.clear(); // the store keeps no class names
        m_dwNumberOfSubkeys = static_cast<DWORD>(subkeys.size());
        m_dwNumberOfValues = static_cast<DWORD>(values.size());
        // The maxima restart at 0, or lengths from a previous key or a deleted value would linger.
        m_dwLongestSubkeyNameLength = m_dwLongestValueNameLength = m_dwLongestValueDataLength = 0;
        for (const auto& name : subkeys)
            m_dwLongestSubkeyNameLength = std::max(m_dwLongestSubkeyNameLength, static_cast<DWORD>(name.size()));
        for (const auto& name : values) {
            m_dwLongestValueNameLength = std::max(m_dwLongestValueNameLength, static_cast<DWORD>(name.size()));
            // A value that cannot be read still counts in the number of values but adds nothing to
            // the longest data.
            if (auto value = store.GetValue(m_strOpenKeyPath, name))
                m_dwLongestValueDataLength =
                    std::max(m_dwLongestValueDataLength, static_cast<DWORD>(value->data.size()));
        }
        m_dwLongestClassNameLength = 0;
        m_dwSecurityDescriptorLength = 0;
        m_lastWriteTime = 0;
        return ERROR_SUCCESS;
    });
    return Result(code);
}

// ---- values ----

BOOL CRegistry::QueryValue(const char* name, DWORD* type, BYTE* data, DWORD* size)
{
    // Size is required even when data is null, because it carries the answer.
    if (!name || !size)
        return Result(ERROR_INVALID_PARAMETER);
    LONG code = CheckOpenKey(KEY_QUERY_VALUE);
    if (code != ERROR_SUCCESS)
        return Result(code);
    return Result(Guarded([&] {
        auto value = Store().GetValue(m_strOpenKeyPath, name);
        return value ? ReadInto(*value, type, data, size) : ERROR_FILE_NOT_FOUND;
    }));
}

// Reads through a fixed buffer, so a value over 2,048 bytes fails with ERROR_MORE_DATA. The stored
// type is not checked: the text is whatever bytes come before the first zero.
BOOL CRegistry::GetStringValue(const char* name, std::string& value)
{
    if (!name)
        return Result(ERROR_INVALID_PARAMETER);
    BYTE buffer[kStringBuffer] = {};
    DWORD type = 0;
    DWORD size = sizeof buffer;
    if (!QueryValue(name, &type, buffer, &size)) {
        // A failed read empties the caller's string, unlike GetDoubleWordValue and GetBinaryValue,
        // which leave their output untouched.
        value.clear();
        return FALSE;
    }
    const auto* text = reinterpret_cast<const char*>(buffer);
    // The limit matters when the stored bytes have no closing zero; the text then ends at the
    // value's size.
    value.assign(text, strnlen(text, size));
    return TRUE;
}

BOOL CRegistry::GetDoubleWordValue(const char* name, DWORD& value)
{
    if (!name)
        return Result(ERROR_INVALID_PARAMETER);
    // Zeroed so that a shorter value reads with its upper bytes as 0: a single byte 5 gives 5.
    // More than 4 bytes fail with ERROR_MORE_DATA.
    BYTE buffer[4] = {};
    DWORD type = 0;
    DWORD size = sizeof buffer;
    if (!QueryValue(name, &type, buffer, &size))
        return FALSE;
    // The lowest byte comes first: 0x10 0x27 0 0 gives 0x2710, which is 10000. The top byte is
    // cast before its shift so that it cannot run into the sign bit of an int.
    value = static_cast<DWORD>(buffer[0] | buffer[1] << 8 | buffer[2] << 16 | static_cast<DWORD>(buffer[3]) << 24);
    return TRUE;
}

BOOL CRegistry::GetBinaryValue(const char* name, std::vector<BYTE>& value)
{
    if (!name)
        return Result(ERROR_INVALID_PARAMETER);
    // Refreshes the longest data length in this key, so the buffer fits whichever value is asked
    // for. The key's counts change as a side effect.
    if (!QueryInfo())
        return FALSE;
    std::vector<BYTE> buffer;
    try {
        buffer.resize(m_dwLongestValueDataLength);
    } catch (const std::bad_alloc&) {
        return Result(ERROR_NOT_ENOUGH_MEMORY);
    }
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(buffer.size());
    if (!QueryValue(name, &type, buffer.data(), &size))
        return FALSE;
    // The buffer was sized for the longest value; size now holds this one's length.
    buffer.resize(size);
    // Assigned only after a successful read, so a failure keeps the caller's old content.
    value = std::move(buffer);
    return TRUE;
}

BOOL CRegistry::GetStringArrayValue(const char* name, std::vector<std::string>& value)
{
    std::vector<BYTE> bytes;
    if (!GetBinaryValue(name, bytes))
        return FALSE;
    // The stored type is dropped by GetBinaryValue, so the bytes are read as a multi-string
    // whatever type they were saved with.
    RegValue read{RegType::MultiString, std::move(bytes)};
    value = read.AsMultiString();
    return TRUE;
}

BOOL CRegistry::GetValue(const char* name, std::vector<std::string>& value)
{
    // The GetValue overloads choose the reader by the type of the output argument.
    return name ? GetStringArrayValue(name, value) : Result(ERROR_INVALID_PARAMETER);
}

BOOL CRegistry::GetValue(const char* name, std::string& value)
{
    return name ? GetStringValue(name, value) : Result(ERROR_INVALID_PARAMETER);
}

BOOL CRegistry::GetValue(const char* name, DWORD& value)
{
    return name ? GetDoubleWordValue(name, value) : Result(ERROR_INVALID_PARAMETER);
}

BOOL CRegistry::GetValue(const char* name, std::vector<BYTE>& value)
{
    return name ? GetBinaryValue(name, value) : Result(ERROR_INVALID_PARAMETER);
}

// The typed setters all end here, so the rights check and the write happen in one place. Data must
// not be null even when size is 0.
BOOL CRegistry::SetValue(const char* name, DWORD type, const BYTE* data, DWORD size)
{
    if (!name || !data)
        return Result(ERROR_INVALID_PARAMETER);
    LONG code = CheckOpenKey(KEY_SET_VALUE);
    if (code != ERROR_SUCCESS)
        return Result(code);
    return Result(Guarded([&] {
        // Copies the caller's bytes, so the buffer is needed only during the call.
        RegValue value{static_cast<RegType>(type), std::vector<uint8_t>(data, data + size)};
        return Store().SetValue(m_strOpenKeyPath, name, value) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
    }));
}

BOOL CRegistry::SetStringValue(const char* name, const std::string& value)
{
    // RegValue does the conversion to bytes; the general SetValue then checks the rights and
    // writes.
    const RegValue text = RegValue::FromString(value);
    return SetValue(name, REG_SZ, text.data.data(), static_cast<DWORD>(text.data.size()));
}

BOOL CRegistry::SetDoubleWordValue(const char* name, DWORD value)
{
    const RegValue number = RegValue::FromDword(value);
    return SetValue(name, REG_DWORD, number.data.data(), static_cast<DWORD>(number.data.size()));
}

BOOL CRegistry::SetBinaryValue(const char* name, const std::vector<BYTE>& value)
{
    // An empty array still needs a buffer to write from.
    static const BYTE none = 0;
    // data() of an empty vector may be null, which SetValue refuses. With size 0 the stand-by byte
    // is never read.
    return SetValue(name, REG_BINARY, value.empty() ? &none : value.data(), static_cast<DWORD>(value.size()));
}

BOOL CRegistry::SetStringArrayValue(const char* name, const std::vector<std::string>& value)
{
    const RegValue texts = RegValue::FromMultiString(value);
    return SetValue(name, REG_MULTI_SZ, texts.data.data(), static_cast<DWORD>(texts.data.size()));
}

BOOL CRegistry::SetValue(const char* name, const std::string& value)
{
    return name ? SetStringValue(name, value) : Result(ERROR_INVALID_PARAMETER);
}

BOOL CRegistry::SetValue(const char* name, const std::vector<std::string>& value)
{
    return name ? SetStringArrayValue(name, value) : Result(ERROR_INVALID_PARAMETER);
}

BOOL CRegistry::SetValue(const char* name, DWORD value)
{
    return name ? SetDoubleWordValue(name, value) : Result(ERROR_INVALID_PARAMETER);
}

BOOL CRegistry::SetValue(const char* name, const std::vector<BYTE>& value)
{
    return name ? SetBinaryValue(name, value) : Result(ERROR_INVALID_PARAMETER);
}

BOOL CRegistry::DeleteValue(const char* name)
{
    if (!name)
        return Result(ERROR_INVALID_PARAMETER);
    LONG code = CheckOpenKey(KEY_SET_VALUE);
    if (code != ERROR_SUCCESS)
        return Result(code);
    return Result(Guarded([&] {
        RegistryStore& store = Store();
        // Looked up first so that a missing value reports ERROR_FILE_NOT_FOUND and not
        // ERROR_WRITE_FAULT.
        if (!store.GetValue(m_strOpenKeyPath, name))
            return ERROR_FILE_NOT_FOUND;
        return store.DeleteValue(m_strOpenKeyPath, name) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
    }));
}

BOOL CRegistry::EnumerateValues(DWORD index, std::string& name, DWORD* type, BYTE* data, DWORD* size)
{
    // Data is required here, so the size-only query that QueryValue allows is not available.
    if (!data || !size)
        return Result(ERROR_INVALID_PARAMETER);
    LONG code = CheckOpenKey(KEY_QUERY_VALUE);
    if (code != ERROR_SUCCESS)
        return Result(code);
    return Result(Guarded([&] {
        RegistryStore& store = Store();
        // The list is fetched anew on each call and index counts into it, so adding or deleting
        // values during a walk can shift the positions.
        const auto names = store.ValueNames(m_strOpenKeyPath);
        if (index >= names.size())
            return ERROR_NO_MORE_ITEMS;
        // The limit leaves room for a closing zero: 2,047 bytes pass, 2,048 do not.
        if (names[index].size() >= kNameBuffer)
            return ERROR_MORE_DATA;
        auto value = store.GetValue(m_strOpenKeyPath, names[index]);
        if (!value)
            return ERROR_NO_MORE_ITEMS;
        LONG read = ReadInto(*value, type, data, size);
        // The name is handed out only with the data. After ERROR_MORE_DATA the caller has the type
        // and needed size and can retry the same index with a larger buffer.
        if (read == ERROR_SUCCESS)
            name = names[index];
        return read;
    }));
}

// ---- subkeys ----

BOOL CRegistry::EnumerateKeys(DWORD index, std::string& subkeyName, std::string& className)
{
    LONG code = CheckOpenKey(KEY_ENUMERATE_SUB_KEYS);
    if (code != ERROR_SUCCESS)
        return Result(code);
    return Result(Guarded([&] {
        const auto names = Store().SubKeyNames(m_strOpenKeyPath);
        // Callers count up from 0 until ERROR_NO_MORE_ITEMS, which an empty key returns at once.
        if (index >= names.size())
            return ERROR_NO_MORE_ITEMS;
        if (names[index].size() >= kNameBuffer)
            return ERROR_MORE_DATA;
        subkeyName = names[index];
        className.clear();
        m_lastWriteTime = 0;
        return ERROR_SUCCESS;
    }));
}

// Deletes a key with everything below it. A plain name is looked up under the open key, but a name
// with a backslash counts from the root: "A\B\C" opens "A\B" and deletes "C" there.
BOOL CRegistry::DeleteKey(const char* subkeyName)
{
    if (!subkeyName)
        return Result(ERROR_INVALID_PARAMETER);
    const std::string name = subkeyName;
    const size_t backslash = name.rfind('\\');
    if (backslash == std::string::npos) {
        // Only an open key is required; its access rights are not consulted.
        LONG code = CheckOpenKey(0);
        if (code != ERROR_SUCCESS)
            return Result(code);
        return Result(Guarded([&] { return DeleteKeyRecursive(m_strOpenKeyPath, name); }));
    }
    const std::string savedKeyName = m_strKeyName;
    // This replaces the open key. After success the parent stays open with KEY_ALL_ACCESS, and if
    // it cannot be opened no key is open.
    if (!Open(name.substr(0, backslash).c_str(), KEY_ALL_ACCESS)) {
        m_strKeyName = savedKeyName;
        return FALSE;
    }
    // With "A\" this is empty, and DeleteKeyRecursive answers ERROR_FILE_NOT_FOUND.
    const std::string last = name.substr(backslash + 1);
    return Result(Guarded([&] { return DeleteKeyRecursive(m_strOpenKeyPath, last); }));
}

// Works depth first, since a key goes only once it has no subkeys. It throws whatever the store
// throws, so callers wrap it in Guarded.
LONG CRegistry::DeleteKeyRecursive(const std::string& parentPath, const std::string& subkeyName)
{
    RegistryStore& store = Store();
    const std::string path = parentPath + "\\" + subkeyName;
    // An empty name would otherwise produce a path ending in a backslash.
    if (subkeyName.empty() || !store.KeyExists(path))
        return ERROR_FILE_NOT_FOUND;
    // Always the first subkey, until none is left; a name too long for the buffer ends the walk
    // and leaves the key undeletable.
    for (;;) {
        // Read again on every pass, because the deletion below has just removed the first entry.
        const auto children = store.SubKeyNames(path);
        // A name of 259 bytes is still handled; one of 260 stops the loop.
        if (children.empty() || children.front().size() >= kDeletionNameBuffer)
            break;
        LONG code = DeleteKeyRecursive(path, children.front());
        // There is no rollback: subkeys deleted before the error stay deleted.
        if (code != ERROR_SUCCESS)
            return code;
    }
    // Subkeys are left here when the loop stopped at an overlong name.
    if (!store.SubKeyNames(path).empty())
        return ERROR_ACCESS_DENIED;
    return store.DeleteKey(path, false) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

// ---- hives and security: no such files or descriptors here ----

BOOL CRegistry::Load(const char* subkeyName, const char* fileName)
{
    if (!subkeyName || !fileName)
        return Result(ERROR_INVALID_PARAMETER);
    // Needs a connected root but no open key, unlike the other hive calls.
    return Unsupported(m_hRootKey ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
}

BOOL CRegistry::UnLoad(const char* subkeyName)
{
    if (!subkeyName)
        return Result(ERROR_INVALID_PARAMETER);
    // The open key may have any access rights, as 0 asks for none.
    return Unsupported(CheckOpenKey(0));
}

BOOL CRegistry::Save(const char* fileName, void* securityAttributes)
{
    if (!fileName)
        return Result(ERROR_INVALID_PARAMETER);
    return Unsupported(CheckOpenKey(0));
}

BOOL CRegistry::Restore(const char* fileName, DWORD flags)
{
    if (!fileName)
        return Result(ERROR_INVALID_PARAMETER);
    return Unsupported(CheckOpenKey(0));
}

BOOL CRegistry::Replace(const char* subkeyName, const char* newFileName, const char* oldFileName)
{
    if (!subkeyName || !newFileName || !oldFileName)
        return Result(ERROR_INVALID_PARAMETER);
    return Unsupported(CheckOpenKey(0));
}

BOOL CRegistry::GetSecurity(DWORD securityInformation, void* descriptor, DWORD* size)
{
    if (!descriptor || !size)
        return Result(ERROR_INVALID_PARAMETER);
    // Neither descriptor nor size is written.
    return Unsupported(CheckOpenKey(0));
}

BOOL CRegistry::SetSecurity(DWORD securityInformation, const void* descriptor)
{
    if (!descriptor)
        return Result(ERROR_INVALID_PARAMETER);
    return Unsupported(CheckOpenKey(0));
}
