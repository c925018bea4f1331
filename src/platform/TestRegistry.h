// Test support: a private registry file for the life of a test, so that tests never read or
// write the user's profile and never see each other's values.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/RegistryStore.h"

namespace corvanta::testing {

class TemporaryRegistry {
public:
    TemporaryRegistry()
    {
        static std::atomic<int> counter{0};
        m_file = std::filesystem::temp_directory_path() /
                 ("corvanta-test-registry-" + std::to_string(::getpid()) + "-" +
                  std::to_string(counter++) + ".reg");
        std::filesystem::remove(m_file);
        const char* previous = std::getenv("CORVANTA_REGISTRY");
        m_hadPrevious = previous != nullptr;
        if (previous)
            m_previous = previous;
        ::setenv("CORVANTA_REGISTRY", m_file.c_str(), 1);
        platform::RegistryStore::ResetInstance();
    }
    ~TemporaryRegistry()
    {
        platform::RegistryStore::ResetInstance();
        if (m_hadPrevious)
            ::setenv("CORVANTA_REGISTRY", m_previous.c_str(), 1);
        else
            ::unsetenv("CORVANTA_REGISTRY");
        std::error_code ec;
        std::filesystem::remove(m_file, ec);
    }
    TemporaryRegistry(const TemporaryRegistry&) = delete;
    TemporaryRegistry& operator=(const TemporaryRegistry&) = delete;

    const std::filesystem::path& File() const { return m_file; }

private:
    std::filesystem::path m_file;
    std::string m_previous;
    bool m_hadPrevious = false;
};

} // namespace corvanta::testing
