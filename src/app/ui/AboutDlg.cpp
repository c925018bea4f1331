/*
 * Builds the About box and puts the splash picture on the screen. The box's controls are laid out
 * in CreateControls, and OnInitDialog then fills in the system version and wraps the notices. For
 * the splash, InstallSplashView registers a maker that decodes the PNG picture, opens a
 * SplashFrame and returns a SplashHandle; destroying that handle closes the frame. The maker has
 * to be installed before a splash is asked for.
 */
#include "app/ui/AboutDlg.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "app/ui/MainFrameWindow.h"
#include "app/SplashWnd.h"
#include "app/ui/AppControls.h"
#include "app/ui/LinkStatic.h"
#include "app/ui/OXBitmapButton.h"
#include "storage/Cpu.h"
#include "storage/SystemInfo.h"

const char* const kMakerWebAddress = "https://www.hallowmere.example/";

namespace {

// The libraries the program is built on, with the notices their licences ask for.
constexpr const char* kNotices =
    "wxWidgets, cairo, pango, GStreamer, libxml2, libcurl, zlib, minizip, libpng, "
    "the Independent JPEG Group's libjpeg, and libtiff: Copyright (c) 1988-1997 Sam Leffler, "
    "Copyright (c) 1991-1997 Silicon Graphics, Inc.";

} // namespace

CAboutDlg::CAboutDlg(wxWindow* parent) : CAppDialog(178, parent) {}

void CAboutDlg::CreateControls()
{
    SetTitle(L"About Kestrin");
    SetTemplateSize(220, 188);
    auto t = Template();
    // Each text becomes a CAppStatic, whose constructor looks for a replacement by control id, so
    // the captions given here are defaults.
    auto text = [&](int id, const char* label, int x, int y, int w, int h, long style = 0) {
        return new CAppStatic(this, id, label, t.Units(x, y), t.UnitsSize(w, h), style);
    };
    CAppStatic* product = text(kProduct, "Corvanta 8", 10, 8, 200, 14);
    wxFont big = product->GetFont();
    // Enlarged relative to the control's own font: 9 points become 15.
    big.SetPointSize(big.GetPointSize() + 6);
    big.MakeBold();
    product->SetFont(big);
    text(2100, "Professional Edition", 10, 24, 200, 9);
    text(917, "Copyright (c) Hallowmere. All rights reserved.", 10, 36, 200, 9);
    text(921, "Written by the Corvanta team.", 10, 46, 200, 9);
    // Left empty here; OnInitDialog sets the text.
    text(kSystemVersion, "", 10, 60, 200, 9);
    text(593, "Disk Space", 10, 72, 100, 9);
    text(918, "Memory Available:", 10, 82, 80, 9, wxALIGN_RIGHT);
    text(632, "Memory Available", 94, 82, 110, 9);
    text(919, "Visit the Hallowmere web site", 10, 96, 200, 9);
    m_pLink = new CLinkStatic(this, kWebLink, kMakerWebAddress, t.Units(10, 106), t.UnitsSize(200, 9));
    m_pLink->SetURL(kMakerWebAddress);
    text(34080, "Portions", 10, 120, 200, 9);
    text(kLibraryNotices, kNotices, 10, 130, 200, 34);
    // The box's own buttons are the owner-drawn ones, their captions open to translation.
    SubclassBitmapButton(t.Button(IDOK, "O&K", 160, 168, 50, 14), IDOK);
    // The developer buttons stay hidden and disabled.
    const struct {
        int id;
        const char* label;
    } hidden[] = {{963, "CPU Speed"}, {964, "Test"}, {1091, "Process Jump"}, {1130, "AutoDial"}, {1131, "Hangup"}};
    for (const auto& button : hidden) {
        // The five buttons share one position, which does not matter while they are hidden.
        wxButton* b = t.Button(button.id, button.label, 10, 168, 40, 14);
        b->Hide();
        b->Disable();
    }
    // What the hidden buttons would do, were they ever shown.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        // The measured values are dropped when the handler returns; nothing is shown.
        double hz = 0, deviation = 0;
        EstimateCpuClock(&hz, &deviation, 5, 100);
    }, 963);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowSystemInformation(); }, 964);
}

BOOL CAboutDlg::OnInitDialog()
{
    const BOOL result = CAppDialog::OnInitDialog();
    SetDlgItemText(kSystemVersion, GetWindowsVersionText());
    // The notices are one long line without breaks, so Wrap puts breaks in at the control's
    // present width. This needs the control to exist with its final size.
    if (auto* notices = dynamic_cast<wxStaticText*>(GetDlgItem(kLibraryNotices)))
        notices->Wrap(notices->GetSize().x);
    return result;
}

namespace {

// The picture in a borderless window of its own size, centred over the frame.
class SplashFrame : public wxFrame {
public:
    // Stays on top and out of the task bar. Floating on the parent is asked for only when there is
    // one, because wxFRAME_FLOAT_ON_PARENT requires a parent.
    SplashFrame(wxWindow* parent, const wxBitmap& picture)
        : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, picture.GetSize(),
                  wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | (parent ? wxFRAME_FLOAT_ON_PARENT : 0)),
          m_picture(picture), m_parent(parent)
    {
        SetClientSize(picture.GetSize());
        // The paint handler draws the whole client area, so wx is told not to erase the background
        // first, which would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.DrawBitmap(m_picture, 0, 0);
        });
        Show();
        // Without a window manager the size asked for at creation may not hold until shown.
        SetClientSize(picture.GetSize());
        if (parent)
            CentreOnParent();
        else
            CentreOnScreen();
        // Paints at once instead of waiting for the event loop, which may not be running yet while
        // the program starts.
        Update();
    }
    ~SplashFrame() override
    {
        // Has the parent redraw the area that the splash covered.
        if (m_parent)
            m_parent->Refresh();
    }
private:
    wxBitmap m_picture;
    wxWindow* m_parent;
};

class SplashHandle : public SplashView {
public:
    explicit SplashHandle(SplashFrame* frame) : m_frame(frame) {}
    // A top-level window is ended with Destroy, not delete, so that wx can free it after its
    // pending events. The handle must go before the owner window, since a parent takes its child
    // windows with it and m_frame would then point to nothing.
    ~SplashHandle() override { m_frame->Destroy(); }

private:
    SplashFrame* m_frame;
};

} // namespace

void InstallSplashView()
{
    SetSplashViewMaker([](void* parent, const platform::ResourceData& picture) -> std::unique_ptr<SplashView> {
        // The stream reads the resource's bytes in place, so they have to stay valid until
        // LoadFile is done.
        wxMemoryInputStream stream(picture.bytes, picture.size);
        wxImage image;
        // LoadFile needs a PNG handler. The handlers are registered only if none is there yet, so
        // later splashes do not add them again.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
        // A picture that cannot be decoded gives a null view, and no window is made.
        if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG) || !image.IsOk())
            return nullptr;
        // The splash is asked for by the main frame while it is made.
        auto* window = parent ? dynamic_cast<MainFrameWindow*>(static_cast<CMainFrame*>(parent)) : nullptr;
        // The maker's void pointer must have been made from a CMainFrame pointer, as the
        // static_cast cannot check it. A frame that is not a MainFrameWindow gives no owner, and
        // the splash is then centred on the screen.
        wxWindow* owner = window ? window->GetWxFrame() : nullptr;
        auto* frame = new SplashFrame(owner, wxBitmap(image));
        return std::make_unique<SplashHandle>(frame);
    });
}
