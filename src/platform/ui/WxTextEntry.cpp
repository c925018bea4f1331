#include "platform/ui/WxTextEntry.h"

#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>

#include "platform/TextEncoding.h"
#include "platform/TextEntry.h"
#include "platform/ui/WindowHostPanel.h"

namespace platform {

namespace {

class WxTextEntry : public TextEntryControl {
public:
    WxTextEntry(wxWindow* parent, const TextEntryOptions& options) : m_parent(parent), m_options(options)
    {
        Make(wxString());
    }
    ~WxTextEntry() override
    {
        if (m_ctrl)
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
        return m_ctrl ? Utf8ToCp1252(m_ctrl->GetValue().utf8_string()) : std::string();
    }
    void SetText(const std::string& text) override
    {
        if (m_ctrl)
            m_ctrl->ChangeValue(wxString::FromUTF8(Cp1252ToUtf8(text)));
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
        } else if (m_ctrl) {
            m_ctrl->SetMaxLength(static_cast<unsigned long>(m_options.limit));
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
        info.FaceName(wxString::FromUTF8(Cp1252ToUtf8(font->lfFaceName)))
            .Bold(font->lfWeight >= 700)
            .Italic(font->lfItalic != 0)
            .Underlined(font->lfUnderline != 0);
        m_ctrl->SetFont(wxFont(info));
        m_ctrl->SetForegroundColour(wxColour(GetRValue(color), GetGValue(color), GetBValue(color)));
    }

private:
    void Make(const wxString& text)
    {
        if (!m_parent)
            return;
        long style = wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB;
        if (m_options.multiLine)
            style |= wxTE_MULTILINE;
        if (m_options.password)
            style |= wxTE_PASSWORD;
        m_ctrl = new wxTextCtrl(m_parent, wxID_ANY, text, wxDefaultPosition, wxSize(100, 24), style);
        m_ctrl->SetMaxLength(static_cast<unsigned long>(m_options.limit));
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
    }

    wxWindow* m_parent = nullptr;
    wxWeakRef<wxTextCtrl> m_ctrl;
    TextEntryOptions m_options;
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
