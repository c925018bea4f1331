// The registry of our own: keys and typed values kept in one text file in the regedit export
// form. The program's profile lives under HKEY_CURRENT_USER\Software\CorVanta8\Corvanta\<section>.
// The file is $XDG_CONFIG_HOME/corvanta/registry.reg, or the file that CORVANTA_REGISTRY names;
// every change is written back at once, atomically and readable by the user alone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegType : uint32_t {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    Dword = 4,
    MultiString = 7,
};

// A value as the registry keeps it: its type and its bytes (strings with their closing NUL,
// string arrays as NUL-separated strings closed by an empty one, DWORDs as 4 little-endian bytes).
struct RegValue {
    RegType type = RegType::None;
    std::vector<uint8_t> data;

    static RegValue FromDword(uint32_t value);
    static RegValue FromString(std::string_view text, RegType type = RegType::String);
    static RegValue FromBinary(const void* bytes, size_t size);
    static RegValue FromMultiString(const std::vector<std::string>& texts);

    // Conversions that read what the bytes hold; a DWORD of fewer than 4 bytes reads as 0.
    uint32_t AsDword() const;
    std::string AsString() const;
    std::vector<std::string> AsMultiString() const;

    friend bool operator==(const RegValue&, const RegValue&) = default;
};

class RegistryStore {
public:
    explicit RegistryStore(std::filesystem::path file);

    // The process-wide store, made on first use from the environment.
    static RegistryStore& Instance();
    // Drops the process-wide store so the next Instance() reads the environment again (tests).
    static void ResetInstance();
    static std::filesystem::path DefaultFile();

    // The key of one section of the program's profile.
    static std::string ProfileKey(std::string_view section);

    const std::filesystem::path& File() const { return m_file; }

    bool KeyExists(std::string_view key) const;
    bool CreateKey(std::string_view key);
    // Removes the key and its values; with subkeys only when recursive is set.
    bool DeleteKey(std::string_view key, bool recursive);
    std::vector<std::string> SubKeyNames(std::string_view key) const;
    std::vector<std::string> ValueNames(std::string_view key) const;

    std::optional<RegValue> GetValue(std::string_view key, std::string_view name) const;
    bool SetValue(std::string_view key, std::string_view name, const RegValue& value);
    bool DeleteValue(std::string_view key, std::string_view name);

    // Reads the file again (changes another process wrote) and writes it; Save reports a
    // failed write, the store keeps its values in memory whatever happens.
    bool Reload();
    bool Save();

    // Many changes in a row (the settings written at exit) are saved once, when the outermost
    // deferral ends; use DeferredSave for the pair.
    void BeginDeferredSave();
    bool EndDeferredSave();

    // Parses and produces the text form; exposed for tests.
    void ParseText(std::string_view text);
    std::string ToText() const;

private:
    struct Value {
        std::string name;
        RegValue value;
    };
    struct Key {
        std::string name;                    // as first written
        std::map<std::string, Value> values; // by lower-case name
    };

    static std::string Normalize(std::string_view key);
    static std::string Lower(std::string_view text);
    Key* FindKey(std::string_view key);
    const Key* FindKey(std::string_view key) const;
    Key& EnsureKey(const std::string& normalized);
    bool SaveLocked() const;

    std::filesystem::path m_file;
    mutable std::recursive_mutex m_mutex;
    std::map<std::string, Key> m_keys; // by lower-case normalized path
    int m_deferDepth = 0;
    mutable bool m_dirty = false;
};

class DeferredSave {
public:
    explicit DeferredSave(RegistryStore& store) : m_store(store) { m_store.BeginDeferredSave(); }
    ~DeferredSave() { m_store.EndDeferredSave(); }
    DeferredSave(const DeferredSave&) = delete;
    DeferredSave& operator=(const DeferredSave&) = delete;

private:
    RegistryStore& m_store;
};

} // namespace platform
