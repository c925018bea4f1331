#include "platform/GstSupport.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Demuxers that fetch what a file names from the network: streaming playlists and session
// descriptions. The players open files of a course, which anyone may have written; such a file
// is no media to them, and is never a way to make the program connect somewhere.
void KeepNetworkDemuxersOut()
{
    GList* factories = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DEMUXER, GST_RANK_NONE);
    for (GList* item = factories; item; item = item->next) {
        GstElementFactory* factory = GST_ELEMENT_FACTORY(item->data);
        const gchar* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
        if (klass && (std::strstr(klass, "Adaptive") || std::strstr(klass, "Network")))
            gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), GST_RANK_NONE);
    }
    gst_plugin_feature_list_free(factories);
}

} // namespace

bool StartGStreamer()
{
    static const bool started = [] {
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return false;
        KeepNetworkDemuxersOut();
        return true;
    }();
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
