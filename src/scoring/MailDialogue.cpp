/*
 * Carries one message to a mail server as a fixed chain of SMTP steps and words a failed outcome
 * for the user. RunMailDialogue drives the socket, compares the reply codes with the wanted ones
 * through its check lambda, and returns at the first step that fails. Status lines and percentages
 * go to the observer on the calling thread. RunMailDialogue does not call RefusedMailField, so a
 * caller has to test the fields before starting it.
 */
#include "scoring/MailDialogue.h"

#include <sys/stat.h>

#include "scoring/InternetSession.h"
#include "scoring/SmtpSocket.h"
#include "storage/MessageBox.h"

namespace {

// A missing or non-regular path counts as 0 bytes rather than as an error: the size only feeds the
// progress total, and PrepareAttachment decides later whether the file can go.
long long FileSize(const std::string& path)
{
    struct stat status{};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return status.st_size;
}

bool HoldsHighBytes(const std::string& text)
{
    for (unsigned char c : text)
        if (c > 127)
            return true;
    return false;
}

} // namespace

// The order of the tests decides the answer when several fields are bad: a subject and a recipient
// with line breaks give "subject". The message text is not tested, since line breaks belong in it.
std::string RefusedMailField(const MailFields& fields)
{
    if (HoldsLineBreak(fields.subject))
        return "subject";
    if (HoldsLineBreak(fields.from))
        return "sender";
    if (HoldsLineBreak(fields.to))
        return "recipient";
    if (HoldsLineBreak(fields.server))
        return "server";
    // Only the file name is tested; a line break in a folder's name does not refuse the message.
    if (HoldsLineBreak(LastPathComponent(fields.attachment)))
        return "attachment name";
    return {};
}

MailDialogueResult RunMailDialogue(CSMTPSocket& socket, const MailFields& fields, MailDialogueObserver& observer,
                                   const std::atomic<int>* abort, bool compose)
{
    MailDialogueResult result;
    auto aborted = [abort] { return abort && abort->load() != 0; };
    if (aborted()) {
        result.code = SMTP_INTERRUPTED;
        return result;
    }
    socket.SetInterrupt(abort);
    const long long total = static_cast<long long>(fields.to.size() + fields.from.size() + fields.subject.size() +
                                                   fields.text.size()) +
                            FileSize(fields.attachment);
    long long progress = 0;
    auto showProgress = [&] {
        // The cap is needed because each chunk counts as 750 bytes, even a short last one: a
        // 1,000-byte file sent in two chunks counts as 1,500. A total of 0 must not be divided by.
        observer.Progress(total <= 0 ? 0 : static_cast<int>(std::min<long long>(100, progress * 100 / total)));
    };
    // The abort flag outranks the step's own code, so a step that succeeded still ends the
    // dialogue when the user aborted meanwhile.
    auto check = [&](int code, int wanted) {
        if (aborted())
            code = SMTP_INTERRUPTED;
        if (code == wanted)
            return true;
        result.code = code;
        return false;
    };

    int code = socket.CallServer(fields.server);
    if (code == SMTP_SOCKET_FAILURE) {
        if (compose)
            observer.StatusLine("Connection made " + fields.server + " FAILED.");
        result.code = code;
        result.connectFailed = true;
        return result;
    }
    if (code == SMTP_NO_ANSWER || code == SMTP_INTERRUPTED) {
        result.code = aborted() ? SMTP_INTERRUPTED : code;
        // Counts as a failed connection only if the server stayed silent; with some reply text
        // received, the connection itself had worked.
        result.connectFailed = code == SMTP_NO_ANSWER && socket.GetReply().empty();
        return result;
    }
    observer.StatusLine("Connection made " + fields.server + " OK.");
    observer.StatusLine(socket.GetReply());
    if (!check(code, 220))
        return result;

    code = socket.SendHelo();
    observer.StatusLine("Echo > helo " + socket.GetHeloName());
    observer.StatusLine(socket.GetReply());
    if (!check(code, 250))
        return result;

    if (!fields.from.empty()) {
        code = socket.SendMailFrom(fields.from);
        observer.StatusLine("Echo > Mail From:" + fields.from);
        observer.StatusLine(socket.GetReply());
        if (!check(code, 250))
            return result;
        progress += static_cast<long long>(fields.from.size());
        showProgress();
    }

    code = socket.SendRcptTo(fields.to);
    observer.StatusLine("Echo > " + fields.to);
    observer.StatusLine(socket.GetReply());
    if (!check(code, 250))
        return result;
    progress += static_cast<long long>(fields.to.size());
    showProgress();

    code = socket.SendData();
    observer.StatusLine("Echo > data");
    observer.StatusLine(socket.GetReply());
    if (!check(code, 354))
        return result;

    // Has to be settled before the header and the text go out; one byte above 127 in the text is
    // enough.
    socket.UseEightBit(HoldsHighBytes(fields.text));
    code = socket.SendHeader(fields.subject, std::string(), fields.from, fields.to);
    if (!compose) {
        observer.StatusLine("Echo > header");
        observer.StatusLine(socket.GetReply());
    }
    if (!check(code, 250))
        return result;
    progress += static_cast<long long>(fields.subject.size());
    showProgress();

    code = socket.SendTextPart(fields.text);
    if (!compose) {
        observer.StatusLine("Echo > body");
        observer.StatusLine(socket.GetReply());
    }
    if (!check(code, 250))
        return result;
    progress += static_cast<long long>(fields.text.size());
    showProgress();

    code = socket.PrepareAttachment(fields.attachment, 0);
    if (aborted())
        code = SMTP_INTERRUPTED;
    // 250 means an attachment is ready to send. SMTP_NO_ATTACHMENT is no failure and falls through
    // to the end of data; other codes end the dialogue.
    if (code == 250) {
        // A chunk of 0 characters sends nothing and serves to ask how far the sending has come.
        while (socket.SendAttachmentChunk(0) < socket.GetEncodedLength()) {
            if (aborted()) {
                result.code = SMTP_INTERRUPTED;
                return result;
            }
            // No progress on a real chunk is taken for a broken connection; without this test the
            // loop would never end.
            if (socket.SendAttachmentChunk(1000) == 0) {
                result.code = SMTP_SOCKET_FAILURE;
                return result;
            }
            // Base64 turns 3 bytes into 4 characters, so 1,000 characters stand for 750 bytes of
            // the file.
            progress += 750;
            showProgress();
        }
        if (!check(socket.SendLineEnd(), 250))
            return result;
    } else if (code != SMTP_NO_ATTACHMENT) {
        result.code = code;
        return result;
    }

    code = socket.EndData();
    observer.StatusLine(socket.GetReply());
    if (!check(code, 250))
        return result;
    observer.Progress(100);
    // The server has accepted the message by now, so the outcome of QUIT no longer matters. The
    // bar then goes back to 0.
    socket.Quit();
    observer.Progress(0);
    result.code = 0;
    return result;
}

std::string MailFailureText(const MailDialogueResult& result, const std::string& server, const std::string& reply)
{
    if (result.connectFailed && result.code == SMTP_SOCKET_FAILURE)
        return FormatText("Cannot connect to mail server '%s'", QuoteCourseText(server).c_str());
    if (result.code == SMTP_NO_ANSWER)
        return FormatText("The mail server '%s' did not answer.", QuoteCourseText(server).c_str());
    std::string text = SmtpReplyText(result.code);
    // The server's own words say why; they are its text, shown quoted.
    if (result.code < 1000 && !reply.empty()) {
        // Codes below 1000 come from the server, those above are the program's own. Of a reply of
        // several lines only the first is shown.
        std::string firstLine = reply.substr(0, reply.find_first_of("\r\n"));
        text += "\n" + QuoteCourseText(firstLine);
    }
    return text;
}
