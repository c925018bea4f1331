#include "app/TestBedMerge.h"

#include "platform/AviMerge.h"
#include "platform/SystemFolders.h"
#include "storage/MessageBox.h"

TestBedMergeFiles GetTestBedMergeFiles()
{
    const std::string folder = platform::WindowsDirectory() + "/";
    return TestBedMergeFiles{folder + "capture-uncompressed.avi", folder + "stunned.wav", folder + "capconvert.avi"};
}

int RunTestBedMerge(const TestBedMergeFiles& files)
{
    switch (platform::MergeVideoAndWave(files.video, files.wave, files.target)) {
    case platform::AviMergeResult::Merged:
        return TRUE;
    case platform::AviMergeResult::VideoCopyFailed:
        MLMessageBox(0, "AVI stream copy failed.", MB_OK);
        break;
    case platform::AviMergeResult::AudioCopyFailed:
        MLMessageBox(0, "WAV stream copy failed.", MB_OK);
        break;
    case platform::AviMergeResult::NotOpened:
        break;
    }
    return FALSE;
}
