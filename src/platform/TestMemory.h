// Test support: how much memory the process took at its peak while a step ran.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace corvanta::testing {

// The memory the process took at its peak since the last call, in bytes: each call sets the
// peak back to what the process holds now (Linux's clear_refs), so that what earlier steps took
// does not hide what the next one takes.
inline size_t PeakGrowth()
{
    auto field = [](const char* name) {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(name, 0) == 0)
                return size_t(std::atoll(line.c_str() + std::strlen(name))) * 1024;
        return size_t{0};
    };
    static size_t base = 0;
    const size_t peak = field("VmHWM:");
    const size_t grown = peak > base ? peak - base : 0;
    std::ofstream("/proc/self/clear_refs") << "5";
    base = field("VmRSS:");
    return grown;
}

} // namespace corvanta::testing
