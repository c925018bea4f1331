#include "storage/InstanceChecker.h"

#include <unistd.h>

#include <filesystem>

#include "platform/InstanceLock.h"

CAutoHandle g_instanceMappingHandle;

namespace {

std::string RunningExecutablePath()
{
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

// The file name without folder and extension; both kinds of separator count.
std::string FileTitleOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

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
    const std::string exe = m_strExecutablePath.empty() ? RunningExecutablePath() : m_strExecutablePath;
    return "CInstanceChecker_MMF_" + FileTitleOf(exe);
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
