// Training's loops with AVX: 8 weights in each instruction, each lane
// rounded to float as the plain loop rounds it. AVX has no fused
// multiply-add, so none can be chosen. Only called where the CPU has AVX.
#include "backward.h"

#if defined(QUARN_X86_64_PATHS)
#include <immintrin.h>

#include "backward_rows.h"

namespace quarn::detail {

namespace {

constexpr std::size_t kWidth = 8;

__attribute__((target("avx"))) void AddOuter(float* const* rows, const float* a, std::size_t n, const float* x, std::size_t m)
{
    for (std::size_t j = 0; j < n; ++j) {
        float* r = rows[j];
        const __m256 va = _mm256_set1_ps(a[j]);
        std::size_t i = 0;
        for (; i + kWidth <= m; i += kWidth)
            _mm256_storeu_ps(r + i, _mm256_add_ps(_mm256_loadu_ps(r + i), _mm256_mul_ps(va, _mm256_loadu_ps(x + i))));
        // Four of a tail at once (masked stores are slow on some CPUs).
        if (i + 4 <= m) {
            _mm_storeu_ps(r + i, _mm_add_ps(_mm_loadu_ps(r + i), _mm_mul_ps(_mm256_castps256_ps128(va), _mm_loadu_ps(x + i))));
            i += 4;
        }
        AddOuterRow(r, a[j], x, i, m);
    }
}

__attribute__((target("avx"))) void StepMomentum(float* const* w, float* const* p, const float* a, std::size_t n, float mom,
                                                 const float* x, std::size_t m)
{
    const __m256 vm = _mm256_set1_ps(mom);
    for (std::size_t j = 0; j < n; ++j) {
        float* wj = w[j];
        float* pj = p[j];
        const __m256 va = _mm256_set1_ps(a[j]);
        std::size_t i = 0;
        for (; i + kWidth <= m; i += kWidth) {
            const __m256 s = _mm256_add_ps(_mm256_mul_ps(va, _mm256_loadu_ps(x + i)), _mm256_mul_ps(vm, _mm256_loadu_ps(pj + i)));
            _mm256_storeu_ps(pj + i, s);
            _mm256_storeu_ps(wj + i, _mm256_add_ps(_mm256_loadu_ps(wj + i), s));
        }
        if (i + 4 <= m) {
            const __m128 s = _mm_add_ps(_mm_mul_ps(_mm256_castps256_ps128(va), _mm_loadu_ps(x + i)),
                                        _mm_mul_ps(_mm256_castps256_ps128(vm), _mm_loadu_ps(pj + i)));
            _mm_storeu_ps(pj + i, s);
            _mm_storeu_ps(wj + i, _mm_add_ps(_mm_loadu_ps(wj + i), s));
            i += 4;
        }
        StepMomentumRow(wj, pj, a[j], mom, x, i, m);
    }
}

__attribute__((target("avx"))) void AddBack(float* b, const float* d, const float* const* rows, std::size_t n, std::size_t m)
{
    std::size_t i = 0;
    // Each b[i] takes the neurons in order; a vector holds kWidth such sums.
    for (; i + kWidth <= m; i += kWidth) {
        __m256 sum = _mm256_loadu_ps(b + i);
        for (std::size_t j = 0; j < n; ++j)
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_set1_ps(d[j]), _mm256_loadu_ps(rows[j] + i)));
        _mm256_storeu_ps(b + i, sum);
    }
    if (i + 4 <= m) {
        __m128 sum = _mm_loadu_ps(b + i);
        for (std::size_t j = 0; j < n; ++j)
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(d[j]), _mm_loadu_ps(rows[j] + i)));
        _mm_storeu_ps(b + i, sum);
        i += 4;
    }
    AddBackColumns(b, d, rows, n, i, m);
}

}  // namespace

const BackwardKernel kBackwardAvx{&AddOuter, &StepMomentum, &AddBack};

}  // namespace quarn::detail

#endif
