// What the sound and media players of this layer share of GStreamer: starting it once, and the
// sinks that the environment may name. Only the platform layer includes this header.
#pragma once

#include <gst/gst.h>

#include <string>

namespace platform {

// Starts GStreamer once for the process; false when it cannot start.
bool StartGStreamer();

// The sink description that an environment variable names ("fakesink sync=true"), or the
// fallback when it is unset or empty.
std::string SinkDescription(const char* variable, const char* fallback);

// A sink element (or a bin with a ghost sink pad) made from a description; null when the
// description names no element GStreamer has.
GstElement* MakeSinkFromDescription(const std::string& description);

// The audio sink of every player: CORVANTA_AUDIO_SINK or the system's.
GstElement* MakeAudioSink();

} // namespace platform
