#include "storage/SystemInfo.h"

#include <sys/random.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

#include "platform/MachineInfo.h"
#include "platform/RegistryStore.h"
#include "platform/SystemFolders.h"
#include "storage/Cpu.h"
#include "storage/MessageBox.h"
#include "storage/TraceClient.h"
#include "storage/VersionInfo.h"

VolumeInformation g_volumeInformation;
std::string g_strUserName;
std::string g_strCpuDescription;
std::string g_strVolumeSerial;
std::string g_strHostText;

namespace {

void RandomBytes(uint8_t* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::getrandom(bytes + done, count - done, 0);
        if (got <= 0)
            break;
        done += size_t(got);
    }
    if (done < count) {
        std::random_device device;
        for (; done < count; ++done)
            bytes[done] = uint8_t(device());
    }
}

} // namespace

std::string MakeVersionText(const std::string& fileVersion)
{
    std::string text = fileVersion;
    for (char& c : text)
        if (c == ',')
            c = '.';
    return text;
}

std::string GetProgramVersionText()
{
    // The running program's facts are compiled into it: they are read as they are, not by a
    // path that may be too long to give or name a newer file put in its place.
    CVersionInfo info;
    info.LoadRunningProgram();
    const std::string version = info.GetFileVersion();
    if (version.empty())
        return "Unknown Version";
    return MakeVersionText(version);
}

std::string GetWindowsVersionText()
{
    return GetProgramVersionText();
}

BOOL CreateSequentialUuid(std::array<uint8_t, 16>* out)
{
    const auto address = platform::FirstAdapterAddress();
    if (!address || !out)
        return FALSE;
    // A version-1 identifier: 100-ns intervals since 15 October 1582, a random clock sequence
    // and the adapter address as the node.
    using namespace std::chrono;
    const uint64_t since1970 =
        uint64_t(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100);
    const uint64_t time = since1970 + 0x01B21DD213814000ull;
    auto& id = *out;
    const uint32_t low = uint32_t(time);
    const uint16_t mid = uint16_t(time >> 32);
    const uint16_t high = uint16_t(((time >> 48) & 0x0FFF) | 0x1000);
    // The byte order of the Windows UUID structure: the first three fields little-endian.
    std::memcpy(&id[0], &low, 4);
    std::memcpy(&id[4], &mid, 2);
    std::memcpy(&id[6], &high, 2);
    uint8_t sequence[2];
    RandomBytes(sequence, 2);
    id[8] = uint8_t((sequence[0] & 0x3F) | 0x80);
    id[9] = sequence[1];
    std::memcpy(&id[10], address->data(), 6);
    return TRUE;
}

std::string GetMacAddressText()
{
    std::array<uint8_t, 16> id{};
    if (!CreateSequentialUuid(&id)) {
        // An ordinary identifier has no address in it: the node is cleared as when the system
        // reports that no network address was available.
        RandomBytes(id.data(), id.size());
        std::memset(&id[8], 0, 8);
    }
    return FormatText("%02X-%02X-%02X-%02X-%02X-%02X", id[10], id[11], id[12], id[13], id[14], id[15]);
}

std::string GetVolumeSerialText(const std::string& root)
{
    const auto facts = platform::ReadVolumeFacts(root);
    if (!facts)
        return {};
    g_volumeInformation.label = facts->label.substr(0, 80);
    g_volumeInformation.serialNumber = facts->serialNumber;
    g_volumeInformation.maxComponentLength = facts->maxComponentLength;
    g_volumeInformation.fileSystemFlags = facts->flags;
    g_volumeInformation.fileSystemName = facts->fileSystemName.substr(0, 80);
    return FormatText("%u", facts->serialNumber);
}

// There is no developer drive to look at here: nothing is ever found.
std::string ProbeDeveloperFile(const std::string& /*pattern*/)
{
    return {};
}

std::string GetVolumeLabelText(const std::string& root)
{
    ProbeDeveloperFile("C:\\P400*.*");
    if (GetVolumeSerialText(root).empty() && !platform::ReadVolumeFacts(root))
        return {};
    const std::string label = g_volumeInformation.label.substr(0, 12);
    MLMessageBoxF(274005, MB_ICONWARNING, "Volume Label: [%s]", label.c_str());
    return label;
}

std::string GetHostText()
{
    const std::string host = platform::HostName();
    std::string addresses;
    for (const auto& address : platform::HostAddresses(host)) {
        if (!addresses.empty())
            addresses += ' ';
        addresses += address;
    }
    return FormatText("%s:%s", host.c_str(), addresses.c_str());
}

void ListNetworkDrives()
{
    ListNetworkDrives("/proc/mounts");
}

void ListNetworkDrives(const std::string& mountTable)
{
    const auto mounts = platform::ReadMounts(mountTable);
    if (!mounts) {
        MLMessageBox(274001, "Cannot enumerate network drives.", MB_OK);
        return;
    }
    MLMessageBox(274002, "Network drives:", MB_OK);
    for (const auto& mount : *mounts)
        if (platform::IsNetworkFileSystem(mount.type) && !mount.mountPoint.empty())
            MLMessageBoxF(247006, MB_ICONWARNING, "%s\t%s\n", QuoteDiskName(mount.mountPoint).c_str(),
                          QuoteDiskName(mount.device).c_str());
}

// No DOS services here: the boot drive counts as C, as when the query faults.
int GetBootDriveIndex()
{
    return 2;
}

BOOL FindDriveRedirection()
{
    return FALSE;
}

BOOL ReadRegistryString(const char* rootKey, const char* subKey, const char* valueName, char* out)
{
    if (!rootKey || !subKey || !valueName || !out)
        return FALSE;
    auto& registry = platform::RegistryStore::Instance();
    const std::string key = std::string(rootKey) + "\\" + subKey;
    if (!registry.KeyExists(key))
        return FALSE;
    const auto value = registry.GetValue(key, valueName);
    if (!value)
        return FALSE;
    char buffer[256] = {};
    const size_t size = std::min<size_t>(value->data.size(), 255);
    std::memcpy(buffer, value->data.data(), size);
    std::memcpy(out, buffer, 256);
    if (size >= 1 && size <= 255)
        out[size] = '\0';
    return TRUE;
}

// No mail client of this system keeps its server where the program could read it.
std::string GetAccountManagerSmtpServer()
{
    return {};
}

std::string GetNavigatorSmtpServer()
{
    return {};
}

int GetTimeZoneBias()
{
    return platform::StandardTimeBiasMinutes().value_or(600);
}

BOOL IsUsKeyboardLayout()
{
    return platform::KeyboardLayoutName() == "us" ? TRUE : FALSE;
}

BOOL IsUsEnglishLocale()
{
    return platform::EnvironmentLocaleName().rfind("en_US", 0) == 0 ? TRUE : FALSE;
}

BOOL IsDollarCurrency()
{
    const auto currency = platform::UserCurrency();
    return currency && currency->precedes && currency->symbol.rfind('$', 0) == 0 ? TRUE : FALSE;
}

// There are no Windows system files to read a version from.
BOOL IsUsEnglishSystemFiles()
{
    return FALSE;
}

void ShowSystemInformation()
{
    g_strUserName = platform::UserName().substr(0, 256);
    g_strCpuDescription = GetCpuDescription();
    g_strVolumeSerial = GetVolumeSerialText("/");
    g_strHostText = GetHostText();
    MLMessageBox(0, g_strVolumeSerial, MB_OK);
    ListNetworkDrives();
}

void TraceNumber(int value)
{
    g_trace.TraceValue(value);
}
