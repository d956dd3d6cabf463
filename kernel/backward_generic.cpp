// The plain backend of training's loops: one weight after another.
#include "backward.h"
#include "train_internal.h"

namespace quarn::detail {

namespace {

void AddOuter(float* const* rows, const float* a, std::size_t n, const float* x, std::size_t m)
{
    for (std::size_t j = 0; j < n; ++j) {
        float* r = rows[j];
        for (std::size_t i = 0; i < m; ++i)
            r[i] = Add(r[i], Mul(a[j], x[i]));
        r[m] = Add(r[m], -a[j]);
    }
}

void StepMomentum(float* const* w, float* const* p, const float* a, std::size_t n, float mom, const float* x,
                  std::size_t m)
{
    for (std::size_t j = 0; j < n; ++j) {
        float* wj = w[j];
        float* pj = p[j];
        for (std::size_t i = 0; i < m; ++i) {
            const float s = Add(Mul(a[j], x[i]), Mul(mom, pj[i]));
            pj[i] = s;
            wj[i] = Add(wj[i], s);
        }
        const float s = Add(-a[j], Mul(mom, pj[m]));
        pj[m] = s;
        wj[m] = Add(wj[m], s);
    }
}

void AddBack(float* b, const float* d, const float* const* rows, std::size_t n, std::size_t m)
{
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < m; ++i)
            b[i] = Add(b[i], Mul(d[j], rows[j][i]));
}

}  // namespace

const BackwardKernel kBackwardGeneric{&AddOuter, &StepMomentum, &AddBack};

}  // namespace quarn::detail
