/*
 * Finds out whether another copy of the program runs by opening a named lock, and takes that lock
 * when none does. OtherInstanceExists leaves a descriptor in m_hOpened, which
 * ActivateOtherInstance reads, closes and resets. RegisterFirstInstance hands its lock to the
 * global g_instanceMappingHandle, so the lock outlives the checker that took it.
 */
#include "storage/InstanceChecker.h"

#include <unistd.h>

#include "platform/InstanceLock.h"
#include "platform/SystemFolders.h"
#include "storage/PathHelpers.h"

CAutoHandle g_instanceMappingHandle;

void CAutoHandle::Close()
{
    if (m_hHandle >= 0) {
        ::close(m_hHandle);
        m_hHandle = -1;
    }
}

CInstanceChecker::~CInstanceChecker()
{
    if (m_hOpened >= 0)
        ::close(m_hOpened);
}

std::string CInstanceChecker::GetMappingName() const
{
    std::string title = m_strExecutablePath.empty() ? platform::ExecutablePath() : m_strExecutablePath;
    GetFileTitleOnly(title);
    return "CInstanceChecker_MMF_" + title;
}

BOOL CInstanceChecker::OtherInstanceExists()
{
    // A second call keeps only the newer handle; the older one is closed rather than leaked.
    if (m_hOpened >= 0)
        ::close(m_hOpened);
    m_hOpened = platform::OpenHeldInstanceLock(GetMappingName());
    return m_hOpened >= 0 ? TRUE : FALSE;
}

BOOL CInstanceChecker::RegisterFirstInstance(DWORD mainWindow)
{
    if (OtherInstanceExists())
        return FALSE;
    std::lock_guard lock(m_mutex);
    const int handle = platform::CreateInstanceLock(GetMappingName(), mainWindow);
    if (handle < 0)
        return FALSE;
    g_instanceMappingHandle.Attach(handle);
    return TRUE;
}

DWORD CInstanceChecker::ActivateOtherInstance()
{
    // Needs a call of OtherInstanceExists that returned TRUE just before; the descriptor is spent
    // here, so a second call in a row gives 0.
    if (m_hOpened < 0)
        return 0;
    DWORD window = 0;
    {
        std::lock_guard lock(m_mutex);
        window = platform::ReadInstanceLockValue(m_hOpened).value_or(0);
    }
    ::close(m_hOpened);
    m_hOpened = -1;
    return window;
}
