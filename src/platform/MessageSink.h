// Every message box and confirmation of the program goes through one sink: a dialog in the
// program, a recorder with scripted answers in tests. The sink sees texts in Windows-1252.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

struct MessageBoxRequest {
    UINT id = 0;                 // the message number of the call site; carries no behaviour
    std::string text;
    UINT style = MB_OK;          // Windows message-box style bits
    std::string caption;
    std::string checkboxText;    // not empty: show this check box (confirmations)
    bool confirmation = false;   // the confirmation box (ConfirmMessageBox), not a plain message
};

struct MessageBoxAnswer {
    int result = IDOK;           // IDOK, IDCANCEL, IDYES, ... or 0 when no box could be shown
    bool checked = false;        // the check box's state when the box closed
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual MessageBoxAnswer Show(const MessageBoxRequest& request) = 0;
};

// The answer a user gives by pressing the style's default button (the first, unless
// MB_DEFBUTTON2 or MB_DEFBUTTON3 names another).
int DefaultAnswerForStyle(UINT style);

// The process-wide sink. Without one set, messages go to standard error and are answered with
// the style's default button, so tools and tests without a display never block.
MessageSink& GetMessageSink();
// Installs a sink (not owned) and returns the previous one; nullptr restores the default.
MessageSink* SetMessageSink(MessageSink* sink);

// Keeps every request and answers from a script; when the script is empty, the style's default
// button is pressed. Thread-safe, since workers may raise messages too. Each box counts as a
// dialog open (ModalDialogs.h) while it is shown.
class RecordingMessageSink : public MessageSink {
public:
    MessageBoxAnswer Show(const MessageBoxRequest& request) override;

    void QueueAnswer(int result, bool checked = false);
    // As QueueAnswer, after running whileOpen as what happens while the box is shown: the
    // program's timers and posted messages go on in the box's own loop (a test moves the manual
    // clock there). The box is recorded before whileOpen runs.
    void QueueAnswer(int result, std::function<void()> whileOpen);
    std::vector<MessageBoxRequest> Requests() const;
    // The texts of the requests, in order.
    std::vector<std::string> Texts() const;
    size_t Count() const;
    MessageBoxRequest Last() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<MessageBoxRequest> m_requests;
    struct ScriptedAnswer {
        MessageBoxAnswer answer;
        std::function<void()> whileOpen;
    };
    std::deque<ScriptedAnswer> m_answers;
};

// Installs a recorder for the life of a scope (a test) and restores the previous sink after.
class ScopedMessageRecorder : public RecordingMessageSink {
public:
    ScopedMessageRecorder() : m_previous(SetMessageSink(this)) {}
    ~ScopedMessageRecorder() override { SetMessageSink(m_previous); }
    ScopedMessageRecorder(const ScopedMessageRecorder&) = delete;
    ScopedMessageRecorder& operator=(const ScopedMessageRecorder&) = delete;

private:
    MessageSink* m_previous;
};

} // namespace platform
