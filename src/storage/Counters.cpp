#include "storage/Counters.h"

#include <algorithm>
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

IndexPool::IndexPool(int32_t count) : m_nRemaining(std::max(count, 0))
{
    // Every number is in: node j covers the j & -j numbers that end at it.
    m_tree.resize(static_cast<size_t>(m_nRemaining) + 1);
    for (size_t j = 1; j < m_tree.size(); ++j)
        m_tree[j] = static_cast<int32_t>(j & (~j + 1));
    m_nTopStep = 1;
    while (m_nTopStep * 2 <= m_nRemaining)
        m_nTopStep *= 2;
}

int32_t IndexPool::TakeNth(int32_t n)
{
    if (n < 0 || n >= m_nRemaining)
        return -1;
    // Descends to the last node before the one that holds the n-th number left.
    const int32_t size = static_cast<int32_t>(m_tree.size()) - 1;
    int32_t position = 0;
    int32_t before = n;
    for (int32_t step = m_nTopStep; step > 0; step /= 2) {
        ++m_nSteps;
        const int32_t next = position + step;
        if (next <= size && m_tree[static_cast<size_t>(next)] <= before) {
            position = next;
            before -= m_tree[static_cast<size_t>(next)];
        }
    }
    for (int32_t j = position + 1; j <= size; j += j & -j) {
        ++m_nSteps;
        --m_tree[static_cast<size_t>(j)];
    }
    --m_nRemaining;
    return position;
}

std::vector<int32_t> ShuffledIndexes(int32_t maxIndex)
{
    std::vector<int32_t> result;
    if (maxIndex < 0)
        return result;
    result.resize(static_cast<size_t>(maxIndex) + 1);
    // Each step takes the i-th of the numbers left; a list that closed up over each one taken
    // cost a test of a hundred thousand questions seconds before its first page.
    IndexPool left(maxIndex + 1);
    for (int32_t k = maxIndex; k >= 1; --k)
        result[static_cast<size_t>(k)] = left.TakeNth(RandomNumber(k + 1));
    result[0] = left.TakeNth(0);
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
