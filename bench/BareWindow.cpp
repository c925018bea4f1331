// The peer of the player's benchmark (PlayerBench.cpp): a bare wxGTK frame whose client area,
// of the size given, is painted in one colour and, at every key, in the other. Given a delay, it
// shows white until that long after it started, as a course shows its first page only when the
// view's first-page timer (333 ms from the course's opening) has run.
//   BareWindow WIDTH HEIGHT RRGGBB RRGGBB [FIRST_PAGE_MS]
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <cstdlib>

namespace {

wxColour ColourOf(const wxString& hex)
{
    const unsigned long value = std::strtoul(hex.utf8_str(), nullptr, 16);
    return wxColour((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

class BareFrame : public wxFrame {
public:
    BareFrame(const wxSize& size, const wxColour& first, const wxColour& second, long firstPageMs)
        : wxFrame(nullptr, wxID_ANY, L"bare window"), m_colours{first, second}, m_timer(this)
    {
        SetClientSize(size);
        // One panel over the client area, as the player's view is, which takes the keys.
        auto* page = new wxPanel(this, wxID_ANY, wxDefaultPosition, size, wxWANTS_CHARS);
        page->SetBackgroundStyle(wxBG_STYLE_PAINT);
        page->Bind(wxEVT_PAINT, [this, page](wxPaintEvent&) {
            wxPaintDC dc(page);
            dc.SetBackground(wxBrush(m_pageShown ? m_colours[m_shown] : *wxWHITE));
            dc.Clear();
        });
        page->Bind(wxEVT_KEY_DOWN, [this, page](wxKeyEvent&) {
            m_shown = 1 - m_shown;
            page->Refresh(false);
        });
        page->SetFocus();
        if (firstPageMs > 0) {
            m_pageShown = false;
            Bind(wxEVT_TIMER, [this, page](wxTimerEvent&) {
                m_pageShown = true;
                page->Refresh(false);
            });
            m_timer.StartOnce(static_cast<int>(firstPageMs));
        }
    }

private:
    wxColour m_colours[2];
    int m_shown = 0;
    bool m_pageShown = true;
    wxTimer m_timer;
};

class BareApp : public wxApp {
public:
    bool OnInit() override
    {
        if (argc != 5 && argc != 6)
            return false;
        long width = 0, height = 0, firstPageMs = 0;
        argv[1].ToLong(&width);
        argv[2].ToLong(&height);
        if (argc == 6)
            argv[5].ToLong(&firstPageMs);
        auto* frame = new BareFrame(wxSize(static_cast<int>(width), static_cast<int>(height)), ColourOf(argv[3]),
                                    ColourOf(argv[4]), firstPageMs);
        frame->Show();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP(BareApp);
