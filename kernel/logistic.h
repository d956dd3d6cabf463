#ifndef QUARN_KERNEL_LOGISTIC_H
#define QUARN_KERNEL_LOGISTIC_H

// A neuron's output from its exponential, and the one NaN every NaN output
// becomes: the part of the output every path shares. The kernel's own and its
// tests': not installed.

#include <cfloat>
#include <cstring>

#include "forward_software.h"
#include "platform.h"
#include "soft_extended.h"

namespace quarn::detail {

// The one NaN every NaN output becomes: NaN payloads differ between paths
// (which operand's payload survives depends on the instruction), this does not.
inline float CanonicalNan()
{
    float f;
    std::memcpy(&f, &soft::kNaNBits, sizeof f);
    return f;
}

// A neuron's output from e = exp(-net): 1 / (1 + e) with a 64-bit significand,
// rounded to float. A NaN keeps whatever payload it has.
inline float Logistic(double e)
{
#if defined(QUARN_X87_LONG_DOUBLE)
#if FLT_EVAL_METHOD != 0
    // Where doubles may be held wider (x87 code for 32-bit x86), exp's result
    // could come with more bits than a double has; a store through memory
    // leaves only those, whatever the compiler and the C library do.
    volatile double stored = e;
    e = stored;
#endif
    return static_cast<float>(1.0L / (1.0L + e));
#else
    return soft::Logistic(e);
#endif
}

// The output as returned: a NaN becomes the one NaN. Done once on a result,
// not inside the chain of a neuron's latencies; a NaN output of a hidden layer
// makes NaNs of the next, so only the last layer needs it.
inline float Canonical(float y)
{
    return y == y ? y : CanonicalNan();
}

}  // namespace quarn::detail

#endif
