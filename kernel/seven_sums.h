#ifndef QUARN_KERNEL_SEVEN_SUMS_H
#define QUARN_KERNEL_SEVEN_SUMS_H

// The group code of the generic and sse2 paths: the products of a block of
// inputs into a buffer of doubles, then up to seven long double sums side by
// side, one per x87 register beside the operand. The two paths differ only in
// who writes the additions: the compiler (forward_generic.cpp) or the
// assembly of forward_sse2.cpp.

#include <cstddef>
#include <utility>

#include "lanes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarn::detail {

// Products a block at a time; 7 x 64 doubles stay in L1.
constexpr int kBlock = 64;

// p[k] = x[k] * w[k] for k < n. Exact in double (two 24-bit significands make
// at most 48 bits), so the sum sees the same terms as with a long double
// product. Two at a time through SSE2 where the build has it, on both paths.
inline void Products(const float* x, const float* w, int n, double* p)
{
    int k = 0;
#if defined(__SSE2__)
    for (; k + 2 <= n; k += 2) {
        const __m128 x2 = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + k)));
        const __m128 w2 = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + k)));
        _mm_storeu_pd(p + k, _mm_mul_pd(_mm_cvtps_pd(x2), _mm_cvtps_pd(w2)));
    }
#endif
    for (; k < n; ++k)
        p[k] = static_cast<double>(x[k]) * static_cast<double>(w[k]);
}

// s[j] += p[j][k] for the N sums j of column k; AddBlock adds columns 0 ... n - 1 in order.
template <std::size_t... J>
inline void AddColumn(long double* s, const double (*p)[kBlock], int k, std::index_sequence<J...>)
{
    ((s[J] += p[J][k]), ...);
}

template <int N>
inline void AddBlock(long double* s, const double (*p)[kBlock], int n)
{
    for (int k = 0; k < n; ++k)
        AddColumn(s, p, k, std::make_index_sequence<N>());
}

// What adds a block into a full group of seven sums, in the order of AddBlock.
using AddSeven = void (*)(long double* s, const double (*p)[kBlock], int n);

// -(sum - bias) rounded to double for N neurons that all read the first m
// inputs; w[j] is neuron j's weights. A group of seven is added by Add.
template <int N, AddSeven Add>
void BlockNets(const float* x, const float* const* w, int m, double* net)
{
    long double s[N] = {};
    alignas(16) double p[N][kBlock];
    for (int k0 = 0; k0 < m; k0 += kBlock) {
        const int n = m - k0 < kBlock ? m - k0 : kBlock;
        for (int j = 0; j < N; ++j)
            Products(x + k0, w[j] + k0, n, p[j]);
        if (N == kSevenLanes)
            Add(s, p, n);
        else
            AddBlock<N>(s, p, n);
    }
    for (int j = 0; j < N; ++j)
        net[j] = static_cast<double>(-(s[j] - w[j][m]));
}

// The same for n <= kSevenLanes neurons.
template <AddSeven Add>
void SevenLaneNets(int n, const float* x, const float* const* w, int m, double* net)
{
    switch (n) {
    case 1: BlockNets<1, Add>(x, w, m, net); break;
    case 2: BlockNets<2, Add>(x, w, m, net); break;
    case 3: BlockNets<3, Add>(x, w, m, net); break;
    case 4: BlockNets<4, Add>(x, w, m, net); break;
    case 5: BlockNets<5, Add>(x, w, m, net); break;
    case 6: BlockNets<6, Add>(x, w, m, net); break;
    default: BlockNets<kSevenLanes, Add>(x, w, m, net); break;  // 7
    }
}

}  // namespace quarn::detail

#endif
