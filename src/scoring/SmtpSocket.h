// The program's own SMTP client over a POSIX stream socket: one MIME message of a text part and
// an optional file attachment in base64. Every step returns the server's three-digit reply code
// or one of the program's codes below, and keeps the reply it read. A reply is read to its last
// line; a server that stays silent ends the step after the reply time-out instead of holding
// the sender for ever.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

constexpr int SMTP_SOCKET_FAILURE = 1024;
constexpr int SMTP_ENCODING_NOT_SUPPORTED = 1025;
constexpr int SMTP_NO_ATTACHMENT = 1026;
constexpr int SMTP_INTERRUPTED = 1027;
// The server did not answer within the reply time-out (or the connection time-out).
constexpr int SMTP_NO_ANSWER = 1028;
// A forward path the server named holds a line break or a zero byte: it is not used.
constexpr int SMTP_BAD_FORWARD_PATH = 1029;

// The text of a result code, shown for a failed dialogue.
std::string SmtpReplyText(int code);

// The number formed by the reply's leading decimal digits (0 when it starts with none).
int SmtpReplyCode(const std::string& reply);

// Gathers a reply from the bytes received: complete with the first line whose fourth character
// is not "-" (a line "250-..." is continued); at most kMostBytes are taken.
class SmtpReplyReader {
public:
    static constexpr size_t kMostBytes = 64 * 1024;
    enum class Status { More, Complete, TooLong };

    Status Feed(const char* data, size_t size);
    Status GetStatus() const { return m_status; }
    // The reply's lines as received, each with its line end.
    const std::string& Text() const { return m_text; }
    int Code() const { return SmtpReplyCode(m_text); }
    void Reset();

private:
    std::string m_text;
    size_t m_nLineStart = 0;
    Status m_status = Status::More;
};

// The standard base64 alphabet with "=" filling the last group; CR LF after every 76
// characters and after the last group (nothing for no bytes).
std::string EncodeBase64Lines(const unsigned char* data, size_t size);

// Text as it goes out in a message: every line end (CR LF, LF or CR) becomes CR LF, and a line
// that starts with "." gets another "." in front (the transparency rule of SMTP).
std::string PrepareMailText(const std::string& text);

// TRUE when the text holds a CR, an LF or a NUL: such a value would add lines or commands.
bool HoldsLineBreak(const std::string& text);

// The value of a quoted MIME parameter: "\" and the double quote escaped.
std::string QuoteMimeParameter(const std::string& value);

// The boundary between the parts of every message.
const std::string& MailBoundary();

// The time limits of every new socket, in milliseconds: connecting (30 s) and each reply
// (60 s). Tests shorten them.
void SetSmtpTimeouts(int connectMs, int replyMs);
int SmtpConnectTimeout();
int SmtpReplyTimeout();

class CSMTPSocket {
public:
    CSMTPSocket();
    ~CSMTPSocket();
    CSMTPSocket(const CSMTPSocket&) = delete;
    CSMTPSocket& operator=(const CSMTPSocket&) = delete;

    // A set flag ends the step waiting on the network with SMTP_INTERRUPTED.
    void SetInterrupt(const std::atomic<int>* flag) { m_pInterrupt = flag; }

    // Connects to the server ("host", "host:port", "[v6]:port"; port 25 by default) and reads
    // the greeting: its code, or SMTP_SOCKET_FAILURE when no connection could be made.
    int CallServer(const std::string& server);
    // "helo" with the local host's name (else the address literal of this end).
    int SendHelo();
    int SendMailFrom(const std::string& address);
    int SendRcptTo(const std::string& address);
    int SendData();
    // The header block; 250 when sent, else SMTP_SOCKET_FAILURE; no reply is read.
    int SendHeader(const std::string& subject, const std::string& organization, const std::string& from,
                   const std::string& to);
    // Whether the text part and the header declare 8bit: set before SendHeader.
    void UseEightBit(bool eightBit) { m_bEightBit = eightBit; }
    int SendTextPart(const std::string& text);
    // Reads and encodes the file, sends the attachment's part header; 250, or
    // SMTP_NO_ATTACHMENT, SMTP_ENCODING_NOT_SUPPORTED, SMTP_SOCKET_FAILURE.
    int PrepareAttachment(const std::string& path, int encoding);
    // Sends the next count characters of the encoded attachment; the new position, 0 on failure.
    int SendAttachmentChunk(int count);
    int GetEncodedLength() const { return static_cast<int>(m_encoded.size()); }
    int SendLineEnd();
    int EndData();
    int Quit();
    const std::string& GetReply() const { return m_strReply; }
    const std::string& GetServer() const { return m_strServer; }
    // The name HELO gave.
    const std::string& GetHeloName() const { return m_strHeloName; }
    // Stops sending (a graceful end for the server) and closes.
    void ShutDown();

private:
    bool SendAll(const std::string& bytes);
    int SendCommand(const std::string& command);
    int ReadReply();
    // Waits until the socket is ready (POLLIN or POLLOUT) for at most timeoutMs, watching the
    // interrupt flag; SMTP_NO_ANSWER, SMTP_INTERRUPTED or 0 when ready.
    int WaitFor(short events, int timeoutMs);
    bool Interrupted() const { return m_pInterrupt && m_pInterrupt->load() != 0; }
    // The address between "<" and ">" of the last reply; empty when there is none.
    std::string ForwardPath() const;

    int m_fd = -1;
    const std::atomic<int>* m_pInterrupt = nullptr;
    int m_nConnectTimeout;
    int m_nReplyTimeout;
    bool m_bEightBit = false;
    std::string m_strServer;
    std::string m_strSender;
    std::string m_strRecipient;
    std::string m_strPartText;
    std::string m_strReply;
    std::string m_strHeloName;
    std::string m_encoded;
    int m_nSendPosition = 0;
    std::string m_pending; // bytes received after the last complete reply
};
