// The plain backend of training's loops: one weight after another.
#include "backward.h"
#include "backward_rows.h"

namespace quarn::detail {

namespace {

void AddOuter(float* const* rows, const float* a, std::size_t n, const float* x, std::size_t m)
{
    for (std::size_t j = 0; j < n; ++j)
        AddOuterRow(rows[j], a[j], x, 0, m);
}

void StepMomentum(float* const* w, float* const* p, const float* a, std::size_t n, float mom, const float* x,
                  std::size_t m)
{
    for (std::size_t j = 0; j < n; ++j)
        StepMomentumRow(w[j], p[j], a[j], mom, x, 0, m);
}

// Neuron after neuron, so that each row is read in order; each b[i] still
// takes the neurons in order.
void AddBack(float* b, const float* d, const float* const* rows, std::size_t n, std::size_t m)
{
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < m; ++i)
            b[i] = Add(b[i], Mul(d[j], rows[j][i]));
}

}  // namespace

const BackwardKernel kBackwardGeneric{&AddOuter, &StepMomentum, &AddBack};

}  // namespace quarn::detail
