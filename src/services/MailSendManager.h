// Sends a batch of collected messages through a mail sender while the "Send Progress" dialog
// (275) shows the message and its percent and lets the user cancel.
#pragma once

#include <string>
#include <vector>

#include "scoring/DialogLogic.h"
#include "services/MailSender.h"

class CMailSendManager {
public:
    virtual ~CMailSendManager() = default;

    int AddMessage(const CMailMessage& message)
    {
        m_messages.AddTail(message);
        return 1;
    }
    void Clear()
    {
        m_messages.RemoveAll();
        m_errors.clear();
    }
    // 1 when every message went (or there were none), else 0 with the errors kept.
    int SendAll(CMailSender* sender);

    const std::vector<std::string>& GetErrors() const { return m_errors; }
    CMailMessageList& GetMessages() { return m_messages; }

private:
    std::vector<std::string> m_errors;
    CMailMessageList m_messages;
    int m_bBusy = 0;
};

class CSendProgressDlg : public CDialogLogic {
public:
    static constexpr UINT IDD = 275;
    static constexpr UINT kPercentBar = 797;
    static constexpr UINT kMessageBar = 798;
    static constexpr UINT kMessageLabel = 2129;
    static constexpr UINT kPercentLabel = 2130;

    CSendProgressDlg(CMailSender* sender, CMailMessageList* messages, void* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnDialogClosing() override;

private:
    CMailSender* m_pSender;
    CMailMessageList* m_pMessages;
    int m_nBusy = 0;
    DWORD m_dwLastChange = 0;
};
