// Test support: how much memory the process took at its peak while a step ran.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace corvanta::testing {

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the process also holds what it freed, in the quarantine that finds
// uses after free (256 MB), so its resident size says more of that than of the step: the heap
// the program itself holds is counted instead, from the allocator's own hooks.
namespace heap {
inline std::atomic<int64_t> live{0};
inline std::atomic<int64_t> peak{0};

inline void Allocated(const volatile void*, size_t size)
{
    const int64_t now = live.fetch_add(int64_t(size), std::memory_order_relaxed) + int64_t(size);
    int64_t seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

inline void Freed(const volatile void* p)
{
    live.fetch_sub(int64_t(__sanitizer_get_allocated_size(p)), std::memory_order_relaxed);
}
} // namespace heap
#endif

// The memory the process took at its peak since the last call, in bytes: each call sets the
// peak back to what the process holds now (Linux's clear_refs), so that what earlier steps took
// does not hide what the next one takes.
inline size_t PeakGrowth()
{
#if defined(__SANITIZE_ADDRESS__)
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(heap::Allocated, heap::Freed) != 0;
    (void)hooked;
    static int64_t base = 0;
    const int64_t grown = heap::peak.load() - base;
    base = heap::live.load();
    heap::peak.store(base);
    return grown > 0 ? size_t(grown) : 0;
#else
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
#endif
}

} // namespace corvanta::testing
