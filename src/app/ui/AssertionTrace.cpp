/*
 * Turns a failed wx assertion into one line of text for the trace client and standard error, then
 * lets the program carry on.
 */
#include "app/ui/AssertionTrace.h"

#include <wx/debug.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <cstdio>
#include <string>

#include "platform/ui/WxText.h"
#include "storage/TraceClient.h"

namespace {

// Builds a line such as "wx assertion failed: a.cpp(12) in Run(): p: no page"; the last part is
// left out when the message is empty.
void TraceAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                    const wxString& message)
{
    std::string text = "wx assertion failed: " + platform::Utf8FromWx(file) + "(" + std::to_string(line) + ") in " +
                       platform::Utf8FromWx(function) + "(): " + platform::Utf8FromWx(condition);
    if (!message.empty())
        text += ": " + platform::Utf8FromWx(message);
    // The trace client belongs to the interface thread; a worker's assertion goes to stderr only.
    if (wxThread::IsMain())
        g_trace.Trace(text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace

// Replaces the handler for the whole process.
void RouteWxAssertionsToTrace() { wxSetAssertHandler(TraceAssertion); }
