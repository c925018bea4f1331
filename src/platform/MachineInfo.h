// Facts about the machine and the user as the system keeps them: network adapter addresses
// (/sys/class/net), mounted volumes (/proc/mounts), the host, the user and the locale.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The hardware address of the first network adapter (by name) that has one, loopback and
// all-zero addresses left out. The folder is /sys/class/net unless a test gives another.
std::optional<std::array<uint8_t, 6>> FirstAdapterAddress(
    const std::filesystem::path& netFolder = "/sys/class/net");

struct MountEntry {
    std::string device;     // what is mounted ("server:/export", "/dev/sda1")
    std::string mountPoint; // where
    std::string type;       // file-system type
};

// The mounted volumes; nullopt when the table cannot be read. The table is /proc/mounts
// unless a test gives another.
std::optional<std::vector<MountEntry>> ReadMounts(const std::filesystem::path& table = "/proc/mounts");
// TRUE for file systems whose data lives on another machine.
bool IsNetworkFileSystem(const std::string& type);
// The mount that holds the path (the longest mount point that is a prefix of it).
std::optional<MountEntry> MountOf(const std::string& path, const std::vector<MountEntry>& mounts);

struct VolumeFacts {
    std::string label;          // empty when the volume has none
    uint32_t serialNumber = 0;
    uint32_t maxComponentLength = 0;
    uint32_t flags = 0;
    std::string fileSystemName;
};
// The facts of the volume that holds the path; nullopt when it cannot be read.
std::optional<VolumeFacts> ReadVolumeFacts(const std::string& path);

// The free bytes for the user on the volume that holds the path.
std::optional<uint64_t> FreeBytesOf(const std::string& path);

std::string UserName();
std::string HostName();
// The host's IPv4 addresses, each as four decimal bytes joined by points.
std::vector<std::string> HostAddresses(const std::string& host);

// The locale the user's environment names (LC_ALL, else LC_MESSAGES, else LANG), such as
// "en_US.UTF-8"; "C" when none is set.
std::string EnvironmentLocaleName();
// The currency symbol of the user's monetary locale and whether it stands before the amount;
// nullopt when the locale has no currency (the C locale) or cannot be made.
struct CurrencyFacts {
    std::string symbol;
    bool precedes = false;
};
std::optional<CurrencyFacts> UserCurrency();
// Minutes to add to local standard time to get UTC.
std::optional<int> StandardTimeBiasMinutes();
// The first keyboard layout the system is set up with ("us"), from /etc/default/keyboard.
std::string KeyboardLayoutName(const std::filesystem::path& file = "/etc/default/keyboard");

} // namespace platform
