#include "platform/ui/WxBrowserControl.h"

#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/uri.h>
#include <wx/webview.h>
#include <wx/weakref.h>

#include <memory>

#include "platform/BrowserControl.h"
#include "platform/TextEncoding.h"

namespace platform {

namespace {

wxString ToWx(const std::string& text) { return wxString::FromUTF8(Cp1252ToUtf8(text)); }
std::string FromWx(const wxString& text) { return Utf8ToCp1252(text.utf8_string()); }

const char* MimeTypeOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const struct {
        const char* extension;
        const char* type;
    } types[] = {{"html", "text/html"}, {"htm", "text/html"}, {"css", "text/css"},      {"js", "text/javascript"},
                 {"png", "image/png"},  {"gif", "image/gif"}, {"jpg", "image/jpeg"},    {"jpeg", "image/jpeg"},
                 {"svg", "image/svg+xml"}, {"txt", "text/plain"}, {"xml", "text/xml"}};
    for (const auto& t : types)
        if (extension == t.extension)
            return t.type;
    return "application/octet-stream";
}

// Serves "course:///NAME" from the open course through the owner's reader.
class CourseSchemeHandler : public wxWebViewHandler {
public:
    explicit CourseSchemeHandler(std::function<bool(const std::string&, std::vector<uint8_t>*)> read)
        : wxWebViewHandler(kCourseScheme), m_read(std::move(read))
    {
    }

    wxFSFile* GetFile(const wxString& uri) override
    {
        wxString rest = uri.AfterFirst(':');
        while (rest.StartsWith("/"))
            rest.Remove(0, 1);
        rest = rest.BeforeFirst('?').BeforeFirst('#');
        const std::string name = FromWx(wxURI::Unescape(rest));
        std::vector<uint8_t> bytes;
        if (name.empty() || !m_read || !m_read(name, &bytes))
            return nullptr;
        wxMemoryOutputStream out;
        if (!bytes.empty())
            out.Write(bytes.data(), bytes.size());
        return new wxFSFile(new wxMemoryInputStream(out), uri, MimeTypeOf(name), wxString(), wxDateTime::Now());
    }

private:
    std::function<bool(const std::string&, std::vector<uint8_t>*)> m_read;
};

// The browser engine takes a scheme once per process and sends its requests to the view that
// registered it: a hidden view that lives as long as wx registers "course:" for every browser,
// and the newest browser's reader answers (there is one open course).
using CourseReader = std::function<bool(const std::string&, std::vector<uint8_t>*)>;
struct CourseReaderSlot {
    CourseReader reader;
    uint64_t owner = 0;
};
CourseReaderSlot& CurrentCourseReader()
{
    static CourseReaderSlot slot;
    return slot;
}

void RegisterCourseSchemeOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    auto* keeper = new wxFrame(nullptr, wxID_ANY, "course files", wxDefaultPosition, wxSize(10, 10),
                               wxFRAME_NO_TASKBAR | wxBORDER_NONE);
    wxWebView* view = wxWebView::New();
    view->RegisterHandler(wxSharedPtr<wxWebViewHandler>(
        new CourseSchemeHandler([](const std::string& name, std::vector<uint8_t>* bytes) {
            const CourseReader& reader = CurrentCourseReader().reader;
            return reader && reader(name, bytes);
        })));
    view->Create(keeper, wxID_ANY, "about:blank");
}

class WxBrowserControl : public BrowserControl {
public:
    WxBrowserControl(wxWindow* parent, BrowserEvents events) : m_events(std::move(events))
    {
        static uint64_t nextOwner = 1;
        m_owner = nextOwner++;
        RegisterCourseSchemeOnce();
        CurrentCourseReader() = CourseReaderSlot{m_events.readCourseFile, m_owner};
        wxWebView* view = wxWebView::New();
        m_view = view;
        m_view->Create(parent, wxID_ANY, "about:blank", wxDefaultPosition, wxSize(300, 100));
        m_view->EnableContextMenu(false);
        m_view->Bind(wxEVT_WEBVIEW_NAVIGATING, [this](wxWebViewEvent& event) {
            const std::string url = FromWx(event.GetURL());
            // The frame name is empty for the page itself.
            const bool mainFrame = event.GetTarget().empty();
            if (m_events.beforeNavigate && !m_events.beforeNavigate(url, mainFrame))
                event.Veto();
        });
        m_view->Bind(wxEVT_WEBVIEW_NEWWINDOW, [this](wxWebViewEvent& event) {
            if (m_events.newWindow)
                m_events.newWindow(FromWx(event.GetURL()));
        });
        m_view->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& event) {
            if (m_events.loaded)
                m_events.loaded(FromWx(event.GetURL()));
        });
    }
    ~WxBrowserControl() override
    {
        if (CurrentCourseReader().owner == m_owner)
            CurrentCourseReader() = CourseReaderSlot{};
        // The view may have gone with its parent window already (the frame closed first).
        if (m_view)
            m_view->Destroy();
    }

    void SetPlacement(const RECT& rect, bool visible) override
    {
        if (!m_view)
            return;
        m_view->SetSize(rect.left, rect.top, std::max<LONG>(rect.right - rect.left, 1),
                        std::max<LONG>(rect.bottom - rect.top, 1));
        m_view->Show(visible);
    }
    void Navigate(const std::string& url) override
    {
        if (m_view)
            m_view->LoadURL(ToWx(url));
    }
    void Reload() override
    {
        if (m_view)
            m_view->Reload();
    }
    std::string GetCurrentUrl() const override { return m_view ? FromWx(m_view->GetCurrentURL()) : std::string(); }
    bool IsLoading() const override { return m_view && m_view->IsBusy(); }
    bool SetZoom(int level) override
    {
        if (!m_view || level < wxWEBVIEW_ZOOM_TINY || level > wxWEBVIEW_ZOOM_LARGEST)
            return false;
        m_view->SetZoom(static_cast<wxWebViewZoom>(level));
        return true;
    }
    bool Print() override
    {
        if (!m_view)
            return false;
        m_view->Print();
        return true;
    }
    bool RunScript(const std::string& script, std::string* result) override
    {
        wxString output;
        if (!m_view || !m_view->RunScript(wxString::FromUTF8(script), &output))
            return false;
        if (result)
            *result = output.utf8_string();
        return true;
    }
    std::string GetPageText() const override
    {
        // Read by a script: the page-text call needs a browser extension that may be missing.
        wxString text;
        if (!m_view || !m_view->RunScript("document.body ? document.body.innerText : ''", &text))
            return {};
        return FromWx(text);
    }

private:
    wxWeakRef<wxWebView> m_view;
    BrowserEvents m_events;
    uint64_t m_owner = 0;
};

} // namespace

} // namespace platform

extern "C" __attribute__((visibility("default"))) platform::BrowserControl*
CorvantaCreateBrowserControl(wxWindow* parent, platform::BrowserEvents* events)
{
    if (!parent || !events || !wxWebView::IsBackendAvailable(wxWebViewBackendDefault))
        return nullptr;
    return new platform::WxBrowserControl(parent, std::move(*events));
}
