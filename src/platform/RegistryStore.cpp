/*
 * Keeps registry keys in a sorted map under their lower-case normalized paths, so lookups ignore
 * case while the spelling first written is kept for display and for the file. A store fills itself
 * through Reload and ParseText; each change then goes through SaveLocked, which turns the whole
 * map into text with ToText and replaces the file, or only marks the store dirty during a
 * deferral. Public methods take the recursive mutex, and the private helpers that touch the map
 * expect it to be held. The text helpers come in pairs, Quote with Unquote and HexBytes with
 * ParseHexBytes, and must change together.
 */
#include "platform/RegistryStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/ByteOrder.h"
#include "platform/FileDescriptor.h"
#include "platform/ReplacementFile.h"

namespace platform {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

// Writes two lower-case digits per byte with commas between them, so {0, 1, 254} becomes 00,01,fe.
// The list stays on one line; wrapped lists are understood only when reading.
std::string HexBytes(const std::vector<uint8_t>& data)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < data.size(); ++i) {
        if (i)
            out += ',';
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// Collects up to two digits per byte and stores the byte at the next separator, so "1,02" gives 1
// and 2. Repeated separators add nothing and an empty text gives no bytes. A third digit or a
// foreign character fails, and out may then hold the bytes read so far.
bool ParseHexBytes(std::string_view text, std::vector<uint8_t>& out)
{
    out.clear();
    int nibbles = 0;
    uint8_t current = 0;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c == ',' || c == ' ' || c == '\t') {
            if (nibbles) {
                out.push_back(current);
                nibbles = 0;
                current = 0;
            }
            continue;
        } else
            return false;
        if (nibbles == 2)
            return false;
        current = static_cast<uint8_t>(current << 4 | v);
        ++nibbles;
    }
    // The last byte has no separator after it.
    if (nibbles)
        out.push_back(current);
    return true;
}

// Tells whether a string value must be written as hex. That includes data without a final NUL,
// since reading the quoted form back through FromString adds one and the bytes would differ.
// Writing i + 1 < size keeps the bound from wrapping around on empty data.
bool HasControlBytes(const std::vector<uint8_t>& data)
{
    // A string with its closing NUL; any other control byte cannot stand in the quoted form.
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] < 0x20)
            return true;
    return data.empty() || data.back() != 0;
}

std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Reads a quoted text at text[pos] (pos at the opening quote); returns the position after it.
size_t Unquote(std::string_view text, size_t pos, std::string& out)
{
    out.clear();
    for (size_t i = pos + 1; i < text.size(); ++i) {
        char c = text[i];
        // The character after a backslash is taken as it stands, so an escaped quote does not end
        // the text and \n reads as a plain n.
        if (c == '\\' && i + 1 < text.size()) {
            out += text[++i];
        } else if (c == '"') {
            return i + 1;
        } else {
            out += c;
        }
    }
    // No closing quote was found; callers drop the line, and out holds only a partial text.
    return std::string_view::npos;
}

std::unique_ptr<RegistryStore>& InstanceSlot()
{
    static std::unique_ptr<RegistryStore> store;
    return store;
}

std::mutex& InstanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

RegValue RegValue::FromDword(uint32_t value)
{
    RegValue v{RegType::Dword, std::vector<uint8_t>(4)};
    WriteLittleEndian32(v.data.data(), value);
    return v;
}

RegValue RegValue::FromString(std::string_view text, RegType type)
{
    RegValue v{type, std::vector<uint8_t>(text.begin(), text.end())};
    v.data.push_back(0);
    return v;
}

RegValue RegValue::FromBinary(const void* bytes, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    return RegValue{RegType::Binary, std::vector<uint8_t>(p, p + size)};
}

// Each string gets its NUL and one more closes the list: {"a", "bc"} becomes a, 0, b, c, 0, 0. An
// empty list is a single 0.
RegValue RegValue::FromMultiString(const std::vector<std::string>& texts)
{
    RegValue v{RegType::MultiString, {}};
    for (const auto& t : texts) {
        v.data.insert(v.data.end(), t.begin(), t.end());
        v.data.push_back(0);
    }
    v.data.push_back(0);
    return v;
}

// The type is not checked, and bytes after the fourth are ignored.
uint32_t RegValue::AsDword() const
{
    return data.size() >= 4 ? ReadLittleEndian32(data.data()) : 0;
}

// Cuts at the first NUL; without one, all bytes are taken.
std::string RegValue::AsString() const
{
    std::string s(data.begin(), data.end());
    size_t nul = s.find('\0');
    if (nul != std::string::npos)
        s.resize(nul);
    return s;
}

// Stops at the first empty string, which marks the end of the list. A last string without its NUL
// is still returned.
std::vector<std::string> RegValue::AsMultiString() const
{
    std::vector<std::string> out;
    std::string current;
    for (uint8_t b : data) {
        if (b == 0) {
            if (current.empty())
                break;
            out.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(b);
        }
    }
    if (!current.empty())
        out.push_back(current);
    return out;
}

RegistryStore::RegistryStore(std::filesystem::path file) : m_file(std::move(file))
{
    Reload();
}

std::filesystem::path RegistryStore::DefaultFile()
{
    // A file named this way is used as it is, without the folder and file name added at the end.
    // Here and below, a variable set to an empty text counts as not set.
    if (const char* named = std::getenv("CORVANTA_REGISTRY"); named && *named)
        return named;
    std::filesystem::path base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        base = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else {
        std::error_code error;
        base = std::filesystem::temp_directory_path(error);
        // A temporary folder the environment names but that is not there: the system's own.
        if (error)
            base = "/tmp";
    }
    return base / "corvanta" / "registry.reg";
}

RegistryStore& RegistryStore::Instance()
{
    // The lock also covers making the store, so two threads asking first cannot load two of them.
    std::lock_guard lock(InstanceMutex());
    auto& slot = InstanceSlot();
    if (!slot)
        slot = std::make_unique<RegistryStore>(DefaultFile());
    return *slot;
}

// Destroys the store, so references that Instance() gave out earlier must not be used afterwards.
void RegistryStore::ResetInstance()
{
    std::lock_guard lock(InstanceMutex());
    InstanceSlot().reset();
}

// An empty section gives the profile's root key, without a trailing backslash.
std::string RegistryStore::ProfileKey(std::string_view section)
{
    std::string key = "HKEY_CURRENT_USER\\Software\\CorVanta8\\Corvanta";
    if (!section.empty()) {
        key += '\\';
        key += section;
    }
    return key;
}

// Changes only A to Z, byte by byte and without regard to the locale. The length stays the same,
// which SubKeyNames needs.
std::string RegistryStore::Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Gives the one spelling under which a path is looked up: slashes become backslashes, and leading,
// doubled and trailing ones go, so "/A//B/" becomes "A\B". Case is kept. A path of separators
// alone becomes empty, which callers refuse as a key.
std::string RegistryStore::Normalize(std::string_view key)
{
    std::string out;
    for (char c : key) {
        if (c == '/')
            c = '\\';
        if (c == '\\' && (out.empty() || out.back() == '\\'))
            continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\\')
        out.pop_back();
    return out;
}

// The caller holds the mutex. The pointer stays valid while other keys are added, as map entries
// do not move, but not once this key is erased.
RegistryStore::Key* RegistryStore::FindKey(std::string_view key)
{
    auto it = m_keys.find(Lower(Normalize(key)));
    return it == m_keys.end() ? nullptr : &it->second;
}

const RegistryStore::Key* RegistryStore::FindKey(std::string_view key) const
{
    auto it = m_keys.find(Lower(Normalize(key)));
    return it == m_keys.end() ? nullptr : &it->second;
}

// Expects a path already normalized and not empty. For "A\B\C" it adds A, then A\B, then the key
// itself; try_emplace leaves keys already there untouched, with their values and first spelling.
RegistryStore::Key& RegistryStore::EnsureKey(const std::string& normalized)
{
    // Parents exist whenever a child does, as in the registry.
    for (size_t pos = normalized.find('\\'); pos != std::string::npos;
         pos = normalized.find('\\', pos + 1)) {
        std::string parent = normalized.substr(0, pos);
        m_keys.try_emplace(Lower(parent), Key{parent, {}});
    }
    auto [it, inserted] = m_keys.try_emplace(Lower(normalized), Key{normalized, {}});
    return it->second;
}

bool RegistryStore::KeyExists(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    return FindKey(key) != nullptr;
}

bool RegistryStore::CreateKey(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    std::string normalized = Normalize(key);
    if (normalized.empty())
        return false;
    // An existing key counts as success and causes no write.
    if (FindKey(normalized))
        return true;
    EnsureKey(normalized);
    return SaveLocked();
}

bool RegistryStore::DeleteKey(std::string_view key, bool recursive)
{
    std::lock_guard lock(m_mutex);
    std::string lower = Lower(Normalize(key));
    auto it = m_keys.find(lower);
    if (it == m_keys.end())
        return false;
    // With the backslash at the end the prefix of "a" matches "a\b" but not its neighbour "ab".
    // The map is sorted, so all subkeys stand in one run that starts at lower_bound.
    std::string prefix = lower + "\\";
    auto child = m_keys.lower_bound(prefix);
    bool hasChildren = child != m_keys.end() && child->first.compare(0, prefix.size(), prefix) == 0;
    if (hasChildren && !recursive)
        return false;
    while (child != m_keys.end() && child->first.compare(0, prefix.size(), prefix) == 0)
        child = m_keys.erase(child);
    m_keys.erase(lower);
    return SaveLocked();
}

// Lists direct subkeys only, in lower-case order but in their first spelling. For "A", the entry
// "A\B\C" leaves "B\C" and is passed over; B has an entry of its own because EnsureKey adds
// parents. An unknown key gives an empty list.
std::vector<std::string> RegistryStore::SubKeyNames(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    std::string prefix = Lower(Normalize(key)) + "\\";
    for (auto it = m_keys.lower_bound(prefix);
         it != m_keys.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        std::string_view rest(it->second.name);
        // The prefix is measured on the lower-case path and cut from the original spelling, which
        // works because both have the same length.
        rest.remove_prefix(prefix.size());
        if (rest.find('\\') == std::string_view::npos)
            names.emplace_back(rest);
    }
    return names;
}

std::vector<std::string> RegistryStore::ValueNames(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    if (const Key* k = FindKey(key))
        for (const auto& [lower, value] : k->values)
            names.push_back(value.name);
    return names;
}

// Returns a copy, so the result outlives later changes. An empty name asks for the key's default
// value.
std::optional<RegValue> RegistryStore::GetValue(std::string_view key, std::string_view name) const
{
    std::lock_guard lock(m_mutex);
    const Key* k = FindKey(key);
    if (!k)
        return std::nullopt;
    auto it = k->values.find(Lower(name));
    if (it == k->values.end())
        return std::nullopt;
    return it->second.value;
}

// Creates the key and its parents when needed. False means an empty path or a failed write; after
// a failed write the new value still stands in memory.
bool RegistryStore::SetValue(std::string_view key, std::string_view name, const RegValue& value)
{
    std::lock_guard lock(m_mutex);
    std::string normalized = Normalize(key);
    if (normalized.empty())
        return false;
    Key& k = EnsureKey(normalized);
    auto& slot = k.values[Lower(name)];
    // A later write in another case changes the value but keeps the first spelling of the name.
    if (slot.name.empty())
        slot.name = std::string(name);
    slot.value = value;
    return SaveLocked();
}

bool RegistryStore::DeleteValue(std::string_view key, std::string_view name)
{
    std::lock_guard lock(m_mutex);
    Key* k = FindKey(key);
    if (!k || k->values.erase(Lower(name)) == 0)
        return false;
    return SaveLocked();
}

bool RegistryStore::Reload()
{
    std::lock_guard lock(m_mutex);
    // Cleared before the file is opened, so a file that cannot be read leaves an empty store.
    // ParseText only adds and replaces, so without this, keys gone from the file would stay.
    m_keys.clear();
    std::ifstream in(m_file, std::ios::binary);
    if (!in)
        return false;
    std::stringstream text;
    text << in.rdbuf();
    ParseText(text.str());
    return true;
}

// Works in two passes: it first joins wrapped hex lists into whole lines, then reads each line as
// a key or a value. Lines it cannot read are skipped and the rest still count. The result is
// merged into the keys present, and nothing is saved.
void RegistryStore::ParseText(std::string_view text)
{
    std::lock_guard lock(m_mutex);
    // A hex list may be wrapped over several lines, each but the last ending in a backslash.
    std::vector<std::string> lines;
    std::string pending;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Only a continuation line loses its indentation, so that "01,02,\" and "  03" join as
        // "01,02,03".
        if (!pending.empty())
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
                line.remove_prefix(1);
        pending += line;
        // Looked for in the joined text, since a continuation line does not contain it itself.
        bool hexList = pending.find("=hex") != std::string::npos;
        if (hexList && !pending.empty() && pending.back() == '\\') {
            pending.pop_back();
            continue;
        }
        lines.push_back(std::move(pending));
        pending.clear();
    }
    // A text that ends in the middle of a wrapped list still delivers what it had.
    if (!pending.empty())
        lines.push_back(std::move(pending));

    // The key that value lines belong to. It is null before the first header and after an
    // unreadable one, so such values are dropped and do not land in the wrong key.
    Key* key = nullptr;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == ';' || line == kHeader)
            continue;
        if (line[0] == '[') {
            // The last bracket closes the header, so a key name may itself contain one. A position
            // below 2 means there is no name, as in "[]".
            size_t close = line.rfind(']');
            if (close == std::string::npos || close < 2) {
                key = nullptr;
                continue;
            }
            std::string normalized = Normalize(std::string_view(line).substr(1, close - 1));
            key = normalized.empty() ? nullptr : &EnsureKey(normalized);
            continue;
        }
        if (!key)
            continue;
        std::string name;
        size_t pos;
        // The name stays empty, which is how the default value is stored.
        if (line[0] == '@') {
            pos = 1;
        } else if (line[0] == '"') {
            pos = Unquote(line, 0, name);
            if (pos == std::string_view::npos)
                continue;
        } else {
            continue;
        }
        if (pos >= line.size() || line[pos] != '=')
            continue;
        std::string_view data = std::string_view(line).substr(pos + 1);
        RegValue value;
        if (!data.empty() && data[0] == '"') {
            std::string s;
            if (Unquote(data, 0, s) == std::string_view::npos)
                continue;
            value = RegValue::FromString(s);
        } else if (data.rfind("dword:", 0) == 0) {
            char* end = nullptr;
            std::string digits(data.substr(6));
            unsigned long v = std::strtoul(digits.c_str(), &end, 16);
            // All digits must be used up: "zz" stops strtoul at once and the line is skipped.
            if (digits.empty() || *end != '\0')
                continue;
            value = RegValue::FromDword(static_cast<uint32_t>(v));
        } else if (data.rfind("hex", 0) == 0) {
            RegType type = RegType::Binary;
            size_t colon = data.find(':');
            if (colon == std::string_view::npos)
                continue;
            // In "hex:" the colon is at 3 and the type is binary; in "hex(7):" it is at 6 and the
            // type stands between the brackets, in hex as ToText writes it. A number outside
            // RegType is kept as it is.
            if (colon > 3) {
                std::string_view t = data.substr(3, colon - 3); // "(7)"
                if (t.size() < 3 || t.front() != '(' || t.back() != ')')
                    continue;
                type = static_cast<RegType>(std::strtoul(std::string(t.substr(1, t.size() - 2)).c_str(), nullptr, 16));
            }
            value.type = type;
            if (!ParseHexBytes(data.substr(colon + 1), value.data))
                continue;
        } else {
            continue;
        }
        // When a name comes twice, the later line wins, with its spelling.
        auto& slot = key->values[Lower(name)];
        slot.name = name;
        slot.value = std::move(value);
    }
}

// Picks for each value the plainest form that reads back to the same type and bytes. Sorted paths
// put a parent ahead of its subkeys.
std::string RegistryStore::ToText() const
{
    std::lock_guard lock(m_mutex);
    std::string out(kHeader);
    out += "\r\n";
    for (const auto& [lower, key] : m_keys) {
        out += "\r\n[" + key.name + "]\r\n";
        for (const auto& [lowerName, v] : key.values) {
            out += v.name.empty() ? std::string("@") : Quote(v.name);
            out += '=';
            const RegValue& value = v.value;
            // A DWORD of another length goes out as hex(4), since the dword form always reads back
            // as 4 bytes.
            if (value.type == RegType::Dword && value.data.size() == 4) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "dword:%08x", value.AsDword());
                out += buf;
            } else if (value.type == RegType::String && !HasControlBytes(value.data)) {
                out += Quote(value.AsString());
            } else {
                // Strings with line breaks come here too: "two\r\n" starts as
                // hex(1):74,77,6f,0d,0a.
                char buf[16];
                if (value.type == RegType::Binary)
                    out += "hex:";
                else {
                    std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(value.type));
                    out += buf;
                }
                out += HexBytes(value.data);
            }
            out += "\r\n";
        }
    }
    return out;
}

bool RegistryStore::Save()
{
    std::lock_guard lock(m_mutex);
    return SaveLocked();
}

void RegistryStore::BeginDeferredSave()
{
    std::lock_guard lock(m_mutex);
    ++m_deferDepth;
}

bool RegistryStore::EndDeferredSave()
{
    std::lock_guard lock(m_mutex);
    // The depth must reach 0 before SaveLocked runs, or that would only mark the store dirty
    // again. Inner deferrals, an unmatched call and a deferral without changes write nothing and
    // return true.
    if (m_deferDepth > 0 && --m_deferDepth == 0 && m_dirty) {
        m_dirty = false;
        return SaveLocked();
    }
    return true;
}

// Expects the mutex to be held; ToText locks it again, which the recursive mutex allows. During a
// deferral, true means only that the write is pending.
bool RegistryStore::SaveLocked() const
{
    if (m_deferDepth > 0) {
        m_dirty = true;
        return true;
    }
    std::error_code ec;
    std::filesystem::path folder = m_file.parent_path();
    // Only a folder made here gets the narrow permissions; one already there keeps its own.
    if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return false;
        ::chmod(folder.c_str(), 0700);
    }
    std::string text = ToText();
    // The settings are the user's alone, as the folder made for them is.
    ReplacementFile file(m_file.string(), 0600);
    // Commit is reached only after the file was created and the whole text written.
    return file.IsCreated() && WriteFully(file.Descriptor(), text.data(), text.size()) && file.Commit();
}

} // namespace platform
