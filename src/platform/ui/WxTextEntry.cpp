#include "platform/ui/WxTextEntry.h"

#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>

#include "platform/TextEntry.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxText.h"

namespace platform {

namespace {

// GTK draws an entry at its theme's natural height (about twice a line of text) and shows no
// text at all below it; pages place answer boxes on rectangles of their own, so the entry asks
// only for its line and a thin edge.
class AnswerTextCtrl : public wxTextCtrl {
public:
    AnswerTextCtrl(wxWindow* parent, const wxString& text, long style)
        : wxTextCtrl(parent, wxID_ANY, text, wxDefaultPosition, wxSize(100, 24), style)
    {
        if (!IsMultiLine())
            GTKApplyCssStyle(kEntryStyle);
    }

private:
    // One pixel of border and two of padding make the edge of kTextEntryEdge.
    static constexpr const char* kEntryStyle = "entry { min-height: 0; padding-top: 2px; padding-bottom: 2px; }";
};

class WxTextEntry : public TextEntryControl {
public:
    WxTextEntry(wxPanel* parent, const TextEntryOptions& options) : m_parent(parent), m_options(options)
    {
        Make(wxString());
    }
    ~WxTextEntry() override
    {
        if (!m_ctrl)
            return;
        // The page's keys go on reaching the view when the box that had them goes.
        if (m_ctrl->HasFocus() && m_parent)
            m_parent->SetFocusIgnoringChildren();
        m_ctrl->Destroy();
    }

    void SetPlacement(const RECT& rect, bool visible) override
    {
        m_rect = rect;
        m_visible = visible;
        if (!m_ctrl)
            return;
        m_ctrl->SetSize(rect.left, rect.top, std::max<LONG>(rect.right - rect.left, 1),
                        std::max<LONG>(rect.bottom - rect.top, 1));
        m_ctrl->Show(visible);
    }
    std::string GetText() const override
    {
        return m_ctrl ? CourseTextFromWx(m_ctrl->GetValue()) : std::string();
    }
    void SetText(const std::string& text) override
    {
        if (!m_ctrl)
            return;
        wxString value = WxFromCourseText(text);
        if (m_options.multiLine && m_options.limit && value.length() > m_options.limit)
            value.Truncate(m_options.limit);
        m_ctrl->ChangeValue(value);
        m_accepted = value;
    }
    void SetOptions(const TextEntryOptions& options) override
    {
        const bool remake = options.multiLine != m_options.multiLine || options.password != m_options.password;
        m_options = options;
        if (remake && m_ctrl) {
            const wxString text = m_ctrl->GetValue();
            m_ctrl->Destroy();
            Make(text);
            SetPlacement(m_rect, m_visible);
        } else {
            ApplyLimit();
        }
    }
    void SetEnabled(bool enabled) override
    {
        if (m_ctrl)
            m_ctrl->Enable(enabled);
    }
    void SetFocus() override
    {
        if (m_ctrl)
            m_ctrl->SetFocus();
    }
    void SetFont(const LOGFONT* font, COLORREF color) override
    {
        if (!m_ctrl)
            return;
        if (!font) {
            m_ctrl->SetFont(wxNullFont);
            m_ctrl->SetForegroundColour(wxNullColour);
            return;
        }
        wxFontInfo info(std::max<int>(1, std::abs(static_cast<int>(font->lfHeight)) * 72 / 96));
        info.FaceName(WxFromCourseText(font->lfFaceName))
            .Bold(font->lfWeight >= 700)
            .Italic(font->lfItalic != 0)
            .Underlined(font->lfUnderline != 0);
        m_ctrl->SetFont(wxFont(info));
        m_ctrl->SetForegroundColour(wxColour(GetRValue(color), GetGValue(color), GetBValue(color)));
    }

    int GetMinHeight() const override
    {
        const int line = m_ctrl ? m_ctrl->GetCharHeight() : 0;
        return line + 2 * kTextEntryEdge;
    }

private:
    void Make(const wxString& text)
    {
        if (!m_parent)
            return;
        long style = wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB;
        // A multi-line box shows its text as it is, as the classic edit control does.
        if (m_options.multiLine)
            style |= wxTE_MULTILINE;
        else if (m_options.password)
            style |= wxTE_PASSWORD;
        m_ctrl = new AnswerTextCtrl(m_parent, text, style);
        ApplyLimit();
        // Enter posts the question's OK instead of a line break; Tab does too when asked.
        m_ctrl->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            const int key = event.GetKeyCode();
            if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) ||
                (key == WXK_TAB && m_options.tabPosts)) {
                if (m_options.onCommand)
                    m_options.onCommand();
                return;
            }
            if (key == WXK_TAB) {
                m_ctrl->Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                                                   : wxNavigationKeyEvent::IsForward);
                return;
            }
            event.Skip();
        });
        m_ctrl->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
            if (m_options.onCommand)
                m_options.onCommand();
        });
        if (m_options.multiLine)
            m_ctrl->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
                KeepMultiLineLimit();
                event.Skip();
            });
        m_accepted = text;
    }

    // The toolkit limits only single-line entries (asked of a multi-line one, it asserts).
    void ApplyLimit()
    {
        if (m_ctrl && !m_options.multiLine)
            m_ctrl->SetMaxLength(static_cast<unsigned long>(m_options.limit));
        KeepMultiLineLimit();
    }

    // A multi-line box takes of an insertion only what fits under the limit, as the classic
    // edit control does, whether the text was typed or pasted.
    void KeepMultiLineLimit()
    {
        if (!m_ctrl || !m_options.multiLine)
            return;
        const wxString now = m_ctrl->GetValue();
        const size_t limit = m_options.limit;
        if (limit == 0 || now.length() <= limit) {
            m_accepted = now;
            return;
        }
        // The insertion is what lies between the part before and the part after that the text
        // shares with the last accepted one.
        size_t before = 0;
        const size_t shortest = std::min(now.length(), m_accepted.length());
        while (before < shortest && now[before] == m_accepted[before])
            ++before;
        size_t after = 0;
        while (after < shortest - before &&
               now[now.length() - 1 - after] == m_accepted[m_accepted.length() - 1 - after])
            ++after;
        const size_t kept = before + after;
        const size_t room = limit > kept ? limit - kept : 0;
        const size_t inserted = std::min(now.length() - kept, room);
        wxString fitted = now.Left(before) + now.Mid(before, inserted) + now.Right(after);
        if (fitted.length() > limit)
            fitted.Truncate(limit);
        m_accepted = fitted;
        m_ctrl->ChangeValue(fitted);
        m_ctrl->SetInsertionPoint(static_cast<long>(std::min(before + inserted, fitted.length())));
        wxBell();
    }

    wxPanel* m_parent = nullptr;
    wxWeakRef<wxTextCtrl> m_ctrl;
    TextEntryOptions m_options;
    wxString m_accepted; // the text as the limit last let it be
    RECT m_rect{};
    bool m_visible = false;
};

} // namespace

void InstallWxTextEntry()
{
    SetTextEntryFactory([](NativeControlSlot& slot, const TextEntryOptions& options) -> std::unique_ptr<TextEntryControl> {
        auto* panel = dynamic_cast<WindowHostPanel*>(slot.GetHost());
        if (!panel)
            return nullptr;
        return std::make_unique<WxTextEntry>(panel, options);
    });
}

} // namespace platform
