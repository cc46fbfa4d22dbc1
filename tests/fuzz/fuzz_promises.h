// What every fuzz target checks beyond the sanitizers: a broken promise aborts the run with the reason,
// so libFuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_PROMISE(condition, what)                                                                        \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "fuzz promise broken: %s (%s)\n", what, #condition);                        \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
