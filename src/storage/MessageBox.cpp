/*
 * Builds message texts and sends each box through Show, the one place that hands a request to the
 * platform's message sink. Messages other than confirmations are first offered to
 * CMessageBatch::Gather, which holds plain ones back while a batch is open on the thread. Open
 * batches form a stack, linked from t_pBatch through m_pOuter, so they must end in the reverse
 * order of their creation. Confirmation boxes bypass the batch and consult the registry before and
 * after showing.
 */
#include "storage/MessageBox.h"

#include <algorithm>
#include <cstdio>

#include "platform/MessageSink.h"
#include "platform/RegistryStore.h"
#include "platform/TextEncoding.h"

std::string g_strMessageCaption = "Corvanta";

namespace {

constexpr const char* kConfirmationsSection = "Confirmations";
constexpr const char* kDoNotShowAgain = "Do not show this message again";
constexpr size_t kMostQuotedCharacters = 200;

// The innermost open batch of this thread, or null when there is none.
thread_local CMessageBatch* t_pBatch = nullptr;

int Show(UINT id, std::string text, UINT style, std::string checkbox, bool* checked,
         const std::string* caption = nullptr, bool confirmation = false)
{
    platform::MessageBoxRequest request;
    request.id = id;
    request.text = std::move(text);
    request.style = style;
    // Null means the shared caption, read now: a gathered message without its own gets the caption
    // in force when the batch shows it. An own caption that is empty stays empty.
    request.caption = caption ? *caption : g_strMessageCaption;
    request.checkboxText = std::move(checkbox);
    request.confirmation = confirmation;
    platform::MessageBoxAnswer answer = platform::GetMessageSink().Show(request);
    if (checked)
        *checked = answer.checked;
    return answer.result;
}

} // namespace

std::string FormatTextV(const char* format, va_list args)
{
    va_list copy;
    // Measuring uses up an argument list, so it runs on a copy and leaves args for the second
    // pass.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0)
        return {};
    // vsnprintf also writes a terminator, hence one byte more, which the resize drops again.
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(needed));
    return out;
}

std::string FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = FormatTextV(format, args);
    va_end(args);
    return out;
}

void SetMessageCaption(const std::string& caption)
{
    g_strMessageCaption = caption;
}

int MLMessageBox(UINT id, const std::string& text, UINT style, UINT /*helpId*/)
{
    if (CMessageBatch::Gather(id, text, style))
        return IDOK;
    return Show(id, text, style, {}, nullptr);
}

std::string QuoteCourseText(const std::string& text)
{
    std::string quoted;
    size_t shown = 0;
    for (char c : text) {
        const std::string piece = platform::EscapeControlCharacters(std::string_view(&c, 1));
        // The limit counts characters as written out, and a piece goes in whole or not at all:
        // after 199 letters, a newline written as two characters would make 201, so the text ends
        // in "..." there.
        if (shown + piece.size() > kMostQuotedCharacters)
            return quoted + "...";
        quoted += piece;
        shown += piece.size();
    }
    return quoted;
}

std::string QuoteDiskName(const std::string& name)
{
    // Converted first: escaping works on single bytes and would tear apart a UTF-8 letter that has
    // a byte such as 0x9D in it.
    return platform::EscapeControlCharacters(platform::Utf8ToCp1252(name));
}

std::string FormatCount(unsigned long long count)
{
    std::string digits = std::to_string(count);
    // Works from the right, so an insertion moves only digits already grouped: "1234567" becomes
    // "1234,567" with i at 7, then "1,234,567" with i at 4. Stopping at 3 avoids a leading comma.
    for (size_t i = digits.size(); i > 3; i -= 3)
        digits.insert(i - 3, ",");
    return digits;
}

CMessageBatch::CMessageBatch() : m_pOuter(t_pBatch)
{
    t_pBatch = this;
}

CMessageBatch::~CMessageBatch()
{
    t_pBatch = m_pOuter;
    if (!m_pOuter) {
        Flush();
        return;
    }
    // The outer batch counts the inner one's messages as its own.
    for (Gathered& gathered : m_gathered) {
        auto same = [&](const Gathered& outer) { return outer.SameAs(gathered); };
        auto found = std::find_if(m_pOuter->m_gathered.begin(), m_pOuter->m_gathered.end(), same);
        // repeats leaves out the first message, so the inner entry stands for repeats + 1: 19,999
        // repeats outside and one message inside make 20,000.
        if (found != m_pOuter->m_gathered.end())
            found->repeats += gathered.repeats + 1;
        else
            m_pOuter->m_gathered.push_back(std::move(gathered));
    }
}

void CMessageBatch::Flush()
{
    if (m_pOuter)
        return;
    std::vector<Gathered> gathered;
    // Emptied before showing, so that a batch flushed midway does not show these again when it
    // ends.
    gathered.swap(m_gathered);
    // Put back as found, not as this: when the destructor flushes, the pointer is already null and
    // must stay so, or it would outlive the batch.
    CMessageBatch* self = t_pBatch;
    // Shown outside the batch, or they would be gathered again.
    t_pBatch = nullptr;
    for (const Gathered& message : gathered) {
        std::string text = message.text;
        if (message.repeats > 0) {
            if (!text.empty() && text.back() != '\n')
                text += '\n';
            text += "\x85 and " + FormatCount(message.repeats) + " more";
        }
        Show(message.id, text, message.style, {}, nullptr, message.ownCaption ? &message.caption : nullptr);
    }
    t_pBatch = self;
}

bool CMessageBatch::Gather(UINT id, const std::string& text, UINT style, const std::string* caption)
{
    CMessageBatch* batch = t_pBatch;
    // Only the button bits decide, whatever the icon. With OK alone the answer is known, so
    // callers can return IDOK at once; a box with a choice has to be shown.
    if (!batch || (style & MB_TYPEMASK) != MB_OK)
        return false;
    Gathered message{id, text, style, 0, caption != nullptr, caption ? *caption : std::string()};
    for (Gathered& gathered : batch->m_gathered) {
        if (gathered.SameAs(message)) {
            ++gathered.repeats;
            return true;
        }
    }
    batch->m_gathered.push_back(std::move(message));
    return true;
}

int MLMessageBoxCaption(UINT id, const std::string& text, const std::string& caption, UINT style)
{
    // The editor kit reports each damaged text box so: a page of thousands of them is told once.
    if (CMessageBatch::Gather(id, text, style, &caption))
        return IDOK;
    return Show(id, text, style, {}, nullptr, &caption);
}

int MLMessageBoxF(UINT id, UINT style, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatTextV(format, args);
    va_end(args);
    return MLMessageBox(id, text, style);
}

int MLMessageBoxHelpF(UINT id, UINT style, UINT helpId, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatTextV(format, args);
    va_end(args);
    return MLMessageBox(id, text, style, helpId);
}

int ConfirmMessageBox(const char* text, UINT style, const char* name)
{
    const bool named = name && *name;
    auto& registry = platform::RegistryStore::Instance();
    const std::string key = platform::RegistryStore::ProfileKey(kConfirmationsSection);
    const UINT buttons = style & MB_TYPEMASK;
    if (named) {
        auto stored = registry.GetValue(key, name);
        if (stored && stored->AsDword() != 0) {
            // A box that asks Yes or No says yes by itself; the others take their OK step.
            const bool asksYes = buttons == MB_YESNO || buttons == MB_YESNOCANCEL || buttons == MB_ABORTRETRYIGNORE;
            return asksYes ? IDYES : IDOK;
        }
    }
    if ((style & MB_ICONMASK) == 0 &&
        (buttons == MB_OK || buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL || buttons == MB_YESNO))
        style |= MB_ICONEXCLAMATION;
    bool checked = false;
    // Goes straight to Show, so even a confirmation with OK alone appears while a batch is open.
    int result = Show(0, text ? text : "", style, named ? kDoNotShowAgain : "", &checked, nullptr, true);
    // Only an agreement is kept: a tick closed with Cancel, No or Esc must not turn into a
    // lasting yes. A box with OK alone asks nothing, so closing it in any way takes note of it.
    const bool agreed = result == IDOK || result == IDYES || buttons == MB_OK;
    // Written after every named box, 0 included: one left unticked or refused is asked again next
    // time.
    if (named)
        registry.SetValue(key, name, platform::RegValue::FromDword(checked && agreed ? 1 : 0));
    return result;
}

int MLConfirmBox(UINT /*id*/, const char* text, UINT style, const char* name)
{
    return ConfirmMessageBox(text, style, name);
}

int MLConfirmBoxF(UINT id, UINT style, const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatTextV(format, args);
    va_end(args);
    return MLConfirmBox(id, text.c_str(), style, name);
}

std::string MLGetString(UINT /*id*/, const char* defaultText)
{
    // A std::string must not be built from a null pointer.
    return defaultText ? defaultText : "";
}

std::string MLGetString(UINT /*id*/, std::string defaultText)
{
    return defaultText;
}

void MLTranslateMenu(CMenu* /*menu*/) {}
