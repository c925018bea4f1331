/*
 * Sends each message box to the installed sink and supplies two sinks of its own. GetMessageSink
 * reads an atomic pointer that SetMessageSink swaps; while it is null, the box is printed to
 * standard error and answered at once. The recorder stores each request and takes the next
 * scripted answer from a queue guarded by its mutex. Both fall back on DefaultAnswerForStyle when
 * nothing else decides the answer.
 */
#include "platform/MessageSink.h"

#include <atomic>
#include <cstdio>
#include <iterator>
#include <vector>

#include "platform/ModalDialogs.h"
#include "platform/TextEncoding.h"

namespace platform {
namespace {

class StandardErrorSink : public MessageSink {
public:
    MessageBoxAnswer Show(const MessageBoxRequest& request) override
    {
        // Course text reaches these messages: it must not steer the terminal.
        std::string line = Cp1252ToUtf8(EscapeControlCharacters(request.caption)) + ": " +
                           Cp1252ToUtf8(EscapeControlCharacters(request.text, true)) + "\n";
        std::fputs(line.c_str(), stderr);
        return {DefaultAnswerForStyle(request.style), false};
    }
};

StandardErrorSink g_standardErrorSink;
// Not owned: a sink has to stay alive for as long as it is installed.
std::atomic<MessageSink*> g_sink{nullptr};

} // namespace

int DefaultAnswerForStyle(UINT style)
{
    // Indexed by the style's type bits, so the order of the rows matters; within a row the buttons
    // stand in the order by which a default button is numbered.
    static const std::vector<int> kButtons[] = {
        {IDOK}, {IDOK, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO}, {IDRETRY, IDCANCEL},
    };
    const UINT type = style & MB_TYPEMASK;
    const std::vector<int>& buttons = type < std::size(kButtons) ? kButtons[type] : kButtons[0];
    // The style names its default button; a question that asks for "No" first gets "No".
    const size_t chosen = (style >> 8) & 0xF;
    // An index past the row falls back to the first button: MB_OK with MB_DEFBUTTON3 gives 2 in a
    // row of one, hence IDOK.
    return buttons[chosen < buttons.size() ? chosen : 0];
}

MessageSink& GetMessageSink()
{
    // Loaded once, so the pointer tested is the pointer used even if another thread swaps the sink
    // in between.
    MessageSink* sink = g_sink.load();
    return sink ? *sink : g_standardErrorSink;
}

MessageSink* SetMessageSink(MessageSink* sink)
{
    return g_sink.exchange(sink);
}

MessageBoxAnswer RecordingMessageSink::Show(const MessageBoxRequest& request)
{
    ModalDialogScope open;
    ScriptedAnswer scripted{{DefaultAnswerForStyle(request.style), false}, nullptr};
    {
        // The lock ends with this block, before whileOpen runs, because a nested Show or
        // QueueAnswer locks the same non-recursive mutex.
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
        if (!m_answers.empty()) {
            // Taken off the queue before whileOpen runs, so a nested box gets the next answer and
            // not this one again.
            scripted = std::move(m_answers.front());
            m_answers.pop_front();
        }
    }
    // What runs while the box is shown may raise boxes of its own.
    if (scripted.whileOpen)
        scripted.whileOpen();
    return scripted.answer;
}

void RecordingMessageSink::QueueAnswer(int result, bool checked)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back({{result, checked}, nullptr});
}

void RecordingMessageSink::QueueAnswer(int result, std::function<void()> whileOpen)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back({{result, false}, std::move(whileOpen)});
}

std::vector<MessageBoxRequest> RecordingMessageSink::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<std::string> RecordingMessageSink::Texts() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    for (const MessageBoxRequest& request : m_requests)
        texts.push_back(request.text);
    return texts;
}

size_t RecordingMessageSink::Count() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

MessageBoxRequest RecordingMessageSink::Last() const
{
    std::lock_guard lock(m_mutex);
    // With nothing recorded this is a default request with empty text; Count tells the two cases
    // apart.
    return m_requests.empty() ? MessageBoxRequest{} : m_requests.back();
}

void RecordingMessageSink::Clear()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    // Unused scripted answers go too, so they cannot answer a later box.
    m_answers.clear();
}

} // namespace platform
