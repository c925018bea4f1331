#include "platform/TextEntry.h"

namespace platform {

namespace {

TextEntryFactory& Factory()
{
    static TextEntryFactory factory;
    return factory;
}

} // namespace

void HeadlessTextEntry::SetText(const std::string& text)
{
    m_text = m_options.limit ? text.substr(0, m_options.limit) : text;
}

void HeadlessTextEntry::SetOptions(const TextEntryOptions& options)
{
    m_options = options;
    SetText(m_text);
}

void HeadlessTextEntry::Type(const std::string& keys)
{
    for (char c : keys) {
        if (!m_enabled)
            return;
        if (c == '\n' || (c == '\t' && m_options.tabPosts)) {
            if (m_options.onCommand)
                m_options.onCommand();
            continue;
        }
        if (c == '\t')
            continue;
        if (m_options.limit == 0 || m_text.size() < m_options.limit)
            m_text += c;
    }
}

void SetTextEntryFactory(TextEntryFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<TextEntryControl> CreateTextEntry(NativeControlSlot& slot, const TextEntryOptions& options)
{
    if (Factory()) {
        if (std::unique_ptr<TextEntryControl> control = Factory()(slot, options))
            return control;
    }
    return std::make_unique<HeadlessTextEntry>(options);
}

} // namespace platform
