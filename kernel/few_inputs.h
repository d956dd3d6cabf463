#ifndef QUARN_KERNEL_FEW_INPUTS_H
#define QUARN_KERNEL_FEW_INPUTS_H

// Neurons with few inputs, which the x87 paths sum one after another in the
// compiler's own long double code, straight from the sum to the output. The
// kernel's own: not installed.

#include <cmath>

#include "logistic_double.h"

namespace quarn::detail {

// Neurons with fewer inputs than this are summed alone: a group's setup would
// cost more than it saves.
constexpr int kFewInputs = 4;

// The output of a neuron of M inputs. In a small network the layers form one
// serial chain of latencies (sum, exp, division, next layer), so the neuron
// goes straight from its sum to its output, with no stores and reloads in
// between, and M is fixed so there is no loop to mispredict.
template <int M>
inline float FewInputOutput(const float* x, const float* v)
{
    static_assert(M >= 0 && M < kFewInputs, "few inputs");
    // 0 + p is p, but for p = -0, which gives +0. That one addition is left
    // out of the chain: a zero sum's sign never reaches the output, since
    // s - b is -b for b != 0, x - x is +0, and exp(+0) = exp(-0).
    long double s = 0.0L;
    if (M > 0)
        s = static_cast<long double>(x[0]) * v[0];
    if (M > 1)
        s += static_cast<long double>(x[1]) * v[1];
    if (M > 2)
        s += static_cast<long double>(x[2]) * v[2];
    return LogisticFromDouble(std::exp(static_cast<double>(-(s - v[M]))));
}

// The same for m = 0 ... kFewInputs - 1 given at run time.
inline float FewInputOutput(int m, const float* x, const float* v)
{
    static_assert(kFewInputs == 4, "one case per input count");
    switch (m) {
    case 0: return FewInputOutput<0>(x, v);
    case 1: return FewInputOutput<1>(x, v);
    case 2: return FewInputOutput<2>(x, v);
    default: return FewInputOutput<3>(x, v);  // m is 3: callers keep it below kFewInputs
    }
}

}  // namespace quarn::detail

#endif
