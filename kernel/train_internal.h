#ifndef QUARN_KERNEL_TRAIN_INTERNAL_H
#define QUARN_KERNEL_TRAIN_INTERNAL_H

// Training's own and its tests': not installed with the public headers.

#include <cfloat>

#include "paths.h"
#include "platform.h"
#include "train.h"

namespace quarn::detail {

// Train and Evaluate with the forward pass on a given path, which must be
// available (AvailablePaths); the public calls take ChosenPath().
TrainResult TrainOnPath(Net& net, const SampleSet& samples, const TrainOptions& options, ForwardPath path);
Evaluation EvaluateOnPath(const Net& net, const SampleSet& samples, float bit_fail_limit, ForwardPath path);

// One float operation, rounded to float. Where float expressions are held
// wider (x87 code for 32-bit x86), a store through memory leaves a float's
// bits: the wider result has at least 2 * 24 + 2 bits, so rounding it again
// to float gives what one IEEE rounding does.
inline float Rounded(float v)
{
#if FLT_EVAL_METHOD != 0
    volatile float stored = v;
    return stored;
#else
    return v;
#endif
}
// A product that is a float before anything adds to it. Where the machine
// fuses multiply and add, a compiler left at its defaults (GCC's
// -ffp-contract=fast) would fuse a product into the sum that follows it,
// across inlined calls too; passing the product through an empty asm leaves
// it nothing to fuse. Elsewhere there is no fused instruction to choose.
inline float Mul(float a, float b)
{
    float p = Rounded(a * b);
#if defined(__FP_FAST_FMAF) && FLT_EVAL_METHOD == 0 && defined(__GNUC__)
    // clang-format off
#if defined(__aarch64__)
    asm("" : "+w"(p));
#elif defined(__x86_64__) || defined(__i386__)
    asm("" : "+x"(p));
#else
    volatile float stored = p;
    p = stored;
#endif
    // clang-format on
#endif
    return p;
}
inline float Add(float a, float b) { return Rounded(a + b); }
inline float Sub(float a, float b) { return Rounded(a - b); }
inline float Div(float a, float b) { return Rounded(a / b); }

}  // namespace quarn::detail

#endif
