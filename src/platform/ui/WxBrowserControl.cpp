#include "platform/ui/WxBrowserControl.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/nativewin.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "platform/BrowserControl.h"
#include "platform/ModalDialogs.h"
#include "platform/TextEncoding.h"

namespace platform {

namespace {

std::string FromUtf8(const char* text) { return text ? Utf8ToCp1252(text) : std::string(); }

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

// The name of the course file a "course:" address asks for: what it names in its site without
// the query and the fragment, unescaped. "" when it names none.
std::string CourseFileName(const char* address)
{
    std::string host;
    std::string path;
    if (!address || !SplitCourseAddress(address, host, path))
        return {};
    path = path.substr(0, path.find_first_of("?#"));
    gchar* unescaped = g_uri_unescape_string(path.c_str(), nullptr);
    const std::string name = FromUtf8(unescaped);
    g_free(unescaped);
    return name.find('\0') == std::string::npos ? name : std::string();
}

class WxBrowserControl;

// The engine's session of one site: a context of its own whose data is held in memory, never
// on disk, with "course:" registered on it, and the browsers that use it. A request for a
// course file is answered by the reader of the browser that made it. A course's session lasts
// until its site is ended, so its pages share what they keep across page turns; a browser
// without a site has a session of its own.
struct SiteSession {
    WebKitWebContext* context = nullptr;
    std::map<WebKitWebView*, WxBrowserControl*> browsers;
    bool ended = false;
};

std::map<std::string, SiteSession>& Sites()
{
    static std::map<std::string, SiteSession> sites;
    return sites;
}

// Sessions without a site are told apart by a key of their own.
std::string NewPrivateSessionKey()
{
    static uint64_t next = 0;
    return "\n" + std::to_string(++next);
}

void ServeCourseFile(WebKitURISchemeRequest* request, gpointer data);

WebKitWebContext* AcquireSession(const std::string& key)
{
    auto found = Sites().find(key);
    if (found != Sites().end())
        return found->second.context;
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    // The session is found again by its key, so that a request arriving after the session was
    // given up finds nothing rather than freed memory.
    webkit_web_context_register_uri_scheme(context, kCourseScheme, ServeCourseFile, g_strdup(key.c_str()), g_free);
    Sites()[key].context = context;
    return context;
}

void EndSessionIfDone(std::map<std::string, SiteSession>::iterator session)
{
    if (!session->second.ended || !session->second.browsers.empty())
        return;
    WebKitWebContext* context = session->second.context;
    Sites().erase(session);
    g_object_unref(context);
}

void ReleaseSession(const std::string& key, WebKitWebView* view)
{
    auto found = Sites().find(key);
    if (found == Sites().end())
        return;
    found->second.browsers.erase(view);
    EndSessionIfDone(found);
}

void EndSite(const std::string& host)
{
    auto found = Sites().find(host);
    if (found == Sites().end())
        return;
    found->second.ended = true;
    EndSessionIfDone(found);
}

class WxBrowserControl : public BrowserControl {
public:
    WxBrowserControl(wxWindow* parent, BrowserEvents events, const BrowserSite& site)
        : m_events(std::move(events)), m_strSession(site.host.empty() ? NewPrivateSessionKey() : site.host)
    {
        WebKitWebContext* context = AcquireSession(m_strSession);
        m_pWebView = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new_with_context(context)));
        SiteSession& session = Sites()[m_strSession];
        session.browsers[m_pWebView] = this;
        session.ended = session.ended || site.host.empty();
        g_signal_connect(m_pWebView, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
        g_signal_connect(m_pWebView, "load-changed", G_CALLBACK(OnLoadChanged), this);
        g_signal_connect(m_pWebView, "close", G_CALLBACK(OnClose), this);
        // No context menu: it would offer to open links in new windows and to save pages.
        g_signal_connect(m_pWebView, "context-menu", G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                                                     WebKitHitTestResult*, gpointer) { return TRUE; }),
                         nullptr);
        m_window = new wxNativeWindow(parent, wxID_ANY, GTK_WIDGET(m_pWebView));
        m_window->SetSize(0, 0, 300, 100);
        // No page of its own before the first navigation: the engine lets only the first page
        // of a browser's history close its window (window.close()).
    }
    ~WxBrowserControl() override
    {
        g_signal_handlers_disconnect_by_data(m_pWebView, this);
        webkit_web_view_stop_loading(m_pWebView);
        ReleaseSession(m_strSession, m_pWebView);
        // The window may have gone with its parent already (the frame closed first).
        if (m_window) {
            GiveKeysToPage();
            m_window->Destroy();
        }
        g_object_unref(m_pWebView);
    }

    bool ReadCourseFile(const std::string& name, std::vector<uint8_t>* bytes) const
    {
        return m_events.readCourseFile && m_events.readCourseFile(name, bytes);
    }

    void SetPlacement(const RECT& rect, bool visible) override
    {
        if (!m_window)
            return;
        m_window->SetSize(rect.left, rect.top, std::max<LONG>(rect.right - rect.left, 1),
                          std::max<LONG>(rect.bottom - rect.top, 1));
        if (!visible)
            GiveKeysToPage();
        m_window->Show(visible);
    }
    void Navigate(const std::string& url) override
    {
        webkit_web_view_load_uri(m_pWebView, Cp1252ToUtf8(url).c_str());
    }
    void Reload() override { webkit_web_view_reload(m_pWebView); }
    std::string GetCurrentUrl() const override { return FromUtf8(webkit_web_view_get_uri(m_pWebView)); }
    bool IsLoading() const override { return webkit_web_view_is_loading(m_pWebView); }
    bool SetZoom(int level) override
    {
        // The five text sizes, smallest to largest, as page zoom factors.
        static const double kZoom[] = {0.6, 0.8, 1.0, 1.3, 1.6};
        if (level < 0 || level > 4)
            return false;
        webkit_web_view_set_zoom_level(m_pWebView, kZoom[level]);
        return true;
    }
    bool Print() override
    {
        WebKitPrintOperation* operation = webkit_print_operation_new(m_pWebView);
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(m_pWebView));
        webkit_print_operation_run_dialog(operation, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
        g_object_unref(operation);
        return true;
    }
    bool RunScript(const std::string& script, std::string* result) override
    {
        std::string output;
        if (!Evaluate(script, output))
            return false;
        if (result)
            *result = output;
        return true;
    }
    std::string GetPageText() const override
    {
        std::string text;
        return Evaluate("document.body ? document.body.innerText : ''", text) ? FromUtf8(text.c_str()) : std::string();
    }

private:
    // The page's keys go on reaching the view when the browser that had them goes or hides with
    // its page: GTK would leave the keyboard with no window of the frame, and the page keys
    // would stay dead until the learner clicked the page. (A panel's own SetFocus would hand
    // them straight back to this child.)
    void GiveKeysToPage()
    {
        auto* page = m_window ? dynamic_cast<wxPanel*>(m_window->GetParent()) : nullptr;
        if (page && gtk_widget_is_focus(GTK_WIDGET(m_pWebView)))
            page->SetFocusIgnoringChildren();
    }

    // Runs a script in the page and gives its result as UTF-8 text, waited for in a loop of its
    // own (the engine answers asynchronously); false when the script failed or the page did not
    // answer within ten seconds.
    bool Evaluate(const std::string& script, std::string& result) const
    {
        struct Answer {
            bool done = false;
            bool ok = false;
            std::string text;
        } answer;
        GCancellable* cancellable = g_cancellable_new();
        webkit_web_view_evaluate_javascript(
            m_pWebView, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, cancellable,
            [](GObject* view, GAsyncResult* outcome, gpointer data) {
                auto* got = static_cast<Answer*>(data);
                if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), outcome, nullptr)) {
                    gchar* text = jsc_value_to_string(value);
                    got->text = text ? text : "";
                    got->ok = true;
                    g_free(text);
                    g_object_unref(value);
                }
                got->done = true;
            },
            &answer);
        const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
        // The wait runs the toolkit's loop, timers and posted turns with it; the page that asked
        // for the answer must still be there when it comes.
        ModalDialogScope waiting;
        while (!answer.done) {
            if (g_get_monotonic_time() > deadline)
                g_cancellable_cancel(cancellable);
            g_main_context_iteration(nullptr, TRUE);
        }
        g_object_unref(cancellable);
        result = answer.text;
        return answer.ok;
    }

    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data)
    {
        auto* self = static_cast<WxBrowserControl*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            // Only here does the engine tell the page's own document from a frame's: the page's
            // new document is put to the guard before it replaces the one shown.
            auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            if (!webkit_response_policy_decision_is_main_frame_main_resource(response))
                return FALSE;
            const std::string url =
                FromUtf8(webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response)));
            if (!self->m_events.beforeNavigate)
                return FALSE;
            // A server that sends the page on to another address has not moved the page: the
            // page is held to the address it asked for, the address it lands on to the schemes.
            // The page shown coming again (a reload) does not leave it either.
            const std::string& asked = self->m_strLoadAsked;
            bool allowed = false;
            if (url == self->m_strShown)
                allowed = self->m_events.beforeNavigate(url, false);
            else if (!self->m_bLoadRedirected || asked.empty() || asked == url)
                allowed = self->m_events.beforeNavigate(url, true);
            else
                allowed = self->m_events.beforeNavigate(url, false) && self->m_events.beforeNavigate(asked, true);
            if (!allowed) {
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
            return FALSE;
        }
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            return FALSE;
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const std::string url = FromUtf8(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            if (self->m_events.newWindow)
                self->m_events.newWindow(url);
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        // A navigation may be the page's or any of its frames' (a frame's carries no name of its
        // own): it is put to the guard as a frame's, and the page's again when its answer comes.
        // A link the learner follows or a form the learner sends, aimed at no named frame, is
        // taken for the page's own at once, so that a refused one is never sent and the page
        // stays as it was, even when the address does not answer.
        if (!webkit_navigation_action_is_redirect(action))
            self->m_strLastAsked = url;
        const WebKitNavigationType kind = webkit_navigation_action_get_navigation_type(action);
        const char* frame = webkit_navigation_action_get_frame_name(action);
        const bool byLearner = (kind == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED || kind == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED) &&
                               webkit_navigation_action_is_user_gesture(action) && (!frame || !*frame);
        if (self->m_events.beforeNavigate && !self->m_events.beforeNavigate(url, byLearner)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        return FALSE;
    }
    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
    {
        auto* self = static_cast<WxBrowserControl*>(data);
        if (event == WEBKIT_LOAD_STARTED) {
            self->m_strLoadAsked = self->m_strLastAsked;
            self->m_bLoadRedirected = false;
        } else if (event == WEBKIT_LOAD_REDIRECTED) {
            self->m_bLoadRedirected = true;
        } else if (event == WEBKIT_LOAD_COMMITTED) {
            const gchar* shown = webkit_web_view_get_uri(view);
            self->m_strShown = shown ? FromUtf8(shown) : std::string();
        }
        if (event == WEBKIT_LOAD_FINISHED && self->m_events.loaded)
            self->m_events.loaded(FromUtf8(webkit_web_view_get_uri(view)));
    }

    static void OnClose(WebKitWebView*, gpointer data)
    {
        auto* self = static_cast<WxBrowserControl*>(data);
        if (self->m_events.quit)
            self->m_events.quit();
    }

    BrowserEvents m_events;
    std::string m_strSession;
    // The address of the last navigation that was no server's sending on, and the one the
    // page's load began with; whether a server has sent that load on.
    std::string m_strLastAsked;
    std::string m_strLoadAsked;
    bool m_bLoadRedirected = false;
    // The address of the page shown.
    std::string m_strShown;
    WebKitWebView* m_pWebView = nullptr;
    wxWeakRef<wxNativeWindow> m_window;
};

void ServeCourseFile(WebKitURISchemeRequest* request, gpointer data)
{
    const std::string key = static_cast<const char*>(data);
    const WxBrowserControl* owner = nullptr;
    auto site = Sites().find(key);
    if (site != Sites().end()) {
        auto browser = site->second.browsers.find(webkit_uri_scheme_request_get_web_view(request));
        if (browser != site->second.browsers.end())
            owner = browser->second;
    }
    const std::string name = CourseFileName(webkit_uri_scheme_request_get_uri(request));
    std::vector<uint8_t> bytes;
    if (!owner || name.empty() || !owner->ReadCourseFile(name, &bytes)) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "No such course file");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    GBytes* content = g_bytes_new(bytes.data(), bytes.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(content);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(bytes.size()), MimeTypeOf(name));
    g_object_unref(stream);
    g_bytes_unref(content);
}

} // namespace

} // namespace platform

extern "C" __attribute__((visibility("default"))) platform::BrowserControl*
CorvantaCreateBrowserControl(wxWindow* parent, platform::BrowserEvents* events, const platform::BrowserSite* site)
{
    if (!parent || !events || !site)
        return nullptr;
    return new platform::WxBrowserControl(parent, std::move(*events), *site);
}

extern "C" __attribute__((visibility("default"))) void CorvantaEndBrowserSite(const std::string* host)
{
    if (host)
        platform::EndSite(*host);
}
