// The mail sending module: messages, queues of messages, and senders that work through a
// queue on a worker thread of their own, reporting progress and errors. The SMTP sender goes
// through the program's SMTP client to the server of the setting "Scoring"/"SMTPServer".
#pragma once

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/WindowTypes.h"
#include "services/AutoDial.h"

class CSMTPSocket;

class CMailMessage {
public:
    CMailMessage() = default;
    CMailMessage(const std::string& from, const std::string& to, const std::string& furtherText,
                 const std::string& subject, const std::string& body,
                 const std::vector<std::string>& attachments = {})
        : m_strFrom(from), m_strTo(to), m_strFurtherText(furtherText), m_strSubject(subject), m_strBody(body),
          m_attachments(attachments)
    {
    }
    virtual ~CMailMessage() = default;
    CMailMessage(const CMailMessage&) = default;
    CMailMessage& operator=(const CMailMessage&) = default;

    const std::string& GetFrom() const { return m_strFrom; }
    const std::string& GetTo() const { return m_strTo; }
    const std::string& GetFurtherText() const { return m_strFurtherText; }
    const std::string& GetSubject() const { return m_strSubject; }
    const std::string& GetBody() const { return m_strBody; }
    const std::vector<std::string>& GetAttachments() const { return m_attachments; }

private:
    std::string m_strFrom;
    std::string m_strTo; // addresses separated by commas
    std::string m_strFurtherText;
    std::string m_strSubject;
    std::string m_strBody;
    std::vector<std::string> m_attachments;
};

// A queue of messages; nothing stores or loads one, so it has no stored form.
class CMailMessageList {
public:
    void AddTail(const CMailMessage& message) { m_messages.push_back(message); }
    void RemoveHead() { m_messages.pop_front(); }
    const CMailMessage& GetHead() const { return m_messages.front(); }
    void RemoveAll() { m_messages.clear(); }
    int GetCount() const { return static_cast<int>(m_messages.size()); }
    bool IsEmpty() const { return m_messages.empty(); }

private:
    std::list<CMailMessage> m_messages;
};

class CMailSender {
public:
    virtual ~CMailSender() = default;
    CMailSender(const CMailSender&) = delete;
    CMailSender& operator=(const CMailSender&) = delete;

    virtual std::string GetName() const = 0;
    // Connects and starts the batch; 0 (with "no connect") when no connection could be made.
    virtual int Send(CMailMessageList* queue);
    virtual void Cancel() = 0;
    virtual void Poll() {}
    virtual int IsSending();
    virtual int Connect() { return 0; }
    virtual int Disconnect() { return 0; }
    virtual void StartSending(CMailMessageList* queue) = 0;

    void GetProgress(int* busy, int* percent);
    int GetMessageCount();
    void SetProgress(int percent);
    void AddError(const std::string& text);
    std::vector<std::string> GetErrors();
    void ClearErrors();
    void SetWindow(HWND window) { m_hWindow = window; }
    // Waits until the batch Send started has ended, so that nothing uses its queue any more.
    void WaitForBatchEnd();

protected:
    CMailSender() = default;
    // Marks the batch ended and wakes whoever waits for it.
    void EndBatch();

    HWND m_hWindow = nullptr;
    int m_bSending = 0;
    int m_nMessageCount = 0;
    std::mutex m_lock;
    std::condition_variable m_batchEnded;
    int m_nPercent = 0;
    int m_nSpare = 0;
    std::vector<std::string> m_errors;
};

class CDialUpMailSender : public CMailSender {
public:
    int Connect() override;
    int Disconnect() override;

protected:
    CAutoDial m_autoDial{"VYRAutoDial.dll"};
};

class CSmtpMailSender : public CDialUpMailSender {
public:
    CSmtpMailSender();
    ~CSmtpMailSender() override;

    std::string GetName() const override { return "SMTP"; }
    void Cancel() override
    {
        m_bCancel = 1;
        m_bInterrupt = 1;
    }
    void StartSending(CMailMessageList* queue) override;
    // The server ("host" or "host:port"); the setting's value unless a caller says otherwise.
    void SetHost(const std::string& host) { m_strHost = host; }
    const std::string& GetHost() const { return m_strHost; }

private:
    void WorkerMain();
    // True once the server has taken the message.
    bool SendCurrentMessage();
    // Records the code's text and drops the connection.
    void FailMessage(int code);

    std::string m_strHost;
    std::unique_ptr<CSMTPSocket> m_pSocket;
    std::atomic<int> m_bStop{0};
    std::atomic<int> m_bCancel{0};
    // Set by a cancel and by the destructor: ends the step that waits for the server.
    std::atomic<int> m_bInterrupt{0};
    std::atomic<int> m_bRunning{0};
    std::thread m_thread;
    std::condition_variable m_wake;
    CMailMessageList* m_pQueue = nullptr;
    CMailMessage m_currentMessage;
};
