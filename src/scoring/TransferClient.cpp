#include "scoring/TransferClient.h"

#include "scoring/CurlLibrary.h"
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "platform/MessageLoop.h"
#include "scoring/InternetSession.h"

CTransferClient::CTransferClient(const std::string& userName, const std::string& password)
    : m_strUserName(userName), m_strPassword(password), m_buffer(kBlockSize)
{
}

CTransferClient::~CTransferClient()
{
    Cancel();
    Join();
    if (m_fdLocal >= 0)
        ::close(m_fdLocal);
    if (!m_strPartPath.empty())
        ::unlink(m_strPartPath.c_str());
}

BOOL CTransferClient::SetRequest(HWND notifyWindow, const std::string& localPath, CInternetSession* session,
                                 UINT notifyMessage, const std::string& userName, const std::string& password)
{
    m_hNotifyWindow = notifyWindow;
    m_strLocalPath = localPath;
    m_pSession = session;
    m_nNotifyMessage = notifyMessage;
    if (!userName.empty())
        m_strUserName = userName;
    if (!password.empty())
        m_strPassword = password;
    return TRUE;
}

UINT CTransferClient::GetFailureId() const
{
    std::lock_guard lock(m_failureMutex);
    return m_nFailureId;
}

std::string CTransferClient::GetFailureText() const
{
    std::lock_guard lock(m_failureMutex);
    return m_strFailure;
}

void CTransferClient::Fail(UINT id, const std::string& text)
{
    std::lock_guard lock(m_failureMutex);
    // The first failure is the cause; what follows from it says less.
    if (!m_strFailure.empty())
        return;
    m_nFailureId = id;
    m_strFailure = text;
}

void CTransferClient::Join()
{
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

void CTransferClient::StartWorker()
{
    Join();
    {
        std::lock_guard lock(m_failureMutex);
        m_nFailureId = 0;
        m_strFailure.clear();
    }
    m_nResult = 1;
    m_bRunning = true;
    m_worker = std::thread(&CTransferClient::WorkerMain, this);
}

void CTransferClient::WorkerMain()
{
    const int result = Run();
    m_nResult = result;
    m_nState = kFinished;
    m_bRunning = false;
    // Every end is told, failures too, so that no window waits for a transfer that is over.
    if (m_hNotifyWindow)
        platform::PostMessage(m_hNotifyWindow, m_nNotifyMessage, 0, result);
}

void CTransferClient::AddBytes(size_t count)
{
    const long long done = static_cast<long long>(m_nBytesDone) + static_cast<long long>(count);
    m_nBytesDone = done > INT_MAX ? INT_MAX : static_cast<int>(done);
}

int CTransferClient::ProgressCallback(void* client, long long, long long, long long, long long)
{
    return static_cast<CTransferClient*>(client)->Cancelled() ? 1 : 0;
}

void CTransferClient::PrepareEasy(CURL* curl, const std::string& address, const char* protocols)
{
    curl_library::EasySetopt(curl, CURLOPT_URL, address.c_str());
    curl_library::EasySetopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_library::EasySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_library::EasySetopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops sending for a minute ends the transfer instead of holding it.
    curl_library::EasySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_library::EasySetopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_library::EasySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_library::EasySetopt(curl, CURLOPT_XFERINFOFUNCTION, &CTransferClient::ProgressCallback);
    curl_library::EasySetopt(curl, CURLOPT_XFERINFODATA, this);
    if (m_pSession) {
        curl_library::EasySetopt(curl, CURLOPT_USERAGENT, m_pSession->GetAgent().c_str());
        if (!m_pSession->GetProxy().empty())
            curl_library::EasySetopt(curl, CURLOPT_PROXY, m_pSession->GetProxy().c_str());
    }
    if (!m_strUserName.empty())
        curl_library::EasySetopt(curl, CURLOPT_USERNAME, m_strUserName.c_str());
    if (!m_strPassword.empty())
        curl_library::EasySetopt(curl, CURLOPT_PASSWORD, m_strPassword.c_str());
    if (m_nMaxBytesPerSecond > 0) {
        curl_library::EasySetopt(curl, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(m_nMaxBytesPerSecond));
        curl_library::EasySetopt(curl, CURLOPT_MAX_SEND_SPEED_LARGE, static_cast<curl_off_t>(m_nMaxBytesPerSecond));
    }
}

std::string CTransferClient::LibraryFailureText(int code, const char* errorBuffer) const
{
    std::string text = errorBuffer && errorBuffer[0] ? errorBuffer : curl_library::EasyStrerror(static_cast<CURLcode>(code));
    TransferUrl url;
    SplitTransferUrl(m_strAddress, url);
    return HideSecrets(text, {m_strPassword, url.password, m_strUserName == "anonymous" ? std::string() : m_strUserName,
                              url.user});
}

BOOL CTransferClient::CreatePartFile()
{
    std::string pattern = m_strLocalPath + ".partXXXXXX";
    m_fdLocal = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fdLocal < 0)
        return FALSE;
    m_strPartPath = pattern;
    return TRUE;
}

BOOL CTransferClient::FinishPartFile(bool keep)
{
    if (m_fdLocal >= 0) {
        if (::close(m_fdLocal) != 0)
            keep = false;
        m_fdLocal = -1;
    }
    if (m_strPartPath.empty())
        return FALSE;
    BOOL moved = FALSE;
    if (keep) {
        moved = std::rename(m_strPartPath.c_str(), m_strLocalPath.c_str()) == 0 ? TRUE : FALSE;
    }
    if (!moved)
        ::unlink(m_strPartPath.c_str());
    m_strPartPath.clear();
    return moved;
}
