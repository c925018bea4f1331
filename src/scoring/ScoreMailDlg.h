// The "Send Mail" dialog (329) of the score reports: starts sending as soon as it opens, lists
// the dialogue in its (hidden) status list and closes by itself. The dialogue runs on a worker,
// so the window keeps answering while the server is slow; a failure is shown before the dialog
// closes.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "scoring/DialogLogic.h"
#include "scoring/MailDialogue.h"

class CSMTPSocket;

class CScoreMailDlg : public CDialogLogic, private MailDialogueObserver {
public:
    static constexpr UINT IDD = 329;
    static constexpr UINT kProgress = 901;
    static constexpr UINT kStatusList = 857;
    static constexpr UINT kSendNow = 877;

    explicit CScoreMailDlg(void* parent = nullptr);
    ~CScoreMailDlg() override;

    std::string m_strTo;
    std::string m_strMessage = "Write your message here!";
    std::string m_strFrom;
    std::string m_strServer;
    std::string m_strSubject = "Test E-mail from program";
    std::string m_strAttachment;
    // The failure of the last send ("" when it went).
    std::string m_strError;
    BOOL m_bErrorPending = FALSE;
    // The result code of the last send (0 when it went).
    int GetResultCode() const { return m_nResultCode; }

    BOOL OnInitDialog() override;
    void OnCommandId(UINT id) override;
    void OnCancel() override;
    void OnDialogClosing() override;
    void OnSendNow();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;

private:
    static constexpr UINT WM_MAIL_STATUS = WM_USER + 21;
    static constexpr UINT WM_MAIL_DONE = WM_USER + 22;

    void StatusLine(const std::string& line) override;
    void Progress(int percent) override;
    void TakeStatus();
    void OnMailDone();
    void StopWorker();

    std::unique_ptr<CSMTPSocket> m_pSocket;
    std::thread m_worker;
    std::atomic<int> m_bAbort{0};
    std::mutex m_statusMutex;
    std::deque<std::string> m_lines;
    int m_nPercent = -1;
    MailDialogueResult m_result;
    std::string m_strReply;
    int m_nResultCode = 0;
    bool m_bSending = false;
};
