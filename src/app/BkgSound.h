// The course's background sound: one wave file, played once or looping, through the system's
// simple sound player. Only one such sound plays at a time, so a new one replaces it.
#pragma once

#include <string>

#include "platform/WinTypes.h"

class CBkgSound {
public:
    CBkgSound() = default;
    // Stops whatever the sound player plays, also a sound this object did not start.
    virtual ~CBkgSound();
    CBkgSound(const CBkgSound&) = delete;
    CBkgSound& operator=(const CBkgSound&) = delete;

    // Keeps the file (a full disk path) and the loop flag, then plays.
    void PlayFile(const std::string& name, BOOL loop);
    // Nothing for an empty name; a loop flag other than 1 plays once. A missing or unplayable
    // file is silent.
    void Play();
    void Stop();

    std::string m_strFile;
    BOOL m_bLoop = 0;
};
