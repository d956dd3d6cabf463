#ifndef QUARN_KERNEL_BACKWARD_H
#define QUARN_KERNEL_BACKWARD_H

// The loops of training that run over every weight for every sample, one
// backend per file (backward_<name>.cpp), chosen by the forward path's row.
// Each works on a run of n neurons that read the same m inputs x; row j is
// neuron j's m input weights (or their sums, or steps), then its bias's.
// Each lane is one weight's own float operations, rounded as train.h states:
// vectors change how many weights go at once, never a value or an order.

#include <cstddef>

#include "paths.h"
#include "platform.h"

namespace quarn::detail {

// rows[j][i] = rows[j][i] + a[j] * x[i] for i < m, and the bias's
// rows[j][m] = rows[j][m] + -a[j]: the gradient terms d x and -d added to G,
// or for a = rate d, the incremental step.
using AddOuterFn = void (*)(float* const* rows, const float* a, std::size_t n, const float* x, std::size_t m);
// The incremental step with momentum: s = a[j] * x[i] + mom * p; p = s;
// w = w + s, for each input weight, and s = -a[j] + mom * p for the bias.
using StepMomentumFn = void (*)(float* const* w, float* const* p, const float* a, std::size_t n, float mom,
                                const float* x, std::size_t m);
// b[i] = b[i] + d[j] * rows[j][i] for i < m, neuron j = 0, 1 ... n - 1 in turn:
// the sums that carry the next layer's d back.
using AddBackFn = void (*)(float* b, const float* d, const float* const* rows, std::size_t n, std::size_t m);

struct BackwardKernel {
    AddOuterFn add_outer;
    StepMomentumFn step_momentum;
    AddBackFn add_back;
};

// The backend that goes with a forward path: AVX with avx, SSE2 with sse2, the
// plain loops with generic and software; for an available path only.
const BackwardKernel& ChooseBackward(ForwardPath path);

// backward_generic.cpp: plain loops, every machine.
extern const BackwardKernel kBackwardGeneric;
#if defined(QUARN_X86_64_PATHS)
// backward_sse2.cpp: four weights at a time.
extern const BackwardKernel kBackwardSse2;
// backward_avx.cpp: eight at a time, for CPUs with AVX.
extern const BackwardKernel kBackwardAvx;
#endif

}  // namespace quarn::detail

#endif
