#include "scoring/InternetSession.h"

#include "scoring/CurlLibrary.h"

#include <cctype>
#include <memory>
#include <mutex>

namespace {

std::mutex g_sessionMutex;
std::unique_ptr<CInternetSession> g_pTransferSession;
int g_nTransferSessionUses = 0;

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int DefaultPort(const std::string& scheme)
{
    if (scheme == "http")
        return 80;
    if (scheme == "https")
        return 443;
    if (scheme == "ftp")
        return 21;
    return 0;
}

} // namespace

CInternetSession::CInternetSession(const std::string& agent, DWORD context, DWORD accessType,
                                   const std::string& proxy)
    : m_strAgent(agent), m_strProxy(accessType == INTERNET_OPEN_TYPE_PROXY ? proxy : std::string()),
      m_dwContext(context)
{
    // libcurl's global set-up must happen once, before any transfer thread starts.
    curl_library::GlobalInit();
}

CInternetSession* AcquireTransferSession(const std::string& agent, const std::string& proxy)
{
    std::lock_guard lock(g_sessionMutex);
    if (!g_pTransferSession)
        g_pTransferSession = std::make_unique<CInternetSession>(
            agent, 1, proxy.empty() ? INTERNET_OPEN_TYPE_PRECONFIG : INTERNET_OPEN_TYPE_PROXY, proxy);
    ++g_nTransferSessionUses;
    return g_pTransferSession.get();
}

void ReleaseTransferSession()
{
    std::lock_guard lock(g_sessionMutex);
    if (g_nTransferSessionUses > 0 && --g_nTransferSessionUses == 0)
        g_pTransferSession.reset();
}

CInternetSession* CurrentTransferSession()
{
    std::lock_guard lock(g_sessionMutex);
    return g_pTransferSession.get();
}

BOOL SplitTransferUrl(const std::string& address, TransferUrl& out)
{
    out = TransferUrl();
    for (unsigned char c : address)
        if (c < 0x20 || c == 0x7F)
            return FALSE;
    const size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0)
        return FALSE;
    out.scheme = Lower(address.substr(0, schemeEnd));
    for (char c : out.scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return FALSE;
    const size_t authorityStart = schemeEnd + 3;
    size_t authorityEnd = address.find_first_of("/?#", authorityStart);
    if (authorityEnd == std::string::npos)
        authorityEnd = address.size();
    std::string authority = address.substr(authorityStart, authorityEnd - authorityStart);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        const std::string userInfo = authority.substr(0, at);
        authority.erase(0, at + 1);
        const size_t colon = userInfo.find(':');
        out.user = userInfo.substr(0, colon);
        if (colon != std::string::npos)
            out.password = userInfo.substr(colon + 1);
    }
    std::string portText;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return FALSE;
        out.host = authority.substr(0, close + 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':')
                return FALSE;
            portText = authority.substr(close + 2);
        }
    } else {
        const size_t colon = authority.find(':');
        out.host = authority.substr(0, colon);
        if (colon != std::string::npos)
            portText = authority.substr(colon + 1);
    }
    if (out.host.empty())
        return FALSE;
    out.port = DefaultPort(out.scheme);
    if (!portText.empty()) {
        if (portText.size() > 5)
            return FALSE;
        int port = 0;
        for (char c : portText) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return FALSE;
            port = port * 10 + (c - '0');
        }
        if (port <= 0 || port > 65535)
            return FALSE;
        out.port = port;
    }
    out.object = address.substr(authorityEnd);
    const size_t fragment = out.object.find('#');
    if (fragment != std::string::npos)
        out.object.erase(fragment);
    if (out.object.empty() || out.object[0] != '/')
        out.object.insert(0, "/");
    return TRUE;
}

std::string DisplayAddress(const std::string& address)
{
    std::string shown = address;
    const size_t schemeEnd = shown.find("://");
    if (schemeEnd != std::string::npos) {
        const size_t authorityStart = schemeEnd + 3;
        size_t authorityEnd = shown.find_first_of("/?#", authorityStart);
        if (authorityEnd == std::string::npos)
            authorityEnd = shown.size();
        const size_t at = shown.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
        if (at != std::string::npos && at >= authorityStart && at < authorityEnd)
            shown.erase(authorityStart, at + 1 - authorityStart);
    }
    const size_t query = shown.find('?');
    if (query == std::string::npos)
        return shown;
    size_t start = query + 1;
    while (start <= shown.size()) {
        size_t end = shown.find('&', start);
        if (end == std::string::npos)
            end = shown.size();
        const size_t equals = shown.find('=', start);
        if (equals != std::string::npos && equals < end &&
            Lower(shown.substr(start, equals - start)) == "password") {
            shown.replace(equals + 1, end - equals - 1, "********");
            end = equals + 1 + 8;
        }
        start = end + 1;
    }
    return shown;
}

std::string HideSecrets(std::string text, const std::vector<std::string>& secrets)
{
    for (const std::string& secret : secrets) {
        if (secret.empty())
            continue;
        size_t at = 0;
        while ((at = text.find(secret, at)) != std::string::npos) {
            text.replace(at, secret.size(), "********");
            at += 8;
        }
    }
    return text;
}

std::string LastPathComponent(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
