#ifndef QUARN_TESTS_KERNEL_SPLITMIX_H
#define QUARN_TESTS_KERNEL_SPLITMIX_H

#include <cstdint>

// splitmix64: the tests' own generator, the same on every machine, so that
// their cases depend neither on the kernel's generator nor on the platform.
struct SplitMix64 {
    std::uint64_t state;
    std::uint64_t Next()
    {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

#endif
