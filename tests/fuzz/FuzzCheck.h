#pragma once

#include <cstdio>
#include <cstdlib>

// A broken property: print it and abort, so that libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition)                                                                       \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "FUZZ_CHECK failed at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
