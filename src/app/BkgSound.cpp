/*
 * Keeps one file name and a loop flag and passes them to the shared sound output, which holds the
 * playback state, so stopping here stops whatever it plays.
 */
#include "app/BkgSound.h"

#include "platform/DiskPath.h"
#include "platform/Sound.h"

CBkgSound::~CBkgSound()
{
    Stop();
}

void CBkgSound::PlayFile(const std::string& name, BOOL loop)
{
    m_strFile = name;
    m_bLoop = loop;
    Play();
}

void CBkgSound::Play()
{
    if (m_strFile.empty())
        return;
    const UINT flags = m_bLoop == 1 ? SND_ASYNC | SND_LOOP : SND_ASYNC;
    platform::SoundOutput::Instance().PlayWaveFile(platform::ToDiskPath(m_strFile), flags);
}

void CBkgSound::Stop()
{
    platform::SoundOutput::Instance().Stop();
}
