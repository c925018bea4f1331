// Facts about the user, the machine and its configuration: the program's version text, the
// network adapter address, volumes, the host, network drives, the locale and the time zone.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/WinTypes.h"

// "FileVersion" of the program's own version resource with every comma made a point;
// "Unknown Version" when it cannot be read.
std::string GetProgramVersionText();
// The same text by its other name.
std::string GetWindowsVersionText();
// The file-version text as the version text shows it: every comma becomes a point.
std::string MakeVersionText(const std::string& fileVersion);

// A time-based identifier whose node field is the network adapter's address; FALSE when the
// machine has no adapter with an address.
BOOL CreateSequentialUuid(std::array<uint8_t, 16>* out);
// The adapter address as "XX-XX-XX-XX-XX-XX"; all zeros without an adapter.
std::string GetMacAddressText();

// The volume record that the two volume queries fill.
struct VolumeInformation {
    std::string label;
    uint32_t serialNumber = 0;
    uint32_t maxComponentLength = 0;
    uint32_t fileSystemFlags = 0;
    std::string fileSystemName;
};
extern VolumeInformation g_volumeInformation;

std::string GetVolumeSerialText(const std::string& root);
std::string GetVolumeLabelText(const std::string& root);
std::string ProbeDeveloperFile(const std::string& pattern);
// "host:addresses", each address as four decimal bytes joined by points, blank-separated.
std::string GetHostText();
void ListNetworkDrives();
// The same over another mount table (tests).
void ListNetworkDrives(const std::string& mountTable);
int GetBootDriveIndex();
BOOL FindDriveRedirection();

// Reads a value of the program's registry into out (which holds 256 bytes); FALSE when the key
// or the value cannot be read.
BOOL ReadRegistryString(const char* rootKey, const char* subKey, const char* valueName, char* out);
std::string GetAccountManagerSmtpServer();
std::string GetNavigatorSmtpServer();

int GetTimeZoneBias();
BOOL IsUsKeyboardLayout();
BOOL IsUsEnglishLocale();
BOOL IsDollarCurrency();
BOOL IsUsEnglishSystemFiles();

// The diagnostic display of the About box's hidden button.
void ShowSystemInformation();
void TraceNumber(int value);

// What ShowSystemInformation gathered.
extern std::string g_strUserName;
extern std::string g_strCpuDescription;
extern std::string g_strVolumeSerial;
extern std::string g_strHostText;
