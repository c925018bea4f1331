// The TestBed dialog's leftover when it opens: a captured video and a sound file merged into one
// AVI file. The files the developer used lay at the root of drive C:; here they lie in the
// user's data folder, as the program's other "C:\" names do.
#pragma once

#include <string>

struct TestBedMergeFiles {
    std::string video;  // "C:\capture-uncompressed.avi"
    std::string wave;   // "stunned.wav"
    std::string target; // "C:\capconvert.avi"
};

TestBedMergeFiles GetTestBedMergeFiles();

// Merges the video stream and the sound into the target. A copy that fails says so ("AVI stream
// copy failed.", "WAV stream copy failed."); a file or stream that cannot be opened stops it
// without a word. TRUE when the target was written.
int RunTestBedMerge(const TestBedMergeFiles& files);
