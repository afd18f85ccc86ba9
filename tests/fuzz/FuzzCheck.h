#pragma once
// The fuzz targets' check: aborts, naming the check's line, when condition is false (libFuzzer
// then keeps the input that did it).

#include <cstdio>
#include <cstdlib>

inline void Check(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
}
