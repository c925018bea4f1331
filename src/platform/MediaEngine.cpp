#include "platform/MediaEngine.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "platform/GstSupport.h"
#include "platform/MessageLoop.h"

namespace platform {

namespace {

std::atomic<uint64_t> g_nextSerial{1};

// A guard against pipelines that never preroll, not a speed limit: the MIDI synthesiser loads its
// 140 MB sound font before its first buffer, which on a loaded machine takes far longer than 10 s.
constexpr GstClockTime kOpenTimeout = 60 * GST_SECOND;
constexpr GstClockTime kSettleTimeout = 5 * GST_SECOND;

// Watches a pipeline's bus on a thread of its own and hands end, error and a few more messages
// to a callback there. The callback only records and posts; it never runs the owner's code.
class BusWatcher {
public:
    using Callback = std::function<void(GstMessage*)>;

    ~BusWatcher() { Stop(); }

    void Start(GstElement* pipeline, Callback callback)
    {
        Stop();
        m_bus = gst_element_get_bus(pipeline);
        m_thread = std::thread([this, callback = std::move(callback)] {
            for (;;) {
                GstMessage* message = gst_bus_timed_pop_filtered(
                    m_bus, GST_CLOCK_TIME_NONE,
                    static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_APPLICATION));
                if (!message)
                    continue;
                const bool quit = GST_MESSAGE_TYPE(message) == GST_MESSAGE_APPLICATION;
                if (!quit)
                    callback(message);
                gst_message_unref(message);
                if (quit)
                    break;
            }
        });
    }

    void Stop()
    {
        if (!m_bus)
            return;
        gst_bus_post(m_bus, gst_message_new_application(nullptr, gst_structure_new_empty("corvanta-quit")));
        if (m_thread.joinable())
            m_thread.join();
        gst_object_unref(m_bus);
        m_bus = nullptr;
    }

private:
    GstBus* m_bus = nullptr;
    std::thread m_thread;
};

// How long a failed state change may wait for the error that caused it: the streaming thread
// can report the failure a moment before its error message reaches the bus.
constexpr GstClockTime kErrorMessageWait = 2 * GST_SECOND;

// The first error on a pipeline whose state change failed, as text and as our error number.
DWORD TakeBusError(GstElement* pipeline, std::string* text)
{
    DWORD result = MCIERR_INVALID_FILE;
    GstBus* bus = gst_element_get_bus(pipeline);
    GstClockTime wait = kErrorMessageWait;
    while (GstMessage* message = gst_bus_timed_pop_filtered(bus, wait, GST_MESSAGE_ERROR)) {
        wait = 0;
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        if (error) {
            if (text->empty())
                *text = error->message ? error->message : "";
            if ((error->domain == GST_STREAM_ERROR &&
                 (error->code == GST_STREAM_ERROR_CODEC_NOT_FOUND || error->code == GST_STREAM_ERROR_TYPE_NOT_FOUND ||
                  error->code == GST_STREAM_ERROR_WRONG_TYPE)) ||
                (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN))
                result = MCIERR_UNSUPPORTED_FUNCTION;
            g_error_free(error);
        }
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    return result;
}

// Copies a video sample into a picture of opaque pixels: into `reuse` when it has the frame's
// size (a frame nobody shows any more), else into a new one.
std::shared_ptr<PixelImage> FrameFromSample(GstSample* sample, std::shared_ptr<PixelImage> reuse)
{
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps))
        return nullptr;
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return nullptr;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
        return nullptr;
    std::shared_ptr<PixelImage> image = std::move(reuse);
    if (!image || image->Width() != width || image->Height() != height)
        image = std::make_shared<PixelImage>(width, height);
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    const auto* pixels = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    for (int y = 0; y < height; ++y) {
        uint32_t* row = image->Row(y);
        const auto* from = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            row[x] = from[x] | 0xFF000000u;
    }
    gst_video_frame_unmap(&frame);
    return image;
}

// Work that must not hold up the interface thread: opening and prerolling media, tearing down
// pipelines. Threads that finish their work wait for more rather than end, as media open on every
// page turn; one more is started only when all are busy (a sound font that loads must not hold up
// a video's open). The program's end waits a while for work still running.
class BackgroundWork {
public:
    static BackgroundWork& Get()
    {
        // Never destroyed: its idle threads wait on it until the program ends.
        static BackgroundWork* const work = new BackgroundWork;
        static const EndWaiter waiter{*work};
        return *work;
    }

    void Run(std::function<void()> task)
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        if (m_idle == 0)
            std::thread([this] { Serve(); }).detach();
        else
            m_wake.notify_one();
    }

private:
    struct EndWaiter {
        BackgroundWork& work;
        ~EndWaiter()
        {
            std::unique_lock lock(work.m_mutex);
            work.m_done.wait_for(lock, std::chrono::seconds(10),
                                 [this] { return work.m_busy == 0 && work.m_tasks.empty(); });
        }
    };

    void Serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_wake.wait(lock, [this] { return !m_tasks.empty(); });
            --m_idle;
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            ++m_busy;
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
            --m_busy;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_tasks;
    int m_idle = 0;
    int m_busy = 0;
};

// The MIDI synthesiser loads its sound font (well over 100 MB) for every new pipeline, unless
// another synthesiser of the program holds it already: the font's samples are then shared. One
// synthesiser is kept, loaded, for the rest of the program's run.
GstElement* g_soundFontKeeper = nullptr;

void KeepSoundFontLoaded()
{
    static std::once_flag once;
    std::call_once(once, [] {
        GstElement* keeper = gst_element_factory_make("fluiddec", nullptr);
        if (!keeper)
            return;
        gst_object_ref_sink(keeper);
        if (gst_element_set_state(keeper, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
            gst_object_unref(keeper);
            return;
        }
        g_soundFontKeeper = keeper;
    });
}

} // namespace

// ---------------------------------------------------------------- MediaPlayer

struct MediaPlayer::State {
    mutable std::mutex mutex;
    GstElement* pipeline = nullptr;
    uint64_t serial = 0;
    std::atomic<int> mode{MCI_MODE_STOP};
    std::atomic<bool> repeat{false};
    std::atomic<bool> atEnd{false};
    std::atomic<int> repeats{0};
    // When the playback's current round started or starts (steady clock, nanoseconds).
    std::atomic<int64_t> roundStart{0};
    std::atomic<bool> framePosted{false};
    // Set before the pipeline is torn down: frames still on their way are dropped unseen.
    std::atomic<bool> closing{false};
    HWND notify = nullptr;
    UINT message = 0;
    std::shared_ptr<const PixelImage> frame;
    // The frame before the newest, when nobody shows it any more: the next frame is copied into it.
    std::shared_ptr<PixelImage> spare;
    bool hasVideo = false;
    int width = 0;
    int height = 0;
    int fpsN = 0;
    int fpsD = 1;
    std::string error;

    // What the bus handler reaches the state through: the state leaves it before it goes, and a
    // handler that runs meanwhile finishes first. The handler must never own the state: its
    // last owner would then tear the pipeline down on one of the pipeline's own threads.
    struct BusLink {
        std::mutex mutex;
        State* state = nullptr;
    };
    BusLink* busLink = nullptr;

    // Watches the pipeline's bus where its messages are posted, on GStreamer's own threads: the
    // handler only records and posts (a repeat's seek is handed to GStreamer's own worker), so
    // no thread of ours waits on the bus.
    void Watch()
    {
        busLink = new BusLink;
        busLink->state = this;
        GstBus* bus = gst_element_get_bus(pipeline);
        gst_bus_set_sync_handler(
            bus,
            [](GstBus*, GstMessage* message, gpointer data) {
                auto* link = static_cast<BusLink*>(data);
                {
                    std::lock_guard lock(link->mutex);
                    if (link->state)
                        link->state->OnBusMessage(message);
                }
                // A dropped message is the handler's to release; it holds its element.
                gst_message_unref(message);
                return GST_BUS_DROP;
            },
            busLink, [](gpointer data) { delete static_cast<BusLink*>(data); });
        gst_object_unref(bus);
    }

    void Post(WPARAM kind)
    {
        HWND window;
        UINT msg;
        {
            std::lock_guard lock(mutex);
            window = notify;
            msg = message;
        }
        if (window && msg)
            platform::PostMessage(window, msg, kind, static_cast<LPARAM>(serial));
    }

    void KeepFrame(GstSample* sample)
    {
        if (closing)
            return;
        std::shared_ptr<PixelImage> reuse;
        {
            std::lock_guard lock(mutex);
            reuse = std::move(spare);
        }
        std::shared_ptr<PixelImage> image = FrameFromSample(sample, std::move(reuse));
        if (!image)
            return;
        {
            std::lock_guard lock(mutex);
            // Only this player holds the frame it replaces when no paint has it in hand.
            if (frame && frame.use_count() == 1)
                spare = std::const_pointer_cast<PixelImage>(std::move(frame));
            frame = std::move(image);
        }
        if (!framePosted.exchange(true))
            Post(kMediaNoticeFrame);
    }

    // Where a message is posted: the end of the media repeats it or ends the playback; an error
    // ends it.
    void OnBusMessage(GstMessage* message)
    {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
            if (repeat && mode == MCI_MODE_PLAY) {
                ++repeats;
                const int64_t now = SteadyNanoseconds();
                const int64_t wait = std::clamp<int64_t>(roundStart + kLeastRound - now, 0, kLeastRound);
                roundStart = now + wait;
                // Not from a streaming thread, which the flushing seek would wait for; the wait
                // holds only a thread of GStreamer's pool.
                gst_element_call_async(
                    pipeline,
                    [](GstElement* element, gpointer data) {
                        const auto pause = static_cast<int64_t>(reinterpret_cast<intptr_t>(data));
                        if (pause > 0)
                            std::this_thread::sleep_for(std::chrono::nanoseconds(pause));
                        gst_element_seek_simple(element, GST_FORMAT_TIME,
                                                static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
                    },
                    reinterpret_cast<gpointer>(static_cast<intptr_t>(wait)), nullptr);
                return;
            }
            atEnd = true;
            if (mode.exchange(MCI_MODE_STOP) == MCI_MODE_PLAY)
                Post(kMediaNoticeEnded);
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError* gerror = nullptr;
            gst_message_parse_error(message, &gerror, nullptr);
            {
                std::lock_guard lock(mutex);
                if (gerror && gerror->message)
                    error = gerror->message;
            }
            if (gerror)
                g_error_free(gerror);
            const int previous = mode.exchange(MCI_MODE_STOP);
            if (previous == MCI_MODE_PLAY || previous == MCI_MODE_PAUSE)
                Post(kMediaNoticeFailed);
        }
    }

    static constexpr int64_t kLeastRound = int64_t{kLeastRepeatRoundMs} * 1000000;

    static int64_t SteadyNanoseconds()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    ~State()
    {
        closing = true;
        if (busLink) {
            {
                std::lock_guard lock(busLink->mutex);
                busLink->state = nullptr;
            }
            // GStreamer lets go of the link when the handler's last call has returned.
            GstBus* bus = gst_element_get_bus(pipeline);
            gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
            gst_object_unref(bus);
        }
        if (pipeline) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        }
    }
};

namespace {

// playbin's decoders as it makes them: a MIDI synthesiser finds its sound font loaded.
void OnElementSetup(GstElement*, GstElement* element, gpointer)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory && std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "fluiddec") == 0)
        KeepSoundFontLoaded();
}

} // namespace

// An open running on a worker; what it made waits here for the owner's thread.
struct MediaPlayer::Opening {
    std::mutex mutex;
    uint64_t serial = 0;
    HWND notify = nullptr;
    UINT message = 0;
    bool done = false;
    bool abandoned = false;
    DWORD error = 0;
    std::string errorText;
    std::shared_ptr<State> state;
};

// A pipeline for the URI, prerolled so that its length, size and first frame are known. Runs
// on any thread.
DWORD MediaPlayer::PrepareMedia(const std::string& uri, const std::shared_ptr<State>& state, std::string* errorText)
{
    state->pipeline = gst_element_factory_make("playbin", nullptr);
    if (!state->pipeline)
        return MCIERR_CANNOT_LOAD_DRIVER;
    gst_object_ref_sink(state->pipeline);
    g_object_set(state->pipeline, "uri", uri.c_str(), nullptr);
    g_signal_connect(state->pipeline, "element-setup", G_CALLBACK(OnElementSetup), nullptr);

    GstElement* audioSink = MakeAudioSink();
    if (!audioSink)
        return MCIERR_CANNOT_LOAD_DRIVER;
    g_object_set(state->pipeline, "audio-sink", audioSink, nullptr);

    GstElement* videoSink = nullptr;
    const std::string videoDescription = SinkDescription("CORVANTA_VIDEO_SINK", "");
    if (!videoDescription.empty()) {
        videoSink = MakeSinkFromDescription(videoDescription);
    } else {
        videoSink = gst_element_factory_make("appsink", nullptr);
        if (videoSink) {
            GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", nullptr);
            g_object_set(videoSink, "caps", caps, "sync", TRUE, "max-buffers", 2u, nullptr);
            gst_caps_unref(caps);
            GstAppSinkCallbacks callbacks{};
            callbacks.new_preroll = [](GstAppSink* sink, gpointer data) {
                if (GstSample* sample = gst_app_sink_pull_preroll(sink)) {
                    static_cast<State*>(data)->KeepFrame(sample);
                    gst_sample_unref(sample);
                }
                return GST_FLOW_OK;
            };
            callbacks.new_sample = [](GstAppSink* sink, gpointer data) {
                if (GstSample* sample = gst_app_sink_pull_sample(sink)) {
                    static_cast<State*>(data)->KeepFrame(sample);
                    gst_sample_unref(sample);
                }
                return GST_FLOW_OK;
            };
            gst_app_sink_set_callbacks(GST_APP_SINK(videoSink), &callbacks, state.get(), nullptr);
        }
    }
    if (!videoSink)
        return MCIERR_CANNOT_LOAD_DRIVER;
    g_object_set(state->pipeline, "video-sink", videoSink, nullptr);

    // Prerolling tells whether the file plays at all, and gives its length and size.
    GstStateChangeReturn change = gst_element_set_state(state->pipeline, GST_STATE_PAUSED);
    if (change != GST_STATE_CHANGE_FAILURE)
        change = gst_element_get_state(state->pipeline, nullptr, nullptr, kOpenTimeout);
    if (change == GST_STATE_CHANGE_FAILURE || change == GST_STATE_CHANGE_ASYNC) {
        DWORD error = change == GST_STATE_CHANGE_ASYNC ? MCIERR_DEVICE_NOT_READY
                                                       : TakeBusError(state->pipeline, &state->error);
        // What GStreamer said stays readable after the failed open, for the caller's message.
        *errorText = state->error;
        return error;
    }
    GstPad* pad = nullptr;
    g_signal_emit_by_name(state->pipeline, "get-video-pad", 0, &pad);
    if (pad) {
        if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
            const GstStructure* s = gst_caps_get_structure(caps, 0);
            int width = 0;
            int height = 0;
            if (gst_structure_get_int(s, "width", &width) && gst_structure_get_int(s, "height", &height) &&
                width > 0 && height > 0) {
                state->hasVideo = true;
                state->width = width;
                state->height = height;
            }
            int n = 0;
            int d = 1;
            if (gst_structure_get_fraction(s, "framerate", &n, &d) && n > 0 && d > 0) {
                state->fpsN = n;
                state->fpsD = d;
            }
            gst_caps_unref(caps);
        }
        gst_object_unref(pad);
    }
    state->Watch();
    state->mode = MCI_MODE_STOP;
    return 0;
}

MediaPlayer::MediaPlayer() = default;

MediaPlayer::~MediaPlayer() { Close(); }

void MediaPlayer::SetNoticeWindow(HWND window, UINT message)
{
    m_noticeWindow = window;
    m_noticeMessage = message;
    if (m_state) {
        std::lock_guard lock(m_state->mutex);
        m_state->notify = window;
        m_state->message = message;
    }
    if (m_opening) {
        std::lock_guard lock(m_opening->mutex);
        m_opening->notify = window;
        m_opening->message = message;
    }
}

bool MediaPlayer::IsOpen() const { return m_state != nullptr; }

bool MediaPlayer::IsOpening() const { return m_opening != nullptr; }

uint64_t MediaPlayer::GetSerial() const
{
    if (m_opening)
        return m_opening->serial;
    return m_state ? m_state->serial : 0;
}

DWORD MediaPlayer::StartOpen(const std::string& path, std::string* uri)
{
    Close();
    m_openError.clear();
    if (!StartGStreamer())
        return MCIERR_CANNOT_LOAD_DRIVER;
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return MCIERR_FILE_NOT_FOUND;
    const std::string full = std::filesystem::absolute(path, ec).string();
    gchar* text = gst_filename_to_uri(full.c_str(), nullptr);
    if (!text)
        return MCIERR_FILE_NOT_FOUND;
    *uri = text;
    g_free(text);
    return 0;
}

std::shared_ptr<MediaPlayer::State> MediaPlayer::NewState(uint64_t serial) const
{
    auto state = std::make_shared<State>();
    state->serial = serial;
    state->notify = m_noticeWindow;
    state->message = m_noticeMessage;
    state->repeat = m_repeat;
    return state;
}

DWORD MediaPlayer::Open(const std::string& path)
{
    std::string uri;
    if (const DWORD error = StartOpen(path, &uri))
        return error;
    std::shared_ptr<State> state = NewState(g_nextSerial++);
    if (const DWORD error = PrepareMedia(uri, state, &m_openError))
        return error;
    m_state = std::move(state);
    m_path = path;
    return 0;
}

DWORD MediaPlayer::BeginOpen(const std::string& path)
{
    std::string uri;
    if (const DWORD error = StartOpen(path, &uri))
        return error;
    auto opening = std::make_shared<Opening>();
    opening->serial = g_nextSerial++;
    opening->notify = m_noticeWindow;
    opening->message = m_noticeMessage;
    std::shared_ptr<State> state = NewState(opening->serial);
    m_opening = opening;
    m_openingPath = path;
    BackgroundWork::Get().Run([opening, state = std::move(state), uri]() mutable {
        std::string text;
        const DWORD error = PrepareMedia(uri, state, &text);
        HWND window = nullptr;
        UINT message = 0;
        {
            std::lock_guard lock(opening->mutex);
            if (!opening->abandoned) {
                opening->done = true;
                opening->error = error;
                opening->errorText = text;
                if (!error)
                    opening->state = state;
                window = opening->notify;
                message = opening->message;
            }
        }
        // A failed or abandoned pipeline is torn down here, off the owner's thread.
        state.reset();
        if (window && message)
            platform::PostMessage(window, message, kMediaNoticeOpened, static_cast<LPARAM>(opening->serial));
    });
    return 0;
}

DWORD MediaPlayer::FinishOpen()
{
    if (!m_opening)
        return m_state ? 0 : MCIERR_INVALID_DEVICE_ID;
    std::shared_ptr<State> state;
    DWORD error = 0;
    {
        std::lock_guard lock(m_opening->mutex);
        if (!m_opening->done)
            return MCIERR_DEVICE_NOT_READY;
        error = m_opening->error;
        m_openError = m_opening->errorText;
        state = std::move(m_opening->state);
    }
    m_opening.reset();
    if (error) {
        m_openingPath.clear();
        return error;
    }
    // What the owner asked of the player while it opened.
    state->repeat = m_repeat;
    {
        std::lock_guard lock(state->mutex);
        state->notify = m_noticeWindow;
        state->message = m_noticeMessage;
    }
    m_state = std::move(state);
    m_path = std::move(m_openingPath);
    m_openingPath.clear();
    return 0;
}

void MediaPlayer::Close()
{
    if (m_opening) {
        std::lock_guard lock(m_opening->mutex);
        m_opening->abandoned = true;
        // An open that finished already hands its pipeline back: torn down off this thread.
        if (m_opening->state)
            BackgroundWork::Get().Run([state = std::move(m_opening->state)]() mutable { state.reset(); });
    }
    m_opening.reset();
    m_openingPath.clear();
    m_state.reset();
    m_path.clear();
}

DWORD MediaPlayer::Play()
{
    if (!m_state)
        return MCIERR_INVALID_DEVICE_ID;
    if (m_state->atEnd.exchange(false))
        gst_element_seek_simple(m_state->pipeline, GST_FORMAT_TIME,
                                static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0);
    m_state->repeats = 0;
    m_state->roundStart = State::SteadyNanoseconds();
    m_state->mode = MCI_MODE_PLAY;
    if (gst_element_set_state(m_state->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        m_state->mode = MCI_MODE_STOP;
        return MCIERR_HARDWARE;
    }
    return 0;
}

DWORD MediaPlayer::Pause()
{
    if (!m_state)
        return MCIERR_INVALID_DEVICE_ID;
    if (m_state->mode != MCI_MODE_PLAY)
        return 0;
    m_state->mode = MCI_MODE_PAUSE;
    gst_element_set_state(m_state->pipeline, GST_STATE_PAUSED);
    return 0;
}

DWORD MediaPlayer::Resume()
{
    if (!m_state)
        return MCIERR_INVALID_DEVICE_ID;
    if (m_state->mode != MCI_MODE_PAUSE)
        return 0;
    m_state->mode = MCI_MODE_PLAY;
    if (gst_element_set_state(m_state->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        m_state->mode = MCI_MODE_STOP;
        return MCIERR_HARDWARE;
    }
    return 0;
}

DWORD MediaPlayer::Stop()
{
    if (!m_state)
        return MCIERR_INVALID_DEVICE_ID;
    m_state->mode = MCI_MODE_STOP;
    gst_element_set_state(m_state->pipeline, GST_STATE_PAUSED);
    return 0;
}

void MediaPlayer::WaitForSettle() const
{
    if (m_state && m_state->mode != MCI_MODE_PLAY)
        gst_element_get_state(m_state->pipeline, nullptr, nullptr, kSettleTimeout);
}

int64_t MediaPlayer::ToNanoseconds(long value) const
{
    if (m_timeFormat == MCI_FORMAT_FRAMES && m_state && m_state->fpsN > 0)
        return static_cast<int64_t>(gst_util_uint64_scale(static_cast<uint64_t>(std::max(value, 0L)),
                                                          GST_SECOND * static_cast<uint64_t>(m_state->fpsD),
                                                          static_cast<uint64_t>(m_state->fpsN)));
    return static_cast<int64_t>(std::max(value, 0L)) * GST_MSECOND;
}

static long FramesOf(int64_t ns, int fpsN, int fpsD)
{
    // Nearest frame: a position sought to a frame's start reads back as that frame.
    return static_cast<long>(gst_util_uint64_scale_round(static_cast<uint64_t>(std::max<int64_t>(ns, 0)),
                                                         static_cast<uint64_t>(fpsN),
                                                         GST_SECOND * static_cast<uint64_t>(fpsD)));
}

long MediaPlayer::FromNanoseconds(int64_t ns) const
{
    if (m_timeFormat == MCI_FORMAT_FRAMES && m_state && m_state->fpsN > 0)
        return FramesOf(ns, m_state->fpsN, m_state->fpsD);
    return static_cast<long>(std::max<int64_t>(ns, 0) / GST_MSECOND);
}

DWORD MediaPlayer::Seek(long position)
{
    if (!m_state)
        return MCIERR_INVALID_DEVICE_ID;
    if (position < 0 || position > GetLength())
        return MCIERR_OUTOFRANGE;
    m_state->atEnd = false;
    if (!gst_element_seek_simple(m_state->pipeline, GST_FORMAT_TIME,
                                 static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                 ToNanoseconds(position)))
        return MCIERR_HARDWARE;
    WaitForSettle();
    return 0;
}

DWORD MediaPlayer::SeekToStart() { return Seek(0); }

DWORD MediaPlayer::SeekToEnd()
{
    if (!m_state)
        return MCIERR_INVALID_DEVICE_ID;
    const long length = GetLength();
    const DWORD result = Seek(length > 0 && m_timeFormat == MCI_FORMAT_FRAMES ? length - 1 : length);
    return result;
}

DWORD MediaPlayer::Step(long frames)
{
    if (!m_state)
        return MCIERR_INVALID_DEVICE_ID;
    const int saved = m_timeFormat;
    m_timeFormat = MCI_FORMAT_FRAMES;
    const long length = GetLength();
    long target = GetPosition() + frames;
    target = std::clamp(target, 0L, std::max(length - 1, 0L));
    const DWORD result = Seek(target);
    m_timeFormat = saved;
    return result;
}

int MediaPlayer::GetMode() const
{
    if (m_opening)
        return MCI_MODE_NOT_READY;
    return m_state ? m_state->mode.load() : MCI_MODE_STOP;
}

DWORD MediaPlayer::SetTimeFormat(int format)
{
    if (format != MCI_FORMAT_MILLISECONDS && format != MCI_FORMAT_FRAMES)
        return MCIERR_UNSUPPORTED_FUNCTION;
    m_timeFormat = format;
    return 0;
}

long MediaPlayer::GetLength() const
{
    if (!m_state)
        return 0;
    gint64 duration = 0;
    if (!gst_element_query_duration(m_state->pipeline, GST_FORMAT_TIME, &duration) || duration < 0)
        return 0;
    return FromNanoseconds(duration);
}

long MediaPlayer::GetPosition() const
{
    if (!m_state)
        return 0;
    gint64 position = 0;
    if (!gst_element_query_position(m_state->pipeline, GST_FORMAT_TIME, &position) || position < 0)
        return 0;
    return FromNanoseconds(position);
}

void MediaPlayer::SetRepeat(bool repeat)
{
    if (m_state)
        m_state->repeat = repeat;
    m_repeat = repeat;
}

bool MediaPlayer::GetRepeat() const { return m_repeat; }

int MediaPlayer::GetRepeatCount() const { return m_state ? m_state->repeats.load() : 0; }

BOOL MediaPlayer::GetNaturalSize(SIZE* size) const
{
    if (!m_state || !m_state->hasVideo || !size)
        return FALSE;
    *size = SIZE{m_state->width, m_state->height};
    return TRUE;
}

bool MediaPlayer::HasVideo() const { return m_state && m_state->hasVideo; }

std::shared_ptr<const PixelImage> MediaPlayer::GetFrame() const
{
    if (!m_state)
        return nullptr;
    std::lock_guard lock(m_state->mutex);
    return m_state->frame;
}

void MediaPlayer::FrameNoticeHandled()
{
    if (m_state)
        m_state->framePosted = false;
}

std::string MediaPlayer::GetErrorText() const
{
    if (!m_state)
        return m_openError;
    std::lock_guard lock(m_state->mutex);
    return m_state->error;
}

// ---------------------------------------------------------------- devices

std::vector<WaveOutDevice> ListWaveOutDevices()
{
    std::vector<WaveOutDevice> devices;
    if (!StartGStreamer())
        return devices;
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
    if (gst_device_monitor_start(monitor)) {
        GList* list = gst_device_monitor_get_devices(monitor);
        for (GList* item = list; item; item = item->next) {
            GstDevice* device = GST_DEVICE(item->data);
            WaveOutDevice entry;
            if (gchar* name = gst_device_get_display_name(device)) {
                entry.name = name;
                g_free(name);
            }
            if (GstCaps* caps = gst_device_get_caps(device)) {
                static const struct {
                    int rate;
                    int channels;
                    const char* format;
                    DWORD bit;
                } formats[] = {
                    {11025, 1, "U8", WAVE_FORMAT_1M08},    {11025, 2, "U8", WAVE_FORMAT_1S08},
                    {11025, 1, "S16LE", WAVE_FORMAT_1M16}, {11025, 2, "S16LE", WAVE_FORMAT_1S16},
                    {22050, 1, "U8", WAVE_FORMAT_2M08},    {22050, 2, "U8", WAVE_FORMAT_2S08},
                    {22050, 1, "S16LE", WAVE_FORMAT_2M16}, {22050, 2, "S16LE", WAVE_FORMAT_2S16},
                    {44100, 1, "U8", WAVE_FORMAT_4M08},    {44100, 2, "U8", WAVE_FORMAT_4S08},
                    {44100, 1, "S16LE", WAVE_FORMAT_4M16}, {44100, 2, "S16LE", WAVE_FORMAT_4S16},
                };
                for (const auto& f : formats) {
                    GstCaps* wanted = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, f.format, "rate",
                                                          G_TYPE_INT, f.rate, "channels", G_TYPE_INT, f.channels,
                                                          nullptr);
                    if (gst_caps_can_intersect(caps, wanted))
                        entry.formats |= f.bit;
                    gst_caps_unref(wanted);
                }
                gst_caps_unref(caps);
            }
            devices.push_back(std::move(entry));
        }
        g_list_free_full(list, gst_object_unref);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);
    return devices;
}

// ---------------------------------------------------------------- WaveOutput

namespace {

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagMsAdpcm = 2;
constexpr uint16_t kTagAlaw = 6;
constexpr uint16_t kTagMulaw = 7;
constexpr uint16_t kTagImaAdpcm = 0x11;
constexpr uint16_t kTagGsm = 0x31;
constexpr uint16_t kTagMpeg = 0x50;
constexpr uint16_t kTagMp3 = 0x55;
constexpr uint16_t kTagExtensible = 0xFFFE;

// A coded block longer than this is no codec's: the decoders stall or fail on such blocks.
constexpr unsigned kMostCodedBlockBytes = 4096;
// The rates a sound may have.
constexpr uint32_t kMostSamplesPerSecond = 384000;

uint16_t ExtraWord(const WaveFormat& format, size_t offset)
{
    return offset + 2 <= format.extra.size() ? platform::ReadLittleEndian16(format.extra.data() + offset) : 0;
}

// The kind of samples an extensible block holds: PCM or floating point by its sub-format, 0
// for any other.
uint16_t ExtensibleSampleTag(const WaveFormat& format)
{
    // The sub-format is a GUID whose first word is the tag, followed by this fixed tail.
    static const uint8_t kTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    if (format.extra.size() < 22 || std::memcmp(format.extra.data() + 8, kTail, sizeof kTail) != 0 ||
        ExtraWord(format, 0) > format.bitsPerSample)
        return 0;
    const uint16_t tag = ExtraWord(format, 6);
    return tag == kTagPcm || tag == kTagFloat ? tag : 0;
}

// Whole samples of a PCM or floating-point kind, interleaved: their block is one sample a channel.
bool PlausibleLinear(uint16_t tag, const WaveFormat& format)
{
    const unsigned bits = format.bitsPerSample;
    const bool sized = tag == kTagPcm ? bits == 8 || bits == 16 || bits == 24 || bits == 32 : bits == 32 || bits == 64;
    return sized && format.blockAlign == format.channels * bits / 8;
}

} // namespace

bool IsPlausibleWaveFormat(const WaveFormat& format)
{
    const unsigned channels = format.channels;
    const unsigned align = format.blockAlign;
    if (channels < 1 || format.samplesPerSecond < 1 || format.samplesPerSecond > kMostSamplesPerSecond || align == 0)
        return false;
    if (format.tag == kTagExtensible) {
        const uint16_t tag = ExtensibleSampleTag(format);
        return tag != 0 && channels <= 8 && PlausibleLinear(tag, format);
    }
    if (channels > 2)
        return false;
    switch (format.tag) {
    case kTagPcm:
    case kTagFloat: return PlausibleLinear(format.tag, format);
    case kTagAlaw:
    case kTagMulaw: return format.bitsPerSample == 8 && align == channels;
    case kTagMsAdpcm: {
        // Each block: a 7-byte header a channel (whose two samples are the first two), then
        // 4-bit samples. The extension gives the samples per block and a coefficient table of at
        // least the seven standard pairs.
        const unsigned coefficients = ExtraWord(format, 2);
        return format.bitsPerSample == 4 && align >= 7 * channels && align <= kMostCodedBlockBytes &&
               format.extra.size() >= 4 && ExtraWord(format, 0) == (align - 7 * channels) * 2 / channels + 2 &&
               coefficients >= 7 && format.extra.size() >= 4 + 4 * size_t{coefficients};
    }
    case kTagImaAdpcm:
        // Each block: a 4-byte header a channel (holding the first sample), then 4-bit samples
        // in words of each channel in turn. The extension gives the samples per block.
        return format.bitsPerSample == 4 && align > 4 * channels && align <= kMostCodedBlockBytes &&
               (align - 4 * channels) % (4 * channels) == 0 && format.extra.size() >= 2 &&
               ExtraWord(format, 0) == (align - 4 * channels) * 2 / channels + 1;
    case kTagGsm:
        // Blocks of 65 bytes that hold 320 samples, one channel.
        return channels == 1 && align == 65 && (format.extra.size() < 2 || ExtraWord(format, 0) == 320);
    case kTagMpeg:
    case kTagMp3: return align <= kMostCodedBlockBytes && format.bytesPerSecond > 0;
    default: return false;
    }
}

std::vector<uint8_t> MakeWaveHeader(const WaveFormat& format, uint32_t dataBytes)
{
    const size_t extra = std::min<size_t>(format.extra.size(), 0xFFFF);
    const uint32_t formatBytes = static_cast<uint32_t>(18 + extra);
    const uint32_t formatPadded = formatBytes + (formatBytes & 1);
    std::vector<uint8_t> header;
    ByteWriter w(header);
    w.WriteBytes("RIFF", 4);
    // The form ends with the data, however long that is.
    const uint64_t form = 4 + 8 + uint64_t{formatPadded} + 8 + dataBytes + (dataBytes & 1);
    w.Write32(static_cast<uint32_t>(std::min<uint64_t>(form, 0xFFFFFFFFu)));
    w.WriteBytes("WAVEfmt ", 8);
    w.Write32(formatBytes);
    w.Write16(format.tag);
    w.Write16(format.channels);
    w.Write32(format.samplesPerSecond);
    w.Write32(format.bytesPerSecond);
    w.Write16(format.blockAlign);
    w.Write16(format.bitsPerSample);
    w.Write16(static_cast<uint16_t>(extra));
    if (extra > 0)
        w.WriteBytes(format.extra.data(), extra);
    if (formatBytes & 1)
        w.Write8(0);
    w.WriteBytes("data", 4);
    w.Write32(dataBytes);
    return header;
}

std::vector<uint8_t> RewriteWaveFile(const uint8_t* data, size_t size)
{
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return {};
    const uint64_t formEnd = std::min<uint64_t>(8 + uint64_t{ReadLittleEndian32(data + 4)}, size);
    // The first chunk of each kind counts, as the file players find them.
    const uint8_t* format = nullptr;
    uint64_t formatSize = 0;
    uint64_t samplesAt = 0;
    uint64_t samples = 0;
    for (uint64_t at = 12; at + 8 <= formEnd;) {
        const uint64_t chunkSize = ReadLittleEndian32(data + at + 4);
        if (!format && std::memcmp(data + at, "fmt ", 4) == 0) {
            format = data + at + 8;
            formatSize = chunkSize;
        } else if (!samplesAt && std::memcmp(data + at, "data", 4) == 0) {
            samplesAt = at + 8;
            samples = std::min<uint64_t>(chunkSize, size - samplesAt);
        }
        at += 8 + chunkSize + (chunkSize & 1);
    }
    if (!format || formatSize < 16 || formatSize > 256 || format + formatSize > data + size || samples == 0)
        return {};
    WaveFormat f;
    f.tag = ReadLittleEndian16(format);
    f.channels = ReadLittleEndian16(format + 2);
    f.samplesPerSecond = ReadLittleEndian32(format + 4);
    f.bytesPerSecond = ReadLittleEndian32(format + 8);
    f.blockAlign = ReadLittleEndian16(format + 12);
    f.bitsPerSample = ReadLittleEndian16(format + 14);
    if (formatSize >= 18) {
        const size_t extra = std::min<size_t>(ReadLittleEndian16(format + 16), formatSize - 18);
        f.extra.assign(format + 18, format + 18 + extra);
    }
    if (!IsPlausibleWaveFormat(f))
        return {};
    std::vector<uint8_t> wave = MakeWaveHeader(f, static_cast<uint32_t>(samples));
    wave.insert(wave.end(), data + samplesAt, data + samplesAt + samples);
    return wave;
}

namespace {

// The raw caps of a PCM or floating-point format this output plays straight; none for others.
GstCaps* RawCapsOf(const WaveFormat& format)
{
    const char* name = nullptr;
    if (format.tag == 1) {
        switch (format.bitsPerSample) {
        case 8: name = "U8"; break;
        case 16: name = "S16LE"; break;
        case 24: name = "S24LE"; break;
        case 32: name = "S32LE"; break;
        default: break;
        }
    } else if (format.tag == 3) {
        name = format.bitsPerSample == 32 ? "F32LE" : format.bitsPerSample == 64 ? "F64LE" : nullptr;
    }
    if (!name || !IsPlausibleWaveFormat(format))
        return nullptr;
    return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, name, "layout", G_TYPE_STRING,
                               "interleaved", "rate", G_TYPE_INT, static_cast<int>(format.samplesPerSecond),
                               "channels", G_TYPE_INT, static_cast<int>(format.channels), nullptr);
}

// The caps a wave parser gives a coded format, for the decoder look-up; none when unknown.
GstCaps* CodedCapsOf(const WaveFormat& format)
{
    switch (format.tag) {
    case 2: return gst_caps_new_simple("audio/x-adpcm", "layout", G_TYPE_STRING, "microsoft", nullptr);
    case 6: return gst_caps_new_empty_simple("audio/x-alaw");
    case 7: return gst_caps_new_empty_simple("audio/x-mulaw");
    case 0x11: return gst_caps_new_simple("audio/x-adpcm", "layout", G_TYPE_STRING, "dvi", nullptr);
    case 0x31: return gst_caps_new_empty_simple("audio/ms-gsm");
    case 0x50:
        return gst_caps_new_simple("audio/mpeg", "mpegversion", G_TYPE_INT, 1, "layer", G_TYPE_INT, 2, nullptr);
    case 0x55:
        return gst_caps_new_simple("audio/mpeg", "mpegversion", G_TYPE_INT, 1, "layer", G_TYPE_INT, 3, nullptr);
    default: return nullptr;
    }
}

// Scales straight samples channel by channel: left in the volume's low word, right in its high.
void ApplyVolume(const WaveFormat& format, DWORD volume, uint8_t* data, size_t size)
{
    const double left = (volume & 0xFFFF) / 65535.0;
    const double right = ((volume >> 16) & 0xFFFF) / 65535.0;
    if (left >= 1.0 && right >= 1.0)
        return;
    const int channels = format.channels;
    const int bytes = format.bitsPerSample / 8;
    const size_t frame = static_cast<size_t>(channels) * bytes;
    for (size_t offset = 0; offset + frame <= size; offset += frame) {
        for (int c = 0; c < channels; ++c) {
            const double gain = c == 1 ? right : left;
            uint8_t* p = data + offset + static_cast<size_t>(c) * bytes;
            if (format.tag == 3 && bytes == 4) {
                float v;
                std::memcpy(&v, p, 4);
                v = static_cast<float>(v * gain);
                std::memcpy(p, &v, 4);
            } else if (format.tag == 3 && bytes == 8) {
                double v;
                std::memcpy(&v, p, 8);
                v *= gain;
                std::memcpy(p, &v, 8);
            } else if (bytes == 1) {
                *p = static_cast<uint8_t>(std::lround((static_cast<int>(*p) - 128) * gain) + 128);
            } else {
                // Signed little-endian samples of 2 to 4 bytes.
                int64_t v = 0;
                for (int i = 0; i < bytes; ++i)
                    v |= static_cast<int64_t>(p[i]) << (8 * i);
                const int shift = 64 - 8 * bytes;
                v = (v << shift) >> shift;
                v = static_cast<int64_t>(std::llround(static_cast<double>(v) * gain));
                for (int i = 0; i < bytes; ++i)
                    p[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
            }
        }
    }
}

// Straight samples are handed over in pieces of about this part of a second, so that a volume
// set while they play is heard within a piece or two, whatever the size of a written block.
constexpr uint64_t kPiecesPerSecond = 20;

} // namespace

struct WaveOutput::State {
    GstElement* pipeline = nullptr;
    GstElement* source = nullptr;
    GstElement* convert = nullptr;
    HWND notify = nullptr;
    WaveFormat format;
    // Straight samples get their volume as they leave the queue for the sink, not when written:
    // the queue holds blocks of seconds, and a slider must be heard at once. Coded ones get it
    // as floating-point samples once decoded, each channel its own, as straight ones do.
    bool straight = false;
    std::atomic<DWORD> channelVolume{0xFFFFFFFF};
    std::atomic<bool> endOfData{false};
    std::atomic<bool> ended{false};
    BusWatcher watcher;

    ~State()
    {
        watcher.Stop();
        if (pipeline) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        }
    }
};

WaveOutput::WaveOutput() = default;

WaveOutput::~WaveOutput() { Close(); }

bool WaveOutput::CanPlayFormat(const WaveFormat& format)
{
    if (!StartGStreamer())
        return false;
    if (!IsPlausibleWaveFormat(format))
        return false;
    if (GstCaps* raw = RawCapsOf(format)) {
        gst_caps_unref(raw);
        return true;
    }
    if (format.tag == kTagExtensible)
        return true; // the wave parser reads these itself
    GstCaps* caps = CodedCapsOf(format);
    if (!caps)
        return false;
    GList* decoders = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODER, GST_RANK_MARGINAL);
    GList* fitting = gst_element_factory_list_filter(decoders, caps, GST_PAD_SINK, FALSE);
    const bool found = fitting != nullptr;
    gst_plugin_feature_list_free(fitting);
    gst_plugin_feature_list_free(decoders);
    gst_caps_unref(caps);
    return found;
}

UINT WaveOutput::Open(const WaveFormat& format, uint32_t dataBytes, size_t blockBytes, HWND notify)
{
    if (m_state)
        return MMSYSERR_ALLOCATED;
    if (!StartGStreamer())
        return MMSYSERR_NODRIVER;
    // Nothing reaches GStreamer that does not agree with itself.
    if (!CanPlayFormat(format))
        return WAVERR_BADFORMAT;
    GstCaps* raw = RawCapsOf(format);

    auto state = std::make_shared<State>();
    state->notify = notify;
    state->pipeline = gst_pipeline_new("corvanta-wave");
    state->source = gst_element_factory_make("appsrc", nullptr);
    GstElement* decode = raw ? nullptr : gst_element_factory_make("decodebin", nullptr);
    state->convert = gst_element_factory_make("audioconvert", nullptr);
    // Decoded samples are made floating point for their volume, then what the sink takes.
    GstElement* decoded = raw ? nullptr : gst_element_factory_make("capsfilter", nullptr);
    GstElement* settle = raw ? nullptr : gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = MakeAudioSink();
    if (!state->pipeline || !state->source || (!raw && (!decode || !decoded || !settle)) || !state->convert ||
        !resample || !sink) {
        for (GstElement* e : {state->source, decode, state->convert, decoded, settle, resample, sink})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        state->source = nullptr;
        if (raw)
            gst_caps_unref(raw);
        return MMSYSERR_NODRIVER;
    }
    gst_object_ref_sink(state->pipeline);
    const guint64 queueBytes = std::max<size_t>(blockBytes, 1) * 2;
    // Half the queue is one block: when a block has been taken, room for the next is asked for.
    g_object_set(state->source, "max-bytes", queueBytes, "min-percent", 50u, nullptr);
    if (raw) {
        g_object_set(state->source, "caps", raw, "format", GST_FORMAT_TIME, nullptr);
        gst_caps_unref(raw);
    } else {
        g_object_set(state->source, "format", GST_FORMAT_BYTES, nullptr);
    }
    gst_bin_add_many(GST_BIN(state->pipeline), state->source, state->convert, resample, sink, nullptr);
    bool linked;
    if (decoded) {
        GstCaps* floats = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "layout",
                                              G_TYPE_STRING, "interleaved", nullptr);
        g_object_set(decoded, "caps", floats, nullptr);
        gst_caps_unref(floats);
        gst_bin_add_many(GST_BIN(state->pipeline), decoded, settle, nullptr);
        linked = gst_element_link_many(state->convert, decoded, settle, resample, sink, nullptr) != FALSE;
    } else {
        linked = gst_element_link_many(state->convert, resample, sink, nullptr) != FALSE;
    }
    if (decode) {
        gst_bin_add(GST_BIN(state->pipeline), decode);
        linked = linked && gst_element_link(state->source, decode);
        g_signal_connect(decode, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer data) {
                             auto* convert = static_cast<GstElement*>(data);
                             GstPad* target = gst_element_get_static_pad(convert, "sink");
                             if (!gst_pad_is_linked(target))
                                 gst_pad_link(pad, target);
                             gst_object_unref(target);
                         }),
                         state->convert);
    } else {
        linked = linked && gst_element_link(state->source, state->convert);
    }
    if (!linked)
        return MMSYSERR_NODRIVER;

    State* rawState = state.get();
    rawState->format = format;
    rawState->straight = raw != nullptr;
    {
        GstPad* pad = gst_element_get_static_pad(rawState->straight ? state->source : decoded, "src");
        gst_pad_add_probe(
            pad, GST_PAD_PROBE_TYPE_BUFFER,
            +[](GstPad* from, GstPadProbeInfo* info, gpointer data) -> GstPadProbeReturn {
                auto* s = static_cast<State*>(data);
                const DWORD volume = s->channelVolume.load();
                WaveFormat samples = s->format;
                if (!s->straight) {
                    // Decoded: floating point, in the channels the decoder gave.
                    samples.tag = kTagFloat;
                    samples.bitsPerSample = 32;
                    int channels = 0;
                    if (GstCaps* caps = gst_pad_get_current_caps(from)) {
                        gst_structure_get_int(gst_caps_get_structure(caps, 0), "channels", &channels);
                        gst_caps_unref(caps);
                    }
                    if (channels <= 0)
                        return GST_PAD_PROBE_OK;
                    samples.channels = static_cast<uint16_t>(channels);
                }
                GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
                GST_PAD_PROBE_INFO_DATA(info) = buffer;
                GstMapInfo map;
                if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
                    ApplyVolume(samples, volume, map.data, map.size);
                    gst_buffer_unmap(buffer, &map);
                }
                return GST_PAD_PROBE_OK;
            },
            rawState, nullptr);
        gst_object_unref(pad);
    }
    g_signal_connect(state->source, "need-data", G_CALLBACK(+[](GstElement*, guint, gpointer data) {
                         auto* s = static_cast<State*>(data);
                         if (!s->endOfData && s->notify)
                             platform::PostMessage(s->notify, MM_WOM_DONE, 0, 0);
                     }),
                     rawState);
    state->watcher.Start(state->pipeline, [rawState](GstMessage* message) {
        if (rawState->ended.exchange(true))
            return;
        const LPARAM how = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS ? 1 : 2;
        if (rawState->notify)
            platform::PostMessage(rawState->notify, MM_WOM_DONE, 0, how);
    });
    if (gst_element_set_state(state->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return MMSYSERR_NODRIVER;

    m_format = format;
    m_nWrites = 0;
    m_bytesWritten = 0;
    m_state = std::move(state);
    SetVolume(m_dwVolume);
    if (!raw) {
        const std::vector<uint8_t> header = MakeWaveHeader(format, dataBytes);
        GstBuffer* buffer = gst_buffer_new_memdup(header.data(), header.size());
        gst_app_src_push_buffer(GST_APP_SRC(m_state->source), buffer);
    }
    return MMSYSERR_NOERROR;
}

bool WaveOutput::IsOpen() const { return m_state != nullptr; }

UINT WaveOutput::Write(const uint8_t* data, size_t size)
{
    if (!m_state)
        return MMSYSERR_INVALHANDLE;
    if (!data || size == 0)
        return MMSYSERR_INVALPARAM;
    // Straight samples keep time by their rate, whatever the block says of its bytes a second.
    const uint64_t perSecond = uint64_t{m_format.samplesPerSecond} * m_format.blockAlign;
    const uint64_t align = std::max<uint64_t>(m_format.blockAlign, 1);
    const uint64_t piece =
        m_state->straight ? std::max<uint64_t>(perSecond / kPiecesPerSecond / align * align, align) : size;
    for (size_t done = 0; done < size;) {
        const size_t length = static_cast<size_t>(std::min<uint64_t>(piece, size - done));
        GstBuffer* buffer = gst_buffer_new_memdup(data + done, length);
        if (!buffer)
            return MMSYSERR_NOMEM;
        if (m_state->straight) {
            GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(m_bytesWritten, GST_SECOND, perSecond);
            GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(length, GST_SECOND, perSecond);
        }
        m_bytesWritten += length;
        done += length;
        if (gst_app_src_push_buffer(GST_APP_SRC(m_state->source), buffer) != GST_FLOW_OK)
            return MMSYSERR_ERROR;
    }
    ++m_nWrites;
    return MMSYSERR_NOERROR;
}

void WaveOutput::EndOfData()
{
    if (!m_state || m_state->endOfData.exchange(true))
        return;
    gst_app_src_end_of_stream(GST_APP_SRC(m_state->source));
}

UINT WaveOutput::Pause()
{
    if (!m_state)
        return MMSYSERR_INVALHANDLE;
    gst_element_set_state(m_state->pipeline, GST_STATE_PAUSED);
    return MMSYSERR_NOERROR;
}

UINT WaveOutput::Restart()
{
    if (!m_state)
        return MMSYSERR_INVALHANDLE;
    return gst_element_set_state(m_state->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE
               ? MMSYSERR_ERROR
               : MMSYSERR_NOERROR;
}

UINT WaveOutput::Reset()
{
    if (!m_state)
        return MMSYSERR_INVALHANDLE;
    m_state->endOfData = true;
    m_state->ended = true;
    gst_element_set_state(m_state->pipeline, GST_STATE_READY);
    return MMSYSERR_NOERROR;
}

UINT WaveOutput::Close()
{
    if (!m_state)
        return MMSYSERR_INVALHANDLE;
    m_state->endOfData = true;
    m_state->ended = true;
    m_state.reset();
    return MMSYSERR_NOERROR;
}

UINT WaveOutput::GetPosition(DWORD* bytes) const
{
    if (!m_state)
        return MMSYSERR_INVALHANDLE;
    if (!bytes)
        return MMSYSERR_INVALPARAM;
    gint64 position = 0;
    uint64_t played = 0;
    const bool straight = m_format.tag == kTagPcm || m_format.tag == kTagFloat;
    const uint64_t perSecond =
        straight ? uint64_t{m_format.samplesPerSecond} * m_format.blockAlign : uint64_t{m_format.bytesPerSecond};
    if (gst_element_query_position(m_state->pipeline, GST_FORMAT_TIME, &position) && position > 0)
        played = gst_util_uint64_scale(static_cast<uint64_t>(position), perSecond, GST_SECOND);
    *bytes = static_cast<DWORD>(std::min<uint64_t>(played, m_bytesWritten));
    return MMSYSERR_NOERROR;
}

void WaveOutput::SetVolume(DWORD volume)
{
    m_dwVolume = volume;
    if (!m_state)
        return;
    // Applied channel by channel as the samples go to the sink.
    m_state->channelVolume = volume;
}

} // namespace platform
