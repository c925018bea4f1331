// A native text entry in a page's native-control slot: the typed-answer box of questions. It
// keeps Windows-1252 text; the ui layer makes it a toolkit entry over the view's panel, and
// without one (tests, tools) a headless entry keeps the text and takes scripted keys.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/GdiTypes.h"
#include "platform/NativeControl.h"

namespace platform {

struct TextEntryOptions {
    bool multiLine = false;
    bool password = false;
    size_t limit = 0;     // characters; 0 for no limit
    bool tabPosts = false; // Tab posts the command too
    // Enter (and, with tabPosts, Tab) runs this instead of editing the text.
    std::function<void()> onCommand;
};

// Pixels an entry keeps above and below its line of text, its border included.
constexpr int kTextEntryEdge = 3;

class TextEntryControl : public NativeControl {
public:
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetOptions(const TextEntryOptions& options) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetFocus() = 0;
    // The font and text colour; null for the default interface font.
    virtual void SetFont(const LOGFONT* font, COLORREF color) = 0;
    // The least height that shows a line of text whole: the font's line height and the edges.
    // Pages give typed-answer boxes rectangles of any size; the question keeps its row at least
    // this tall.
    virtual int GetMinHeight() const = 0;
};

// The entry without a toolkit: text, options and keys as a script gives them.
class HeadlessTextEntry : public TextEntryControl {
public:
    explicit HeadlessTextEntry(TextEntryOptions options) : m_options(std::move(options)) {}
    void SetPlacement(const RECT& rect, bool visible) override
    {
        m_rect = rect;
        m_visible = visible;
    }
    std::string GetText() const override { return m_text; }
    void SetText(const std::string& text) override;
    void SetOptions(const TextEntryOptions& options) override;
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    void SetFocus() override { m_focused = true; }
    void SetFont(const LOGFONT* font, COLORREF color) override;
    // Without a toolkit the line is taken as a quarter taller than the font's characters.
    int GetMinHeight() const override { return m_lineHeight + 2 * kTextEntryEdge; }

    // Typing as a learner does: characters past the limit are dropped; "\n" and "\t" are the
    // Enter and Tab keys.
    void Type(const std::string& keys);

    const TextEntryOptions& Options() const { return m_options; }
    bool IsShown() const { return m_visible; }
    bool IsEnabled() const { return m_enabled; }
    bool HasFocus() const { return m_focused; }
    RECT Placement() const { return m_rect; }

private:
    TextEntryOptions m_options;
    std::string m_text;
    RECT m_rect{};
    bool m_visible = false;
    bool m_enabled = true;
    bool m_focused = false;
    bool m_customFont = false;
    int m_lineHeight = kDefaultLineHeight;

    static constexpr int kDefaultLineHeight = 16;
};

using TextEntryFactory =
    std::function<std::unique_ptr<TextEntryControl>(NativeControlSlot& slot, const TextEntryOptions& options)>;
// Installs the maker of entries; an empty one restores the headless entry.
void SetTextEntryFactory(TextEntryFactory factory);
std::unique_ptr<TextEntryControl> CreateTextEntry(NativeControlSlot& slot, const TextEntryOptions& options);

} // namespace platform
