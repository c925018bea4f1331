// The media layer against GStreamer's own playbin on the same 640 x 480 clip, with the same sink
// caps (frames as BGRA into an appsink that keeps time, sound into a fake sink that keeps time):
//   - play to first frame: our player's open and play against a bare playbin's, in process;
//   - CPU seconds for 10 s of playback: our player in this process against gst-launch-1.0 in a
//     process of its own.
// Goal: at most 1.2 times the playbin's figure on both.
#include <benchmark/benchmark.h>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/Canvas.h"
#include "platform/MediaEngine.h"
#include "platform/MessageLoop.h"

extern char** environ;

namespace {

const std::string kClip = std::string(CORVANTA_MEDIA_FIXTURES) + "/clip640.avi";
const char* const kVideoCaps = "video/x-raw,format=BGRA";

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void UseTimedSinks() { ::setenv("CORVANTA_AUDIO_SINK", "fakesink sync=true", 1); }

void BM_MediaPlayerFirstFrame(benchmark::State& state)
{
    UseTimedSinks();
    for (auto _ : state) {
        platform::MediaPlayer player;
        if (player.Open(kClip) != 0 || player.Play() != 0) {
            state.SkipWithError("the clip does not play");
            return;
        }
        while (!player.GetFrame())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        player.Close();
    }
}
BENCHMARK(BM_MediaPlayerFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlaybinFirstFrame(benchmark::State& state)
{
    gst_init(nullptr, nullptr);
    const std::string uri = "file://" + kClip;
    const std::string description = "playbin uri=" + uri + " video-sink=\"appsink name=frames caps=" + kVideoCaps +
                                    " sync=true max-buffers=2\" audio-sink=\"fakesink sync=true\"";
    for (auto _ : state) {
        GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
        gst_element_set_state(pipeline, GST_STATE_PAUSED);
        gst_element_get_state(pipeline, nullptr, nullptr, 10 * GST_SECOND);
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        GstElement* sink = nullptr;
        g_object_get(pipeline, "video-sink", &sink, nullptr);
        GstSample* sample = gst_app_sink_try_pull_preroll(GST_APP_SINK(sink), 10 * GST_SECOND);
        if (sample)
            gst_sample_unref(sample);
        gst_object_unref(sink);
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
}
BENCHMARK(BM_PlaybinFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten seconds of playback with every frame taken as the canvas takes it.
void BM_MediaPlayerCpuFor10Seconds(benchmark::State& state)
{
    UseTimedSinks();
    for (auto _ : state) {
        platform::MediaPlayer player;
        const double before = ProcessCpuSeconds();
        if (player.Open(kClip) != 0 || player.Play() != 0) {
            state.SkipWithError("the clip does not play");
            return;
        }
        while (player.GetMode() == platform::MCI_MODE_PLAY) {
            if (auto frame = player.GetFrame())
                benchmark::DoNotOptimize(frame->Row(0)[0]);
            player.FrameNoticeHandled();
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        state.counters["cpu_s"] = ProcessCpuSeconds() - before;
    }
}
BENCHMARK(BM_MediaPlayerCpuFor10Seconds)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_GstLaunchCpuFor10Seconds(benchmark::State& state)
{
    const std::string uri = "uri=file://" + kClip;
    // Nobody takes the frames: an appsink that waited for that at the end would never end.
    const std::string video =
        std::string("video-sink=appsink caps=") + kVideoCaps + " sync=true max-buffers=2 drop=true wait-on-eos=false";
    for (auto _ : state) {
        std::vector<std::string> args = {"gst-launch-1.0", "-q", "playbin", uri, video, "audio-sink=fakesink sync=true"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "gst-launch-1.0", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("gst-launch-1.0 is missing");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        state.counters["cpu_s"] =
            usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
}
BENCHMARK(BM_GstLaunchCpuFor10Seconds)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
