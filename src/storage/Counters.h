// Identifiers for windows created at run time, and the random numbers and random orders with
// which tests draw their questions.
#pragma once

#include <cstdint>
#include <vector>

// Returns the program-wide counter, then adds one. It holds 5000 when the program starts.
int32_t NextControlId();
// Sets the counter to 6000 (the page does this whenever it is reset).
void ResetControlIds();

// Seeds the generator from the clock; called once at start-up.
void SeedRandom();
// A raw value from 0 to 32767 for a bound of -1; otherwise that value's remainder by the bound
// (0 to bound - 1). A bound of 0 gives 0.
int32_t RandomNumber(int32_t bound);
// The numbers 0 ... count - 1, from which the n-th smallest of those left is taken in steps that
// grow with the logarithm of the count (a Fenwick tree of the numbers left).
class IndexPool {
public:
    explicit IndexPool(int32_t count);
    // Removes and returns the n-th smallest number left (n from 0); -1 when fewer are left.
    int32_t TakeNth(int32_t n);
    int32_t GetRemaining() const { return m_nRemaining; }
    // Tree nodes visited since construction.
    uint64_t GetStepsTaken() const { return m_nSteps; }

private:
    std::vector<int32_t> m_tree; // 1-based: node j counts the numbers left among the j & -j ending at j - 1
    int32_t m_nRemaining = 0;
    int32_t m_nTopStep = 0;
    uint64_t m_nSteps = 0;
};

// 0 ... maxIndex in random order (empty for a negative maxIndex): for k from maxIndex down to 1
// place k takes the RandomNumber(k + 1)-th number left, and place 0 the last one.
std::vector<int32_t> ShuffledIndexes(int32_t maxIndex);
// Removes the first element equal to value from the first count elements: the later ones move
// forward and the last of the count places becomes -1. Returns values.
int32_t* RemoveIntFromArray(int32_t* values, int32_t value, int32_t count);
