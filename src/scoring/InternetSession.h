// The internet session that the transfer clients run under (agent name, proxy), the one the
// transfer dialogs share, and the address helpers every network report uses: splitting an
// address, and the form in which an address may be shown or traced (no user or password).
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;

class CInternetSession {
public:
    // accessType: INTERNET_OPEN_TYPE_PRECONFIG (the environment's proxy settings) or
    // INTERNET_OPEN_TYPE_PROXY (the named proxy).
    CInternetSession(const std::string& agent, DWORD context = 1,
                     DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG, const std::string& proxy = {});
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    const std::string& GetAgent() const { return m_strAgent; }
    // Empty: whatever the environment configures.
    const std::string& GetProxy() const { return m_strProxy; }
    DWORD GetContext() const { return m_dwContext; }

private:
    std::string m_strAgent;
    std::string m_strProxy;
    DWORD m_dwContext;
};

// The session of the transfer dialogs, counted by its users; the last one out deletes it.
// Acquire returns the session (made with the proxy when none exists), or nullptr.
CInternetSession* AcquireTransferSession(const std::string& agent, const std::string& proxy);
void ReleaseTransferSession();
CInternetSession* CurrentTransferSession();

// An address split as the transfer clients need it. The user and password of an address
// ("ftp://user:secret@host/") are kept apart and never part of the display form.
struct TransferUrl {
    std::string scheme; // lower case: "http", "https", "ftp"
    std::string host;
    int port = 0;       // the scheme's port when the address names none
    std::string object; // path and query, starting with "/"
    std::string user;
    std::string password;
};

// FALSE when the address has no "scheme://host" form, a bad port or a control character.
BOOL SplitTransferUrl(const std::string& address, TransferUrl& out);

// The address as it may be shown or traced: "user:password@" cut, and the value of every query
// parameter named Password (any case) replaced by "********".
std::string DisplayAddress(const std::string& address);

// Replaces every occurrence of each secret (of at least one character) by "********": server
// answers and library texts may quote the user or password they were given.
std::string HideSecrets(std::string text, const std::vector<std::string>& secrets);

// The last component of a path or object, after the last "/" or "\".
std::string LastPathComponent(const std::string& path);
