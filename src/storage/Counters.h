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
// 0 ... maxIndex in random order (empty for a negative maxIndex).
std::vector<int32_t> ShuffledIndexes(int32_t maxIndex);
// Removes the first element equal to value from the first count elements: the later ones move
// forward and the last of the count places becomes -1. Returns values.
int32_t* RemoveIntFromArray(int32_t* values, int32_t value, int32_t count);
