/*
 * Plays one wave sound at a time through a GStreamer pipeline that is built anew for each sound.
 * PlayWaveFile reads a file into memory and hands it to PlayWave, which rewrites the wave, stops
 * the sound before it, feeds the bytes in and then watches the bus: on the calling thread for a
 * synchronous sound, on a thread of its own for SND_ASYNC. m_mutex guards m_current, while the
 * atomics in the playback carry the stop request, the playing state and the round count between
 * threads.
 */
#include "platform/Sound.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include "platform/GstSupport.h"
#include "platform/MediaEngine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace platform {

namespace {

constexpr uintmax_t kMaxWaveFile = 64u * 1024 * 1024;

} // namespace

bool LooksLikeWave(const uint8_t* data, size_t size)
{
    // Bytes 4 to 7 hold the RIFF size and are not compared.
    return data && size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

std::string SoundOutput::SinkName()
{
    return SinkDescription("CORVANTA_AUDIO_SINK", "autoaudiosink");
}

// One sound: its pipeline and the thread that watches its bus for the end (to loop or finish).
struct SoundOutput::Playback {
    GstElement* pipeline = nullptr;
    GstElement* source = nullptr;
    std::shared_ptr<std::vector<uint8_t>> data;
    bool loop = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> playing{false};
    std::atomic<int> rounds{0};
    std::thread watcher;
    // When the current round started, for the pace of a looped sound.
    std::chrono::steady_clock::time_point roundStart;

    ~Playback()
    {
        // GStreamer requires the NULL state before the last reference to an element goes. A Build
        // that failed half way also ends here, possibly without a pipeline.
        if (pipeline) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        }
    }

    // Hands the whole wave to the source and closes the stream.
    void Feed()
    {
        // The buffer wraps the bytes without copying them, so it carries its own shared reference,
        // deleted when GStreamer frees the buffer. The bytes thus outlive the playback if need be,
        // and each round of a loop reuses them.
        auto keep = new std::shared_ptr<std::vector<uint8_t>>(data);
        GstBuffer* buffer = gst_buffer_new_wrapped_full(
            GST_MEMORY_FLAG_READONLY, data->data(), data->size(), 0, data->size(), keep,
            [](gpointer p) { delete static_cast<std::shared_ptr<std::vector<uint8_t>>*>(p); });
        gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
        gst_app_src_end_of_stream(GST_APP_SRC(source));
        ++rounds;
        roundStart = std::chrono::steady_clock::now();
    }

    // A looped sound starts over no sooner than the media layer's repeats do: a sound of next
    // to nothing would otherwise restart its pipeline a thousand times a second.
    void WaitOutShortRound()
    {
        const auto next = roundStart + std::chrono::milliseconds(kLeastRepeatRoundMs);
        while (!stop) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= next)
                break;
            // Sleeping at most 10 ms at a time keeps a stop request from waiting out the whole
            // round.
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(next - now,
                                                                                     std::chrono::milliseconds(10)));
        }
    }

    bool Build()
    {
        pipeline = gst_pipeline_new("corvanta-sound");
        source = gst_element_factory_make("appsrc", nullptr);
        GstElement* parse = gst_element_factory_make("wavparse", nullptr);
        GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
        GstElement* resample = gst_element_factory_make("audioresample", nullptr);
        GstElement* sink = MakeAudioSink();
        // Until they are added to the pipeline the elements belong to nobody, so those that were
        // made are released one by one; the pipeline itself is left to the destructor.
        if (!pipeline || !source || !parse || !convert || !resample || !sink) {
            for (GstElement* e : {source, parse, convert, resample, sink})
                if (e)
                    gst_object_unref(e);
            source = nullptr;
            return false;
        }
        g_object_set(source, "format", GST_FORMAT_BYTES, nullptr);
        gst_bin_add_many(GST_BIN(pipeline), source, parse, convert, resample, sink, nullptr);
        return gst_element_link_many(source, parse, convert, resample, sink, nullptr) != FALSE;
    }

    bool Start()
    {
        Feed();
        playing = true;
        return gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    }

    // Waits for the end of the sound; a looped sound starts again. Returns true at a clean end.
    bool Watch()
    {
        GstBus* bus = gst_element_get_bus(pipeline);
        bool ok = false;
        while (!stop) {
            GstMessage* message = gst_bus_timed_pop_filtered(
                bus, 50 * GST_MSECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
            if (!message)
                continue;
            bool eos = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
            gst_message_unref(message);
            // Only a looped sound goes round again; an error message ends even a loop, with false
            // as the result.
            if (eos && loop && !stop) {
                WaitOutShortRound();
                if (stop)
                    break;
                // The source drops what it is given while stopped, so it is fed once running.
                gst_element_set_state(pipeline, GST_STATE_READY);
                gst_element_set_state(pipeline, GST_STATE_PLAYING);
                Feed();
                continue;
            }
            ok = eos;
            break;
        }
        gst_object_unref(bus);
        playing = false;
        return ok;
    }
};

SoundOutput& SoundOutput::Instance()
{
    static SoundOutput output;
    return output;
}

SoundOutput::SoundOutput() = default;

SoundOutput::~SoundOutput()
{
    std::unique_lock lock(m_mutex);
    StopLocked(lock);
}

bool SoundOutput::HasDevice()
{
    if (!StartGStreamer())
        return false;
    for (const char* name : {"appsrc", "wavparse"}) {
        GstElementFactory* factory = gst_element_factory_find(name);
        if (!factory)
            return false;
        gst_object_unref(factory);
    }
    // The sink is made once per description to learn whether the description holds.
    static std::mutex mutex;
    // The answer, a failure included, is kept until the description changes, so a new value of the
    // environment variable is tried out at the next call.
    static std::string checked;
    static bool made = false;
    std::lock_guard lock(mutex);
    const std::string description = SinkName();
    if (description != checked) {
        GstElement* sink = MakeAudioSink();
        made = sink != nullptr;
        // A new element has a floating reference; sinking it first makes the unref release an
        // owned one.
        if (sink)
            gst_object_unref(gst_object_ref_sink(sink));
        checked = description;
    }
    return made;
}

// The unnamed lock shows that the caller holds m_mutex. Joining under it cannot deadlock, because
// Watch never takes that mutex, and Watch notices the stop flag after at most about 50 ms of
// waiting on the bus. A synchronous sound has no watcher to join: its own caller sees the flag and
// returns.
void SoundOutput::StopLocked(std::unique_lock<std::mutex>&)
{
    std::shared_ptr<Playback> playback = std::move(m_current);
    if (!playback)
        return;
    playback->stop = true;
    if (playback->watcher.joinable())
        playback->watcher.join();
}

void SoundOutput::Stop()
{
    std::unique_lock lock(m_mutex);
    StopLocked(lock);
}

bool SoundOutput::IsPlaying()
{
    std::lock_guard lock(m_mutex);
    return m_current && m_current->playing;
}

int SoundOutput::GetRoundCount()
{
    std::lock_guard lock(m_mutex);
    // An asynchronous sound that has ended stays in m_current, so its count can still be read
    // until the next sound or Stop.
    return m_current ? m_current->rounds.load() : 0;
}

BOOL SoundOutput::PlayWave(std::vector<uint8_t> file, UINT flags)
{
    // The wave parser sees only a format that agrees with itself, and samples the file holds.
    std::vector<uint8_t> data = RewriteWaveFile(file.data(), file.size());
    if (data.empty() || !HasDevice())
        return FALSE;
    std::unique_lock lock(m_mutex);
    if ((flags & SND_NOSTOP) && m_current && m_current->playing)
        return FALSE;
    StopLocked(lock);
    auto playback = std::make_shared<Playback>();
    playback->data = std::make_shared<std::vector<uint8_t>>(std::move(data));
    // SND_LOOP counts only together with SND_ASYNC; a synchronous loop would keep its caller
    // waiting until another thread stopped it.
    playback->loop = (flags & SND_ASYNC) && (flags & SND_LOOP);
    if (!playback->Build() || !playback->Start())
        return FALSE;
    m_current = playback;
    if (!(flags & SND_ASYNC)) {
        // The mutex is released while the sound plays, so that other threads can call Stop or
        // IsPlaying. One of them may have started another sound meanwhile, hence the comparison
        // before m_current is cleared.
        lock.unlock();
        BOOL ended = playback->Watch() ? TRUE : FALSE;
        lock.lock();
        if (m_current == playback)
            m_current.reset();
        return ended;
    }
    // A plain pointer is enough, since StopLocked joins the thread before it lets go of the
    // playback.
    playback->watcher = std::thread([p = playback.get()] { p->Watch(); });
    return TRUE;
}

BOOL SoundOutput::PlayWaveFile(const std::filesystem::path& file, UINT flags)
{
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(file, ec);
    // The size is checked before the memory is taken; a file of exactly 67,108,864 bytes still
    // passes.
    if (ec || size > kMaxWaveFile)
        return FALSE;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> data(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
        return FALSE;
    return PlayWave(std::move(data), flags);
}

} // namespace platform
