// The generic path: the compiler's own long double code for the sums, and the
// neurons with few inputs that the x87 paths sum one after another.
#include <cmath>

#include "backends.h"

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
        y[j] = Logistic(std::exp(static_cast<double>(-(s - v[M]))));
    }
}

}  // namespace

void GenericNets(int n, const float* x, const float* const* w, int m, double* net)
{
    SevenLaneNets<&AddBlock<kSevenLanes>>(n, x, w, m, net);
}

const GroupKernel kFewInputKernels[kFewInputs] = {
    {kMaxLanes, nullptr, &FewInputOutputs<0>},
    {kMaxLanes, nullptr, &FewInputOutputs<1>},
    {kMaxLanes, nullptr, &FewInputOutputs<2>},
    {kMaxLanes, nullptr, &FewInputOutputs<3>},
};
static_assert(kFewInputs == 4, "one entry per input count");

}  // namespace quarn::detail
