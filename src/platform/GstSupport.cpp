#include "platform/GstSupport.h"

#include <cstdlib>

namespace platform {

bool StartGStreamer()
{
    static const bool started = [] { return gst_init_check(nullptr, nullptr, nullptr) != FALSE; }();
    return started;
}

std::string SinkDescription(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    return value && *value ? value : fallback;
}

GstElement* MakeSinkFromDescription(const std::string& description)
{
    if (!StartGStreamer())
        return nullptr;
    GError* error = nullptr;
    GstElement* sink = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
    if (error) {
        g_error_free(error);
        if (sink)
            gst_object_unref(sink);
        return nullptr;
    }
    return sink;
}

GstElement* MakeAudioSink()
{
    return MakeSinkFromDescription(SinkDescription("CORVANTA_AUDIO_SINK", "autoaudiosink"));
}

} // namespace platform
