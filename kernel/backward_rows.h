#ifndef QUARN_KERNEL_BACKWARD_ROWS_H
#define QUARN_KERNEL_BACKWARD_ROWS_H

// Training's loops one weight at a time, from weight `from` of a row on: the
// plain backend, and the tails of the vector ones, which must give its bits.

#include <cstddef>

#include "train_internal.h"

namespace quarn::detail {

// r[i] += a * x[i] for i = from ... m - 1, then the bias weight's r[m] -= a.
inline void AddOuterRow(float* r, float a, const float* x, std::size_t from, std::size_t m)
{
    for (std::size_t i = from; i < m; ++i)
        r[i] = Add(r[i], Mul(a, x[i]));
    r[m] = Add(r[m], -a);
}

// s = a * x[i] + mom * p[i]; p[i] = s; w[i] += s, then the same for the bias weight with input -1.
inline void StepMomentumRow(float* w, float* p, float a, float mom, const float* x, std::size_t from, std::size_t m)
{
    for (std::size_t i = from; i < m; ++i) {
        const float s = Add(Mul(a, x[i]), Mul(mom, p[i]));
        p[i] = s;
        w[i] = Add(w[i], s);
    }
    const float s = Add(-a, Mul(mom, p[m]));
    p[m] = s;
    w[m] = Add(w[m], s);
}

// b[i] += d[j] * rows[j][i] for i = from ... m - 1, each b[i] taking the n neurons in order.
inline void AddBackColumns(float* b, const float* d, const float* const* rows, std::size_t n, std::size_t from,
                           std::size_t m)
{
    for (std::size_t i = from; i < m; ++i)
        for (std::size_t j = 0; j < n; ++j)
            b[i] = Add(b[i], Mul(d[j], rows[j][i]));
}

}  // namespace quarn::detail

#endif
