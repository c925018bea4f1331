// Text on the clipboard. The clipboard belongs to the toolkit, so the platform layer reaches it
// through one service: the wx clipboard in the program (ui/WxTextClipboard.h), a recorder in
// tests. Without a service the clipboard cannot be opened: nothing is copied or pasted.
#pragma once

#include <string>

namespace platform {

class TextClipboard {
public:
    virtual ~TextClipboard() = default;
    // Replaces the clipboard's contents with the text (UTF-8); false when it cannot be opened.
    virtual bool SetText(const std::string& utf8) = 0;
    // The clipboard's text (UTF-8); false when it holds none or cannot be opened.
    virtual bool GetText(std::string& utf8) = 0;
};

// The installed service, or null.
TextClipboard* GetTextClipboard();
// Installs a service (not owned) and returns the previous one; nullptr removes it.
TextClipboard* SetTextClipboard(TextClipboard* clipboard);

// A clipboard in memory for the life of the object: what was put there and how often.
class ScopedTextClipboardRecorder : public TextClipboard {
public:
    ScopedTextClipboardRecorder() : m_previous(SetTextClipboard(this)) {}
    ~ScopedTextClipboardRecorder() override { SetTextClipboard(m_previous); }
    ScopedTextClipboardRecorder(const ScopedTextClipboardRecorder&) = delete;
    ScopedTextClipboardRecorder& operator=(const ScopedTextClipboardRecorder&) = delete;

    bool SetText(const std::string& utf8) override
    {
        m_text = utf8;
        m_hasText = true;
        ++m_writes;
        return true;
    }
    bool GetText(std::string& utf8) override
    {
        if (!m_hasText)
            return false;
        utf8 = m_text;
        return true;
    }

    const std::string& Text() const { return m_text; }
    bool HasText() const { return m_hasText; }
    int Writes() const { return m_writes; }

private:
    TextClipboard* m_previous;
    std::string m_text;
    bool m_hasText = false;
    int m_writes = 0;
};

} // namespace platform
