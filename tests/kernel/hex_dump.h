#ifndef QUARN_TESTS_KERNEL_HEX_DUMP_H
#define QUARN_TESTS_KERNEL_HEX_DUMP_H

// The dumps' one format: a value's bits in hex, one per line, for cmp.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

inline void Dump(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    std::printf("%016llx\n", static_cast<unsigned long long>(b));
}

inline void Dump(const std::vector<float>& values)
{
    for (float v : values) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        std::printf("%08x\n", static_cast<unsigned>(b));
    }
}

#endif
