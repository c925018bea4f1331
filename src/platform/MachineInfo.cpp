/*
 * Gathers facts about the machine and its user from system calls, the environment and small text
 * files. The functions keep no state of their own, so each call asks the system afresh. Volume
 * facts take the longest path: the resolved path is matched against the mount table, and the
 * device found there is then matched against the label links. A lookup that fails gives an empty
 * optional, string or list, while the locale name falls back to "C".
 */
#include "platform/MachineInfo.h"

#include <arpa/inet.h>
#include <langinfo.h>
#include <locale.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

// /proc/mounts writes blanks and a few other characters as three octal digits.
std::string UnescapeMountField(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash. "\040" is octal 40, a blank, while a shorter
        // or non-octal sequence is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out += char(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::optional<std::array<uint8_t, 6>> ParseHardwareAddress(const std::string& text)
{
    std::array<uint8_t, 6> bytes{};
    unsigned values[6];
    char tail = 0;
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &values[0], &values[1], &values[2], &values[3],
                    &values[4], &values[5], &tail) < 6)
        return std::nullopt;
    for (int i = 0; i < 6; ++i)
        bytes[i] = uint8_t(values[i]);
    return bytes;
}

} // namespace

std::optional<std::array<uint8_t, 6>> FirstAdapterAddress(const std::filesystem::path& netFolder)
{
    std::error_code ec;
    std::vector<std::filesystem::path> adapters;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(netFolder, ec))
        adapters.push_back(entry.path());
    // Directory order is unspecified; sorting makes the choice repeatable, so eth0 is tried before
    // wlan0.
    std::sort(adapters.begin(), adapters.end());
    for (const auto& adapter : adapters) {
        if (adapter.filename() == "lo")
            continue;
        std::ifstream file(adapter / "address");
        std::string text;
        if (!std::getline(file, text))
            continue;
        auto bytes = ParseHardwareAddress(text);
        // An adapter whose address is all zeros identifies nothing, so the search moves on.
        if (bytes && std::any_of(bytes->begin(), bytes->end(), [](uint8_t b) { return b != 0; }))
            return bytes;
    }
    return std::nullopt;
}

std::optional<std::vector<MountEntry>> ReadMounts(const std::filesystem::path& table)
{
    std::ifstream file(table);
    if (!file)
        return std::nullopt;
    std::vector<MountEntry> mounts;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        MountEntry entry;
        if (!(fields >> entry.device >> entry.mountPoint >> entry.type))
            continue;
        // Decoding waits until the line is split, because a decoded blank would otherwise cut the
        // field in two.
        entry.device = UnescapeMountField(entry.device);
        entry.mountPoint = UnescapeMountField(entry.mountPoint);
        mounts.push_back(std::move(entry));
    }
    // The loop ends on a read error as well as at the end of the file; a table cut short by an
    // error is not returned.
    if (file.bad())
        return std::nullopt;
    return mounts;
}

bool IsNetworkFileSystem(const std::string& type)
{
    static const char* const kTypes[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p",
                                         "ceph", "glusterfs", "fuse.sshfs", "davfs", "fuse.davfs2"};
    return std::find_if(std::begin(kTypes), std::end(kTypes), [&](const char* t) { return type == t; }) !=
           std::end(kTypes);
}

std::optional<MountEntry> MountOf(const std::string& path, const std::vector<MountEntry>& mounts)
{
    std::optional<MountEntry> best;
    for (const auto& mount : mounts) {
        const std::string& point = mount.mountPoint;
        // The slash test keeps /mnt/data2 out of /mnt/data. The root needs its own case because
        // the character after its "/" is already part of a name.
        const bool inside = path == point || point == "/" ||
                            (path.compare(0, point.size(), point) == 0 && path.size() > point.size() &&
                             path[point.size()] == '/');
        // The longest mount point wins. On equal length the later entry replaces the earlier one,
        // since a later mount on the same point covers it.
        if (inside && (!best || point.size() >= best->mountPoint.size()))
            best = mount;
    }
    return best;
}

std::optional<VolumeFacts> ReadVolumeFacts(const std::string& path)
{
    struct statvfs st {};
    if (path.empty() || ::statvfs(path.c_str(), &st) != 0)
        return std::nullopt;
    VolumeFacts facts;
    // Folds a 64-bit id into 32 bits by XOR of its halves: 0x1111111122222222 gives 0x33333333.
    facts.serialNumber = uint32_t(st.f_fsid ^ (uint64_t(st.f_fsid) >> 32));
    facts.maxComponentLength = uint32_t(st.f_namemax);
    facts.flags = uint32_t(st.f_flag);
    std::error_code ec;
    // Mount points are compared as text, so links in the path are resolved first; if that fails,
    // the path is used as given.
    const std::string canonical = std::filesystem::weakly_canonical(path, ec).string();
    // From here on a failure only leaves the file system name or label empty; the facts already
    // read are still returned.
    auto mounts = ReadMounts();
    if (!mounts)
        return facts;
    auto mount = MountOf(ec ? path : canonical, *mounts);
    if (!mount)
        return facts;
    facts.fileSystemName = mount->type;
    // A labelled volume has a link of its label's name to its device.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/disk/by-label", ec)) {
        std::error_code linkError;
        auto target = std::filesystem::canonical(entry.path(), linkError);
        if (!linkError && target.string() == mount->device)
            facts.label = UnescapeMountField(entry.path().filename().string());
    }
    return facts;
}

std::optional<uint64_t> FreeBytesOf(const std::string& path)
{
    struct statvfs st {};
    if (path.empty() || ::statvfs(path.c_str(), &st) != 0)
        return std::nullopt;
    // f_bavail counts the blocks open to unprivileged users in units of f_frsize: 1000 blocks of
    // 4096 are 4096000 bytes. Widening comes before the multiplication so that the product is 64
    // bits wide.
    return uint64_t(st.f_bavail) * st.f_frsize;
}

std::string UserName()
{
    struct passwd pw {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(4096);
    // A user without an entry also gives 0, but leaves found null. The name points into buffer and
    // is copied into the returned string before buffer goes.
    if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    const char* name = std::getenv("USER");
    return name ? name : "";
}

std::string HostName()
{
    char name[256] = {};
    // The last byte is held back, so the name stays terminated even when it fills the rest.
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return {};
    return name;
}

std::vector<std::string> HostAddresses(const std::string& host)
{
    std::vector<std::string> addresses;
    if (host.empty())
        return addresses;
    addrinfo hints{};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0)
        return addresses;
    for (addrinfo* a = list; a; a = a->ai_next) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text)) &&
            std::find(addresses.begin(), addresses.end(), text) == addresses.end())
            addresses.push_back(text);
    }
    ::freeaddrinfo(list);
    return addresses;
}

std::string EnvironmentLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "C";
}

std::optional<CurrencyFacts> UserCurrency()
{
    // The empty name takes the monetary category from the environment, whatever locale the process
    // itself has set.
    locale_t locale = ::newlocale(LC_MONETARY_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale)
        return std::nullopt;
    // CRNCYSTR is the symbol after "-" when it precedes the amount, "+" when it follows.
    const std::string text = ::nl_langinfo_l(CRNCYSTR, locale);
    ::freelocale(locale);
    // "-$" gives "$" placed before the amount, and "+kr" gives "kr" placed after it. A lone sign
    // carries no symbol, and any other first character is refused.
    if (text.size() < 2 || (text[0] != '-' && text[0] != '+'))
        return std::nullopt;
    return CurrencyFacts{text.substr(1), text[0] == '-'};
}

std::optional<int> StandardTimeBiasMinutes()
{
    ::tzset();
    // timezone holds seconds west of UTC without daylight saving, so a zone one hour east gives
    // -3600 / 60 = -60.
    return int(::timezone / 60);
}

std::string KeyboardLayoutName(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("XKBLAYOUT=", 0) != 0)
            continue;
        // The key with its equals sign is 10 characters long. From "us,de" in quotes, the quotes
        // go first and the cut at the comma leaves us.
        std::string value = line.substr(10);
        value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
        return value.substr(0, value.find(','));
    }
    return {};
}

} // namespace platform
