// Puts the video stream of an AVI file and the sound of a wave file into one new AVI file, each
// stream copied as it is (no encoding), through GStreamer's AVI demuxer and muxer.
#pragma once

#include <string>

namespace platform {

enum class AviMergeResult {
    Merged,
    NotOpened,       // the target could not be made, or a source or its stream could not be opened
    VideoCopyFailed, // the video stream could not be copied
    AudioCopyFailed, // the sound could not be copied
};

// Nothing of a merge that does not succeed is left at the target.
AviMergeResult MergeVideoAndWave(const std::string& videoFile, const std::string& waveFile,
                                 const std::string& targetFile);

} // namespace platform
