// The SMTP dialogue of the mail dialogs, step by step, each step's code tested before the next:
// connect, HELO, MAIL FROM (when there is a sender), RCPT TO, DATA, the header block, the text
// part, the attachment in chunks of 1,000 characters, the end of data and QUIT.
#pragma once

#include <atomic>
#include <string>

class CSMTPSocket;

struct MailFields {
    std::string to;
    std::string from;
    std::string server;
    std::string subject;
    std::string text;
    std::string attachment; // path; empty for none
};

// The first field that holds a line break or a zero byte ("subject", "sender", "recipient",
// "server", "attachment name"), or empty when the message may go. Such a value would add
// header lines or commands of its own, so the message is refused before connecting.
std::string RefusedMailField(const MailFields& fields);

// What the dialogue tells its dialog; called on the thread that runs the dialogue.
class MailDialogueObserver {
public:
    virtual ~MailDialogueObserver() = default;
    virtual void StatusLine(const std::string& line) = 0;
    virtual void Progress(int percent) = 0;
};

// The dialogue's result: 0 when the message went, else the code of the failing step.
struct MailDialogueResult {
    int code = 0;
    // The step that failed was the connection itself.
    bool connectFailed = false;
};

// Runs the dialogue; a set abort flag turns every step's code into 1027. compose: the lines of
// the compose dialog (it also lists a failed connection).
MailDialogueResult RunMailDialogue(CSMTPSocket& socket, const MailFields& fields, MailDialogueObserver& observer,
                                   const std::atomic<int>* abort, bool compose);

// The user's message for a failed dialogue: the connection's messages for the server, else the
// text of the code and the server's own answer.
std::string MailFailureText(const MailDialogueResult& result, const std::string& server, const std::string& reply);
