// What the HTTP and FTP transfer clients share: one worker thread per transfer, the state, byte
// count and total that a dialog polls while the worker writes them, the cancel flag the worker
// reads, and the end of every transfer posted to the notify window with its result
// (lParam 0: ran to its end, 1: failed or cancelled). The failure's text stays with the client
// for the window to show: the worker itself shows nothing.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ReplacementFile.h"
#include "platform/WindowTypes.h"
#include "platform/WinTypes.h"

class CInternetSession;
typedef void CURL;

class CTransferClient {
public:
    static constexpr UINT kDefaultNotifyMessage = 0x464;
    static constexpr size_t kBlockSize = 16384;

    // States the worker goes through; the dialog shows progress in kTransferring.
    static constexpr int kIdle = 0;
    static constexpr int kConnecting = 2;
    static constexpr int kOpening = 3;
    static constexpr int kSending = 4;
    static constexpr int kReadingHeaders = 5;
    static constexpr int kTransferring = 6;
    static constexpr int kFinished = 8;

    virtual ~CTransferClient();
    CTransferClient(const CTransferClient&) = delete;
    CTransferClient& operator=(const CTransferClient&) = delete;

    // The user name and password replace the client's defaults only when not empty.
    BOOL SetRequest(HWND notifyWindow, const std::string& localPath, CInternetSession* session,
                    UINT notifyMessage, const std::string& userName, const std::string& password);
    // Asks the worker to stop at its next check.
    void Cancel() { m_bCancel = true; }
    int GetState() const { return m_nState; }
    int GetBytesDone() const { return m_nBytesDone; }
    int GetTotal() const { return m_nTotal; }
    BOOL IsRunning() const { return m_bRunning ? TRUE : FALSE; }
    // After the end: 0 when the transfer ran to its end, 1 otherwise; the failure's message
    // number and text (empty after a cancel or a success).
    int GetResult() const { return m_nResult; }
    UINT GetFailureId() const;
    std::string GetFailureText() const;
    // Waits until the worker has ended (it is never killed).
    void Join();
    // Slows the transfer down to this many bytes a second (0: no limit); tests use it to catch
    // a transfer in the middle.
    void SetMaxBytesPerSecond(long bytesPerSecond) { m_nMaxBytesPerSecond = bytesPerSecond; }

protected:
    CTransferClient(const std::string& userName, const std::string& password);

    // Starts the worker on Run(); the thread object is joined by Join or the destructor.
    void StartWorker();
    virtual int Run() = 0;
    void Fail(UINT id, const std::string& text);
    // The common easy-handle options: agent, proxy, credentials, timeouts, progress and cancel.
    void PrepareEasy(CURL* curl, const std::string& address, const char* protocols);
    // A library failure as the user sees it, with no user or password in it.
    std::string LibraryFailureText(int code, const char* errorBuffer) const;
    void AddBytes(size_t count);
    bool Cancelled() const { return m_bCancel; }
    // Makes a new file beside the target to receive a download; FALSE when none can be made.
    BOOL CreatePartFile();
    // Moves the received file over the target (success) or removes it.
    BOOL FinishPartFile(bool keep);

    HWND m_hNotifyWindow = nullptr;
    UINT m_nNotifyMessage = kDefaultNotifyMessage;
    CInternetSession* m_pSession = nullptr;
    std::string m_strLocalPath;
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strAddress;
    std::unique_ptr<platform::ReplacementFile> m_pPartFile; // a download until it is whole
    int m_fdLocal = -1; // the part file's descriptor while downloading, the source when uploading
    CURL* m_pCurl = nullptr; // the running transfer's handle, on the worker only
    std::vector<char> m_buffer;
    long m_nMaxBytesPerSecond = 0;

    std::atomic<int> m_nState{kIdle};
    std::atomic<int> m_nBytesDone{0};
    std::atomic<int> m_nTotal{-1};
    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bRunning{false};
    std::atomic<int> m_nResult{1};

private:
    static int ProgressCallback(void* client, long long downloadTotal, long long downloadNow,
                                long long uploadTotal, long long uploadNow);
    void WorkerMain();

    mutable std::mutex m_failureMutex;
    UINT m_nFailureId = 0;
    std::string m_strFailure;
    std::thread m_worker;
};
