// The full "Send Mail" form (181): the fields of one message and a worker thread, started with
// the dialog, that runs the SMTP dialogue. The window's thread and the worker meet only through
// four events (start, acknowledge, handshake-free, release), a mutex around the start event and
// the abort, exit and error-pending flags; the worker reaches the window by posted messages.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "scoring/DialogLogic.h"
#include "scoring/MailDialogue.h"

class CSMTPSocket;

// An event between two threads: set, reset, and a wait that resets it again (auto-reset).
class MailEvent {
public:
    explicit MailEvent(bool initiallySet = false) : m_bSet(initiallySet) {}
    void Set();
    void Reset();
    void Wait();
    // Set for good: no wait blocks any more (the other side is gone).
    void Open();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bSet;
    bool m_bOpen = false;
};

class CMailComposeDlg : public CDialogLogic, private MailDialogueObserver {
public:
    static constexpr UINT IDD = 181;
    static constexpr UINT kTo = 923;
    static constexpr UINT kFrom = 922;
    static constexpr UINT kServer = 925;
    static constexpr UINT kAttachment = 928;
    static constexpr UINT kSubject = 926;
    static constexpr UINT kMessage = 947;
    // The lengths the server and subject fields take; a longer one is refused when sending.
    static constexpr size_t kMostServerChars = 64;
    static constexpr size_t kMostSubjectChars = 150;
    static constexpr UINT kAttach = 879;
    static constexpr UINT kStatusList = 857;
    static constexpr UINT kProgress = 901;
    static constexpr UINT kSendNow = 877;
    static constexpr UINT kAbortSend = 572;
    static constexpr UINT WM_SHOW_ERROR = 0x401;

    CMailComposeDlg(void* parent, BOOL automatic);
    ~CMailComposeDlg() override;

    std::string m_strTo;
    std::string m_strMessage = "Write your message here!";
    std::string m_strFrom;
    std::string m_strServer;
    std::string m_strSubject = "Test E-mail from program";
    std::string m_strAttachment;
    std::string m_strError;
    // The file dialog of "Attach"; the window installs it.
    std::function<std::string()> m_chooseAttachment;

    BOOL OnInitDialog() override;
    void OnCommandId(UINT id) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDialogClosing() override;
    void OnSendNow();
    void OnAbortSend();
    void OnAttach();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    bool IsErrorPending() const { return m_bErrorPending != 0; }

private:
    static constexpr UINT WM_MAIL_STATUS = WM_USER + 31;
    static constexpr UINT WM_MAIL_SENT = WM_USER + 32;

    void WorkerMain();
    void Abort();
    void RunDialogue();
    void StatusLine(const std::string& line) override;
    void Progress(int percent) override;
    void TakeStatus();
    void ReadFields();
    void EnableForSending();
    void EnableForIdle();
    void StopWorker();

    BOOL m_bAutomatic;
    MailEvent m_start{false};
    MailEvent m_acknowledge{false};
    MailEvent m_handshakeFree{true};
    MailEvent m_release{false};
    std::mutex m_startMutex;
    std::atomic<int> m_bAbort{0};
    std::atomic<int> m_bExit{0};
    std::atomic<int> m_bErrorPending{0};
    std::atomic<bool> m_bWorkerDone{false};
    std::thread m_worker;
    std::unique_ptr<CSMTPSocket> m_pSocket;
    MailFields m_fields; // read by the worker after the start event
    std::mutex m_statusMutex;
    std::deque<std::string> m_lines;
    int m_nPercent = -1;
    int m_nCloseResult = 0;
};
