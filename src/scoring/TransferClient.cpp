/*
 * Runs a derived class's Run() on a worker thread and carries its outcome back to the thread that
 * started it. StartWorker resets the outcome before the thread exists; WorkerMain stores the new
 * one and then posts it to the notify window. State and counts are atomics that can be polled
 * without a lock, while the failure's number and text change together under a mutex. What
 * SetRequest stores has no lock, so it has to be set before StartWorker.
 */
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
    // The worker must be over before the members go, and destroying a joinable std::thread would
    // end the program. A derived class's own members are already gone here, so a Run() that uses
    // them needs a Join in that class's destructor.
    Cancel();
    Join();
    if (m_pPartFile)
        m_fdLocal = -1; // the part file's own, closed with it
    else if (m_fdLocal >= 0)
        ::close(m_fdLocal);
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
    // The test is on the text, not the number: a failure with an empty text does not keep a later
    // one out.
    std::lock_guard lock(m_failureMutex);
    // The first failure is the cause; what follows from it says less.
    if (!m_strFailure.empty())
        return;
    m_nFailureId = id;
    m_strFailure = text;
}

void CTransferClient::Join()
{
    // A thread cannot join itself, so a call from the worker returns at once.
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

void CTransferClient::StartWorker()
{
    // Assigning to a std::thread that is still joinable ends the program, so the last worker is
    // joined first.
    Join();
    {
        std::lock_guard lock(m_failureMutex);
        m_nFailureId = 0;
        m_strFailure.clear();
    }
    m_nResult = 1;
    // Set before the thread starts; set afterwards, it could overwrite the false of a worker that
    // ended quickly.
    m_bRunning = true;
    m_worker = std::thread(&CTransferClient::WorkerMain, this);
}

void CTransferClient::WorkerMain()
{
    const int result = Run();
    // The result and state are stored before m_bRunning falls, so whoever sees the worker stopped
    // reads final values.
    m_nResult = result;
    m_nState = kFinished;
    m_bRunning = false;
    // Every end is told, failures too, so that no window waits for a transfer that is over.
    if (m_hNotifyWindow)
        platform::PostMessage(m_hNotifyWindow, m_nNotifyMessage, 0, result);
}

void CTransferClient::AddBytes(size_t count)
{
    // Added in 64 bits and held at INT_MAX: 2147483000 + 16384 gives 2147499384, which is stored
    // as 2147483647.
    const long long done = static_cast<long long>(m_nBytesDone) + static_cast<long long>(count);
    m_nBytesDone = done > INT_MAX ? INT_MAX : static_cast<int>(done);
}

int CTransferClient::ProgressCallback(void* client, long long, long long, long long, long long)
{
    // A nonzero return makes libcurl abort the transfer.
    return static_cast<CTransferClient*>(client)->Cancelled() ? 1 : 0;
}

void CTransferClient::PrepareEasy(CURL* curl, const std::string& address, const char* protocols)
{
    curl_library::EasySetopt(curl, CURLOPT_URL, address.c_str());
    curl_library::EasySetopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    // Keeps libcurl from using signals for its timeouts, which does not work well with threads.
    curl_library::EasySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_library::EasySetopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops sending for a minute ends the transfer instead of holding it.
    curl_library::EasySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_library::EasySetopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // libcurl calls the progress function only with this at 0, and Cancel depends on that call.
    curl_library::EasySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_library::EasySetopt(curl, CURLOPT_XFERINFOFUNCTION, &CTransferClient::ProgressCallback);
    curl_library::EasySetopt(curl, CURLOPT_XFERINFODATA, this);
    if (m_pSession) {
        // An empty proxy is not passed on: to libcurl an empty string means no proxy at all, even
        // where the environment names one.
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
    // The error buffer has the details of this failure; the general text for the code stands in
    // when it is empty.
    std::string text = errorBuffer && errorBuffer[0] ? errorBuffer : curl_library::EasyStrerror(static_cast<CURLcode>(code));
    TransferUrl url;
    SplitTransferUrl(m_strAddress, url);
    return HideSecrets(text, {m_strPassword, url.password, m_strUserName == "anonymous" ? std::string() : m_strUserName,
                              url.user});
}

BOOL CTransferClient::CreatePartFile()
{
    // Private until it is whole, as a download may be anything.
    auto part = std::make_unique<platform::ReplacementFile>(m_strLocalPath, 0600);
    if (!part->IsCreated())
        return FALSE;
    m_pPartFile = std::move(part);
    m_fdLocal = m_pPartFile->Descriptor();
    return TRUE;
}

BOOL CTransferClient::FinishPartFile(bool keep)
{
    if (!m_pPartFile)
        return FALSE;
    // The descriptor belongs to the part file, so it is forgotten before the reset.
    m_fdLocal = -1;
    // TRUE only for a file that was wanted and also moved; a discarded download gives FALSE too.
    const BOOL moved = keep && m_pPartFile->Commit() ? TRUE : FALSE;
    m_pPartFile.reset();
    return moved;
}
