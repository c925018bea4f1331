/*
 * Sends one mail over a non-blocking TCP socket and prepares the text that goes into it. A step
 * that the server answers goes through SendCommand, which is SendAll followed by ReadReply; the
 * pieces of the message itself use SendAll alone, because the server answers them once, after
 * EndData. The steps are called in the order CallServer, SendHelo, SendMailFrom, SendRcptTo,
 * SendData, the message's pieces, EndData, Quit. Waiting is done in WaitFor, which watches the
 * interrupt flag, and bytes beyond the end of one reply stay in m_pending for the next ReadReply.
 */
#include "scoring/SmtpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>

#include "platform/File.h"
#include "scoring/InternetSession.h"

namespace {

// Atomic, so that they can be set while another thread constructs a socket. A socket copies both
// values in its constructor, so a change reaches only sockets made later.
std::atomic<int> g_nConnectTimeout{30000};
std::atomic<int> g_nReplyTimeout{60000};

// Waiting is done in slices so that an interruption is seen soon.
constexpr int kWaitSliceMs = 100;

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeBase64(const std::string& text)
{
    std::string out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size(); i += 3) {
        const size_t left = text.size() - i;
        // Bytes missing from the last group count as zero and their characters become "=". For
        // "Hi", 0x48 and 0x69 give the indexes 18, 6 and 36, so "SGk=".
        const unsigned value = (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        out += kBase64[(value >> 18) & 63];
        out += kBase64[(value >> 12) & 63];
        out += left > 1 ? kBase64[(value >> 6) & 63] : '=';
        out += left > 2 ? kBase64[value & 63] : '=';
    }
    return out;
}

// Splits "host", "host:port" or "[v6]:port".
bool SplitServer(const std::string& server, std::string& host, std::string& port)
{
    port = "25";
    if (!server.empty() && server[0] == '[') {
        const size_t close = server.find(']');
        if (close == std::string::npos)
            return false;
        host = server.substr(1, close - 1);
        if (close + 1 < server.size()) {
            if (server[close + 1] != ':')
                return false;
            port = server.substr(close + 2);
        }
    } else {
        const size_t colon = server.find(':');
        // More than one colon: a bare IPv6 address, port 25.
        if (colon != std::string::npos && server.find(':', colon + 1) == std::string::npos) {
            host = server.substr(0, colon);
            port = server.substr(colon + 1);
        } else {
            host = server;
        }
    }
    // At most five characters, and below only digits, keep std::stoi from throwing; 99999 still
    // fits an int and fails the range check. "host:" is refused for its empty port.
    if (host.empty() || port.empty() || port.size() > 5)
        return false;
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    const int value = std::stoi(port);
    return value > 0 && value <= 65535;
}

bool IsHostName(const std::string& name)
{
    if (name.empty() || name.size() > 253)
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            return false;
    return true;
}

} // namespace

std::string SmtpReplyText(int code)
{
    switch (code) {
    case 220: return "No Error";
    case 221: return "Service Closed";
    case 250: return "Ok; No error";
    case 251: return "User not local auto";
    case 354: return "Start of mail";
    case 421: return "Invalid Service";
    case 500: return "Invalid Command";
    case 501: return "Invalid Parameter";
    case 504: return "Parameter not implemented";
    case 551: return "User not local";
    case SMTP_SOCKET_FAILURE: return "Internal MFC Error";
    case SMTP_ENCODING_NOT_SUPPORTED: return "Encoding not Supported";
    case SMTP_NO_ATTACHMENT: return "No Attachment";
    case SMTP_INTERRUPTED: return "E-mail interrupted by user";
    case SMTP_NO_ANSWER: return "No answer from the mail server";
    case SMTP_BAD_FORWARD_PATH: return "Invalid forward path";
    default: return "Unknown Error Connection Terminated";
    }
}

int SmtpReplyCode(const std::string& reply)
{
    int code = 0;
    for (char c : reply) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        // The limit is 214748363: ten times that plus 9 is 2147483639 and still fits an int.
        // Digits beyond are left out instead of overflowing.
        if (code > (INT_MAX - 9) / 10)
            break;
        code = code * 10 + (c - '0');
    }
    return code;
}

SmtpReplyReader::Status SmtpReplyReader::Feed(const char* data, size_t size)
{
    if (m_status != Status::More)
        return m_status;
    for (size_t i = 0; i < size; ++i) {
        if (m_text.size() >= kMostBytes)
            return m_status = Status::TooLong;
        m_text += data[i];
        if (data[i] != '\n')
            continue;
        // A line is done: "ddd-" continues the reply; anything else is its last line.
        const size_t length = m_text.size() - m_nLineStart;
        // The length counts the line end. "250-a\r\n" is 7 bytes with "-" at index 3 and
        // continues; "250\r\n" is 5 bytes with CR there and ends the reply. The length check keeps
        // index 3 inside this line.
        const bool continued = length > 4 && m_text[m_nLineStart + 3] == '-';
        m_nLineStart = m_text.size();
        if (!continued)
            return m_status = Status::Complete;
    }
    if (m_text.size() >= kMostBytes)
        m_status = Status::TooLong;
    return m_status;
}

void SmtpReplyReader::Reset()
{
    m_text.clear();
    m_nLineStart = 0;
    m_status = Status::More;
}

std::string EncodeBase64Lines(const unsigned char* data, size_t size)
{
    const std::string encoded = EncodeBase64(std::string(reinterpret_cast<const char*>(data), size));
    std::string out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    // 76 is a multiple of four, so no group of characters is split between lines. Empty input runs
    // no turn and gives an empty text.
    for (size_t i = 0; i < encoded.size(); i += 76) {
        out.append(encoded, i, 76);
        out += "\r\n";
    }
    return out;
}

std::string PrepareMailText(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    // The text begins on a new line in the message, so a dot at its very start is doubled too.
    bool lineStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF is one line end; without this step its LF would add an empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\r\n";
            lineStart = true;
            continue;
        }
        if (lineStart && c == '.')
            out += '.';
        out += c;
        lineStart = false;
    }
    return out;
}

bool HoldsLineBreak(const std::string& text)
{
    // The length 3 puts the NUL into the set; from a plain literal the set would end before it.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

std::string QuoteMimeParameter(const std::string& value)
{
    std::string out;
    for (char c : value) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

const std::string& MailBoundary()
{
    // Built on the first call and kept, so the reference stays valid. "_" is not in the base64
    // alphabet, so an encoded attachment can't contain the boundary.
    static const std::string boundary = "____=" + EncodeBase64("Glimmerfold Mail Separator");
    return boundary;
}

void SetSmtpTimeouts(int connectMs, int replyMs)
{
    g_nConnectTimeout = connectMs;
    g_nReplyTimeout = replyMs;
}

int SmtpConnectTimeout() { return g_nConnectTimeout; }
int SmtpReplyTimeout() { return g_nReplyTimeout; }

CSMTPSocket::CSMTPSocket() : m_nConnectTimeout(g_nConnectTimeout), m_nReplyTimeout(g_nReplyTimeout) {}

CSMTPSocket::~CSMTPSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Returns SMTP_SOCKET_FAILURE too, when poll itself fails. The deadline is set once, so slices and
// signals don't lengthen the wait, and the steady clock is not moved by changes to the system
// time.
int CSMTPSocket::WaitFor(short events, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Looked at before the socket, so a flag that is already set ends the step even when data
        // is ready.
        if (Interrupted())
            return SMTP_INTERRUPTED;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return SMTP_NO_ANSWER;
        pollfd entry{m_fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, kWaitSliceMs)));
        // poll also reports an error or a hang-up here, unasked; the caller's next recv, send or
        // getsockopt brings it to light.
        if (ready > 0)
            return 0;
        if (ready < 0 && errno != EINTR)
            return SMTP_SOCKET_FAILURE;
    }
}

int CSMTPSocket::CallServer(const std::string& server)
{
    m_strServer = server;
    // Bytes left from an earlier connection would otherwise be read as the new server's greeting.
    m_pending.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    std::string host;
    std::string port;
    if (HoldsLineBreak(server) || !SplitServer(server, host, port))
        return SMTP_SOCKET_FAILURE;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        return SMTP_SOCKET_FAILURE;
    int result = SMTP_SOCKET_FAILURE;
    // Tries the host's addresses in turn until one connects; each gets the whole connection
    // time-out.
    for (addrinfo* entry = found; entry && m_fd < 0; entry = entry->ai_next) {
        const int fd = ::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, entry->ai_protocol);
        if (fd < 0)
            continue;
        // Set before connecting, because WaitFor polls m_fd.
        m_fd = fd;
        if (::connect(fd, entry->ai_addr, entry->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                ::close(fd);
                m_fd = -1;
                continue;
            }
            const int waited = WaitFor(POLLOUT, m_nConnectTimeout);
            int error = 0;
            socklen_t length = sizeof error;
            // Writable means only that the attempt is over; SO_ERROR tells whether it succeeded.
            if (waited != 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
                ::close(fd);
                m_fd = -1;
                if (waited == SMTP_INTERRUPTED) {
                    result = SMTP_INTERRUPTED;
                    break;
                }
                continue;
            }
        }
    }
    ::freeaddrinfo(found);
    if (m_fd < 0)
        return result;
    return ReadReply();
}

bool CSMTPSocket::SendAll(const std::string& bytes)
{
    if (m_fd < 0)
        return false;
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from sent. MSG_NOSIGNAL turns
        // a connection closed by the server into an error instead of a SIGPIPE, which would by
        // default end the process.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // The time-out starts again with each wait, so it limits a stall and not the whole
            // transfer.
            if (WaitFor(POLLOUT, m_nReplyTimeout) != 0)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

int CSMTPSocket::ReadReply()
{
    m_strReply.clear();
    SmtpReplyReader reader;
    // Bytes that came with the previous reply start this one.
    if (!m_pending.empty()) {
        const std::string pending = std::move(m_pending);
        m_pending.clear();
        // Fed byte by byte, so the end of the reply is known exactly. From "250 a\r\n250 b\r\n"
        // the first line is used and the second goes back into m_pending.
        for (size_t i = 0; i < pending.size(); ++i) {
            if (reader.Feed(&pending[i], 1) != SmtpReplyReader::Status::More) {
                m_pending = pending.substr(i + 1);
                break;
            }
        }
    }
    char buffer[1024];
    while (reader.GetStatus() == SmtpReplyReader::Status::More) {
        const int waited = WaitFor(POLLIN, m_nReplyTimeout);
        if (waited != 0) {
            m_strReply = reader.Text();
            return waited;
        }
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (n <= 0) {
            // The server closed: what it said so far is its reply.
            m_strReply = reader.Text();
            return m_strReply.empty() ? SMTP_SOCKET_FAILURE : SmtpReplyCode(m_strReply);
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (reader.Feed(&buffer[i], 1) != SmtpReplyReader::Status::More) {
                m_pending.assign(buffer + i + 1, static_cast<size_t>(n - i - 1));
                break;
            }
        }
    }
    m_strReply = reader.Text();
    if (reader.GetStatus() == SmtpReplyReader::Status::TooLong)
        return SMTP_SOCKET_FAILURE;
    return reader.Code();
}

int CSMTPSocket::SendCommand(const std::string& command)
{
    if (!SendAll(command))
        return SMTP_SOCKET_FAILURE;
    return ReadReply();
}

int CSMTPSocket::SendHelo()
{
    char name[256] = {};
    std::string helo;
    if (::gethostname(name, sizeof name - 1) == 0 && IsHostName(name))
        helo = name;
    // With no usable host name the address of this end of the connection is given in brackets, the
    // literal form SMTP allows in its place.
    if (helo.empty() && m_fd >= 0) {
        sockaddr_storage local{};
        socklen_t length = sizeof local;
        char text[INET6_ADDRSTRLEN] = {};
        if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
            if (local.ss_family == AF_INET &&
                ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&local)->sin_addr, text, sizeof text))
                helo = std::string("[") + text + "]";
            else if (local.ss_family == AF_INET6 &&
                     ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&local)->sin6_addr, text, sizeof text))
                helo = std::string("[IPv6:") + text + "]";
        }
    }
    m_strHeloName = helo;
    return SendCommand("helo " + helo + "\r\n");
}

std::string CSMTPSocket::ForwardPath() const
{
    const size_t open = m_strReply.find('<');
    if (open == std::string::npos)
        return {};
    const size_t close = m_strReply.find('>', open + 1);
    if (close == std::string::npos)
        return {};
    return m_strReply.substr(open + 1, close - open - 1);
}

int CSMTPSocket::SendMailFrom(const std::string& address)
{
    // Checked before anything is sent: a CR LF in the address would start a second command.
    if (HoldsLineBreak(address))
        return SMTP_BAD_FORWARD_PATH;
    m_strSender = address;
    int code = SendCommand("mail from:<" + address + ">\r\n");
    // The path named by the server is tried once; a second 551 is returned, so the exchange can't
    // go round for ever.
    if (code == 551) {
        const std::string forward = ForwardPath();
        if (forward.empty() || HoldsLineBreak(forward))
            return SMTP_BAD_FORWARD_PATH;
        m_strSender = forward;
        code = SendCommand("mail from:<" + forward + ">\r\n");
    }
    return code;
}

int CSMTPSocket::SendRcptTo(const std::string& address)
{
    if (HoldsLineBreak(address))
        return SMTP_BAD_FORWARD_PATH;
    m_strRecipient = address;
    int code = SendCommand("rcpt to:<" + address + ">\r\n");
    if (code == 551) {
        const std::string forward = ForwardPath();
        // This path comes from the server and may span the lines of a continued reply, so it gets
        // the same check as the caller's address.
        if (forward.empty() || HoldsLineBreak(forward))
            return SMTP_BAD_FORWARD_PATH;
        m_strRecipient = forward;
        code = SendCommand("rcpt to:<" + forward + ">\r\n");
    }
    return code;
}

int CSMTPSocket::SendData() { return SendCommand("data\r\n"); }

int CSMTPSocket::SendHeader(const std::string& subject, const std::string& organization, const std::string& from,
                            const std::string& to)
{
    if (HoldsLineBreak(subject) || HoldsLineBreak(organization) || HoldsLineBreak(from) || HoldsLineBreak(to))
        return SMTP_SOCKET_FAILURE;
    std::string& text = m_strPartText;
    text.clear();
    if (!subject.empty())
        text += "Subject: " + subject + "\r\n";
    if (!from.empty())
        text += "From: " + from + "\r\n";
    text += "To: " + to + "\r\n";
    if (!organization.empty())
        text += "Organization: " + organization + "\r\n";
    text += "X-Mailer: Ambervale Quist Professional\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: multipart/mixed; boundary=\"" + MailBoundary() + "\"\r\n";
    text += std::string("Content-Transfer-Encoding: ") + (m_bEightBit ? "8bit" : "7bit") + "\r\n";
    text += "X-Mozilla-Status: 8001\r\n";
    text += "\r\nThis is a multi-part message in MIME format.\r\n";
    // The server is silent while it takes the message, so 250 here is the program's own sign that
    // the bytes were sent.
    return SendAll(text) ? 250 : SMTP_SOCKET_FAILURE;
}

int CSMTPSocket::SendTextPart(const std::string& text)
{
    std::string& part = m_strPartText;
    part = "\r\n--" + MailBoundary() + "\r\n";
    part += "Content-Type: text/plain; charset=ISO-8859-1\r\n";
    part += std::string("Content-Transfer-Encoding: ") + (m_bEightBit ? "8bit" : "7bit") + "\r\n";
    part += "\r\n";
    part += PrepareMailText(text);
    // Ends a last line that came without a line end; a text with its own line end is followed by
    // an empty line.
    part += "\r\n";
    return SendAll(part) ? 250 : SMTP_SOCKET_FAILURE;
}

int CSMTPSocket::PrepareAttachment(const std::string& path, int encoding)
{
    // Emptied first, so after a refusal the encoded length and the position are both 0 and no
    // chunk of an earlier file can be sent.
    m_encoded.clear();
    m_nSendPosition = 0;
    if (path.empty())
        return SMTP_NO_ATTACHMENT;
    // Only a regular file is attached: a folder can't be read and a pipe would hold the
    // sender waiting for a writer.
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::modeRegularOnly))
        return SMTP_NO_ATTACHMENT;
    std::string bytes;
    char buffer[64 * 1024];
    while (const UINT got = file.Read(buffer, sizeof buffer))
        bytes.append(buffer, got);
    // The loop ends on a read of 0 bytes; without this check a file that failed midway would go
    // out cut short.
    if (file.LastError() != 0)
        return SMTP_NO_ATTACHMENT;
    if (encoding != 0)
        return SMTP_ENCODING_NOT_SUPPORTED;
    const std::string name = LastPathComponent(path);
    if (HoldsLineBreak(name))
        return SMTP_NO_ATTACHMENT;
    m_encoded = EncodeBase64Lines(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    const std::string quoted = QuoteMimeParameter(name);
    std::string& part = m_strPartText;
    part = "\r\n--" + MailBoundary() + "\r\n";
    part += "Content-Type: application/octet-stream; name=\"" + quoted + "\"\r\n";
    part += "Content-Transfer-Encoding: base64\r\n";
    part += "Content-Description: Rprob (Microsoft Word Document)\r\n";
    part += "Content-Disposition: attachment; filename=\"" + quoted + "\"\r\n";
    part += "\r\n";
    return SendAll(part) ? 250 : SMTP_SOCKET_FAILURE;
}

int CSMTPSocket::SendAttachmentChunk(int count)
{
    if (count <= 0 || m_nSendPosition >= GetEncodedLength())
        return m_nSendPosition;
    const int take = std::min(count, GetEncodedLength() - m_nSendPosition);
    // Zero can stand for failure, because a chunk that was sent leaves the position above 0. With
    // 6 characters and a count of 4 the calls return 4 and then 6.
    if (!SendAll(m_encoded.substr(static_cast<size_t>(m_nSendPosition), static_cast<size_t>(take))))
        return 0;
    m_nSendPosition += take;
    return m_nSendPosition;
}

int CSMTPSocket::SendLineEnd() { return SendAll("\r\n") ? 250 : SMTP_SOCKET_FAILURE; }

// The boundary needs a CR LF in front, so SendLineEnd has to be called first. The line with the
// single dot ends the data, and the reply read here is the server's answer to the whole message.
int CSMTPSocket::EndData() { return SendCommand("--" + MailBoundary() + "--\r\n.\r\n"); }

int CSMTPSocket::Quit() { return SendCommand("quit\r\n"); }

void CSMTPSocket::ShutDown()
{
    if (m_fd >= 0) {
        ::shutdown(m_fd, SHUT_WR);
        ::close(m_fd);
        // Marks the socket as closed, so the destructor does not close a number that may by then
        // belong to another file, and SendAll fails at once.
        m_fd = -1;
    }
}
