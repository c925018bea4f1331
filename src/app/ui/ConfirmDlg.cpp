/*
 * Shows a confirmation as a modal box and returns the chosen button with the state of the check
 * box. A request reaches the sink, which passes on what is not a confirmation and moves the rest
 * to the main thread, where ShowBox runs a CConfirmDlg. DoModal builds the controls through
 * CreateBox, and the buttons, Esc and the close box finish in End, which records the result. When
 * the box manages its own profile entry, a stored answer makes CreateBox call End early, and
 * DoModal then returns without showing anything.
 */
#include "app/ui/ConfirmDlg.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <wx/thread.h>

#include <algorithm>
#include <future>
#include <memory>

#include "app/ConfirmLayout.h"
#include "app/ui/AppDialog.h"
#include "storage/ProfileSetting.h"

namespace {

// RECT holds right and bottom edges, wxRect a size: {10, 20, 110, 45} becomes position (10, 20),
// width 100, height 25.
wxRect ToWx(const RECT& r)
{
    return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

wxArtID ArtOf(ConfirmIcon icon)
{
    switch (icon) {
    case ConfirmIcon::Stop:
        return wxASCII_STR(wxART_ERROR);
    case ConfirmIcon::Question:
        return wxASCII_STR(wxART_QUESTION);
    case ConfirmIcon::Exclamation:
        return wxASCII_STR(wxART_WARNING);
    case ConfirmIcon::Information:
        return wxASCII_STR(wxART_INFORMATION);
    default:
        return wxArtID();
    }
}

} // namespace

CConfirmDlg::CConfirmDlg(wxWindow* parent, const std::string& caption, const std::string& text, UINT style,
                         const std::string& key)
    : wxDialog(parent, wxID_ANY, L"Dialog"), m_strCaption(caption), m_strText(text), m_nStyle(style), m_strKey(key)
{
}

// A stored answer makes this return TRUE with only the check box created, so the other controls
// exist only if m_bEnded is still false.
BOOL CConfirmDlg::CreateBox()
{
    if (m_bCreated)
        return TRUE;
    m_bCreated = true;
    // The font comes before the conversions below because dialog units are scaled by the window's
    // font.
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // The template: icon at the top left, the text beside it, the check box under the buttons.
    ConfirmTemplate box;
    const wxPoint iconAt = ConvertDialogToPixels(wxPoint(7, 7));
    // The icon's 32 by 32 is in pixels, unlike its position, because the bitmap is requested at
    // that fixed size.
    box.icon = RECT{iconAt.x, iconAt.y, iconAt.x + 32, iconAt.y + 32};
    const wxPoint textAt = ConvertDialogToPixels(wxPoint(36, 9));
    box.text = RECT{textAt.x, textAt.y, textAt.x + 100, textAt.y + 8};
    const wxPoint checkAt = ConvertDialogToPixels(wxPoint(7, 50));
    const wxSize checkSize = ConvertDialogToPixels(wxSize(150, 10));
    box.check = RECT{checkAt.x, checkAt.y, checkAt.x + checkSize.x, checkAt.y + checkSize.y};
    box.clientWidth = ConvertDialogToPixels(wxSize(170, 0)).x;

    m_check = new wxCheckBox(this, kConfirmCheckId, L"Do not show this message again");

    // With a key the stored answer may end the box before it shows.
    if (m_strKey.empty()) {
        m_check->Hide();
    } else if (m_bUseProfile) {
        // 0 means that nothing was stored and the box must ask; any other value ends it with the
        // answer StoredConfirmAnswer gives for this style.
        m_nStored = GetProfileInt("Confirmations", m_strKey, 0);
        if (m_nStored != 0) {
            End(StoredConfirmAnswer(m_nStyle));
            return TRUE;
        }
    }

    SetTitle(WxText(m_strCaption));
    const ConfirmIcon icon = IconForStyle(m_nStyle);
    if (icon != ConfirmIcon::None) {
        const wxBitmap bitmap = wxArtProvider::GetBitmap(ArtOf(icon), wxASCII_STR(wxART_MESSAGE_BOX), wxSize(32, 32));
        new wxStaticBitmap(this, kConfirmIconId, bitmap, wxPoint(box.icon.left, box.icon.top), wxSize(32, 32));
    }
    // The layout measures with the dialog's own font, so its line widths match what the static
    // text will draw.
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    auto measure = [&](const std::string& line) {
        wxCoord width = 0, height = 0;
        // An empty line is measured as a space to get a real line height, yet reports width 0, so
        // blank lines take up room without widening the box.
        dc.GetTextExtent(line.empty() ? wxString(L" ") : WxText(line), &width, &height);
        return SIZE{line.empty() ? 0 : width, height};
    };
    // Buttons as wide as this desktop's font needs for the widest caption.
    SIZE buttonSize{40, 25};
    // This first layout only supplies the captions. Each one is measured on a throwaway button,
    // and the largest width and height win: best sizes of 75x27 and 90x25 give 90x27 for all the
    // buttons.
    for (const ConfirmButton& spec : LayoutConfirmBox(box, m_nStyle, m_strText, measure).buttons) {
        auto* probe = new wxButton(this, wxID_ANY, WxText(spec.caption));
        const wxSize best = probe->GetBestSize();
        probe->Destroy();
        buttonSize.cx = std::max<LONG>(buttonSize.cx, best.x);
        buttonSize.cy = std::max<LONG>(buttonSize.cy, best.y);
    }
    const ConfirmLayoutResult layout = LayoutConfirmBox(box, m_nStyle, m_strText, measure, buttonSize);
    // The message is text, not a label: an "&" in it (a file name's) is shown, not taken as a key.
    auto* message = new wxStaticText(this, kConfirmTextId, wxControl::EscapeMnemonics(WxText(m_strText)),
                                     wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    message->SetSize(ToWx(layout.text));
    for (const ConfirmButton& spec : layout.buttons) {
        auto* button = new wxButton(this, spec.id, WxText(spec.caption), wxDefaultPosition, wxDefaultSize,
                                    wxBU_EXACTFIT);
        button->SetSize(ToWx(spec.rect));
        button->Bind(wxEVT_BUTTON, [this, id = spec.id](wxCommandEvent&) { End(id); });
        // Comparing addresses finds the first button, which works only while spec is a reference
        // into layout.buttons; a copy would never match.
        if (&spec == &layout.buttons.front()) {
            button->SetDefault();
            button->SetFocus();
        }
    }
    m_check->SetSize(ToWx(layout.check));
    SetClientSize(layout.clientWidth, layout.clientHeight);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // Esc ends every box with Cancel, a Yes/No box too.
        if (event.GetKeyCode() == WXK_ESCAPE)
            End(IDCANCEL);
        else
            event.Skip();
    });
    // Closing the window goes through End as well, so m_nResult is set just as it is for a button.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { End(IDCANCEL); });
    CentreOnParent();
    return TRUE;
}

bool CConfirmDlg::IsChecked() const
{
    return m_check && m_check->IsShown() && m_check->GetValue();
}

void CConfirmDlg::End(int result)
{
    // DoModal tests this flag after CreateBox to tell an answer that is already known from a box
    // that still has to be shown.
    m_bEnded = true;
    m_nResult = result;
    // A box that was shown keeps its tick only when it ended in agreement, so a refusal never
    // becomes a lasting yes.
    if (m_bUseProfile && m_nStored == 0 && !m_strKey.empty() && m_check)
        WriteProfileInt("Confirmations", m_strKey, IsChecked() && (result == IDOK || result == IDYES) ? 1 : 0);
    // A stored answer arrives here before ShowModal, and EndModal may be called only while the
    // dialog is modal.
    if (IsModal())
        EndModal(result);
}

int CConfirmDlg::DoModal()
{
    CreateBox();
    if (m_bEnded)
        return m_nResult;
    return ShowModal();
}

namespace {

// The request's check box text only decides whether the box appears; the dialog uses its own
// label. The fixed key just keeps the check box visible, since nothing is read or written under it
// once the profile is off.
platform::MessageBoxAnswer ShowBox(const platform::MessageBoxRequest& request)
{
    wxWindow* parent = wxTheApp->GetTopWindow();
    CConfirmDlg box(parent, request.caption, request.text, request.style,
                    request.checkboxText.empty() ? std::string() : std::string("confirmation"));
    // The message functions read and keep the answer themselves.
    box.UseProfile(false);
    platform::MessageBoxAnswer answer;
    answer.result = box.DoModal();
    answer.checked = box.IsChecked();
    return answer;
}

class ConfirmDialogSink : public platform::MessageSink {
public:
    explicit ConfirmDialogSink(platform::MessageSink* next) : m_next(next) {}
    platform::MessageBoxAnswer Show(const platform::MessageBoxRequest& request) override
    {
        if (!request.confirmation || !wxTheApp)
            return m_next->Show(request);
        // The main thread must show the box directly: waiting on the future here would block the
        // very event loop that has to run the queued call.
        if (wxIsMainThread())
            return ShowBox(request);
        // The box belongs to the user-interface thread; a worker waits there for the answer.
        auto answer = std::make_shared<std::promise<platform::MessageBoxAnswer>>();
        std::future<platform::MessageBoxAnswer> result = answer->get_future();
        // The promise is shared because the queued functor must be copyable and a promise is not.
        // The request is copied into it, and the worker sleeps in get() until the main loop has
        // run the box.
        wxTheApp->CallAfter([answer, request] { answer->set_value(ShowBox(request)); });
        return result.get();
    }

private:
    // Not owned; it must outlive this sink.
    platform::MessageSink* m_next;
};

} // namespace

void InstallConfirmDialogSink()
{
    // The static is built on the first call and keeps the sink installed at that moment. A second
    // call reuses it, so it cannot end up forwarding to itself.
    static ConfirmDialogSink sink(&platform::GetMessageSink());
    platform::SetMessageSink(&sink);
}
