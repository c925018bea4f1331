#include "storage/MessageBox.h"

#include <cstdio>

#include "platform/MessageSink.h"
#include "platform/RegistryStore.h"

std::string g_strMessageCaption = "Corvanta";

namespace {

constexpr const char* kConfirmationsSection = "Confirmations";
constexpr const char* kDoNotShowAgain = "Do not show this message again";

int Show(UINT id, std::string text, UINT style, std::string checkbox, bool* checked,
         const std::string* caption = nullptr, bool confirmation = false)
{
    platform::MessageBoxRequest request;
    request.id = id;
    request.text = std::move(text);
    request.style = style;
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
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0)
        return {};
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
    return Show(id, text, style, {}, nullptr);
}

int MLMessageBoxCaption(UINT id, const std::string& text, const std::string& caption, UINT style)
{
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
    int result = Show(0, text ? text : "", style, named ? kDoNotShowAgain : "", &checked, nullptr, true);
    // Only an agreement is kept: a tick closed with Cancel, No or Esc must not turn into a
    // lasting yes.
    if (named)
        registry.SetValue(key, name,
                          platform::RegValue::FromDword(checked && (result == IDOK || result == IDYES) ? 1 : 0));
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
    return defaultText ? defaultText : "";
}

std::string MLGetString(UINT /*id*/, std::string defaultText)
{
    return defaultText;
}

void MLTranslateMenu(CMenu* /*menu*/) {}
