// The neurons with few inputs that the x87 paths sum one after another, in
// the compiler's own long double code.
#include <cmath>

#include "backends.h"
#include "logistic_double.h"

namespace quarn::detail {

namespace {

// Outputs of the n neurons of w over M inputs, one neuron after another. In a
// small network the layers form one serial chain of latencies (sum, exp,
// division, next layer), so each neuron goes straight from its sum to its
// output, with no stores and reloads in between, and M is fixed so there is
// no loop to mispredict.
template <int M>
void FewInputOutputs(int n, const float* x, const float* const* w, int, float* y)
{
    for (int j = 0; j < n; ++j) {
        const float* v = w[j];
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
        y[j] = LogisticFromDouble(std::exp(static_cast<double>(-(s - v[M]))));
    }
}

}  // namespace

constexpr GroupKernel kFewInputKernels[kFewInputs] = {
    {kMaxLanes, nullptr, &FewInputOutputs<0>},
    {kMaxLanes, nullptr, &FewInputOutputs<1>},
    {kMaxLanes, nullptr, &FewInputOutputs<2>},
    {kMaxLanes, nullptr, &FewInputOutputs<3>},
};
static_assert(kFewInputs == 4, "one entry per input count");

constexpr bool EveryEntrysLanesFit()
{
    for (const GroupKernel& kernel : kFewInputKernels)
        if (!LanesFit(kernel))
            return false;
    return true;
}
static_assert(EveryEntrysLanesFit(), "each entry's lanes are 1 ... kMaxLanes");

}  // namespace quarn::detail
