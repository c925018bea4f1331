// The values of the four distribution destination pages (web site, local folder or CD-ROM,
// e-mail, FTP server) and what their buttons do without a window. The pages only collect values:
// nothing is checked beyond lengths, stored or sent. The passwords stay in the members alone.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

// The number after the prefix in a file name ("prefix12.txt" with "prefix" gives 12), the prefix
// matched in any letter case; -1 when the name has no extension, does not start with the prefix,
// or holds anything but decimal digits after it (nothing after it too).
int32_t GetNumberAfterPrefix(const std::string& path, const std::string& prefix);

namespace destination {
// Controls the pages share.
constexpr UINT kHtml = 1154;
constexpr UINT kSingleExe = 1153;
constexpr UINT kFolder = 1158;
constexpr UINT kBrowse = 2236;
constexpr UINT kAddress = 1156;
constexpr UINT kSecondEdit = 954;
constexpr UINT kPassword = 957;
constexpr UINT kProxy = 958;
constexpr UINT kSmtpCombo = 2189;
constexpr int kMaxFolderChars = 255;
constexpr int kMaxSmtpChars = 256;
} // namespace destination

// "Web Publishing Wizard" (341) and "Local Path / CD-ROM" (246): a folder, chosen with "Browse".
struct DestFolderValues {
    int m_bHtml = 0;
    int m_bSingleExe = 0;
    std::string m_strFolder;

    // "Browse": the folder chooser starts on the folder; TRUE when one was chosen, which
    // becomes the folder. Cancelling keeps the old one.
    BOOL Browse(void* owner);
};

// "E-Mail" (326).
struct DestEmailValues {
    int m_bSingleExe = 0;
    std::string m_strRecipient;
    std::string m_strSender;
    std::string m_strSmtpServer;
    std::string m_strSmtpPassword;

    // The servers the list offers, as the SMTP server-name dialog fills its list, with the
    // server member as the preset name.
    std::vector<std::string> ServerList() const;
};

// "FTP" (248).
struct DestFtpValues {
    int m_bSingleExe = 0;
    std::string m_strAddress;
    std::string m_strUser;
    std::string m_strPassword;
    std::string m_strProxy;
    int m_bHtml = 0;
};
