/*
 * Sends queued mail on a worker thread while the caller follows its progress. Send connects first,
 * then StartSending hands over the queue and wakes WorkerMain, which takes a copy of the head
 * message, sends it over SMTP and removes it once the server has accepted it. The first error ends
 * the batch and leaves the unsent messages queued. Progress, errors and the sending flag are
 * shared under m_lock, and the caller should leave the queue alone until WaitForBatchEnd returns.
 */
#include "services/MailSender.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "scoring/MailDialogue.h"
#include "scoring/SmtpSocket.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"
#include "storage/TextConversions.h"

int CMailSender::Send(CMailMessageList* queue)
{
    if (Connect() == 0) {
        AddError("no connect");
        return 0;
    }
    StartSending(queue);
    return 1;
}

int CMailSender::IsSending()
{
    std::lock_guard lock(m_lock);
    return m_bSending;
}

void CMailSender::GetProgress(int* busy, int* percent)
{
    std::lock_guard lock(m_lock);
    if (percent)
        *percent = m_nPercent;
    if (busy)
        *busy = m_bSending;
}

int CMailSender::GetMessageCount()
{
    std::lock_guard lock(m_lock);
    return m_nMessageCount;
}

void CMailSender::SetProgress(int percent)
{
    std::lock_guard lock(m_lock);
    m_nPercent = std::clamp(percent, 0, 100);
}

void CMailSender::AddError(const std::string& text)
{
    std::lock_guard lock(m_lock);
    m_errors.push_back(text);
}

std::vector<std::string> CMailSender::GetErrors()
{
    std::lock_guard lock(m_lock);
    return m_errors;
}

void CMailSender::WaitForBatchEnd()
{
    std::unique_lock lock(m_lock);
    m_batchEnded.wait(lock, [this] { return m_bSending == 0; });
}

// The flag changes under the lock, so a waiter cannot check it, miss the notification and then
// sleep on. The lock is released before notifying, so the woken thread need not wait for it.
void CMailSender::EndBatch()
{
    {
        std::lock_guard lock(m_lock);
        m_bSending = 0;
    }
    m_batchEnded.notify_all();
}

void CMailSender::ClearErrors()
{
    std::lock_guard lock(m_lock);
    m_errors.clear();
    m_nSpare = 0;
}

int CDialUpMailSender::Connect()
{
    if (!m_autoDial.IsInstalled())
        m_autoDial.Install();
    // The dialler's Connect reports success as 0, which becomes 1 here; when Load fails, no
    // connection is tried.
    return m_autoDial.Load() && m_autoDial.Connect() == 0 ? 1 : 0;
}

int CDialUpMailSender::Disconnect()
{
    m_autoDial.Disconnect();
    return 1;
}

CSmtpMailSender::CSmtpMailSender() : m_strHost(g_ScoringSMTPServer.GetValue())
{
    // Started in the body, when the members are built, because WorkerMain uses them at once.
    m_thread = std::thread(&CSmtpMailSender::WorkerMain, this);
}

CSmtpMailSender::~CSmtpMailSender()
{
    // The message in flight is abandoned; it and those behind it stay in the caller's queue.
    {
        std::lock_guard lock(m_lock);
        m_bStop = 1;
        m_bInterrupt = 1;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CSmtpMailSender::StartSending(CMailMessageList* queue)
{
    {
        std::lock_guard lock(m_lock);
        m_pQueue = queue;
        // A cancel ends its own batch only; the errors told are those of this batch.
        m_bCancel = 0;
        m_bInterrupt = 0;
        m_errors.clear();
        // Set here and not by the worker, so a caller that asks for progress right after Send
        // finds the batch busy and does not take it for finished.
        m_bSending = 1;
    }
    m_wake.notify_all();
}

void CSmtpMailSender::WorkerMain()
{
    m_bRunning = 1;
    while (!m_bStop) {
        CMailMessageList* queue = nullptr;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait_for(lock, std::chrono::milliseconds(500), [this] { return m_bSending || m_bStop; });
            if (m_bStop || !m_bSending)
                continue;
            queue = m_pQueue;
            m_nMessageCount = 0;
        }
        for (;;) {
            {
                std::lock_guard lock(m_lock);
                if (!queue || queue->IsEmpty() || !m_errors.empty() || m_bStop)
                    break;
                ++m_nMessageCount;
                // The copy lets the message be sent without holding the lock, so progress can be
                // read meanwhile.
                m_currentMessage = queue->GetHead();
            }
            SetProgress(0);
            const bool sent = SendCurrentMessage();
            std::lock_guard lock(m_lock);
            // A cancel drops the whole queue, a success only the head. A failed message stays at
            // the head, and its recorded error ends the loop on the next round, so it is not tried
            // again in this batch.
            if (m_bCancel)
                queue->RemoveAll();
            else if (sent)
                queue->RemoveHead();
        }
        EndBatch();
        Disconnect();
    }
    m_bRunning = 0;
}

void CSmtpMailSender::FailMessage(int code)
{
    AddError(SmtpReplyText(code));
    // The socket is gone after this, so callers must return without using it again.
    m_pSocket.reset();
}

bool CSmtpMailSender::SendCurrentMessage()
{
    if (m_bInterrupt)
        return false;
    const CMailMessage& message = m_currentMessage;
    std::vector<std::string> recipients;
    for (const std::string& piece : SplitText(message.GetTo(), ','))
        if (!piece.empty())
            recipients.push_back(piece);
    // A value with a line break would write lines of its own; such a message is not sent.
    for (const std::string& path : message.GetAttachments()) {
        // MailFields carries one attachment path, hence a check for each attachment; the check
        // after the loop covers a message without any.
        const MailFields fields{message.GetTo(), message.GetFrom(), m_strHost, message.GetSubject(), {}, path};
        const std::string refused = RefusedMailField(fields);
        if (!refused.empty()) {
            AddError(FormatText("The mail was not sent: its %s holds a line break or a zero byte.", refused.c_str()));
            return false;
        }
    }
    const std::string refused =
        RefusedMailField(MailFields{message.GetTo(), message.GetFrom(), m_strHost, message.GetSubject(), {}, {}});
    if (!refused.empty()) {
        AddError(FormatText("The mail was not sent: its %s holds a line break or a zero byte.", refused.c_str()));
        return false;
    }
    if (m_strHost.empty()) {
        AddError("no SMTP server");
        return false;
    }
    long long size = static_cast<long long>(message.GetFrom().size() + message.GetTo().size() +
                                            message.GetFurtherText().size() + message.GetSubject().size() +
                                            message.GetBody().size());
    for (const std::string& path : message.GetAttachments()) {
        struct stat status{};
        if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            size += status.st_size;
    }
    long long done = 0;
    // With size 2000 and done 750 this shows 37. An empty message shows 0 instead of dividing by
    // zero, and the cap is needed because done can run past size.
    auto progress = [&] { SetProgress(size <= 0 ? 0 : static_cast<int>(std::min<long long>(100, done * 100 / size))); };
    m_pSocket = std::make_unique<CSMTPSocket>();
    // A cancel, or the sender's end, also ends a step that waits for the server.
    m_pSocket->SetInterrupt(&m_bInterrupt);
    // The command has already run when its reply code arrives here. A cancel overrides even the
    // wanted code, so the dialogue stops after the current step.
    auto step = [&](int code, int wanted) {
        if (m_bCancel)
            code = SMTP_INTERRUPTED;
        if (code == wanted)
            return true;
        FailMessage(code);
        return false;
    };
    if (!step(m_pSocket->CallServer(m_strHost), 220) || !step(m_pSocket->SendHelo(), 250))
        return false;
    if (!step(m_pSocket->SendMailFrom(message.GetFrom()), 250))
        return false;
    done += static_cast<long long>(message.GetFrom().size());
    progress();
    for (const std::string& recipient : recipients)
        if (!step(m_pSocket->SendRcptTo(recipient), 250))
            return false;
    done += static_cast<long long>(message.GetTo().size());
    progress();
    if (!step(m_pSocket->SendData(), 354))
        return false;
    const std::string& body = message.GetBody();
    // One byte above 127 is enough. The cast matters where char is signed: 0xE9 would be -23 there
    // and be missed.
    m_pSocket->UseEightBit(std::any_of(body.begin(), body.end(), [](char c) { return static_cast<unsigned char>(c) > 127; }));
    if (!step(m_pSocket->SendHeader(message.GetSubject(), std::string(), message.GetFrom(), message.GetTo()), 250))
        return false;
    done += static_cast<long long>(message.GetSubject().size());
    progress();
    if (!step(m_pSocket->SendTextPart(body), 250))
        return false;
    done += static_cast<long long>(body.size());
    progress();
    for (const std::string& path : message.GetAttachments()) {
        int code = m_pSocket->PrepareAttachment(path, 0);
        // An attachment that is not there is left out and the mail still goes.
        if (code == SMTP_NO_ATTACHMENT)
            continue;
        if (code != 250) {
            FailMessage(code);
            return false;
        }
        while (m_pSocket->SendAttachmentChunk(0) < m_pSocket->GetEncodedLength()) {
            if (m_bInterrupt) {
                FailMessage(SMTP_INTERRUPTED);
                return false;
            }
            if (m_pSocket->SendAttachmentChunk(1000) == 0) {
                FailMessage(SMTP_SOCKET_FAILURE);
                return false;
            }
            // 1000 encoded characters stand for 750 bytes of the file, four for three, and size
            // counts file bytes. A short last chunk adds 750 as well, so done may overshoot.
            done += 750;
            progress();
        }
        if (!step(m_pSocket->SendLineEnd(), 250))
            return false;
    }
    // The message counts as sent only with this 250; the result of Quit no longer matters, since
    // the server has taken the mail by then.
    if (!step(m_pSocket->EndData(), 250))
        return false;
    SetProgress(100);
    m_pSocket->Quit();
    m_pSocket.reset();
    SetProgress(0);
    return true;
}
