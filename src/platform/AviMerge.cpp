/*
 * Runs one GStreamer pipeline in which a demuxed video stream and a parsed wave stream, each
 * through its own queue, meet in the AVI muxer and go on to a file sink. MergeVideoAndWave creates
 * the target and checks the sources; RunMerge then builds the pipeline and blocks until a message
 * on the bus ends the wait. Meanwhile callbacks on GStreamer's threads note in a shared MergeState
 * how far each source got, and these flags decide whether an error counts as NotOpened or as a
 * failed copy. A target whose merge fails is removed again.
 */
#include "platform/AviMerge.h"

#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/GstSupport.h"

namespace platform {

namespace {

// A source is open when it can be read; its stream when the demuxer found it.
bool Readable(const std::string& file)
{
    // With the error_code overload a missing file gives false instead of an exception.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    std::ifstream in(file, std::ios::binary);
    return in.good();
}

// Lives on RunMerge's stack while streaming threads write the flags and the waiting thread reads
// them, hence the atomics. The queue is borrowed from the pipeline.
struct MergeState {
    GstElement* videoQueue = nullptr;
    std::atomic<bool> videoOpened{false};
    std::atomic<bool> audioOpened{false};
    std::atomic<bool> noVideo{false};
};

// The demuxer has no output pads until it has read the file's header, so the video branch is
// joined here and not in RunMerge. A pad named "video_0" passes the prefix test, "audio_0" does
// not.
void OnDemuxPad(GstElement* demux, GstPad* pad, gpointer data)
{
    auto* state = static_cast<MergeState*>(data);
    gchar* name = gst_pad_get_name(pad);
    const bool video = g_str_has_prefix(name, "video_");
    g_free(name);
    if (!video || state->videoOpened)
        return; // the AVI's other streams are not copied
    // Set before linking, so a refused stream still counts as opened and a second video pad is
    // ignored.
    state->videoOpened = true;
    GstPad* sink = gst_element_get_static_pad(state->videoQueue, "sink");
    // The stream is there, but the muxer takes no stream of its kind.
    if (gst_pad_link(pad, sink) != GST_PAD_LINK_OK)
        gst_element_post_message(
            demux, gst_message_new_application(GST_OBJECT(demux), gst_structure_new_empty("video-refused")));
    gst_object_unref(sink);
}

// Comes after the demuxer's last new pad, so an unset videoOpened now means that the file has no
// video stream.
void OnDemuxNoMorePads(GstElement* demux, gpointer data)
{
    auto* state = static_cast<MergeState*>(data);
    if (state->videoOpened)
        return;
    // The muxer would wait for the video for ever.
    state->noVideo = true;
    gst_element_post_message(demux, gst_message_new_application(GST_OBJECT(demux), gst_structure_new_empty("no-video")));
}

// Caps leaving the wave parser show that it understood the header; an error in the audio branch
// after that is a failed copy, not a failed open.
GstPadProbeReturn OnAudioEvent(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_CAPS)
        static_cast<MergeState*>(data)->audioOpened = true;
    return GST_PAD_PROBE_OK;
}

// An error may come from an object inside an element, such as a pad, so ancestors count too.
bool IsIn(GstObject* object, std::initializer_list<GstElement*> elements)
{
    for (GstElement* element : elements)
        if (object == GST_OBJECT(element) || gst_object_has_as_ancestor(object, GST_OBJECT(element)))
            return true;
    return false;
}

AviMergeResult RunMerge(const std::string& videoFile, const std::string& waveFile, const std::string& targetFile)
{
    GstElement* pipeline = gst_pipeline_new("avi-merge");
    GstElement* videoSource = gst_element_factory_make("filesrc", nullptr);
    GstElement* demux = gst_element_factory_make("avidemux", nullptr);
    GstElement* videoQueue = gst_element_factory_make("queue", nullptr);
    GstElement* audioSource = gst_element_factory_make("filesrc", nullptr);
    GstElement* parse = gst_element_factory_make("wavparse", nullptr);
    GstElement* audioQueue = gst_element_factory_make("queue", nullptr);
    GstElement* mux = gst_element_factory_make("avimux", nullptr);
    GstElement* sink = gst_element_factory_make("filesink", nullptr);
    GstElement* all[] = {videoSource, demux, videoQueue, audioSource, parse, audioQueue, mux, sink};
    bool made = pipeline != nullptr;
    for (GstElement* element : all)
        made = made && element != nullptr;
    if (!made) {
        // Until the bin takes them the elements have no owner, so those that were made are
        // released one by one. After gst_bin_add_many the pipeline owns them.
        for (GstElement* element : all)
            if (element)
                gst_object_unref(element);
        if (pipeline)
            gst_object_unref(pipeline);
        return AviMergeResult::NotOpened;
    }
    gst_bin_add_many(GST_BIN(pipeline), videoSource, demux, videoQueue, audioSource, parse, audioQueue, mux, sink,
                     nullptr);
    g_object_set(videoSource, "location", videoFile.c_str(), nullptr);
    g_object_set(audioSource, "location", waveFile.c_str(), nullptr);
    g_object_set(sink, "location", targetFile.c_str(), nullptr);

    MergeState state;
    state.videoQueue = videoQueue;
    // Both of the muxer's inputs exist before any data flows, so it waits for both streams.
    GstPad* muxVideo = gst_element_request_pad_simple(mux, "video_%u");
    GstPad* muxAudio = gst_element_request_pad_simple(mux, "audio_%u");
    GstPad* videoOut = gst_element_get_static_pad(videoQueue, "src");
    GstPad* audioOut = gst_element_get_static_pad(audioQueue, "src");
    GstPad* parseOut = gst_element_get_static_pad(parse, "src");
    // The demuxer's link to videoQueue is absent here because OnDemuxPad makes it. The first
    // failure skips the remaining links, and the pipeline is then never started.
    bool linked = muxVideo && muxAudio && videoOut && audioOut &&
                  gst_pad_link(videoOut, muxVideo) == GST_PAD_LINK_OK &&
                  gst_pad_link(audioOut, muxAudio) == GST_PAD_LINK_OK && gst_element_link(videoSource, demux) &&
                  gst_element_link_many(audioSource, parse, audioQueue, nullptr) && gst_element_link(mux, sink);
    if (parseOut)
        gst_pad_add_probe(parseOut, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, OnAudioEvent, &state, nullptr);
    for (GstPad* pad : {videoOut, audioOut, parseOut})
        if (pad)
            gst_object_unref(pad);
    // Connected before the pipeline plays, so that no pad can appear unnoticed.
    g_signal_connect(demux, "pad-added", G_CALLBACK(OnDemuxPad), &state);
    g_signal_connect(demux, "no-more-pads", G_CALLBACK(OnDemuxNoMorePads), &state);

    AviMergeResult result = AviMergeResult::VideoCopyFailed;
    if (linked && gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
        GstBus* bus = gst_element_get_bus(pipeline);
        // A limit only against a stalled pipeline: a merge of any real length ends long before.
        const GstClockTime limit = 600 * GST_SECOND;
        // The first of these three kinds of message decides the result; others are dropped while
        // waiting.
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus, limit, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_APPLICATION));
        if (!message) {
            result = AviMergeResult::VideoCopyFailed;
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
            // The pipeline reports end of stream once its one sink has received it, after the
            // muxer's last output.
            result = AviMergeResult::Merged;
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_APPLICATION) {
            const GstStructure* what = gst_message_get_structure(message);
            result = what && gst_structure_has_name(what, "video-refused") ? AviMergeResult::VideoCopyFailed
                                                                           : AviMergeResult::NotOpened;
        } else {
            // The branch the error came from picks the flag to ask. Garbage in place of an AVI
            // fails in demux with videoOpened unset: NotOpened. An error from the muxer or the
            // file sink counts as VideoCopyFailed.
            GstObject* from = GST_MESSAGE_SRC(message);
            if (IsIn(from, {audioSource, parse, audioQueue}))
                result = state.audioOpened ? AviMergeResult::AudioCopyFailed : AviMergeResult::NotOpened;
            else if (IsIn(from, {videoSource, demux, videoQueue}))
                result = state.videoOpened ? AviMergeResult::VideoCopyFailed : AviMergeResult::NotOpened;
            else
                result = AviMergeResult::VideoCopyFailed;
            // Without a video stream other elements may fail first, so this flag overrides
            // whichever of them is blamed.
            if (state.noVideo)
                result = AviMergeResult::NotOpened;
        }
        if (message)
            gst_message_unref(message);
        gst_object_unref(bus);
    }
    // Stops the streaming threads before state goes out of scope, and must come before the
    // elements are released.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    if (muxVideo) {
        gst_element_release_request_pad(mux, muxVideo);
        gst_object_unref(muxVideo);
    }
    if (muxAudio) {
        gst_element_release_request_pad(mux, muxAudio);
        gst_object_unref(muxAudio);
    }
    gst_object_unref(pipeline);
    return result;
}

} // namespace

AviMergeResult MergeVideoAndWave(const std::string& videoFile, const std::string& waveFile,
                                 const std::string& targetFile)
{
    if (!StartGStreamer())
        return AviMergeResult::NotOpened;
    {
        // The target is made first, as the sources are opened only into a file that exists.
        std::ofstream target(targetFile, std::ios::binary | std::ios::trunc);
        // Fails when the target's folder does not exist; nothing was made, so nothing is removed.
        if (!target)
            return AviMergeResult::NotOpened;
    }
    AviMergeResult result = AviMergeResult::NotOpened;
    if (Readable(videoFile) && Readable(waveFile))
        result = RunMerge(videoFile, waveFile, targetFile);
    if (result != AviMergeResult::Merged) {
        std::error_code error;
        std::filesystem::remove(targetFile, error);
    }
    return result;
}

} // namespace platform
