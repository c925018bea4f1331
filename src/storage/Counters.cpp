#include "storage/Counters.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <random>

namespace {

std::atomic<int32_t> g_nNextControlId{5000};

std::mutex g_randomMutex;
std::minstd_rand g_random{static_cast<std::minstd_rand::result_type>(std::time(nullptr))};

} // namespace

int32_t NextControlId()
{
    return g_nNextControlId++;
}

void ResetControlIds()
{
    g_nNextControlId = 6000;
}

void SeedRandom()
{
    std::lock_guard lock(g_randomMutex);
    g_random.seed(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
}

int32_t RandomNumber(int32_t bound)
{
    int32_t raw;
    {
        std::lock_guard lock(g_randomMutex);
        // The callers rely on the C library's classic range, 0 to 32767.
        raw = static_cast<int32_t>((g_random() >> 8) & 0x7FFF);
    }
    if (bound == -1)
        return raw;
    if (bound == 0)
        return 0;
    return raw % bound;
}

std::vector<int32_t> ShuffledIndexes(int32_t maxIndex)
{
    std::vector<int32_t> result;
    if (maxIndex < 0)
        return result;
    std::vector<int32_t> work;
    work.reserve(static_cast<size_t>(maxIndex) + 1);
    for (int32_t i = 0; i <= maxIndex; ++i)
        work.push_back(i);
    result.resize(work.size());
    for (int32_t k = maxIndex; k >= 1; --k) {
        const int32_t i = RandomNumber(k + 1);
        result[static_cast<size_t>(k)] = work[static_cast<size_t>(i)];
        work.erase(work.begin() + i);
    }
    result[0] = work[0];
    return result;
}

int32_t* RemoveIntFromArray(int32_t* values, int32_t value, int32_t count)
{
    if (!values || count <= 0)
        return values;
    for (int32_t i = 0; i < count; ++i) {
        if (values[i] != value)
            continue;
        for (int32_t j = i; j + 1 < count; ++j)
            values[j] = values[j + 1];
        values[count - 1] = -1;
        break;
    }
    return values;
}
