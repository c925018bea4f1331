/*
 * Keeps an entry's text without a toolkit and chooses which entry a page gets. An installed
 * factory is asked first; without one, or when it returns null, the headless entry is made.
 */
#include "platform/TextEntry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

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

void HeadlessTextEntry::SetFont(const LOGFONT* font, COLORREF)
{
    m_customFont = font != nullptr;
    // Font heights come from course files: a huge one is cut, not overflowed.
    const int64_t height = font ? std::min<int64_t>(std::llabs(font->lfHeight), 1000) : 0;
    // lfHeight may be negative, so only its size counts: -16 gives a line of 16 + 4 = 20. Zero or
    // no font gives the default.
    m_lineHeight = height > 0 ? static_cast<int>(height + height / 4) : kDefaultLineHeight;
}

void HeadlessTextEntry::SetOptions(const TextEntryOptions& options)
{
    m_options = options;
    // Setting the same text again cuts it to the new limit.
    SetText(m_text);
}

void HeadlessTextEntry::Type(const std::string& keys)
{
    for (char c : keys) {
        // Looked at for each key, because the command may disable the entry, and the remaining
        // keys must then be dropped.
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
