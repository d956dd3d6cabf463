#ifndef QUARN_KERNEL_LOGISTIC_DOUBLE_H
#define QUARN_KERNEL_LOGISTIC_DOUBLE_H

// Logistic's float from a quotient in double, where SSE2 forms it: shorter
// than the x87's, which waits for exp's result to travel through memory and
// for an extended division. For neurons whose outputs wait on it one after
// another (few_inputs.h); where a group's divisions overlap
// (OutputsFromNets), the x87's take no longer and the check here would cost.
// The kernel's own: not installed.

#include <cstdint>
#include <cstring>

#include "logistic.h"

namespace quarn::detail {

// Logistic rounds q64 = 1 / (1 + e) with a 64-bit significand, the sum
// rounded so too, to float. Here d = 1.0 / (1.0 + e) in double, each step
// rounded to 53 bits: |d - q64| < 2^-51.8 d, under 2.3 units of d's last
// bit. Both round to the same float unless a point halfway between two
// floats lies between them, so d decides when it is more than 16 units from
// such a point: its 29 bits below a float's are not within 16 of 2^28. Near
// one, below the normal floats (whose rounding is coarser) and for a NaN
// (whose payload is Logistic's to keep), Logistic decides.
inline float LogisticFromDouble(double e)
{
#if defined(__x86_64__) && defined(QUARN_X87_LONG_DOUBLE)
    const double d = 1.0 / (1.0 + e);
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 28;
    const std::uint64_t below = bits & (2 * kHalf - 1);
    const std::uint64_t from_half = below > kHalf ? below - kHalf : kHalf - below;
    if (d >= 0x1p-125 && from_half > 16)
        return static_cast<float>(d);
#endif
    return Logistic(e);
}

}  // namespace quarn::detail

#endif
