#pragma once
// Randomness from the system.

#include <cstdint>

// A random seed drawn once per process, for the lookup tables' hash: with one fixed for every
// process, a file could hold names made to land in one run of slots of the tables (100,000 such
// keys, 2 MB, took 10 s to index instead of milliseconds, growing with the square of their number).
std::uint64_t ProcessHashSeed();
